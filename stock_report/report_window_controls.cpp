// The filter window's controls: names, captions, kinds, initial values and states, panels and their heights,
// and the tab order. Every row has its label in one column whose width is shared by all panels, so that the
// labels and the check boxes that stand in for labels line up down the whole window.
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/filter_controls.h"
#include "stock_report/report_window.h"

using est03::ui::ComboBox;
using est03::ui::DateEdit;
using est03::ui::NewSearchButton;
using est03::ui::RadioGroup;

namespace {

// Height of every one-line edit and date field, and the minimum height of a filter row. addRow
// top-aligns labels only for rows taller than this.
constexpr int kRowHeight = 21;
// Width of the code edits; the description label beside each one takes the rest of the row.
constexpr int kCodeWidth = 70;
constexpr int kDateWidth = 100;

// A height of 0 or less leaves the panel's height to its layout. pnlquebra and Pnl_Opcao use this
// to grow with the window; the other panels are fixed.
QFrame* Panel(QWidget* parent, const char* name, int height) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  if (height > 0) panel->setFixedHeight(height);
  return panel;
}

// Column 0 holds the row label and column 1 the fields. Only column 1 stretches, so extra width
// goes to the fields while the label column keeps the minimum set in buildOptionPanels.
QGridLayout* PanelGrid(QFrame* panel) {
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(8, 2, 8, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(1);
  grid->setColumnStretch(1, 1);
  return grid;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// A row label of the label column: right-aligned against the fields.
QLabel* RowLabel(QWidget* parent, const char* name, const QString& text) {
  QLabel* label = Label(parent, name, text);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// The Ignored horizontal policy lets the label shrink to its 60-pixel minimum or grow with the row
// whatever its text, so a long description never widens the panel.
QLabel* Description(QWidget* parent, const char* name, const QString& text) {
  QLabel* label = Label(parent, name, text);
  label->setStyleSheet("color: #000080; font-weight: bold;");
  label->setMinimumWidth(60);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text, int width) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setFixedSize(width, kRowHeight);
  return edit;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, bool checked) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

// Date edits start disabled, as do their ticking boxes ckbDataBase, Chk_Periodo and
// chk_dataEmbalagem, which all start unticked.
DateEdit* Date(QWidget* parent, const char* name) {
  auto* edit = new DateEdit(parent);
  edit->setObjectName(name);
  edit->setFixedSize(kDateWidth, kRowHeight);
  edit->setEnabled(false);
  return edit;
}

// Fixed size with the vertical scroll bar always shown, so the text area keeps one width as lines
// are added. Tab moves focus instead of inserting a tab character, which lets the memos take part
// in buildTabOrder's chain.
QPlainTextEdit* Memo(QWidget* parent, const char* name, int width, int height) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setFixedSize(width, height);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setTabChangesFocus(true);
  return memo;
}

// The fields right of a row label, left to right, with the rest of the row empty.
QHBoxLayout* Fields(std::initializer_list<QWidget*> widgets, bool stretchLast = false) {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  for (QWidget* w : widgets) row->addWidget(w, 0, Qt::AlignVCenter);
  if (!stretchLast) row->addStretch(1);
  return row;
}

// A code field row: edit, search button, description filling the rest.
QHBoxLayout* CodeRow(QLineEdit* edit, QToolButton* button, QLabel* description) {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->addWidget(edit);
  row->addWidget(button);
  row->addSpacing(4);
  row->addWidget(description, 1);
  // Takes the room of a hidden description, so that the edit and its button stay at the left.
  row->addStretch(0);
  return row;
}

}  // namespace

