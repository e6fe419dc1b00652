// Oracle's value semantics on plain C++ values. Numbers go through their 15-significant-digit decimal form
// (what a double holds reliably), so conversions and rounding agree with Oracle's decimal NUMBER on every value
// the module stores. Formatting uses std::to_chars/from_chars: the host process may run under any C locale.
#include "db/oracle/values.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/datetime.h"
#include "db/sql_scan.h"

namespace est03::db::oracle {
namespace {

[[noreturn]] void Fail(const std::string& message) { throw DatabaseError(message); }

// The value's 15 significant digits (trailing zeros kept) and the decimal exponent of the first one.
struct Decimal {
  bool negative = false;
  std::string digits;  // 15 digits, the first not zero; empty for zero
  int exponent = 0;    // value = d1.d2d3... x 10^exponent
};

// Zero, NaN and both infinities all come back as the empty Decimal, so a caller that must tell
// them apart checks them first, as NumberToText does. Scientific form with 14 digits after the
// point gives exactly 15 significant digits, e.g. 1234.5 prints as 1.23450000000000e+03, giving
// digits "123450000000000" and exponent 3.
Decimal ToDecimal(double v) {
  Decimal d;
  if (v == 0 || !std::isfinite(v)) return d;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  size_t i = 0;
  if (s[i] == '-') {
    d.negative = true;
    ++i;
  }
  for (; i < s.size() && s[i] != 'e'; ++i)
    if (s[i] != '.') d.digits += s[i];
  // from_chars does not accept a leading '+', so it is stepped over; a '-' is left for from_chars
  // to read as the exponent's sign.
  std::from_chars(s.data() + i + 1 + (s[i + 1] == '+' ? 1 : 0), s.data() + s.size(), d.exponent);
  return d;
}

// Builds the text "<digits>e<exponent>" and lets from_chars make one correctly rounded conversion,
// e.g. digits "1235" with exponent -2 gives 12.35. The digits carry no sign, so it is applied
// afterward.
double FromDigits(bool negative, std::string_view digits, int exponent) {
  // digits x 10^exponent, digits an integer
  std::string text(digits);
  text += 'e';
  text += std::to_string(exponent);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return negative ? -v : v;
}

// Cuts the 15-digit decimal form at the digit worth 10^-places. With round set, it rounds half
// away from zero on the first dropped digit; otherwise it truncates toward zero. places may be
// negative. Example: 1234.5 at places 0 has exponent 3 and keep 4, and the dropped '5' turns kept
// "1234" into "1235", which gives 1235.
double RoundOrTrunc(double v, int places, bool round) {
  Decimal d = ToDecimal(v);
  // Zero, NaN and infinities are returned unchanged.
  if (d.digits.empty()) return v;
  long keep = static_cast<long>(d.exponent) + 1 + places;  // digits kept before the cut
  // The cut falls at or past the last of the 15 digits, so there is nothing to drop.
  if (keep >= static_cast<long>(d.digits.size())) return v;
  // The cut lies left of the first digit, so the result is zero whether rounding or not, e.g.
  // 0.004 at places 1: exponent -3, keep -1.
  if (keep < 0) return 0;
  std::string kept = d.digits.substr(0, static_cast<size_t>(keep));
  // A carry ripples left through nines. When every kept digit was 9, or none was kept, a leading 1
  // is added, e.g. 99.7 at places 0: "99" becomes "00" and then "100".
  if (round && d.digits[static_cast<size_t>(keep)] >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[static_cast<size_t>(i)];
  }
  // Reached when keep is 0 and no round-up added a digit, e.g. 0.7 truncated or 0.3 rounded at
  // places 0.
  if (kept.empty()) return 0;
  // The kept digits form an integer scaled by 10^-places, e.g. "123" at places 1 is 12.3 and
  // "1235" at places 0 is 1235.
  return FromDigits(d.negative, kept, -places);
}

// ---- UTF-8 ----

// Decodes one character at s[i]; a byte that starts no valid sequence stands for itself.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  // Lead bytes 0xC0 to 0xDF take one continuation byte, 0xE0 to 0xEF two, and 0xF0 and above
  // three. ASCII and stray continuation bytes take none.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // The sequence's last byte, at i + extra, must lie inside s. A sequence cut off by the end of s
  // falls back to its lead byte alone.
  if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return b;
  }
  // The mask keeps the lead byte's payload bits: 0x1F for two-byte sequences, 0x0F for three and
  // 0x07 for four.
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    // A byte that is not of the form 10xxxxxx stops the decode. Only the lead byte is consumed, so
    // the bytes after it are read again as characters of their own.
    if ((n & 0xC0) != 0x80) {
      ++i;
      return b;
    }
    c = (c << 6) | (n & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return c;
}

// Writes 1 byte below 0x80, 2 below 0x800, 3 below 0x10000 and 4 otherwise, e.g. U+0416 becomes D0
// 96.
void EncodeUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Byte offsets of the characters of s, with s.size() appended.
std::vector<size_t> CharOffsets(std::string_view s) {
  // Because of the appended end offset, character k is the bytes off[k] to off[k+1], and
  // off.size() - 1 is the character count. The reserve covers the worst case of one byte per
  // character.
  std::vector<size_t> offsets;
  offsets.reserve(s.size() + 1);
  for (size_t i = 0; i < s.size();) {
    offsets.push_back(i);
    DecodeUtf8(s, i);
  }
  offsets.push_back(s.size());
  return offsets;
}

// Case pairs of the Latin, Greek and Cyrillic letters the host's texts hold.
char32_t ToUpperChar(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // Below U+00B5, nothing but a to z changes.
  if (c < 0xB5) return c;
  // Latin-1 lower-case letters move 32 down, skipping U+00F7, which has no case.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  // The upper-case pair of U+00FF lies outside Latin-1, at U+0178.
  if (c == 0xFF) return 0x178;
  // In this run, pairs alternate with the upper-case letter on the even code point, so clearing
  // bit 0 upper-cases, e.g. U+0101 becomes U+0100.
  if (c >= 0x100 && c <= 0x137) return c & ~char32_t{1};
  // Here the parity is reversed, with upper case on odd code points, so an even (lower-case) value
  // steps down by one.
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return c & ~char32_t{1};
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
  // Greek small letters move 32 down. Final sigma U+03C2 has no slot of its own and is left as it
  // is.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  // U+0450 to U+045F pair with U+0400 to U+040F, 80 apart.
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

char32_t ToLowerChar(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // Below U+00C0, only A to Z change.
  if (c < 0xC0) return c;
  // Latin-1 capitals move 32 up, skipping U+00D7, which has no case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  // Setting bit 0 lowers the even upper-case code points; odd ones are already lower case and
  // stay.
  if (c >= 0x100 && c <= 0x137) return c | 1;
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  // U+03A2 has no letter and is skipped.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// Each decoded character the map leaves unchanged is copied as its original bytes, so invalid
// bytes survive as they are. Only changed characters are re-encoded, so the output's byte length
// can differ from the input's.
template <typename Map>
std::string MapChars(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t start = i;
    char32_t c = DecodeUtf8(s, i);
    char32_t m = map(c);
    if (m == c)
      out.append(s.substr(start, i - start));
    else
      EncodeUtf8(m, out);
  }
  return out;
}

// ---- dates ----

int DaysInMonth(int y, int m) {
  // m must be 1 to 12, because it indexes the table unchecked. Leap years follow the Gregorian
  // rule: 2000 is one, 1900 is not.
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
}

// The elements of a date format model, longest first so that "HH24" wins over "HH".
const char* const kDateElements[] = {"SSSSS", "SYYYY", "YYYY", "RRRR", "HH24", "HH12", "A.M.", "P.M.",
                                     "YYY",   "DDD",   "FM",   "YY",   "RR",   "MM",   "DD",   "HH",
                                     "MI",    "SS",    "AM",   "PM",   "Y",    "D",    "Q"};

// Returns the first element in kDateElements order that the upper-cased format holds at i, so
// longer elements win: "DDD" is met before "DD" and "SSSSS" before "SS". The view points into a
// static literal and stays valid; an empty view means no element starts at i.
std::string_view MatchDateElement(std::string_view upper, size_t i) {
  for (const char* e : kDateElements) {
    size_t n = std::strlen(e);
    if (upper.substr(i, n) == e) return {e, n};
  }
  return {};
}

// strchr also finds the literal's terminating null, so '\0' is excluded explicitly.
bool IsDatePunctuation(char c) { return std::strchr(" -/,.;:", c) != nullptr && c != '\0'; }

// fill carries the FM flag: when set, no leading zeros are added. Otherwise the number is
// zero-padded to width, e.g. 7 at width 2 gives "07". A wider number is never cut.
void AppendNumber(std::string& out, long v, int width, bool fill) {
  std::string digits = std::to_string(v);
  if (!fill)
    for (size_t k = digits.size(); k < static_cast<size_t>(width); ++k) out += '0';
  out += digits;
}

struct CivilTime {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
};

// Refuses a value outside years 1 to 9999 before splitting it. The milliseconds are dropped, so
// formats show whole seconds.
CivilTime Decode(double days) {
  CheckDate(days);
  CivilTime t;
  int ms;
  DecodeDate(days, t.y, t.mo, t.d);
  DecodeTime(days, t.h, t.mi, t.s, ms);
  return t;
}

// One-based: January 1 gives 1, and December 31 of a leap year gives 366.
double DayOfYear(const CivilTime& t) { return EncodeDate(t.y, t.mo, t.d) - EncodeDate(t.y, 1, 1) + 1; }

// Used where month arithmetic or rounding can step past the year range, e.g. rounding a date in
// late 9999 to the next year. It raises ORA-01841 before EncodeDate sees such a year.
double Compose(int y, int mo, int d, double time) {
  if (y < 1 || y > 9999) Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  return EncodeDate(y, mo, d) + time;
}

}  // namespace

// ---- numbers ----

double CheckNumber(double v) {
  // The negated test also sends NaN to the overflow error, as it does infinities and anything of
  // 1e126 or more in magnitude.
  if (!(std::fabs(v) < 1e126)) throw DatabaseError(kNumericOverflow);
  return v;
}

double CheckDate(double days) {
  // The bounds are computed once: from the start of 0001-01-01 inclusive to the day after
  // 9999-12-31 exclusive, so any time on the last day passes. NaN fails the negated test.
  static const double first = EncodeDate(1, 1, 1), last = EncodeDate(9999, 12, 31) + 1;
  if (!(days >= first && days < last)) throw DatabaseError(kYearOutOfRange);
  return days;
}

std::string NumberToText(int64_t v) { return std::to_string(v); }

// NaN prints as "~" and infinities as "~" or "-~". Other values lose trailing zeros from their 15
// digits and are written positionally, with no leading 0 before the point, e.g. 1234.5 gives
// "1234.5" and 0.05 gives ".05".
std::string NumberToText(double v) {
  if (std::isnan(v)) return "~";
  if (std::isinf(v)) return v > 0 ? "~" : "-~";
  Decimal d = ToDecimal(v);
  if (d.digits.empty()) return "0";
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::string out = d.negative ? "-" : "";
  // A decimal exponent of 40 or more, or below -130, switches to mantissa-and-exponent form, e.g.
  // 1e40 gives "1E+40".
  if (d.exponent >= 40 || d.exponent < -130) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += '.' + d.digits.substr(1);
    out += d.exponent < 0 ? "E-" : "E+";
    out += std::to_string(std::abs(d.exponent));
    return out;
  }
  // intLen counts the digits before the point: 1234.5 has exponent 3 and intLen 4. A value below
  // 1, such as 0.05 with exponent -2, gives intLen -1, which means one zero after the point.
  long intLen = d.exponent + 1;
  auto n = static_cast<long>(d.digits.size());
  if (intLen > 0) {
    out.append(d.digits, 0, static_cast<size_t>(std::min(intLen, n)));
    // Integer digits beyond the 15 significant ones are written as zeros, e.g. 1e20 gives a 1
    // followed by twenty zeros.
    if (intLen > n) out.append(static_cast<size_t>(intLen - n), '0');
    if (n > intLen) out += '.' + d.digits.substr(static_cast<size_t>(intLen));
  } else {
    out += '.';
    out.append(static_cast<size_t>(-intLen), '0');
    out += d.digits;
  }
  return out;
}

