// The module's lifecycle inside a Qt host (this test program's application object), against a real embedded
// host database: load, the handoff of the host's connection and session rows, the report window's shows with
// the server clock check, the error path after the handoff, and the release.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <filesystem>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/hostdb/host_schema.h"
#include "db/lookups.h"
#include "db/odbc/odbc_connection.h"
#include "db/query.h"
#include "forms/error_dialog.h"
#include "forms/error_path.h"
#include "forms/language.h"
#include "forms/messages.h"
#include "host/data_module.h"
#include "host/module.h"
#include "search/global_search.h"
#include "search/global_search2.h"
#include "search/global_search5.h"
#include "search/global_search5_report.h"
#include "stock_report/report_window.h"
#include "tests/support/temporary_files.h"

namespace est03::host {
namespace {

// This is the exact text of the clock warning box, compared with what the recorder captured, so a
// change to the module's wording must be made here as well.
constexpr const char* kClockWarning = "Data/hora do servidor é muito diferente do computador local.";

// Each test gets a new SQLite file holding the host schema and a freshly loaded module. TearDown
// releases and unloads even when the test already called LibExit; the last test shows that a
// repeated LibExit does nothing.
class HostModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(path_.c_str(), &host_), SQLITE_OK);
    db::CreateHostSchema(host_);
    // The date format is set to something else before the load, so the first test can see that
    // loading replaces it with dd/mm/yyyy.
    formatSettings().shortDateFormat = "yyyy-mm-dd";
    InicializaModulo();
  }
  void TearDown() override {
    // The module is released and unloaded before the host's handle is closed, so nothing in the
    // module uses a closed handle.
    LibExit();
    Unload();
    sqlite3_close(host_);
  }

  // N_VALUE is the order in which the module reads the rows. The table name contains a dot, so it
  // must stay in double quotes.
  void addSessionRow(const char* name, const char* value, int order) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(
                  host_, "INSERT INTO \"KOLVA.KOLVA_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES (?1, ?2, ?3)", -1,
                  &st, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, value, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, order);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  }
  // The names left in the session table, in N_VALUE order, show which rows a handoff deleted.
  std::vector<std::string> sessionNames() {
    std::vector<std::string> names;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(host_, "SELECT NAME FROM \"KOLVA.KOLVA_SESSION\" ORDER BY N_VALUE", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return names;
  }
  // This hands the module the test's own SQLite handle, as a host would. The test still closes it
  // in TearDown, and the handoff test checks that it stays usable.
  void dbsync() {
    Est03Connection connection{EST03_CONNECTION_SQLITE, host_};
    DBSync(&connection);
  }
  // Finds report windows still alive by their class, so a test can prove that a show destroyed its
  // window.
  static std::vector<QWidget*> ReportWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TF_REstoqueGeral*>(w)) windows.push_back(w);
    return windows;
  }

  // `folder_` must be declared before `path_` because `path_` is built from it, and members are
  // initialized in declaration order.
  est03::testing::TemporaryFolder folder_{"host"};
  std::filesystem::path path_ = folder_.file("host.db");
  sqlite3* host_ = nullptr;
  // While this recorder exists, message boxes and modal shows are recorded and answered at once,
  // so no test blocks on a dialog.
  ui::RecordingMessageService recorder_;
};

TEST_F(HostModuleTest, LoadCreatesTheSharedObjectsHiddenWithTheModulesDateFormat) {
  EXPECT_EQ(State(), ModuleState::Loaded);
  for (QWidget* w : std::initializer_list<QWidget*>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                                    F_PesquisaGlobal5Report, F_Erro}) {
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  }
  ASSERT_NE(DataModule_Library, nullptr);
  EXPECT_EQ(DataModule_Library->Database1.databaseName(), "Data_Base");
  EXPECT_FALSE(DataModule_Library->Database1.connected()) << "nothing connects at load";
  EXPECT_EQ(ui::MainDispatcher(), &DataModule_Library->siLangDispatcher_Main);
  EXPECT_EQ(ui::ActiveLanguage(), ui::kPortuguese);
  EXPECT_EQ(formatSettings().shortDateFormat, "dd/mm/yyyy");
  EXPECT_FALSE(ui::HasExceptionHandler()) << "no handler before the handoff";
}

