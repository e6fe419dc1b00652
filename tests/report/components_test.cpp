// What each kind of component puts on the page: printable check boxes, pictures stretched to their box (set
// at run time or read from a field), shapes, lines, page variables, and values printed once per run of equal
// values, the run restarting with a group or not.
#include <QBuffer>

#include "report/text_metrics.h"
#include "tests/support/report_helpers.h"

namespace est03::report {
namespace {

using testing::PageTexts;

// One layout is shared by both tests below and is parsed afresh by Report::fromJson in each test,
// so the components a test edits never carry over to the next. Its title band mixes the static
// component kinds. Its detail band pairs a repeat-suppressed field with a picture bound to FOTO.
// Its footer holds three page variables. Its group on PRODUTO prints the product in its header.
const char* kLayout = R"({
  "name": "components", "pipeline": "dados",
  "bands": [
    {"type": "title", "name": "ppTitleBand", "height": 10, "components": [
      {"type": "checkbox", "name": "chkDisponivel", "left": 0, "top": 0, "width": 4, "height": 4, "checked": true},
      {"type": "checkbox", "name": "chkBloqueada", "left": 10, "top": 0, "width": 4, "height": 4},
      {"type": "picture", "name": "imgLogo", "left": 20, "top": 0, "width": 46.6, "height": 14.6},
      {"type": "shape", "name": "shpCinza", "left": 70, "top": 0, "width": 30, "height": 5, "fill": 14145495,
       "pen": "none"},
      {"type": "line", "name": "linTitulo", "left": 0, "top": 9, "width": 100, "height": 0, "penWidth": 0.5}
    ]},
    {"type": "detail", "name": "ppDetailBand", "height": 16, "components": [
      {"type": "field", "name": "dbEndereco", "field": "ENDERECO", "suppressRepeated": true,
       "left": 0, "top": 0, "width": 30, "height": 4},
      {"type": "field", "name": "dbEtiqueta", "field": "ETIQUETA", "left": 40, "top": 0, "width": 30, "height": 4},
      {"type": "picture", "name": "imgFoto", "field": "FOTO", "left": 80, "top": 0, "width": 20, "height": 15}
    ]},
    {"type": "pageFooter", "name": "ppFooterBand", "height": 5, "components": [
      {"type": "system", "name": "sysNumero", "variable": "pageNumber", "left": 0, "top": 0, "width": 10, "height": 4},
      {"type": "system", "name": "sysTotal", "variable": "pageCount", "left": 20, "top": 0, "width": 10, "height": 4},
      {"type": "system", "name": "sysPaginas", "variable": "pageOfPages", "text": "%1/%2", "left": 40, "top": 0,
       "width": 20, "height": 4}
    ]}
  ],
  "groups": [{"name": "grpProduto", "breakField": "PRODUTO",
              "header": {"height": 5, "components": [
                {"type": "field", "name": "dbProduto", "field": "PRODUTO", "left": 0, "top": 0, "width": 30,
                 "height": 4}]}}]
})";

