// Band computations: while a layout prints, the page header's computation copies the filter panel into the
// header's echo block, puts the company logo in, retitles the report by type and shows the echo pairs that
// apply; the detail computation shows the box lists of the analytic type and reopens their queries for the row
// about to print, so that their before-open handlers bind its keys. One row per layout instead of sixteen and
// fourteen near-identical handlers; the computation names are those the layouts' bands are known by.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <stdexcept>

#include "db/lookups.h"
#include "forms/filter_controls.h"
#include "report/report.h"
#include "stock_report/report_window.h"

using est03::report::Band;
using est03::report::Component;
using est03::report::Report;

namespace {

// Index of the Analítico item of rgTipoRelatorio; the header and detail computations compare
// itemIndex() with it, so any other index, including the default 1 (Sintético), counts as
// synthetic.
constexpr int kAnalitico = 0;
// Positions in cmbQuebra's item list: 7 is "por Produto, Data de Produção e Validade" and 8 is
// "por Produto, Data de Produção e SIF". Moving those items changes which product columns
// ProductColumnsOf picks.
constexpr int kQuebraValidade = 7;
constexpr int kQuebraSif = 8;

// Passed to headerComputation as an int and cast back there; Standard gets only the steps that
// every layout shares.
enum class Header {
  Standard,
  Product,         // columns by break
  ChamberAddress,  // company, address and user echoes; fixed title
  Supplier,        // totals and repeated values by type
};

// One row for each layout that has a header band. BindBandComputations matches the layout by exact
// name, and the layout names here are distinct, so a layout binds at most one header computation.
const struct HeaderRow {
  const char* layout;
  const char* computation;
  const char* band;
  const char* stem;  // the title before " (Analítico)" / " (Sintético)"; empty: not retitled
  Header kind;
} kHeaders[] = {
    {"ppReport_Contrato", "ppHeaderBand1BeforePrint", "ppHeaderBand1", "Estoque Físico por Contrato",
     Header::Standard},
    {"ppReport_Linha", "ppHeaderBand2BeforePrint", "ppHeaderBand2", "Estoque Físico por Linha de Produto",
     Header::Standard},
    {"ppReport_Camara", "ppHeaderBand3BeforePrint", "ppHeaderBand3", "Estoque Físico por Câmara",
     Header::Standard},
    {"ppReport_Data", "ppHeaderBand4BeforePrint", "ppHeaderBand4", "Estoque Físico por Data de Produção",
     Header::Standard},
    {"ppReport_Rastreabilidade", "ppHeaderBand5BeforePrint", "ppHeaderBand5",
     "Estoque Físico por Código de Rastreabilidade", Header::Standard},
    {"ppReport_Produto", "ppHeaderBand6BeforePrint", "ppHeaderBand6", "", Header::Product},
    {"ppReport_Grupo", "ppHeaderBand7BeforePrint", "ppHeaderBand7", "Estoque Físico por Família e Grupo",
     Header::Standard},
    {"ppReport_TipoConservacao", "ppHeaderBand8BeforePrint", "ppHeaderBand8",
     "Estoque Físico por Tipo Conservação", Header::Standard},
    {"ppReport_LinhaAbate", "ppHeaderBand9BeforePrint", "ppHeaderBand9", "Estoque Físico por Classificação Abate",
     Header::Standard},
    {"ppReport_Nomenclatura", "ppHeaderBand10BeforePrint", "ppHeaderBand10",
     "Estoque Físico por Nomenclatura e Linha Produto", Header::Standard},
    {"ppReport_LoteSeparacao", "ppHeaderBand11BeforePrint", "ppHeaderBand11", "Lote Separação", Header::Standard},
    {"ppR_CamaraEnderecoSintetico", "ppHeaderBand12BeforePrint", "ppHeaderBand12", "", Header::ChamberAddress},
    {"ppR_CamaraEnderecoAnalitico", "ppHeaderBand13BeforePrint", "ppHeaderBand13", "", Header::ChamberAddress},
    {"ppReport_DataEmbalagem", "ppHeaderBand14BeforePrint", "ppHeaderBand14",
     "Estoque Físico por Data de Embalagem / Produção", Header::Standard},
    {"ppReportAlmoxarifado", "ppHeaderBand15BeforePrint", "ppHeaderBand15", "Estoque Físico por Almoxarifado",
     Header::Standard},
    {"ppReport_DataFornecedor", "ppHeaderBand16BeforePrint", "ppHeaderBand16",
     "Estoque Físico por Data de Produção e Fornecedor", Header::Supplier},
};

// The detail counterpart of kHeaders. The two chamber-address layouts have no row, so their detail
// bands get no computation. A null second query makes detailComputation return before the title
// step, so ppReport_Camara's false switchesTitle is never reached either way.
const struct DetailRow {
  const char* layout;
  const char* computation;
  const char* band;
  const char* first;   // the first box list's query
  const char* second;  // the addressed boxes' query; null: one list only
  bool switchesTitle;
} kDetails[] = {
    {"ppReport_Contrato", "ppDetailBand1BeforePrint", "ppDetailBand1", "Q_ContratoAna", "Q_ContratoAnaEnderecadas",
     true},
    {"ppReport_Linha", "ppDetailBand2BeforePrint", "ppDetailBand2", "Q_LinhaAna", "Q_LinhaAnaEnderecadas", true},
    {"ppReport_Camara", "ppDetailBand3BeforePrint", "ppDetailBand3", "Q_CamaraAna", nullptr, false},
    {"ppReport_Data", "ppDetailBand4BeforePrint", "ppDetailBand4", "Q_DataAna", "Q_DataAnaEnderecadas", true},
    {"ppReport_Rastreabilidade", "ppDetailBand5BeforePrint", "ppDetailBand5", "Q_RastreabilidadeAna",
     "Q_RastreabilidadeAnaEnderecadas", true},
    {"ppReport_Produto", "ppDetailBand15BeforePrint", "ppDetailBand15", "Q_ProdutoAna", "Q_ProdutoAnaEnderecadas",
     false},
    {"ppReport_Grupo", "ppDetailBand18BeforePrint", "ppDetailBand18", "Q_GrupoAna", "Q_GrupoAnaEnderecadas", true},
    {"ppReport_TipoConservacao", "ppDetailBand21BeforePrint", "ppDetailBand21", "Q_TipoConservacaoAna",
     "Q_TipoConservacaoAnaEnderecadas", true},
    {"ppReport_LinhaAbate", "ppDetailBand24BeforePrint", "ppDetailBand24", "qryLinhaAbateAnalitico",
     "qryLinhaAbateAnaliticoEnd", true},
    {"ppReport_Nomenclatura", "ppDetailBand27BeforePrint", "ppDetailBand27", "Q_NomenclaturaAna",
     "Q_NomenclaturaAnaEnderecada", true},
    {"ppReport_LoteSeparacao", "ppDetailBand30BeforePrint", "ppDetailBand30", "Q_LoteSeparacaoAna",
     "Q_LoteSeparacaoAnaEnderecadas", false},
    {"ppReport_DataEmbalagem", "ppDetailBand35BeforePrint", "ppDetailBand35", "Q_DataEmbalagemAna",
     "Q_DataEmbalagemAnaEnderecadas", true},
    {"ppReportAlmoxarifado", "ppDetailBand38BeforePrint", "ppDetailBand38", "Q_AlmoxarifadoAna",
     "Q_AlmoxarifadoAnaEnderecadas", true},
    {"ppReport_DataFornecedor", "ppDetailBand41BeforePrint", "ppDetailBand41", "Q_DataAnaFornecedor",
     "Q_DataAnaEnderecadasFornecedor", true},
};

// The product layout's optional columns and the left edges (millimetres) of its day columns, by break.
struct ProductColumns {
  const char* stem;
  bool sif, validade;
  double diasProducaoHead, diasProducao, diasValidadeHead, diasValidade;
};
// Any break other than 7 or 8, including -1 while cmbQuebra has no choice, gets the plain product
// set: no SIF or validity columns, and day columns at 104.9, 112.1, 126.9 and 134.1.
ProductColumns ProductColumnsOf(int quebra) {
  if (quebra == kQuebraValidade)
    return {"Estoque Físico Produto, Data Produção e Validade", false, true, 126.6, 133.7, 149.9, 157.1};
  if (quebra == kQuebraSif)
    return {"Estoque Físico Produto, Data Produção e SIF", true, false, 119.8, 126.9, 143.2, 150.3};
  return {"Estoque Físico por Produto e Data de Produção", false, false, 104.9, 112.1, 126.9, 134.1};
}

// Joins a code field and its description label; for example, edCamara "0" and lblCamara "<Todas>"
// give "0 - <Todas>".
QString CodeAndDescription(const QLineEdit* code, const QLabel* description) {
  return code->text() + QStringLiteral(" - ") + description->text();
}

// Joins the two edits' texts with " a " exactly as they read, without parsing them or checking
// their order.
QString DateRange(const QLineEdit* start, const QLineEdit* end) {
  return start->text() + QStringLiteral(" a ") + end->text();
}

// A street, column, level or slot of the address echo: its text, or the placeholder with its blanks.
QString AddressPart(const QLineEdit* edit, const char* placeholder) {
  // Whitespace-only text counts as empty, but non-empty text is returned untrimmed. The
  // placeholders carry their own blanks, so an empty street gives "Rua:  <Todas>  Coluna: " with
  // double spaces.
  return edit->text().trimmed().isEmpty() ? QString::fromUtf8(placeholder) : edit->text();
}

}  // namespace