void TF_REstoqueGeral::buildFilterPanel() {
  pnlFiltro = Panel(this, "pnlFiltro", 416);
  QGridLayout* grid = PanelGrid(pnlFiltro);
  grid->setContentsMargins(8, 6, 8, 4);
  int row = 0;
  // Puts a label in column 0 and its fields in column 1 of the next row. Labels of rows taller
  // than kRowHeight sit at the top beside a memo instead of being centred.
  auto addRow = [&](QWidget* label, QLayout* fields, int height = kRowHeight) {
    grid->addWidget(label, row, 0, Qt::AlignRight | (height > kRowHeight ? Qt::AlignTop : Qt::AlignVCenter));
    grid->addLayout(fields, row, 1);
    grid->setRowMinimumHeight(row, height);
    ++row;
  };

  // Code edits start at "0" beside a description such as "<Todas>"; the header echoes these as "0
  // - <Todas>".
  edt_empresa = Edit(pnlFiltro, "edt_empresa", "0", kCodeWidth);
  btn_empresa = NewSearchButton(pnlFiltro, "btn_empresa");
  Label4 = Description(pnlFiltro, "Label4", "<Todas>");
  addRow(RowLabel(pnlFiltro, "LabelEmpresa", "Empresa"), CodeRow(edt_empresa, btn_empresa, Label4));

  lblAlmoxarifado = RowLabel(pnlFiltro, "lblAlmoxarifado", "Almoxarifado");
  Edt_Almoxarifado = Edit(pnlFiltro, "Edt_Almoxarifado", "0", kCodeWidth);
  b_almoxarifado = NewSearchButton(pnlFiltro, "b_almoxarifado");
  // The warehouse description starts empty, unlike the descriptions of the other code rows.
  lbl_AlmoxarifadoDescricao = Description(pnlFiltro, "lbl_AlmoxarifadoDescricao", "");
  addRow(lblAlmoxarifado, CodeRow(Edt_Almoxarifado, b_almoxarifado, lbl_AlmoxarifadoDescricao));

  edLinha = Edit(pnlFiltro, "edLinha", "0", kCodeWidth);
  edLinha->setMaxLength(10);
  b_Linha = NewSearchButton(pnlFiltro, "b_Linha");
  lblLinha = Description(pnlFiltro, "lblLinha", "<Todas>");
  addRow(RowLabel(pnlFiltro, "LabelLinha", "Linha de Produto"), CodeRow(edLinha, b_Linha, lblLinha));

  edCamara = Edit(pnlFiltro, "edCamara", "0", kCodeWidth);
  b_Camara = NewSearchButton(pnlFiltro, "b_Camara");
  lblCamara = Description(pnlFiltro, "lblCamara", "<Todas>");
  addRow(RowLabel(pnlFiltro, "LabelCamara", QString::fromUtf8("Câmara")), CodeRow(edCamara, b_Camara, lblCamara));

  edContrato = Edit(pnlFiltro, "edContrato", "0", kCodeWidth);
  b_Contrato = NewSearchButton(pnlFiltro, "b_Contrato");
  lblContrato = Description(pnlFiltro, "lblContrato", "<Todos>");
  addRow(RowLabel(pnlFiltro, "LabelContrato", "Contrato"), CodeRow(edContrato, b_Contrato, lblContrato));

  lblConservacao = RowLabel(pnlFiltro, "lblConservacao", QString::fromUtf8("Tipo Conservação"));
  edtConservacao = Edit(pnlFiltro, "edtConservacao", "0", kCodeWidth);
  btnConservacao = NewSearchButton(pnlFiltro, "btnConservacao");
  txtConservacao = Description(pnlFiltro, "txtConservacao", "<Todos>");
  addRow(lblConservacao, CodeRow(edtConservacao, btnConservacao, txtConservacao));

  EdtProduto = Edit(pnlFiltro, "EdtProduto", "0", kCodeWidth);
  SpeedButton1 = NewSearchButton(pnlFiltro, "SpeedButton1");
  Label8 = Description(pnlFiltro, "Label8", "<Todos>");
  addRow(RowLabel(pnlFiltro, "LabelProduto", QString::fromUtf8("Código Produto")),
         CodeRow(EdtProduto, SpeedButton1, Label8));

  ckbMixProduto = CheckBox(pnlFiltro, "ckbMixProduto", "    Mix de Produto", false);
  edtMixProduto = Edit(pnlFiltro, "edtMixProduto", "", kCodeWidth);
  btnMixProduto = NewSearchButton(pnlFiltro, "btnMixProduto");
  txtMixProduto = Description(pnlFiltro, "txtMixProduto", "");
  // The mix row starts as the unticked box leaves it: read-only in the button face colour, no search, no text.
  ckbMixProdutoClick();
  addRow(ckbMixProduto, CodeRow(edtMixProduto, btnMixProduto, txtMixProduto));

  lblSIF = RowLabel(pnlFiltro, "lblSIF", "SIF");
  MemoSIF = Memo(pnlFiltro, "MemoSIF", 160, 58);
  // A row height of 58, the memo's own height, puts the label at the top beside the memo.
  addRow(lblSIF, Fields({MemoSIF}), 58);

  lblTipoProduto = RowLabel(pnlFiltro, "lblTipoProduto", "Tipo Produto");
  // Tendal starts unticked; Desossa, Miúdos and Sub-Produto start ticked.
  chkTendal = CheckBox(pnlFiltro, "chkTendal", "Tendal", false);
  chkDesossa = CheckBox(pnlFiltro, "chkDesossa", "Desossa", true);
  chkMiudos = CheckBox(pnlFiltro, "chkMiudos", QString::fromUtf8("Miúdos"), true);
  chkSubProduto = CheckBox(pnlFiltro, "chkSubProduto", "Sub-Produto", true);
  QHBoxLayout* types = Fields({chkTendal, chkDesossa, chkMiudos, chkSubProduto});
  // Wider spacing than the Fields default of 4 between the four type boxes.
  types->setSpacing(20);
  addRow(lblTipoProduto, types);

  // Check boxes stand in for the labels of optional rows. The leading blanks in their captions
  // count in their size hints, and so in the shared label column width.
  ckbDataBase = CheckBox(pnlFiltro, "ckbDataBase", "           Data Base", false);
  edtDataBase = Date(pnlFiltro, "edtDataBase");
  addRow(ckbDataBase, Fields({edtDataBase}));

  Chk_Periodo = CheckBox(pnlFiltro, "Chk_Periodo", QString::fromUtf8("    Data Produção"), false);
  DT_Inicial = Date(pnlFiltro, "DT_Inicial");
  DT_Final = Date(pnlFiltro, "DT_Final");
  addRow(Chk_Periodo, Fields({DT_Inicial, Label(pnlFiltro, "LabelPeriodoA", "a"), DT_Final}));

  chk_dataEmbalagem = CheckBox(pnlFiltro, "chk_dataEmbalagem", " Data Embalagem", false);
  DT_EmbalagemInicio = Date(pnlFiltro, "DT_EmbalagemInicio");
  DT_EmbalagemFim = Date(pnlFiltro, "DT_EmbalagemFim");
  addRow(chk_dataEmbalagem,
         Fields({DT_EmbalagemInicio, Label(pnlFiltro, "LabelEmbalagemA", "a"), DT_EmbalagemFim}));

  EdtDiasEstoqueIni = Edit(pnlFiltro, "EdtDiasEstoqueIni", "0", 50);
  // The default range is 0 to 9999, which the header echoes as "0 à 9999".
  EdtDiasEstoqueFim = Edit(pnlFiltro, "EdtDiasEstoqueFim", "9999", 50);
  addRow(RowLabel(pnlFiltro, "LabelDiasEstoque", "Dias Estoque"),
         Fields({EdtDiasEstoqueIni, Label(pnlFiltro, "LabelDiasA", QString::fromUtf8("à")), EdtDiasEstoqueFim}));

  edtEspecieMovimento = Memo(pnlFiltro, "edtEspecieMovimento", 160, 50);
  btnEspecieMovimento = NewSearchButton(pnlFiltro, "btnEspecieMovimento");
  QHBoxLayout* kinds = Fields({edtEspecieMovimento, btnEspecieMovimento});
  // The button sits at the top beside the 50-pixel memo instead of being centred.
  kinds->setAlignment(btnEspecieMovimento, Qt::AlignTop);
  addRow(RowLabel(pnlFiltro, "LabelEspecieMovimento", QString::fromUtf8("Espécie Movimento")), kinds, 50);
  // An empty stretching row below the last one absorbs the fixed 416-pixel panel's spare height,
  // so the rows stay packed at the top.
  grid->setRowStretch(row, 1);

  bodyLayout()->addWidget(pnlFiltro);
}

