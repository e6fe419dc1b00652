// The stock report window offscreen against a real embedded host database: defaults at opening per company,
// the controls' initial states, the keyboard, and the rules that enable, show, reset and resize controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <set>

#include "db/database.h"
#include "db/datetime.h"
#include "db/hostdb/host_database.h"
#include "db/hostdb/host_schema.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/error_path.h"
#include "forms/filter_controls.h"
#include "forms/messages.h"
#include "stock_report/report_window.h"
#include "tests/support/temporary_files.h"

namespace {

// The window with its searches and its run recorded instead of opening dialogs and reports.
class Window : public TF_REstoqueGeral {
 public:
  // Counts report runs instead of producing a report;
  // ReportRunsOnlyAfterTheEditedFieldPassesItsExit reads runs to tell whether a click of
  // B_Visualiza or B_Imprime got through.
  void Imprime_Visualiza(QObject*) override { ++runs; }
  // Each search button's click handler only records its sender's objectName, so
  // F3RunsTheFieldsSearch can compare the field's search with the button name, with no search
  // dialog opening.
  void btn_empresaClick(QObject* s) override { record(s); }
  void b_almoxarifadoClick(QObject* s) override { record(s); }
  void b_LinhaClick(QObject* s) override { record(s); }
  void b_CamaraClick(QObject* s) override { record(s); }
  void b_ContratoClick(QObject* s) override { record(s); }
  void btnConservacaoClick(QObject* s) override { record(s); }
  void SpeedButton1Click(QObject* s) override { record(s); }
  void btnMixProdutoClick(QObject* s) override { record(s); }
  void SpB_EnderecoClick(QObject* s) override { record(s); }
  void btnLoteAbateClick(QObject* s) override { record(s); }
  void btnEspecieMovimentoClick(QObject* s) override { record(s); }
  // Dereferences sender, so every overridden handler must be called with the button that raised
  // it, never with nullptr.
  void record(QObject* sender) { searches.push_back(sender->objectName()); }
  // Names in call order; tests clear it before each case so that a single expected entry proves
  // exactly one search ran.
  QStringList searches;
  int runs = 0;
};

// Each test gets a new host database file in its own temporary folder, seeded with two companies
// whose settings differ. Tests then open the window for one company through Open.
class StockWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Exceptions from the UI land in errors_ instead of a dialog, so a refused field exit shows up
    // as one more entry. It is set before any window exists, so none escapes.
    est03::ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors_.push_back(e.what()); });
    // The database is attached under the name "Data_Base" to the file at path_. path_ is built
    // from folder_, which is declared before it, so the folder exists first.
    database_.attach(est03::db::OpenSqliteDatabase(path_.string(), est03::db::HostExtension()));
    est03::db::CreateHostSchema(est03::db::SqliteHandle(database_.connection()));
    // Company 1 prints the slaughter-lot row (IMPRIME_LOTE_ABATE_TESTEIRA 1) and defaults to
    // warehouse 10 'Central'. Company 2 has 0 and warehouse 20 'Filial'. Chamber 5 sets
    // POSICAO_RUA and TAMANHO_RUA and is expected to count as structured. Chamber 7 sets
    // POSICAO_NIVEL and TAMANHO_APTO and is expected not to. Chambers 6 and 8 set neither.
    for (const char* statement : {
             "INSERT INTO KOLVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO UM')",
             "INSERT INTO KOLVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FRIGORIFICO DOIS')",
             "INSERT INTO KOLVA_PCP.PARAMETROS (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA) VALUES (1, 1)",
             "INSERT INTO KOLVA_PCP.PARAMETROS (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA) VALUES (2, 0)",
             "INSERT INTO KOLVA_VEN.PARAMETROS (CODIGO_EMPRESA, ALMOXARIFADO_PADRAO) VALUES (1, 10)",
             "INSERT INTO KOLVA_VEN.PARAMETROS (CODIGO_EMPRESA, ALMOXARIFADO_PADRAO) VALUES (2, 20)",
             "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (10, 1, "
             "'Central')",
             "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (20, 2, "
             "'Filial')",
             "INSERT INTO KOLVA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, POSICAO_RUA, TAMANHO_RUA) "
             "VALUES (1, 5, 'Estruturada', 1, 2)",
             "INSERT INTO KOLVA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (2, 6, 'Simples')",
             "INSERT INTO KOLVA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, POSICAO_NIVEL, TAMANHO_APTO) "
             "VALUES (3, 7, 'Pares incompletos', 1, 2)",
             "INSERT INTO KOLVA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (4, 8, 'Outra simples')",
         }) {
      // A new Query for each statement, so add() never joins two statements into one text.
      est03::db::Query q;
      q.sql().add(statement);
      q.execSQL();
    }
  }
  // The handler is cleared and the window destroyed before the database is detached, so nothing in
  // the window outlives the connection it opened on.
  void TearDown() override {
    est03::ui::ClearExceptionHandler();
    window_.reset();
    database_.detach();
  }

  // The session company must be set before FormCreate, because the opening defaults (lot row,
  // height, warehouse) are read for the session's company. A second call destroys the previous
  // window.
  Window& Open(int company) {
    est03::db::Query q;
    q.sql().add("BEGIN KOLVA.PKG_KOLVA.SET_EMPRESA(:empresa); END;");
    q.paramByName("empresa").setAsFloat(company);
    q.execSQL();
    window_ = std::make_unique<Window>();
    // FormCreate is called by hand after construction; the tests expect the defaults to be in
    // place once it returns.
    window_->FormCreate();
    window_->show();
    window_->activateWindow();
    // Focus and key tests need an active window. EXPECT lets the window be returned even if
    // activation times out, so later checks still report.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    return *window_;
  }
  // Leaves the focused field for the next one, as the user's Tab does.
  void Leave(QWidget* field) {
    // Focus first, so the Tab leaves this field and runs its exit as a user's Tab would. A refused
    // exit keeps the focus here (ARefusedCodeKeepsTheFocusInItsField).
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
  }
  // setText skips the key filtering that keyClicks goes through. That is how "1-2" can reach
  // edCamara, whose keys alone would give "-12". The focus is set first so the next Tab or button
  // click runs this field's exit.
  void Retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->setText(text);
  }

  // Tests expect its boxes to stay empty wherever the window should show no message.
  est03::ui::RecordingMessageService messages_;
  std::vector<std::string> errors_;
  est03::db::Database database_{"Data_Base"};
  est03::testing::TemporaryFolder folder_{"stock_window"};
  // Depends on folder_ being constructed first, which member declaration order guarantees.
  std::filesystem::path path_ = folder_.file("host.db");
  // Reset in TearDown before the database is detached.
  std::unique_ptr<Window> window_;
};