// Maps the items of grpbxProducaoBloqueada (0 Listar, 1 Não Listar, 2 Lista somente bloqueadas)
// onto the header's check box and caption. Items 0 and 2 show them ticked with a caption; item 1
// hides, unticks and empties them. Any other index, such as none chosen, leaves both components as
// the last print set them.
void TF_REstoqueGeral::ExibeFiltroProducaoBloqueada(Component& check, Component& label) {
  switch (grpbxProducaoBloqueada->itemIndex()) {
    case 0:
      check.visible = check.checked = label.visible = true;
      label.text = QStringLiteral("Listar Caixas com produção \"Bloqueada\"");
      break;
    case 1:
      check.visible = check.checked = label.visible = false;
      label.text.clear();
      break;
    case 2:
      check.visible = check.checked = label.visible = true;
      label.text = QStringLiteral("Listar Caixas somente com produção \"Bloqueada\"");
      break;
    default:
      break;
  }
}

// Assigns beforePrint on the header and detail bands named in the rows whose layout equals the
// report's, replacing any handler already there. The lambdas hold references to report and to the
// static row, so report must outlive every print that fires them.
void TF_REstoqueGeral::BindBandComputations(Report& report) {
  const std::string& layout = report.layout().name;
  for (const HeaderRow& h : kHeaders) {
    if (layout != h.layout) continue;
    report.band(h.band)->beforePrint = [this, &report, &h](Band&) {
      headerComputation(report, h.stem, int(h.kind));
    };
  }
  for (const DetailRow& d : kDetails) {
    if (layout != d.layout) continue;
    report.band(d.band)->beforePrint = [this, &report, &d](Band&) {
      detailComputation(report, d.first, d.second, d.switchesTitle);
    };
  }
}

