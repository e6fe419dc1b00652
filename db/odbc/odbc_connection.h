// The production driver: runs the module's Oracle text on the host's Oracle database through ODBC. The text goes
// to the server as written, except that each ":NAME" marker becomes a positional "?" bound to that name's one
// value and each "::" becomes ":". Texts travel as UTF-16 through ODBC's wide-character functions (whatever the
// client's character set), whole numbers as 64-bit integers, other numbers as exact decimals, dates as
// timestamps. A statement handle is allocated when a statement runs and freed when its rows have been read, so
// the module never holds one on the host's connection between its calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/driver.h"

namespace est03::db {

// Wraps the host's open ODBC connection handle (an SQLHDBC). Statements are allocated on it; the handle stays
// the host's and is never disconnected or freed here.
std::shared_ptr<Connection> AttachOdbcHandle(void* hdbc);

// Connects with an ODBC connection string ("Driver=...;Database=...;"); the connection closes when the last
// statement and holder let go.
std::shared_ptr<Connection> OpenOdbcConnection(const std::string& connectionString);
// Connects to a data source by name. User and password travel as arguments of their own, never inside a
// connection string, so no character of theirs can change what the driver reads.
std::shared_ptr<Connection> ConnectOdbcDataSource(const std::string& dataSource, const std::string& user,
                                                  const std::string& password);

// The text sent to the server and, for each "?" in order, the index of the parameter bound to it.
struct OdbcText {
  std::string sql;
  std::vector<size_t> markers;
};
// Raises DatabaseError for a marker whose name is not among params.
OdbcText ToOdbcText(std::string_view sql, const std::vector<ParamDecl>& params);

}  // namespace est03::db
