// The workbook of a report as its layout prints it, read back by Debian's openpyxl: a small layout with two
// groups, a block caption over the quantity columns, a box list under each row, blank-when-zero counts and a
// date column, written through the engine's run of the layout and checked cell by cell (values, formulas and
// the values stored with them, formats, outline levels, frozen heads, autofilter, widths, the box sheet).
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <stdexcept>

#include "forms/workbook.h"
#include "host_fixture.h"
#include "report/pipeline.h"
#include "report/report.h"

namespace {

using est03::Variant;
using est03::report::Pipeline;
using est03::report::TablePipeline;
using est03::testing::ScratchFolder;

// The column heads sit at left 0, 16, 57, 80 and 101, which the workbook turns into columns A to
// E. The block caption spans 80 to 130, exactly the Cx and Kg heads, so it is centred over D and
// E. A caption and a value label on one line join into one cell, the checked checkbox prints as a
// box character before its label, and the hidden label is left out.
constexpr const char* kLayout = R"({
  "name": "teste", "pipeline": "main",
  "bands": [
    {"type": "pageHeader", "name": "cabecalho", "height": 30, "components": [
      {"type": "label", "name": "titulo", "text": "Estoque de Teste", "left": 50, "top": 0, "width": 140,
       "height": 7, "font": {"size": 14, "bold": true}},
      {"type": "label", "name": "capEmpresa", "text": "Empresa:", "left": 0, "top": 10, "width": 20, "height": 4},
      {"type": "label", "name": "valEmpresa", "text": "1 - ACME", "left": 21, "top": 10, "width": 60, "height": 4},
      {"type": "label", "name": "capDias", "text": "Dias:", "left": 100, "top": 10, "width": 20, "height": 4},
      {"type": "label", "name": "valDias", "text": "0 à 9999", "left": 121, "top": 10, "width": 30, "height": 4},
      {"type": "checkbox", "name": "chk", "checked": true, "left": 0, "top": 15, "width": 3, "height": 3},
      {"type": "label", "name": "lblChk", "text": "Somente disponíveis", "left": 4, "top": 15, "width": 60,
       "height": 4},
      {"type": "label", "name": "oculto", "text": "Oculto:", "visible": false, "left": 100, "top": 15,
       "width": 20, "height": 4},
      {"type": "label", "name": "bloco", "text": "TOTAL", "font": {"bold": true}, "left": 80, "top": 20,
       "width": 50, "height": 4},
      {"type": "label", "name": "hdCodigo", "text": "Produto", "left": 0, "top": 25, "width": 15, "height": 4},
      {"type": "label", "name": "hdDescricao", "text": "Descrição", "left": 16, "top": 25, "width": 40,
       "height": 4},
      {"type": "label", "name": "hdData", "text": "Produção", "left": 57, "top": 25, "width": 20, "height": 4},
      {"type": "label", "name": "hdCx", "text": "Cx", "left": 80, "top": 25, "width": 20, "height": 4},
      {"type": "label", "name": "hdKg", "text": "Kg", "left": 101, "top": 25, "width": 29, "height": 4}]},
    {"type": "detail", "name": "detalhe", "height": 10, "components": [
      {"type": "field", "name": "dbCodigo", "field": "CODIGO", "suppressRepeated": true, "left": 0, "top": 0,
       "width": 15, "height": 4},
      {"type": "memo", "name": "dbDescricao", "field": "DESCRICAO", "left": 16, "top": 0, "width": 40,
       "height": 4},
      {"type": "field", "name": "dbData", "field": "DATA", "format": "dd/mm/yyyy", "left": 57, "top": 0,
       "width": 20, "height": 4},
      {"type": "field", "name": "dbCx", "field": "CAIXAS", "format": "#,0;-#,0", "blankWhenZero": true,
       "align": "right", "left": 80, "top": 0, "width": 20, "height": 4},
      {"type": "field", "name": "dbKg", "field": "PESO", "format": "#,0.000;-#,0.000", "left": 101, "top": 0,
       "width": 29, "height": 4},
      {"type": "subreport", "name": "lista", "left": 16, "top": 5, "width": 120, "height": 4, "report": {
        "name": "lista", "pipeline": "caixas", "columns": 4, "bands": [
          {"type": "title", "name": "tituloLista", "height": 4, "components": [
            {"type": "label", "name": "lblLista", "text": "Etiquetas", "left": 0, "top": 0, "width": 30,
             "height": 4}]},
          {"type": "detail", "name": "detalheLista", "height": 4, "components": [
            {"type": "field", "name": "dbNumero", "field": "NUMERO", "left": 0, "top": 0, "width": 20,
             "height": 4}]}]}}]},
    {"type": "summary", "name": "resumo", "height": 5, "components": [
      {"type": "label", "name": "lblTotal", "text": "TOTAL", "left": 0, "top": 0, "width": 20, "height": 4},
      {"type": "calc", "name": "totCx", "function": "sum", "field": "CAIXAS", "format": "#,0;-#,0", "left": 80,
       "top": 0, "width": 20, "height": 4},
      {"type": "calc", "name": "totKg", "function": "sum", "field": "PESO", "format": "#,0.000;-#,0.000",
       "left": 101, "top": 0, "width": 29, "height": 4}]}
  ],
  "groups": [
    {"name": "gCamara", "breakField": "CAMARA",
     "header": {"height": 5, "components": [
       {"type": "label", "name": "lblCamara", "text": "Câmara", "left": 0, "top": 0, "width": 15, "height": 4},
       {"type": "field", "name": "dbCamara", "field": "CAMARA", "left": 16, "top": 0, "width": 40, "height": 4}]},
     "footer": {"height": 5, "components": [
       {"type": "label", "name": "lblTotCamara", "text": "Total Câmara", "left": 16, "top": 0, "width": 30,
        "height": 4},
       {"type": "calc", "name": "cntCamara", "function": "count", "field": "CAIXAS", "resetGroup": "gCamara",
        "format": "#,0;-#,0", "left": 80, "top": 0, "width": 20, "height": 4},
       {"type": "calc", "name": "kgCamara", "function": "sum", "field": "PESO", "resetGroup": "gCamara",
        "format": "#,0.000;-#,0.000", "left": 101, "top": 0, "width": 29, "height": 4}]}},
    {"name": "gLinha", "breakField": "LINHA",
     "header": {"height": 5, "components": [
       {"type": "label", "name": "lblLinha", "text": "Linha", "left": 0, "top": 0, "width": 15, "height": 4},
       {"type": "field", "name": "dbLinha", "field": "LINHA", "left": 16, "top": 0, "width": 40, "height": 4}]},
     "footer": {"height": 5, "components": [
       {"type": "label", "name": "lblTotLinha", "text": "Total", "left": 16, "top": 0, "width": 30, "height": 4},
       {"type": "calc", "name": "cxLinha", "function": "sum", "field": "CAIXAS", "resetGroup": "gLinha",
        "format": "#,0;-#,0", "blankWhenZero": true, "left": 80, "top": 0, "width": 20, "height": 4},
       {"type": "calc", "name": "kgLinha", "function": "sum", "field": "PESO", "resetGroup": "gLinha",
        "format": "#,0.000;-#,0.000", "left": 101, "top": 0, "width": 29, "height": 4}]}}
  ]
})";