// A LANGUAGE row is present so the test can prove that LibExit neither reads nor deletes session
// rows.
TEST_F(HostModuleTest, LibExitReleasesInOrderClearingEachReferenceFirst) {
  addSessionRow("*BDE*LANGUAGE", "3", 1);
  std::vector<std::string> order;
  // Each destroyed signal appends the object's name, plus a marker if its global reference still
  // pointed at it. The expected list therefore checks both the release order and that every
  // reference was cleared before its object died.
  auto watch = [&order](QObject* object, const char* name, bool (*referenced)()) {
    QObject::connect(object, &QObject::destroyed, [&order, name, referenced] {
      order.push_back(std::string(name) + (referenced() ? " (still referenced)" : ""));
    });
  };
  watch(F_PesquisaGlobal, "F_PesquisaGlobal", [] { return F_PesquisaGlobal != nullptr; });
  watch(F_PesquisaGlobal2, "F_PesquisaGlobal2", [] { return F_PesquisaGlobal2 != nullptr; });
  watch(F_PesquisaGlobal5, "F_PesquisaGlobal5", [] { return F_PesquisaGlobal5 != nullptr; });
  watch(F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report", [] { return F_PesquisaGlobal5Report != nullptr; });
  watch(F_Erro, "F_Erro", [] { return F_Erro != nullptr; });
  watch(DataModule_Library, "DataModule_Library", [] { return DataModule_Library != nullptr; });
  ::testing::internal::CaptureStderr();
  // An empty stderr also shows that no connection was tried, since a failed attempt would print an
  // error.
  LibExit();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no error, no attempt to connect";
  EXPECT_EQ(order, (std::vector<std::string>{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                             "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"}));
  EXPECT_EQ(sessionNames(), std::vector<std::string>{"*BDE*LANGUAGE"}) << "the database was not touched";
  EXPECT_EQ(State(), ModuleState::Released);
  EXPECT_EQ(ui::MainDispatcher(), nullptr);
}

// The caption is linked to the main dispatcher before the handoff, so it shows whether the
// language switch reaches windows that are already linked.
TEST_F(HostModuleTest, DBSyncTakesOverTheSessionRowsAndSwitchesTheLanguage) {
  QDialog window;
  QLabel caption(&window);
  ui::TranslationTable texts;
  texts.add(&caption, "text", "&Sair", "&Salir", "E&xit");
  texts.link(&window, ui::MainDispatcher());
  // The rows are inserted out of order. N_VALUE 1, 2 and 3 give LANGUAGE, USER NAME, PASSWORD in
  // the params, each with the *BDE* prefix dropped.
  addSessionRow("*BDE*PASSWORD", "segredo-do-host", 3);
  addSessionRow("*BDE*LANGUAGE", "3", 1);
  addSessionRow("*BDE*USER NAME", "joao", 2);
  // This row has no prefix, so it is neither taken into the params nor deleted.
  addSessionRow("LANGUAGE", "2", 4);  // not a parameter of the module

  ::testing::internal::CaptureStderr();
  dbsync();
  std::string printed = ::testing::internal::GetCapturedStderr();
  // The password row's value must not appear in anything the handoff prints.
  EXPECT_EQ(printed.find("segredo"), std::string::npos) << "a session value is never logged";

  TDataModule_Library& module = *DataModule_Library;
  EXPECT_EQ(module.Database1.params,
            (std::vector<std::string>{"LANGUAGE=3", "USER NAME=joao", "PASSWORD=segredo-do-host"}));
  EXPECT_EQ(ui::ActiveLanguage(), ui::kEnglish);
  EXPECT_EQ(caption.text(), "E&xit") << "linked windows switch";
  EXPECT_EQ(sessionNames(), std::vector<std::string>{"LANGUAGE"}) << "the module's rows are deleted";
  EXPECT_TRUE(module.Database1.connected());
  EXPECT_EQ(State(), ModuleState::Attached);
  EXPECT_TRUE(ui::HasExceptionHandler());
  // Date-times are day counts with a fractional part, so 5.0 / 86400 is five seconds.
  EXPECT_NEAR(db::DataHoraServidor(), Now(), 5.0 / 86400) << "queries run through the host's handle";
  EXPECT_EQ(sqlite3_exec(host_, "SELECT 1", nullptr, nullptr, nullptr), SQLITE_OK)
      << "the host's handle stays open";

  // A second handoff finds none of the module's rows left. The params become empty, and with no
  // LANGUAGE the language falls back to Portuguese, which the linked caption follows.
  dbsync();
  EXPECT_TRUE(module.Database1.params.empty()) << "no rows left: an empty list";
  EXPECT_EQ(ui::ActiveLanguage(), ui::kPortuguese);
  EXPECT_EQ(caption.text(), "&Sair");
  EXPECT_TRUE(module.Database1.connected());
}

// Two rows share a name with N_VALUE 2 and 1, so the value 4 comes first and `paramValue` returns
// that first one. A LANGUAGE of "x" cannot be read as a number.
TEST_F(HostModuleTest, RowsWithTheSameNameStayInNValueOrder) {
  addSessionRow("*BDE*DEFAULT COMPANY", "7", 2);
  addSessionRow("*BDE*DEFAULT COMPANY", "4", 1);
  addSessionRow("*BDE*LANGUAGE", "x", 3);
  dbsync();
  EXPECT_EQ(DataModule_Library->Database1.params,
            (std::vector<std::string>{"DEFAULT COMPANY=4", "DEFAULT COMPANY=7", "LANGUAGE=x"}));
  EXPECT_EQ(DataModule_Library->Database1.paramValue("DEFAULT COMPANY"), "4");
  EXPECT_EQ(ui::ActiveLanguage(), ui::kPortuguese) << "a LANGUAGE that is not an integer gives 1";
}

// A query left open on the first attachment must be closed by the next DBSync; opening it again
// runs it on the new attachment.
TEST_F(HostModuleTest, DBSyncClosesTheQueriesOpenOnTheOldConnection) {
  dbsync();
  db::Query open;
  open.sql().add("SELECT DUMMY FROM DUAL");
  open.open();
  ASSERT_TRUE(open.active());
  dbsync();
  EXPECT_FALSE(open.active());
  open.open();
  EXPECT_EQ(open.fieldByName("DUMMY").asString(), "X") << "and they run again on the new one";
}

// Each bad case must throw DatabaseError and leave the module Loaded, with no handler and no
// connection. The cases are: no pointer, the unknown kind 99, and a null handle of each known
// kind.
TEST_F(HostModuleTest, ABadConnectionIsRefusedAndChangesNothing) {
  struct Case {
    const char* what;
    bool given;
    Est03Connection connection;
  };
  const Case cases[] = {
      {"no connection", false, {}},
      {"unknown kind", true, {99, nullptr}},
      {"null embedded handle", true, {EST03_CONNECTION_SQLITE, nullptr}},
      {"null ODBC handle", true, {EST03_CONNECTION_ODBC, nullptr}},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(DBSync(c.given ? &c.connection : nullptr), DatabaseError) << c.what;
    EXPECT_FALSE(ui::HasExceptionHandler()) << c.what;
    EXPECT_FALSE(DataModule_Library->Database1.connected()) << c.what;
    EXPECT_EQ(State(), ModuleState::Loaded) << c.what;
  }
  // After a good handoff, a bad one still throws but keeps the earlier attachment and its params.
  addSessionRow("*BDE*LANGUAGE", "2", 1);
  dbsync();
  EXPECT_THROW(DBSync(nullptr), DatabaseError);
  EXPECT_TRUE(DataModule_Library->Database1.connected()) << "the good attachment stays";
  EXPECT_EQ(DataModule_Library->Database1.params, std::vector<std::string>{"LANGUAGE=2"});
}

// A window class of the module whose own event code fails.
class FailingWindow : public QDialog {
 public:
  // The exception leaves through Qt's event delivery, where only the guard installed by the
  // handoff can catch it.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw DatabaseError("ORA-01722: invalid number");
    return QDialog::event(e);
  }
};