TEST_F(StockWindowTest, OpeningFollowsTheSessionsCompany) {
  const struct {
    int company;
    bool lotRow;
    int height;
    const char* warehouse;
    const char* warehouseName;
  } cases[] = {{1, true, 727, "10", "Central"}, {2, false, 665, "20", "Filial"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.company);
    // Each iteration opens a new window on a new session company, replacing the one before.
    Window& w = Open(c.company);
    EXPECT_EQ(w.pnlLote->isVisible(), c.lotRow);
    EXPECT_EQ(w.height(), c.height);
    EXPECT_EQ(w.width(), 669);
    EXPECT_EQ(w.Edt_Almoxarifado->text(), c.warehouse);
    EXPECT_EQ(w.lbl_AlmoxarifadoDescricao->text(), c.warehouseName);
    // The company filter opens at "0" with "<Todas>" even though the warehouse follows the session
    // company.
    EXPECT_EQ(w.edt_empresa->text(), "0");
    EXPECT_EQ(w.Label4->text(), "<Todas>");
    EXPECT_TRUE(messages_.boxes.empty());
  }
}

TEST_F(StockWindowTest, ControlsStartAsDesigned) {
  Window& w = Open(1);
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("EST03 - Estoque Físico de Produto Acabado"));
  enum Check { kNone, kOn, kOff };
  const struct {
    const char* name;
    // nullptr is for rows, such as buttons and date edits, whose text is not compared.
    const char* text;  // caption or text; nullptr: not checked
    Check checked;
    bool enabled;
    bool visible;
  } rows[] = {
      {"edt_empresa", "0", kNone, true, true},
      {"edLinha", "0", kNone, true, true},
      {"lblLinha", "<Todas>", kNone, true, true},
      {"edCamara", "0", kNone, true, true},
      {"lblCamara", "<Todas>", kNone, true, true},
      {"edContrato", "0", kNone, true, true},
      {"lblContrato", "<Todos>", kNone, true, true},
      {"edtConservacao", "0", kNone, true, true},
      {"txtConservacao", "<Todos>", kNone, true, true},
      {"EdtProduto", "0", kNone, true, true},
      {"Label8", "<Todos>", kNone, true, true},
      {"ckbMixProduto", "    Mix de Produto", kOff, true, true},
      {"edtMixProduto", "", kNone, true, true},
      {"btnMixProduto", nullptr, kNone, false, true},
      {"txtMixProduto", "", kNone, true, false},
      {"MemoSIF", "", kNone, true, true},
      {"chkTendal", "Tendal", kOff, true, true},
      {"chkDesossa", "Desossa", kOn, true, true},
      {"chkMiudos", "Miúdos", kOn, true, true},
      {"chkSubProduto", "Sub-Produto", kOn, true, true},
      {"ckbDataBase", "           Data Base", kOff, true, true},
      {"edtDataBase", nullptr, kNone, false, true},
      {"Chk_Periodo", "    Data Produção", kOff, true, true},
      {"DT_Inicial", nullptr, kNone, false, true},
      {"DT_Final", nullptr, kNone, false, true},
      {"chk_dataEmbalagem", " Data Embalagem", kOff, true, true},
      {"DT_EmbalagemInicio", nullptr, kNone, false, true},
      {"DT_EmbalagemFim", nullptr, kNone, false, true},
      {"EdtDiasEstoqueIni", "0", kNone, true, true},
      {"EdtDiasEstoqueFim", "9999", kNone, true, true},
      {"edtEspecieMovimento", "", kNone, true, true},
      {"btnEspecieMovimento", nullptr, kNone, true, true},
      {"memoLoteAbate", "", kNone, true, true},
      {"chkListarSomenteCaixasDisponivel", "Listar Somente Caixas em Câmaras Disponíveis para Venda", kOff, true,
       true},
      {"Pnl_CamaraEndereco", nullptr, kNone, true, false},
      {"Edt_Endereco", "0", kNone, true, false},
      {"Lbl_Endereco", "<Todos>", kNone, true, false},
      {"chkAgruparEnderecadas", "Agrupar Etiquetas Endereçadas", kOff, false, true},
  };
  // Each row is looked up by objectName, so a renamed control fails at the ASSERT below rather
  // than passing unchecked.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto* widget = w.findChild<QWidget*>(r.name);
    ASSERT_NE(widget, nullptr);
    if (r.text) {
      QString text;
      // Only one of these casts matches a given widget; a widget of none of these types compares
      // as an empty string. Check boxes and tool buttons both come through QAbstractButton.
      if (auto* e = qobject_cast<QLineEdit*>(widget)) text = e->text();
      if (auto* l = qobject_cast<QLabel*>(widget)) text = l->text();
      if (auto* b = qobject_cast<QAbstractButton*>(widget)) text = b->text();
      if (auto* m = qobject_cast<QPlainTextEdit*>(widget)) text = m->toPlainText();
      EXPECT_EQ(text, QString::fromUtf8(r.text));
    }
    if (r.checked != kNone) {
      // Rows with kOn or kOff must name a QCheckBox; any other type would give a null pointer
      // here.
      EXPECT_EQ(qobject_cast<QCheckBox*>(widget)->isChecked(), r.checked == kOn);
    }
    EXPECT_EQ(widget->isEnabled(), r.enabled);
    // isVisible is true only because Open showed the window. Rows expected hidden (txtMixProduto,
    // the Pnl_CamaraEndereco row) stay hidden until the mix box or the chamber-and-address break
    // is chosen.
    EXPECT_EQ(widget->isVisible(), r.visible);
  }
  EXPECT_TRUE(w.edtMixProduto->isReadOnly());
  EXPECT_EQ(w.grpbxProducaoBloqueada->itemIndex(), 0);
  EXPECT_EQ(w.rgTipoRelatorio->itemIndex(), 1);
  EXPECT_EQ(w.rgOrdenacao->itemIndex(), 0);
  // All five dates open empty, whether or not their check box is ticked.
  for (est03::ui::DateEdit* date :
       {w.edtDataBase, w.DT_Inicial, w.DT_Final, w.DT_EmbalagemInicio, w.DT_EmbalagemFim})
    EXPECT_EQ(date->date(), est03::kNullDate) << date->objectName().toStdString();
  EXPECT_EQ(w.V_CodigoCamara, "");
  EXPECT_EQ(w.V_Id_EnderecoAlmoxarifado, "");
  const struct {
    QWidget* panel;
    int height;
  } panels[] = {{w.frame.Panel_ToolBar, 37},
                {w.pnlFiltro, 416},
                {w.pnlLote, 62},
                {w.pnlChekCamara, 25},
                {w.pnlListarCaixasProducaoBloqueada, 20}};
  for (const auto& p : panels) EXPECT_EQ(p.panel->height(), p.height) << p.panel->objectName().toStdString();
}

