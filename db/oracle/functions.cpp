// The SQLite side of Oracle's built-ins: thin adapters from sqlite3_value to the value semantics of values.h.
// Arguments are read with SQL's conversions (function_arguments.h: a non-number is never read as 0), and a text
// result that comes out empty is returned as NULL, because Oracle has no empty text. No C++ exception leaves a
// callback.
#include "db/oracle/functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "db/errors.h"
#include "db/oracle/function_arguments.h"
#include "db/oracle/guarded.h"
#include "db/oracle/values.h"
#include "db/text.h"

namespace est03::db::oracle {
namespace {

// ---- arguments and results ----

using ast::Type;
using sql::DateArg;
using sql::FormatArg;
using sql::IntegerArg;
using sql::NumberArg;
using sql::TextArg;

// Integers go back exactly; a double first passes CheckNumber.
void ResultNumber(sqlite3_context* ctx, const Numeric& n) {
  if (const int64_t* i = std::get_if<int64_t>(&n))
    sqlite3_result_int64(ctx, *i);
  else
    sqlite3_result_double(ctx, CheckNumber(std::get<double>(n)));
}

void ResultDate(sqlite3_context* ctx, double days) { sqlite3_result_double(ctx, CheckDate(days)); }

// The double goes through Normalize first, and its Numeric result decides between an integer and a
// real result.
void ResultNumber(sqlite3_context* ctx, double d) { ResultNumber(ctx, Normalize(d)); }

// ---- the functions ----

void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string out;
  for (int i = 0; i < argc; ++i) {
    // NULL arguments add nothing, so 'a' || NULL gives 'a'.
    if (std::optional<std::string> text = TextArg(argv[i])) out += *text;
    // The byte count is a cheap first test: a text never has more characters than bytes, so
    // CharLength runs only when the bytes exceed the limit, and the loop stops at the first
    // argument that crosses it.
    if (out.size() > static_cast<size_t>(kMaxTextLength) && CharLength(out) > kMaxTextLength)
      throw DatabaseError(kTextTooLong);
  }
  // When every argument was NULL or empty, out is empty and the result is NULL.
  ResultText(ctx, out);
}

void ToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // A number is returned as it is, keeping its integer or real storage class; only text is
  // converted, and a non-number text raises kInvalidNumber.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
    sqlite3_result_value(ctx, argv[0]);
    return;
  }
  std::optional<Numeric> n = NumberArg(argv[0]);
  if (n)
    ResultNumber(ctx, *n);
  else
    sqlite3_result_null(ctx);
}

void ToText(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<std::string> t = TextArg(argv[0]);
  if (t)
    ResultText(ctx, *t);
  else
    sqlite3_result_null(ctx);
}

void DateToTextFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int type = sqlite3_value_type(argv[0]);
  // A number here is a day count and is written as a date; anything else is converted as ToText
  // does.
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
    ResultText(ctx, DateToText(sqlite3_value_double(argv[0])));
  else
    ToText(ctx, 1, argv);
}

void NumberFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::optional<std::string> format = FormatArg(argc, argv, 1);
  std::optional<Numeric> n = NumberArg(argv[0]);
  if (!n || !format) {
    sqlite3_result_null(ctx);
    return;
  }
  ResultText(ctx, FormatNumber(ToDouble(*n), *format));
}

void DateFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::optional<std::string> format = FormatArg(argc, argv, 1);
  std::optional<double> d = DateArg(argv[0]);
  if (!d || !format) {
    sqlite3_result_null(ctx);
    return;
  }
  // With one argument FormatArg gives an empty format that is not used; the default date form is
  // written instead.
  ResultText(ctx, argc > 1 ? FormatDate(*d, *format) : DateToText(*d));
}

void ToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::optional<std::string> format = FormatArg(argc, argv, 1);
  std::optional<std::string> text = TextArg(argv[0]);
  if (!text || !format) {
    sqlite3_result_null(ctx);
    return;
  }
  // As in DateFormat, a call without a format parses with the session's default date format.
  ResultDate(ctx, argc > 1 ? ParseDate(*text, *format) : ParseDateDefault(*text));
}