void TF_REstoqueGeral::buildLotPanel() {
  // Fixed at 62 pixels, room for the 56-pixel memo and the grid's 2-pixel top and bottom margins.
  pnlLote = Panel(this, "pnlLote", 62);
  QGridLayout* grid = PanelGrid(pnlLote);
  lblLoteAbate = RowLabel(pnlLote, "lblLoteAbate", "Lote Abate");
  memoLoteAbate = Memo(pnlLote, "memoLoteAbate", 160, 56);
  btnLoteAbate = NewSearchButton(pnlLote, "btnLoteAbate");
  QHBoxLayout* lots = Fields({memoLoteAbate, btnLoteAbate});
  lots->setAlignment(btnLoteAbate, Qt::AlignTop);
  // The label sits at the top beside the memo, like the taller rows of the filter panel.
  grid->addWidget(lblLoteAbate, 0, 0, Qt::AlignRight | Qt::AlignTop);
  grid->addLayout(lots, 0, 1);
  bodyLayout()->addWidget(pnlLote);
}

void TF_REstoqueGeral::buildOptionPanels() {
  pnlChekCamara = Panel(this, "pnlChekCamara", 25);
  QGridLayout* check = PanelGrid(pnlChekCamara);
  chkListarSomenteCaixasDisponivel =
      CheckBox(pnlChekCamara, "chkListarSomenteCaixasDisponivel",
               QString::fromUtf8("Listar Somente Caixas em Câmaras Disponíveis para Venda"), false);
  // An empty widget fills the label column, so the check box starts in the field column under the
  // fields of the panels above.
  check->addWidget(new QWidget(pnlChekCamara), 0, 0);
  check->addWidget(chkListarSomenteCaixasDisponivel, 0, 1);
  bodyLayout()->addWidget(pnlChekCamara);

  pnlListarCaixasProducaoBloqueada = Panel(this, "pnlListarCaixasProducaoBloqueada", 20);
  QGridLayout* blocked = PanelGrid(pnlListarCaixasProducaoBloqueada);
  // Zero vertical margins let the radio group fit the panel's 20-pixel height.
  blocked->setContentsMargins(8, 0, 8, 0);
  lblProducaoBloqueada =
      RowLabel(pnlListarCaixasProducaoBloqueada, "lblProducaoBloqueada", QString::fromUtf8("Produção Bloqueada"));
  grpbxProducaoBloqueada = new RadioGroup({"Listar", QString::fromUtf8("Não Listar"), "Lista somente bloqueadas"},
                                          3, pnlListarCaixasProducaoBloqueada);
  grpbxProducaoBloqueada->setObjectName("grpbxProducaoBloqueada");
  grpbxProducaoBloqueada->setFlat(true);
  // The stylesheet strips the group box's border, margin and padding, so the radio buttons line up
  // with the plain rows.
  grpbxProducaoBloqueada->setStyleSheet("QGroupBox { border: none; margin: 0; padding: 0; }");
  grpbxProducaoBloqueada->layout()->setContentsMargins(0, 0, 0, 0);
  // Starts at Listar, which ExibeFiltroProducaoBloqueada prints as a ticked box with its caption.
  grpbxProducaoBloqueada->setItemIndex(0);
  blocked->addWidget(lblProducaoBloqueada, 0, 0);
  blocked->addWidget(grpbxProducaoBloqueada, 0, 1, Qt::AlignLeft);
  bodyLayout()->addWidget(pnlListarCaixasProducaoBloqueada);

  // With height 0 pnlquebra is left unfixed; it joins the body with stretch 1 and stacks the break
  // row, the address panels and the options.
  pnlquebra = Panel(this, "pnlquebra", 0);
  auto* stack = new QVBoxLayout(pnlquebra);
  stack->setContentsMargins(0, 2, 0, 2);
  stack->setSpacing(0);

  Pnl_Quebra = Panel(pnlquebra, "Pnl_Quebra", 26);
  QGridLayout* breakRow = PanelGrid(Pnl_Quebra);
  LblQuebra = RowLabel(Pnl_Quebra, "LblQuebra", "Quebra");
  auto* combo = new ComboBox(Pnl_Quebra);
  cmbQuebra = combo;
  cmbQuebra->setObjectName("cmbQuebra");
  // The item order is relied on: the header computation reads index 7 as the validity break and
  // index 8 as the SIF break, through kQuebraValidade and kQuebraSif.
  cmbQuebra->addItems({"por Linha de Produto", "por Contrato", QString::fromUtf8("por Data de Produção"),
                       QString::fromUtf8("por Data de Embalagem e Data de Produção"),
                       QString::fromUtf8("por Produto e Data de Produção"), QString::fromUtf8("por Câmara"),
                       QString::fromUtf8("por Código de Rastreabilidade"),
                       QString::fromUtf8("por Produto, Data de Produção e Validade"),
                       QString::fromUtf8("por Produto, Data de Produção e SIF"),
                       QString::fromUtf8("por Família e Grupo"), QString::fromUtf8("por Tipo Conversão"),
                       QString::fromUtf8("por Classificação Abate"), "por Nomenclatura e Linha de Produto",
                       QString::fromUtf8("por Lote Separação"), QString::fromUtf8("por Camara e Endereço"),
                       "por Almoxarifado", QString::fromUtf8("por Data de Produção e Fornecedor")});
  // All 17 items show without scrolling.
  cmbQuebra->setMaxVisibleItems(17);
  // No break is chosen at start; ProductColumnsOf treats -1 like any break it does not list.
  cmbQuebra->setCurrentIndex(-1);
  cmbQuebra->setFixedSize(300, kRowHeight);
  breakRow->addWidget(LblQuebra, 0, 0);
  breakRow->addLayout(Fields({cmbQuebra}), 0, 1);
  stack->addWidget(Pnl_Quebra);

  // 52 pixels holds the two 26-pixel rows: the address code and the street, column, level and slot
  // structure.
  Pnl_CamaraEndereco = Panel(pnlquebra, "Pnl_CamaraEndereco", 52);
  auto* addressRows = new QVBoxLayout(Pnl_CamaraEndereco);
  addressRows->setContentsMargins(0, 0, 0, 0);
  addressRows->setSpacing(0);
  Pnl_Endereco = Panel(Pnl_CamaraEndereco, "Pnl_Endereco", 26);
  QGridLayout* address = PanelGrid(Pnl_Endereco);
  Label12 = RowLabel(Pnl_Endereco, "Label12", QString::fromUtf8("Endereço"));
  Edt_Endereco = Edit(Pnl_Endereco, "Edt_Endereco", "0", kCodeWidth);
  SpB_Endereco = NewSearchButton(Pnl_Endereco, "SpB_Endereco");
  Lbl_Endereco = Description(Pnl_Endereco, "Lbl_Endereco", "<Todos>");
  address->addWidget(Label12, 0, 0);
  address->addLayout(CodeRow(Edt_Endereco, SpB_Endereco, Lbl_Endereco), 0, 1);
  addressRows->addWidget(Pnl_Endereco);

  Pnl_EstruturaEndereco = Panel(Pnl_CamaraEndereco, "Pnl_EstruturaEndereco", 26);
  QGridLayout* structure = PanelGrid(Pnl_EstruturaEndereco);
  Edt_CamaraRua = Edit(Pnl_EstruturaEndereco, "Edt_CamaraRua", "", 50);
  Edt_CamaraColuna = Edit(Pnl_EstruturaEndereco, "Edt_CamaraColuna", "", 50);
  Edt_CamaraNivel = Edit(Pnl_EstruturaEndereco, "Edt_CamaraNivel", "", 50);
  Edt_CamaraApto = Edit(Pnl_EstruturaEndereco, "Edt_CamaraApto", "", 50);
  QHBoxLayout* parts =
      Fields({Edt_CamaraRua, RowLabel(Pnl_EstruturaEndereco, "LabelColuna", "Coluna"), Edt_CamaraColuna,
              RowLabel(Pnl_EstruturaEndereco, "LabelNivel", QString::fromUtf8("Nível")), Edt_CamaraNivel,
              RowLabel(Pnl_EstruturaEndereco, "LabelApto", "Apto"), Edt_CamaraApto});
  parts->setSpacing(6);
  structure->addWidget(RowLabel(Pnl_EstruturaEndereco, "LabelRua", "Rua"), 0, 0);
  structure->addLayout(parts, 0, 1);
  addressRows->addWidget(Pnl_EstruturaEndereco);
  // Hidden at start. Hiding this parent leaves its children's own hidden flags unset, and
  // headerComputation's isHidden check on Pnl_EstruturaEndereco reads those flags.
  Pnl_CamaraEndereco->hide();
  stack->addWidget(Pnl_CamaraEndereco);

  Pnl_Opcao = Panel(pnlquebra, "Pnl_Opcao", 0);
  QGridLayout* options = PanelGrid(Pnl_Opcao);
  LblOpcao = RowLabel(Pnl_Opcao, "LblOpcao", QString::fromUtf8("Opção"));
  grbRelAnalitico = new QGroupBox(Pnl_Opcao);
  grbRelAnalitico->setObjectName("grbRelAnalitico");
  auto* reportKinds = new QHBoxLayout(grbRelAnalitico);
  reportKinds->setContentsMargins(6, 4, 6, 4);
  rgTipoRelatorio =
      new RadioGroup({QString::fromUtf8("Analítico"), QString::fromUtf8("Sintético")}, 1, grbRelAnalitico);
  rgTipoRelatorio->setObjectName("rgTipoRelatorio");
  // Defaults to item 1, Sintético; item 0 is the analytic type that the band computations test
  // with kAnalitico.
  rgTipoRelatorio->setItemIndex(1);
  rgOrdenacao = new RadioGroup({QString::fromUtf8("Ordem Código"), QString::fromUtf8("Ordem Alfabética")}, 1,
                               grbRelAnalitico);
  rgOrdenacao->setObjectName("rgOrdenacao");
  rgOrdenacao->setItemIndex(0);
  reportKinds->addWidget(rgTipoRelatorio);
  reportKinds->addWidget(rgOrdenacao);
  // Grouping the addressed labels affects the print only in analytic mode; detailComputation
  // ignores this box otherwise.
  chkAgruparEnderecadas =
      CheckBox(Pnl_Opcao, "chkAgruparEnderecadas", QString::fromUtf8("Agrupar Etiquetas Endereçadas"), false);
  options->addWidget(LblOpcao, 0, 0, Qt::AlignRight | Qt::AlignTop);
  auto* optionFields = new QVBoxLayout;
  optionFields->setSpacing(4);
  optionFields->addWidget(grbRelAnalitico, 0, Qt::AlignLeft);
  optionFields->addWidget(chkAgruparEnderecadas, 0, Qt::AlignLeft);
  optionFields->addStretch(1);
  options->addLayout(optionFields, 0, 1);
  // Stretch 1 gives the options panel pnlquebra's spare height.
  stack->addWidget(Pnl_Opcao, 1);
  bodyLayout()->addWidget(pnlquebra, 1);

  // One label column for every panel: as wide as the widest row label.
  const std::vector<QWidget*> labelColumn = {pnlFiltro->findChild<QLabel*>("LabelEspecieMovimento"),
                                             ckbMixProduto,
                                             ckbDataBase,
                                             Chk_Periodo,
                                             chk_dataEmbalagem,
                                             lblConservacao,
                                             lblLoteAbate,
                                             lblProducaoBloqueada,
                                             LblQuebra,
                                             Label12,
                                             LblOpcao,
                                             Pnl_EstruturaEndereco->findChild<QLabel*>("LabelRua")};
  // Must run after buildFilterPanel and buildLotPanel, since it reads their widgets and layouts.
  // LabelEspecieMovimento and LabelRua have no members and are found by object name. The width is
  // the widest size hint among the listed widgets only.
  int width = 0;
  for (QWidget* w : labelColumn) width = std::max(width, w->sizeHint().width());
  // Applies that width to all eight grids, including the empty first column of check, so the label
  // and field columns line up across the panels.
  for (QGridLayout* g :
       {static_cast<QGridLayout*>(pnlFiltro->layout()), static_cast<QGridLayout*>(pnlLote->layout()), check,
        blocked, breakRow, address, structure, options})
    g->setColumnMinimumWidth(0, width);
}

