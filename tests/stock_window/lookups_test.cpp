// The filter fields' lookups on the real window against a real embedded host database: every search statement
// (its columns, fixed rows and order), every search button and F3 with the real search dialogs answered as a
// user would, and what leaving each code field shows or refuses.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>

#include "db/database.h"
#include "db/hostdb/host_database.h"
#include "db/hostdb/host_schema.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/error_path.h"
#include "forms/messages.h"
#include "search/global_search5.h"
#include "search/global_search5_report.h"
#include "search/multiple_selection_search5.h"
#include "stock_report/lookup_statements.h"
#include "stock_report/report_window.h"
#include "tests/support/snapshot.h"

using est03::Variant;
using est03::search::SearchDialog;
using est03::testing::Snapshot;

namespace {

// Each test gets its own in-memory host database with the host schema and a small seeded set of
// companies, warehouses, lines, chambers, contracts, products, addresses, slaughter lots and
// movement kinds. The window's search dialogs are answered through the message service's onModal
// hook, and every exception the UI handler receives lands in errors.
class LookupsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Registered before anything else runs, so an exception thrown by any handler during the test
    // is kept as its text; tests then require errors to stay empty, or they count the entries.
    est03::ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors.push_back(e.what()); });
    // The database must be attached before the schema and the seed statements below run on it.
    database_.attach(est03::db::OpenSqliteDatabase(":memory:", est03::db::HostExtension()));
    est03::db::CreateHostSchema(est03::db::SqliteHandle(database_.connection()));
    for (
        const char* statement : {
            "INSERT INTO KOLVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO UM')",
            "INSERT INTO KOLVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FRIGORIFICO DOIS')",
            "INSERT INTO KOLVA_PCP.PARAMETROS (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA) VALUES (1, 1)",
            "INSERT INTO KOLVA_PCP.PARAMETROS (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA) VALUES (2, 1)",
            "INSERT INTO KOLVA_VEN.PARAMETROS (CODIGO_EMPRESA, ALMOXARIFADO_PADRAO) VALUES (1, 10)",
            "INSERT INTO KOLVA_VEN.PARAMETROS (CODIGO_EMPRESA, ALMOXARIFADO_PADRAO) VALUES (2, 20)",
            "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (10, 1, "
            "'Central')",
            "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (11, 1, "
            "'Antigo', 0)",
            "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (12, 1, "
            "'Norte')",
            "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (20, 2, "
            "'Filial')",
            "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, '1', 'BOVINOS')",
            "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (2, '2', 'SUINOS')",
            "INSERT INTO KOLVA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO) VALUES (1, 5, 1, "
            "'Estruturada')",
            "INSERT INTO KOLVA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO) VALUES (2, 6, 2, "
            "'Simples')",
            "INSERT INTO KOLVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, "
            "NUMERO_REFERENCIA_CLIENTE) VALUES (100, 1, 'Contrato Um', 'R1')",
            "INSERT INTO KOLVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, "
            "NUMERO_REFERENCIA_CLIENTE) VALUES (200, 2, 'Contrato Dois', 'R2')",
            "INSERT INTO KOLVA_VEN.TIPO_CONSERVACAO (ID_TIPO_CONSERVACAO, DESCRICAO) VALUES (1, 'Resfriado')",
            "INSERT INTO KOLVA_VEN.TIPO_CONSERVACAO (ID_TIPO_CONSERVACAO, DESCRICAO) VALUES (2, 'Congelado')",
            "INSERT INTO KOLVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, "
            "ID_TIPO_CONSERVACAO) VALUES (1, '1001', 'Picanha', 1, 1)",
            "INSERT INTO KOLVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, "
            "ID_TIPO_CONSERVACAO) VALUES (2, '2001', 'Lombo', 2, 2)",
            "INSERT INTO KOLVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, "
            "ID_TIPO_CONSERVACAO) VALUES (3, '2002', 'Costela', 2, 1)",
            "INSERT INTO KOLVA_VEN.PRODUTO_MIX (ID_PRODUTO_MIX, DESCRICAO) VALUES (7, 'Mix Churrasco')",
            "INSERT INTO KOLVA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA, "
            "CODIGO_ALMOXARIFADO, BUSCA, DESCRICAO) VALUES (900, 1, 10, 101, 'Rua A 01')",
            "INSERT INTO KOLVA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA, "
            "CODIGO_ALMOXARIFADO, BUSCA, DESCRICAO) VALUES (901, 2, 20, 202, 'Rua B 02')",
            "INSERT INTO KOLVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (1, 1)",
            "INSERT INTO KOLVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) VALUES (2, 2)",
            "INSERT INTO KOLVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA) "
            "VALUES (1, 1, 500, TO_DATE('2024-01-10', 'YYYY-MM-DD'), 1)",
            "INSERT INTO KOLVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA) "
            "VALUES (2, 1, 501, TO_DATE('2024-02-10', 'YYYY-MM-DD'), 2)",
            "INSERT INTO KOLVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA) "
            "VALUES (3, 2, 600, TO_DATE('2024-02-18', 'YYYY-MM-DD'), 1)",
            "INSERT INTO KOLVA_MAT.ESPECIE (CODIGO_ESPECIE, DESCRICAO) VALUES ('ENT', 'Entrada')",
            "INSERT INTO KOLVA_MAT.ESPECIE (CODIGO_ESPECIE, DESCRICAO) VALUES ('SAI', 'Saída')",
            "BEGIN KOLVA.PKG_KOLVA.SET_EMPRESA(1); END;",
        }) {
      // A fresh Query runs each statement with execSQL, so the closing BEGIN ... END block goes
      // through the same path as the inserts.
      est03::db::Query q;
      q.sql().add(statement);
      q.execSQL();
    }
    // Three boxes (the stock position is written by the host, never through the module): one at an address of a
    // chamber, one outside chambers, one of another product in a chamber without an address.
    ASSERT_EQ(sqlite3_exec(est03::db::SqliteHandle(database_.connection()),
                           "INSERT INTO \"KOLVA.V_POSICAO_ETIQUETA\" (ID, TIPO, SEQUENCIAL_PRODUTO, ID_CAMARA, "
                           "ID_ENDERECO_ALMOXARIFADO) VALUES (70, 'E', 1, 1, 900), (71, 'E', 1, NULL, NULL), (72, "
                           "'E', 2, 2, NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The global search dialogs live for one test; TearDown deletes them and sets the pointers
    // back to null, so no later test reaches a deleted dialog.
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
  }
  // The window goes first, before the dialogs and the database it was built on; then the exception
  // handler is cleared, and the database is detached last.
  void TearDown() override {
    window_.reset();
    delete F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
    delete F_PesquisaGlobal5Report;
    F_PesquisaGlobal5Report = nullptr;
    est03::ui::ClearExceptionHandler();
    database_.detach();
  }

  // Builds a new window per call, running FormCreate before show. The wait for activation matters
  // because the tests drive the window with key clicks (Tab, F3), which need the focus inside an
  // active window. The returned reference stays valid until window_ is reset.
  TF_REstoqueGeral& Open() {
    window_ = std::make_unique<TF_REstoqueGeral>();
    window_->FormCreate();
    window_->show();
    Activate();
    return *window_;
  }
  // Called after each dialog closes, since the dialog took the activation; EXPECT rather than
  // ASSERT lets a slow activation be reported while the test goes on.
  void Activate() {
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  // Sets the focus and then presses Tab, so the field's exit handling runs as when a user leaves
  // it, rather than through a direct call to the handler.
  void Leave(QWidget* field) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
  }
  // The next search dialog shows, runs steps as the user would and closes as they leave it.
  void Answer(std::function<void(SearchDialog&)> steps) {
    // The hook stands in for the dialog's modal loop, and whatever the lambda returns becomes the
    // dialog's result. It stays set until the next Answer replaces it, so each case that opens a
    // dialog calls Answer first. The result is preset to Rejected, so a dialog left without an
    // accept reads as cancelled.
    messages.onModal = [this, steps](QDialog& d) {
      // The cast holds only while every modal shown through the service during these tests is a
      // search dialog.
      auto& dialog = static_cast<SearchDialog&>(d);
      dialog.setResult(QDialog::Rejected);
      dialog.show();
      dialog.activateWindow();
      // A list of one row may accept itself as the window shows.
      (void)QTest::qWaitFor(
          [&] { return !dialog.isVisible() || (dialog.windowHandle() && dialog.windowHandle()->isActive()); });
      // Lets pending events finish before the rows are read; the wait's outcome above is ignored,
      // so a timeout does not stop the rest.
      QApplication::processEvents();
      // Cleared for each dialog so that shown holds only the latest list, e.g. {"0", "-1", "5",
      // "6"} for the chamber search.
      shown.clear();
      for (int row = 0; row < dialog.rows->rowCount(); ++row)
        shown << QString::fromStdString(dialog.rows->value(row, 0).toString());
      // A dialog that accepted its single row as it showed is already hidden and skips the steps.
      if (dialog.isVisible()) steps(dialog);
      QApplication::processEvents();
      // Read after the steps' events are processed, so an accept caused by the steps is returned;
      // otherwise the Rejected preset above stands.
      const int result = dialog.result();
      // Hidden, not deleted, because the dialogs are the fixture's globals and later searches in
      // the same test reuse them.
      dialog.hide();
      return result;
    };
  }

  // The test's message service: boxes and modalShows record what the window showed, and onModal
  // answers modal dialogs; tests clear them per case before checking.
  est03::ui::RecordingMessageService messages;
  std::vector<std::string> errors;
  QStringList shown;  // the first column of the list the last dialog opened with
  est03::db::Database database_{"Data_Base"};
  // Declared after database_, so even without TearDown the window is destroyed before the
  // database.
  std::unique_ptr<TF_REstoqueGeral> window_;
};