void Divide(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<Numeric> a = NumberArg(argv[0]), b = NumberArg(argv[1]);
  if (!a || !b) {
    sqlite3_result_null(ctx);
    return;
  }
  double divisor = ToDouble(*b);
  // SQLite would give NULL for a zero divisor; here it raises kDivisorIsZero as Oracle does.
  if (divisor == 0) throw DatabaseError(kDivisorIsZero);
  // The quotient is computed in double and normalized, so 6 / 3 comes back through Normalize
  // rather than as raw 2.0.
  ResultNumber(ctx, ToDouble(*a) / divisor);
}

void TruncOrRound(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool round) {
  std::optional<Numeric> n = NumberArg(argv[0]);
  // A missing places argument means 0; a NULL one makes the result NULL.
  std::optional<int64_t> places = argc > 1 ? IntegerArg(argv[1]) : std::optional<int64_t>(0);
  if (!n || !places) {
    sqlite3_result_null(ctx);
    return;
  }
  // An integer with zero or positive places cannot change: ROUND(7, 2) stays 7.
  if (std::holds_alternative<int64_t>(*n) && *places >= 0) {
    ResultNumber(ctx, *n);
    return;
  }
  // The clamp keeps the cast to int from overflowing for huge place counts.
  int p = static_cast<int>(std::clamp<int64_t>(*places, -400, 400));
  double v = ToDouble(*n);
  ResultNumber(ctx, round ? RoundDecimal(v, p) : TruncDecimal(v, p));
}

void Trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) { TruncOrRound(ctx, argc, argv, false); }
void Round(sqlite3_context* ctx, int argc, sqlite3_value** argv) { TruncOrRound(ctx, argc, argv, true); }

void TruncOrRoundDate(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool round) {
  std::optional<std::string> format = FormatArg(argc, argv, 1);
  std::optional<double> d = DateArg(argv[0]);
  if (!d || !format) {
    sqlite3_result_null(ctx);
    return;
  }
  ResultDate(ctx, round ? RoundDate(*d, *format) : TruncDate(*d, *format));
}

void TruncDateFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  TruncOrRoundDate(ctx, argc, argv, false);
}
void RoundDateFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) { TruncOrRoundDate(ctx, argc, argv, true); }

void SubstrFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::optional<std::string> s = TextArg(argv[0]);
  std::optional<int64_t> start = IntegerArg(argv[1]);
  std::optional<int64_t> length;
  // The length is read only when given; an absent length reaches Substr as nullopt, but a NULL one
  // makes the result NULL.
  if (argc > 2) {
    length = IntegerArg(argv[2]);
    if (!length) {
      sqlite3_result_null(ctx);
      return;
    }
  }
  if (!s || !start) {
    sqlite3_result_null(ctx);
    return;
  }
  ResultText(ctx, Substr(*s, *start, length));
}

void InstrFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::optional<std::string> s = TextArg(argv[0]), sub = TextArg(argv[1]);
  // Position and occurrence default to 1 when the call leaves them out.
  std::optional<int64_t> position = argc > 2 ? IntegerArg(argv[2]) : std::optional<int64_t>(1);
  std::optional<int64_t> occurrence = argc > 3 ? IntegerArg(argv[3]) : std::optional<int64_t>(1);
  if (!s || !sub || !position || !occurrence) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_int64(ctx, Instr(*s, *sub, *position, *occurrence));
}

void LengthFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<std::string> s = TextArg(argv[0]);
  if (s)
    sqlite3_result_int64(ctx, CharLength(*s));
  else
    sqlite3_result_null(ctx);
}

void PadFn(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
  std::optional<std::string> s = TextArg(argv[0]);
  std::optional<int64_t> length = IntegerArg(argv[1]);
  // Without a third argument, the pad text is a single space.
  std::optional<std::string> pad = argc > 2 ? TextArg(argv[2]) : std::optional<std::string>(" ");
  if (!s || !length || !pad) {
    sqlite3_result_null(ctx);
    return;
  }
  ResultText(ctx, Pad(*s, *length, *pad, left));
}

void Lpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { PadFn(ctx, argc, argv, true); }
void Rpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { PadFn(ctx, argc, argv, false); }

