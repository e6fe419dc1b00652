// Helpers of the window tests that need the host's database and real files: the embedded host database as
// Data_Base in a file of its own, a scratch folder, and file access as an ordinary user.
#pragma once

#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "db/database.h"
#include "tests/support/file_readers.h"
#include "tests/support/temporary_files.h"

namespace est03::testing {

// The embedded host database attached as Data_Base; rows are written straight through SQLite.
class HostDatabase {
 public:
  HostDatabase();
  ~HostDatabase();
  sqlite3* handle();
  void exec(const std::string& sql);
  // Records one inconsistency in the session, as the online accounting check does.
  void registraInconsistencia(double empresa, double data, double chave, const std::string& especie,
                              const std::string& documento, const std::string& descricao);
  // Writes the recorded inconsistencies to their table.
  void gravaInconsistencias();
  int64_t count(const std::string& table);

  db::Database base{"Data_Base"};

 private:
  TemporaryFolder folder_{"forms_db"};
};

// A fresh folder for the test's files, removed with its contents afterwards.
class ScratchFolder {
 public:
  ~ScratchFolder();
  QString path(const QString& name) const { return dir_ + "/" + name; }
  const QString& dir() const { return dir_; }
  // The names of the files in the folder, hidden ones included, sorted.
  QStringList files() const;

 private:
  TemporaryFolder folder_{"forms_files"};
  QString dir_ = QString::fromStdString(folder_.path().string());
};

// File access as an ordinary user while it lives, when the tests run as root (root writes into read-only
// folders); nothing otherwise.
class UnprivilegedFileAccess {
 public:
  UnprivilegedFileAccess();
  ~UnprivilegedFileAccess();
  UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
  UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

 private:
  bool switched_ = false;
};

}  // namespace est03::testing