// Calls the NumberToText overload that matches the alternative the variant holds.
std::string NumberToText(const Numeric& v) {
  return std::visit([](auto x) { return NumberToText(x); }, v);
}

// Accepts surrounding blanks or tabs, one sign, digits with at most one decimal mark, and an
// optional exponent. normal rewrites the text in the form from_chars reads: a '+' is dropped and
// the mark becomes '.'. Anything else, including text with no mantissa digit such as "" or ".",
// gives nullopt.
std::optional<Numeric> TextToNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // Both '.' and the configured separator count as the decimal point, e.g. "1,5" reads as 1.5 when
  // the separator is ','.
  char mark = formatSettings().decimalSeparator;
  std::string normal;
  normal.reserve(text.size());
  size_t i = 0, digits = 0;
  bool fraction = false, exponent = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normal += '-';
    ++i;
  }
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      normal += c;
      ++digits;
    } else if ((c == '.' || c == mark) && !fraction) {
      normal += '.';
      fraction = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    exponent = true;
    normal += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    size_t expDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits) normal += text[i];
    if (expDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // Plain integers of up to 18 digits stay exact as int64_t, since 10^18 is below 2^63. Longer
  // integers, and any text with a point or an exponent, go through double.
  if (!fraction && !exponent && digits <= 18) {
    int64_t v = 0;
    std::from_chars(normal.data(), normal.data() + normal.size(), v);
    return v;
  }
  double v = 0;
  auto res = std::from_chars(normal.data(), normal.data() + normal.size(), v);
  // from_chars reports out of range both for values too large and for values that underflow. The
  // decimal order of the first significant digit decides which.
  if (res.ec == std::errc::result_out_of_range) {
    // Too large, or so small that it is zero (as below Oracle's smallest number): the decimal exponent tells.
    long magnitude = 0, shift = 0;
    bool point = false, significant = false;
    size_t k = normal[0] == '-' ? 1 : 0;
    for (; k < normal.size() && normal[k] != 'e'; ++k) {
      if (normal[k] == '.') {
        point = true;
      } else if (normal[k] != '0' || significant) {
        if (!significant) magnitude = shift;
        significant = true;
        if (!point) ++magnitude;
      } else if (point) {
        --shift;
      }
    }
    long exp10 = 0;
    if (k < normal.size()) {
      bool negative = normal[k + 1] == '-';
      for (size_t j = k + 1; j < normal.size(); ++j)
        if (normal[j] >= '0' && normal[j] <= '9' && exp10 < 100000) exp10 = exp10 * 10 + (normal[j] - '0');
      if (negative) exp10 = -exp10;
    }
    if (magnitude + exp10 > 0) throw DatabaseError(kNumericOverflow);
    return int64_t{0};
  }
  // Any other from_chars failure means the text is not a number.
  if (res.ec != std::errc()) return std::nullopt;
  // A value within double range but 1e126 or more raises overflow. An integral value below 2^53
  // comes back as int64_t.
  return Normalize(CheckNumber(v));
}