void TrimFn(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool leading, bool trailing) {
  std::optional<std::string> s = TextArg(argv[0]);
  // Without a second argument, the trimmed set is a single space.
  std::optional<std::string> set = argc > 1 ? TextArg(argv[1]) : std::optional<std::string>(" ");
  if (!s || !set) {
    sqlite3_result_null(ctx);
    return;
  }
  ResultText(ctx, TrimSet(*s, *set, leading, trailing));
}

void Trim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { TrimFn(ctx, argc, argv, true, true); }
void Ltrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { TrimFn(ctx, argc, argv, true, false); }
void Rtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) { TrimFn(ctx, argc, argv, false, true); }

void UpperFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<std::string> s = TextArg(argv[0]);
  if (s)
    ResultText(ctx, Upper(*s));
  else
    sqlite3_result_null(ctx);
}

void LowerFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<std::string> s = TextArg(argv[0]);
  if (s)
    ResultText(ctx, Lower(*s));
  else
    sqlite3_result_null(ctx);
}

void ReplaceFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::optional<std::string> s = TextArg(argv[0]);
  if (!s) {
    sqlite3_result_null(ctx);
    return;
  }
  std::optional<std::string> from = TextArg(argv[1]);
  // A missing or NULL replacement leaves `to` empty, so every match is removed.
  std::optional<std::string> to = argc > 2 ? TextArg(argv[2]) : std::nullopt;
  // A NULL search text leaves the source unchanged: REPLACE('abc', NULL) gives 'abc'.
  if (!from) {
    ResultText(ctx, *s);
    return;
  }
  // Oracle's result stops at its text limit: a longer one is refused before it is built.
  const std::string& with = to ? *to : std::string();
  size_t hits = 0;
  // TextArg gives nullopt for an empty text, so from is never empty here and each search moves
  // past the previous match; matches are counted without overlap.
  for (size_t at = s->find(*from); at != std::string::npos; at = s->find(*from, at + from->size())) ++hits;
  // The size after replacing is predicted before building: 10 bytes with 3 matches of a 1-byte
  // text replaced by 5 bytes gives 10 + 3 * 4 = 22. A UTF-8 character takes at most 4 bytes, so
  // more than 4 * kMaxTextLength bytes surely exceeds the character limit.
  if (with.size() > from->size() && s->size() + hits * (with.size() - from->size()) > 4 * kMaxTextLength)
    throw DatabaseError(kTextTooLong);
  std::string out = SubstituiTodos(*s, *from, with);
  // The prediction only catches results that are too long for certain; this exact character count
  // decides the rest.
  if (out.size() > static_cast<size_t>(kMaxTextLength) && CharLength(out) > kMaxTextLength)
    throw DatabaseError(kTextTooLong);
  ResultText(ctx, out);
}

template <typename Op>
void NumericUnary(sqlite3_context* ctx, sqlite3_value** argv, Op op) {
  std::optional<Numeric> n = NumberArg(argv[0]);
  if (!n) {
    sqlite3_result_null(ctx);
    return;
  }
  // Each operation runs in double, and the ResultNumber overload for double normalizes the result.
  ResultNumber(ctx, op(ToDouble(*n)));
}

void Abs(sqlite3_context* ctx, int, sqlite3_value** argv) {
  NumericUnary(ctx, argv, [](double v) { return std::fabs(v); });
}
void Floor(sqlite3_context* ctx, int, sqlite3_value** argv) {
  NumericUnary(ctx, argv, [](double v) { return std::floor(v); });
}
void Ceil(sqlite3_context* ctx, int, sqlite3_value** argv) {
  NumericUnary(ctx, argv, [](double v) { return std::ceil(v); });
}
void Sign(sqlite3_context* ctx, int, sqlite3_value** argv) {
  NumericUnary(ctx, argv, [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; });
}

