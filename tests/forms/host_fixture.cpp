// The window tests' database and files.
#include "host_fixture.h"

#include <sys/fsuid.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <stdexcept>

#include "db/hostdb/host_database.h"
#include "db/hostdb/host_schema.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"

namespace est03::testing {

// Attaches the database file in the fixture's own temporary folder to base, then builds the host
// schema through the raw SQLite handle of that attached connection.
HostDatabase::HostDatabase() {
  base.attach(db::OpenSqliteDatabase(folder_.file("host.db").string(), db::HostExtension()));
  db::CreateHostSchema(handle());
}

// A destructor body runs before any member is destroyed, so the connection is detached while
// folder_, and with it the database file, still exists.
HostDatabase::~HostDatabase() { base.detach(); }

sqlite3* HostDatabase::handle() { return db::SqliteHandle(base.connection()); }

// The SQLite message is copied into a string before sqlite3_free releases it. A null message
// becomes empty, and the failing statement is appended so the exception names it.
void HostDatabase::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "";
    sqlite3_free(error);
    throw std::runtime_error(message + " in " + sql);
  }
}

// Binds the six values by name into an anonymous block that calls the package procedure, and runs
// it through db::Query rather than through the SQLite handle the other methods use.
void HostDatabase::registraInconsistencia(double empresa, double data, double chave, const std::string& especie,
                                          const std::string& documento, const std::string& descricao) {
  db::Query q;
  q.sql().add(
      "BEGIN KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(:EMPRESA, :DATA, :CHAVE, :ESPECIE, "
      ":DOCUMENTO, :DESCRICAO); END;");
  q.paramByName("EMPRESA").setAsFloat(empresa);
  q.paramByName("DATA").setAsDateTime(data);
  q.paramByName("CHAVE").setAsFloat(chave);
  q.paramByName("ESPECIE").setAsString(especie);
  q.paramByName("DOCUMENTO").setAsString(documento);
  q.paramByName("DESCRICAO").setAsString(descricao);
  q.execSQL();
}

void HostDatabase::gravaInconsistencias() {
  db::Query q;
  q.sql().add("BEGIN KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
  q.execSQL();
}

// The name is wrapped in double quotes so it is read as an identifier. COUNT(*) yields one row
// even for an empty table, so a single step comes before reading column 0.
int64_t HostDatabase::count(const std::string& table) {
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT COUNT(*) FROM \"" + table + "\"";
  if (sqlite3_prepare_v2(handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(handle()));
  sqlite3_step(st);
  const int64_t n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return n;
}

// Opens what a test locked so that the folder can go.
ScratchFolder::~ScratchFolder() { QProcess::execute("chmod", {"-R", "u+rwx", dir_}); }

// Subfolders and hidden entries are listed too, so a left-over temporary file shows up in a test's
// comparison; sorting makes the list comparable to a fixed one.
QStringList ScratchFolder::files() const {
  QStringList names = QDir(dir_).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  names.sort();
  return names;
}

// Does nothing unless the process runs as root. The group is switched before the user, and
// switched_ tells the destructor whether there is anything to restore.
UnprivilegedFileAccess::UnprivilegedFileAccess() {
  if (::geteuid() != 0) return;
  constexpr uid_t kNobody = 65534;
  ::setfsgid(kNobody);
  ::setfsuid(kNobody);
  switched_ = true;
}

UnprivilegedFileAccess::~UnprivilegedFileAccess() {
  if (!switched_) return;
  ::setfsuid(0);
  ::setfsgid(0);
}

}  // namespace est03::testing