double ToDouble(const Numeric& v) {
  return std::visit([](auto x) { return static_cast<double>(x); }, v);
}

Numeric Normalize(double v) {
  // Below 2^53, every integer is exact in a double, so such values become int64_t. Fractions,
  // larger values, NaN and infinities stay double.
  if (std::trunc(v) == v && std::fabs(v) < 9007199254740992.0) return static_cast<int64_t>(v);
  return v;
}

double RoundDecimal(double v, int places) { return RoundOrTrunc(v, places, true); }
double TruncDecimal(double v, int places) { return RoundOrTrunc(v, places, false); }

// Supports an FM prefix, a leading S, digit elements 9 and 0, group separators , and G, one point
// . or D, and a trailing S or MI. Anything else raises ORA-01481. The rounded magnitude is laid
// out right-aligned over the digit positions, plus one sign column, e.g. 1234.5 with "9,999.99"
// gives " 1,234.50".
std::string FormatNumber(double v, std::string_view format) {
  std::string fmt = UpperName(format);
  size_t i = 0;
  bool fm = false, leadingSign = false, trailingSign = false, trailingMinus = false;
  if (fmt.compare(0, 2, "FM") == 0) {
    fm = true;
    i = 2;
  }
  if (i < fmt.size() && fmt[i] == 'S') {
    leadingSign = true;
    ++i;
  }
  std::string elements;  // '9', '0', ',' and '.'
  for (; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (c == '9' || c == '0' || c == ',')
      elements += c;
    else if (c == 'G')
      elements += ',';
    else if (c == '.' || c == 'D') {
      if (elements.find('.') != std::string::npos) Fail("ORA-01481: invalid number format model");
      elements += '.';
    } else
      break;
  }
  std::string_view rest = std::string_view(fmt).substr(i);
  // A trailing S or MI is accepted only when no leading S was given, and only as the whole
  // remainder of the model.
  if (rest == "S" && !leadingSign)
    trailingSign = true;
  else if (rest == "MI" && !leadingSign)
    trailingMinus = true;
  else if (!rest.empty())
    Fail("ORA-01481: invalid number format model");
  size_t point = elements.find('.');
  std::string_view intElems = std::string_view(elements).substr(0, point);
  std::string_view fracElems =
      point == std::string::npos ? std::string_view() : std::string_view(elements).substr(point + 1);
  int intDigits = 0, fracDigits = 0;
  for (char c : intElems) intDigits += c != ',';
  for (char c : fracElems) fracDigits += c != ',';
  // A model with no digit position at all, such as "S" or ",", is invalid.
  if (intDigits + fracDigits == 0) Fail("ORA-01481: invalid number format model");

  // The magnitude is rounded in decimal, and the sign is applied separately. A negative value that
  // rounds to zero prints no minus, e.g. -0.004 with "9.99" gives "  .00".
  double rounded = RoundDecimal(std::fabs(v), fracDigits);
  bool negative = v < 0 && rounded != 0;
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, fracDigits);
  std::string_view fixed(buf, static_cast<size_t>(res.ptr - buf));
  size_t dot = fixed.find('.');
  std::string_view ip = fixed.substr(0, dot);
  std::string_view fp = dot == std::string_view::npos ? std::string_view() : fixed.substr(dot + 1);
  while (!ip.empty() && ip.front() == '0') ip.remove_prefix(1);
  size_t width = elements.size() + 1;
  // When the integer part needs more positions than the model has, the full width, including the
  // sign column, is filled with '#'.
  if (static_cast<int>(ip.size()) > intDigits) return std::string(width, '#');

  std::string body;
  // firstZero is the index, among digit positions, of the first '0' element. From there on, unused
  // positions print 0 instead of a blank, e.g. 5 with "0999" gives "0005".
  int firstZero = intDigits;
  {
    int j = 0;
    for (char c : intElems) {
      if (c == '0' && firstZero == intDigits) firstZero = j;
      j += c != ',';
    }
  }
  // With no fraction digits, a zero value still shows one 0 in the units place, e.g. 0 with "999"
  // gives "   0".
  bool zeroUnit = ip.empty() && fracDigits == 0;  // a lone 0 prints as "0"
  int j = 0;
  for (char c : intElems) {
    if (c == ',') {
      // A group separator prints only after a digit has been written; before that it becomes a
      // blank, so 5 with "9,999" shows no stray comma.
      body += !body.empty() && body.back() != ' ' ? ',' : ' ';
      continue;
    }
    int fromRight = intDigits - j;
    if (fromRight <= static_cast<int>(ip.size()))
      body += ip[ip.size() - static_cast<size_t>(fromRight)];
    else if (j >= firstZero || (zeroUnit && fromRight == 1))
      body += '0';
    else
      body += ' ';
    ++j;
  }
  if (point != std::string::npos) {
    body += '.';
    size_t k = 0;
    // to_chars used precision fracDigits, so fp has exactly that many digits and k stays in range.
    for (char c : fracElems) body += c == ',' ? ',' : fp[k++];
    // FM drops trailing zeros only while the element in that place is 9. A 0 element stops it, so
    // 1.5 with "FM9.90" stays "1.50", while 5 with "FM999.99" gives "5.".
    if (fm) {
      size_t end = body.size();
      for (size_t e = fracElems.size(); e > 0; --e) {
        if (fracElems[e - 1] != '9' || body[end - 1] != '0') break;
        --end;
      }
      body.resize(end);
    }
  }
  size_t first = body.find_first_not_of(' ');
  if (first == std::string::npos) first = body.size();
  std::string out;
  if (trailingSign || trailingMinus) {
    out = body;
    out += trailingSign ? (negative ? '-' : '+') : (negative ? '-' : ' ');
  } else {
    // Without S, the sign column holds '-' or a blank. It goes just before the first printed
    // character, so blanks from unused positions stay to its left.
    char sign = leadingSign ? (negative ? '-' : '+') : (negative ? '-' : ' ');
    out = body.substr(0, first);
    out += sign;
    out += body.substr(first);
  }
  // FM removes the blanks at both ends, including the empty sign column.
  if (fm) {
    size_t a = out.find_first_not_of(' ');
    size_t b = out.find_last_not_of(' ');
    out = a == std::string::npos ? std::string() : out.substr(a, b - a + 1);
  }
  return out;
}