void Mod(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<Numeric> m = NumberArg(argv[0]), n = NumberArg(argv[1]);
  if (!m || !n) {
    sqlite3_result_null(ctx);
    return;
  }
  const int64_t* mi = std::get_if<int64_t>(&*m);
  const int64_t* ni = std::get_if<int64_t>(&*n);
  if (mi && ni) {
    // A zero divisor gives the dividend, as Oracle's MOD(m, 0) = m; a divisor of -1 gives 0
    // directly, because the int64 minimum % -1 overflows in C++.
    sqlite3_result_int64(ctx, *ni == 0 ? *mi : (*ni == -1 ? 0 : *mi % *ni));
    return;
  }
  double a = ToDouble(*m), b = ToDouble(*n);
  // fmod keeps the dividend's sign: MOD(-7.5, 2) gives -1.5.
  ResultNumber(ctx, b == 0 ? a : std::fmod(a, b));
}

void AddMonthsFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<double> d = DateArg(argv[0]);
  std::optional<int64_t> n = IntegerArg(argv[1]);
  if (!d || !n) {
    sqlite3_result_null(ctx);
    return;
  }
  ResultDate(ctx, AddMonths(*d, *n));
}

void LastDayFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<double> d = DateArg(argv[0]);
  if (d)
    ResultDate(ctx, LastDay(*d));
  else
    sqlite3_result_null(ctx);
}

void LikeToGlobFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::optional<std::string> pattern = TextArg(argv[0]);
  // Without an escape argument, the escape text is empty.
  std::optional<std::string> escape = argc > 1 ? TextArg(argv[1]) : std::optional<std::string>("");
  if (!pattern || !escape) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string glob = LikeToGlob(*pattern, *escape);
  // This result bypasses ResultText, so an empty glob stays an empty text rather than becoming
  // NULL.
  sqlite3_result_text(ctx, glob.data(), static_cast<int>(glob.size()), SQLITE_TRANSIENT);
}

// The value written into a text column that holds `width` characters; a longer one is refused as Oracle does.
void Fit(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<std::string> text = TextArg(argv[0]);
  std::optional<int64_t> width = IntegerArg(argv[1]);
  // A NULL text or width skips the check; argv[2] only names the column in the error message.
  if (text && width) {
    int64_t length = CharLength(*text);
    if (length > *width)
      throw DatabaseError("ORA-12899: value too large for column " + TextArg(argv[2]).value_or("") +
                          " (actual: " + std::to_string(length) + ", maximum: " + std::to_string(*width) + ")");
  }
  // The argument goes back unchanged, with its own storage class.
  sqlite3_result_value(ctx, argv[0]);
}

// One operand or intermediate value of ora_arith, as SQLite's own arithmetic keeps it: a whole number while the
// operations stay exact in 64 bits, a double after that.
struct ArithValue {
  bool null = false;
  // When whole is set, i holds the value; otherwise d holds it.
  bool whole = false;
  int64_t i = 0;
  double d = 0;
  double real() const { return whole ? static_cast<double>(i) : d; }
};

ArithValue ArithOperand(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      // The braced lists fill the fields in declaration order: null, whole, i, d.
      return {true};
    case SQLITE_INTEGER:
      return {false, true, sqlite3_value_int64(v)};
    case SQLITE_FLOAT:
      return {false, false, 0, sqlite3_value_double(v)};
    default: {
      // A text operand is read with SQL's conversion: an empty text is null and a non-number
      // raises kInvalidNumber.
      std::optional<Numeric> n = NumberArg(v);
      if (!n) return {true};
      if (const int64_t* i = std::get_if<int64_t>(&*n)) return {false, true, *i};
      return {false, false, 0, std::get<double>(*n)};
    }
  }
}

ArithValue ArithCombine(const ArithValue& a, const ArithValue& b, char step) {
  if (a.null || b.null) return {true};
  // 'a' and 's' add and subtract with a date operand; any other step is treated as multiplication,
  // since Arith admits only + - * a s.
  const bool add = step == '+' || step == 'a', sub = step == '-' || step == 's';
  ArithValue r;
  // Two whole operands use checked 64-bit arithmetic; on overflow the step is redone in double:
  // the int64 maximum + 1 becomes about 9.22e18.
  if (a.whole && b.whole) {
    bool overflow = add   ? __builtin_add_overflow(a.i, b.i, &r.i)
                    : sub ? __builtin_sub_overflow(a.i, b.i, &r.i)
                          : __builtin_mul_overflow(a.i, b.i, &r.i);
    r.whole = !overflow;
  }
  if (!r.whole) r.d = add ? a.real() + b.real() : sub ? a.real() - b.real() : a.real() * b.real();
  // Date steps check every result, whole or not, against CheckDate; number steps check only real
  // results.
  if (step == 'a' || step == 's')
    CheckDate(r.real());
  else if (!r.whole)
    CheckNumber(r.d);
  return r;
}

