// Oracle's built-in functions on the SQLite side: the list of built-ins the translator accepts (name, arity,
// kind) and the SQLite functions it emits for them, registered on a connection by RegisterOracleFunctions.
// Every registered function is UTF-8 aware, raises Oracle's error texts, and is deterministic where Oracle's is.
#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3;

namespace est03::db::oracle {

enum class Builtin : uint8_t {
  Abs,
  AddMonths,
  Avg,
  Ceil,
  Coalesce,
  Concat,
  Count,
  Decode,
  DenseRank,
  Floor,
  Greatest,
  Instr,
  LastDay,
  Least,
  Length,
  Lower,
  Lpad,
  Ltrim,
  Max,
  Min,
  Mod,
  Nullif,
  Nvl,
  Nvl2,
  Rank,
  Replace,
  Round,
  RowNumber,
  Rpad,
  Rtrim,
  Sign,
  Substr,
  Sum,
  ToChar,
  ToDate,
  ToNumber,
  Trim,
  Trunc,
  Upper,
};

enum class FunctionClass : uint8_t {
  Scalar,
  Aggregate,  // also usable with OVER (...)
  Ranking,    // only with OVER (...)
};

struct BuiltinFunction {
  std::string_view name;
  Builtin id;
  int minArgs;
  int maxArgs;  // -1: any number
  FunctionClass cls;
};

// The built-in of an upper-case name, or nullptr.
const BuiltinFunction* FindBuiltin(std::string_view upperName);

// Names of the SQLite functions the translator emits.
namespace fn {
inline constexpr std::string_view kConcat = "ora_concat";            // a || b || ...: null skipped, '' -> NULL
inline constexpr std::string_view kToNumber = "ora_num";             // text -> number, ORA-01722
inline constexpr std::string_view kToText = "ora_text";              // number -> Oracle's text
inline constexpr std::string_view kDateToText = "ora_date_text";     // date -> the session's date text
inline constexpr std::string_view kNumberFormat = "ora_to_char";     // TO_CHAR(number, fmt)
inline constexpr std::string_view kDateFormat = "ora_to_char_date";  // TO_CHAR(date[, fmt])
inline constexpr std::string_view kToDate = "ora_to_date";           // TO_DATE(text[, fmt])
inline constexpr std::string_view kDivide = "ora_div";               // a / b as real division, ORA-01476
inline constexpr std::string_view kTrunc = "ora_trunc";
inline constexpr std::string_view kRound = "ora_round";
inline constexpr std::string_view kTruncDate = "ora_trunc_date";
inline constexpr std::string_view kRoundDate = "ora_round_date";
inline constexpr std::string_view kSubstr = "ora_substr";
inline constexpr std::string_view kInstr = "ora_instr";
inline constexpr std::string_view kLength = "ora_length";
inline constexpr std::string_view kLpad = "ora_lpad";
inline constexpr std::string_view kRpad = "ora_rpad";
inline constexpr std::string_view kTrim = "ora_trim";
inline constexpr std::string_view kLtrim = "ora_ltrim";
inline constexpr std::string_view kRtrim = "ora_rtrim";
inline constexpr std::string_view kUpper = "ora_upper";
inline constexpr std::string_view kLower = "ora_lower";
inline constexpr std::string_view kReplace = "ora_replace";
inline constexpr std::string_view kAbs = "ora_abs";
inline constexpr std::string_view kMod = "ora_mod";
inline constexpr std::string_view kFloor = "ora_floor";
inline constexpr std::string_view kCeil = "ora_ceil";
inline constexpr std::string_view kSign = "ora_sign";
inline constexpr std::string_view kAddMonths = "ora_add_months";
inline constexpr std::string_view kLastDay = "ora_last_day";
inline constexpr std::string_view kLikeToGlob = "ora_glob";      // LIKE pattern[, escape] -> GLOB pattern
inline constexpr std::string_view kRaise = "ora_error";          // raises its argument as the error text
inline constexpr std::string_view kSum = "ora_sum";              // SUM: compensated, whole numbers exact
inline constexpr std::string_view kAvg = "ora_avg";              // AVG over the same sum
inline constexpr std::string_view kFit = "ora_fit";              // value, width, column: ORA-12899 when too long
inline constexpr std::string_view kCheckNumber = "ora_chk_num";  // an arithmetic result: ORA-01426 beyond range
inline constexpr std::string_view kCheckDate = "ora_chk_date";   // a date arithmetic result: ORA-01841
}  // namespace fn

// Registers every function of the fn namespace on the connection; raises DatabaseError when SQLite refuses one.
void RegisterOracleFunctions(sqlite3* db);

}  // namespace est03::db::oracle