// ---- dates ----

std::string FormatDate(double days, std::string_view format) {
  // Literal text and case come from the format as written, while elements are matched against the
  // upper-cased copy at the same index, so the two must line up byte for byte.
  std::string upper = UpperName(format);
  CivilTime t = Decode(days);
  std::string out;
  bool fm = false;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    // Quoted text is copied verbatim. A quote with no closing quote raises ORA-01821.
    if (c == '"') {
      size_t end = format.find('"', i + 1);
      if (end == std::string_view::npos) Fail("ORA-01821: date format not recognized");
      out.append(format.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (IsDatePunctuation(c)) {
      out += c;
      ++i;
      continue;
    }
    std::string_view e = MatchDateElement(upper, i);
    if (e.empty()) Fail("ORA-01821: date format not recognized");
    // Only the element's first letter sets the case, and only AM/PM use it: "am" and "a.m." print
    // in lower case.
    bool lower = c >= 'a' && c <= 'z';
    i += e.size();
    // FM toggles, so a second FM turns zero-padding back on, e.g. 5 March as "FMDD/MM" gives
    // "5/3", while "DD/MM" gives "05/03".
    if (e == "FM") {
      fm = !fm;
    } else if (e == "YYYY" || e == "SYYYY" || e == "RRRR") {
      AppendNumber(out, t.y, 4, fm);
    } else if (e == "YYY") {
      AppendNumber(out, t.y % 1000, 3, fm);
    } else if (e == "YY" || e == "RR") {
      AppendNumber(out, t.y % 100, 2, fm);
    } else if (e == "Y") {
      AppendNumber(out, t.y % 10, 1, fm);
    } else if (e == "MM") {
      AppendNumber(out, t.mo, 2, fm);
    } else if (e == "DD") {
      AppendNumber(out, t.d, 2, fm);
    } else if (e == "DDD") {
      AppendNumber(out, static_cast<long>(DayOfYear(t)), 3, fm);
    } else if (e == "D") {
      auto day = static_cast<long>(DateOf(days));
      // The double modulo keeps negative day numbers in 0 to 6 before the shift.
      AppendNumber(out, ((day % 7 + 7) % 7 + 6) % 7 + 1, 1, fm);  // day 0 was a Saturday; Sunday is 1
    } else if (e == "Q") {
      AppendNumber(out, (t.mo - 1) / 3 + 1, 1, fm);
    } else if (e == "HH24") {
      AppendNumber(out, t.h, 2, fm);
    } else if (e == "HH" || e == "HH12") {
      // Hours 0 and 12 both print as 12, and 13 prints as 01.
      AppendNumber(out, t.h % 12 == 0 ? 12 : t.h % 12, 2, fm);
    } else if (e == "MI") {
      AppendNumber(out, t.mi, 2, fm);
    } else if (e == "SS") {
      AppendNumber(out, t.s, 2, fm);
    } else if (e == "SSSSS") {
      AppendNumber(out, t.h * 3600L + t.mi * 60L + t.s, 5, fm);
    } else {  // AM, PM, A.M., P.M.
      bool dots = e.size() == 4;
      std::string text = t.h < 12 ? (dots ? "A.M." : "AM") : (dots ? "P.M." : "PM");
      out += lower ? MapChars(text, ToLowerChar) : text;
    }
  }
  return out;
}

std::string DateToText(double days) { return FormatDate(days, "DD/MM/YYYY"); }

// Fields the text does not give default to the current year and month, day 1 and midnight. The
// format is walked while p moves through the text, and range checks that involve several fields
// run after the whole format has been read.
double ParseDate(std::string_view text, std::string_view format) {
  std::string upper = UpperName(format);
  double now = Now();
  CivilTime cur = Decode(now);
  int y = cur.y, mo = cur.mo, d = 1, h = 0, mi = 0, s = 0, dayOfYear = -1, seconds = -1;
  bool pm = false, twelve = false;
  size_t p = 0;
  auto skipBlanks = [&] {
    while (p < text.size() && text[p] == ' ') ++p;
  };
  // Reads at most maxDigits digits, so "20240315" under "YYYYMMDD" splits into 2024, 03 and 15.
  auto readNumber = [&](size_t maxDigits) -> long {
    skipBlanks();
    long v = 0;
    size_t n = 0;
    while (p < text.size() && n < maxDigits && text[p] >= '0' && text[p] <= '9') {
      v = v * 10 + (text[p++] - '0');
      ++n;
    }
    if (n == 0) Fail("ORA-01858: a non-numeric character was found where a numeric was expected");
    return v;
  };
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c == '"') {
      size_t end = format.find('"', i + 1);
      if (end == std::string_view::npos) Fail("ORA-01821: date format not recognized");
      std::string_view lit = format.substr(i + 1, end - i - 1);
      // Quoted literals must match the text without regard to case.
      if (UpperName(text.substr(p, lit.size())) != UpperName(lit))
        Fail("ORA-01861: literal does not match format string");
      p += lit.size();
      i = end + 1;
      continue;
    }
    if (IsDatePunctuation(c)) {
      // A punctuation mark in the format consumes at most one punctuation character of the text,
      // of any kind, and none if the text has none there.
      if (p < text.size() && IsDatePunctuation(text[p])) ++p;
      ++i;
      continue;
    }
    std::string_view e = MatchDateElement(upper, i);
    if (e.empty()) Fail("ORA-01821: date format not recognized");
    i += e.size();
    skipBlanks();
    if (e == "FM") continue;
    // Once the text runs out, the remaining elements keep their defaults, so "DD/MM/YYYY" accepts
    // "15/03" with the current year.
    if (p >= text.size()) break;  // elements the text leaves out keep their defaults
    if (e == "YYYY" || e == "SYYYY" || e == "RRRR") {
      y = static_cast<int>(readNumber(4));
    } else if (e == "YYY") {
      // YYY, YY and Y keep the leading digits of the current year, so in 2024 YY reads "95" as
      // 2095. RR instead picks the century by a cut at 50: 95 gives 1995 and 24 gives 2024.
      y = cur.y / 1000 * 1000 + static_cast<int>(readNumber(3));
    } else if (e == "YY") {
      y = cur.y / 100 * 100 + static_cast<int>(readNumber(2));
    } else if (e == "RR") {
      long v = readNumber(2);
      y = static_cast<int>(v < 50 ? 2000 + v : 1900 + v);
    } else if (e == "Y") {
      y = cur.y / 10 * 10 + static_cast<int>(readNumber(1));
    } else if (e == "MM") {
      mo = static_cast<int>(readNumber(2));
    } else if (e == "DD") {
      d = static_cast<int>(readNumber(2));
    } else if (e == "DDD") {
      dayOfYear = static_cast<int>(readNumber(3));
    } else if (e == "D" || e == "Q") {
      // Day of week and quarter are read but do not affect the result.
      readNumber(1);
    } else if (e == "HH24") {
      h = static_cast<int>(readNumber(2));
      if (h > 23) Fail("ORA-01850: hour must be between 0 and 23");
    } else if (e == "HH" || e == "HH12") {
      h = static_cast<int>(readNumber(2));
      twelve = true;
      if (h < 1 || h > 12) Fail("ORA-01849: hour must be between 1 and 12");
    } else if (e == "MI") {
      mi = static_cast<int>(readNumber(2));
      if (mi > 59) Fail("ORA-01851: minutes must be between 0 and 59");
    } else if (e == "SS") {
      s = static_cast<int>(readNumber(2));
      if (s > 59) Fail("ORA-01852: seconds must be between 0 and 59");
    } else if (e == "SSSSS") {
      seconds = static_cast<int>(readNumber(5));
      if (seconds > 86399) Fail("ORA-01853: seconds in day must be between 0 and 86399");
    } else {  // AM, PM, A.M., P.M.
      // Compares as many characters as the element has, so an AM element also accepts "PM", but
      // not "P.M.".
      std::string word = UpperName(text.substr(p, e.size()));
      if (word == "AM" || word == "A.M.")
        pm = false;
      else if (word == "PM" || word == "P.M.")
        pm = true;
      else
        Fail("ORA-01855: AM/A.M. or PM/P.M. required");
      p += e.size();
      twelve = true;
    }
  }
  skipBlanks();
  // Text left over after the last element raises ORA-01830.
  if (p != text.size()) Fail("ORA-01830: date format picture ends before converting entire input string");
  if (y < 1 || y > 9999) Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  // A day of year overrides any month and day, once the year is known.
  if (dayOfYear >= 0) {
    int last = DaysInMonth(y, 2) == 29 ? 366 : 365;
    if (dayOfYear < 1 || dayOfYear > last)
      Fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
    CivilTime t = Decode(EncodeDate(y, 1, 1) + dayOfYear - 1);
    mo = t.mo;
    d = t.d;
  }
  if (mo < 1 || mo > 12) Fail("ORA-01843: not a valid month");
  if (d < 1 || d > 31) Fail("ORA-01847: day of month must be between 1 and last day of month");
  if (d > DaysInMonth(y, mo)) Fail("ORA-01839: date not valid for month specified");
  // 12 AM becomes hour 0, 12 PM stays 12, and 1 PM becomes 13.
  if (twelve) h = h % 12 + (pm ? 12 : 0);
  // A seconds-in-day value overrides any hours, minutes and seconds.
  double time = seconds >= 0 ? seconds / 86400.0 : EncodeTime(h, mi, s);
  return EncodeDate(y, mo, d) + time;
}

