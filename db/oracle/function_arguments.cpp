// The readers of function arguments; see function_arguments.h for why SQL and PL/SQL differ.
#include "db/oracle/function_arguments.h"

#include <cmath>
#include <limits>
#include <new>
#include <string_view>

#include "db/datetime.h"
#include "db/errors.h"

namespace est03::db::oracle {

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// SQLite copies the bytes (SQLITE_TRANSIENT), so s may be destroyed once this returns; an empty s
// becomes NULL, matching Oracle, which has no empty text.
void ResultText(sqlite3_context* ctx, const std::string& s) {
  if (s.empty())
    sqlite3_result_null(ctx);
  else
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

namespace sql {

std::optional<Numeric> NumberArg(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
      return Numeric(static_cast<int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
      return Numeric(sqlite3_value_double(v));
    default: {
      // Text and blobs both land here and are read as text; a text that is not a number raises
      // kInvalidNumber, so 'abc' never silently becomes 0.
      std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                            static_cast<size_t>(sqlite3_value_bytes(v)));
      if (text.empty()) return std::nullopt;
      std::optional<Numeric> n = TextToNumber(text);
      if (!n) throw DatabaseError(kInvalidNumber);
      return n;
    }
  }
}

std::optional<int64_t> IntegerArg(sqlite3_value* v) {
  std::optional<Numeric> n = NumberArg(v);
  if (!n) return std::nullopt;
  if (const int64_t* i = std::get_if<int64_t>(&*n)) return *i;
  // The fraction is cut toward zero: 2.7 gives 2 and -2.7 gives -2.
  double d = std::trunc(std::get<double>(*n));
  // Magnitudes at or beyond 9.2e18 would overflow the cast and saturate instead: 1e19 gives the
  // int64 maximum and -1e19 the minimum; NaN also fails this test and gives the maximum.
  if (!(std::fabs(d) < 9.2e18))
    return d < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(d);
}

std::optional<std::string> TextArg(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
      return NumberToText(static_cast<int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
      return NumberToText(sqlite3_value_double(v));
    default: {
      int n = sqlite3_value_bytes(v);
      if (n == 0) return std::nullopt;
      return std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<size_t>(n));
    }
  }
}

std::optional<double> DateArg(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return CheckDate(sqlite3_value_double(v));
    default: {
      std::optional<std::string> text = TextArg(v);
      if (!text) return std::nullopt;
      return ParseDateDefault(*text);
    }
  }
}

std::optional<std::string> FormatArg(int argc, sqlite3_value** argv, int index) {
  // A missing format is the empty text, which callers tell apart from a NULL format (nullopt).
  if (argc <= index) return std::string();
  return TextArg(argv[index]);
}

}  // namespace sql

namespace plsql {
namespace {

constexpr const char* kDateConversionError =
    "ORA-01858: a non-numeric character was found where a numeric was expected";

// These are the characters a blank text may hold; a text of only these, or an empty one, is read
// as null.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool IsBlankText(std::string_view s) {
  for (char c : s)
    if (!IsBlank(c)) return false;
  return true;
}

}  // namespace

std::optional<double> NumberArg(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      // Integers and reals are both passed on as double, with no Numeric distinction.
      return sqlite3_value_double(v);
    case SQLITE_TEXT: {
      const std::string text = TextArg(v);
      if (IsBlankText(text)) return std::nullopt;
      std::optional<Numeric> n = TextToNumber(text);
      if (!n) throw DatabaseError(kNumberConversionError);
      return ToDouble(*n);
    }
    // Blobs are refused outright rather than read as text.
    default:
      throw DatabaseError(kNumberConversionError);
  }
}

std::optional<double> DateArg(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return sqlite3_value_double(v);
    case SQLITE_TEXT:
      // Text that ParseDateTime rejects falls through into the same error as a blob.
      if (auto d = ParseDateTime(TextArg(v))) return d;
      [[fallthrough]];
    default:
      throw DatabaseError(kDateConversionError);
  }
}

std::string TextArg(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  // sqlite3_value_text returns null both for an SQL NULL and when memory runs out; the storage
  // class tells the two apart.
  if (!p) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return {};
    throw std::bad_alloc();
  }
  // sqlite3_value_bytes is read after sqlite3_value_text, so it counts the UTF-8 bytes of that
  // text.
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v)));
}

}  // namespace plsql

}  // namespace est03::db::oracle