// Before DBSync, an exception from a slot connected through `ui::Connect` is only printed to
// stderr with an "est03: " prefix. After DBSync, window errors go to the error dialog.
TEST_F(HostModuleTest, AfterDBSyncWindowErrorsReachTheErrorDialog) {
  QPushButton button(F_PesquisaGlobal5);
  ui::Connect(&button, &QPushButton::clicked, &button, [] { throw std::runtime_error("antes do DBSync"); });
  ::testing::internal::CaptureStderr();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "est03: antes do DBSync\n");
  EXPECT_TRUE(recorder_.modalShows.empty());

  dbsync();
  FailingWindow window;
  QEvent event(QEvent::User);
  // `sendEvent` delivers synchronously, so the recorder can be checked right after it returns.
  QCoreApplication::sendEvent(&window, &event);
  ASSERT_EQ(recorder_.modalShows.size(), 1u) << "the event guard took the window's error to Translate";
  EXPECT_EQ(recorder_.modalShows[0].className, "TF_Erro");
  // The error dialog keeps the exception's message as its technical text.
  EXPECT_EQ(F_Erro->sMensagemTecnica, "ORA-01722: invalid number");
}

// `onModal` runs while the window is being shown, so it can check that the global reference points
// at that window at that moment.
TEST_F(HostModuleTest, AModalShowPassesTheClockCheckShowsAndDestroysTheWindow) {
  dbsync();
  // A QPointer becomes null when its window is destroyed, which lets the test see the destruction
  // after the show.
  QPointer<TF_REstoqueGeral> shown;
  recorder_.onModal = [&shown](QDialog& d) {
    shown = qobject_cast<TF_REstoqueGeral*>(&d);
    EXPECT_EQ(F_REstoqueGeral.data(), shown.data()) << "the reference names the window while it shows";
    return static_cast<int>(QDialog::Accepted);
  };
  Ex_F_REstoqueGeral(true);
  ASSERT_EQ(recorder_.modalShows.size(), 1u);
  EXPECT_EQ(recorder_.modalShows[0].className, "TF_REstoqueGeral");
  EXPECT_EQ(recorder_.modalShows[0].windowTitle, QString::fromUtf8("EST03 - Estoque Físico de Produto Acabado"));
  EXPECT_TRUE(recorder_.boxes.empty());
  EXPECT_TRUE(shown.isNull()) << "destroyed after the modal show";
  EXPECT_TRUE(F_REstoqueGeral.isNull());
  EXPECT_TRUE(ReportWindows().empty());
}