// Runs at every header print, so each echo is recomputed from the controls' current state.
// kindValue must be one of the Header values.
void TF_REstoqueGeral::headerComputation(Report& report, const char* stem, int kindValue) {
  const auto kind = Header(kindValue);
  // Shorthand lookups; pair shows or hides a caption and its value together, so neither prints
  // without the other.
  auto c = [&](const char* name) -> Component& { return report.componentByName(name); };
  auto pair = [&](const char* caption, const char* value, bool visible) {
    c(caption).visible = visible;
    c(value).visible = visible;
  };
  const bool analytic = rgTipoRelatorio->itemIndex() == kAnalitico;

  // A logo that is no BMP picture prints as none.
  const std::optional<std::string> logo = est03::db::LogotipoEmpresa();
  // A missing logo (nullopt) also yields the null image.
  c("imgLogo").picture =
      logo ? QImage::fromData(reinterpret_cast<const uchar*>(logo->data()), static_cast<int>(logo->size()), "BMP")
           : QImage();
  // Only the chamber-address layouts echo the company, as "( code ) - description"; with the
  // defaults this is "( 0 ) - <Todas>".
  if (kind == Header::ChamberAddress)
    c("lblEmpresaValor").text =
        QStringLiteral("( ") + edt_empresa->text() + QStringLiteral(" )") + QStringLiteral(" - ") + Label4->text();
  c("lblCamaraValor").text = CodeAndDescription(edCamara, lblCamara);
  c("lblContratoValor").text = CodeAndDescription(edContrato, lblContrato);
  c("lblProdutoValor").text = CodeAndDescription(EdtProduto, Label8);
  c("lblLinhaValor").text = CodeAndDescription(edLinha, lblLinha);
  c("lblConservacaoValor").text = CodeAndDescription(edtConservacao, txtConservacao);
  c("lblAlmoxarifadoValor").text = CodeAndDescription(Edt_Almoxarifado, lbl_AlmoxarifadoDescricao);
  // With the default range this reads "0 à 9999".
  c("lblDiasEstoqueValor").text = EdtDiasEstoqueIni->text() + QStringLiteral(" à ") + EdtDiasEstoqueFim->text();
  // The SIF and movement-kind echoes are only copied here from cabecalhoSIF and
  // cabecalhoEspecieMovimento; this computation does not fill those members.
  c("mmSIF").text = cabecalhoSIF;
  c("mmEspecieMovimento").text = cabecalhoEspecieMovimento;
  // The mix's echo wraps like the other echoes; left empty rather than hidden, so that the rows below it stay
  // where they are.
  c("lblMixCaption").visible = ckbMixProduto->isChecked();
  c("lblMixValor").text = ckbMixProduto->isChecked() ? cabecalhoMixProduto : QString();
  pair("lblDataBaseCaption", "lblDataBaseValor", ckbDataBase->isChecked());
  c("lblDataBaseValor").text = edtDataBase->text();
  c("chkDisponivel").checked = chkListarSomenteCaixasDisponivel->isChecked();
  ExibeFiltroProducaoBloqueada(c("chkProducaoBloqueada"), c("lblProducaoBloqueada"));
  if (kind == Header::ChamberAddress) {
    // isHidden reads the structure panel's own hidden flag, not its parent's. Hiding
    // Pnl_CamaraEndereco alone therefore does not switch to the code-and-description echo of
    // Edt_Endereco.
    c("lblEnderecoValor").text = !Pnl_EstruturaEndereco->isHidden()
                                     ? QStringLiteral("Rua: ") + AddressPart(Edt_CamaraRua, " <Todas> ") +
                                           QStringLiteral(" Coluna: ") +
                                           AddressPart(Edt_CamaraColuna, " <Todas> ") +
                                           QStringLiteral(" Nível: ") + AddressPart(Edt_CamaraNivel, " <Todos> ") +
                                           QStringLiteral(" Apto: ") + AddressPart(Edt_CamaraApto, " <Todos> ")
                                     : CodeAndDescription(Edt_Endereco, Lbl_Endereco);
    c("lblUsuarioValor").text = QString::fromStdString(est03::db::UsuarioBanco());
  }

  // A production period replaces the stock date; so does a base date, in every layout: a report of the stock
  // at a past date stamped with today's date would read as today's stock.
  const bool periodo = Chk_Periodo->isChecked();
  // With the period ticked, the production range shows and the stock date hides, even if a base
  // date is also ticked. With neither ticked, only the stock date shows.
  pair("lblProducaoCaption", "lblProducaoValor", periodo);
  if (periodo) c("lblProducaoValor").text = DateRange(DT_Inicial, DT_Final);
  pair("lblEstoqueEmCaption", "sysEstoqueEm", !periodo && !ckbDataBase->isChecked());

  const QString type = analytic ? QStringLiteral(" (Analítico)") : QStringLiteral(" (Sintético)");
  // For example, break 8 in synthetic mode gives "Estoque Físico Produto, Data Produção e SIF
  // (Sintético)", shows the SIF pair, hides the validity pair and moves the day columns to 119.8,
  // 126.9, 143.2 and 150.3 mm.
  if (kind == Header::Product) {
    const ProductColumns columns = ProductColumnsOf(cmbQuebra->currentIndex());
    c("lblTitulo").text = QString::fromUtf8(columns.stem) + type;
    pair("lblHdSIF", "dbSIF", columns.sif);
    pair("lblHdDataValidade", "dbDataValidade", columns.validade);
    c("lblHdDiasProducao").left = columns.diasProducaoHead;
    c("dbDiasProducao").left = columns.diasProducao;
    c("lblHdDiasValidade").left = columns.diasValidadeHead;
    c("dbDiasValidade").left = columns.diasValidade;
  } else if (*stem) {
    c("lblTitulo").text = QString::fromUtf8(stem) + type;
  }

  const bool embalagem = chk_dataEmbalagem->isChecked();
  pair("lblEmbalagemCaption", "lblEmbalagemValor", embalagem);
  if (embalagem) c("lblEmbalagemValor").text = DateRange(DT_EmbalagemInicio, DT_EmbalagemFim);

  // Synthetic mode prints the product code and description once per run of equal values and shows
  // both group footers. Analytic mode prints them on every row and hides the footers.
  if (kind == Header::Supplier) {
    c("dbCodigoProduto").suppressRepeated = !analytic;
    c("dbDescricaoProduto").suppressRepeated = !analytic;
    report.band("ppGroupFooterBand1")->visible = !analytic;
    report.band("ppGroupFooterBand2")->visible = !analytic;
  }
}