double ParseDateDefault(std::string_view text) {
  std::optional<double> v = ParseDateTime(text);
  // Text that ParseDateTime cannot read raises ORA-01861.
  if (!v) Fail("ORA-01861: literal does not match format string");
  return *v;
}

double TruncDate(double days, std::string_view format) {
  // An empty format truncates to the start of the day.
  if (format.empty()) return DateOf(days);
  std::string f = UpperName(format);
  if (f == "DD" || f == "DDD" || f == "J") return DateOf(days);
  CivilTime t = Decode(days);
  if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") return EncodeDate(t.y, t.mo, 1);
  if (f == "YYYY" || f == "SYYYY" || f == "YEAR" || f == "SYEAR" || f == "YYY" || f == "YY" || f == "Y")
    return EncodeDate(t.y, 1, 1);
  // Goes to the first month of the quarter, e.g. May: (5 - 1) / 3 * 3 + 1 = 4, so April 1.
  if (f == "Q") return EncodeDate(t.y, (t.mo - 1) / 3 * 3 + 1, 1);
  if (f == "HH" || f == "HH12" || f == "HH24") return DateOf(days) + EncodeTime(t.h, 0, 0);
  if (f == "MI") return DateOf(days) + EncodeTime(t.h, t.mi, 0);
  Fail("ORA-01821: date format not recognized");
}

