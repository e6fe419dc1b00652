/*
 * Records which company and user a connection works for, in a temporary KOLVA.SESSAO table on that
 * connection. LoginName derives the user from the USER environment variable in capitals, and
 * OpenSession creates the table if needed, empties it, then inserts one row.
 */
#include "tools/host_session/host_session.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace est03::tools {

std::string LoginName() {
  const char* login = std::getenv("USER");
  // An unset or empty USER falls back to the built-in name; the cast to unsigned char keeps
  // toupper defined for non-ASCII bytes, so "ana" becomes "ANA".
  std::string name = login && *login ? login : "kolva";
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

bool OpenSession(sqlite3* db, int company, const std::string& user) {
  sqlite3_stmt* st = nullptr;
  // Emptying the table first keeps one row per connection, so calling again replaces the session;
  // if the exec fails, prepare never runs and st stays null.
  bool ok = sqlite3_exec(db,
                         "CREATE TEMP TABLE IF NOT EXISTS \"KOLVA.SESSAO\" (EMPRESA NUMBER, USUARIO VARCHAR2(30));"
                         "DELETE FROM temp.\"KOLVA.SESSAO\"",
                         nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "INSERT INTO temp.\"KOLVA.SESSAO\" (EMPRESA, USUARIO) VALUES (?1, ?2)", -1, &st,
                               nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_bind_int(st, 1, company);
    sqlite3_bind_text(st, 2, user.c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  // Runs on every path, including when prepare never ran and st is still null.
  sqlite3_finalize(st);
  return ok;
}

}  // namespace est03::tools
