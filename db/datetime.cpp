// Day-count dates: civil conversions use the proleptic Gregorian calendar; a negative day count keeps its time
// of day as the absolute fraction, as the runtime's date-times do.
#include "db/datetime.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

namespace est03 {
namespace {

// Civil date <-> day number (Howard Hinnant's algorithms); day numbers are shifted to start at 30/12/1899.
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, so the leap day falls at the end of
  // a March-based year.
  y -= m <= 2;
  // This is floor division for negative years: y = -1 gives (-400) / 400 = -1.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // This is the day of the year counted from 1 March. 1 March gives 0, and 1 January gives (153 *
  // 10 + 2) / 5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The result counts days from 1 January 1970, the algorithm's epoch. EncodeDate moves it to
  // 30/12/1899.
  return era * 146097 + static_cast<long>(doe);
}

void CivilFromDays(long z, int& y, int& m, int& d) {
  // This is floor division into 400-year eras of 146,097 days, which also works for negative day
  // numbers.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The year within the era is found from the day of the era, with the leap days of each 4, 100
  // and 400 years taken out.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long yy = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp values 0 to 9 are March to December, and 10 and 11 are January and February.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February move back to the calendar year that follows the March-based one.
  y = static_cast<int>(yy + (m <= 2));
}

// At most maxLen digits are read. With no digit the result is -1 and pos is unchanged: "2024-"
// with maxLen 4 gives 2024 and pos 4.
int Digits(std::string_view s, size_t& pos, size_t maxLen) {
  int v = 0;
  size_t n = 0;
  while (pos < s.size() && n < maxLen && s[pos] >= '0' && s[pos] <= '9') {
    v = v * 10 + (s[pos] - '0');
    ++pos;
    ++n;
  }
  return n == 0 ? -1 : v;
}

bool ValidDate(int y, int m, int d) {
  // Only years 1 to 9999 are accepted.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int max = kDays[m - 1];
  // 1900 is not a leap year and 2000 is.
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) max = 29;
  return d <= max;
}

// Appends v as printf's "%0*d" would (at least `width` characters, zeros after the sign).
void AppendPadded(std::string& out, int v, int width) {
  char buf[16];
  // The magnitude is taken as a long, so negating INT_MIN does not overflow int. For v = -5 and
  // width 3 the result is "-05": the sign counts as one of the digits.
  char* end = std::to_chars(buf, buf + sizeof buf, v < 0 ? -static_cast<long>(v) : v).ptr;
  const int digits = static_cast<int>(end - buf) + (v < 0 ? 1 : 0);
  if (v < 0) out += '-';
  if (digits < width) out.append(static_cast<size_t>(width - digits), '0');
  out.append(buf, end);
}

}  // namespace

FormatSettings& formatSettings() {
  // There is one settings object for the whole process, and FormatDateTime reads it on every call.
  static FormatSettings settings;
  return settings;
}

double EncodeDate(int year, int month, int day) {
  // Subtracting the day number of 30/12/1899 makes that date day 0, so 31/12/1899 is 1 and
  // 1/1/1900 is 2.
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                             (DaysFromCivil(1899, 12, 30)));
}

double EncodeTime(int hour, int minute, int second, int msec) {
  // The time is a fraction of a day: 12:00 gives 0.5 and 06:00 gives 0.25.
  return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
}

// trunc rounds toward zero, so -1.25 becomes -1 and not -2.
double DateOf(double days) { return std::trunc(days); }

// For -1.25 this gives 0.25.
double TimeOf(double days) { return std::fabs(days - std::trunc(days)); }

void DecodeDate(double days, int& year, int& month, int& day) {
  // The day count is moved back to the algorithm's epoch, so -1.25 decodes as 29/12/1899.
  CivilFromDays(static_cast<long>(DateOf(days)) + DaysFromCivil(1899, 12, 30), year, month, day);
}

void DecodeTime(double days, int& hour, int& minute, int& second, int& msec) {
  // The value is rounded to the nearest millisecond. A fraction just below 1 can round to a full
  // day, and it is held at 23:59:59.999 so the hour never reads 24.
  long long ms = std::llround(TimeOf(days) * 86400000.0);
  if (ms >= 86400000) ms = 86399999;
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

double Now() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  // localtime_r gives the local calendar fields. The milliseconds come from the clock's count
  // since the epoch.
  localtime_r(&t, &tm);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
}