double RoundDate(double days, std::string_view format) {
  std::string f = UpperName(format);
  CivilTime t = Decode(days);
  // Each unit rounds half up: noon goes to the next day, the 16th to the next month, July to the
  // next year, minute 30 to the next hour and second 30 to the next minute.
  if (f.empty() || f == "DD" || f == "DDD" || f == "J") return DateOf(days) + (t.h >= 12 ? 1 : 0);
  if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM")
    return t.d >= 16 ? AddMonths(EncodeDate(t.y, t.mo, 1), 1) : EncodeDate(t.y, t.mo, 1);
  if (f == "YYYY" || f == "SYYYY" || f == "YEAR" || f == "SYEAR" || f == "YYY" || f == "YY" || f == "Y")
    return t.mo >= 7 ? Compose(t.y + 1, 1, 1, 0) : EncodeDate(t.y, 1, 1);
  if (f == "HH" || f == "HH12" || f == "HH24")
    return DateOf(days) + EncodeTime(t.h, 0, 0) + (t.mi >= 30 ? 1.0 / 24 : 0);
  if (f == "MI") return DateOf(days) + EncodeTime(t.h, t.mi, 0) + (t.s >= 30 ? 1.0 / 1440 : 0);
  Fail("ORA-01821: date format not recognized");
}

