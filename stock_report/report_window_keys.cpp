// The filter window's keyboard: F3 in a field runs its search, numeric fields discard the characters a code
// cannot hold, and the two lists whose Enter moves on switch the window's key preview off while they have the
// focus, so that the window's own Enter rule leaves them alone.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "stock_report/report_window.h"

namespace {

bool Digit(QChar c) { return c >= QChar('0') && c <= QChar('9'); }

void DigitsAndBackspace(QChar& key) {
  if (!Digit(key) && key != QChar('\b')) key = QChar();
}

void DigitsMinusAndBackspace(QChar& key) {
  if (!Digit(key) && key != QChar('-') && key != QChar('\b')) key = QChar();
}

}  // namespace

void TF_REstoqueGeral::bindKeys() {
  // F3 runs the search itself, not a click: the mix search answers even while its button is disabled.
  const struct {
    QWidget* field;
    QToolButton* button;
    void (TF_REstoqueGeral::*search)(QObject*);
  } searches[] = {
      {edt_empresa, btn_empresa, &TF_REstoqueGeral::btn_empresaClick},
      {Edt_Almoxarifado, b_almoxarifado, &TF_REstoqueGeral::b_almoxarifadoClick},
      {edLinha, b_Linha, &TF_REstoqueGeral::b_LinhaClick},
      {edCamara, b_Camara, &TF_REstoqueGeral::b_CamaraClick},
      {edContrato, b_Contrato, &TF_REstoqueGeral::b_ContratoClick},
      {edtConservacao, btnConservacao, &TF_REstoqueGeral::btnConservacaoClick},
      {EdtProduto, SpeedButton1, &TF_REstoqueGeral::SpeedButton1Click},
      {edtMixProduto, btnMixProduto, &TF_REstoqueGeral::btnMixProdutoClick},
      {Edt_Endereco, SpB_Endereco, &TF_REstoqueGeral::SpB_EnderecoClick},
      {memoLoteAbate, btnLoteAbate, &TF_REstoqueGeral::btnLoteAbateClick},
      {edtEspecieMovimento, btnEspecieMovimento, &TF_REstoqueGeral::btnEspecieMovimentoClick},
  };
  for (const auto& s : searches) {
    setKeyDownHandler(s.field, [this, button = s.button, search = s.search](int& key) {
      if (key == Qt::Key_F3) (this->*search)(button);
    });
  }

  setKeyPressHandler(edLinha, DigitsAndBackspace);
  for (QLineEdit* code :
       {edCamara, edContrato, edtConservacao, Edt_Endereco, EdtDiasEstoqueIni, EdtDiasEstoqueFim})
    setKeyPressHandler(code, DigitsMinusAndBackspace);

  for (QPlainTextEdit* list : {memoLoteAbate, edtEspecieMovimento}) {
    setKeyPressHandler(list, [this](QChar& key) {
      if (key != QChar('\r')) return;
      key = QChar();
      selectNext();
    });
  }
}

void TF_REstoqueGeral::edtEspecieMovimentoEnter() { setKeyPreview(false); }
void TF_REstoqueGeral::edtEspecieMovimentoExit() { setKeyPreview(true); }
void TF_REstoqueGeral::memoLoteAbateEnter() { setKeyPreview(false); }
void TF_REstoqueGeral::memoLoteAbateExit() { setKeyPreview(true); }
