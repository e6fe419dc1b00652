// Oracle's built-in functions on the SQLite side: the table of built-ins the translator accepts (name, arity,
// class, rule, argument kinds, result type, SQLite function) and the SQLite functions it emits for them,
// registered on a connection by RegisterOracleFunctions.
// Every registered function is UTF-8 aware, raises Oracle's error texts, and is deterministic where Oracle's is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/oracle/ast.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace est03::db::oracle {

// The built-ins with rules of their own in the analyzer and the emitter (argument types that decide the
// result or the SQLite function, conversions that vanish on their own type, aggregates). Every other built-in
// is Plain: its row says all there is to check, type and emit.
enum class BuiltinRule : uint8_t {
  Plain,
  Decode,
  Nvl,
  Nvl2,
  Nullif,
  Coalesce,
  Greatest,
  Least,
  ToChar,
  ToNumber,
  ToDate,
  Trunc,
  Round,
  Count,
  Sum,
  Avg,
  Min,
  Max,
};

enum class FunctionClass : uint8_t {
  Scalar,
  Aggregate,  // also usable with OVER (...)
  Ranking,    // only with OVER (...)
};

// One of Oracle's built-ins. For a Plain one, adding its row (and the body of its SQLite function) is all it
// takes: the analyzer checks each argument against its kind and gives the result type, the emitter writes a
// call of the SQLite function, and RegisterOracleFunctions registers the body for each arity.
struct BuiltinFunction {
  std::string_view name;
  int minArgs;
  int maxArgs;  // -1: any number
  FunctionClass cls;
  BuiltinRule rule;
  // Plain only. The argument kinds, one letter per position, the last one repeating: N a number, D a date,
  // T a text (a date argument is passed as the text Oracle writes for it).
  std::string_view args;
  ast::Type result;
  std::string_view sqliteName;
  // The SQLite function's body; nullptr where SQLite's own function or a helper of the fn namespace serves.
  void (*body)(sqlite3_context*, int, sqlite3_value**);

  // The kind of the argument at a position of a Plain built-in.
  char argKind(size_t position) const { return args[std::min(position, args.size() - 1)]; }
};

// The built-in of an upper-case name, or nullptr.
const BuiltinFunction* FindBuiltin(std::string_view upperName);

// Names of the SQLite functions the translator emits besides those of the Plain built-ins.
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
inline constexpr std::string_view kLikeToGlob = "ora_glob";  // LIKE pattern[, escape] -> GLOB pattern
inline constexpr std::string_view kSum = "ora_sum";          // SUM: compensated, whole numbers exact
inline constexpr std::string_view kAvg = "ora_avg";          // AVG over the same sum
inline constexpr std::string_view kFit = "ora_fit";          // value, width, column: ORA-12899 when too long
inline constexpr std::string_view kArith = "ora_arith";      // program, operands: +, - and * checked at each step
inline constexpr std::string_view kSingle = "ora_single";  // aggregate: the one row's value, ORA-01427 on a second
// SQLite's arguments per call (SQLITE_MAX_FUNCTION_ARG).
inline constexpr size_t kMaxCallArgs = 127;

// A step of kArith's program, which lists operands and operators in postfix order: 'v' takes the next operand;
// '+', '-' and '*' combine the last two values into a number (ORA-01426 beyond Oracle's range); 'a' and 's' add
// and subtract into a date (ORA-01841 outside Oracle's years). Any null operand makes the result null.
constexpr char ArithStep(ast::Op op, bool date) {
  if (date) return op == ast::Op::Sub ? 's' : 'a';
  return op == ast::Op::Add ? '+' : op == ast::Op::Sub ? '-' : '*';
}
}  // namespace fn

// Registers every function of the fn namespace and of the built-ins on the connection; raises DatabaseError when
// SQLite refuses one.
void RegisterOracleFunctions(sqlite3* db);

}  // namespace est03::db::oracle