// Two chambers, the first with two lines; a count of zero boxes (blank when zero, still counted).
std::vector<TablePipeline::Row> StockRows() {
  // Columns follow main's field list. C1 holds three rows under two lines and C2 holds one. Code
  // 102 has zero boxes, which prints blank but still counts, so the C1 count is 3.
  return {
      {Variant("C1"), Variant("L1"), Variant(101.0), Variant("Picanha"), Variant::Date(45366), Variant(10.0),
       Variant(1234.567)},
      {Variant("C1"), Variant("L1"), Variant(102.0), Variant("Costela"), Variant::Date(45367), Variant(0.0),
       Variant(0.5)},
      {Variant("C1"), Variant("L2"), Variant(201.0), Variant("Fígado"), Variant::Date(45368), Variant(3.0),
       Variant(30.0)},
      {Variant("C2"), Variant("L1"), Variant(101.0), Variant("Picanha"), Variant::Date(45366), Variant(2.0),
       Variant(20.25)},
  };
}

class ReportWorkbookTest : public testing::Test {
 protected:
  void SetUp() override {
    report = est03::report::Report::fromJson(kLayout, "teste.json");
    report->setPipeline("main", &main);
    report->setPipeline("caixas", &boxes);
    // As the stock report's detail computations do: the list re-read for the row about to print.
    report->band("detalhe")->beforePrint = [this](est03::report::Band&) {
      if (failAt && ++printed == failAt) throw std::runtime_error("falha no meio");
      const double code = main.value(main.fieldIndex("CODIGO")).toDouble();
      std::vector<TablePipeline::Row> rows;
      for (int n = 1; n <= (code == 102 ? 0 : 2); ++n) rows.push_back({Variant(code * 10 + n)});
      boxes.setRows(std::move(rows));
    };
    lists.name = "Etiquetas";
    // On the box sheet, each list entry becomes one row: the code of the report row it belongs to,
    // the title passed in, and the list's first column with a number format.
    lists.columns = {
        {"Produto", "",
         [](const QString&, const Pipeline& m, const Pipeline&) { return m.value(m.fieldIndex("CODIGO")); }},
        {"Lista", "",
         [](const QString& title, const Pipeline&, const Pipeline&) { return Variant(title.toStdString()); }},
        {"Etiqueta", "#,0;-#,0", [](const QString&, const Pipeline&, const Pipeline& l) { return l.value(0); }},
    };
  }

