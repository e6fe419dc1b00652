// The embedded database driver: runs the module's Oracle-dialect statements on SQLite through the dialect
// layer. A connection either owns its handle (a database file it opened) or borrows the host's (never closed
// here). Translations are cached by text and parameter types, and a query that reopens an unchanged text keeps
// its prepared SQLite statement.
#pragma once

#include <memory>
#include <string>

#include "db/driver.h"

struct sqlite3;

namespace est03::db {

// Opens (creating when missing) a database file; ":memory:" gives a private in-memory database.
std::shared_ptr<Connection> OpenSqliteDatabase(const std::string& path);
// Wraps the host's open handle; the handle stays the host's.
std::shared_ptr<Connection> AttachSqliteHandle(sqlite3* borrowed);
// The handle behind a connection made by one of the two functions above, or nullptr for another driver.
sqlite3* SqliteHandle(Connection& connection);
// Prepares the connection's handle for the module: dialect functions, host objects, session tables. Safe to call
// again on the same handle (the session state of the handle is kept).
void PrepareSqliteHandle(sqlite3* db);

}  // namespace est03::db
