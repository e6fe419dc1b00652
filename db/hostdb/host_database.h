// The host's database stood in by an embedded SQLite database: what the host's objects add to every handle the
// module opens or borrows.
#pragma once

#include "db/sqlite/sqlite_connection.h"

namespace est03::db {

// The host's functions and procedures bound to a session of their own per handle (what Oracle keeps in package
// variables), the session's private tables, and the host objects the module may only read. The tables of the
// host schema are made separately (CreateHostSchema), by whoever creates the database.
const SqliteExtension& HostExtension();

}  // namespace est03::db
