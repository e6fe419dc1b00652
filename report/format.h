// Display formats of printed values. Numbers follow the host's format strings ("#,0.000;-#,0.000": sections
// for positive, negative and zero values; '0' a digit always shown, '#' a digit shown when significant, ','
// thousands grouping, '.' the decimal point, quoted text literal) written with the module's separators, so
// 1234.567 prints "1.234,567". Dates and times take the date tokens of db/datetime.h ("dd/mm/yyyy hh:nn").
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "db/variant.h"

namespace est03::report {

// A number format read once and applied many times.
class NumberFormat {
 public:
  explicit NumberFormat(std::string_view format);
  std::string apply(double value) const;

 private:
  struct Section {
    std::string prefix, suffix;  // literal text around the digits
    int minInt = 0;              // '0' placeholders before the decimal point
    int minFrac = 0, maxFrac = 0;
    bool grouping = false;
    bool hasDigits = false;
  };
  static Section parse(std::string_view text);
  std::string render(const Section& s, double magnitude) const;
  // The section's text around digits already rounded to its decimals.
  std::string compose(const Section& s, std::string intPart, std::string fracPart) const;
  std::vector<Section> sections_;
};

// FormatFloat of the host's runtime, for the few one-off uses.
std::string FormatFloat(std::string_view format, double value);

// How one component turns a value into printed text.
class DisplayFormat {
 public:
  DisplayFormat() = default;
  DisplayFormat(const std::string& format, bool blankWhenZero);
  // Null prints nothing; a number takes the number format (or the plain conversion without a format); a date
  // takes the date format; a text prints as it is, or through the number format when it reads as a number.
  QString apply(const Variant& value) const;

 private:
  enum class Kind { None, Number, Date };
  Kind kind_ = Kind::None;
  std::string format_;
  NumberFormat number_{""};
  bool blankWhenZero_ = false;
};

}  // namespace est03::report
