// The rules that enable, show, reset and resize the filter window's controls while the user works: the lot
// row per company, the address rows of the chamber-and-address break, the product mix, the product types that
// are never all unchecked, the date ranges, the report type and the stock-age bounds.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "db/query.h"
#include "forms/filter_controls.h"
#include "stock_report/report_window.h"

namespace {

// The window height with the lot row shown. Without the row it is this minus pnlLote's minimum
// height; for example, with a 30-pixel minimum the height is 697.
constexpr int kHeightWithLotRow = 727;
constexpr int kAddressRowHeight = 26;

// A code as a number, 0 when the text is not one.
double NumberOr0(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok ? value : 0;
}

void ReplaceEmptyBy0(QLineEdit* edit) {
  if (edit->text().trimmed().isEmpty()) edit->setText("0");
}

}  // namespace

void TF_REstoqueGeral::ConfiguraPainelLote(double codigoEmpresa) {
  // Q_Parametros is closed first so the new company value takes effect on open. Its template has
  // no before-open handler, so this binding is the only one it gets.
  Q_Parametros.close();
  Q_Parametros.paramByName("codigo_empresa").setAsFloat(codigoEmpresa);
  Q_Parametros.open();
  const bool imprimeLote =
      !Q_Parametros.eof() && Q_Parametros.fieldByName("IMPRIME_LOTE_ABATE_TESTEIRA").asFloat() == 1;
  pnlLote->setVisible(imprimeLote);
  setFixedHeight(imprimeLote ? kHeightWithLotRow : kHeightWithLotRow - pnlLote->minimumHeight());
}

bool TF_REstoqueGeral::CamaraPossuiEstruturaEndereco(double codigoCamara) {
  est03::db::Query q;
  q.sql().add("SELECT 1 EXISTE");
  q.sql().add("  FROM KOLVA_MAT.CAMARA C");
  q.sql().add(" WHERE C.CODIGO_CAMARA = :codigo_camara");
  // A chamber counts as structured when at least one of camara, rua, coluna, nivel or apto has
  // both a position and a size.
  q.sql().add("   AND ((C.POSICAO_CAMARA IS NOT NULL AND C.TAMANHO_CAMARA IS NOT NULL)");
  q.sql().add("     OR (C.POSICAO_RUA IS NOT NULL AND C.TAMANHO_RUA IS NOT NULL)");
  q.sql().add("     OR (C.POSICAO_COLUNA IS NOT NULL AND C.TAMANHO_COLUNA IS NOT NULL)");
  q.sql().add("     OR (C.POSICAO_NIVEL IS NOT NULL AND C.TAMANHO_NIVEL IS NOT NULL)");
  q.sql().add("     OR (C.POSICAO_APTO IS NOT NULL AND C.TAMANHO_APTO IS NOT NULL))");
  q.paramByName("codigo_camara").setAsFloat(codigoCamara);
  q.open();
  return !q.eof();
}

void TF_REstoqueGeral::ConfiguraPainelEndereco(bool exibir) {
  Pnl_CamaraEndereco->setVisible(exibir);
  if (exibir) {
    Pnl_CamaraEndereco->setFixedHeight(kAddressRowHeight);
    // A structured chamber searches by the part fields, so the single address code is reset to "0"
    // and the code row is hidden.
    if (CamaraPossuiEstruturaEndereco(NumberOr0(edCamara->text()))) {
      Pnl_EstruturaEndereco->show();
      Pnl_Endereco->hide();
      Edt_Endereco->setText("0");
      Lbl_Endereco->setText("<Todos>");
    } else {
      // For a chamber without structure, the address is reset only when the chamber differs from
      // the one seen on the last call; V_CodigoCamara remembers it.
      if (V_CodigoCamara != edCamara->text()) {
        Edt_Endereco->setText("0");
        Lbl_Endereco->setText("<Todos>");
      }
      Pnl_Endereco->show();
      Pnl_EstruturaEndereco->hide();
      for (QLineEdit* part : {Edt_CamaraRua, Edt_CamaraColuna, Edt_CamaraNivel, Edt_CamaraApto}) part->clear();
    }
    V_CodigoCamara = edCamara->text();
  } else {
    Edt_Endereco->setText("0");
    Edt_EnderecoExit();
  }
  // The inner address row's own flag, kept while the outer panel is hidden.
  const bool agrupa = rgTipoRelatorio->itemIndex() == 0 && Pnl_Endereco->isHidden();
  chkAgruparEnderecadas->setEnabled(agrupa);
  if (!agrupa) chkAgruparEnderecadas->setChecked(false);
}

