// One run of the stock report, from the pressed button to the opened main query of the chosen break: the
// checks of the filter panel (each refusal shows one message and ends the run), the product line, the lists
// staged in KOLVA.CLAUSULA_IN, the refusal of the base date while exits are missing, the break table and the
// parameters the run binds before the query's before-open handler switches its segments.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QToolButton>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/lookups.h"
#include "db/query.h"
#include "forms/filter_controls.h"
#include "forms/messages.h"
#include "forms/preview.h"
#include "report/query_pipeline.h"
#include "report/report.h"
#include "stock_report/filter_values.h"
#include "stock_report/report_window.h"
#include "stock_report/stock_layouts.h"

using est03::Variant;
using est03::db::Query;
using est03::ui::EditFloat;
using est03::ui::MessageDlg;
using est03::ui::MsgKind;

namespace {

// Keys of the lists in KOLVA.CLAUSULA_IN.
constexpr int32_t kChaveLote = 1;
// The SIF list in KOLVA.CLAUSULA_IN; stageLists fills it from MemoSIF and sets vUtilizaFiltroSIF,
// which the run and every box list then bind as FILTRA_SIF.
constexpr int32_t kChaveSif = 2;
constexpr int32_t kChaveEspecie = 3;
constexpr int32_t kChaveMix = 4;

// Break positions index kConsultaDaQuebra below: positions 4, 7 and 8 all lead to Q_Produto, and
// bindMainParameters tells them apart only by AGRUPA_SIF and AGRUPA_VALIDADE.
constexpr int kQuebraProduto = 4;
constexpr int kQuebraValidade = 7;
constexpr int kQuebraSif = 8;
constexpr int kQuebraClassificacaoAbate = 11;
constexpr int kQuebraNomenclatura = 12;
constexpr int kQuebraLoteSeparacao = 13;

// The main query of each break position.
constexpr Query TF_REstoqueGeral::*kConsultaDaQuebra[] = {
    &TF_REstoqueGeral::Q_Linha,
    &TF_REstoqueGeral::Q_Contrato,
    &TF_REstoqueGeral::Q_Data,
    &TF_REstoqueGeral::Q_DataEmbalagem,
    &TF_REstoqueGeral::Q_Produto,
    &TF_REstoqueGeral::Q_Camara,
    &TF_REstoqueGeral::Q_Rastreabilidade,
    &TF_REstoqueGeral::Q_Produto,
    &TF_REstoqueGeral::Q_Produto,
    &TF_REstoqueGeral::Q_Grupo,
    &TF_REstoqueGeral::Q_TipoConservacao,
    &TF_REstoqueGeral::qryLinhaAbate,
    &TF_REstoqueGeral::Q_Nomenclatura,
    &TF_REstoqueGeral::Q_LoteSeparacao,
    &TF_REstoqueGeral::Q_CamaraEndereco,
    &TF_REstoqueGeral::Q_Almoxarifado,
    &TF_REstoqueGeral::Q_DataFornecedor,
};
// There are 17 break positions, so mainQueryOf answers only for indexes 0 to 16.
constexpr int kQuebras = static_cast<int>(std::size(kConsultaDaQuebra));

// Variant and the runtime's messages take std::string, so panel text goes through UTF-8 first.
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// A list line as a decimal number, as the runtime converts it: a text that is none raises ConversionError.
double Number(const QString& text) { return Variant(Utf8(text)).toDouble(); }

// Check boxes reach the SQL as the numbers 1 and 0.
double Flag(bool on) { return on ? 1 : 0; }

// Text of spaces and line breaks only counts as not given.
bool Blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

// A break index outside the table, such as -1 from a combo with nothing chosen, gives nullptr, and
// openMainQuery then ends the run without a message.
Query* TF_REstoqueGeral::mainQueryOf(int quebra) {
  return quebra >= 0 && quebra < kQuebras ? &(this->*kConsultaDaQuebra[quebra]) : nullptr;
}

// Builds the report only after openMainQuery has opened and bound the main query; the preview
// window lives only while Execute runs, and any sender other than the preview button prints.
void TF_REstoqueGeral::Imprime_Visualiza(QObject* Sender) {
  Query* consulta = openMainQuery();
  if (!consulta) return;
  est03::report::Report& report = PrepareReport(*consulta);
  if (Sender == static_cast<QObject*>(B_Visualiza)) {
    report.deviceType = est03::report::DeviceType::Screen;
    report.allowPrintToFile = true;
    auto F_Preview = std::make_unique<TF_Preview>(this);
    F_Preview->Execute(report);
  } else {
    report.deviceType = est03::report::DeviceType::Printer;
    report.print(this);
  }
}

// Replaces ppReport with the layout of the chosen break and report type, then rebuilds pipelines_
// so that the layout's own pipeline reads the main query and each subreport reads its box-list
// template; a layout naming a template the window has not loaded throws instead of printing an
// empty list.
est03::report::Report& TF_REstoqueGeral::PrepareReport(Query& main) {
  ppReport = est03::layouts::LoadStockLayout(
      est03::layouts::LayoutOfBreak(cmbQuebra->currentIndex(), rgTipoRelatorio->itemIndex() == 0));
  est03::report::Report& report = *ppReport;
  report.showModal = [](QDialog& dialog) { return est03::ui::ShowModal(dialog); };
  pipelines_.clear();
  // The window opens every query itself: the main one in the run, the box lists in the detail computations.
  auto bind = [&](const std::string& name, Query& query) {
    pipelines_.push_back(std::make_unique<est03::report::QueryPipeline>(query, false));
    report.setPipeline(name, pipelines_.back().get());
  };
  bind(report.layout().pipeline, main);
  for (est03::report::Band& band : report.layout().bands)
    for (est03::report::Component& c : band.components)
      if (c.type == est03::report::ComponentType::SubReport) {
        Query* list = templateQuery(c.child->pipeline);
        if (!list) throw std::logic_error("The box-list template " + c.child->pipeline + " is not loaded");
        bind(c.child->pipeline, *list);
      }
  BindBandComputations(report);
  return report;
}

Query* TF_REstoqueGeral::openMainQuery() {
  setActiveControl(edtEspecieMovimento);

  if (ckbMixProduto->isChecked() && edtMixProduto->text().isEmpty()) {
    MessageDlg(QString::fromUtf8("ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique."),
               MsgKind::Warning);
    return nullptr;
  }

  // An empty start date is refused by ValidaPeriodos below; it gives no stock age to show meanwhile.
  if (Chk_Periodo->isChecked() && !DT_Inicial->isEmpty()) {
    // Stock age in whole days from the production start to the server's today: a start 10.7 days
    // back truncates to 10, which overwrites the final stock days before ValidaDiasEstoque checks
    // them.
    const double hoje = est03::DateOf(est03::db::DataHoraServidor());
    EdtDiasEstoqueFim->setText(QString::number(static_cast<long long>(std::trunc(hoje - DT_Inicial->date()))));
  }

  const int quebra = cmbQuebra->currentIndex();
  // The slaughter classification break (11) accepts only Tendal checked alone; Tendal with
  // Desossa, or no type at all, is refused.
  const bool somenteTendal =
      chkTendal->isChecked() && !chkDesossa->isChecked() && !chkMiudos->isChecked() && !chkSubProduto->isChecked();
  if (quebra == kQuebraClassificacaoAbate && !somenteTendal) {
    MessageDlg(
        QString::fromUtf8("ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal."),
        MsgKind::Warning);
    return nullptr;
  }

  // An empty line or "0" means no line; any other code must exist in KOLVA_VEN.LINHA, or the run
  // ends with a ConversionError rather than a message, before the periods are checked.
  const QString linha = edLinha->text().trimmed();
  if (linha.isEmpty() || linha == "0") {
    v_sequencialLinha = 0;
  } else {
    const Variant sequencial = est03::db::BuscaCampo("KOLVA_VEN.LINHA", "SEQUENCIAL_LINHA", kCodigoLinhaSemZeros,
                                                     "", Variant(Utf8(edLinha->text())));
    if (sequencial.isNull())
      throw est03::ConversionError("Linha de Produto '" + Utf8(edLinha->text()) + "' não cadastrada");
    v_sequencialLinha = sequencial.toDouble();
  }

  // Both checks must pass before any list is staged, so a refused run leaves KOLVA.CLAUSULA_IN as
  // the previous run left it.
  if (!ValidaPeriodos() || !ValidaDiasEstoque()) return nullptr;

  // Flags, headings and the four staged lists are reset on each run, so a list left blank now
  // cannot keep filtering by what an earlier run staged.
  vUtilizaFiltroLote = vUtilizaFiltroSIF = vUtilizaFiltroEspecieMovimento = 0;
  vUtilizaFiltroMixProduto = vUtilizaFiltroDataBase = 0;
  cabecalhoSIF.clear();
  cabecalhoEspecieMovimento.clear();
  cabecalhoMixProduto.clear();
  for (int32_t chave : {kChaveLote, kChaveSif, kChaveEspecie, kChaveMix}) est03::db::LimpaClausulaIn(chave);

  stageLists();
  if (ckbMixProduto->isChecked()) stageMix();
  // dataBaseAllowed sets vUtilizaFiltroDataBase before it checks, and a refusal ends the run with
  // the lists already staged.
  if (ckbDataBase->isChecked() && !dataBaseAllowed()) return nullptr;

  // The query is closed before binding so that the new values reach the next open, whose
  // before-open handler then switches the segments.
  Query* consulta = mainQueryOf(quebra);
  if (!consulta) return nullptr;
  consulta->close();
  bindMainParameters(*consulta, quebra);
  consulta->open();

  // Only the nomenclature and chamber-and-address breaks refuse an empty result; every other break
  // goes on to an empty report.
  if (quebra == kQuebraNomenclatura && consulta->isEmpty()) {
    MessageDlg(QString::fromUtf8("Não existe dados para Impressão"), MsgKind::Warning);
    return nullptr;
  }
  if (quebra == kQuebraCamaraEndereco && consulta->isEmpty()) {
    MessageDlg(QString::fromUtf8("Atenção! Para os parâmetros informados não existe dados para ser impresso!"),
               MsgKind::Information);
    return nullptr;
  }
  return consulta;
}

// The production period is checked first, and each failure puts the focus on the period's start
// date; an end date equal to the start passes.
bool TF_REstoqueGeral::ValidaPeriodos() {
  // An empty production date is refused like an empty packing date: it would select no box at all.
  if (Chk_Periodo->isChecked() &&
      (DT_Inicial->isEmpty() || DT_Final->isEmpty() || DT_Final->date() < DT_Inicial->date())) {
    MessageDlg(QString::fromUtf8("Período de Produção inválido!"), MsgKind::Error);
    setActiveControl(DT_Inicial);
    return false;
  }
  if (chk_dataEmbalagem->isChecked() && (DT_EmbalagemInicio->isEmpty() || DT_EmbalagemFim->isEmpty() ||
                                         DT_EmbalagemFim->date() < DT_EmbalagemInicio->date())) {
    MessageDlg(QString::fromUtf8("Período de Embalagem inválido!"), MsgKind::Error);
    setActiveControl(DT_EmbalagemInicio);
    return false;
  }
  return true;
}

// The focus moves only to a field the user can reach, hidden or disabled fields keep it where it
// is; text that is no number makes EditFloat raise instead of showing a message.
bool TF_REstoqueGeral::ValidaDiasEstoque() {
  auto refuse = [this](const char* message, QLineEdit* field) {
    MessageDlg(QString::fromUtf8(message), MsgKind::Warning);
    if (field->isEnabled() && field->isVisible()) setActiveControl(field);
    return false;
  };
  if (Blank(EdtDiasEstoqueIni->text()))
    return refuse("ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique.",
                  EdtDiasEstoqueIni);
  if (Blank(EdtDiasEstoqueFim->text()))
    return refuse("ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique.",
                  EdtDiasEstoqueFim);
  // For example, 30 initial and 10 final days are refused, while 10 and 10 pass.
  if (EditFloat(EdtDiasEstoqueFim) < EditFloat(EdtDiasEstoqueIni))
    return refuse(
        "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque "
        "Inicial. Por favor verifique.",
        EdtDiasEstoqueFim);
  return true;
}

// Lot and SIF lines are staged as numbers and movement kinds as text; the lot list keeps no
// heading.
void TF_REstoqueGeral::stageLists() {
  stageList(memoLoteAbate, kChaveLote, vUtilizaFiltroLote, nullptr, true);
  stageList(MemoSIF, kChaveSif, vUtilizaFiltroSIF, &cabecalhoSIF, true);
  stageList(edtEspecieMovimento, kChaveEspecie, vUtilizaFiltroEspecieMovimento, &cabecalhoEspecieMovimento, false);
}

// Every non-blank line sets the flag, even one that fails; a failing line shows its own message
// and is left out of both the staged list and the heading. Lines "12", " 13 " and "x" stage 12 and
// 13, warn about x and head the report "12, 13".
void TF_REstoqueGeral::stageList(QPlainTextEdit* memo, int32_t chave, double& flag, QString* cabecalho,
                                 bool numeric) {
  const QString text = memo->toPlainText();
  if (Blank(text)) {
    if (cabecalho) *cabecalho = "<Todos>";
    return;
  }
  QStringList echoed;
  for (const QString& line : text.split('\n')) {
    if (Blank(line)) continue;
    flag = 1;
    try {
      // Blanks around a value are no part of it: "DEV, TRA" typed on one line each finds TRA too.
      const QString value = line.trimmed();
      est03::db::InsereClausulaIn(chave, numeric ? Variant(Number(value)) : Variant(Utf8(value)));
    } catch (const std::exception&) {
      MessageDlg(QString::fromUtf8("Campo Inválido: ") + line, MsgKind::Warning);
      continue;
    }
    echoed << line.trimmed();
  }
  if (cabecalho) *cabecalho = echoed.join(", ");
}

// The mix's items are staged as product keys under kChaveMix; through the DECODE, a mix number 0
// stages the items of every mix.
void TF_REstoqueGeral::stageMix() {
  vUtilizaFiltroMixProduto = 1;
  cabecalhoMixProduto = edtMixProduto->text() + " - " + txtMixProduto->text();
  Query itens;
  itens.sql().add("SELECT SEQUENCIAL_PRODUTO ");
  itens.sql().add("  FROM KOLVA_VEN.PRODUTO_MIX_ITEM ");
  itens.sql().add(" WHERE ID_PRODUTO_MIX = DECODE(:ID_PRODUTO_MIX, 0, ID_PRODUTO_MIX, :ID_PRODUTO_MIX)");
  itens.paramByName("ID_PRODUTO_MIX").setAsFloat(EditFloat(edtMixProduto));
  for (itens.open(); !itens.eof(); itens.next())
    est03::db::InsereClausulaIn(kChaveMix, Variant(itens.field(0).asFloat()));
}

// A blank or non-numeric warehouse becomes 0, which the DECODE reads as every warehouse; any box
// of the last 100 days marked expedited or cancelled without an exit date refuses the base date.
bool TF_REstoqueGeral::dataBaseAllowed() {
  vUtilizaFiltroDataBase = 1;
  if (Blank(Edt_Almoxarifado->text())) Edt_Almoxarifado->setText("0");
  double almoxarifado = 0;
  try {
    almoxarifado = EditFloat(Edt_Almoxarifado);
  } catch (const est03::ConversionError&) {
    Edt_Almoxarifado->setText("0");
  }
  Query saidas;
  saidas.sql().add(" select 1 existe    ");
  saidas.sql().add("  from kolva_pcp.lote_entrada l ");
  saidas.sql().add("      ,kolva_mat.almoxarifado a     ");
  saidas.sql().add(" where nvl(l.expedido,0)+nvl(l.cancelado,0) > 0 ");
  saidas.sql().add("   and l.data_movimentacao_saida is null ");
  saidas.sql().add("   and l.data_producao >= sysdate-100 ");
  saidas.sql().add("   and a.codigo_almoxarifado = l.codigo_almoxarifado ");
  saidas.sql().add(
      "   and a.codigo_almoxarifado = decode(:codigo_almoxarifado,0,a.codigo_almoxarifado,:codigo_almoxarifado) ");
  saidas.sql().add("   order by nvl(l.expedido,0)+nvl(l.cancelado,0), l.data_movimentacao_saida ");
  saidas.paramByName("codigo_almoxarifado").setAsFloat(almoxarifado);
  saidas.open();
  if (saidas.eof()) return true;
  MessageDlg(QString::fromUtf8("OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base "
                               "existem etiquetas expedidas ou canceladas sem registro no campo data movimentação "
                               "saída"),
             MsgKind::Warning);
  return false;
}

// The slaughter classification break leaves the product type flags and FILTRA_DATA_BASE unbound,
// so its query keeps whatever values they already hold.
void TF_REstoqueGeral::bindMainParameters(Query& q, int quebra) {
  // The chamber-and-address template binds everything in its own before-open handler.
  if (quebra == kQuebraCamaraEndereco) return;
  const bool classificacao = quebra == kQuebraClassificacaoAbate;
  q.paramByName("P_CODIGO_EMPRESA").setAsFloat(EditFloat(edt_empresa));
  q.paramByName("P_CODIGO_PRODUTO").setAsFloat(EditFloat(EdtProduto));
  q.paramByName("P_LINHA").setAsFloat(v_sequencialLinha);
  q.paramByName("P_CAMARA").setAsFloat(EditFloat(edCamara));
  q.paramByName("P_CONTRATO").setAsFloat(EditFloat(edContrato));
  q.paramByName("P_DATA_INICIAL").setAsDate(DT_Inicial->date());
  q.paramByName("P_DATA_FINAL").setAsDate(DT_Final->date());
  q.paramByName("P_DIA_ESTOQUE_INI").setAsFloat(EditFloat(EdtDiasEstoqueIni));
  q.paramByName("P_DIA_ESTOQUE_FIM").setAsFloat(EditFloat(EdtDiasEstoqueFim));
  q.paramByName("P_TENDAL").setAsFloat(Flag(chkTendal->isChecked()));
  if (!classificacao) {
    q.paramByName("P_DESOSSA").setAsFloat(Flag(chkDesossa->isChecked()));
    q.paramByName("P_MIUDO").setAsFloat(Flag(chkMiudos->isChecked()));
    q.paramByName("P_SUBPRODUTO").setAsFloat(Flag(chkSubProduto->isChecked()));
    q.paramByName("FILTRA_DATA_BASE").setAsFloat(vUtilizaFiltroDataBase);
  }
  q.paramByName("FILTRA_SIF").setAsFloat(vUtilizaFiltroSIF);
  q.paramByName("FILTRA_PROD_BLOQ").setAsFloat(grpbxProducaoBloqueada->itemIndex());
  // A date of zero or less counts as no base date and is bound as null.
  if (edtDataBase->date() > 0)
    q.paramByName("DATA_BASE").setAsDateTime(edtDataBase->date());
  else
    q.paramByName("DATA_BASE").clear();
  q.paramByName("P_ID_TIPO_CONSERVACAO").setAsFloat(EditFloat(edtConservacao));
  // Only the Q_Produto and Q_LoteSeparacao breaks take the grouping flags: break 8 binds
  // AGRUPA_SIF 1 and AGRUPA_VALIDADE 0, break 7 the reverse, breaks 4 and 13 both 0.
  if (quebra == kQuebraProduto || quebra == kQuebraValidade || quebra == kQuebraSif ||
      quebra == kQuebraLoteSeparacao) {
    q.paramByName("AGRUPA_SIF").setAsFloat(Flag(quebra == kQuebraSif));
    q.paramByName("AGRUPA_VALIDADE").setAsFloat(Flag(quebra == kQuebraValidade));
  }
}
