// Every break of the report, synthetic and analytic, printed through Visualiza on the hand-made stock fixture
// (tests/support) and read from the page model the preview shows: the title by type, the group headers, rows,
// group footers and totals in print order, the box lists under each row split by "Agrupar Etiquetas
// Endereçadas", the echo of every filter and the header's rules for the production period and the base date.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <set>

#include "fixture_window.h"
#include "forms/filter_controls.h"
#include "forms/preview.h"
#include "report/report.h"
#include "report/viewer.h"

namespace {

using est03::report::Document;

// How a break lists the boxes of its analytic rows.
enum class Lists {
  Titled,    // "Etiquetas", or "Não Endereçadas" and "Endereçadas" when the addressed boxes are listed apart
  Untitled,  // the product and lot layouts: the first list has no title, the addressed one "Endereçadas"
  OneList,   // the chamber layout: one list, "Etiquetas", whatever the grouping says
  None,      // the chamber-and-address layouts
};

// The boxes the fixture keeps in chambers (company 1): the ones an addressed list shows.
const std::set<QString> kAddressed = {"1", "3"};

QString BoxList(const QString& title, QStringList boxes) {
  boxes.sort();
  return (title.isEmpty() ? QStringLiteral("(sem título)") : title) + ':' + boxes.join(',');
}

// The lists expected under one row whose boxes are `boxes` ("5,6,7").
QString ExpectedLists(const char* boxes, Lists lists, bool grouped) {
  const QStringList all = QString::fromUtf8(boxes).split(',');
  const QString first = lists == Lists::Untitled            ? QString()
                        : grouped && lists == Lists::Titled ? QStringLiteral("Não Endereçadas")
                                                            : QStringLiteral("Etiquetas");
  if (!grouped || lists == Lists::OneList) return BoxList(first, all);
  QStringList outside, inside;
  for (const QString& box : all) (kAddressed.count(box) ? inside : outside) << box;
  QStringList out;
  if (!outside.isEmpty()) out << BoxList(first, outside);
  if (!inside.isEmpty()) out << BoxList(QStringLiteral("Endereçadas"), inside);
  return out.join(QLatin1String(" / "));
}

struct BreakCase {
  int quebra;
  const char* stem;  // the title before " (Analítico)" / " (Sintético)"
  // Runs of texts that follow each other on the pages, in this order: group headers, rows, group footers and
  // the summary (dates as days before today: "@11"; "@-25" is 25 days after; a slaughter lot's label, its date as
  // ddmmyy, as "#10-003").
  std::vector<const char*> synthetic;
  std::vector<const char*> analytic;  // when the analytic report differs
  Lists lists;
  std::vector<const char*> boxes;  // the boxes under each row, in print order
};

class PageModelTest : public FixtureWindowTest {
 protected:
  // One run through Visualiza with the panel set by `set`; `beforePrint` changes the panel once the main query
  // is open, as the header reads it when the pages print. The pages the preview generated.
  Document Run(const std::function<void(TF_REstoqueGeral&)>& set,
               const std::function<void(TF_REstoqueGeral&)>& beforePrint = {}) {
    TF_REstoqueGeral& w = Open();
    set(w);
    Document doc;
    messages_.onModal = [&](QDialog& dialog) {
      if (auto* preview = qobject_cast<TF_Preview*>(&dialog)) {
        if (beforePrint) beforePrint(w);
        preview->ppViewer1->generate();
        doc = preview->ppViewer1->document();
      }
      return int(QDialog::Rejected);
    };
    Visualiza();
    EXPECT_TRUE(messages_.boxes.empty()) << (messages_.boxes.empty() ? "" : messages_.boxes[0].text.toStdString());
    EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_[0]);
    EXPECT_TRUE(doc.complete);
    return doc;
  }
  // The break set of the fixture: company 1, every warehouse and class.
  std::function<void(TF_REstoqueGeral&)> BreakSet(int quebra, int tipo, bool grouped) {
    return [=](TF_REstoqueGeral& w) {
      w.cmbQuebra->setCurrentIndex(quebra);
      w.edt_empresa->setText("1");
      w.Edt_Almoxarifado->setText("0");
      w.chkTendal->setChecked(true);
      if (quebra == 11)
        for (QCheckBox* outro : {w.chkDesossa, w.chkMiudos, w.chkSubProduto}) outro->setChecked(false);
      w.rgTipoRelatorio->setItemIndex(tipo);
      w.chkAgruparEnderecadas->setChecked(grouped);
    };
  }
  static QStringList All(const Document& doc) {
    QStringList texts;
    for (const est03::report::Page& p : doc.pages)
      for (const est03::report::TextItem& t : p.texts) texts << doc.text(p, t);
    return texts;
  }
  // The box lists of every detail band printed, in print order; bands without lists are left out.
  static QStringList ListsOf(const Document& doc) {
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    QStringList out;
    for (const est03::report::Page& page : doc.pages)
      for (size_t b = 0; b < page.bands.size(); ++b) {
        if (page.bands[b].name.rfind("ppDetailBand", 0) != 0) continue;
        const size_t end = b + 1 < page.bands.size() ? page.bands[b + 1].texts : page.texts.size();
        std::vector<std::pair<QString, QStringList>> lists;
        for (size_t t = page.bands[b].texts; t < end; ++t) {
          const QString text = doc.text(page, page.texts[t]);
          if (text == "Etiquetas" || text == "Não Endereçadas" || text == "Endereçadas")
            lists.push_back({text, {}});
          else if (text == "Etiqueta" && lists.empty())
            lists.push_back({QString(), {}});
          else if (!lists.empty() && number.match(text).hasMatch())
            lists.back().second << text;
        }
        QStringList band;
        for (const auto& [title, boxes] : lists) band << BoxList(title, boxes);
        if (!band.isEmpty()) out << band.join(QLatin1String(" / "));
      }
    return out;
  }
  // Where the runs of texts are missing or out of order; empty when all follow each other as given.
  QString MissingRuns(const QStringList& texts, const std::vector<const char*>& runs) const {
    static const QRegularExpression day(QStringLiteral("([@#])(-?\\d+)"));
    qsizetype from = 0;
    for (const char* run : runs) {
      QString expanded = QString::fromUtf8(run);
      for (QRegularExpressionMatch m = day.match(expanded); m.hasMatch(); m = day.match(expanded)) {
        const double date = today_ - m.captured(2).toInt();
        const char* format = m.captured(1) == QLatin1String("@") ? "dd/mm/yyyy" : "ddmmyy";
        expanded.replace(m.capturedStart(), m.capturedLength(),
                         QString::fromStdString(est03::FormatDateTime(format, date)));
      }
      const QStringList want = expanded.split('|');
      qsizetype at = from;
      for (; at + want.size() <= texts.size(); ++at)
        if (texts.mid(at, want.size()) == want) break;
      if (at + want.size() > texts.size()) return expanded;
      from = at + want.size();
    }
    return {};
  }
};