// Months are counted from year 0: total = y*12 + (mo - 1) + months, so January of year 1 is 12 and
// December 9999 is 119999. The early bound on months keeps the sum small. The time of day is kept.
double AddMonths(double days, int64_t months) {
  CivilTime t = Decode(days);
  if (months < -120000 || months > 120000) Fail(kYearOutOfRange);
  int64_t total = static_cast<int64_t>(t.y) * 12 + (t.mo - 1) + months;
  if (total < 12 || total >= 120000) Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
  int last = DaysInMonth(ny, nm);
  // The last day of the source month maps to the last day of the target month, and a day past the
  // target's end is clamped, e.g. Jan 31 plus 1 gives Feb 28 or 29, and Feb 28 2023 plus 1 gives
  // Mar 31.
  int nd = t.d == DaysInMonth(t.y, t.mo) || t.d > last ? last : t.d;
  return Compose(ny, nm, nd, TimeOf(days));
}

double LastDay(double days) {
  CivilTime t = Decode(days);
  return Compose(t.y, t.mo, DaysInMonth(t.y, t.mo), TimeOf(days));
}

// ---- text ----

std::string Upper(std::string_view s) { return MapChars(s, ToUpperChar); }
std::string Lower(std::string_view s) { return MapChars(s, ToLowerChar); }

// Counts decoded characters, with each byte that starts no valid sequence counted as one.
int64_t CharLength(std::string_view s) {
  int64_t n = 0;
  for (size_t i = 0; i < s.size();) {
    DecodeUtf8(s, i);
    ++n;
  }
  return n;
}

