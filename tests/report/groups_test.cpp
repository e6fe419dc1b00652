// Group breaks, calculated fields and printed values on the stock fixture: what prints, in which order, with
// which values, asserted on the page model.
#include "db/datetime.h"
#include "tests/support/report_helpers.h"

namespace est03::report {
namespace {

using testing::Find;
using testing::Joined;
using testing::LoadFixture;
using testing::PageTexts;
using testing::StockPipeline;

// The body of the first page, without the page header and footer texts.
QString Body(const Document& doc) {
  // Texts from every page pass through, but the expectations are written for the first page's
  // body.
  QStringList out;
  for (const testing::Placed& p : testing::Texts(doc)) {
    // Only texts whose top is between 26.35 mm and 285.65 mm (297 - 6.35 - 5) are kept; anything
    // above or at the lower limit is skipped.
    if (p.rect.top() < 26.35 || p.rect.top() >= 297 - 6.35 - 5) continue;
    out << p.text;
  }
  return out.join(QLatin1Char('|'));
}

// Each row is a group value, product, boxes and weight, in the order StockPipeline takes them.
// body is the expected text sequence joined with '|'.
struct GroupCase {
  const char* name;
  std::vector<std::tuple<const char*, const char*, double, double>> rows;
  const char* body;
};

class GroupBreakTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupBreakTest, FootersHeadersAndSumsInRowOrder) {
  auto report = LoadFixture("stock");
  TablePipeline data = StockPipeline(GetParam().rows);
  report->setPipeline("estoque", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  EXPECT_EQ(Body(doc).toStdString(), GetParam().body);
}

// In the first case the footer reads "Total|Bovinos|2|12|120,750": the previous row's group, a
// count of 2, 10 + 2 boxes, 120.5 + 0.25 weight. The summary adds all rows: 13 boxes and 129,750.
// Zero quantities and a zero weight sum print blank. With no rows only the summary label remains.
INSTANTIATE_TEST_SUITE_P(
    Stock, GroupBreakTest,
    ::testing::Values(
        GroupCase{"two_lines_sums_reset_and_footer_shows_previous_row",
                  {{"Bovinos", "Picanha", 10, 120.5}, {"Bovinos", "Alcatra", 2, 0.25}, {"Suínos", "Lombo", 1, 9}},
                  "Linha|Bovinos|Picanha|10|120,500|Alcatra|2|0,250|Total|Bovinos|2|12|120,750|"
                  "Linha|Suínos|Lombo|1|9,000|Total|Suínos|1|1|9,000|TOTAL|13|129,750"},
        GroupCase{"zero_quantities_print_blank",
                  {{"Miúdos", "Fígado", 0, 0}, {"Miúdos", "Coração", 3, 0}},
                  "Linha|Miúdos|Fígado|Coração|3|Total|Miúdos|2|3|TOTAL|3"},
        GroupCase{"a_group_of_one_row_still_prints_its_footer",
                  {{"A", "p1", 1, 1}, {"B", "p2", 2, 2}, {"C", "p3", 3, 3}},
                  "Linha|A|p1|1|1,000|Total|A|1|1|1,000|Linha|B|p2|2|2,000|Total|B|1|2|2,000|"
                  "Linha|C|p3|3|3,000|Total|C|1|3|3,000|TOTAL|6|6,000"},
        GroupCase{"a_value_seen_again_later_is_a_new_group",
                  {{"A", "p1", 1, 0}, {"B", "p2", 1, 0}, {"A", "p3", 1, 0}},
                  "Linha|A|p1|1|Total|A|1|1|Linha|B|p2|1|Total|B|1|1|Linha|A|p3|1|Total|A|1|1|TOTAL|3"},
        GroupCase{"negative_values_and_sums",
                  {{"A", "p1", -2, -1.5}, {"A", "p2", 5, 0.5}},
                  "Linha|A|p1|-2|-1,500|p2|5|0,500|Total|A|2|3|-1,000|TOTAL|3|-1,000"},
        GroupCase{"no_rows_prints_the_summary_only", {}, "TOTAL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupBreak, NestedGroupsCloseInnerFirstAndAnOuterBreakRestartsTheInnerGroup) {
  auto report = LoadFixture("stock");
  ReportLayout& layout = report->layout();
  // An inner group on the product's first letter, with its own count.
  Group inner;
  inner.name = "grpInicial";
  inner.breakComponent = "dbInicial";
  inner.header.type = BandType::GroupHeader;
  inner.header.height = 5;
  // The inner group's break component is this field, formatted with a quoted "cx " prefix and no
  // decimals.
  Component initial;
  initial.type = ComponentType::Field;
  initial.name = "dbInicial";
  initial.field = "CAIXAS";
  initial.format = "'cx '#,0";
  initial.width = 30;
  initial.height = 4;
  inner.header.components.push_back(initial);
  inner.footer.type = BandType::GroupFooter;
  inner.footer.height = 5;
  Component count;
  count.type = ComponentType::Calc;
  count.function = CalcFunction::Count;
  // The count restarts at each inner break, so it counts rows per printed "cx" value.
  count.resetGroup = "grpInicial";
  count.left = 40;
  count.width = 20;
  count.height = 4;
  count.format = "'n='0";
  inner.footer.components.push_back(count);
  layout.groups.push_back(std::move(inner));
  // The report is rebuilt from the edited layout; the layout is moved into the new one before the
  // old report is replaced.
  report = std::make_unique<Report>(std::make_shared<ReportLayout>(std::move(layout)));

  // Caixas 1.2 and 1.4 print the same "cx 1": the inner group breaks on the printed text, not the value.
  TablePipeline data =
      StockPipeline({{"A", "p1", 1.2, 0}, {"A", "p2", 1.4, 0}, {"A", "p3", 2, 0}, {"B", "p4", 2, 0}});
  report->setPipeline("estoque", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  // Trace: 1.2 and 1.4 both print "cx 1", so they share one inner group (n=2). The outer footer
  // sums 4.6 boxes, shown as 5. At B the outer break restarts the inner group, so "cx 2" prints
  // again though p3 had the same text.
  EXPECT_EQ(Body(doc).toStdString(),
            "Linha|A|cx 1|p1|1|p2|1|n=2|cx 2|p3|2|n=1|Total|A|3|5|"
            "Linha|B|cx 2|p4|2|n=1|Total|B|1|2|TOTAL|7");
}

TEST(BeforePrint, EventsSetVisibilityCaptionsAndLeftPositionsThatStay) {
  auto report = LoadFixture("stock");
  TablePipeline data = StockPipeline({{"A", "p1", 1, 0}, {"A", "p2", 0, 3}, {"A", "p3", 5, 7}});
  report->setPipeline("estoque", &data);
  int headers = 0;
  // The header event runs once and the test counts it. It renames the title and hides the company
  // caption before the header prints.
  report->band("ppHeaderBand")->beforePrint = [&](Band&) {
    ++headers;
    report->componentByName("lblTitulo").text = QStringLiteral("Estoque Físico por Linha de Produto (Analítico)");
    report->componentByName("lblEmpresaCaption").visible = false;
  };
  report->band("ppDetailBand")->beforePrint = [&](Band&) {
    // Rows without boxes hide the weight and move the product right; the change holds until undone.
    Component& peso = report->componentByName("dbPeso");
    Component& produto = report->componentByName("dbProduto");
    // The pipeline is read inside the event, so it sees the row about to print.
    bool boxes = data.value(data.fieldIndex("CAIXAS")).toDouble() != 0;
    peso.visible = boxes;
    // The moved position is not reset by the engine. p2, with 0 boxes, lands at 46.35 mm and p3
    // returns to 6.35 mm only because the event sets it back.
    produto.left = boxes ? 0 : 40;
  };
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  EXPECT_EQ(headers, 1);
  EXPECT_NE(Find(doc, "Estoque Físico por Linha de Produto (Analítico)").page, -1);
  EXPECT_EQ(Find(doc, "Empresa:").page, -1);
  EXPECT_EQ(Find(doc, "3,000").page, -1) << "weight of a row without boxes hidden";
  EXPECT_EQ(Find(doc, "7,000").page, 0);
  EXPECT_DOUBLE_EQ(Find(doc, "p2").rect.left(), 6.35 + 40);
  EXPECT_DOUBLE_EQ(Find(doc, "p3").rect.left(), 6.35);
}

TEST(PageHeaderAndFooter, ShowTheirPagesOwnRowsAndThePrintTime) {
  auto report = LoadFixture("stock");
  // A fixed print time keeps the printed time text predictable.
  report->setPrintDateTime(EncodeDate(2024, 5, 17) + EncodeTime(9, 41, 0));
  std::vector<TablePipeline::Row> rows;
  // Rows 0 to 59 name Empresa Um and ANA, rows 60 to 119 name Empresa Dois and BETO, and the 120
  // rows must fill exactly three pages.
  for (int i = 0; i < 120; ++i)
    rows.push_back({Variant("L"), Variant("p" + std::to_string(i)), Variant(1.0), Variant(1.0),
                    Variant(i < 60 ? "Empresa Um" : "Empresa Dois"), Variant(i < 60 ? "ANA" : "BETO")});
  TablePipeline data({"LINHA", "PRODUTO", "CAIXAS", "PESO", "EMPRESA", "USUARIO"}, std::move(rows));
  report->setPipeline("estoque", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  ASSERT_EQ(doc.pageCount(), 3);
  // Page 2 holds rows 50 (Empresa Um, ANA) to 99 (Empresa Dois, BETO): its header reads its first row, its
  // footer its last one; page 1's footer never reads the row that did not fit on it.
  EXPECT_TRUE(PageTexts(doc, 1).contains("Empresa Um"));
  EXPECT_TRUE(PageTexts(doc, 1).contains("BETO"));
  EXPECT_TRUE(PageTexts(doc, 0).contains("ANA"));
  // The print time is shown as day/month/year with seconds.
  EXPECT_TRUE(PageTexts(doc, 0).contains("17/05/2024 09:41:00"));
}

}  // namespace
}  // namespace est03::report