double RoundToSecond(double days) {
  double date = DateOf(days);
  // For negative days the seconds are subtracted, because the fraction is kept as a magnitude:
  // -1.25 gives -1 - 0.25. A time such as 23:59:59.6 rounds to 86,400 seconds and becomes the next
  // midnight.
  double seconds = std::round(TimeOf(days) * 86400.0);
  return date + (days < 0 ? -seconds : seconds) / 86400.0;
}

std::string FormatDateTime(std::string_view format, double days) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(days, y, mo, d);
  DecodeTime(days, h, mi, s, ms);
  const FormatSettings& fs = formatSettings();
  std::string out;
  out.reserve(format.size() + 4);
  size_t i = 0;
  // "yyyy" is tested before "yy". "mm" is always the month, because minutes use "nn".
  auto starts = [&](std::string_view tok) { return format.substr(i, tok.size()) == tok; };
  while (i < format.size()) {
    if (starts("yyyy")) {
      AppendPadded(out, y, 4);
      i += 4;
    } else if (starts("yy")) {
      // The year is cut to two digits: 2024 gives "24".
      AppendPadded(out, y % 100, 2);
      i += 2;
    } else if (starts("dd")) {
      AppendPadded(out, d, 2);
      i += 2;
    } else if (starts("mm")) {
      AppendPadded(out, mo, 2);
      i += 2;
    } else if (starts("hh")) {
      AppendPadded(out, h, 2);
      i += 2;
    } else if (starts("nn")) {
      AppendPadded(out, mi, 2);
      i += 2;
    } else if (starts("ss")) {
      AppendPadded(out, s, 2);
      i += 2;
    } else if (starts("zzz")) {
      AppendPadded(out, ms, 3);
      i += 3;
    } else {
      // A lone 'y' or 'm' is copied as it is. Only '/' and ':' are replaced with the configured
      // separators.
      char c = format[i++];
      if (c == '/')
        c = fs.dateSeparator;
      else if (c == ':')
        c = fs.timeSeparator;
      out += c;
    }
  }
  return out;
}

std::string DateTimeToString(double days) {
  std::string text = FormatDateTime(formatSettings().shortDateFormat, days);
  int h, mi, s, ms;
  DecodeTime(days, h, mi, s, ms);
  // The time is added only when it is not exactly midnight: day 45000.5 gets " 12:00:00".
  if (h || mi || s || ms) text += FormatDateTime(" hh:nn:ss", days);
  return text;
}

std::optional<double> ParseDateTime(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  size_t pos = 0;
  int y, m, d;
  int first = Digits(text, pos, 4);
  // Something must follow the first number, so "2024" on its own is rejected.
  if (first < 0 || pos >= text.size()) return std::nullopt;
  // The yyyy-mm-dd form is used only when exactly four digits come before the '-'. "24-06-2024" is
  // read day first.
  if (pos == 4 && text[pos] == '-') {
    y = first;
    ++pos;
    m = Digits(text, pos, 2);
    if (pos >= text.size() || text[pos] != '-') return std::nullopt;
    ++pos;
    d = Digits(text, pos, 2);
  } else {
    char sep = text[pos];
    // The same separator must appear twice: "03/06/2024" is accepted and "03/06-2024" is not.
    if (sep != '/' && sep != '-' && sep != '.') return std::nullopt;
    d = first;
    ++pos;
    m = Digits(text, pos, 2);
    if (pos >= text.size() || text[pos] != sep) return std::nullopt;
    ++pos;
    size_t start = pos;
    y = Digits(text, pos, 4);
    // One- or two-digit years pivot at 50: 49 gives 2049, 50 gives 1950 and 5 gives 2005.
    if (y >= 0 && pos - start <= 2) y += y < 50 ? 2000 : 1900;
  }
  // This also rejects the -1 left by a missing month, day or year.
  if (!ValidDate(y, m, d)) return std::nullopt;
  double value = EncodeDate(y, m, d);
  if (pos == text.size()) return value;
  // Date and time may be joined by any run of spaces or 'T' characters.
  if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) ++pos;
  // The minutes are required and the seconds are optional, so "10:5" is read as 10:05.
  int h = Digits(text, pos, 2), mi = 0, s = 0;
  if (h < 0 || pos >= text.size() || text[pos] != ':') return std::nullopt;
  ++pos;
  mi = Digits(text, pos, 2);
  if (pos < text.size() && text[pos] == ':') {
    ++pos;
    s = Digits(text, pos, 2);
  }
  // Trailing text is rejected, so "10:30:00.5" fails at the '.'. A missing minute leaves -1 and is
  // rejected as well.
  if (pos != text.size() || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  // Milliseconds are never parsed, so the time has whole seconds only.
  return value + EncodeTime(h, mi, s);
}

}  // namespace est03