// Positions are 1-based. A start of 0 acts as 1, and a negative start counts from the end, e.g.
// ("ABCDE", -2) gives "DE". A start outside the text, or a length below 1, gives an empty string.
std::string Substr(std::string_view s, int64_t start, std::optional<int64_t> length) {
  std::vector<size_t> off = CharOffsets(s);
  auto n = static_cast<int64_t>(off.size()) - 1;
  if (start == 0) start = 1;
  if (start < 0) start = n + start + 1;
  if (start < 1 || start > n) return {};
  int64_t count = n - start + 1;
  if (length) {
    if (*length < 1) return {};
    count = std::min(count, *length);
  }
  size_t a = off[static_cast<size_t>(start - 1)], b = off[static_cast<size_t>(start - 1 + count)];
  return std::string(s.substr(a, b - a));
}

// An occurrence below 1 raises ORA-01428, and position 0 or an empty sub gives 0. A negative
// position searches backward from that character counted from the end, e.g. ("ABAB", "B", -1)
// gives 4. Bytes are compared at character starts, so the result counts characters.
int64_t Instr(std::string_view s, std::string_view sub, int64_t position, int64_t occurrence) {
  if (occurrence < 1) Fail("ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range");
  if (position == 0 || sub.empty()) return 0;
  std::vector<size_t> off = CharOffsets(s);
  auto n = static_cast<int64_t>(off.size()) - 1;
  auto matches = [&](int64_t k) { return s.substr(off[static_cast<size_t>(k)], sub.size()) == sub; };
  int64_t found = 0;
  if (position > 0) {
    for (int64_t k = position - 1; k < n; ++k)
      if (matches(k) && ++found == occurrence) return k + 1;
  } else {
    for (int64_t k = n + position; k >= 0; --k)
      if (k < n && matches(k) && ++found == occurrence) return k + 1;
  }
  return 0;
}

// Length counts characters and is capped at kMaxTextLength. A text already that long or longer is
// cut to length characters. Otherwise the pad repeats one character at a time, e.g. ("7", 4, "ab",
// left) gives "aba7".
std::string Pad(std::string_view s, int64_t length, std::string_view pad, bool left) {
  if (length < 1 || pad.empty()) return {};
  length = std::min(length, kMaxTextLength);
  std::vector<size_t> off = CharOffsets(s);
  auto n = static_cast<int64_t>(off.size()) - 1;
  if (n >= length) return std::string(s.substr(0, off[static_cast<size_t>(length)]));
  std::vector<size_t> padOff = CharOffsets(pad);
  size_t padChars = padOff.size() - 1;
  std::string fill;
  for (int64_t k = 0; k < length - n; ++k) {
    size_t c = static_cast<size_t>(k) % padChars;
    fill.append(pad.substr(padOff[c], padOff[c + 1] - padOff[c]));
  }
  return left ? fill + std::string(s) : std::string(s) + fill;
}

// Removes whole characters found in set from the chosen ends. Each character of s is compared, as
// bytes, with each decoded character of set. a and b are character indexes kept from crossing, so
// a text made only of set characters trims to empty.
std::string TrimSet(std::string_view s, std::string_view set, bool leading, bool trailing) {
  std::vector<size_t> off = CharOffsets(s);
  auto inSet = [&](size_t k) {
    std::string_view c = s.substr(off[k], off[k + 1] - off[k]);
    for (size_t i = 0; i < set.size();) {
      size_t start = i;
      DecodeUtf8(set, i);
      if (set.substr(start, i - start) == c) return true;
    }
    return false;
  };
  size_t a = 0, b = off.size() - 1;
  if (leading)
    while (a < b && inSet(a)) ++a;
  if (trailing)
    while (b > a && inSet(b - 1)) --b;
  return std::string(s.substr(off[a], off[b] - off[a]));
}

// Rewrites a LIKE pattern for SQLite GLOB: % becomes *, _ becomes ?, and a literal *, ? or [ is
// wrapped in brackets so GLOB matches it as itself, e.g. "a*%" gives "a[*]*". The escape, if
// given, must be one character and may only precede %, _ or itself.
std::string LikeToGlob(std::string_view pattern, std::string_view escape) {
  if (!escape.empty() && CharLength(escape) != 1)
    Fail("ORA-01425: escape character must be character string of length 1");
  std::string out;
  out.reserve(pattern.size() + 8);
  for (size_t i = 0; i < pattern.size();) {
    size_t start = i;
    DecodeUtf8(pattern, i);
    std::string_view c = pattern.substr(start, i - start);
    if (!escape.empty() && c == escape) {
      if (i >= pattern.size()) Fail("ORA-01424: missing or illegal character following the escape character");
      size_t next = i;
      DecodeUtf8(pattern, i);
      std::string_view e = pattern.substr(next, i - next);
      if (e != "%" && e != "_" && e != escape)
        Fail("ORA-01424: missing or illegal character following the escape character");
      // The escaped character falls through as an ordinary character, so an escaped % is written
      // as % and GLOB matches it literally.
      c = e;
    } else if (c == "%") {
      out += '*';
      continue;
    } else if (c == "_") {
      out += '?';
      continue;
    }
    if (c == "*" || c == "?" || c == "[") {
      out += '[';
      out.append(c);
      out += ']';
    } else {
      out.append(c);
    }
  }
  return out;
}

}  // namespace est03::db::oracle
