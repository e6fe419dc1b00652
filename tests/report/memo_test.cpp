// Stretching memos: a memo grows with its text and pushes down what lies below it; a memo longer than a page
// continues on the following pages line by line, with the components marked for it printed again beside the
// continuation.
#include <map>

#include "report/text_metrics.h"
#include "tests/support/report_helpers.h"

namespace est03::report {
namespace {

using testing::Find;
using testing::LoadFixture;
using testing::Placed;
using testing::Texts;

TablePipeline Notes(const std::vector<std::pair<const char*, QString>>& rows) {
  std::vector<TablePipeline::Row> data;
  for (const auto& [code, text] : rows) data.push_back({Variant(code), Variant(text.toStdString())});
  return TablePipeline({"CODIGO", "TEXTO"}, std::move(data));
}

QString Lines(int from, int to) {
  QStringList lines;
  for (int i = from; i <= to; ++i) lines << QStringLiteral("linha %1").arg(i);
  return lines.join(QLatin1Char('\n'));
}

TEST(Memo, GrowsWithItsTextAndPushesDownWhatLiesBelow) {
  auto report = LoadFixture("memo");
  TablePipeline data = Notes({{"A1", Lines(1, 5)}, {"A2", QStringLiteral("curto")}, {"A3", QString()}});
  report->setPipeline("notas", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  const double line = Find(doc, "linha 2").rect.top() - Find(doc, "linha 1").rect.top();
  ASSERT_GT(line, 2.5);
  ASSERT_LT(line, 5);
  // Five lines: the band grows by 5 lines - 4 mm; the "fim" label keeps its 1 mm below the memo.
  const double top = 10 + 10;
  EXPECT_DOUBLE_EQ(Find(doc, "A2").rect.top(), top + 6 + (5 * line - 4));
  std::vector<double> ends;
  for (const Placed& p : Texts(doc))
    if (p.text == QLatin1String("fim")) ends.push_back(p.rect.top());
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_DOUBLE_EQ(ends[0], top + 5 * line + 1);
  // One short line or none: the designed height.
  EXPECT_DOUBLE_EQ(ends[1], Find(doc, "A2").rect.top() + 5);
  EXPECT_DOUBLE_EQ(ends[2], Find(doc, "A3").rect.top() + 5);
}

TEST(Memo, LongerThanAPageContinuesWithEveryLineOnceAndItsCodeReprinted) {
  auto report = LoadFixture("memo");
  TablePipeline data =
      Notes({{"B1", QStringLiteral("nota 1\nnota 2")}, {"B2", Lines(1, 250)}, {"B3", QStringLiteral("depois")}});
  report->setPipeline("notas", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  testing::ExpectPaginationInvariants(doc, report->layout(), 10, 6);
  ASSERT_GE(doc.pageCount(), 3);
  int next = 1;
  std::vector<int> codePages;
  for (const Placed& p : Texts(doc)) {
    if (p.text.startsWith(QLatin1String("linha "))) {
      EXPECT_EQ(p.text, QStringLiteral("linha %1").arg(next++));
    }
    if (p.text == QLatin1String("B2")) codePages.push_back(p.page);
  }
  EXPECT_EQ(next, 251);
  // The code prints with the memo's first line and again at the top of each continuation.
  std::vector<int> expected;
  for (int p = 0; p <= Find(doc, "linha 250").page; ++p) expected.push_back(p);
  EXPECT_EQ(codePages, expected);
  EXPECT_EQ(Find(doc, "B3").page, Find(doc, "linha 250").page);
}

// Two memos side by side longer than a page, the right one starting with blank lines: every line of the right
// one prints on the same page and at the same height as the line of the left one beside it, also on the pages
// after its first line.
TEST(Memo, SideBySideLongerThanAPageKeepTheirLinesLevel) {
  auto report = LoadFixture("memo");
  Component& right = report->componentByName("lblFim");
  right.type = ComponentType::Memo;
  right.left = 150;
  right.top = 0;
  right.width = 40;
  right.height = 4;
  right.font = FontSpec{};
  QStringList rightLines;
  for (int i = 1; i <= 250; ++i) rightLines << (i > 150 ? QStringLiteral("direita %1").arg(i) : QString());
  right.text = rightLines.join(QLatin1Char('\n'));
  TablePipeline data = Notes({{"F1", Lines(1, 250)}});
  report->setPipeline("notas", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  ASSERT_GE(Find(doc, "linha 151").page, 2) << "the right memo's first line is on a later page than the cut";
  for (int i = 151; i <= 250; ++i) {
    SCOPED_TRACE(i);
    const Placed left = Find(doc, QStringLiteral("linha %1").arg(i));
    const Placed beside = Find(doc, QStringLiteral("direita %1").arg(i));
    EXPECT_EQ(beside.page, left.page);
    EXPECT_DOUBLE_EQ(beside.rect.top(), left.rect.top());
  }
}

// A memo drawn reaching below its band's designed height: the band still ends below the memo's last line,
// whether the memo grew or not, so the next row never prints over it.
struct BelowCase {
  const char* name;
  double memoTop;
  int lines;
};
class MemoBelowTheBandTest : public ::testing::TestWithParam<BelowCase> {};

TEST_P(MemoBelowTheBandTest, TheBandEndsBelowTheMemo) {
  auto report = LoadFixture("memo");
  report->componentByName("mmTexto").top = GetParam().memoTop;
  TablePipeline data = Notes({{"D1", Lines(1, GetParam().lines)}, {"D2", QStringLiteral("seguinte")}});
  report->setPipeline("notas", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  testing::ExpectPaginationInvariants(doc, report->layout(), 10, 6);
  const Placed last = Find(doc, QStringLiteral("linha %1").arg(GetParam().lines));
  EXPECT_GE(Find(doc, "D2").rect.top(), last.rect.bottom() - 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoBelowTheBandTest,
                         ::testing::Values(BelowCase{"one_line_within_its_box_but_below_the_band", 3, 1},
                                           BelowCase{"grown_and_starting_low", 3, 5},
                                           BelowCase{"starting_at_the_bands_bottom", 6, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stretching components stacked in a column (a description above two box lists, the upper list hidden): what
// lies below the hidden one moves up by its height, and down by the growth of the memo at the top, however the
// two combine.
struct StackCase {
  const char* name;
  int lines;         // of the memo at the top
  bool middleShown;  // the one-line memo between it and the code
};
class StackedStretchersTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackedStretchersTest, WhatLiesBelowMovesWithTheNearestOnes) {
  const StackCase& c = GetParam();
  auto report = LoadFixture("memo");
  Component& middle = report->componentByName("lblFim");  // 5 mm from the band's top, 1 mm high
  middle.type = ComponentType::Memo;
  middle.visible = c.middleShown;
  report->componentByName("dbCodigo").top = 7;
  TablePipeline data = Notes({{"E1", Lines(1, c.lines)}, {"E2", QStringLiteral("linha 1")}});
  report->setPipeline("notas", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  testing::ExpectPaginationInvariants(doc, report->layout(), 10, 6);
  TextMetrics metrics;
  const double grown = std::max(0.0, c.lines * metrics.lineHeight(FontSpec{}) - 4);
  const double middleChange = c.middleShown ? std::max(1.0, metrics.lineHeight(middle.font)) - 1 : -1;
  EXPECT_NEAR(Find(doc, "E1").rect.top() - (10 + 10), 7 + grown + middleChange, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, StackedStretchersTest,
                         ::testing::Values(StackCase{"hidden_under_a_memo_that_keeps_its_height", 1, false},
                                           StackCase{"hidden_under_a_grown_memo", 5, false},
                                           StackCase{"shown_under_a_grown_memo", 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shading marked to grow with its row reaches down to the memo's last line; the other shape keeps its height.
TEST(Memo, AShapeMarkedToGrowWithItsRowReachesTheMemosLastLine) {
  auto report = LoadFixture("memo");
  TablePipeline data = Notes({{"A1", Lines(1, 5)}, {"A2", QStringLiteral("curto")}});
  report->setPipeline("notas", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  const double line = Find(doc, "linha 2").rect.top() - Find(doc, "linha 1").rect.top();
  const struct {
    const char* row;
    double shading;
  } cases[] = {{"A1", 4 + (5 * line - 4)}, {"A2", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const double top = Find(doc, c.row).rect.top();
    std::map<QRgb, double> heights;
    for (const BoxItem& b : doc.pages.at(0).boxes)
      if (std::abs(b.rect.top() - top) < 1e-6) heights[b.fill] = b.rect.height();
    EXPECT_NEAR(heights[0xFFFFFF80], c.shading, 1e-6);
    EXPECT_NEAR(heights[0xFFC0C0C0], 5, 1e-6);
  }
}

TEST(Memo, WrapsLongTextsAtBlanksWithinItsWidth) {
  auto report = LoadFixture("memo");
  QString words;
  for (int i = 0; i < 80; ++i) words += QStringLiteral("palavra%1 ").arg(i);
  TablePipeline data = Notes({{"C1", words}});
  report->setPipeline("notas", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  QStringList joined;
  TextMetrics metrics;
  for (const Placed& p : Texts(doc)) {
    if (!p.text.startsWith(QLatin1String("palavra"))) continue;
    joined << p.text;
    EXPECT_LE(metrics.width(FontSpec{}, p.text), 120.0) << p.text.toStdString();
  }
  EXPECT_GT(joined.size(), 3);
  EXPECT_EQ(joined.join(QLatin1Char(' ')), words.trimmed());
}

// The blanks written between words stay as they are within a line; only those where a line breaks go. One
// text wrapped at two widths breaks for each (texts wrapped before are kept).
TEST(Memo, KeepsTheBlanksBetweenWordsOfALine) {
  TextMetrics metrics;
  const FontSpec font;
  const double wide = 200;
  const double oneWord = metrics.width(font, QStringLiteral("FORNECEDOR")) + 0.5;
  const struct {
    const char* text;
    double width;
    QStringList lines;
  } cases[] = {
      {"50  FORNECEDOR A", wide, {"50  FORNECEDOR A"}},
      {"  50   A  ", wide, {"50   A"}},
      {"FORNECEDOR  FORNECEDOR", wide, {"FORNECEDOR  FORNECEDOR"}},
      {"FORNECEDOR  FORNECEDOR", oneWord, {"FORNECEDOR", "FORNECEDOR"}},
      {"A  B\nC   D", wide, {"A  B", "C   D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(metrics.wrap(font, QString::fromUtf8(c.text), c.width), c.lines);
  }
}

}  // namespace
}  // namespace est03::report
