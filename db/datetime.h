// Dates and times as fractional day counts (day 0 = 30/12/1899, the fraction is the time of day), the
// module-wide date format settings, and conversions to and from civil dates and text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace est03 {

constexpr double kNullDate = -700000.0;  // what an empty date edit yields

struct FormatSettings {
  char decimalSeparator = ',';
  char thousandSeparator = '.';
  char dateSeparator = '/';
  char timeSeparator = ':';
  std::string shortDateFormat = "dd/mm/yyyy";
};
// The module-wide settings (set once at load).
FormatSettings& formatSettings();

double EncodeDate(int year, int month, int day);
double EncodeTime(int hour, int minute, int second, int msec = 0);
void DecodeDate(double days, int& year, int& month, int& day);
void DecodeTime(double days, int& hour, int& minute, int& second, int& msec);
// The date part and the time part of a day count (the date part rounds toward the earlier day).
double DateOf(double days);
double TimeOf(double days);
// The workstation's local date and time.
double Now();
// Whole seconds, as the database server keeps them.
double RoundToSecond(double days);

// Formats with the tokens dd, mm, yyyy, yy, hh, nn, ss, zzz and the literal separators "/" ":" "-" " " "T".
// "/" and ":" are replaced by the module's date and time separators.
std::string FormatDateTime(std::string_view format, double days);
// "dd/mm/yyyy", followed by " hh:nn:ss" when the time is not midnight.
std::string DateTimeToString(double days);
// Reads "dd/mm/yyyy", "dd/mm/yyyy hh:nn[:ss]", "yyyy-mm-dd" and "yyyy-mm-dd[ T]hh:nn[:ss]".
std::optional<double> ParseDateTime(std::string_view text);

}  // namespace est03