void Arith(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // argv[0] is a postfix program: 'v' pushes the next argument, and an operator pops two values
  // and pushes their combination, so "vv+v*" with 2, 3, 4 gives (2 + 3) * 4 = 20.
  const auto* program = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  std::vector<ArithValue> stack;
  int next = 1;
  // A NULL program runs as an empty one and then fails the check that exactly one value remains.
  for (const char* p = program ? program : ""; *p; ++p) {
    if (*p == 'v') {
      if (next >= argc) throw DatabaseError("ORA-06502: PL/SQL: numeric or value error");
      stack.push_back(ArithOperand(argv[next++]));
      continue;
    }
    // An operator needs two values on the stack and must be one of + - * a s.
    if (stack.size() < 2 || std::string_view("+-*as").find(*p) == std::string_view::npos)
      throw DatabaseError("ORA-06502: PL/SQL: numeric or value error");
    ArithValue b = stack.back();
    stack.pop_back();
    stack.back() = ArithCombine(stack.back(), b, *p);
  }
  if (stack.size() != 1) throw DatabaseError("ORA-06502: PL/SQL: numeric or value error");
  const ArithValue& r = stack.back();
  if (r.null)
    sqlite3_result_null(ctx);
  else if (r.whole)
    sqlite3_result_int64(ctx, r.i);
  else
    sqlite3_result_double(ctx, r.d);
}

// ora_single: a scalar sub-select's value. Oracle raises ORA-01427 when the sub-select yields a second row; no
// row gives null.
struct SingleRow {
  // SQLite hands the state over zeroed on its first allocation, so rows starts at 0 and value
  // starts null.
  int64_t rows;
  sqlite3_value* value;
};

void SingleStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* state = static_cast<SingleRow*>(sqlite3_aggregate_context(ctx, sizeof(SingleRow)));
  if (!state) throw std::bad_alloc();
  // The second row raises before anything is duplicated, so the state only ever holds the first
  // row's value.
  if (++state->rows > 1) throw DatabaseError("ORA-01427: single-row subquery returns more than one row");
  state->value = sqlite3_value_dup(argv[0]);
  if (!state->value) throw std::bad_alloc();
}

// noexcept because it is registered without Guarded; with no rows the context was never allocated
// and the result is NULL.
void SingleFinal(sqlite3_context* ctx) noexcept {
  auto* state = static_cast<SingleRow*>(sqlite3_aggregate_context(ctx, 0));
  if (state && state->value) {
    // sqlite3_result_value copies the value, so the duplicate can be freed right after.
    sqlite3_result_value(ctx, state->value);
    sqlite3_value_free(state->value);
  } else {
    sqlite3_result_null(ctx);
  }
}

// The rows of Oracle's built-ins: a Plain scalar function, a ranking function of SQLite's, and a built-in with
// rules of its own (BuiltinRule), which names its rule and nothing else.
constexpr BuiltinFunction Scalar(std::string_view name, int minArgs, int maxArgs, std::string_view args,
                                 Type result, std::string_view sqliteName, SqlFunctionBody body) {
  // The helpers fill BuiltinFunction's fields in their declared order; Own and Ranking rows carry
  // no body and are not registered as callbacks.
  return {name, minArgs, maxArgs, FunctionClass::Scalar, BuiltinRule::Plain, args, result, sqliteName, body};
}
constexpr BuiltinFunction Ranking(std::string_view name, std::string_view sqliteName) {
  return {name, 0, 0, FunctionClass::Ranking, BuiltinRule::Plain, {}, Type::Number, sqliteName, nullptr};
}
constexpr BuiltinFunction Own(std::string_view name, int minArgs, int maxArgs, FunctionClass cls,
                              BuiltinRule rule) {
  return {name, minArgs, maxArgs, cls, rule, {}, Type::Unknown, {}, nullptr};
}
constexpr FunctionClass kScalar = FunctionClass::Scalar;
constexpr FunctionClass kAggregate = FunctionClass::Aggregate;