  // Writes the workbook into the scratch folder and reads it back as JSON; a failure shows up as
  // an "error" text in that JSON.
  QJsonObject Write(const QString& name) {
    const QString path = folder.path(name);
    est03::ui::WriteReportWorkbook(*report, path, &lists);
    return est03::testing::ReadReportWorkbook(path);
  }

  // The field order here must match the column order of StockRows, just as boxes' single field
  // matches the Row built in beforePrint.
  TablePipeline main{{"CAMARA", "LINHA", "CODIGO", "DESCRICAO", "DATA", "CAIXAS", "PESO"}, StockRows()};
  TablePipeline boxes{{"NUMERO"}};
  std::unique_ptr<est03::report::Report> report;
  est03::ui::ListSheet lists;
  int failAt = 0, printed = 0;
  ScratchFolder folder;
};

// Cells are addressed from 1, as in a sheet. A missing row gives "<no row>" but a missing cell
// gives "", so a short sheet can be told from an empty cell. A bool attribute reads as "bold" or
// "", anything else as text, and values come in the reader's "type:value" form.
std::string At(const QJsonObject& sheet, int row, int column, const char* what = "v") {
  const QJsonArray rows = sheet["rows"].toArray();
  if (row < 1 || row > rows.size()) return "<no row>";
  const QJsonArray cells = rows[row - 1].toArray();
  if (column < 1 || column > cells.size()) return "";
  const QJsonValue v = cells[column - 1].toObject()[what];
  return v.isBool() ? (v.toBool() ? "bold" : "") : v.toString().toStdString();
}

