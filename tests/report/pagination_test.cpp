// Pagination invariants on the stock fixture: nothing below the bottom margin or over the footer, no empty
// trailing page, page-of-pages right (also per group), groups kept together or split cleanly, headers
// reprinted or not, and bands taller than a page split or refused with a clear error, never looping.
#include <functional>
#include <map>
#include <set>

#include "tests/support/report_helpers.h"

namespace est03::report {
namespace {

using testing::Find;
using testing::LoadFixture;
using testing::ManyStockRows;
using testing::PageTexts;
using testing::Placed;
using testing::StockPipeline;
using testing::Texts;

constexpr double kHeader = 20, kFooter = 5;

Document Generate(Report& report, Pipeline& data) {
  report.setPipeline("estoque", &data);
  Document doc;
  EXPECT_TRUE(report.generate(doc));
  return doc;
}

// The page-of-pages text of every page.
std::vector<std::string> PageFooters(const Document& doc) {
  std::vector<std::string> out;
  for (const Page& page : doc.pages)
    for (const TextItem& t : page.texts)
      if (t.pageText == PageText::PageOfPages) out.push_back(doc.text(page, t).toStdString());
  return out;
}

struct LayoutCase {
  const char* name;
  int rows, perLine;
  std::function<void(Report&)> setUp;
};

class PaginationInvariantTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PaginationInvariantTest, EveryRowOnceInOrderAndNothingOutOfPlace) {
  const LayoutCase& c = GetParam();
  auto report = LoadFixture("stock");
  c.setUp(*report);
  TablePipeline data = ManyStockRows(c.rows, c.perLine);
  Document doc = Generate(*report, data);
  testing::ExpectPaginationInvariants(doc, report->layout(), kHeader, kFooter);
  int next = 1, footers = 0;
  for (const Placed& p : Texts(doc)) {
    if (p.text.startsWith(QLatin1String("Produto "))) {
      EXPECT_EQ(p.text, QStringLiteral("Produto %1").arg(next++));
    }
    if (p.text == QLatin1String("Total")) ++footers;
  }
  EXPECT_EQ(next, c.rows + 1);
  EXPECT_EQ(footers, (c.rows + c.perLine - 1) / c.perLine);
  EXPECT_EQ(Find(doc, "TOTAL").page, doc.pageCount() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PaginationInvariantTest,
    ::testing::Values(
        LayoutCase{"plain", 700, 23, [](Report&) {}},
        LayoutCase{"new_page_per_group", 300, 37, [](Report& r) { r.group("grpLinha")->newPage = true; }},
        LayoutCase{"restart_page_numbers", 300, 70,
                   [](Report& r) { r.group("grpLinha")->resetPageNumbers = true; }},
        LayoutCase{"keep_together", 400, 17, [](Report& r) { r.group("grpLinha")->keepTogether = true; }},
        LayoutCase{"keep_together_groups_taller_than_a_page", 400, 130,
                   [](Report& r) { r.group("grpLinha")->keepTogether = true; }},
        LayoutCase{"header_not_reprinted", 300, 120,
                   [](Report& r) { r.group("grpLinha")->reprintHeader = false; }},
        LayoutCase{"tall_rows", 150, 9, [](Report& r) { r.band("ppDetailBand")->height = 33; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct PagesCase {
  const char* name;
  bool restart;
  std::vector<std::string> footers;
};

class PageOfPagesTest : public ::testing::TestWithParam<PagesCase> {};

TEST_P(PageOfPagesTest, CountsThePagesOfItsRun) {
  // Lines of 60, 10 and 120 products.
  std::vector<std::tuple<const char*, const char*, double, double>> rows;
  for (int i = 0; i < 190; ++i) rows.emplace_back(i < 60 ? "L1" : i < 70 ? "L2" : "L3", "p", 1, 1);
  auto report = LoadFixture("stock");
  report->group("grpLinha")->resetPageNumbers = GetParam().restart;
  TablePipeline data = StockPipeline(rows);
  Document doc = Generate(*report, data);
  EXPECT_EQ(PageFooters(doc), GetParam().footers);
}

INSTANTIATE_TEST_SUITE_P(Runs, PageOfPagesTest,
                         ::testing::Values(PagesCase{"one_run",
                                                     false,
                                                     {"Página 1 de 4", "Página 2 de 4", "Página 3 de 4",
                                                      "Página 4 de 4"}},
                                           PagesCase{"restarted_at_each_line",
                                                     true,
                                                     {"Página 1 de 2", "Página 2 de 2", "Página 1 de 1",
                                                      "Página 1 de 3", "Página 2 de 3", "Página 3 de 3"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
  const char* name;
  int rows;
  bool summary;
  int pages;
  const char* lastPageBody;  // texts of the last page between header and footer
};

class LastPageTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(LastPageTest, NoEmptyTrailingPageAndTheLastBandsWhereTheyFit) {
  const EndCase& c = GetParam();
  std::vector<std::tuple<const char*, const char*, double, double>> rows(size_t(c.rows), {"A", "p", 1, 0});
  auto report = LoadFixture("stock");
  report->band("ppSummaryBand")->visible = c.summary;
  TablePipeline data = StockPipeline(rows);
  Document doc = Generate(*report, data);
  ASSERT_EQ(doc.pageCount(), c.pages);
  QStringList body;
  for (const Placed& p : Texts(doc))
    if (p.page == c.pages - 1 && p.rect.top() >= 6.35 + kHeader && p.rect.top() < 297 - 6.35 - kFooter &&
        p.text != QLatin1String("p") && p.text != QLatin1String("1"))
      body << p.text;
  EXPECT_EQ(body.join(QLatin1Char('|')).toStdString(), c.lastPageBody);
}

// Body 259.3 mm: group header 6, rows 5, group footer 6, summary 6.
INSTANTIATE_TEST_SUITE_P(
    Ends, LastPageTest,
    ::testing::Values(EndCase{"everything_fits_exactly_one_page", 48, true, 1, "Linha|A|Total|A|48|48|TOTAL|48"},
                      EndCase{"summary_alone_on_the_next_page", 49, true, 2, "TOTAL|49"},
                      EndCase{"footer_moves_with_its_reprinted_header", 50, true, 2,
                              "Linha|A|Total|A|50|50|TOTAL|50"},
                      EndCase{"no_summary_no_extra_page", 49, false, 1, "Linha|A|Total|A|49|49"},
                      EndCase{"last_row_on_a_new_page", 51, false, 2, "Linha|A|Total|A|51|51"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeepTogether, AGroupThatDoesNotFitMovesWholeAndATallerOneStartsOnAFreshPage) {
  // Groups of 20 rows take 112 mm: two fit on a page, the third does not.
  std::vector<std::tuple<const char*, const char*, double, double>> rows;
  for (int i = 0; i < 60; ++i) rows.emplace_back(i < 20 ? "G1" : i < 40 ? "G2" : "G3", "p", 1, 0);
  // Then a small group and one of 60 rows (312 mm, taller than the body).
  for (int i = 0; i < 5; ++i) rows.emplace_back("G4", "p", 1, 0);
  for (int i = 0; i < 60; ++i) rows.emplace_back("G5", "p", 1, 0);
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept together" : "not kept together");
    auto report = LoadFixture("stock");
    report->group("grpLinha")->keepTogether = keep;
    TablePipeline data = StockPipeline(rows);
    Document doc = Generate(*report, data);
    testing::ExpectPaginationInvariants(doc, report->layout(), kHeader, kFooter);
    // Which pages each group's rows ended on.
    std::map<QString, std::set<int>> pagesOf;
    QString group;
    for (const Placed& p : Texts(doc)) {
      if (p.text.startsWith(QLatin1Char('G'))) group = p.text;
      if (p.text == QLatin1String("p")) pagesOf[group].insert(p.page);
    }
    EXPECT_EQ(pagesOf["G3"].size(), keep ? 1u : 2u);
    EXPECT_EQ(*pagesOf["G3"].begin(), keep ? 1 : 0);
    EXPECT_EQ(pagesOf["G5"].size(), 2u);
    if (keep) {
      // The tall group starts at the top of a page of its own: its header is the page's first body text.
      int first = *pagesOf["G5"].begin();
      QStringList texts = PageTexts(doc, first);
      EXPECT_EQ(texts.indexOf("G5"), texts.indexOf("Linha") + 1);
      EXPECT_FALSE(texts.contains("G4"));
    }
  }
}

// A group's footer that does not fit below the group's last row: the group moves whole to the next page when it
// started on this page after other content, rather than leave a page that holds only its reprinted header and
// its total. The body holds 259.3 mm; a group of n rows takes 12 + 5 n.
struct FooterCase {
  const char* name;
  int first, second;  // rows of the two groups
  int headerPage;     // the page the second group's header prints on first
  int totalPage;      // the page of its total
  int rowsWithTotal;  // its rows on that page
};

class FooterAtFootTest : public ::testing::TestWithParam<FooterCase> {};

TEST_P(FooterAtFootTest, AGroupMovesWholeRatherThanLeaveItsTotalAlone) {
  const FooterCase& c = GetParam();
  std::vector<std::tuple<const char*, const char*, double, double>> rows;
  for (int i = 0; i < c.first; ++i) rows.emplace_back("G1", "p", 1, 0);
  for (int i = 0; i < c.second; ++i) rows.emplace_back("G2", "q", 1, 0);
  auto report = LoadFixture("stock");
  report->band("ppSummaryBand")->visible = false;
  TablePipeline data = StockPipeline(rows);
  Document doc = Generate(*report, data);
  testing::ExpectPaginationInvariants(doc, report->layout(), kHeader, kFooter);
  EXPECT_EQ(Find(doc, "G2").page, c.headerPage);
  const QStringList total = {QStringLiteral("Total"), QStringLiteral("G2"), QString::number(c.second),
                             QString::number(c.second)};
  int totalPage = -1;
  for (int page = 0; page < doc.pageCount(); ++page) {
    const QStringList texts = PageTexts(doc, page);
    for (qsizetype i = 0; i + total.size() <= texts.size(); ++i)
      if (texts.mid(i, total.size()) == total) totalPage = page;
    // No page holds group headers and a footer without a row.
    EXPECT_TRUE(texts.contains("p") || texts.contains("q")) << page;
  }
  ASSERT_EQ(totalPage, c.totalPage);
  EXPECT_EQ(PageTexts(doc, totalPage).count("q"), c.rowsWithTotal);
}

INSTANTIATE_TEST_SUITE_P(Cases, FooterAtFootTest,
                         ::testing::Values(
                             // 212 mm, then 46 of 52 mm: the second group's total would be alone on page 2.
                             FooterCase{"small_group_moves_whole", 40, 8, 1, 1, 8},
                             // The second group ends 1.3 mm above the footer strip: its total fits, nothing moves.
                             FooterCase{"footer_fits", 40, 7, 0, 0, 7},
                             // A group that started on the page before continues: its total follows its last rows.
                             FooterCase{"continued_group_keeps_its_rows", 40, 12, 0, 1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReprintHeader, AContinuedGroupShowsItsHeaderAgainUnlessToldNot) {
  for (bool reprint : {true, false}) {
    auto report = LoadFixture("stock");
    report->group("grpLinha")->reprintHeader = reprint;
    TablePipeline data = ManyStockRows(60, 60);
    Document doc = Generate(*report, data);
    ASSERT_EQ(doc.pageCount(), 2);
    // The group footer on page 2 names the line too; a reprinted header adds one more.
    EXPECT_EQ(PageTexts(doc, 1).count("Linha 1"), reprint ? 2 : 1);
    EXPECT_EQ(PageTexts(doc, 0).count("Linha 1"), 1);
  }
}

struct TallCase {
  const char* name;
  std::function<void(Report&)> setUp;
  const char* message;
};

class TallBandTest : public ::testing::TestWithParam<TallCase> {};

TEST_P(TallBandTest, RaisesAClearErrorInsteadOfLooping) {
  auto report = LoadFixture("stock");
  GetParam().setUp(*report);
  TablePipeline data = ManyStockRows(3, 3);
  report->setPipeline("estoque", &data);
  Document doc;
  try {
    report->generate(doc);
    FAIL() << "no error";
  } catch (const ReportError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bands, TallBandTest,
    ::testing::Values(TallCase{"label_taller_than_the_body",
                               [](Report& r) {
                                 r.band("ppDetailBand")->height = 300;
                                 r.componentByName("dbProduto").height = 290;
                               },
                               "Band 'ppDetailBand' of report 'stock' does not fit on a page"},
                      TallCase{"picture_taller_than_the_body",
                               [](Report& r) {
                                 Component& pic = r.componentByName("dbPeso");
                                 pic.type = ComponentType::Picture;
                                 pic.picture = QImage(4, 4, QImage::Format_RGB32);
                                 pic.height = 280;
                               },
                               "does not fit on a page"},
                      TallCase{"header_and_footer_fill_the_page",
                               [](Report& r) { r.band("ppHeaderBand")->height = 290; },
                               "leave no room for the body"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageHeaderEvent, RunsBeforeTheFirstGroupHeaderAndDetailAreLaidOut) {
  // The header's event hides the weight column (as a header that arranges the columns for the run does): no
  // row of any page may show it, the first rows of page 1 included.
  auto report = LoadFixture("stock");
  std::vector<std::string> order;
  report->band("ppHeaderBand")->beforePrint = [&](Band&) {
    order.push_back("page header");
    report->componentByName("dbPeso").visible = false;
  };
  report->band("ppGroupHeaderLinha")->beforePrint = [&](Band&) { order.push_back("group header"); };
  report->band("ppDetailBand")->beforePrint = [&](Band&) {
    if (order.size() < 3) order.push_back("detail");
  };
  TablePipeline data = StockPipeline({{"Linha A", "Picanha", 3, 31.5}, {"Linha A", "Fraldinha", 2, 22.25}});
  Document doc = Generate(*report, data);
  EXPECT_EQ(order, (std::vector<std::string>{"page header", "group header", "detail"}));
  EXPECT_EQ(Find(doc, "31,500").page, -1);
  EXPECT_EQ(Find(doc, "22,250").page, -1);
}

struct HeaderEventCase {
  const char* name;
  int rows, perLine, rowsPerProduct;
  std::function<void(Report&)> setUp;
};

class PageHeaderEventTest : public ::testing::TestWithParam<HeaderEventCase> {};

TEST_P(PageHeaderEventTest, RunsBeforeAnythingBelowItIsLaidOutOnEveryPage) {
  // The header's event places the product column and the group's caption by page number (as a header that
  // arranges the columns moves them): every row and group header of a page must stand where that page's header
  // put them, also the first ones of a page reached by a band that no longer fit on the page before. The
  // detail's event reads the pipeline's current row (as one that opens a row's box list does): a row laid out
  // again must find the pipeline on it.
  const HeaderEventCase& c = GetParam();
  auto report = LoadFixture("stock");
  c.setUp(*report);
  Component& produto = report->componentByName("dbProduto");
  Component& linha = report->componentByName("lblLinha");
  Component& cursor = report->componentByName("dbCaixas");
  cursor.type = ComponentType::Label;
  produto.suppressRepeated = c.rowsPerProduct > 1;
  int pages = 0;
  report->band("ppHeaderBand")->beforePrint = [&](Band&) {
    ++pages;
    produto.left = 3.0 * (pages - 1);
    linha.left = 1 + 3.0 * (pages - 1);
  };
  std::vector<TablePipeline::Row> rows;
  for (int i = 0; i < c.rows; ++i)
    rows.push_back({Variant("Linha " + std::to_string(i / c.perLine + 1)),
                    Variant("Produto " + std::to_string(i / c.rowsPerProduct + 1)), Variant(1.0), Variant(1.0),
                    Variant("Frigorífico Modelo"), Variant("OPERADOR")});
  TablePipeline data({"LINHA", "PRODUTO", "CAIXAS", "PESO", "EMPRESA", "USUARIO"}, std::move(rows));
  report->band("ppDetailBand")->beforePrint = [&](Band&) {
    cursor.text = QStringLiteral("na linha ") + QString::fromStdString(data.value(1).toString());
  };
  Document doc = Generate(*report, data);
  testing::ExpectPaginationInvariants(doc, report->layout(), kHeader, kFooter);
  ASSERT_GE(doc.pageCount(), 3);
  EXPECT_EQ(pages, doc.pageCount());
  const double margin = report->layout().margins.left;
  int next = 1, captions = 0, row = 0;
  for (const Placed& p : Texts(doc)) {
    if (p.text.startsWith(QLatin1String("na linha "))) {
      EXPECT_EQ(p.text.toStdString(),
                QStringLiteral("na linha Produto %1").arg(row++ / c.rowsPerProduct + 1).toStdString());
    }
    if (p.text.startsWith(QLatin1String("Produto "))) {
      EXPECT_EQ(p.text.toStdString(), QStringLiteral("Produto %1").arg(next++).toStdString());
      EXPECT_NEAR(p.rect.left(), margin + 3.0 * p.page, 1e-6) << p.text.toStdString() << " on page " << p.page + 1;
    }
    if (p.text == QLatin1String("Linha")) {
      ++captions;
      EXPECT_NEAR(p.rect.left(), margin + 1 + 3.0 * p.page, 1e-6) << "group header on page " << p.page + 1;
    }
  }
  EXPECT_EQ(next, (c.rows + c.rowsPerProduct - 1) / c.rowsPerProduct + 1);
  EXPECT_EQ(row, c.rows);
  EXPECT_GE(captions, (c.rows + c.perLine - 1) / c.perLine);
}

// Body 259.3 mm: group header 6, rows 5, group footer 6.
INSTANTIATE_TEST_SUITE_P(
    Breaks, PageHeaderEventTest,
    ::testing::Values(
        HeaderEventCase{"rows_moved_to_the_next_page_under_a_reprinted_header", 150, 150, 1, [](Report&) {}},
        HeaderEventCase{"group_header_moved_with_its_first_row", 150, 7, 1, [](Report&) {}},
        HeaderEventCase{"first_row_of_a_run_of_repeated_values", 150, 150, 5, [](Report&) {}},
        HeaderEventCase{"new_page_per_group", 150, 40, 1, [](Report& r) { r.group("grpLinha")->newPage = true; }},
        HeaderEventCase{"groups_kept_together", 150, 20, 1,
                        [](Report& r) { r.group("grpLinha")->keepTogether = true; }},
        HeaderEventCase{"group_kept_together_taller_than_a_page", 150, 120, 1,
                        [](Report& r) { r.group("grpLinha")->keepTogether = true; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Progress, StoppingKeepsTheFinishedPagesAndMarksTheDocumentIncomplete) {
  auto report = LoadFixture("stock");
  TablePipeline data = ManyStockRows(500, 40);
  report->setPipeline("estoque", &data);
  Document doc;
  std::vector<int> seen;
  bool finished = report->generate(doc, [&](const Document& d) {
    seen.push_back(d.pageCount());
    return d.pageCount() < 2;
  });
  EXPECT_FALSE(finished);
  EXPECT_FALSE(doc.complete);
  EXPECT_EQ(doc.pageCount(), 2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(Pipeline, AMissingFieldIsNamedInTheError) {
  auto report = LoadFixture("stock");
  TablePipeline data({"LINHA", "PRODUTO", "CAIXAS", "EMPRESA", "USUARIO"},
                     {{Variant("A"), Variant("p"), Variant(1.0), Variant("E"), Variant("U")}});
  report->setPipeline("estoque", &data);
  Document doc;
  EXPECT_THROW(
      {
        try {
          report->generate(doc);
        } catch (const ReportError& e) {
          EXPECT_STREQ(e.what(), "Pipeline 'estoque' has no field 'PESO' (report 'stock')");
          throw;
        }
      },
      ReportError);
  report->setPipeline("estoque", nullptr);
  EXPECT_THROW(report->generate(doc), ReportError);
}

}  // namespace
}  // namespace est03::report