// Runs each lookup statement straight from its template, without the window, and compares the
// column names and the first two columns row by row, in order. Company 0 lists every company's
// warehouses and contracts, while company 1 lists only its own, and the inactive warehouse 11 is
// still in the statement's rows. Products filter by line code and conservation, with 0 meaning
// any. Addresses filter by chamber code, where 6 is chamber id 2. Lots come newest first, with
// dates as dd/mm/yyyy. Fixed rows such as "  <Todas>" are compared with their leading blanks.
TEST_F(LookupsTest, EverySearchStatementOffersItsRowsInItsOrder) {
  const struct {
    const char* search;
    est03::search::SqlParams params;
    QStringList heads;
    QStringList firstColumn;
    QStringList secondColumn;
  } cases[] = {
      {"empresa", {}, {"Código Empresa", "Razão Social"}, {"1", "2"}, {"FRIGORIFICO UM", "FRIGORIFICO DOIS"}},
      {"almoxarifado",
       {{"codigo_empresa", Variant(1)}},
       {"Código", "Descrição", "ATIVO"},
       {"10", "11", "12"},
       {"Central", "Antigo", "Norte"}},
      {"almoxarifado",
       {{"codigo_empresa", Variant(0)}},
       {"Código", "Descrição", "ATIVO"},
       {"10", "11", "12", "20"},
       {"Central", "Antigo", "Norte", "Filial"}},
      {"linha", {}, {"Código", "Linha"}, {"0", "1", "2"}, {" <Todas>", "BOVINOS", "SUINOS"}},
      {"camara",
       {},
       {"Código", "Câmara", "Número Câmara"},
       {"0", "-1", "5", "6"},
       {"  <Todas>", " <Sem Câmara>", "Estruturada - 5", "Simples - 6"}},
      {"contrato",
       {{"codigo_empresa", Variant(1.0)}},
       {"Id", "Ordem venda", "Número ref."},
       {"0", "-1", "100"},
       {"  <Todos>", " <Sem Contrato>", "Contrato Um"}},
      {"contrato",
       {{"codigo_empresa", Variant(0.0)}},
       {"Id", "Ordem venda", "Número ref."},
       {"0", "-1", "200", "100"},
       {"  <Todos>", " <Sem Contrato>", "Contrato Dois", "Contrato Um"}},
      {"conservacao", {}, {"Código", "Descrição"}, {"1", "2"}, {"Resfriado", "Congelado"}},
      {"produto",
       {{"codigo_linha", Variant("2")}, {"id_tipo_conservacao", Variant(0.0)}},
       {"Código Produto", "Descrição"},
       {"0", "2001", "2002"},
       {"<Todos>", "Lombo", "Costela"}},
      {"produto",
       {{"codigo_linha", Variant("0")}, {"id_tipo_conservacao", Variant(1.0)}},
       {"Código Produto", "Descrição"},
       {"0", "1001", "2002"},
       {"<Todos>", "Picanha", "Costela"}},
      {"mix_produto", {}, {"Código", "Descrição"}, {"7"}, {"Mix Churrasco"}},
      {"endereco",
       {{"codigo_almoxarifado", Variant(0)}, {"codigo_camara", Variant(0)}},
       {"Código", "Descrição", "ATIVO"},
       {"101", "202"},
       {"Rua A 01", "Rua B 02"}},
      {"endereco",
       {{"codigo_almoxarifado", Variant(0)}, {"codigo_camara", Variant(6)}},
       {"Código", "Descrição", "ATIVO"},
       {"202"},
       {"Rua B 02"}},
      {"lote_abate",
       {{"codigo_empresa", Variant(1.0)}},
       {"Número Lote", "Data Abate", "Sequência"},
       {"501", "500"},
       {"10/02/2024", "10/01/2024"}},
      {"especie_movimento", {}, {"Espécie", "Descrição"}, {"ENT", "SAI"}, {"Entrada", "Saída"}},
      {"posicao_etiqueta",
       {{"sequencial_produto", Variant(1.0)}},
       {"ID", "Câmara", "Endereço"},
       {"70", "71"},
       {"5 Estruturada", "Sem Câmara"}},
      {"posicao_etiqueta",
       {{"sequencial_produto", Variant(2.0)}},
       {"ID", "Câmara", "Endereço"},
       {"72"},
       {"6 Simples"}},
      {"posicao_etiqueta", {{"sequencial_produto", Variant(3.0)}}, {"ID", "Câmara", "Endereço"}, {}, {}},
  };
  // Collects the names of the lookups exercised. Duplicates are removed after the loop, so the
  // count compares distinct lookups with LookupNames, and a lookup without a case fails it.
  QStringList tested;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    tested << c.search;
    const est03::templates::QueryTemplate& statement = est03::stock::Lookup(c.search);
    est03::db::Query q;
    q.sql().setText(statement.sql);
    // Stops this case when the statement's parameters and the template's declared ones differ in
    // number; SCOPED_TRACE names the lookup.
    ASSERT_EQ(q.paramCount(), static_cast<int>(statement.params.size())) << "the declared parameters";
    est03::search::BindParams(q, c.params);
    q.open();
    QStringList heads, first, second;
    // The heads are the result's column names, so they must match the statement's aliases exactly,
    // accents included.
    for (int i = 0; i < q.fieldCount(); ++i) heads << QString::fromStdString(q.field(i).name());
    for (q.first(); !q.eof(); q.next()) {
      // Each value is read as a string, so numbers and dates are compared in the form the
      // statement gives them, e.g. "10/02/2024".
      first << QString::fromStdString(q.field(0).asString());
      second << QString::fromStdString(q.field(1).asString());
    }
    EXPECT_EQ(heads, c.heads);
    EXPECT_EQ(first, c.firstColumn);
    EXPECT_EQ(second, c.secondColumn);
  }
  tested.removeDuplicates();
  EXPECT_EQ(tested.size(), est03::stock::LookupNames().size()) << "every statement file is tested";
  // These three statements must begin with the tag comment. rfind with position 0 checks only the
  // prefix and returns 0 when the text starts with it.
  for (const char* tagged : {"linha", "camara", "contrato"})
    EXPECT_EQ(est03::stock::Lookup(tagged).sql.rfind("SELECT /*PRG# 8303*/", 0), 0u) << tagged;
}

