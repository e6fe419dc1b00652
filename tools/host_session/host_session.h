// The session a host opens on the embedded database before it hands the connection over: its company and user
// in the connection's own row of KOLVA.SESSAO (the statements host/est03.h shows). The demo host and
// est03-report open it alike.
#pragma once

#include <sqlite3.h>

#include <string>

namespace est03::tools {

// The login name in capitals, as the host's login takes it ("KOLVA" without one).
std::string LoginName();

// Writes the session row; false with the database's error left in db.
bool OpenSession(sqlite3* db, int company, const std::string& user);

}  // namespace est03::tools
