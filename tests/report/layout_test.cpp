// Reading layout files: a valid layout gives the model the engine prints from; every kind of mistake in a
// layout file is refused with a message naming the file and the faulty element.
#include "tests/support/report_helpers.h"

namespace est03::report {
namespace {

TEST(LayoutFile, ReadsPaperMarginsBandsGroupsAndComponents) {
  auto report = testing::LoadFixture("stock");
  // The stock fixture must give an A4 portrait page with 6.35 mm left margin, four bands from page
  // header to page footer, and one group breaking on LINHA.
  const ReportLayout& l = report->layout();
  EXPECT_EQ(l.pageWidth, 210);
  EXPECT_EQ(l.pageHeight, 297);
  EXPECT_EQ(l.margins.left, 6.35);
  ASSERT_EQ(l.bands.size(), 4u);
  EXPECT_EQ(l.bands.front().type, BandType::PageHeader);
  EXPECT_EQ(l.bands.back().type, BandType::PageFooter);
  ASSERT_EQ(l.groups.size(), 1u);
  EXPECT_EQ(l.groups[0].breakField, "LINHA");
  const Component& title = report->componentByName("lblTitulo");
  EXPECT_EQ(title.font.size, 14);
  EXPECT_TRUE(title.font.bold);
  EXPECT_EQ(title.font.family, "Arial");
  EXPECT_EQ(title.align, Align::Right);
  // Host colour numbers are blue-green-red: 8454143 is pale yellow.
  EXPECT_EQ(report->componentByName("shpTotal").fill, qRgb(0xFF, 0xFF, 0x80));
  // The same grey as the shape in the components layout, read from the stock fixture.
  EXPECT_EQ(report->componentByName("shpLinha").fill, qRgb(0xD7, 0xD7, 0xD7));
  EXPECT_EQ(report->componentByName("sysPagina").text, "Página %1 de %2");
  EXPECT_EQ(report->componentByName("calcPesoLinha").resetGroup, "grpLinha");
  // component returns nullptr for an unknown name, while componentByName throws ReportError for
  // it.
  ASSERT_NE(report->component("dbCaixas"), nullptr);
  EXPECT_EQ(report->component("nada"), nullptr);
  EXPECT_THROW(report->componentByName("nada"), ReportError);

  // A sub-report component carries a child layout with its own column count and pipeline name.
  auto boxes = testing::LoadFixture("boxes");
  const Component& sub = boxes->componentByName("subCaixas");
  ASSERT_TRUE(sub.child);
  EXPECT_EQ(sub.child->columns, 4);
  EXPECT_EQ(sub.child->pipeline, "caixas");
  EXPECT_NE(boxes->band("ppDetailCaixas"), nullptr) << "sub-report bands are reachable by name";
  EXPECT_EQ(boxes->componentByName("lblProducao1").font.size, 7) << "the sub-report's own default font";

  // Landscape swaps A4's sides, so the width becomes 297 mm. Letter is given in millimetres, 215.9
  // by 279.4.
  auto landscape = Report::fromJson(R"({"paper": "A4", "orientation": "landscape"})");
  EXPECT_EQ(landscape->layout().pageWidth, 297);
  auto letter = Report::fromJson(R"({"paper": "Letter"})");
  EXPECT_EQ(letter->layout().pageWidth, 215.9);
  EXPECT_EQ(letter->layout().pageHeight, 279.4);
}

struct BadLayout {
  const char* name;
  const char* json;
  const char* message;
};

class BadLayoutTest : public ::testing::TestWithParam<BadLayout> {};

// The whole message is compared. A layout that parses falls through to FAIL; an exception of any
// other type fails the test outside the catch.
TEST_P(BadLayoutTest, IsRefusedWithAMessageNamingTheElement) {
  try {
    // The file name passed here is the prefix of every expected message.
    Report::fromJson(GetParam().json, QStringLiteral("bad.json"));
    FAIL() << "accepted";
  } catch (const ReportError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// Messages read "file: path: problem". The path indexes the element, as in bands[0].components[0].
// The component's name is added in parentheses when it has one, and ".report" is appended for its
// sub-report. Checks that span the whole layout (unknown groups, duplicate names, margins, paper)
// use "layout" as the path. For sub-reports, columns outside 1 to 50 are refused.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, BadLayoutTest,
    ::testing::Values(
        BadLayout{"not_json", "{\"bands\": [", "bad.json: not valid JSON at offset 11: unterminated array"},
        BadLayout{"not_an_object", "[]", "bad.json: a layout is a JSON object"},
        BadLayout{"misspelt_key", R"({"bands": [{"type": "detail", "height": 5, "components": [
                  {"type": "field", "name": "dbPeso", "field": "PESO", "left": 0, "top": 0, "width": 9,
                   "height": 4, "blankWhenZer0": true}]}]})",
                  "bad.json: bands[0].components[0] (dbPeso): unknown key 'blankWhenZer0'"},
        BadLayout{"pdf_setting_the_device_does_not_offer", R"({"output": {"pdfImageCompression": 25}})",
                  "bad.json: output: unknown key 'pdfImageCompression'"},
        BadLayout{"unknown_component_type", R"({"bands": [{"type": "detail", "height": 5, "components": [
                  {"type": "barcode", "left": 0, "top": 0, "width": 9, "height": 4}]}]})",
                  "bad.json: bands[0].components[0]: 'type' must be one of label, field, calc, memo, picture, "
                  "line, shape, checkbox, system, subreport, not 'barcode'"},
        BadLayout{"field_without_field", R"({"bands": [{"type": "detail", "height": 5, "components": [
                  {"type": "field", "left": 0, "top": 0, "width": 9, "height": 4}]}]})",
                  "bad.json: bands[0].components[0]: 'field' is missing"},
        BadLayout{"negative_size", R"({"bands": [{"type": "detail", "height": -5}]})",
                  "bad.json: bands[0]: 'height' must not be negative"},
        BadLayout{"text_as_number", R"({"bands": [{"type": "detail", "height": "5"}]})",
                  "bad.json: bands[0]: 'height' must be a number"},
        BadLayout{"column_header_in_a_main_report", R"({"bands": [{"type": "columnHeader", "height": 5}]})",
                  "bad.json: bands[0]: 'type' must be one of pageHeader, title, detail, summary, pageFooter, not "
                  "'columnHeader'"},
        BadLayout{"two_details",
                  R"({"bands": [{"type": "detail", "height": 5}, {"type": "detail", "height": 5}]})",
                  "bad.json: bands[1]: a report has one band of each type"},
        BadLayout{"bad_colour", R"({"bands": [{"type": "detail", "height": 5, "components": [
                  {"type": "shape", "left": 0, "top": 0, "width": 9, "height": 4, "fill": "yellowish"}]}]})",
                  "bad.json: bands[0].components[0]: 'fill' is no colour: 'yellowish'"},
        BadLayout{"unknown_reset_group", R"({"bands": [{"type": "summary", "height": 5, "components": [
                  {"type": "calc", "name": "c", "field": "PESO", "resetGroup": "grpX", "left": 0, "top": 0,
                   "width": 9, "height": 4}]}]})",
                  "bad.json: layout: component 'c' names an unknown group 'grpX'"},
        BadLayout{"group_with_two_break_rules", R"({"groups": [{"name": "g", "breakField": "A",
                  "breakComponent": "b"}]})",
                  "bad.json: groups[0]: a group breaks on exactly one of 'breakField' and 'breakComponent'"},
        BadLayout{"break_component_outside_the_header", R"({"groups": [{"name": "g", "breakComponent": "b",
                  "header": {"height": 5}}]})",
                  "bad.json: groups[0]: 'breakComponent' must name a component of the group's header"},
        BadLayout{"duplicate_component_name", R"({"bands": [{"type": "detail", "height": 5, "components": [
                  {"type": "label", "name": "x", "left": 0, "top": 0, "width": 9, "height": 4},
                  {"type": "label", "name": "x", "left": 0, "top": 0, "width": 9, "height": 4}]}]})",
                  "bad.json: layout: duplicate component name 'x'"},
        BadLayout{"margins_larger_than_the_paper", R"({"margins": {"left": 150, "right": 70}})",
                  "bad.json: layout: the margins leave no room on the paper"},
        BadLayout{"unknown_paper", R"({"paper": "A3"})",
                  "bad.json: layout: 'paper' must be A4, Letter or {width, height}, not 'A3'"},
        BadLayout{"sub_report_without_layout", R"({"bands": [{"type": "detail", "height": 5, "components": [
                  {"type": "subreport", "name": "s", "left": 0, "top": 0, "width": 9, "height": 4}]}]})",
                  "bad.json: bands[0].components[0] (s): 'report' is missing"},
        BadLayout{"too_many_columns", R"({"bands": [{"type": "detail", "height": 5, "components": [
                  {"type": "subreport", "name": "s", "left": 0, "top": 0, "width": 9, "height": 4,
                   "report": {"columns": 0}}]}]})",
                  "bad.json: bands[0].components[0] (s).report: 'columns' must be between 1 and 50"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutFile, AMissingFileIsNamed) {
  try {
    Report::load(QStringLiteral("/nonexistent/layout.json"));
    FAIL();
  } catch (const ReportError& e) {
    // Only part of the message is checked: it must contain the path that could not be read.
    EXPECT_NE(std::string(e.what()).find("Cannot read the layout file '/nonexistent/layout.json'"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace est03::report