// In name order.
constexpr BuiltinFunction kBuiltins[] = {
    Scalar("ABS", 1, 1, "N", Type::Number, "ora_abs", Guarded<Abs>),
    Scalar("ADD_MONTHS", 2, 2, "DN", Type::Date, "ora_add_months", Guarded<AddMonthsFn>),
    Own("AVG", 1, 1, kAggregate, BuiltinRule::Avg),
    Scalar("CEIL", 1, 1, "N", Type::Number, "ora_ceil", Guarded<Ceil>),
    Own("COALESCE", 1, -1, kScalar, BuiltinRule::Coalesce),
    // The function of the operator ||, registered with the helpers.
    Scalar("CONCAT", 2, 2, "T", Type::Text, fn::kConcat, nullptr),
    Own("COUNT", 1, 1, kAggregate, BuiltinRule::Count),
    Own("DECODE", 3, -1, kScalar, BuiltinRule::Decode),
    Ranking("DENSE_RANK", "dense_rank"),
    Scalar("FLOOR", 1, 1, "N", Type::Number, "ora_floor", Guarded<Floor>),
    Own("GREATEST", 1, -1, kScalar, BuiltinRule::Greatest),
    Scalar("INSTR", 2, 4, "TTN", Type::Number, "ora_instr", Guarded<InstrFn>),
    Scalar("LAST_DAY", 1, 1, "D", Type::Date, "ora_last_day", Guarded<LastDayFn>),
    Own("LEAST", 1, -1, kScalar, BuiltinRule::Least),
    Scalar("LENGTH", 1, 1, "T", Type::Number, "ora_length", Guarded<LengthFn>),
    Scalar("LOWER", 1, 1, "T", Type::Text, "ora_lower", Guarded<LowerFn>),
    Scalar("LPAD", 2, 3, "TNT", Type::Text, "ora_lpad", Guarded<Lpad>),
    Scalar("LTRIM", 1, 2, "T", Type::Text, "ora_ltrim", Guarded<Ltrim>),
    Own("MAX", 1, 1, kAggregate, BuiltinRule::Max),
    Own("MIN", 1, 1, kAggregate, BuiltinRule::Min),
    Scalar("MOD", 2, 2, "N", Type::Number, "ora_mod", Guarded<Mod>),
    Own("NULLIF", 2, 2, kScalar, BuiltinRule::Nullif),
    Own("NVL", 2, 2, kScalar, BuiltinRule::Nvl),
    Own("NVL2", 3, 3, kScalar, BuiltinRule::Nvl2),
    Ranking("RANK", "rank"),
    Scalar("REPLACE", 2, 3, "T", Type::Text, "ora_replace", Guarded<ReplaceFn>),
    Own("ROUND", 1, 2, kScalar, BuiltinRule::Round),
    Ranking("ROW_NUMBER", "row_number"),
    Scalar("RPAD", 2, 3, "TNT", Type::Text, "ora_rpad", Guarded<Rpad>),
    Scalar("RTRIM", 1, 2, "T", Type::Text, "ora_rtrim", Guarded<Rtrim>),
    Scalar("SIGN", 1, 1, "N", Type::Number, "ora_sign", Guarded<Sign>),
    Scalar("SUBSTR", 2, 3, "TN", Type::Text, "ora_substr", Guarded<SubstrFn>),
    Own("SUM", 1, 1, kAggregate, BuiltinRule::Sum),
    Own("TO_CHAR", 1, 2, kScalar, BuiltinRule::ToChar),
    Own("TO_DATE", 1, 2, kScalar, BuiltinRule::ToDate),
    Own("TO_NUMBER", 1, 1, kScalar, BuiltinRule::ToNumber),
    // Two arguments from TRIM(c FROM s).
    Scalar("TRIM", 1, 2, "T", Type::Text, "ora_trim", Guarded<Trim>),
    Own("TRUNC", 1, 2, kScalar, BuiltinRule::Trunc),
    Scalar("UPPER", 1, 1, "T", Type::Text, "ora_upper", Guarded<UpperFn>),
};
// FindBuiltin's binary search relies on this order, so a new row must be inserted at its place by
// name.
static_assert(std::is_sorted(std::begin(kBuiltins), std::end(kBuiltins),
                             [](const BuiltinFunction& a, const BuiltinFunction& b) { return a.name < b.name; }),
              "FindBuiltin searches the built-ins by name");

