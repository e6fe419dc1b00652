// The code fields' lookups: leaving a field normalises its code and shows the description read from the host
// database; the company, warehouse, product, mix and address fields also refuse codes they cannot find. The
// search buttons (and F3) open the search dialogs on the statements of stock_report/lookups. Codes, typed or
// taken from other fields, reach the statements only as bound parameters.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <memory>
#include <optional>
#include <stdexcept>

#include "db/lookups.h"
#include "db/query.h"
#include "forms/messages.h"
#include "search/global_search5.h"
#include "search/global_search5_report.h"
#include "search/multiple_selection_search5.h"
#include "stock_report/lookup_statements.h"
#include "stock_report/report_window.h"

using est03::Variant;
using est03::db::BuscaCampo;
using est03::ui::MsgKind;

namespace {

Variant Code(const QString& text) { return Variant(text.toStdString()); }

QString Text(const Variant& value) { return QString::fromStdString(value.toString()); }

// Reads field from table for the row whose keyColumn equals code, with an empty string as
// BuscaCampo's fourth argument, and turns the result into text for a label.
QString DescriptionOf(const char* table, const char* field, const char* keyColumn, const QString& code) {
  return Text(BuscaCampo(table, field, keyColumn, "", Code(code)));
}

// Only the contract and chamber fields pass loneMinusToo, because they are the fields that take a
// minus for their -1 code; a field left as just "-" then reads "0", meaning every one, instead of
// a half-typed negative.
void EmptyBecomes0(QLineEdit* edit, bool loneMinusToo = false) {
  if (edit->text().isEmpty() || (loneMinusToo && edit->text() == "-")) edit->setText("0");
}

// A whole-number code, 0 when the text is not one.
int IntegerOr0(const QString& text) {
  // Examples: " 12 " gives 12, "" gives 0 and "1a" gives 0, so the address queries always get a
  // number.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

// Every search dialog and the warehouse check read their SQL from the named entry of
// stock::Lookup, so the dialog and the check run the same statement.
QString Statement(const char* search) { return QString::fromStdString(est03::stock::Lookup(search).sql); }

template <typename Dialog>
Dialog& Shared(Dialog* dialog) {
  // Both search dialogs are reached through shared pointers. A missing one raises std::logic_error
  // here instead of being dereferenced.
  if (!dialog) throw std::logic_error("the search dialogs are not created");
  return *dialog;
}

// The single-value search as the filter fields open it; null when the user cancels.
Variant SearchCode(const char* search, int defaultOperator, const est03::search::SqlParams& params = {}) {
  // Every single-value search opens the same shared dialog, so only the statement, the default
  // operator and the parameters change from field to field.
  return Shared(F_PesquisaGlobal5)
      .Open(Statement(search), 1, 2, defaultOperator, est03::search::pgWordSearch, "", params);
}

// Default operators handed to the dialogs: the code searches open with kIniciado, and the
// conservation and multiple-selection searches open with kContendo.
constexpr int kIniciado = 1;
constexpr int kContendo = 3;

// The first code chosen in the check-box search, or nothing.
std::optional<QString> FirstChecked(const char* search, est03::search::SqlParams params) {
  // The statement and parameters are stored on the shared dialog, so each call overwrites whatever
  // the previous search left there.
  TF_PesquisaGlobal5Report& dialog = Shared(F_PesquisaGlobal5Report);
  dialog.parametrosPesquisa.Sql = Statement(search);
  dialog.parametrosPesquisa.parametros = std::move(params);
  const std::optional<QStringList> chosen = dialog.Open();
  // A cancel and an empty selection give the same answer. When several boxes are checked, only the
  // first code is used.
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  return chosen->first();
}

// The codes chosen in a multiple-selection search of its own, appended as lines of list.
void AppendChosen(const char* search, const est03::search::SqlParams& params, QPlainTextEdit* list) {
  // This dialog is created for the call and destroyed when it returns. Existing lines of list are
  // kept, and each chosen code is added as a new line.
  auto dialog = std::make_unique<TF_PesquisaMultiplaSelecao5>();
  const std::optional<QStringList> chosen =
      dialog->Open(Statement(search), 1, 2, kContendo, pgWordSearchMultiplaSelecao, "", params);
  if (!chosen) return;
  for (const QString& code : *chosen) list->appendPlainText(code);
}

}  // namespace

// The comparison is with the exact text "0", so "00" is looked up as a code. "0" shows <Todas> and
// sets the lot row from the current company instead.
void TF_REstoqueGeral::edt_empresaExit() {
  EmptyBecomes0(edt_empresa);
  if (edt_empresa->text() != "0") {
    Label4->setText(DescriptionOf("KOLVA_FIS.Empresa", "Razao_Social", "Codigo_empresa", edt_empresa->text()));
    ConfiguraPainelLote(Code(edt_empresa->text()).toDouble());
  } else {
    Label4->setText("<Todas>");
    ConfiguraPainelLote(est03::db::EmpresaAtual());
  }
  // This runs for every exit, so leaving the company field always replaces the warehouse field
  // with that company's default warehouse.
  CarregaAlmoxarifadoPadrao(edt_empresa->text());
}

void TF_REstoqueGeral::Edt_AlmoxarifadoExit() {
  EmptyBecomes0(Edt_Almoxarifado);
  QString codigo = Edt_Almoxarifado->text();
  // The text is copied because PesquisaAlmoxarifado may rewrite its code argument. With pesquisar
  // false no dialog opens, and only the typed code is checked.
  PesquisaAlmoxarifado(Code(edt_empresa->text()).toInt(), codigo, false);
}

// For company "0" the default warehouse is read for the current company, but the check that
// follows is called with company 0.
void TF_REstoqueGeral::CarregaAlmoxarifadoPadrao(const QString& codigoEmpresa) {
  est03::db::Query q;
  q.sql().add("SELECT ALMOXARIFADO_PADRAO");
  q.sql().add("  FROM KOLVA_VEN.PARAMETROS");
  q.sql().add(" WHERE CODIGO_EMPRESA = :codigo_empresa");
  q.paramByName("codigo_empresa")
      .setAsFloat(codigoEmpresa != "0" ? Code(codigoEmpresa).toDouble() : est03::db::EmpresaAtual());
  q.open();
  Edt_Almoxarifado->setText(q.eof() ? "0" : QString::number(q.fieldByName("ALMOXARIFADO_PADRAO").asInteger()));
  QString codigo = Edt_Almoxarifado->text();
  PesquisaAlmoxarifado(codigoEmpresa == "0" ? 0 : Code(codigoEmpresa).toInt(), codigo, false);
}

void TF_REstoqueGeral::PesquisaAlmoxarifado(int codigoEmpresa, QString& codigoAlmoxarifado, bool pesquisar) {
  // A plain "0" with no search only sets the label and leaves the field as it is.
  if (codigoAlmoxarifado.trimmed() == "0" && !pesquisar) {
    lbl_AlmoxarifadoDescricao->setText("<Todos>");
    return;
  }
  const est03::search::SqlParams empresa = {{"codigo_empresa", Variant(static_cast<int32_t>(codigoEmpresa))}};
  // With pesquisar set, a cancel or an empty choice becomes "0", which falls into the reset just
  // below.
  if (pesquisar) codigoAlmoxarifado = FirstChecked("almoxarifado", empresa).value_or("0");
  if (codigoAlmoxarifado.trimmed() == "0") {
    lbl_AlmoxarifadoDescricao->setText("<Todos>");
    Edt_Almoxarifado->setText("0");
    return;
  }
  est03::db::Query q;
  // The search statement is wrapped as a subquery, so the statement must return columns named
  // "Código" and "Descrição". They are read back by position: 0 is the code, 1 is the description.
  q.sql().add("SELECT A.\"Código\", A.\"Descrição\"");
  q.sql().add("  FROM (" + Statement("almoxarifado").toStdString() + ") A");
  q.sql().add(" WHERE A.\"Código\" = :codigo_almoxarifado");
  // This binds codigo_empresa, the same parameter the search dialog passes to this statement.
  est03::search::BindParams(q, empresa);
  q.paramByName("codigo_almoxarifado").setAsString(codigoAlmoxarifado.trimmed().toStdString());
  q.open();
  if (!q.eof()) {
    lbl_AlmoxarifadoDescricao->setText(QString::fromStdString(q.field(1).asString()));
    // The code is written back in the form the statement returns, both to the caller's reference
    // and to the field.
    codigoAlmoxarifado = QString::fromStdString(q.field(0).asString());
    Edt_Almoxarifado->setText(codigoAlmoxarifado);
    return;
  }
  // When the code is not found, the typed text stays in the field, focus returns to it and the
  // label is emptied.
  est03::ui::MessageBoxWithTitle(QString::fromUtf8("Almoxarifado não localizado!"),
                                 QString::fromUtf8("..:: Atenção ::.."), MsgKind::Warning);
  Edt_Almoxarifado->setFocus();
  lbl_AlmoxarifadoDescricao->clear();
}

void TF_REstoqueGeral::edLinhaExit() {
  EmptyBecomes0(edLinha);
  // Line codes are texts of digits: "010" is line 10 as "0101" is chamber 101, and "00" is every line.
  QString codigo = edLinha->text();
  while (codigo.size() > 1 && codigo.startsWith('0') && codigo[1].isDigit()) codigo.remove(0, 1);
  // The field is only rewritten when zeros were actually stripped. For example, "0010" becomes
  // "10", while "0" and "-" stay as they are.
  if (codigo != edLinha->text()) edLinha->setText(codigo);
  lblLinha->setText(codigo == "0" ? "<Todas>"
                                  : DescriptionOf("KOLVA_VEN.LINHA", "DESCRICAO", kCodigoLinhaSemZeros, codigo));
}

void TF_REstoqueGeral::edCamaraExit() {
  EmptyBecomes0(edCamara, true);
  const int codigo = Code(edCamara->text()).toInt();
  if (codigo == -1)
    lblCamara->setText(QString::fromUtf8("<Sem Câmara>"));
  else if (codigo == 0)
    lblCamara->setText("<Todas>");
  else
    lblCamara->setText(DescriptionOf("KOLVA_MAT.CAMARA", "DESCRICAO", "CODIGO_CAMARA", edCamara->text()));
  // In the chamber-and-address break, a new chamber may change whether its address is split into
  // parts, so the address rows are rebuilt.
  if (cmbQuebra->currentIndex() == kQuebraCamaraEndereco) ConfiguraPainelEndereco(true);
}

void TF_REstoqueGeral::edContratoExit() {
  EmptyBecomes0(edContrato, true);
  const int codigo = Code(edContrato->text()).toInt();
  // -1 and 0 are pseudo-codes that are never looked up. Q_CamaraEnderecoBeforeOpen maps -1 to
  // SEM_CONTRATO and 0 to no contract filter.
  if (codigo == -1)
    lblContrato->setText(" <Sem Contrato>");
  else if (codigo == 0)
    lblContrato->setText("<Todos>");
  else
    lblContrato->setText(
        DescriptionOf("KOLVA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", edContrato->text()));
}

void TF_REstoqueGeral::edtConservacaoExit() {
  EmptyBecomes0(edtConservacao);
  txtConservacao->setText(Code(edtConservacao->text()).toInt() == 0
                              ? "<Todos>"
                              : DescriptionOf("KOLVA_VEN.TIPO_CONSERVACAO", "DESCRICAO", "ID_TIPO_CONSERVACAO",
                                              edtConservacao->text()));
}

void TF_REstoqueGeral::EdtProdutoExit() {
  EmptyBecomes0(EdtProduto);
  if (EdtProduto->text() == "0") {
    Label8->setText("<Todos>");
    return;
  }
  est03::db::Query q;
  q.sql().add("SELECT P.DESCRICAO");
  q.sql().add("  FROM KOLVA_VEN.PRODUTO P, KOLVA_VEN.LINHA L");
  q.sql().add(" WHERE L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA");
  q.sql().add("   AND P.CODIGO_PRODUTO = :codigo_produto");
  // The line is bound as text. '0' accepts every line, and LTRIM lets "010" match a stored "10" or
  // "0010".
  q.sql().add("   AND (:codigo_linha = '0' OR LTRIM(L.CODIGO_LINHA, '0') = LTRIM(:codigo_linha, '0'))");
  q.sql().add("   AND (:id_tipo_conservacao = 0 OR P.ID_TIPO_CONSERVACAO = :id_tipo_conservacao)");
  q.paramByName("codigo_produto").setAsFloat(Code(EdtProduto->text()).toDouble());
  q.paramByName("codigo_linha").setAsString(edLinha->text().toStdString());
  q.paramByName("id_tipo_conservacao").setAsFloat(Code(edtConservacao->text()).toDouble());
  q.open();
  if (!q.eof()) {
    Label8->setText(QString::fromStdString(q.field(0).asString()));
    return;
  }
  // When the product is not found, the field goes back to "0" but Label8 keeps the description it
  // showed before.
  est03::ui::MessageDlg(QString::fromUtf8("Produto não encontrado para esta linha ou não cadastrado no sistema!"),
                        MsgKind::Warning);
  EdtProduto->setText("0");
  EdtProduto->setFocus();
}

void TF_REstoqueGeral::edtMixProdutoExit() {
  // The field is ignored while the mix checkbox is off; ckbMixProduto clears it whenever the box
  // changes.
  if (!ckbMixProduto->isChecked()) return;
  if (edtMixProduto->text().isEmpty()) {
    txtMixProduto->clear();
    return;
  }
  const Variant descricao =
      BuscaCampo("KOLVA_VEN.PRODUTO_MIX", "DESCRICAO", "ID_PRODUTO_MIX", "", Code(edtMixProduto->text()));
  // A null value from BuscaCampo means no mix has this code.
  if (!descricao.isNull()) {
    txtMixProduto->setText(Text(descricao));
    return;
  }
  est03::ui::MessageDlg(QString::fromUtf8("Mix de Produto não encontrado ou não cadastrado no sistema!"),
                        MsgKind::Warning);
  edtMixProduto->clear();
  txtMixProduto->clear();
}

void TF_REstoqueGeral::Edt_EnderecoExit() {
  const int endereco = IntegerOr0(Edt_Endereco->text());
  if (endereco == 0) {
    Edt_Endereco->setText("0");
    Lbl_Endereco->setText("<Todos>");
    return;
  }
  est03::db::Query q;
  q.sql().add("SELECT E.BUSCA, E.DESCRICAO, E.ID_ENDERECO_ALMOXARIFADO");
  q.sql().add("  FROM KOLVA_MAT.ENDERECO_ALMOXARIFADO E, KOLVA_MAT.CAMARA C");
  q.sql().add(" WHERE C.ID_CAMARA = E.ID_CAMARA");
  // NVL and the zero test let a 0 or unset chamber or warehouse match every one, so the address
  // only has to exist under the filters that are set.
  q.sql().add("   AND (NVL(:codigo_camara, 0) = 0 OR C.CODIGO_CAMARA = :codigo_camara)");
  q.sql().add("   AND (NVL(:codigo_almoxarifado, 0) = 0 OR E.CODIGO_ALMOXARIFADO = :codigo_almoxarifado)");
  q.sql().add("   AND E.BUSCA = :codigo_endereco");
  q.paramByName("codigo_camara").setAsFloat(IntegerOr0(edCamara->text()));
  q.paramByName("codigo_almoxarifado").setAsFloat(IntegerOr0(Edt_Almoxarifado->text()));
  q.paramByName("codigo_endereco").setAsFloat(endereco);
  q.open();
  if (!q.eof()) {
    // The address id kept here is what Q_CamaraEnderecoBeforeOpen binds as
    // ID_ENDERECO_ALMOXARIFADO. A failed check sets it back to "0".
    V_Id_EnderecoAlmoxarifado = QString::fromStdString(q.fieldByName("ID_ENDERECO_ALMOXARIFADO").asString());
    Lbl_Endereco->setText(QString::fromStdString(q.fieldByName("DESCRICAO").asString()));
    return;
  }
  est03::ui::MessageDlg(QString::fromUtf8("Endereço inválido ou não cadastrado."), MsgKind::Warning);
  V_Id_EnderecoAlmoxarifado = "0";
  Lbl_Endereco->clear();
  Edt_Endereco->setFocus();
}

// A single-value search: a choice replaces the code and the field's exit handler runs at once; a cancel
// changes nothing.
void TF_REstoqueGeral::btn_empresaClick(QObject*) {
  const Variant codigo = SearchCode("empresa", kIniciado);
  if (codigo.isNull()) return;
  edt_empresa->setText(Text(codigo));
  edt_empresaExit();
}

void TF_REstoqueGeral::b_almoxarifadoClick(QObject*) {
  QString codigo = Edt_Almoxarifado->text();
  // Passing true opens the check-box dialog every time, whatever code the field already holds.
  PesquisaAlmoxarifado(Code(edt_empresa->text()).toInt(), codigo, true);
}

void TF_REstoqueGeral::b_LinhaClick(QObject*) {
  setActiveControl(edLinha);
  const Variant codigo = SearchCode("linha", kIniciado);
  if (codigo.isNull()) return;
  edLinha->setText(Text(codigo));
  edLinhaExit();
}

void TF_REstoqueGeral::b_CamaraClick(QObject*) {
  setActiveControl(edCamara);
  const Variant codigo = SearchCode("camara", kIniciado);
  if (codigo.isNull()) return;
  edCamara->setText(Text(codigo));
  edCamaraExit();
}

void TF_REstoqueGeral::b_ContratoClick(QObject*) {
  setActiveControl(edContrato);
  // A company of "0" is passed as 0, with no fallback to the current company.
  const Variant codigo =
      SearchCode("contrato", kIniciado, {{"codigo_empresa", Code(edt_empresa->text()).toDouble()}});
  if (codigo.isNull()) return;
  edContrato->setText(Text(codigo));
  edContratoExit();
}

void TF_REstoqueGeral::btnConservacaoClick(QObject*) {
  setActiveControl(edtConservacao);
  const Variant codigo = SearchCode("conservacao", kContendo);
  if (codigo.isNull()) return;
  edtConservacao->setText(Text(codigo));
  edtConservacaoExit();
}

void TF_REstoqueGeral::SpeedButton1Click(QObject*) {
  // The product search is filtered by the raw line text and by the conservation code.
  const Variant codigo = SearchCode(
      "produto", kIniciado,
      {{"codigo_linha", Code(edLinha->text())}, {"id_tipo_conservacao", Code(edtConservacao->text()).toDouble()}});
  if (codigo.isNull()) return;
  EdtProduto->setText(Text(codigo));
  EdtProdutoExit();
}

void TF_REstoqueGeral::btnMixProdutoClick(QObject*) {
  const Variant codigo = SearchCode("mix_produto", kIniciado);
  if (codigo.isNull()) return;
  edtMixProduto->setText(Text(codigo));
  edtMixProdutoExit();
}

void TF_REstoqueGeral::SpB_EnderecoClick(QObject*) {
  setActiveControl(Edt_Endereco);
  const std::optional<QString> codigo =
      FirstChecked("endereco", {{"codigo_almoxarifado", Variant(IntegerOr0(Edt_Almoxarifado->text()))},
                                {"codigo_camara", Variant(IntegerOr0(edCamara->text()))}});
  if (!codigo) return;
  Edt_Endereco->setText(*codigo);
  Edt_EnderecoExit();
}

void TF_REstoqueGeral::btnLoteAbateClick(QObject*) {
  const QString empresa = edt_empresa->text().trimmed();
  const double codigoEmpresa =
      empresa != "0" && !empresa.isEmpty() ? Code(empresa).toDouble() : est03::db::EmpresaAtual();
  setActiveControl(memoLoteAbate);
  AppendChosen("lote_abate", {{"codigo_empresa", codigoEmpresa}}, memoLoteAbate);
}

void TF_REstoqueGeral::btnEspecieMovimentoClick(QObject*) {
  // F3 calls this directly, bypassing the button, so the disabled check stops the search from
  // opening through the key.
  if (!btnEspecieMovimento->isEnabled()) return;
  setActiveControl(edtEspecieMovimento);
  AppendChosen("especie_movimento", {}, edtEspecieMovimento);
}
