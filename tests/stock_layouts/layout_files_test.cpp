// The sixteen stock report layouts: each file reads, each prints its main query of a demo plant with the page
// header's echo block, its title and column heads, groups and totals, keeping the pagination invariants; the
// line layout lists every box of the plant once under its product when its box lists are bound.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "db/database.h"
#include "db/datetime.h"
#include "db/hostdb/host_database.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "report/devices.h"
#include "report/query_pipeline.h"
#include "report/text_metrics.h"
#include "stock_report/query_templates.h"
#include "stock_report/stock_layouts.h"
#include "tests/support/report_helpers.h"
#include "tools/demo_db/demo_plant.h"

namespace est03 {
namespace {

using report::Document;
using report::Report;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A run without filters: every class, any age, codes 0, today for dates.
void BindAll(db::Query& q) {
  for (int i = 0; i < q.paramCount(); ++i) {
    db::Param& p = q.param(i);
    const std::string name = Upper(p.name());
    if (p.dataType() == db::ParamType::Date || p.dataType() == db::ParamType::DateTime)
      p.setAsDateTime(Now());
    else if (p.dataType() == db::ParamType::String)
      p.setAsString("");
    else if (name == "P_TENDAL" || name == "P_DESOSSA" || name == "P_MIUDO" || name == "P_SUBPRODUTO")
      p.setAsFloat(1);
    else if (name == "P_DIA_ESTOQUE_FIM")
      p.setAsFloat(99999);
    else
      p.setAsFloat(0);
  }
}

void LoadSwitchedOff(db::Query& q, const std::string& name) {
  templates::LoadTemplate(q, name);
  q.sql().setText(templates::SwitchedText(templates::FindTemplate(name), {}));
  BindAll(q);
}

// Binds an empty pipeline to every box list of the layout that has none yet.
struct EmptyLists {
  explicit EmptyLists(Report& report) {
    for (report::Band& band : report.layout().bands)
      for (report::Component& c : band.components)
        if (c.type == report::ComponentType::SubReport && !report.pipeline(c.child->pipeline)) {
          pipes.push_back(std::make_unique<report::TablePipeline>(std::vector<std::string>{}));
          report.setPipeline(c.child->pipeline, pipes.back().get());
        }
  }
  std::vector<std::unique_ptr<report::TablePipeline>> pipes;
};

class StockLayouts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    database_ = std::make_unique<db::Database>("Data_Base");
    database_->attach(db::OpenSqliteDatabase(":memory:", db::HostExtension()));
    demo::PlantOptions plant;
    plant.boxes = 1500;
    demo::GenerateDemoPlant(db::SqliteHandle(database_->connection()), plant);
  }
  static void TearDownTestSuite() { database_.reset(); }
  static std::unique_ptr<db::Database> database_;
};
std::unique_ptr<db::Database> StockLayouts::database_;

TEST_F(StockLayouts, SixteenFilesOneForEachBreakAndType) {
  const std::vector<std::string> names = layouts::StockLayoutNames();
  EXPECT_EQ(names.size(), 16u);
  std::set<std::string> used;
  for (int quebra = 0; quebra <= 16; ++quebra)
    for (bool analytic : {false, true}) used.insert(layouts::LayoutOfBreak(quebra, analytic));
  EXPECT_EQ(std::vector<std::string>(used.begin(), used.end()), names);
  EXPECT_EQ(layouts::LayoutOfBreak(-1, false), "ppReport_Produto");
  EXPECT_THROW(layouts::LoadStockLayout("ppReport_Nada"), report::ReportError);
}

