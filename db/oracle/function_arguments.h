// Reading the arguments of the functions registered on a SQLite connection: the dialect's built-ins (sql::)
// and the host's stored functions and procedures (plsql::). Arguments arrive with SQLite's storage classes
// (null, integer, real, text, blob); each reader gives the Oracle value the function receives.
//
// SQL and PL/SQL convert arguments differently because Oracle does, and the error codes reach the user through
// the host's error messages, which tell the codes apart. In SQL an argument is converted implicitly inside the
// expression: a text that is not a number raises ORA-01722, a text that is not a date in the session's format
// ORA-01861, a day count outside Oracle's years ORA-01841, and a number becomes text in Oracle's form. A PL/SQL
// parameter is assigned on the call: a text that is not a number raises ORA-06502 (a blank one is null), one
// that is not a date ORA-01858, and a text parameter takes the text as given (null is the empty text, since
// Oracle has no empty text).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

#include "db/oracle/values.h"

namespace est03::db::oracle {

bool IsNull(sqlite3_value* v);

// A text result; the empty text is returned as NULL, because Oracle has no empty text.
void ResultText(sqlite3_context* ctx, const std::string& s);

namespace sql {

// The number an argument holds; nullopt for NULL and the empty text.
std::optional<Numeric> NumberArg(sqlite3_value* v);
// An integer argument (positions, lengths, counts): Oracle truncates a fraction.
std::optional<int64_t> IntegerArg(sqlite3_value* v);
// The text an argument holds, numbers in Oracle's form; nullopt for NULL and for the empty text.
std::optional<std::string> TextArg(sqlite3_value* v);
// A date argument: a day count, or a text in the session's date format.
std::optional<double> DateArg(sqlite3_value* v);
// An optional format argument: empty when the call has none; nullopt when it is NULL (and so is the result).
std::optional<std::string> FormatArg(int argc, sqlite3_value** argv, int index);

}  // namespace sql

namespace plsql {

inline constexpr const char* kNumberConversionError =
    "ORA-06502: PL/SQL: numeric or value error: character to number conversion error";

// A number parameter: numbers as they are, a text holding a number (either decimal separator); nullopt for
// NULL and a blank text.
std::optional<double> NumberArg(sqlite3_value* v);
// A date parameter: a day count, or a text in one of the module's date formats; nullopt for NULL.
std::optional<double> DateArg(sqlite3_value* v);
// A text parameter: the value's text as SQLite gives it; the empty text for NULL.
std::string TextArg(sqlite3_value* v);

}  // namespace plsql

}  // namespace est03::db::oracle