const char* const kTotal = "TOTAL|6|17|327,000|2|6|30,000|8|23|357,000";
const char* const kLineFooters[] = {"Total|5|7|322,000|2|6|30,000|7|13|352,000", "Total|1|10|5,000|1|10|5,000"};

const BreakCase kBreaks[] = {
    {0,
     "Estoque Físico por Linha de Produto",
     {"Linha|10 BOVINOS|101|PICANHA|1|3|12,000|1|2|10,000|2|5|22,000|11,00", "102|ALCATRA", "105|DIANTEIRO",
      "106|MEIA CARCACA", kLineFooters[0], "Linha|20 MIUDOS BOVINOS|104|FIGADO", kLineFooters[1], kTotal},
     {},
     Lists::Titled,
     {"1,2", "3", "5,6,7", "8", "4"}},
    {1,
     "Estoque Físico por Contrato",
     {"Contrato|CONTRATO SETE|Ordem venda|7|Numero ref.|REF-SETE-0|101|PICANHA", "Total|1|2|10,000|1|2|10,000",
      "Contrato|Ordem venda|Numero ref.|101|PICANHA", "102|ALCATRA", "104|FIGADO", "105|DIANTEIRO",
      "106|MEIA CARCACA", "Total|6|17|327,000|1|4|20,000|7|21|347,000", kTotal},
     {},
     Lists::Titled,
     {"1", "2", "3", "4", "5,6,7", "8"}},
    // Code and description print once for a run of rows of the same product.
    {2,
     "Estoque Físico por Data de Produção",
     {"Linha|10 BOVINOS|101|PICANHA|@11|1|3|12,000|1|3|12,000|12,0", "@10|1|2|10,000|1|2|10,000|10,0",
      "102|ALCATRA|@20", "105|DIANTEIRO|@10", "106|MEIA CARCACA|@10", kLineFooters[0],
      "Linha|20 MIUDOS BOVINOS|104|FIGADO|@10", kLineFooters[1], kTotal},
     {},
     Lists::Titled,
     {"2", "1", "3", "5,6,7", "8", "4"}},
    {3,
     "Estoque Físico por Data de Embalagem / Produção",
     {"Linha|10 BOVINOS|101|PICANHA|@11|@11|1|3|12,000", "@10|@10|1|2|10,000", "102|ALCATRA|@19|@20",
      "105|DIANTEIRO|@10|@10", "106|MEIA CARCACA|@10|@10", kLineFooters[0],
      "Linha|20 MIUDOS BOVINOS|104|FIGADO|@10|@10", kLineFooters[1], kTotal},
     {},
     Lists::Titled,
     {"2", "1", "3", "5,6,7", "8", "4"}},
    // The product layout without the SIF and validity-date columns.
    {4,
     "Estoque Físico por Produto e Data de Produção",
     {"101|PICANHA|Qtde Caixas|Quilos|Dt. Produção|Dias Produção|Dias Validade|1|12,000|@11|11|26",
      "1|10,000|@10|10|21", "Total|2|22,000", "102|ALCATRA|Qtde Caixas", "Total|1|20,000", "104|FIGADO",
      "Total|1|5,000", "105|DIANTEIRO", "Total|3|210,000", "106|MEIA CARCACA", "Total|1|100,000",
      "Total Geral|8|357,000"},
     {},
     Lists::Untitled,
     {"2", "1", "3", "4", "5,6,7", "8"}},
    {5,
     "Estoque Físico por Câmara",
     {"Câmara|1 CAMARA 01|101|PICANHA", "102|ALCATRA", "Total|2|6|30,000|2|6|30,000",
      "Câmara| Sem Câmara|101|PICANHA", "104|FIGADO", "105|DIANTEIRO", "106|MEIA CARCACA",
      "Total|6|17|327,000|6|17|327,000", kTotal},
     {},
     Lists::OneList,
     {"1", "3", "2", "4", "5,6,7", "8"}},
    {6,
     "Estoque Físico por Código de Rastreabilidade",
     {"Linha|10 BOVINOS|101|PICANHA|R1|1|2|10,000", "-|1|3|12,000", "102|ALCATRA|-", "105|DIANTEIRO|-",
      "106|MEIA CARCACA|-", kLineFooters[0], "Linha|20 MIUDOS BOVINOS|104|FIGADO|-", kLineFooters[1], kTotal},
     {},
     Lists::Titled,
     {"1", "2", "3", "5,6,7", "8", "4"}},
    // The validity-date column in place of the SIF column.
    {7,
     "Estoque Físico Produto, Data Produção e Validade",
     {"101|PICANHA|Qtde Caixas|Quilos|Dt. Produção|Data Validade|Dias Produção|Dias Validade|1|12,000|@11|@-25|11|"
      "26",
      "1|10,000|@10|@-20|10|21", "Total|2|22,000", "102|ALCATRA", "Total|1|20,000", "104|FIGADO", "Total|1|5,000",
      "105|DIANTEIRO", "Total|3|210,000", "106|MEIA CARCACA", "Total|1|100,000", "Total Geral|8|357,000"},
     {},
     Lists::Untitled,
     {"2", "1", "3", "4", "5,6,7", "8"}},
    // The SIF column in place of the validity date; a product's rows split by SIF.
    {8,
     "Estoque Físico Produto, Data Produção e SIF",
     {"101|PICANHA|Qtde Caixas|Quilos|Dt. Produção|SIF|Dias Produção|Dias Validade|1|12,000|@11|101|11|26",
      "1|10,000|@10|100|10|21", "Total|2|22,000", "102|ALCATRA", "Total|1|20,000", "104|FIGADO", "Total|1|5,000",
      "105|DIANTEIRO", "2|150,000|@10|100|10|31", "1|60,000|@10|101|10|31", "Total|3|210,000", "106|MEIA CARCACA",
      "Total|1|100,000", "Total Geral|8|357,000"},
     {},
     Lists::Untitled,
     {"2", "1", "3", "4", "5,6", "7", "8"}},
    {9,
     "Estoque Físico por Família e Grupo",
     {"Família:|1|BOVINOS|Grupo:|1|CORTES|101|PICANHA", "102|ALCATRA", "105|DIANTEIRO", "106|MEIA CARCACA",
      kLineFooters[0], "Grupo:|2|MIUDOS|104|FIGADO", kLineFooters[1], "Total|6|17|327,000|2|6|30,000|8|23|357,000",
      kTotal},
     {},
     Lists::Titled,
     {"1,2", "3", "5,6,7", "8", "4"}},
    {10,
     "Estoque Físico por Tipo Conservação",
     {"Tipo Conservação:|1|RESFRIADO|101|PICANHA", "105|DIANTEIRO", "106|MEIA CARCACA",
      "Total|5|7|322,000|1|2|10,000|6|9|332,000", "Tipo Conservação:|2|CONGELADO|102|ALCATRA", "104|FIGADO",
      "Total|1|10|5,000|1|4|20,000|2|14|25,000", kTotal},
     {},
     Lists::Titled,
     {"1,2", "5,6,7", "8", "3", "4"}},
    // Only the Tendal class, and only the boxes with a weighed slaughter record.
    {11,
     "Estoque Físico por Classificação Abate",
     {"Classificação Abate|CARCACA A|105|DIANTEIRO|2|2|150,000", "106|MEIA CARCACA",
      "Total|3|3|250,000|3|3|250,000", "TOTAL|3|3|250,000|3|3|250,000"},
     {},
     Lists::Titled,
     {"5,6", "8"}},
    // Page numbers restart at each nomenclature; both groups have footers.
    {12,
     "Estoque Físico por Nomenclatura e Linha Produto",
     {"Nomenclatura:|Não Identificada|Linha|10 BOVINOS|101|PICANHA", "102|ALCATRA", "105|DIANTEIRO|1|1|60,000",
      "Total|2|4|72,000|2|6|30,000|4|10|102,000", "Linha|20 MIUDOS BOVINOS|104|FIGADO",
      "Total|1|10|5,000|1|10|5,000|Total|3|14|77,000|2|6|30,000|5|20|107,000", "Página 1 de 1",
      "Nomenclatura:|BOI|Linha|10 BOVINOS|105|DIANTEIRO|1|1|80,000", "106|MEIA CARCACA",
      "Total|2|2|180,000|2|2|180,000|Total|2|2|180,000|2|2|180,000", "Página 1 de 1",
      "Nomenclatura:|VACA|Linha|10 BOVINOS|105|DIANTEIRO|1|1|70,000",
      "Total|1|1|70,000|1|1|70,000|Total|1|1|70,000|1|1|70,000", kTotal, "Página 1 de 1"},
     {},
     Lists::Titled,
     {"1,2", "3", "5,6,7", "4", "5,6,7", "8", "5,6,7"}},
    {13,
     "Lote Separação",
     {"Lote:|#10-003|101|PICANHA|Qtde Caixas|Quilos|Dt. Produção|Qtde Dias|SIF|Data Validade|1|10,000|@10|10",
      "Total|1|10,000", "Total Geral|1|10,000"},
     {},
     Lists::Untitled,
     {"1"}},
    // The chamber-and-address layouts: the query's own totals; the analytic one lists every box with its address
    // and pallet once per run, its product footer counting the boxes.
    {14,
     "Estoque Físico por Câmara e Endereço",
     {"SALDO ESTOQUE|Produto|Descrição|Cx|Pçs|Kg|Média", "Câmara:|Sem Câmara|101|PICANHA|1|3|12,000|12,00",
      "104|FIGADO", "105|DIANTEIRO|3|3|210,000|70,00", "Total Câmara:|5|16|227,000|45,40",
      "Câmara:|1 CAMARA 01|101|PICANHA|1|2|10,000|10,00", "102|ALCATRA", "Total Câmara:|2|6|30,000|15,00",
      "TOTAL:|7|22|257,000|36,71"},
     {"Endereço|Pallet|Data Produção|Data Validade|Etiqueta|Pçs|Peso",
      "Câmara:|Sem Câmara|Produto:|0000000101 PICANHA|Sem Endereço|Sem Pallet|@11|@-25|2|3|12,000|1|3|12,000",
      "Produto:|0000000104 FIGADO|Sem Endereço|Sem Pallet|@10|@-5|4|10|5,000|1|10|5,000",
      "Produto:|0000000105 DIANTEIRO|Sem Endereço|Sem Pallet|@10|@-30|7|1|60,000|@10|@-30|6|1|70,000|@10|@-30|5|1|"
      "80,000|3|3|210,000",
      "Total Câmara:|5|16|227,000", "Câmara:|1 CAMARA 01|Produto:|0000000101 PICANHA|101 R01 C01|10|@10|@-20|1|2",
      "Produto:|0000000102 ALCATRA|102 R01 C02|Sem Pallet|@20|@-10|3|4|20,000|1|4|20,000",
      "Total Câmara:|2|6|30,000", "TOTAL:|7|22|257,000"},
     Lists::None,
     {}},
    {15,
     "Estoque Físico por Almoxarifado",
     {"Almoxarifado|CENTRAL|101|PICANHA", "102|ALCATRA", "105|DIANTEIRO", "106|MEIA CARCACA", kLineFooters[0],
      "Almoxarifado|EXPEDICAO|104|FIGADO", kLineFooters[1], kTotal},
     {},
     Lists::Titled,
     {"1,2", "3", "5,6,7", "8", "4"}},
    // The supplier layout: product and line footers and the product printed once per run in the synthetic type
    // only.
    {16,
     "Estoque Físico por Data de Produção e Fornecedor",
     {"Linha|10 BOVINOS|101|PICANHA|@11|1|3|12,000|12,0", "@10|1|2|10,000|10,0", "Total Produto|2|5|22,000",
      "102|ALCATRA|@20|50  FORNECEDOR A|1|4|20,000|20,0", "Total Produto|1|4|20,000", "105|DIANTEIRO",
      "Total Produto|3|3|210,000", "106|MEIA CARCACA", "Total Produto|1|1|100,000", "Total Linha|7|13|352,000",
      "Linha|20 MIUDOS BOVINOS|104|FIGADO|@10|61  CLIENTE B LTDA", "Total Produto|1|10|5,000",
      "Total Linha|1|10|5,000", "TOTAL|8|23|357,000"},
     {"Linha|10 BOVINOS|101|PICANHA|@11|1|3|12,000|12,0", "101|PICANHA|@10|1|2|10,000|10,0",
      "102|ALCATRA|@20|50  FORNECEDOR A", "105|DIANTEIRO", "106|MEIA CARCACA",
      "Linha|20 MIUDOS BOVINOS|104|FIGADO|@10|61  CLIENTE B LTDA", "TOTAL|8|23|357,000"},
     Lists::Titled,
     {"2", "1", "3", "5,6,7", "8", "4"}},
};