void TF_REstoqueGeral::buildTabOrder() {
  // Needs every build method to have run. Tab follows the filter panel downward, except that Dias
  // Estoque and Espécie Movimento come before the packaging-date box, then moves to the lot memo
  // and the option panels.
  QList<QWidget*> order = {edt_empresa,
                           Edt_Almoxarifado,
                           edLinha,
                           edCamara,
                           edContrato,
                           edtConservacao,
                           EdtProduto,
                           ckbMixProduto,
                           edtMixProduto,
                           MemoSIF,
                           chkTendal,
                           chkDesossa,
                           chkMiudos,
                           chkSubProduto,
                           ckbDataBase,
                           edtDataBase,
                           Chk_Periodo,
                           DT_Inicial,
                           DT_Final,
                           EdtDiasEstoqueIni,
                           EdtDiasEstoqueFim,
                           edtEspecieMovimento,
                           chk_dataEmbalagem,
                           DT_EmbalagemInicio,
                           DT_EmbalagemFim,
                           memoLoteAbate,
                           chkListarSomenteCaixasDisponivel};
  // Radio groups join the chain one button at a time, in item order.
  for (int i = 0; i < grpbxProducaoBloqueada->count(); ++i) order << grpbxProducaoBloqueada->button(i);
  order << cmbQuebra << Edt_Endereco << Edt_CamaraRua << Edt_CamaraColuna << Edt_CamaraNivel << Edt_CamaraApto;
  for (int i = 0; i < rgTipoRelatorio->count(); ++i) order << rgTipoRelatorio->button(i);
  for (int i = 0; i < rgOrdenacao->count(); ++i) order << rgOrdenacao->button(i);
  order << chkAgruparEnderecadas;
  // Each setTabOrder call links one consecutive pair, so the loop builds the chain in list order.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  // Focus starts on the company code, the first widget of the chain.
  edt_empresa->setFocus();
}
