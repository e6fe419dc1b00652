// The embedded database driver: runs the module's Oracle-dialect statements on SQLite through the dialect
// layer. A connection either owns its handle (a database file it opened) or borrows the host's (never closed
// here). Translations are cached by text and parameter types, and a query that reopens an unchanged text keeps
// its prepared SQLite statement.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/driver.h"

struct sqlite3;

namespace est03::db {

namespace oracle {
struct CatalogFunction;
}

// What an embedding adds to every handle the driver prepares, besides the dialect layer's own functions: SQL
// functions with their per-connection state, per-connection objects, the functions statements may call by name
// and the objects they may only read. One extension serves many handles and outlives them.
class SqliteExtension {
 public:
  virtual ~SqliteExtension() = default;
  // Called once per handle, the first time the driver prepares it. What the extension puts in state stays with
  // the handle until SQLite closes it (also when install fails halfway).
  virtual void install(sqlite3* db, std::shared_ptr<void>& state) const = 0;
  // The functions the dialect layer resolves by their upper-case names.
  virtual const std::vector<oracle::CatalogFunction>& functions() const = 0;
  // Whether statements may only read this table or view (upper-case name).
  virtual bool isReadOnly(std::string_view upperName) const = 0;
};

// Opens (creating when missing) a database file; ":memory:" gives a private in-memory database.
std::shared_ptr<Connection> OpenSqliteDatabase(const std::string& path, const SqliteExtension& extension);
// Wraps the host's open handle; the handle stays the host's. A handle the module prepared before keeps the
// session state and the extension it got then.
std::shared_ptr<Connection> AttachSqliteHandle(sqlite3* borrowed, const SqliteExtension& extension);
// The handle behind a connection made by one of the two functions above, or nullptr for another driver.
sqlite3* SqliteHandle(Connection& connection);

}  // namespace est03::db