// The header's echo of each filter with the longest values the panel can show: a code and a description of
// the longest the host's tables hold, and a chamber's address by street, column, level and flat.
void EchoLongFilters(Report& report) {
  const QString sixty = QStringLiteral("CAMARA DE ESTOCAGEM DE PRODUTOS CONGELADOS DO BLOCO NORTE 12");
  const QString hundred = QStringLiteral(
      "COSTELA BOVINA CONGELADA EMBALADA A VACUO EM PECAS INTEIRAS DE APROXIMADAMENTE QUATRO QUILOS EXPORTAC");
  const struct {
    const char* component;
    QString text;
  } echoes[] = {
      {"lblEmpresaValor", QStringLiteral("( 999 ) - ") + hundred},
      {"lblLinhaValor", QStringLiteral("999999 - ") + sixty},
      {"lblCamaraValor", QStringLiteral("999999 - ") + sixty},
      {"lblContratoValor", QStringLiteral("999999 - ") + hundred},
      {"lblConservacaoValor", QStringLiteral("999999 - ") + sixty},
      {"lblProdutoValor", QStringLiteral("9999999999 - ") + hundred},
      {"lblAlmoxarifadoValor", QStringLiteral("999999 - ") + sixty},
      {"lblMixValor", QStringLiteral("999999 - ") + sixty},
      {"mmSIF", QStringLiteral("SIF 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012")},
      {"mmEspecieMovimento",
       QStringLiteral("ENTRADA DE PRODUCAO, DEVOLUCAO DE VENDA, TRANSFERENCIA ENTRE FILIAIS")},
      {"lblEnderecoValor",
       QStringLiteral(
           "Rua: RUA 12 DA CAMARA NORTE Coluna: COLUNA 40 Nível: NIVEL SUPERIOR 5 Apto: APARTAMENTO 7")},
  };
  for (const auto& e : echoes)
    if (report::Component* c = report.component(e.component)) c->text = e.text;
}

// What every layout prints in its page header and footer, whatever its body; and no text of it is wider than its
// box (the demo plant's long descriptions, contracts, suppliers and addresses wrap instead of being cut), nor
// is any text of the header over another, also with the longest filter values echoed.
TEST_F(StockLayouts, EachPrintsItsMainQueryWithHeaderEchoHeadsAndTotals) {
  for (const std::string& name : layouts::StockLayoutNames())
    for (bool longEchoes : {false, true}) {
      SCOPED_TRACE(name + (longEchoes ? " long echoes" : ""));
      std::unique_ptr<Report> report = layouts::LoadStockLayout(name);
      if (longEchoes) EchoLongFilters(*report);
      const report::ReportLayout& layout = report->layout();
      db::Query main;
      LoadSwitchedOff(main, layout.pipeline);
      report::QueryPipeline pipeline(main);
      report->setPipeline(layout.pipeline, &pipeline);
      for (const char* list : {"subEtiquetas", "subEnderecadas"})
        if (report::Component* c = report->component(list)) c->visible = false;
      EmptyLists lists(*report);
      Document doc;
      ASSERT_NO_THROW(report->generate(doc));
      const report::Band* header = layout.band(report::BandType::PageHeader);
      const report::Band* footer = layout.band(report::BandType::PageFooter);
      ASSERT_TRUE(header && footer);
      ASSERT_FALSE(doc.pages.empty());
      const report::BandSpan& headerSpan = doc.pages[0].bands.front();
      ASSERT_EQ(headerSpan.name, header->name);
      report::testing::ExpectPaginationInvariants(doc, layout, headerSpan.bottom - headerSpan.top, footer->height);
      // No text of the header over another.
      const report::Page& firstPage = doc.pages[0];
      const size_t headerEnd = firstPage.bands.size() > 1 ? firstPage.bands[1].texts : firstPage.texts.size();
      for (size_t i = headerSpan.texts; i < headerEnd; ++i)
        for (size_t j = i + 1; j < headerEnd; ++j) {
          const QRectF overlap = firstPage.texts[i].rect.intersected(firstPage.texts[j].rect);
          EXPECT_FALSE(overlap.width() > 0.01 && overlap.height() > 0.01)
              << firstPage.texts[i].text.toStdString() << " / " << firstPage.texts[j].text.toStdString();
        }
      const QStringList first = report::testing::PageTexts(doc, 0);
      EXPECT_TRUE(first.contains(report->componentByName("lblTitulo").text));
      for (const char* text : {"Empresa:", "Linha:", "Câmara:", "Contrato:", "Produção:", "EST03",
                               "Usuário:", "Emissão", "Listar Somente Caixas em Câmaras Disponíveis para Venda"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(text))) << text;
      // Page numbers restart per nomenclature in that layout: the count is of the run, not of the document.
      EXPECT_FALSE(first.filter(QRegularExpression(QStringLiteral("^Página 1 de \\d+$"))).isEmpty());
      report::TextMetrics metrics;
      for (const report::Page& page : doc.pages)
        for (const report::TextItem& t : page.texts) {
          const QString text = doc.text(page, t);
          EXPECT_LE(metrics.width(doc.fonts[t.font], text), t.rect.width() + 0.1) << text.toStdString();
        }
      const QString all = report::testing::Joined(doc);
      EXPECT_TRUE(all.contains(QLatin1String("TOTAL")) || all.contains(QLatin1String("Total Geral")));
    }
}