TEST_F(StockWindowTest, BreakListHoldsTheSeventeenBreaksWithNoneSelected) {
  Window& w = Open(1);
  const char* breaks[] = {"por Linha de Produto",
                          "por Contrato",
                          "por Data de Produção",
                          "por Data de Embalagem e Data de Produção",
                          "por Produto e Data de Produção",
                          "por Câmara",
                          "por Código de Rastreabilidade",
                          "por Produto, Data de Produção e Validade",
                          "por Produto, Data de Produção e SIF",
                          "por Família e Grupo",
                          "por Tipo Conversão",
                          "por Classificação Abate",
                          "por Nomenclatura e Linha de Produto",
                          "por Lote Separação",
                          "por Camara e Endereço",
                          "por Almoxarifado",
                          "por Data de Produção e Fornecedor"};
  // ASSERT stops before itemText reads beyond a shorter list. Index 14 here is the
  // chamber-and-address break, and 4, 7 and 8 are the product breaks TemplateHandlers uses.
  ASSERT_EQ(w.cmbQuebra->count(), 17);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(w.cmbQuebra->itemText(i), QString::fromUtf8(breaks[i])) << i;
  // -1: no break is chosen at opening.
  EXPECT_EQ(w.cmbQuebra->currentIndex(), -1);
}

