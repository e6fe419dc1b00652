// The host's Oracle objects stood in by an embedded SQLite database: every table the module and its lookups
// read, named as in Oracle ("KOLVA_MAT.CAMARA" is one quoted SQLite name holding a dot), with Oracle-like
// declared types (NUMBER, DATE as a fractional day count, VARCHAR2(n), BLOB), primary keys and the indexes the
// report's joins and filters need. The session-private tables are created per connection.
#pragma once

#include <string_view>

struct sqlite3;

namespace est03::db {

// Every host table with its keys and indexes, and DUAL with its one row. Idempotent; all or nothing (raises
// DatabaseError and leaves the database as it was).
void CreateHostSchema(sqlite3* db);

// The two halves of CreateHostSchema, for bulk loaders that fill the tables before indexing them.
void CreateHostTables(sqlite3* db);
void CreateHostIndexes(sqlite3* db);

// The tables private to one connection, as Oracle global temporary tables are private to one session:
// KOLVA.CLAUSULA_IN (the IN-list staging table), KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO and KOLVA.SESSAO (one
// row: the session's company EMPRESA, as KOLVA.PKG_KOLVA keeps it, and its database user USUARIO, which USER
// returns; an embedded host makes the table and writes its row before handing the connection over). Idempotent;
// call it on every connection.
void CreateSessionObjects(sqlite3* db);

// The objects the module may only read through its statements: DUAL, and the stock-position view (a view on
// the host, a table here so that tests and the demo can fill it).
bool IsReadOnlyHostObject(std::string_view upperName);

}  // namespace est03::db
