// est03-host: plays the host application on our machines. Like the real host it opens its database (the
// embedded one, with the demo plant made on first use), opens its session (company 1 and the user's name),
// leaves its session parameters in KOLVA.KOLVA_SESSION,
// loads libest03 by name and calls DBSync, Ex_F_REstoqueGeral and LibExit in the order the module expects.
#include <dlfcn.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/est03.h"
#include "tools/host_session/host_session.h"
#include "tools/program_info/program_info.h"

namespace {

const char* kUsage =
    "usage: est03-host [--db FILE] [--modeless] [--language N]\n"
    "Opens the embedded database FILE (default demo.db; the demo plant is made when it is missing), hands it to\n"
    "libest03 and shows the stock report (modal unless --modeless). N: 1 Portuguese, 2 Spanish, 3 English.\n";

struct Options {
  QString database = "demo.db";
  bool modeless = false;
  int language = 1;
};

bool ParseOptions(const QStringList& args, Options& options) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--modeless") {
      options.modeless = true;
    } else if ((a == "--db" || a == "--language") && i + 1 < args.size()) {
      const QString value = args[++i];
      if (a == "--db") {
        options.database = value;
      } else {
        bool ok = false;
        options.language = value.toInt(&ok);
        if (!ok || options.language < 1 || options.language > 3) return false;
      }
    } else {
      return false;
    }
  }
  return true;
}

// The demo plant generator lives beside this program.
bool MakeDemoPlant(const QString& path) {
  const QString generator = QDir(QCoreApplication::applicationDirPath()).filePath("est03-demo-db");
  std::fprintf(stderr, "est03-host: creating the demo plant in %s\n", qPrintable(path));
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(generator, {"--out", path});
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    std::fprintf(stderr, "est03-host: %s failed\n", qPrintable(generator));
    return false;
  }
  return true;
}

// The parameters a host leaves for the module's session ("*BDE*" + name, in N_VALUE order), replacing any left
// from an earlier session. No password: the module borrows the open connection.
bool WriteSessionRows(sqlite3* db, int language, const std::string& user) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"LANGUAGE", std::to_string(language)},
      {"USER NAME", user},
      {"DEFAULT COMPANY", "1"},
      {"SQLQRYMODE", "SERVER"},
      {"SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
      {"MAX ROWS", "-1"},
  };
  if (sqlite3_exec(db, "BEGIN; DELETE FROM \"KOLVA.KOLVA_SESSION\" WHERE NAME LIKE '*BDE*%'", nullptr, nullptr,
                   nullptr) != SQLITE_OK)
    return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO \"KOLVA.KOLVA_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES (?1, ?2, ?3)",
                         -1, &st, nullptr) != SQLITE_OK)
    return false;
  int order = 0;
  bool ok = true;
  for (const auto& [name, value] : rows) {
    const std::string stored = "*BDE*" + name;
    sqlite3_bind_text(st, 1, stored.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, ++order);
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

template <typename Fn>
bool Resolve(void* library, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  if (!fn) std::fprintf(stderr, "est03-host: libest03 has no %s\n", name);
  return fn != nullptr;
}

bool AnyWindowVisible() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (est03::tools::AnswerProgramInfo(argc, argv, "est03-host", kUsage)) return 0;
  QApplication app(argc, argv);
  Options options;
  if (!ParseOptions(app.arguments(), options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!QFileInfo::exists(options.database) && !MakeDemoPlant(options.database)) return 1;

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(options.database.toLocal8Bit().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    std::fprintf(stderr, "est03-host: cannot open %s: %s\n", qPrintable(options.database), sqlite3_errmsg(db));
    sqlite3_close(db);
    return 1;
  }
  // The plant's first company, as the host's login would choose it.
  const std::string user = est03::tools::LoginName();
  if (!est03::tools::OpenSession(db, 1, user) || !WriteSessionRows(db, options.language, user)) {
    std::fprintf(stderr, "est03-host: cannot write the session rows: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return 1;
  }

  // Beside this program in a build folder; once installed, the system's copy through the loader's search path.
  QString libraryPath = QDir(QCoreApplication::applicationDirPath()).filePath("libest03.so");
  if (!QFileInfo::exists(libraryPath)) libraryPath = EST03_LIBRARY_SONAME;
  void* library = dlopen(libraryPath.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "est03-host: %s\n", dlerror());
    sqlite3_close(db);
    return 1;
  }
  void (*dbsync)(void*, const Est03Connection*, void*) = nullptr;
  void (*show)(void*, bool) = nullptr;
  void (*libExit)() = nullptr;
  int status = 1;
  if (Resolve(library, "DBSync", dbsync) && Resolve(library, "Ex_F_REstoqueGeral", show) &&
      Resolve(library, "LibExit", libExit)) {
    const Est03Connection connection{EST03_CONNECTION_SQLITE, db};
    dbsync(nullptr, &connection, nullptr);
    show(nullptr, !options.modeless);
    // A modeless window lives in this program's event loop until the user closes the last one.
    if (options.modeless && AnyWindowVisible()) app.exec();
    libExit();
    status = 0;
  }
  dlclose(library);
  sqlite3_close(db);
  return status;
}