// The server clock comes from a real database whose DUAL answers SYSDATE with a chosen time (SQLite's ODBC
// driver reads "SELECT SYSDATE ... FROM DUAL" as a column of that table).
TEST_F(HostModuleTest, AServerClockTooFarOffRefusesTheModalShow) {
  // Offsets are fractions of a day. The cases bracket a three-hour limit: exactly 3 h ahead and 2
  // h 59 min behind are shown, and 3 h 1 min in either direction is refused.
  const double hour = 1.0 / 24, minute = hour / 60;
  struct Case {
    const char* what;
    double offset;
    bool shown;
  };
  const Case cases[] = {
      {"3 h ahead", 3 * hour, true},
      {"2 h 59 min behind", -3 * hour + minute, true},
      {"3 h 1 min ahead", 3 * hour + minute, false},
      {"3 h 1 min behind", -3 * hour - minute, false},
  };
  // Each case uses one file, removed first so that CREATE TABLE DUAL does not fail on a leftover
  // table.
  const std::filesystem::path clockDb = path_.string() + ".clock.db";
  for (const Case& c : cases) {
    std::filesystem::remove(clockDb);
    db::Database& base = DataModule_Library->Database1;
    // Attaching this ODBC connection replaces the module's current connection for one case, and
    // `detach` at the end of the loop drops it.
    base.attach(db::OpenOdbcConnection("Driver=SQLite3;Database=" + clockDb.string() + ";"));
    db::Query setup;
    setup.sql().add("CREATE TABLE DUAL (SYSDATE TIMESTAMP)");
    setup.execSQL();
    setup.sql().setText("INSERT INTO DUAL (SYSDATE) VALUES (:AGORA)");
    // Whole seconds, rounded toward the workstation, as the server keeps them.
    double server = Now() + c.offset;
    // Whole seconds are rounded toward the workstation time. For example, with +3 h and the
    // current time at 12.7 seconds, `floor` stores 12 seconds, so the server is never more than
    // exactly 3 h ahead and the boundary case stays inside the limit; `ceil` does the same for
    // negative offsets.
    server = (c.offset > 0 ? std::floor(server * 86400) : std::ceil(server * 86400)) / 86400;
    setup.paramByName("AGORA").setAsDateTime(server);
    setup.execSQL();

    // The recorder is cleared before each show, so the counts belong to this case only.
    recorder_.boxes.clear();
    recorder_.modalShows.clear();
    Ex_F_REstoqueGeral(true);
    EXPECT_EQ(recorder_.modalShows.size(), c.shown ? 1u : 0u) << c.what;
    if (c.shown) {
      EXPECT_TRUE(recorder_.boxes.empty()) << c.what;
    } else {
      ASSERT_EQ(recorder_.boxes.size(), 1u) << c.what;
      EXPECT_EQ(recorder_.boxes[0].kind, ui::MsgKind::Warning);
      EXPECT_EQ(recorder_.boxes[0].text, QString::fromUtf8(kClockWarning));
      EXPECT_EQ(recorder_.boxes[0].buttons, ui::kOk);
    }
    EXPECT_TRUE(ReportWindows().empty()) << c.what << ": destroyed either way";
    base.detach();
  }
  std::filesystem::remove(clockDb);
}