TEST_F(PageModelTest, EveryBreakAndTypePrintsItsGroupsTotalsAndBoxLists) {
  for (const BreakCase& c : kBreaks) {
    const struct {
      const char* name;
      int tipo;
      bool grouped;
    } runs[] = {{"Sintético", 1, true}, {"Analítico", 0, false}, {"Analítico", 0, true}};
    for (const auto& run : runs) {
      SCOPED_TRACE(std::to_string(c.quebra) + " " + run.name + (run.grouped ? " agrupadas" : ""));
      const Document doc = Run(BreakSet(c.quebra, run.tipo, run.grouped));
      const QStringList texts = All(doc);
      EXPECT_TRUE(texts.contains(QString::fromUtf8(c.stem) + " (" + run.name + ")"));
      const bool analytic = run.tipo == 0;
      const std::vector<const char*>& body = analytic && !c.analytic.empty() ? c.analytic : c.synthetic;
      EXPECT_EQ(MissingRuns(texts, body).toStdString(), "");
      if (c.quebra == 16) {
        EXPECT_EQ(texts.contains("Total Linha"), !analytic);
        EXPECT_EQ(texts.contains("Total Produto"), !analytic);
      }
      QStringList expected;
      if (analytic && c.lists != Lists::None)
        for (const char* boxes : c.boxes) expected << ExpectedLists(boxes, c.lists, run.grouped);
      EXPECT_EQ(ListsOf(doc).join('\n').toStdString(), expected.join('\n').toStdString());
    }
  }
}