// Types into the search text and searches, as Enter does there.
std::function<void(SearchDialog&)> Type(const char* text) {
  // Captures the pointer, so the text must outlive the step, and every call passes a literal. The
  // text is read as UTF-8, so accented searches reach the box unchanged.
  return [text](SearchDialog& d) {
    d.Word_Search->setText(QString::fromUtf8(text));
    QTest::keyClick(d.Word_Search, Qt::Key_Return);
  };
}
// Accepts the list's row (0-based) with a double click.
std::function<void(SearchDialog&)> Pick(int row) {
  // The row indexes the dialog's rows model, so Pick(1) in the chamber list {"0", "-1", "5", "6"}
  // takes "-1". The double-click handler is called directly rather than through a mouse event.
  return [row](SearchDialog& d) {
    d.DBGrid1->setCurrentIndex(d.rows->index(row, 0));
    d.DBGrid1DblClick();
  };
}
// Presses Escape in the search text; unless the dialog changes its result, Answer returns the
// Rejected preset.
void Cancel(SearchDialog& d) { QTest::keyClick(d.Word_Search, Qt::Key_Escape); }

// Acts in the next modal window once it shows (the real dialog's own event loop runs meanwhile).
void WhenModal(std::function<void(QWidget&)> act) {
  // Polls every 10 ms because the real dialog's exec blocks the caller in its own event loop,
  // where timers still fire; code placed after the key that opens the dialog would only run once
  // the dialog had closed.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    // Waits until the modal is visible and its native window is active, so the key clicks sent by
    // act reach a focused dialog.
    if (!modal || !modal->isVisible() || !modal->windowHandle() || !modal->windowHandle()->isActive()) return;
    // The timer is stopped and scheduled for deletion before act, so act runs once even if its
    // events let the timer fire again while the dialog closes.
    timer->stop();
    timer->deleteLater();
    act(*modal);
  });
  timer->start();
}