// Fires before each detail row prints. The first list's visibility and reopening come before the
// early return, so a one-list layout still gets its box list; the addressed list and the title are
// handled only when a second query exists.
void TF_REstoqueGeral::detailComputation(Report& report, const char* first, const char* second,
                                         bool switchesTitle) {
  const bool analytic = rgTipoRelatorio->itemIndex() == kAnalitico;
  auto reopen = [this](const char* name) {
    est03::db::Query* q = templateQuery(name);
    // A name with no loaded template throws std::logic_error, which ends this band's computation.
    if (!q) throw std::logic_error(std::string("The box-list template ") + name + " is not loaded");
    // Closing first makes open run again for each row, even when the query is still open from the
    // previous row.
    q->close();
    q->open();
  };
  report.componentByName("subEtiquetas").visible = analytic;
  if (analytic) reopen(first);
  if (!second) return;
  // The addressed boxes print apart only in analytic mode with the grouping box ticked; otherwise
  // subEnderecadas hides and the second query is not reopened.
  const bool apart = analytic && chkAgruparEnderecadas->isChecked();
  report.componentByName("subEnderecadas").visible = apart;
  if (apart) reopen(second);
  // With the addressed boxes printed apart, the first list's title reads "Não Endereçadas";
  // otherwise it reads "Etiquetas". Rows whose switchesTitle is false keep the layout's title.
  if (switchesTitle)
    report.componentByName("lblTituloEtiquetas").text =
        apart ? QStringLiteral("Não Endereçadas") : QStringLiteral("Etiquetas");
}