// Encodes an 8 by 4 image of one colour as PNG bytes, so a row can carry it as a Blob field value;
// the colour is read back from the printed picture to show that the bytes were decoded.
std::string Png(QColor colour) {
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

TEST(Components, CheckBoxesPicturesShapesLinesAndPageVariables) {
  auto report = Report::fromJson(kLayout);
  QImage logo(40, 10, QImage::Format_RGB32);
  logo.fill(Qt::red);
  // The picture is set at run time: a 40 by 10 image going into a 46.6 by 14.6 box, a different
  // aspect ratio, so the rectangle check below shows it is stretched rather than scaled to fit.
  report->componentByName("imgLogo").picture = logo;
  // Only the first row carries picture bytes; the second has a null FOTO, so the page must hold
  // exactly two pictures, the logo and one photo.
  TablePipeline data({"PRODUTO", "ENDERECO", "ETIQUETA", "FOTO"},
                     {{Variant("P1"), Variant("R1"), Variant("E1"), Variant::Blob(Png(Qt::blue))},
                      {Variant("P1"), Variant("R1"), Variant("E2"), Variant::Null()}});
  report->setPipeline("dados", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  ASSERT_EQ(doc.pageCount(), 1);
  const Page& page = doc.pages[0];
  // Every expected position is offset by 6.35 mm on both axes from the layout's coordinates.
  const double x = 6.35, y = 6.35;
  // Two boxes drawn, only the checked one crossed (two strokes inside its box).
  int strokesInChecked = 0, strokesInUnchecked = 0;
  for (const LineItem& l : page.lines) {
    // A crossing stroke of the checked box must have both ends inside its 4 by 4 mm box; two are
    // expected.
    if (QRectF(x, y, 4, 4).contains(l.line.p1()) && QRectF(x, y, 4, 4).contains(l.line.p2())) ++strokesInChecked;
    // For the unchecked box, any line starting inside it would be a crossing stroke, so none may
    // exist.
    if (QRectF(x + 10, y, 4, 4).contains(l.line.p1())) ++strokesInUnchecked;
  }
  EXPECT_EQ(strokesInChecked, 2);
  EXPECT_EQ(strokesInUnchecked, 0);
  // The logo fills its box whatever its own proportions; the row's picture comes from its field's bytes, and
  // a row without one prints no picture.
  ASSERT_EQ(page.pictures.size(), 2u);
  // With the offset applied the logo must occupy exactly its designed box, (26.35, 6.35, 46.6,
  // 14.6).
  EXPECT_EQ(page.pictures[0].rect, QRectF(x + 20, y, 46.6, 14.6));
  EXPECT_EQ(page.pictures[0].image.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(page.pictures[1].image.pixelColor(0, 0), QColor(Qt::blue));
  // Only the size is checked, because the photo's position depends on where the detail row lands
  // below the grown title band.
  EXPECT_EQ(page.pictures[1].rect.size(), QSizeF(20, 15));
  bool grey = false;
  // Any box with the grey fill and pen 0 counts: the layout's "pen": "none" must come out as a
  // zero pen.
  for (const BoxItem& b : page.boxes) grey = grey || (b.fill == qRgb(0xD7, 0xD7, 0xD7) && b.pen == 0);
  EXPECT_TRUE(grey);
  bool rule = false;
  for (const LineItem& l : page.lines)
    rule = rule || (l.line == QLineF(x, y + 9, x + 100, y + 9) && l.width == 0.5);
  EXPECT_TRUE(rule);
  QStringList texts = PageTexts(doc, 0);
  // This assumes the footer's three texts come last in PageTexts. With one page they read 1 (page
  // number), 1 (page count) and "%1/%2" filled as "1/1".
  EXPECT_EQ(texts.mid(texts.size() - 3).join(QLatin1Char(' ')), QStringLiteral("1 1 1/1"));
  // The title band prints once, before the first group header, as tall as the logo it holds.
  EXPECT_EQ(texts.first(), QStringLiteral("P1"));
  // The title band is designed 10 mm high, but the group header starts at y + 14.6, the bottom of
  // the logo it holds.
  EXPECT_DOUBLE_EQ(testing::Find(doc, "P1").rect.top(), y + 14.6);
}

// An empty resetGroup lets a run of equal values continue across group breaks. printed is the
// expected order of the R and E texts.
struct RunCase {
  const char* name;
  const char* resetGroup;
  const char* printed;
  bool switchedOnByEvent = false;  // off in the layout, turned on by the detail's before-print event
};

class RepeatedValuesTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RepeatedValuesTest, PrintOncePerRunOfEqualValues) {
  auto report = Report::fromJson(kLayout);
  Component& endereco = report->componentByName("dbEndereco");
  endereco.repeatResetGroup = GetParam().resetGroup;
  if (GetParam().switchedOnByEvent) {
    endereco.suppressRepeated = false;
    // The layout flag is cleared and set again by each detail before-print event. The expected
    // output equals the layout-on case, so suppression must be decided after the event runs.
    report->band("ppDetailBand")->beforePrint = [&](Band&) { endereco.suppressRepeated = true; };
  }
  // The ENDERECO runs are R1 R1 | R2 | R2 R2 R1, where | marks product breaks. Row four (P2, R2)
  // repeats the previous address just as its product changes, so it separates the cases.
  TablePipeline data({"PRODUTO", "ENDERECO", "ETIQUETA", "FOTO"},
                     {{Variant("P1"), Variant("R1"), Variant("E1"), Variant::Null()},
                      {Variant("P1"), Variant("R1"), Variant("E2"), Variant::Null()},
                      {Variant("P1"), Variant("R2"), Variant("E3"), Variant::Null()},
                      {Variant("P2"), Variant("R2"), Variant("E4"), Variant::Null()},
                      {Variant("P2"), Variant("R2"), Variant("E5"), Variant::Null()},
                      {Variant("P2"), Variant("R1"), Variant("E6"), Variant::Null()}});
  report->setPipeline("dados", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  QStringList rows;
  for (const testing::Placed& p : testing::Texts(doc))
    if (p.text.startsWith(QLatin1Char('R')) || p.text.startsWith(QLatin1Char('E'))) rows << p.text;
  EXPECT_EQ(rows.join(QLatin1Char(' ')).toStdString(), GetParam().printed);
}

// Across groups, R2 is not reprinted at E4 because row three already printed it. When the run
// restarts with grpProduto, the new product prints R2 again.
INSTANTIATE_TEST_SUITE_P(Runs, RepeatedValuesTest,
                         ::testing::Values(RunCase{"run_across_groups", "", "R1 E1 E2 R2 E3 E4 E5 R1 E6"},
                                           RunCase{"run_restarts_with_each_product", "grpProduto",
                                                   "R1 E1 E2 R2 E3 R2 E4 E5 R1 E6"},
                                           RunCase{"switched_on_by_an_event_restarts_with_each_product",
                                                   "grpProduto", "R1 E1 E2 R2 E3 R2 E4 E5 R1 E6", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A value wider than its box is printed whole in a smaller font, never with digits cut off; one that fits keeps
// the designed font.
struct WideCase {
  const char* name;
  double value;
  double width;
  const char* printed;
  bool shrunk;
};

class WideValueTest : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideValueTest, PrintsEveryDigitWithinItsBox) {
  auto report = Report::fromJson(R"({
    "name": "wide", "pipeline": "dados",
    "bands": [{"type": "detail", "name": "ppDetailBand", "height": 5, "components": [
      {"type": "field", "name": "dbPeso", "field": "PESO", "format": "#,0.000;-#,0.000", "align": "right",
       "left": 20, "top": 0, "width": 20, "height": 4},
      {"type": "calc", "name": "calcPeso", "function": "sum", "field": "PESO", "format": "#,0.000;-#,0.000",
       "align": "right", "left": 60, "top": 0, "width": 20, "height": 4}]}]
  })");
  // Both boxes get the case's width after loading, so a single layout serves every case.
  report->componentByName("dbPeso").width = GetParam().width;
  report->componentByName("calcPeso").width = GetParam().width;
  // With a single row the sum equals the value, so the field and the calc must print the same
  // text.
  TablePipeline data({"PESO"}, {{Variant(GetParam().value)}});
  report->setPipeline("dados", &data);
  Document doc;
  ASSERT_TRUE(report->generate(doc));
  const Page& page = doc.pages.at(0);
  ASSERT_EQ(page.texts.size(), 2u);
  TextMetrics metrics;
  for (const TextItem& t : page.texts) {
    EXPECT_EQ(t.text.toStdString(), GetParam().printed);
    const FontSpec& font = doc.fonts.at(t.font);
    // The text measured in the font it was printed with must fit the width of its rectangle.
    EXPECT_LE(metrics.width(font, t.text), t.rect.width());
    // A font size below 8 counts as shrunk; the size is printed when the check fails.
    EXPECT_EQ(font.size < 8, GetParam().shrunk) << font.size;
  }
}

// 1234.5 in "#,0.000" gives "1.234,500" and fits in 20 mm. The seven-digit value must shrink at 12
// mm. The negative one at 5 mm must still show its minus.
INSTANTIATE_TEST_SUITE_P(Values, WideValueTest,
                         ::testing::Values(WideCase{"fits", 1234.5, 20, "1.234,500", false},
                                           WideCase{"wider_than_its_box", 1251890.391, 12, "1.251.890,391", true},
                                           WideCase{"far_wider_than_its_box", -1251890.391, 5, "-1.251.890,391",
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace est03::report