TEST_F(StockWindowTest, TabOrderFollowsTheDesignedSequence) {
  Window& w = Open(1);
  // Ticking the three date boxes enables their dates; disabled widgets are skipped by Tab and
  // would be missing from the sequence.
  for (QCheckBox* box : {w.ckbDataBase, w.Chk_Periodo, w.chk_dataEmbalagem}) box->setChecked(true);
  // Company 1 shows the lot row, so memoLoteAbate is in the order. The address row is hidden, so
  // Edt_Endereco is not. edtMixProduto is read-only here yet still takes focus.
  const QStringList expected = {"edt_empresa",
                                "Edt_Almoxarifado",
                                "edLinha",
                                "edCamara",
                                "edContrato",
                                "edtConservacao",
                                "EdtProduto",
                                "ckbMixProduto",
                                "edtMixProduto",
                                "MemoSIF",
                                "chkTendal",
                                "chkDesossa",
                                "chkMiudos",
                                "chkSubProduto",
                                "ckbDataBase",
                                "edtDataBase",
                                "Chk_Periodo",
                                "DT_Inicial",
                                "DT_Final",
                                "EdtDiasEstoqueIni",
                                "EdtDiasEstoqueFim",
                                "edtEspecieMovimento",
                                "chk_dataEmbalagem",
                                "DT_EmbalagemInicio",
                                "DT_EmbalagemFim",
                                "memoLoteAbate",
                                "chkListarSomenteCaixasDisponivel"};
  w.edt_empresa->setFocus();
  QStringList visited = {w.focusWidget()->objectName()};
  // Stops after as many widgets as expected, so a cycle that returns early shows as a repeated
  // name in the comparison.
  while (visited.size() < expected.size()) {
    QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
    visited << w.focusWidget()->objectName();
  }
  EXPECT_EQ(visited, expected);
}

