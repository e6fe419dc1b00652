// The data module's database steps. Session parameters may hold a password: they go from the table to the
// connection's parameter list and nowhere else (no message, log or error text repeats them).
#include "host/data_module.h"

#include <QCoreApplication>
#include <filesystem>

#include "db/errors.h"
#include "db/hostdb/host_database.h"
#include "db/odbc/odbc_connection.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/error_path.h"
#include "host/session.h"
#include "host/settings.h"

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// The stored parameter list, used only when the module connects by itself (the handoff replaces it). Server,
// user and passwords come from the deployment settings when connecting. Made on each call: the data module is
// created while the library loads, when another file's objects may not exist yet.
std::vector<std::string> StoredParams() {
  return {
      "NET PROTOCOL=TNS",          "OPEN MODE=READ/WRITE", "SCHEMA CACHE SIZE=8",
      "LANGDRIVER=BLLT1PT0",       "SQLQRYMODE=SERVER",    "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
      "SCHEMA CACHE TIME=-1",      "MAX ROWS=-1",          "BATCH COUNT=200",
      "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=",    "ENABLE BCD=FALSE",
      "ENABLE INTEGERS=FALSE",     "LIST SYNONYMS=NONE",   "ROWSET SIZE=20",
      "BLOBS TO CACHE=6144",       "BLOB SIZE=8192",       "DEFAULT COMPANY=1",
  };
}

std::shared_ptr<est03::db::Connection> ConnectBySettings(est03::db::Database&) {
  est03::host::DeploymentSettings settings = est03::host::LoadDeploymentSettings();
  if (settings.driver == "SQLITE") {
    if (!std::filesystem::exists(settings.databaseFile))
      throw est03::DatabaseError("O banco de dados '" + settings.databaseFile + "' não existe.");
    return est03::db::OpenSqliteDatabase(settings.databaseFile, est03::db::HostExtension());
  }
  return est03::db::ConnectOdbcDataSource(settings.serverName, settings.userName, settings.password);
}

void Execute(const std::string& statement) {
  est03::db::Query q;
  q.sql().add(statement);
  q.execSQL();
}

}  // namespace

TDataModule_Library::TDataModule_Library(QObject* parent) : QObject(parent) {
  setObjectName("DataModule_Library");
  Database1.params = StoredParams();
  Database1.connectHandler = ConnectBySettings;
  Database1.afterConnect = [this](est03::db::Database&) { Database1AfterConnect(); };
  est03::ui::SetMainDispatcher(&siLangDispatcher_Main);
  DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
  if (est03::ui::MainDispatcher() == &siLangDispatcher_Main) est03::ui::SetMainDispatcher(nullptr);
}

void TDataModule_Library::SyncConnection(std::shared_ptr<est03::db::Connection> host) {
  Database1.closeDataSets();
  Database1.detach();
  Database1.attach(host);
  std::string text = LeParametrosSessao();
  Database1.detach();
  Database1.params = est03::host::ParameterLines(text);
  Database1.attach(std::move(host));
  siLangDispatcher_Main.setActiveLanguage(est03::host::LanguageFromParameter(Database1.paramValue("LANGUAGE")));
}

std::string TDataModule_Library::LeParametrosSessao() {
  est03::db::Query q;
  q.sql().add("select * from kolva.kolva_session where name like '*BDE*%' order by n_value");
  q.open();
  std::vector<est03::host::SessionRow> rows;
  for (; !q.eof(); q.next())
    rows.push_back({q.fieldByName("NAME").asString(), q.fieldByName("C_VALUE").asString()});
  q.close();
  Execute("delete kolva.kolva_session where name like '*BDE*%'");
  return est03::host::SessionParameterText(rows);
}

void TDataModule_Library::Database1AfterConnect() {
  Execute(est03::host::SetRoleStatement(est03::host::LoadDeploymentSettings().rolePassword));
  Execute("BEGIN KOLVA.SET_NLS_PARAMETERS; END;");
  SetEmpresa(est03::host::CompanyFromParameter(Database1.paramValue("DEFAULT COMPANY")));
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
  est03::db::Query q;
  q.sql().add("BEGIN KOLVA.PKG_KOLVA.SET_EMPRESA(:empresa); END;");
  q.paramByName("empresa").setAsFloat(codigo_empresa);
  q.execSQL();
}

void TDataModule_Library::DataModuleCreate() {
  if (!QCoreApplication::instance()) return;
  try {
    cxLocalizer.loadFromFolder(QCoreApplication::applicationDirPath());
  } catch (...) {
    // A broken translation file must not keep the module from loading.
    est03::ui::HandleCurrentException(this);
  }
}
