// How the database layer reads parameter markers in an SQL text: ":" + name outside single-, double- or
// back-quoted literals (inside comments too) is a parameter; "::" is an escaped colon sent as ":"; a name ends
// at a blank, comma, semicolon, ")", CR or LF. A quote inside a comment ("/* it's */", "-- it's" up to the end
// of its line, CR or LF) opens no literal, so the scanner and the server agree on where every literal is. Both
// drivers, the dialect layer and the query object use this one scanner, so the parameter list a query shows is
// exactly what the driver binds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace est03::db {

struct SqlPiece {
  enum Kind { Text, Param, Colon };
  Kind kind;
  std::string_view text;  // Text: the raw text; Param: the name as written (no colon); Colon: "::"
};

// The pieces of sql in order; concatenating Text pieces, ":" + name for Param and "::" for Colon gives sql back.
std::vector<SqlPiece> ScanSql(std::string_view sql);

// The distinct parameter names in order of first occurrence, as first written (names match without regard
// to case).
std::vector<std::string> ParameterNames(std::string_view sql);

// Upper-case of an ASCII name, the form under which names are compared.
std::string UpperName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

}  // namespace est03::db