// The echo block of every layout's header: each filter's value as the panel shows it when the pages print, the
// production period in place of the stock date, a base date hiding the stock date in every layout (also in the
// family-and-group, conservation and slaughter headers: a report of a past date stamped with today's reads as
// today's stock), the blocked-production choice and the check box of the chambers available for sale.
TEST_F(PageModelTest, EveryHeaderEchoesThePanelWithThePeriodAndBaseDateRules) {
  const QString period = QString::fromStdString(Day(-400) + " a " + Day(0));
  const QString packing = QString::fromStdString(Day(-30) + " a " + Day(-1));
  const QString base = QString::fromStdString(Day(-5));
  const double t = today_;
  const auto everyFilter = [t](TF_REstoqueGeral& w) {
    w.edCamara->setText("5");
    w.lblCamara->setText("CAMARA CINCO");
    w.edContrato->setText("7");
    w.lblContrato->setText("CONTRATO SETE");
    w.EdtProduto->setText("101");
    w.Label8->setText("PICANHA");
    w.edLinha->setText("10");
    w.lblLinha->setText("BOVINOS");
    w.edtConservacao->setText("1");
    w.txtConservacao->setText("RESFRIADO");
    w.Edt_Almoxarifado->setText("10");
    w.lbl_AlmoxarifadoDescricao->setText("CENTRAL");
    w.EdtDiasEstoqueIni->setText("2");
    w.EdtDiasEstoqueFim->setText("400");
    w.cabecalhoSIF = "SIF 5 e 7";
    w.cabecalhoEspecieMovimento = "ENT e DEV";
    w.ckbMixProduto->setChecked(true);
    w.cabecalhoMixProduto = "MIX PADRAO";
    w.Chk_Periodo->setChecked(true);
    w.DT_Inicial->setDate(t - 400);
    w.DT_Final->setDate(t);
    w.chk_dataEmbalagem->setChecked(true);
    w.DT_EmbalagemInicio->setDate(t - 30);
    w.DT_EmbalagemFim->setDate(t - 1);
    w.grpbxProducaoBloqueada->setItemIndex(2);
    w.chkListarSomenteCaixasDisponivel->setChecked(true);
    w.Label4->setText("FRIGORIFICO UM");
    w.Pnl_EstruturaEndereco->hide();
    w.Edt_Endereco->setText("3");
    w.Lbl_Endereco->setText("R01 C01");
  };
  const auto baseDate = [t](TF_REstoqueGeral& w) {
    w.ckbDataBase->setChecked(true);
    w.edtDataBase->setDate(t - 5);
    w.grpbxProducaoBloqueada->setItemIndex(1);
    w.Pnl_EstruturaEndereco->show();
    w.Edt_CamaraRua->setText("1");
  };
  const QString blocked = QStringLiteral("Listar Caixas com produção \"Bloqueada\"");
  const QString blockedOnly = QStringLiteral("Listar Caixas somente com produção \"Bloqueada\"");
  for (int quebra = 0; quebra <= 16; ++quebra)
    for (int tipo : {1, 0}) {
      if (tipo == 0 && quebra != 14) continue;  // one header per layout: the chamber-and-address break has two
      SCOPED_TRACE(std::to_string(quebra) + (tipo ? " Sintético" : " Analítico"));
      const bool chamberAddress = quebra == 14;
      const Document plain = Run(BreakSet(quebra, tipo, false));
      ASSERT_GT(plain.pageCount(), 0);
      const QStringList a = All(plain);
      for (const char* shown : {"Estoque em:", "0 à 9999"}) EXPECT_TRUE(a.contains(shown)) << shown;
      EXPECT_TRUE(a.contains(blocked));
      for (const char* hidden : {"Produção:", "Data Base:", "Embalagem:", "Mix de Produto:"})
        EXPECT_FALSE(a.contains(hidden)) << hidden;

      const Document echoed = Run(BreakSet(quebra, tipo, false), everyFilter);
      ASSERT_GT(echoed.pageCount(), 0);
      const QStringList b = All(echoed);
      QStringList shown = {
          "5 - CAMARA CINCO", "7 - CONTRATO SETE", "101 - PICANHA", "10 - BOVINOS", "1 - RESFRIADO",
          "10 - CENTRAL",     "2 à 400",           "SIF 5 e 7",     "ENT e DEV",    "Mix de Produto:",
          "MIX PADRAO",       "Produção:",         period,          "Embalagem:",   packing,
          blockedOnly};
      shown << (chamberAddress ? QStringList{"( 1 ) - FRIGORIFICO UM", "Endereço:", "3 - R01 C01", "KOLVA"}
                               : QStringList{"( 01) - FRIGORIFICO UM"});
      for (const QString& s : shown) EXPECT_TRUE(b.contains(s)) << s.toStdString();
      for (const QString& s : {QStringLiteral("Estoque em:"), QStringLiteral("Data Base:"), blocked})
        EXPECT_FALSE(b.contains(s)) << s.toStdString();
      // The check box of the chambers available for sale is crossed: two more lines than unchecked.
      EXPECT_EQ(echoed.pages[0].lines.size(), plain.pages[0].lines.size() + 2);

      const Document dated = Run(BreakSet(quebra, tipo, false), baseDate);
      ASSERT_GT(dated.pageCount(), 0);
      const QStringList c = All(dated);
      EXPECT_TRUE(c.contains("Data Base:"));
      EXPECT_TRUE(c.contains(base));
      for (const QString& s : {QStringLiteral("Estoque em:"), QStringLiteral("Produção:"), blocked, blockedOnly})
        EXPECT_FALSE(c.contains(s)) << s.toStdString();
      if (chamberAddress) {
        EXPECT_TRUE(c.contains("Rua: 1 Coluna:  <Todas>  Nível:  <Todos>  Apto:  <Todos>"));
      }
    }
}