// The layout run over StockRows must give a report sheet named with its accent, followed by a box
// sheet named after lists.
TEST_F(ReportWorkbookTest, TheReportAsItsLayoutPrintsIt) {
  const QJsonObject book = Write("relatorio.xlsx");
  ASSERT_FALSE(book.contains("error")) << book["error"].toString().toStdString();
  EXPECT_EQ(book["sheets"].toArray(), (QJsonArray{QString::fromUtf8("Relatório"), "Etiquetas"}));
  const QJsonObject sheet = book["sheet"].toObject()[QString::fromUtf8("Relatório")].toObject();
  // These are the layout's "#,0;-#,0" and "#,0.000;-#,0.000" formats as the file stores them. A
  // blank-when-zero cell adds an empty zero section (nums + ";"), so 0 shows as nothing while the
  // cell still holds 0.
  const QString nums = "[$-416]#,##0;-#,##0", kg = "[$-416]#,##0.000;-#,##0.000";
  // Row, column (from 1), value or formula, number format, bold.
  const struct {
    int row, column;
    const char* value;
    QString format;
    bool bold;
  } cells[] = {
      {1, 1, "str:Estoque de Teste", "General", true},
      {2, 1, "str:Empresa: 1 - ACME", "General", false},
      {2, 4, "str:Dias: 0 à 9999", "General", false},
      {3, 1, "str:☒ Somente disponíveis", "General", false},
      {3, 4, "", "General", false},
      {5, 4, "str:TOTAL", "General", true},
      {6, 1, "str:Produto", "General", true},
      {6, 2, "str:Descrição", "General", true},
      {6, 5, "str:Kg", "General", true},
      {7, 1, "str:Câmara C1", "General", true},
      {8, 1, "str:Linha L1", "General", true},
      {9, 1, "int:101", "General", false},
      {9, 2, "str:Picanha", "General", false},
      {9, 3, "datetime:2024-03-15T00:00:00", "dd/mm/yyyy", false},
      {9, 4, "int:10", nums + ";", false},
      {9, 5, "float:1234.567", kg, false},
      {10, 1, "int:102", "General", false},
      {10, 4, "int:0", nums + ";", false},
      {11, 1, "str:Total", "General", true},
      {11, 4, "str:=SUBTOTAL(9,D9:D10)", nums + ";", true},
      {11, 5, "str:=SUBTOTAL(9,E9:E10)", kg, true},
      {12, 1, "str:Linha L2", "General", true},
      {13, 2, "str:Fígado", "General", false},
      {14, 4, "str:=SUBTOTAL(9,D13)", nums + ";", true},
      {15, 1, "str:Total Câmara", "General", true},
      {15, 4, "str:=SUBTOTAL(3,D8:D14)", nums, true},
      {15, 5, "str:=SUBTOTAL(9,E8:E14)", kg, true},
      {16, 1, "str:Câmara C2", "General", true},
      {18, 1, "int:101", "General", false},
      {18, 2, "str:Picanha", "General", false},
      {20, 4, "str:=SUBTOTAL(3,D17:D19)", nums, true},
      {21, 1, "str:TOTAL", "General", true},
      {21, 4, "str:=SUBTOTAL(9,D7:D20)", nums, true},
      {21, 5, "str:=SUBTOTAL(9,E7:E20)", kg, true},
  };
  // Line footers add their detail rows with SUBTOTAL(9,…). Chamber footers and the summary span
  // whole blocks, inner footers included, which SUBTOTAL skips, so nothing is counted twice. The
  // chamber count uses function 3, which counts non-empty cells: D9, D10 (holding 0) and D13 give
  // 3.
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.column);
    EXPECT_EQ(At(sheet, c.row, c.column), c.value);
    EXPECT_EQ(At(sheet, c.row, c.column, "fmt"), c.format.toStdString());
    EXPECT_EQ(At(sheet, c.row, c.column, "bold"), c.bold ? "bold" : "");
  }
  EXPECT_EQ(sheet["rows"].toArray().size(), 21) << "nothing after the summary";
  EXPECT_EQ(At(sheet, 4, 1), "") << "a blank row between the echo and the heads";
  // A head takes the alignment of the detail field below it: dbCx is right-aligned, while dbKg has
  // no alignment.
  EXPECT_EQ(At(sheet, 6, 4, "align"), "right") << "the head of a column printed right-aligned";
  EXPECT_EQ(At(sheet, 6, 5, "align"), "");
  EXPECT_EQ(At(sheet, 5, 4, "align"), "centerContinuous") << "the block caption centred over its columns";

  // Chamber headers and footers sit at level 0, line headers and footers at level 1 and detail
  // rows at level 2; everything above them and the summary stay at 0.
  EXPECT_EQ(sheet["levels"].toArray(),
            (QJsonArray{0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 1, 1, 2, 1, 0, 0, 1, 2, 1, 0, 0}));
  // A7 freezes rows 1 to 6, the heads included, and the filter runs from the head row to the
  // summary.
  EXPECT_EQ(sheet["freeze"].toString(), "A7") << "the heads stay in view";
  EXPECT_EQ(sheet["filter"].toString(), "A6:E21");
  // The engine's totals stored with the formulas, and the same worked out from the cells they add up.
  const QJsonArray subtotals = sheet["subtotals"].toArray();
  ASSERT_EQ(subtotals.size(), 12);
  const std::map<QString, double> engine = {{"D11", 10}, {"E11", 1235.067}, {"D14", 3},  {"E14", 30},
                                            {"D15", 3},  {"E15", 1265.067}, {"D19", 2},  {"E19", 20.25},
                                            {"D20", 1},  {"E20", 20.25},    {"D21", 15}, {"E21", 1285.317}};
  for (const QJsonValue& s : subtotals) {
    const QJsonObject t = s.toObject();
    SCOPED_TRACE(t["cell"].toString().toStdString());
    EXPECT_NEAR(t["stored"].toDouble(), t["worked"].toDouble(), 1e-9);
    if (engine.count(t["cell"].toString())) {
      EXPECT_NEAR(t["stored"].toDouble(), engine.at(t["cell"].toString()), 1e-9);
    }
  }
  // Widths fit the table's texts (heads, values as printed: "1.234,567"), not the title or the echo; the file
  // holds them with the padding of a cell's margins (under one character).
  const QJsonObject widths = sheet["widths"].toObject();
  EXPECT_EQ(std::floor(widths["A"].toDouble()), 9) << "\"Produto\" + 2";
  EXPECT_EQ(std::floor(widths["E"].toDouble()), 11) << "\"1.234,567\" + 2";

  const QJsonObject boxSheet = book["sheet"].toObject()["Etiquetas"].toObject();
  const QJsonArray boxRows = boxSheet["rows"].toArray();
  ASSERT_EQ(boxRows.size(), 7) << "the head row and two boxes of each row but the one without boxes";
  EXPECT_EQ(At(boxSheet, 1, 3), "str:Etiqueta");
  // Rows follow print order: 101 and 201 of C1, then 101 of C2, each with its two numbers; 102
  // adds nothing.
  const char* expected[][3] = {{"int:101", "str:Etiquetas", "int:1011"}, {"int:101", "str:Etiquetas", "int:1012"},
                               {"int:201", "str:Etiquetas", "int:2011"}, {"int:201", "str:Etiquetas", "int:2012"},
                               {"int:101", "str:Etiquetas", "int:1011"}, {"int:101", "str:Etiquetas", "int:1012"}};
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(At(boxSheet, r + 2, c + 1), expected[r][c]) << r << "," << c;
  // The Etiqueta column carries the number format given in lists, written the same way the report
  // sheet writes its formats.
  EXPECT_EQ(At(boxSheet, 2, 3, "fmt"), nums.toStdString());
  // Only the head row is frozen, and the filter covers the head and the six entries.
  EXPECT_EQ(boxSheet["freeze"].toString(), "A2");
  EXPECT_EQ(boxSheet["filter"].toString(), "A1:C7");
}

