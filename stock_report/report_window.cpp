// The report window's frame: its panels in order, the binding of every control to its handler, and the
// creation and show handlers. The controls are built in report_window_controls.cpp, the panel rules in
// report_window_rules.cpp, the keyboard in report_window_keys.cpp, the code-field lookups in
// report_window_lookups.cpp, the query templates in report_window_templates.cpp and their handlers in
// report_window_handlers.cpp.
#include "stock_report/report_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "db/lookups.h"
#include "forms/error_path.h"
#include "forms/filter_controls.h"
#include "report/query_pipeline.h"
#include "report/report.h"

// QPointer resets itself to null when the window it names is destroyed.
QPointer<TF_REstoqueGeral> F_REstoqueGeral;

using est03::ui::Connect;

// The templates are created before the panels are built, and bindHandlers and bindKeys run only
// after every build step, because they connect to the controls those steps create.
TF_REstoqueGeral::TF_REstoqueGeral(QWidget* parent) : TF_Print_Form5(parent) {
  setObjectName("F_REstoqueGeral");
  const QString caption = QString::fromUtf8("EST03 - Estoque Físico de Produto Acabado");
  setWindowTitle(caption);
  translations.add(this, "windowTitle", caption, caption, caption);
  createTemplates();

  buildFilterPanel();
  buildLotPanel();
  buildOptionPanels();
  buildTabOrder();
  bindHandlers();
  bindKeys();
  setFixedSize(669, 727);
}

TF_REstoqueGeral::~TF_REstoqueGeral() = default;

// Defers wholly to the base class.
void TF_REstoqueGeral::FormCreate() { TF_Print_Form5::FormCreate(); }

void TF_REstoqueGeral::FormShow() {
  // The address panel is set up from the break chosen at show time: it shows only when the break
  // is at position kQuebraCamaraEndereco (14).
  ConfiguraPainelEndereco(cmbQuebra->currentIndex() == kQuebraCamaraEndereco);
  TF_Print_Form5::FormShow();
  // The default warehouse is loaded only after the base class's show step, for whatever company
  // code the company field then holds.
  CarregaAlmoxarifadoPadrao(edt_empresa->text());
  rgTipoRelatorioClick();
  ConfiguraPainelLote(est03::db::EmpresaAtual());
}

void TF_REstoqueGeral::bindHandlers() {
  // toggled fires whenever the checked state changes, whether the user clicks or setChecked is
  // called, so a handler also runs when code changes a box.
  auto onToggle = [this](QCheckBox* box, void (TF_REstoqueGeral::*handler)()) {
    Connect(box, &QCheckBox::toggled, this, [this, handler] { (this->*handler)(); });
  };
  onToggle(ckbMixProduto, &TF_REstoqueGeral::ckbMixProdutoClick);
  onToggle(chkTendal, &TF_REstoqueGeral::chkTendalClick);
  onToggle(chkDesossa, &TF_REstoqueGeral::chkDesossaClick);
  onToggle(chkMiudos, &TF_REstoqueGeral::chkMiudosClick);
  onToggle(chkSubProduto, &TF_REstoqueGeral::chkSubProdutoClick);
  onToggle(ckbDataBase, &TF_REstoqueGeral::ckbDataBaseClick);
  onToggle(Chk_Periodo, &TF_REstoqueGeral::Chk_PeriodoClick);
  onToggle(chk_dataEmbalagem, &TF_REstoqueGeral::chk_dataEmbalagemClick);
  // The report-type group and the blocked-production group both run the same report-type rules.
  Connect(rgTipoRelatorio, &est03::ui::RadioGroup::clicked, this, [this] { rgTipoRelatorioClick(); });
  Connect(grpbxProducaoBloqueada, &est03::ui::RadioGroup::clicked, this, [this] { rgTipoRelatorioClick(); });
  // currentIndexChanged fires on every index change, including changes made in code; closedUp is
  // the separate signal of the list closing, reached through the cast to est03::ui::ComboBox,
  // which declares it.
  Connect(cmbQuebra, &QComboBox::currentIndexChanged, this, [this] { cmbQuebraChange(); });
  Connect(static_cast<est03::ui::ComboBox*>(cmbQuebra), &est03::ui::ComboBox::closedUp, this,
          [this] { cmbQuebraCloseUp(); });

  // Each handler receives the clicked button as its Sender.
  auto onClick = [this](QToolButton* button, void (TF_REstoqueGeral::*handler)(QObject*)) {
    Connect(button, &QToolButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
  };
  onClick(btn_empresa, &TF_REstoqueGeral::btn_empresaClick);
  onClick(b_almoxarifado, &TF_REstoqueGeral::b_almoxarifadoClick);
  onClick(b_Linha, &TF_REstoqueGeral::b_LinhaClick);
  onClick(b_Camara, &TF_REstoqueGeral::b_CamaraClick);
  onClick(b_Contrato, &TF_REstoqueGeral::b_ContratoClick);
  onClick(btnConservacao, &TF_REstoqueGeral::btnConservacaoClick);
  onClick(SpeedButton1, &TF_REstoqueGeral::SpeedButton1Click);
  onClick(btnMixProduto, &TF_REstoqueGeral::btnMixProdutoClick);
  onClick(SpB_Endereco, &TF_REstoqueGeral::SpB_EnderecoClick);
  onClick(btnLoteAbate, &TF_REstoqueGeral::btnLoteAbateClick);
  onClick(btnEspecieMovimento, &TF_REstoqueGeral::btnEspecieMovimentoClick);

  // Each field's handler is registered through setExitHandler, one handler per field.
  auto onExit = [this](QWidget* control, void (TF_REstoqueGeral::*handler)()) {
    setExitHandler(control, [this, handler] { (this->*handler)(); });
  };
  onExit(edt_empresa, &TF_REstoqueGeral::edt_empresaExit);
  onExit(Edt_Almoxarifado, &TF_REstoqueGeral::Edt_AlmoxarifadoExit);
  onExit(edLinha, &TF_REstoqueGeral::edLinhaExit);
  onExit(edCamara, &TF_REstoqueGeral::edCamaraExit);
  onExit(edContrato, &TF_REstoqueGeral::edContratoExit);
  onExit(edtConservacao, &TF_REstoqueGeral::edtConservacaoExit);
  onExit(EdtProduto, &TF_REstoqueGeral::EdtProdutoExit);
  onExit(edtMixProduto, &TF_REstoqueGeral::edtMixProdutoExit);
  onExit(Edt_Endereco, &TF_REstoqueGeral::Edt_EnderecoExit);
  onExit(EdtDiasEstoqueIni, &TF_REstoqueGeral::EdtDiasEstoqueIniExit);
  onExit(EdtDiasEstoqueFim, &TF_REstoqueGeral::EdtDiasEstoqueFimExit);
  onExit(edtEspecieMovimento, &TF_REstoqueGeral::edtEspecieMovimentoExit);
  onExit(memoLoteAbate, &TF_REstoqueGeral::memoLoteAbateExit);
  // Only the movement-kind and slaughter-lot fields have enter handlers, each paired with an exit
  // handler bound above.
  setEnterHandler(edtEspecieMovimento, [this] { edtEspecieMovimentoEnter(); });
  setEnterHandler(memoLoteAbate, [this] { memoLoteAbateEnter(); });
}