struct Registration {
  std::string_view name;
  int minArgs;
  int maxArgs;
  SqlFunctionBody callback;
  // Every row in kRegistrations keeps the default, so all of them are registered as deterministic.
  bool deterministic = true;
};

const Registration kRegistrations[] = {
    {fn::kConcat, -1, -1, Guarded<Concat>},
    {fn::kToNumber, 1, 1, Guarded<ToNumber>},
    {fn::kToText, 1, 1, Guarded<ToText>},
    {fn::kDateToText, 1, 1, Guarded<DateToTextFn>},
    {fn::kNumberFormat, 2, 2, Guarded<NumberFormat>},
    {fn::kDateFormat, 1, 2, Guarded<DateFormat>},
    {fn::kToDate, 1, 2, Guarded<ToDate>},
    {fn::kDivide, 2, 2, Guarded<Divide>},
    {fn::kTrunc, 1, 2, Guarded<Trunc>},
    {fn::kRound, 1, 2, Guarded<Round>},
    {fn::kTruncDate, 1, 2, Guarded<TruncDateFn>},
    {fn::kRoundDate, 1, 2, Guarded<RoundDateFn>},
    {fn::kLikeToGlob, 1, 2, Guarded<LikeToGlobFn>},
    {fn::kFit, 3, 3, Guarded<Fit>},
    {fn::kArith, 1, -1, Guarded<Arith>},
};

// Oracle's numbers are decimal: there a sum of weights with three decimals is exact, while doubles added one
// after another drift in the last digits (8218.649999999994 for 8218.65). The sum is compensated (Neumaier) and
// its result kept to 15 significant digits, the precision of the terms, which gives the decimal sum back; a sum
// of whole numbers stays an exact integer. The state starts zeroed, as SQLite hands it over; the inverse step
// serves sliding window frames.
struct DecimalSum {
  // Rows leave through step with sign -1, so these counts follow a sliding frame down as well as
  // up.
  int64_t count;       // non-null terms in the frame
  int64_t fractional;  // terms in the frame that are not whole numbers
  int64_t integerSum;  // exact while no term is fractional and nothing overflowed
  // Once set, this flag is never cleared, so the frame stays on the double path.
  int64_t overflowed;  // the integer sum left the 64-bit range
  double sum;
  double compensation;

  void add(double x) {
    double t = sum + x;
    // Keeps the low bits that sum + x loses: with sum 1e16 and x 1, t is 1e16 and (sum - t) + x
    // puts 1 into compensation.
    compensation += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
    sum = t;
  }
  void step(sqlite3_value* v, int sign) {
    int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return;
    count += sign;
    if (type == SQLITE_INTEGER) {
      int64_t i = sqlite3_value_int64(v);
      if ((sign > 0 ? __builtin_add_overflow(integerSum, i, &integerSum)
                    : __builtin_sub_overflow(integerSum, i, &integerSum)))
        overflowed = 1;
      add(sign * static_cast<double>(i));
    } else {
      fractional += sign;
      add(sign * sqlite3_value_double(v));
    }
  }
  static double Decimal(double v) {
    char buf[40];
    // Rounding through 15 significant digits turns 8218.649999999994 back into 8218.65.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return std::strtod(buf, nullptr);
  }
  void result(sqlite3_context* ctx, bool average) const {
    const bool exact = fractional == 0 && !overflowed;
    if (count == 0) {
      sqlite3_result_null(ctx);
    } else if (average) {
      // The average divides the total and rounds again: the integers 1 and 2 give 3 / 2 = 1.5.
      double total = exact ? static_cast<double>(integerSum) : Decimal(sum + compensation);
      sqlite3_result_double(ctx, CheckNumber(Decimal(total / static_cast<double>(count))));
    } else if (exact) {
      sqlite3_result_int64(ctx, integerSum);
    } else {
      sqlite3_result_double(ctx, CheckNumber(Decimal(sum + compensation)));
    }
  }
};