// Without rows the sheet keeps its heads and the summary its zeros (there is nothing to add up).
TEST_F(ReportWorkbookTest, AReportWithoutRowsKeepsItsHeadsAndZeroTotals) {
  // With no rows no group prints, so the summary follows the heads directly on row 7, and its
  // totals are plain zeros, not formulas. The box sheet keeps only its head row.
  main.setRows({});
  const QJsonObject book = Write("vazio.xlsx");
  ASSERT_FALSE(book.contains("error")) << book["error"].toString().toStdString();
  const QJsonObject sheet = book["sheet"].toObject()[QString::fromUtf8("Relatório")].toObject();
  EXPECT_EQ(At(sheet, 6, 4), "str:Cx");
  EXPECT_EQ(At(sheet, 7, 1), "str:TOTAL");
  EXPECT_EQ(At(sheet, 7, 4), "int:0");
  EXPECT_EQ(At(sheet, 7, 5), "int:0");
  EXPECT_TRUE(sheet["subtotals"].toArray().isEmpty());
  EXPECT_EQ(book["sheet"].toObject()["Etiquetas"].toObject()["rows"].toArray().size(), 1);
}

// A run that fails half-way leaves the file that was there as it was, and nothing beside it.
TEST_F(ReportWorkbookTest, AFailedRunLeavesNoFileBehind) {
  const QString path = folder.path("relatorio.xlsx");
  {
    // A file with known content is put in place before the run, to see that it survives the
    // failure.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("antigo");
  }
  // The third of the four detail rows throws, after two rows have printed.
  failAt = 3;
  EXPECT_THROW(est03::ui::WriteReportWorkbook(*report, path, &lists), std::runtime_error);
  QFile kept(path);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "antigo");
  // No temporary or partial file is left beside the old one.
  EXPECT_EQ(folder.files(), QStringList{"relatorio.xlsx"});
  // Reset so that the next failure comes from the missing folder and not from the band; that
  // failure is reported as FileWriteError.
  failAt = 0;
  EXPECT_THROW(est03::ui::WriteReportWorkbook(*report, folder.path("nao_existe/r.xlsx"), &lists),
               est03::ui::FileWriteError);
}

}  // namespace
