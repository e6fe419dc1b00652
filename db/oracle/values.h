// Oracle's value semantics on plain C++ values: number <-> text as Oracle converts them, the TO_CHAR and
// TO_DATE format models, date truncation and month arithmetic on day counts, character-wise string functions
// on UTF-8 text, and LIKE patterns rewritten for SQLite's case-sensitive GLOB. The SQLite functions of the
// dialect layer and the translator's constant folding share these, so a value converts one way only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "db/errors.h"

namespace est03::db::oracle {

// A number as SQLite keeps it: whole values that fit stay integers.
using Numeric = std::variant<int64_t, double>;

// Oracle's text of a number: 1.0 -> "1", 0.5 -> ".5", -0.5 -> "-.5", at most 15 significant digits.
std::string NumberToText(double v);
std::string NumberToText(int64_t v);
std::string NumberToText(const Numeric& v);

// TO_NUMBER without a format: blanks around, a sign, digits with one decimal mark ("." or the module's decimal
// separator) and an exponent. Empty optional when the text is no number (the caller raises ORA-01722).
std::optional<Numeric> TextToNumber(std::string_view text);
double ToDouble(const Numeric& v);
// The integral value as an integer when it is exactly one (|v| < 2^53), else the double.
Numeric Normalize(double v);

// Decimal rounding and truncation at `places` digits after the point (negative: to the left), on the value's
// 15-significant-digit decimal form, so ROUND(2.675, 2) is 2.68 as Oracle's decimal numbers give.
double RoundDecimal(double v, int places);
double TruncDecimal(double v, int places);

// TO_CHAR(number, format): FM, S, MI, 9, 0, ",", G, ".", D. Throws DatabaseError for a format it cannot read.
std::string FormatNumber(double v, std::string_view format);

// TO_CHAR(date, format) with YYYY YYY YY Y RRRR RR MM DD DDD D HH HH12 HH24 MI SS SSSSS AM PM Q FM "text" and
// punctuation. Throws DatabaseError (ORA-01821) for an element it does not know.
std::string FormatDate(double days, std::string_view format);
// The text a date takes where Oracle converts it implicitly (the session's date format).
std::string DateToText(double days);
// TO_DATE(text, format) with the elements of FormatDate; throws DatabaseError with Oracle's code on a mismatch.
double ParseDate(std::string_view text, std::string_view format);
// TO_DATE(text) and implicit text -> date: the module's date formats; throws ORA-01861 otherwise.
double ParseDateDefault(std::string_view text);

// TRUNC(date[, fmt]) / ROUND(date[, fmt]) with DD, MM, YYYY (and their synonyms), Q, HH, MI.
double TruncDate(double days, std::string_view format);
double RoundDate(double days, std::string_view format);
double AddMonths(double days, int64_t months);
double LastDay(double days);

// Character-wise functions on UTF-8 text. A result that is empty stands for Oracle's NULL: callers return NULL.
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);
int64_t CharLength(std::string_view s);
std::string Substr(std::string_view s, int64_t start, std::optional<int64_t> length);
int64_t Instr(std::string_view s, std::string_view sub, int64_t position, int64_t occurrence);
// LPAD / RPAD: at most kMaxTextLength characters.
std::string Pad(std::string_view s, int64_t length, std::string_view pad, bool left);
std::string TrimSet(std::string_view s, std::string_view set, bool leading, bool trailing);

// A LIKE pattern (with an optional escape character) as an equivalent GLOB pattern.
std::string LikeToGlob(std::string_view pattern, std::string_view escape);

// Oracle's error texts that more than one step raises.
inline constexpr const char* kInvalidNumber = "ORA-01722: invalid number";
inline constexpr const char* kDivisorIsZero = "ORA-01476: divisor is equal to zero";
inline constexpr const char* kNumericOverflow = "ORA-01426: numeric overflow";
inline constexpr const char* kYearOutOfRange =
    "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";

// Oracle's range of values: a number's magnitude stays below 1E126 (ORA-01426 beyond); a date lies between
// 01/01/0001 and 31/12/9999 (ORA-01841 beyond). Each returns its argument or raises.
double CheckNumber(double v);
double CheckDate(double days);

// Oracle's longest text in SQL (VARCHAR2): LPAD and RPAD stop there, a longer concatenation or REPLACE raises
// ORA-01489.
inline constexpr int64_t kMaxTextLength = 4000;
inline constexpr const char* kTextTooLong = "ORA-01489: result of string concatenation is too long";

}  // namespace est03::db::oracle
