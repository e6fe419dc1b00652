// Box lists: a child report under every product row, four boxes across, restarted per row by the detail
// band's before-print event (as the report window does when it reopens a product's boxes), growing the
// product's band with it and continuing on the next page under a repeated column header.
#include <set>

#include "db/datetime.h"
#include "tests/support/report_helpers.h"

namespace est03::report {
namespace {

using testing::Find;
using testing::LoadFixture;
using testing::PageTexts;
using testing::Placed;
using testing::Texts;

constexpr double kLeft = 6.35, kTop = 6.35, kHeader = 12, kFooter = 5;

// Products with the given box counts; box numbers are product * 1000 + n.
struct Boxes {
  explicit Boxes(std::vector<int> counts) : counts(std::move(counts)) {
    std::vector<TablePipeline::Row> rows;
    for (size_t p = 0; p < this->counts.size(); ++p)
      rows.push_back({Variant(double(p + 1)), Variant("Produto " + std::to_string(p + 1))});
    products.setRows(std::move(rows));
  }
  void attach(Report& report) {
    report.setPipeline("produtos", &products);
    report.setPipeline("caixas", &boxes);
    report.band("ppDetailBand")->beforePrint = [this, &report](Band&) {
      int product = products.value(products.fieldIndex("CODIGO")).toInt();
      std::vector<TablePipeline::Row> rows;
      for (int n = 1; n <= counts[size_t(product - 1)]; ++n)
        rows.push_back({Variant::Date(EncodeDate(2024, 1, 1 + n % 28)), Variant(double(product * 1000 + n))});
      boxes.setRows(std::move(rows));
      report.componentByName("subCaixas").visible = analytic;
    };
  }
  std::vector<int> counts;
  bool analytic = true;
  TablePipeline products{{"CODIGO", "DESCRICAO"}};
  TablePipeline boxes{{"DATA_PRODUCAO", "NUMERO_CAIXA"}};
};

TEST(SubReport, FourAcrossUnderItsRowAndTheRowsBandGrowsWithIt) {
  auto report = LoadFixture("boxes");
  Boxes data({10, 0, 3});
  data.attach(*report);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  ASSERT_EQ(doc.pageCount(), 1);
  const double row1 = kTop + kHeader;
  // Title, column header, three rows of cells (4, 4, 2) and the column footer: 19.5 mm instead of 6.
  for (int n = 1; n <= 10; ++n) {
    Placed box = Find(doc, QString::number(1000 + n));
    SCOPED_TRACE(n);
    EXPECT_DOUBLE_EQ(box.rect.left(), kLeft + 10 + ((n - 1) % 4) * 45 + 22);
    EXPECT_DOUBLE_EQ(box.rect.top(), row1 + 5 + 4 + 4 + ((n - 1) / 4) * 3.5);
  }
  EXPECT_EQ(Find(doc, "02/01/2024").rect.left(), kLeft + 10);
  const double row2 = row1 + 12 + (19.5 - 6);
  EXPECT_DOUBLE_EQ(Find(doc, "Produto 2").rect.top(), row2);
  // No boxes: nothing of the list prints and the band shrinks to its row.
  const double row3 = row2 + 6;
  EXPECT_DOUBLE_EQ(Find(doc, "Produto 3").rect.top(), row3);
  QStringList texts = PageTexts(doc, 0);
  EXPECT_EQ(texts.count("Etiquetas"), 2);
  EXPECT_EQ(texts.count("Produção"), 8);
  EXPECT_EQ(texts.count("-"), 13);
}

struct ProductAtFootCase {
  const char* name;
  ComponentType description;
  const char* text;        // product 14's description
  const char* firstTexts;  // how page 2 starts after the page header
};

class ProductAtFootTest : public ::testing::TestWithParam<ProductAtFootCase> {};

TEST_P(ProductAtFootTest, AProductNeverEndsAPageWithoutTheStartOfItsList) {
  // Two empty products (6 mm each) and eleven of 8 boxes (22 mm each) leave 13.3 mm: room for product 14's
  // row (its description wrapped over two lines included), but not for its list's title, column header and
  // first row of boxes.
  const ProductAtFootCase& c = GetParam();
  std::vector<int> counts = {0, 0};
  counts.resize(14, 8);
  auto report = LoadFixture("boxes");
  report->componentByName("dbDescricao").type = c.description;
  Boxes data(counts);
  std::vector<TablePipeline::Row> rows = data.products.rows();
  rows[13][1] = Variant(c.text);
  data.products.setRows(std::move(rows));
  data.attach(*report);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  testing::ExpectPaginationInvariants(doc, report->layout(), kHeader, kFooter);
  ASSERT_EQ(doc.pageCount(), 2);
  EXPECT_EQ(Find(doc, "Produto 13").page, 0);
  EXPECT_EQ(Find(doc, "14").page, 1);
  EXPECT_EQ(Find(doc, "14001").page, 1);
  EXPECT_EQ(PageTexts(doc, 1).mid(3, 3).join(QLatin1Char(' ')).toStdString(), c.firstTexts);
}

INSTANTIATE_TEST_SUITE_P(
    Description, ProductAtFootTest,
    ::testing::Values(
        ProductAtFootCase{"field", ComponentType::Field, "Produto 14", "14 Produto 14 Etiquetas"},
        ProductAtFootCase{"memo_of_one_line", ComponentType::Memo, "Produto 14", "14 Produto 14 Etiquetas"},
        ProductAtFootCase{"memo_wrapping_at_the_foot", ComponentType::Memo,
                          "Costela bovina resfriada embalada a vácuo em peças inteiras de aproximadamente "
                          "quatro quilos para exportação",
                          "14 Costela bovina resfriada embalada a vácuo em peças inteiras de aproximadamente "
                          "quatro quilos para exportação"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SubReport, AListDrawnReachingBelowItsBandStillEndsItsBand) {
  auto report = LoadFixture("boxes");
  report->componentByName("subCaixas").top = 10;  // designed 10..16 in a band of 12
  Boxes data({3, 5});
  data.attach(*report);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  testing::ExpectPaginationInvariants(doc, report->layout(), kHeader, kFooter);
  // Title, column header, one row of cells and the column footer: 12.5 mm from 10 mm down.
  EXPECT_DOUBLE_EQ(Find(doc, "Produto 2").rect.top(), Find(doc, "Produto 1").rect.top() + 10 + 12.5);
}

TEST(SubReport, HiddenListsPrintNothingAndAreNeverRun) {
  auto report = LoadFixture("boxes");
  Boxes data({10, 4, 7});
  data.analytic = false;
  data.attach(*report);
  int cells = 0;
  report->band("ppDetailCaixas")->beforePrint = [&](Band&) { ++cells; };
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  EXPECT_EQ(cells, 0);
  EXPECT_EQ(Find(doc, "Etiquetas").page, -1);
  EXPECT_DOUBLE_EQ(Find(doc, "Produto 3").rect.top() - Find(doc, "Produto 2").rect.top(), 6);
}

// The product line repeated above a continued list holds its description whether a field or a wrapping memo
// prints it.
class ContinuedListTest : public ::testing::TestWithParam<ComponentType> {};

TEST_P(ContinuedListTest, ContinuesOnTheNextPageUnderItsColumnHeaderWithEveryBoxOnce) {
  auto report = LoadFixture("boxes");
  report->componentByName("dbDescricao").type = GetParam();
  Boxes data({4, 300, 9, 150});
  data.attach(*report);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  testing::ExpectPaginationInvariants(doc, report->layout(), kHeader, kFooter);
  ASSERT_EQ(doc.pageCount(), 2);
  std::multiset<int> numbers;
  for (const Placed& p : Texts(doc))
    if (p.text.size() == 4 && p.text.toInt() > 1000) numbers.insert(p.text.toInt());
  EXPECT_EQ(numbers.size(), 4u + 300 + 9 + 150);
  for (int product = 1; product <= 4; ++product)
    for (int n = 1; n <= data.counts[size_t(product - 1)]; ++n)
      EXPECT_EQ(numbers.count(product * 1000 + n), 1u) << product * 1000 + n;
  // Page 2 continues product 2's list: after the page header's title and heads it repeats the product's line,
  // then the column header (not the list's title), then the next boxes.
  QStringList page2 = PageTexts(doc, 1);
  // Page 1 holds as many rows of four as fit above the footer after product 1 (18.5 mm) and product 2's row,
  // title and column header (13 mm).
  const int firstBox = 4 * int((297 - 2 * 6.35 - kHeader - kFooter - 18.5 - 13) / 3.5) + 1;
  const QString date = QStringLiteral("%1/01/2024").arg(1 + firstBox % 28, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(
      page2.mid(3, 13).join(QLatin1Char(' ')),
      QStringLiteral("2 Produto 2 Produção Etiqueta Produção Etiqueta Produção Etiqueta Produção Etiqueta %1 - %2")
          .arg(date)
          .arg(2000 + firstBox));
  EXPECT_EQ(Find(doc, "Produto 2").page, 0);
  // The repeated product line, then the column header, then the boxes, one under the other.
  double lineTop = -1;
  for (const Placed& p : Texts(doc))
    if (p.page == 1 && p.text == QLatin1String("Produto 2")) lineTop = p.rect.top();
  const Placed head = Find(doc, QString::number(2000 + firstBox));
  EXPECT_DOUBLE_EQ(lineTop, kTop + kHeader);
  EXPECT_DOUBLE_EQ(head.rect.top(), kTop + kHeader + 4 + 4);
}

INSTANTIATE_TEST_SUITE_P(Description, ContinuedListTest,
                         ::testing::Values(ComponentType::Field, ComponentType::Memo),
                         [](const auto& info) { return info.param == ComponentType::Memo ? "memo" : "field"; });

TEST(SubReport, AComponentOfTheListMarkedForItIsPrintedAgainAboveTheContinuedRows) {
  auto report = LoadFixture("boxes");
  report->componentByName("lblEtiquetas").reprintOnOverflow = true;
  Boxes data({600});
  data.attach(*report);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  testing::ExpectPaginationInvariants(doc, report->layout(), kHeader, kFooter);
  ASSERT_EQ(doc.pageCount(), 3);
  for (int page = 1; page < 3; ++page) {
    SCOPED_TRACE(page);
    QStringList texts = PageTexts(doc, page);
    EXPECT_EQ(texts.count("Produto 1"), 1);
    EXPECT_EQ(texts.count("Etiquetas"), 1);
    // The list's title between the product line and the column header.
    EXPECT_EQ(texts.mid(3, 4).join(QLatin1Char(' ')), QStringLiteral("1 Produto 1 Etiquetas Produção"));
  }
}

}  // namespace
}  // namespace est03::report