// The page flow of the analytic reports with the page's foot falling everywhere (the paper shortened step by
// step): a product line never ends a page without the start of its box list (the list's title, column head
// and first box on the page the line is on), and no page holds group footers without a row above them.
TEST_F(PageModelTest, AnalyticPagesKeepEachProductWithItsListAndNoTotalAlone) {
  static const QRegularExpression number(QStringLiteral("^\\d+$"));
  const QStringList heads = {"Etiquetas", "Não Endereçadas", "Endereçadas", "Etiqueta"};
  for (int quebra : {0, 5, 9, 16})
    for (bool grouped : {false, true}) {
      SCOPED_TRACE(std::to_string(quebra) + (grouped ? " agrupadas" : ""));
      TF_REstoqueGeral& w = Open();
      BreakSet(quebra, 0, grouped)(w);
      std::vector<std::pair<double, Document>> docs;
      std::set<std::string> footers;
      messages_.onModal = [&](QDialog& dialog) {
        if (auto* preview = qobject_cast<TF_Preview*>(&dialog)) {
          est03::report::ReportLayout& layout = preview->ppViewer1->report()->layout();
          for (const est03::report::Group& g : layout.groups) footers.insert(g.footer.name);
          for (double height = 130; height <= 220; height += 2.5) {
            layout.pageHeight = height;
            preview->ppViewer1->generate();
            docs.emplace_back(height, preview->ppViewer1->document());
          }
        }
        return int(QDialog::Rejected);
      };
      Visualiza();
      ASSERT_TRUE(messages_.boxes.empty()) << messages_.boxes[0].text.toStdString();
      ASSERT_FALSE(docs.empty());
      int breaks = 0;
      for (const auto& [height, doc] : docs) {
        SCOPED_TRACE(height);
        ASSERT_TRUE(doc.complete);
        breaks += doc.pageCount() - 1;
        for (int p = 0; p < doc.pageCount(); ++p) {
          const est03::report::Page& page = doc.pages[size_t(p)];
          bool detail = false, footer = false;
          for (size_t b = 0; b < page.bands.size(); ++b) {
            const std::string& name = page.bands[b].name;
            footer = footer || footers.count(name);
            if (name.rfind("ppDetailBand", 0) != 0) continue;
            detail = true;
            const size_t end = b + 1 < page.bands.size() ? page.bands[b + 1].texts : page.texts.size();
            // The band's topmost text is its product line, never a list's title or column head.
            const est03::report::TextItem* top = nullptr;
            for (size_t t = page.bands[b].texts; t < end; ++t)
              if (!top || page.texts[t].rect.top() < top->rect.top() - 0.01) top = &page.texts[t];
            if (top) {
              EXPECT_FALSE(heads.contains(top->text)) << "page " << p + 1 << ": " << top->text.toStdString();
            }
            // Each list's title is followed by a box on the same page.
            for (size_t t = page.bands[b].texts; t < end; ++t) {
              if (page.texts[t].text == QLatin1String("Etiqueta") || !heads.contains(page.texts[t].text)) continue;
              bool box = false;
              for (size_t u = t + 1; u < end && !box; ++u) {
                const QString& text = page.texts[u].text;
                if (heads.contains(text) && text != QLatin1String("Etiqueta")) break;
                box = number.match(text).hasMatch();
              }
              EXPECT_TRUE(box) << "page " << p + 1 << ": " << page.texts[t].text.toStdString();
            }
          }
          EXPECT_FALSE(footer && !detail) << "page " << p + 1 << " of " << doc.pageCount();
        }
      }
      // The shortened pages break the report many times.
      EXPECT_GT(breaks, 25);
    }
}

}  // namespace