void TF_REstoqueGeral::rgTipoRelatorioClick() {
  const bool analitico = rgTipoRelatorio->itemIndex() == 0;
  // Grouping is enabled only for the first report type while the chamber-and-address panel is
  // hidden.
  chkAgruparEnderecadas->setEnabled(analitico && Pnl_CamaraEndereco->isHidden());
  if (!analitico) chkAgruparEnderecadas->setChecked(false);
}

void TF_REstoqueGeral::cmbQuebraChange() {
  ConfiguraPainelEndereco(cmbQuebra->currentIndex() == kQuebraCamaraEndereco);
}

void TF_REstoqueGeral::cmbQuebraCloseUp() {
  ConfiguraPainelEndereco(cmbQuebra->currentIndex() == kQuebraCamaraEndereco);
}

void TF_REstoqueGeral::ckbMixProdutoClick() {
  const bool mix = ckbMixProduto->isChecked();
  edtMixProduto->setReadOnly(!mix);
  QPalette colours = edtMixProduto->palette();
  colours.setColor(QPalette::Base, mix ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
  edtMixProduto->setPalette(colours);
  edtMixProduto->clear();
  txtMixProduto->clear();
  btnMixProduto->setEnabled(mix);
  txtMixProduto->setVisible(mix);
}

void TF_REstoqueGeral::tipoProdutoClick(QCheckBox* proximo) {
  // The four checkboxes form a cycle. When a click leaves all four unchecked, the next one is
  // checked; for example, unchecking Tendal last checks Desossa.
  for (QCheckBox* tipo : {chkTendal, chkDesossa, chkMiudos, chkSubProduto})
    if (tipo->isChecked()) return;
  proximo->setChecked(true);
}

void TF_REstoqueGeral::chkTendalClick() { tipoProdutoClick(chkDesossa); }
void TF_REstoqueGeral::chkDesossaClick() { tipoProdutoClick(chkMiudos); }
void TF_REstoqueGeral::chkMiudosClick() { tipoProdutoClick(chkSubProduto); }
void TF_REstoqueGeral::chkSubProdutoClick() { tipoProdutoClick(chkTendal); }

void TF_REstoqueGeral::Chk_PeriodoClick() {
  DT_Inicial->setEnabled(Chk_Periodo->isChecked());
  DT_Final->setEnabled(Chk_Periodo->isChecked());
}

void TF_REstoqueGeral::chk_dataEmbalagemClick() {
  DT_EmbalagemInicio->setEnabled(chk_dataEmbalagem->isChecked());
  DT_EmbalagemFim->setEnabled(chk_dataEmbalagem->isChecked());
}

void TF_REstoqueGeral::ckbDataBaseClick() {
  edtDataBase->setEnabled(ckbDataBase->isChecked());
  // A cleared date makes switchBaseDate clear DATA_BASE instead of binding it.
  if (!ckbDataBase->isChecked()) edtDataBase->clearDate();
}

// An empty bound becomes "0", so Q_CamaraEnderecoBeforeOpen always binds a number for
// P_DIA_ESTOQUE_INI and P_DIA_ESTOQUE_FIM.
void TF_REstoqueGeral::EdtDiasEstoqueIniExit() { ReplaceEmptyBy0(EdtDiasEstoqueIni); }

void TF_REstoqueGeral::EdtDiasEstoqueFimExit() { ReplaceEmptyBy0(EdtDiasEstoqueFim); }