TEST_F(StockWindowTest, FieldsAcceptOnlyTheirCharacters) {
  Window& w = Open(1);
  // Ticking the mix box makes edtMixProduto editable. The address break shows Edt_Endereco, so
  // both fields can take keys.
  w.ckbMixProduto->setChecked(true);
  w.cmbQuebra->setCurrentIndex(TF_REstoqueGeral::kQuebraCamaraEndereco);
  const struct {
    QLineEdit* field;
    const char* typed;
    const char* expected;
  } cases[] = {
      {w.edLinha, "1a-2.3", "123"},         {w.edCamara, "-1a2 ", "-12"},    {w.edContrato, "x-4,", "-4"},
      {w.edtConservacao, "3b-", "3-"},      {w.Edt_Endereco, "+7-", "7-"},   {w.EdtDiasEstoqueIni, "1e2", "12"},
      {w.EdtDiasEstoqueFim, "9-9x", "9-9"}, {w.edt_empresa, "a-1.", "a-1."}, {w.Edt_Almoxarifado, "Z9", "Z9"},
      {w.EdtProduto, "P-1", "P-1"},         {w.edtMixProduto, "m 2", "m 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->objectName().toStdString());
    c.field->setFocus();
    c.field->clear();
    // Typed as key events, so each character goes through the field's key filter; setText would
    // bypass it.
    QTest::keyClicks(c.field, c.typed);
    EXPECT_EQ(c.field->text(), c.expected);
    // A code its exit accepts, so that the focus may leave the field for the next case.
    c.field->setText(c.field == w.edtMixProduto ? "" : "0");
  }
  // No exit refused any of the reset values above, or an error would have been recorded as the
  // focus moved from case to case.
  EXPECT_TRUE(errors_.empty());
  w.edLinha->setFocus();
  w.edLinha->setText("12");
  // Backspace passes the digit filter.
  QTest::keyClick(w.edLinha, Qt::Key_Backspace);
  EXPECT_EQ(w.edLinha->text(), "1");
  EXPECT_EQ(w.edLinha->maxLength(), 10);
}

TEST_F(StockWindowTest, F3RunsTheFieldsSearch) {
  Window& w = Open(1);
  // The chamber-and-address break shows Edt_Endereco, whose F3 is checked among the cases.
  w.cmbQuebra->setCurrentIndex(TF_REstoqueGeral::kQuebraCamaraEndereco);
  const struct {
    QWidget* field;
    const char* search;
  } cases[] = {
      {w.edt_empresa, "btn_empresa"},
      {w.Edt_Almoxarifado, "b_almoxarifado"},
      {w.edLinha, "b_Linha"},
      {w.edCamara, "b_Camara"},
      {w.edContrato, "b_Contrato"},
      {w.edtConservacao, "btnConservacao"},
      {w.EdtProduto, "SpeedButton1"},
      {w.edtMixProduto, "btnMixProduto"},
      {w.Edt_Endereco, "SpB_Endereco"},
      {w.memoLoteAbate, "btnLoteAbate"},
      {w.edtEspecieMovimento, "btnEspecieMovimento"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    w.searches.clear();
    c.field->setFocus();
    // F4 before F3: exactly one recorded search proves F4 starts none and F3 starts only the
    // field's own.
    QTest::keyClick(c.field, Qt::Key_F4);
    QTest::keyClick(c.field, Qt::Key_F3);
    EXPECT_EQ(w.searches, QStringList{c.search});
  }
  w.searches.clear();
  // MemoSIF has no search, so F3 there records nothing.
  w.MemoSIF->setFocus();
  QTest::keyClick(w.MemoSIF, Qt::Key_F3);
  EXPECT_TRUE(w.searches.isEmpty());
}

TEST_F(StockWindowTest, EnterInTheListsMovesOnWithoutANewLine) {
  Window& w = Open(1);
  const struct {
    QPlainTextEdit* list;
    QWidget* next;
  } cases[] = {{w.memoLoteAbate, w.chkListarSomenteCaixasDisponivel},
               {w.edtEspecieMovimento, w.chk_dataEmbalagem}};
  // The lists expand on Return to the next control in the tab order without adding a line.
  // Focusing a list leaves keyPreview off, as the second case checks again after the first turned
  // it on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list->objectName().toStdString());
    c.list->setFocus();
    EXPECT_FALSE(w.keyPreview());
    QTest::keyClicks(c.list, "12");
    QTest::keyClick(c.list, Qt::Key_Return);
    EXPECT_EQ(c.list->toPlainText(), "12");
    EXPECT_EQ(w.focusWidget(), c.next);
    EXPECT_TRUE(w.keyPreview());
  }
  // MemoSIF is the exception: Return inserts a new line and keeps the focus.
  w.MemoSIF->setFocus();
  QTest::keyClicks(w.MemoSIF, "5");
  QTest::keyClick(w.MemoSIF, Qt::Key_Return);
  QTest::keyClicks(w.MemoSIF, "7");
  EXPECT_EQ(w.MemoSIF->toPlainText(), "5\n7");
  EXPECT_EQ(w.focusWidget(), w.MemoSIF);
  // Return in an ordinary code field moves on like Tab.
  w.edLinha->setFocus();
  QTest::keyClick(w.edLinha, Qt::Key_Return);
  EXPECT_EQ(w.focusWidget(), w.edCamara);
}

TEST_F(StockWindowTest, ProductTypesAreNeverAllUnchecked) {
  Window& w = Open(1);
  QCheckBox* const types[] = {w.chkTendal, w.chkDesossa, w.chkMiudos, w.chkSubProduto};
  const struct {
    int onlyChecked;  // -1: the opening state
    int unchecked;
    std::set<int> expected;
  } cases[] = {
      {-1, 1, {2, 3}}, {0, 0, {1}}, {1, 1, {2}}, {2, 2, {3}}, {3, 3, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unchecked);
    if (c.onlyChecked >= 0) {
      // Ticking the one box before unticking the others means no step of the setup passes through
      // all four unticked.
      types[c.onlyChecked]->setChecked(true);
      for (int i = 0; i < 4; ++i)
        if (i != c.onlyChecked) types[i]->setChecked(false);
    } else {
      for (int i = 0; i < 4; ++i) types[i]->setChecked(i != 0);
    }
    // click() is the user's action the rule reacts to; the state before it was set with
    // setChecked.
    types[c.unchecked]->click();
    std::set<int> checked;
    for (int i = 0; i < 4; ++i)
      if (types[i]->isChecked()) checked.insert(i);
    EXPECT_EQ(checked, c.expected);
  }
}

TEST_F(StockWindowTest, MixCheckBoxOpensAndClosesTheMixField) {
  Window& w = Open(1);
  // While unticked, the field's base colour is the window's button colour, which makes the
  // read-only field look disabled.
  EXPECT_EQ(w.edtMixProduto->palette().color(QPalette::Base), w.palette().color(QPalette::Button))
      << "the field opens as it is with the box unticked";
  w.ckbMixProduto->click();
  EXPECT_FALSE(w.edtMixProduto->isReadOnly());
  EXPECT_TRUE(w.btnMixProduto->isEnabled());
  EXPECT_TRUE(w.txtMixProduto->isVisible());
  EXPECT_NE(w.edtMixProduto->palette().color(QPalette::Base), w.palette().color(QPalette::Button));
  w.edtMixProduto->setText("5");
  w.txtMixProduto->setText("Mix");
  // Unticking clears both the code and its description, not only the field's editability.
  w.ckbMixProduto->click();
  EXPECT_TRUE(w.edtMixProduto->isReadOnly());
  EXPECT_EQ(w.edtMixProduto->text(), "");
  EXPECT_EQ(w.txtMixProduto->text(), "");
  EXPECT_FALSE(w.btnMixProduto->isEnabled());
  EXPECT_FALSE(w.txtMixProduto->isVisible());
  EXPECT_EQ(w.edtMixProduto->palette().color(QPalette::Base), w.palette().color(QPalette::Button));
}

TEST_F(StockWindowTest, DateCheckBoxesEnableTheirDates) {
  Window& w = Open(1);
  const double day = est03::EncodeDate(2024, 3, 15);
  const struct {
    QCheckBox* box;
    std::vector<est03::ui::DateEdit*> dates;
    bool clearsWhenUnchecked;
  } cases[] = {{w.ckbDataBase, {w.edtDataBase}, true},
               {w.Chk_Periodo, {w.DT_Inicial, w.DT_Final}, false},
               {w.chk_dataEmbalagem, {w.DT_EmbalagemInicio, w.DT_EmbalagemFim}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box->objectName().toStdString());
    c.box->click();
    for (auto* date : c.dates) {
      EXPECT_TRUE(date->isEnabled());
      // The 0.75-day fraction is dropped: date() returns the whole day and the text shows only
      // dd/MM/yyyy.
      date->setDate(day + 0.75);
      EXPECT_EQ(date->date(), day);
      EXPECT_EQ(date->text(), "15/03/2024");
    }
    c.box->click();
    for (auto* date : c.dates) {
      EXPECT_FALSE(date->isEnabled());
      // Only the base date is emptied when its box is unticked; the two periods keep their dates
      // while disabled.
      EXPECT_EQ(date->date(), c.clearsWhenUnchecked ? est03::kNullDate : day);
    }
  }
}

TEST_F(StockWindowTest, DateEditRefusesATextThatIsNoDate) {
  Window& w = Open(1);
  w.Chk_Periodo->setChecked(true);
  w.DT_Inicial->setFocus();
  // Digits alone, with no separators, are read as 01/02/2024 once the field is left.
  QTest::keyClicks(w.DT_Inicial, "01022024");
  Leave(w.DT_Inicial);
  EXPECT_EQ(w.DT_Inicial->date(), est03::EncodeDate(2024, 2, 1));
  w.DT_Inicial->setFocus();
  // 31 February is no date: leaving puts back the last accepted text rather than taking a new
  // date.
  w.DT_Inicial->setText("31/02/2024");
  Leave(w.DT_Inicial);
  EXPECT_EQ(w.DT_Inicial->text(), "01/02/2024");
  w.DT_Inicial->setFocus();
  // An empty text is accepted and gives the null date.
  w.DT_Inicial->clear();
  Leave(w.DT_Inicial);
  EXPECT_EQ(w.DT_Inicial->date(), est03::kNullDate);
}

TEST_F(StockWindowTest, AddressRowsFollowTheBreakAndTheChamber) {
  Window& w = Open(1);
  const struct {
    const char* chamber;
    bool structured;
  } cases[] = {{"5", true}, {"6", false}, {"7", false}, {"x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chamber);
    // Break 0 first, so choosing the address break below is a real change of index that runs the
    // panel setup again for this chamber. Setting the same index twice would emit nothing.
    w.cmbQuebra->setCurrentIndex(0);
    w.edCamara->setText(c.chamber);
    for (QLineEdit* part : {w.Edt_CamaraRua, w.Edt_CamaraColuna, w.Edt_CamaraNivel, w.Edt_CamaraApto})
      part->setText("1");
    w.cmbQuebra->setCurrentIndex(TF_REstoqueGeral::kQuebraCamaraEndereco);
    EXPECT_TRUE(w.Pnl_CamaraEndereco->isVisible());
    EXPECT_EQ(w.Pnl_CamaraEndereco->height(), 26);
    // Chamber 5 shows the structured part fields and keeps the "1" typed in them. 6, 7 and the
    // non-number "x" show the single address field and clear the parts.
    EXPECT_EQ(w.Pnl_EstruturaEndereco->isVisible(), c.structured);
    EXPECT_EQ(w.Pnl_Endereco->isVisible(), !c.structured);
    EXPECT_EQ(w.Edt_Endereco->text(), "0");
    EXPECT_EQ(w.Edt_CamaraRua->text(), c.structured ? "1" : "");
    // The chamber code is stored as typed when the break is chosen, even "x".
    EXPECT_EQ(w.V_CodigoCamara, c.chamber);
  }
}

TEST_F(StockWindowTest, LeavingTheChamberKeepsOrResetsTheAddress) {
  Window& w = Open(1);
  Retype(w.edCamara, "6");
  w.cmbQuebra->setCurrentIndex(TF_REstoqueGeral::kQuebraCamaraEndereco);
  w.Edt_Endereco->setText("3");
  Leave(w.edCamara);
  EXPECT_EQ(w.Edt_Endereco->text(), "3");
  EXPECT_EQ(w.lblCamara->text(), "Simples");
  Retype(w.edCamara, "8");
  Leave(w.edCamara);
  EXPECT_EQ(w.Edt_Endereco->text(), "0");
  EXPECT_EQ(w.Lbl_Endereco->text(), "<Todos>");
  w.Edt_Endereco->setText("3");
  // Choosing any other break hides the address row and also resets its code and description.
  w.cmbQuebra->setCurrentIndex(2);
  EXPECT_FALSE(w.Pnl_CamaraEndereco->isVisible());
  EXPECT_EQ(w.Edt_Endereco->text(), "0");
  EXPECT_EQ(w.Lbl_Endereco->text(), "<Todos>");
  EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(StockWindowTest, GroupingCheckBoxFollowsReportTypeAndAddressRows) {
  Window& w = Open(1);
  const struct {
    const char* step;
    std::function<void()> act;
    bool enabled;
    bool checked;
  } steps[] = {
      {"analytic without address rows", [&] { w.rgTipoRelatorio->setItemIndex(0); }, true, false},
      {"address code row shown",
       [&] {
         // Ticked just before showing the single address row; the expectation is that the row both
         // disables and unticks it.
         w.chkAgruparEnderecadas->setChecked(true);
         w.edCamara->setText("6");
         w.cmbQuebra->setCurrentIndex(TF_REstoqueGeral::kQuebraCamaraEndereco);
       },
       false, false},
      {"structured row shown", [&] { w.edCamara->setText("5"), w.cmbQuebraChange(); }, true, false},
      {"blocked-production choice applies the outer-panel rule",
       [&] {
         w.chkAgruparEnderecadas->setChecked(true);
         // The blocked-production choice disables the box but leaves it ticked.
         w.grpbxProducaoBloqueada->setItemIndex(1);
       },
       false, true},
      {"another break after structured rows", [&] { w.cmbQuebra->setCurrentIndex(0); }, true, true},
      {"single address row was the last set up",
       [&] {
         w.edCamara->setText("6");
         w.cmbQuebra->setCurrentIndex(TF_REstoqueGeral::kQuebraCamaraEndereco);
         // Index 1 after the single-row setup: the box is disabled and unticked even though the
         // rows are now hidden.
         w.cmbQuebra->setCurrentIndex(1);
       },
       false, false},
      {"report type click after the rows are hidden", [&] { w.rgTipoRelatorioClick(); }, true, false},
      {"synthetic",
       [&] {
         w.chkAgruparEnderecadas->setChecked(true);
         // The synthetic report type (index 1) disables and unticks the box, whatever was ticked
         // before.
         w.rgTipoRelatorio->setItemIndex(1);
       },
       false, false},
  };
  // The steps share one window and run in order, so each expectation depends on the state left by
  // the steps before it.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.act();
    EXPECT_EQ(w.chkAgruparEnderecadas->isEnabled(), s.enabled);
    EXPECT_EQ(w.chkAgruparEnderecadas->isChecked(), s.checked);
  }
}

TEST_F(StockWindowTest, EmptyStockDaysBecomeZero) {
  Window& w = Open(1);
  for (QLineEdit* field : {w.EdtDiasEstoqueIni, w.EdtDiasEstoqueFim}) {
    SCOPED_TRACE(field->objectName().toStdString());
    Retype(field, "");
    Leave(field);
    // An emptied field becomes "0" on exit; a number is kept as typed.
    EXPECT_EQ(field->text(), "0");
    Retype(field, "15");
    Leave(field);
    EXPECT_EQ(field->text(), "15");
  }
}

TEST_F(StockWindowTest, ChangingCompanyHidesTheLotRowAndKeepsTheLots) {
  Window& w = Open(1);
  w.memoLoteAbate->setPlainText("101\n102");
  Retype(w.edt_empresa, "2");
  Leave(w.edt_empresa);
  // The company field drives the lot row as the session company does at opening: 727 with company
  // 1, 665 with company 2. The lots already typed stay in memoLoteAbate.
  EXPECT_FALSE(w.pnlLote->isVisible());
  EXPECT_EQ(w.height(), 665);
  EXPECT_EQ(w.memoLoteAbate->toPlainText(), "101\n102");
  EXPECT_EQ(w.Label4->text(), "FRIGORIFICO DOIS");
  // Leaving the company field also sets that company's default warehouse, 20 for company 2.
  EXPECT_EQ(w.Edt_Almoxarifado->text(), "20");
  Retype(w.edt_empresa, "1");
  Leave(w.edt_empresa);
  EXPECT_TRUE(w.pnlLote->isVisible());
  EXPECT_EQ(w.height(), 727);
}

TEST_F(StockWindowTest, ReportRunsOnlyAfterTheEditedFieldPassesItsExit) {
  Window& w = Open(1);
  Retype(w.edCamara, "1-2");
  // The button click first runs the exit of the focused edCamara. "1-2" is refused with one error
  // and the report does not run.
  w.B_Visualiza->click();
  EXPECT_EQ(w.runs, 0);
  EXPECT_EQ(errors_.size(), 1u);
  Retype(w.edCamara, "6");
  // With a valid code the exit passes, the label is filled and the run happens once.
  w.B_Imprime->click();
  EXPECT_EQ(w.runs, 1);
  EXPECT_EQ(w.lblCamara->text(), "Simples");
}

// A field whose exit refuses its text keeps the focus: the user corrects it there, and the description beside
// it is not left describing another code.
TEST_F(StockWindowTest, ARefusedCodeKeepsTheFocusInItsField) {
  Window& w = Open(1);
  Retype(w.edCamara, "6");
  Leave(w.edCamara);
  ASSERT_EQ(w.lblCamara->text(), "Simples");
  Retype(w.edCamara, "1-2");
  // A raw Tab rather than Leave: Leave would set the focus again and hide whether the refused exit
  // kept it.
  QTest::keyClick(w.edCamara, Qt::Key_Tab);
  EXPECT_EQ(w.focusWidget(), w.edCamara);
  EXPECT_EQ(errors_.size(), 1u);
  Retype(w.edCamara, "8");
  QTest::keyClick(w.edCamara, Qt::Key_Tab);
  EXPECT_EQ(w.focusWidget(), w.edContrato);
  EXPECT_EQ(w.lblCamara->text(), "Outra simples");
  // Still one error: the accepted 8 added none and moved the focus on to edContrato.
  EXPECT_EQ(errors_.size(), 1u);
}

// Minimising and restoring the window is no new opening: the choices made stay.
TEST_F(StockWindowTest, RestoringTheMinimisedWindowKeepsTheChoices) {
  Window& w = Open(1);
  Retype(w.edt_empresa, "2");
  Leave(w.edt_empresa);
  ASSERT_FALSE(w.pnlLote->isVisible());
  // 10 is company 1's warehouse, typed while company 2 is chosen. Restoring must not bring back
  // company 2's default 20.
  Retype(w.Edt_Almoxarifado, "10");
  // Index 14 is the chamber-and-address break in the break list, which shows Edt_Endereco for the
  // retype below.
  w.cmbQuebra->setCurrentIndex(14);
  Retype(w.Edt_Endereco, "3");
  w.setWindowState(Qt::WindowMinimized);
  w.setWindowState(Qt::WindowNoState);
  // Lets the state changes be delivered before the checks.
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(w.Edt_Almoxarifado->text(), "10");
  EXPECT_FALSE(w.pnlLote->isVisible());
  EXPECT_EQ(w.height(), 665);
  EXPECT_EQ(w.Edt_Endereco->text(), "3");
}

}  // namespace

// The panel has a fixed height: rows squeezed into it would draw one field over another.
TEST_F(StockWindowTest, NoFieldOfThePanelCoversAnother) {
  for (int company : {1, 2}) {
    Window& w = Open(company);
    std::vector<QWidget*> fields;
    // Only direct, visible children are compared, so hidden rows such as the address row take no
    // part.
    for (QWidget* child : w.pnlFiltro->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisible()) fields.push_back(child);
    // More than 20 fields are required, so the pairwise check cannot pass because too few widgets
    // were found.
    ASSERT_GT(fields.size(), 20u);
    // Every pair is compared once; QRect::intersects is false for rectangles that only touch
    // edges.
    for (size_t i = 0; i < fields.size(); ++i)
      for (size_t j = i + 1; j < fields.size(); ++j)
        EXPECT_FALSE(fields[i]->geometry().intersects(fields[j]->geometry()))
            << "company " << company << ": " << fields[i]->objectName().toStdString() << " covers "
            << fields[j]->objectName().toStdString();
    for (QWidget* f : fields)
      EXPECT_LE(f->geometry().bottom(), w.pnlFiltro->height()) << f->objectName().toStdString() << " is clipped";
  }
}