// Modeless shows do not go through the modal path. Each call makes a new window, and the global
// reference moves to the newest one.
TEST_F(HostModuleTest, ModelessWindowsStayAliveAndTheReferenceFollowsTheLatest) {
  dbsync();
  Ex_F_REstoqueGeral(false);
  QPointer<TF_REstoqueGeral> first = F_REstoqueGeral;
  Ex_F_REstoqueGeral(false);
  QPointer<TF_REstoqueGeral> second = F_REstoqueGeral;
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_NE(first.data(), second.data());
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  EXPECT_TRUE(recorder_.modalShows.empty());
  EXPECT_TRUE(recorder_.boxes.empty());
  // Closing only hides a window, LibExit leaves both windows alone, and only Unload destroys them
  // and nulls the reference.
  first->close();
  EXPECT_FALSE(first.isNull()) << "closing only hides";
  EXPECT_FALSE(first->isVisible());
  LibExit();
  EXPECT_FALSE(second.isNull()) << "LibExit leaves them to the unload";
  Unload();
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(F_REstoqueGeral.isNull());
}

// The library stays loaded after LibExit: the first call of a new load finds the module released and sets it up
// again, so a host that unloads and loads the library gets a working module every time.
TEST_F(HostModuleTest, TheFirstCallAfterLibExitSetsTheModuleUpAgain) {
  // The release happens before any rows or handoff, so the DBSync below must set the module up
  // again by itself.
  LibExit();
  ASSERT_EQ(State(), ModuleState::Released);
  addSessionRow("*BDE*LANGUAGE", "3", 1);
  dbsync();
  EXPECT_EQ(State(), ModuleState::Attached);
  EXPECT_TRUE(sessionNames().empty()) << "the session rows were taken over";
  EXPECT_EQ(ui::ActiveLanguage(), ui::kEnglish);
  ASSERT_NE(F_Erro, nullptr);
  EXPECT_TRUE(ui::HasExceptionHandler());
  LibExit();
  // A show right after LibExit also sets the module up again, but without a handoff the state is
  // only Loaded.
  Ex_F_REstoqueGeral(false);
  EXPECT_EQ(State(), ModuleState::Loaded);
  EXPECT_EQ(ReportWindows().size(), 1u);
  LibExit();
  LibExit();  // a second release does nothing
  EXPECT_EQ(State(), ModuleState::Released);
}

}  // namespace
}  // namespace est03::host