// Opens each search with F3 on its field, answers it as a user would, and checks the list offered,
// the code written and the description label. The cases run in order and build on each other: one
// case's prepare and the earlier picks set the company, line and warehouse that the later lists
// filter by.
TEST_F(LookupsTest, EverySearchWritesTheChosenCodeAndItsDescription) {
  TF_REstoqueGeral& w = Open();
  // Selects the chamber-and-address break and runs its change handler directly, so the window is
  // in that break's state before the address case.
  w.cmbQuebra->setCurrentIndex(TF_REstoqueGeral::kQuebraCamaraEndereco);
  w.cmbQuebraChange();
  // A case without a field opens no dialog and only checks what the previous case left, here the
  // default warehouse loaded when the company changed.
  const struct {
    const char* fault;
    QWidget* field;
    std::function<void()> prepare;
    std::function<void(SearchDialog&)> steps;
    QStringList offered;
    QLineEdit* code;
    const char* codeText;
    QLabel* label;
    const char* labelText;
  } cases[] = {
      {"company",
       w.edt_empresa,
       [] {},
       Type("FRIGORIFICO D"),
       {"1", "2"},
       w.edt_empresa,
       "2",
       w.Label4,
       "FRIGORIFICO DOIS"},
      {"leaving the company loaded its default warehouse",
       nullptr,
       [] {},
       nullptr,
       {},
       w.Edt_Almoxarifado,
       "20",
       w.lbl_AlmoxarifadoDescricao,
       "Filial"},
      {"warehouse of the chosen company, active ones first",
       w.Edt_Almoxarifado,
       [&] {
         // Sets company 1 through its exit handler, so the warehouse list that follows offers only
         // company 1's active warehouses 10 and 12, and the later contract case offers only
         // contract 100.
         w.edt_empresa->setText("1");
         w.edt_empresaExit();
       },
       Pick(1),
       {"10", "12"},
       w.Edt_Almoxarifado,
       "12",
       w.lbl_AlmoxarifadoDescricao,
       "Norte"},
      {"line", w.edLinha, [] {}, Type("SUI"), {"0", "1", "2"}, w.edLinha, "2", w.lblLinha, "SUINOS"},
      {"chamber", w.edCamara, [] {}, Type("Simp"), {"0", "-1", "5", "6"}, w.edCamara, "6", w.lblCamara, "Simples"},
      {"chamber's fixed row",
       w.edCamara,
       [] {},
       Pick(1),
       {"0", "-1", "5", "6"},
       w.edCamara,
       "-1",
       w.lblCamara,
       "<Sem Câmara>"},
      {"contracts of the company only",
       w.edContrato,
       [] {},
       Type("Contrato"),
       {"0", "-1", "100"},
       w.edContrato,
       "100",
       w.lblContrato,
       "Contrato Um"},
      {"conservation type, searched by contents",
       w.edtConservacao,
       [] {},
       Type("gela"),
       {"1", "2"},
       w.edtConservacao,
       "2",
       w.txtConservacao,
       "Congelado"},
      {"products of the line and conservation type",
       w.EdtProduto,
       [&] { w.edtConservacao->setText("0"); },
       Pick(2),
       {"0", "2001", "2002"},
       w.EdtProduto,
       "2002",
       w.Label8,
       "Costela"},
      {"mix while its box is unchecked: no description",
       w.edtMixProduto,
       [] {},
       Pick(0),
       {"7"},
       w.edtMixProduto,
       "7",
       w.txtMixProduto,
       ""},
      {"address of the warehouse and chamber",
       w.Edt_Endereco,
       [&] {
         // Set without exit handlers. Warehouse 20 with chamber 0 leaves only address 202 in the
         // list, and the window stores it as id 901.
         w.Edt_Almoxarifado->setText("20");
         w.edCamara->setText("0");
       },
       Pick(0),
       {"202"},
       w.Edt_Endereco,
       "202",
       w.Lbl_Endereco,
       "Rua B 02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    c.prepare();
    // Cleared per case so the size check counts only this case's dialog.
    messages.modalShows.clear();
    if (c.field) {
      Answer(c.steps);
      c.field->setFocus();
      // F3 opens the field's search; the Answer set just above handles the dialog before keyClick
      // returns.
      QTest::keyClick(c.field, Qt::Key_F3);
      // ASSERT ends the whole test, not just this case, since later cases rely on this one's
      // result.
      ASSERT_EQ(messages.modalShows.size(), 1u);
      EXPECT_EQ(shown, c.offered);
      // Reactivates the window, which lost the activation to the dialog, before the next F3.
      Activate();
    }
    EXPECT_EQ(c.code->text(), c.codeText);
    EXPECT_EQ(c.label->text(), QString::fromUtf8(c.labelText));
  }
  // The last case picked address 202, and the window keeps its row id 901.
  EXPECT_EQ(w.V_Id_EnderecoAlmoxarifado, "901");
  // The ternary prints the first error only when there is one, so an empty vector is never
  // indexed.
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
  // No message box appeared in the whole run, not even for the mix picked while its box was
  // unchecked.
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(LookupsTest, CancellingChangesNothingExceptTheWarehouse) {
  TF_REstoqueGeral& w = Open();
  w.cmbQuebra->setCurrentIndex(TF_REstoqueGeral::kQuebraCamaraEndereco);
  w.cmbQuebraChange();
  w.edLinha->setText("1");
  w.edLinhaExit();
  w.Edt_Endereco->setText("101");
  w.Edt_EnderecoExit();
  const QString empresa = w.edt_empresa->text();
  const QString almoxarifado = w.Edt_Almoxarifado->text();
  // A nonzero warehouse is needed so that the final cancel shows a change to "0".
  ASSERT_NE(almoxarifado, "0");
  // Each button opens its dialog, Answer(Cancel) rejects it, and the window is reactivated
  // afterwards.
  for (QToolButton* button : {w.btn_empresa, w.b_Linha, w.b_Camara, w.b_Contrato, w.btnConservacao, w.SpeedButton1,
                              w.btnMixProduto, w.SpB_Endereco, w.btnLoteAbate, w.btnEspecieMovimento}) {
    SCOPED_TRACE(button->objectName().toStdString());
    Answer(Cancel);
    button->click();
    Activate();
  }
  EXPECT_EQ(w.edt_empresa->text(), empresa);
  EXPECT_EQ(w.edLinha->text(), "1");
  EXPECT_EQ(w.lblLinha->text(), "BOVINOS");
  EXPECT_EQ(w.Edt_Endereco->text(), "101");
  EXPECT_EQ(w.V_Id_EnderecoAlmoxarifado, "900");
  EXPECT_EQ(w.Edt_Almoxarifado->text(), almoxarifado);
  // The slaughter-lot list stays empty, because a cancelled multi-value search appends nothing.
  EXPECT_TRUE(w.memoLoteAbate->toPlainText().isEmpty());
  Answer(Cancel);
  // Runs last, so the reset it causes does not affect the checks above.
  w.b_almoxarifado->click();
  EXPECT_EQ(w.Edt_Almoxarifado->text(), "0");
  EXPECT_EQ(w.lbl_AlmoxarifadoDescricao->text(), "<Todos>");
  EXPECT_TRUE(errors.empty());
}

// Multi-value searches append every selected code as a new line after what the field already
// holds, keeping duplicates. For example, the lots memo holding "501" gets "501" and "500" in the
// list's order.
TEST_F(LookupsTest, MultiValueSearchesAppendLines) {
  TF_REstoqueGeral& w = Open();
  w.memoLoteAbate->setPlainText("501");
  const auto selectAll = [](SearchDialog& d) {
    // The cast relies on these buttons opening the multiple-selection dialog, which the class-name
    // check below confirms for the lots.
    static_cast<TF_PesquisaMultiplaSelecao5&>(d).B_SelecionarTudo->click();
    Snapshot(d, "multiple_selection_search5");
    d.B_OK->click();
  };
  Answer(selectAll);
  w.btnLoteAbate->click();
  EXPECT_EQ(shown, (QStringList{"501", "500"})) << "lots of the company, newest first";
  // back() is the latest modal show, which is the lot search just answered.
  EXPECT_EQ(messages.modalShows.back().className, "TF_PesquisaMultiplaSelecao5");
  EXPECT_EQ(w.memoLoteAbate->toPlainText(), "501\n501\n500");
  Activate();
  Answer(selectAll);
  // Set after Answer and before the click, so the appended kinds follow "SAI": "ENT" and then
  // "SAI".
  w.edtEspecieMovimento->setPlainText("SAI");
  w.btnEspecieMovimento->click();
  EXPECT_EQ(w.edtEspecieMovimento->toPlainText(), "SAI\nENT\nSAI");
  // The focus returns to the memo after the search.
  EXPECT_EQ(w.focusWidget(), w.edtEspecieMovimento);

  w.btnEspecieMovimento->setEnabled(false);
  const size_t shows = messages.modalShows.size();
  // The handler is called directly on the disabled button, so the unchanged count comes from the
  // handler itself, not from Qt ignoring a click on a disabled button.
  w.btnEspecieMovimentoClick(w.btnEspecieMovimento);
  EXPECT_EQ(messages.modalShows.size(), shows) << "a disabled movement-kind search does nothing";
  EXPECT_TRUE(errors.empty());
}

// Types a code, leaves with Tab, and checks the message, the code left in the field, the label,
// and whether the focus stays. The cases run in order on one window, and a refused field gets "0"
// and a second Tab before the next case. The product label is preset to "Picanha" to show that a
// refused product leaves it untouched. For example, "002" in the line becomes "2", a lone "-"
// becomes "0", and contract -1 keeps the leading blank of " <Sem Contrato>".
TEST_F(LookupsTest, LeavingACodeFieldShowsItsDescriptionOrRefusesTheCode) {
  TF_REstoqueGeral& w = Open();
  w.cmbQuebra->setCurrentIndex(TF_REstoqueGeral::kQuebraCamaraEndereco);
  w.cmbQuebraChange();
  Activate();
  w.Label8->setText("Picanha");
  const struct {
    const char* fault;
    QLineEdit* field;
    std::function<void()> prepare;
    const char* typed;
    const char* message;  // empty: none
    const char* codeAfter;
    QLabel* label;
    const char* labelAfter;
    bool focusKept;
  } cases[] = {
      {"warehouse of another company", w.Edt_Almoxarifado, [&] { w.edt_empresa->setText("1"); }, "20",
       "Almoxarifado não localizado!", "20", w.lbl_AlmoxarifadoDescricao, "", true},
      {"empty warehouse", w.Edt_Almoxarifado, [] {}, "", "", "0", w.lbl_AlmoxarifadoDescricao, "<Todos>", false},
      {"unknown address", w.Edt_Endereco, [] {}, "999", "Endereço inválido ou não cadastrado.", "999",
       w.Lbl_Endereco, "", true},
      {"address of another chamber", w.Edt_Endereco, [&] { w.edCamara->setText("6"); }, "101",
       "Endereço inválido ou não cadastrado.", "101", w.Lbl_Endereco, "", true},
      {"product of another line", w.EdtProduto, [&] { w.edLinha->setText("1"); }, "2001",
       "Produto não encontrado para esta linha ou não cadastrado no sistema!", "0", w.Label8, "Picanha", true},
      {"product of the line", w.EdtProduto, [&] { w.edLinha->setText("2"); }, "2001", "", "2001", w.Label8,
       "Lombo", false},
      {"unknown mix", w.edtMixProduto, [&] { w.ckbMixProduto->setChecked(true); }, "99",
       "Mix de Produto não encontrado ou não cadastrado no sistema!", "", w.txtMixProduto, "", false},
      {"unknown line: no message", w.edLinha, [] {}, "99", "", "99", w.lblLinha, "", false},
      {"a line code with leading zeros is the code", w.edLinha, [] {}, "002", "", "2", w.lblLinha, "SUINOS",
       false},
      {"zeros only are every line", w.edLinha, [] {}, "00", "", "0", w.lblLinha, "<Todas>", false},
      {"a product of a line typed with a leading zero", w.EdtProduto, [&] { w.edLinha->setText("02"); }, "2001",
       "", "2001", w.Label8, "Lombo", false},
      {"unknown company: no message", w.edt_empresa, [] {}, "99", "", "99", w.Label4, "", false},
      {"chamber -1", w.edCamara, [] {}, "-1", "", "-1", w.lblCamara, "<Sem Câmara>", false},
      {"another negative chamber", w.edCamara, [] {}, "-5", "", "-5", w.lblCamara, "", false},
      {"a lone minus in the chamber", w.edCamara, [] {}, "-", "", "0", w.lblCamara, "<Todas>", false},
      {"contract -1 keeps its leading blank", w.edContrato, [] {}, "-1", "", "-1", w.lblContrato,
       " <Sem Contrato>", false},
      {"a lone minus in the contract", w.edContrato, [] {}, "-", "", "0", w.lblContrato, "<Todos>", false},
      {"unknown contract: no message", w.edContrato, [] {}, "999", "", "999", w.lblContrato, "", false},
      {"unknown conservation: no message", w.edtConservacao, [] {}, "9", "", "9", w.txtConservacao, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    c.prepare();
    messages.boxes.clear();
    // Sets the focus first, so the Tab below leaves this field and runs its exit handling.
    c.field->setFocus();
    c.field->setText(QString::fromUtf8(c.typed));
    QTest::keyClick(c.field, Qt::Key_Tab);
    // An empty message string means no box is expected; the first character decides.
    if (*c.message) {
      ASSERT_EQ(messages.boxes.size(), 1u);
      EXPECT_EQ(messages.boxes[0].text, QString::fromUtf8(c.message));
      // Every refusal in these cases is a warning.
      EXPECT_EQ(messages.boxes[0].kind, est03::ui::MsgKind::Warning);
    } else {
      EXPECT_TRUE(messages.boxes.empty());
    }
    EXPECT_EQ(c.field->text(), c.codeAfter);
    EXPECT_EQ(c.label->text(), QString::fromUtf8(c.labelAfter));
    if (c.focusKept) {
      EXPECT_EQ(w.focusWidget(), c.field);
      // The refused field keeps the focus until it holds a code it accepts.
      c.field->setText("0");
      // The accepted "0" lets the focus move on before the next case.
      QTest::keyClick(c.field, Qt::Key_Tab);
    }
  }
  // No address was accepted in this run, and the stored address id reads "0".
  EXPECT_EQ(w.V_Id_EnderecoAlmoxarifado, "0");
  EXPECT_TRUE(errors.empty());
}

// A code that is not a number makes the company's exit handler throw, and the exception reaches
// the handler registered in SetUp.
TEST_F(LookupsTest, ACodeThatIsNoNumberReachesTheErrorDialog) {
  TF_REstoqueGeral& w = Open();
  w.Label4->setText("antes");
  // After this first leave the warehouse holds "10", as checked below; errors is cleared
  // afterwards, so only the "1a" failure counts.
  Leave(w.edt_empresa);
  errors.clear();
  w.edt_empresa->setFocus();
  w.edt_empresa->setText("1a");
  QTest::keyClick(w.edt_empresa, Qt::Key_Tab);
  EXPECT_EQ(errors.size(), 1u);
  // The warehouse still holds "10", so the handler stopped at the failing code before reloading
  // anything.
  EXPECT_EQ(w.Edt_Almoxarifado->text(), "10") << "the rest of the handler does not run";
}

// Runs two searches through the real dialogs, with their own modal loops and keyboard input,
// instead of through the onModal hook.
TEST_F(LookupsTest, AWholeSearchRunsThroughTheRealDialogs) {
  TF_REstoqueGeral& w = Open();
  est03::ui::SetMessageService(nullptr);  // the dialogs run their own modal loops
  w.edLinha->setFocus();
  // Arranged before F3 because the key click blocks in the dialog's loop until the dialog closes;
  // the lowercase "sui" is expected to find "SUINOS", and Return accepts it.
  WhenModal([](QWidget& modal) {
    auto& d = static_cast<TF_PesquisaGlobal5&>(modal);
    EXPECT_EQ(d.focusWidget(), d.Word_Search);
    QTest::keyClicks(d.Word_Search, "sui");
    Snapshot(d, "global_search5");
    QTest::keyClick(d.Word_Search, Qt::Key_Return);
  });
  QTest::keyClick(w.edLinha, Qt::Key_F3);
  EXPECT_EQ(w.edLinha->text(), "2");
  EXPECT_EQ(w.lblLinha->text(), "SUINOS");
  Activate();
  Snapshot(w, "window_after_search");

  // Sets company 1 through its exit handler, so the warehouse search lists company 1's warehouses.
  w.edt_empresa->setText("1");
  w.edt_empresaExit();
  w.Edt_Almoxarifado->setFocus();
  WhenModal([](QWidget& modal) {
    auto& d = static_cast<TF_PesquisaGlobal5Report&>(modal);
    // Shows the inactive warehouses too. Down then Return accepts the row after the current one,
    // which the checks below require to be 11, "Antigo", the inactive warehouse.
    d.chkInativos->click();
    Snapshot(d, "global_search5_report");
    d.DBGrid1->setFocus();
    QTest::keyClick(d.DBGrid1, Qt::Key_Down);
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
  });
  QTest::keyClick(w.Edt_Almoxarifado, Qt::Key_F3);
  EXPECT_EQ(w.Edt_Almoxarifado->text(), "11");
  EXPECT_EQ(w.lbl_AlmoxarifadoDescricao->text(), "Antigo");
  Activate();

  // Puts the recording service back before the final checks and TearDown.
  est03::ui::SetMessageService(&messages);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