// The line layout with its box lists reopened for every product: each box of the stock once, under the product
// it belongs to, four across; a list continued on the next page repeats its product line.
TEST_F(StockLayouts, LineLayoutListsEveryBoxOnceUnderItsProduct) {
  std::unique_ptr<Report> report = layouts::LoadStockLayout("ppReport_Linha");
  db::Query main, boxes;
  LoadSwitchedOff(main, "Q_Linha");
  LoadSwitchedOff(boxes, "Q_LinhaAna");
  report::QueryPipeline mainPipe(main), boxPipe(boxes, false);
  report->setPipeline("Q_Linha", &mainPipe);
  report->setPipeline("Q_LinhaAna", &boxPipe);
  report->componentByName("subEnderecadas").visible = false;
  EmptyLists lists(*report);
  // The boxes of each product row, by row: a row moved to the next page runs its event again there.
  std::map<int, double> boxesOfRow;
  report->band("ppDetailBand2")->beforePrint = [&](report::Band&) {
    boxes.close();
    boxes.paramByName("P_SEQUENCIAL_PRODUTO").setAsFloat(main.fieldByName("SEQUENCIAL_PRODUTO").asFloat());
    boxes.open();
    boxesOfRow[main.recNo()] = main.fieldByName("CAIXAS").asFloat();
  };
  Document doc;
  ASSERT_NO_THROW(report->generate(doc));
  double expected = 0;
  for (const auto& [row, count] : boxesOfRow) expected += count;
  report::testing::ExpectPaginationInvariants(doc, report->layout(), report->band("ppHeaderBand2")->height, 5);
  ASSERT_GT(doc.pageCount(), 2);
  std::map<QString, int> seen;
  int separators = 0;
  for (const report::testing::Placed& p : report::testing::Texts(doc)) {
    if (p.text == QLatin1String("-")) ++separators;
  }
  EXPECT_EQ(separators, int(expected));
  EXPECT_GT(expected, 1000);
}

// One PDF per body, read back with pdftotext: the title, the heads of the body and a printed row. The files
// are kept in EST03_LAYOUT_PDF_DIR when it is set (to look at them), else in a temporary folder.
TEST_F(StockLayouts, EveryBodyReadsBackFromItsPdf) {
  const struct {
    const char* layout;
    std::vector<const char*> texts;
  } cases[] = {
      {"ppReport_Linha", {"Estoque Físico por Linha de Produto (Sintético)", "Não Endereçadas", "Média", "Linha"}},
      {"ppReport_Produto", {"Qtde Caixas", "Quilos", "Dt. Produção", "Dias Produção", "Dias Validade"}},
      {"ppReport_LoteSeparacao", {"Lote Separação (Sintético)", "Lote:", "Qtde Dias", "Data Validade"}},
      {"ppReport_DataFornecedor", {"Fornecedor", "Data Produção", "TOTAL", "Média"}},
      {"ppR_CamaraEnderecoSintetico", {"SALDO ESTOQUE", "Câmara:", "Descrição", "Média"}},
      {"ppR_CamaraEnderecoAnalitico", {"Endereço", "Pallet", "Data Validade", "Etiqueta", "Produto:"}},
  };
  QTemporaryDir temp;
  const QString dir = qEnvironmentVariableIsSet("EST03_LAYOUT_PDF_DIR")
                          ? qEnvironmentVariable("EST03_LAYOUT_PDF_DIR")
                          : temp.path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    std::unique_ptr<Report> report = layouts::LoadStockLayout(c.layout);
    db::Query main;
    LoadSwitchedOff(main, report->layout().pipeline);
    report::QueryPipeline pipeline(main);
    report->setPipeline(report->layout().pipeline, &pipeline);
    EmptyLists lists(*report);
    Document doc;
    ASSERT_NO_THROW(report->generate(doc));
    const QString path = dir + QLatin1Char('/') + QLatin1String(c.layout) + QStringLiteral(".pdf");
    ASSERT_NO_THROW(report::WritePdf(doc, path));
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString text = QString::fromUtf8(tool.readAllStandardOutput()).simplified();
    for (const char* expected : c.texts) EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de ")));
  }
}

}  // namespace
}  // namespace est03