DecimalSum* SumState(sqlite3_context* ctx, bool create) {
  // With create false and no step run yet, sqlite3_aggregate_context returns null.
  return static_cast<DecimalSum*>(sqlite3_aggregate_context(ctx, create ? sizeof(DecimalSum) : 0));
}

void SumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // The step reports an allocation failure to SQLite, while SumInverse has no such report.
  if (DecimalSum* s = SumState(ctx, true))
    s->step(argv[0], 1);
  else
    sqlite3_result_error_nomem(ctx);
}
void SumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (DecimalSum* s = SumState(ctx, true)) s->step(argv[0], -1);
}
template <bool Average>
void SumValueBody(sqlite3_context* ctx) {
  // With no rows the zeroed state has count 0, so the result is NULL.
  const DecimalSum empty{};
  const DecimalSum* s = SumState(ctx, false);
  (s ? *s : empty).result(ctx, Average);
}
template <bool Average>
void SumValue(sqlite3_context* ctx) noexcept {
  // SumValue is passed to SQLite unwrapped, so it catches the errors of CheckNumber itself; it
  // serves both as the value and as the final callback.
  try {
    SumValueBody<Average>(ctx);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

}  // namespace

const BuiltinFunction* FindBuiltin(std::string_view upperName) {
  // The name must be upper case, matching the table; a miss returns nullptr.
  auto it = std::lower_bound(std::begin(kBuiltins), std::end(kBuiltins), upperName,
                             [](const BuiltinFunction& f, std::string_view n) { return f.name < n; });
  return it != std::end(kBuiltins) && it->name == upperName ? it : nullptr;
}

void RegisterOracleFunctions(sqlite3* db) {
  auto add = [db](std::string_view fnName, int minArgs, int maxArgs, SqlFunctionBody body, bool deterministic) {
    std::string name(fnName);
    int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS : 0);
    // Each arity from minArgs to maxArgs is registered: 2 to 4 gives three registrations, while a
    // negative maxArgs registers once with -1, which accepts any count.
    for (int n = maxArgs < 0 ? -1 : minArgs; n <= maxArgs; ++n) {
      if (sqlite3_create_function_v2(db, name.c_str(), n, flags, nullptr, body, nullptr, nullptr, nullptr) !=
          SQLITE_OK)
        throw DatabaseError(std::string("Oracle dialect: cannot register ") + name + ": " + sqlite3_errmsg(db));
    }
  };
  for (const Registration& r : kRegistrations) add(r.name, r.minArgs, r.maxArgs, r.callback, r.deterministic);
  // Rows without a body (Own, Ranking and CONCAT) are skipped; CONCAT's function is registered
  // through kRegistrations under fn::kConcat.
  for (const BuiltinFunction& b : kBuiltins)
    if (b.body) add(b.sqliteName, b.minArgs, b.maxArgs, b.body, true);
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  // Sum and average share the step and inverse callbacks and differ only in how the result is
  // read.
  for (auto [name, value] : {std::pair{fn::kSum, &SumValue<false>}, std::pair{fn::kAvg, &SumValue<true>}}) {
    if (sqlite3_create_window_function(db, std::string(name).c_str(), 1, flags, nullptr, SumStep, value, value,
                                       SumInverse, nullptr) != SQLITE_OK)
      throw DatabaseError("Oracle dialect: cannot register " + std::string(name) + ": " + sqlite3_errmsg(db));
  }
  // No scalar callback and a step plus final callback register fn::kSingle as an aggregate.
  if (sqlite3_create_function_v2(db, std::string(fn::kSingle).c_str(), 1, flags, nullptr, nullptr,
                                 Guarded<SingleStep>, SingleFinal, nullptr) != SQLITE_OK)
    throw DatabaseError("Oracle dialect: cannot register " + std::string(fn::kSingle) + ": " + sqlite3_errmsg(db));
}

}  // namespace est03::db::oracle
