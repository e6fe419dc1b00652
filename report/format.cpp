// Number and date display formats. Numbers are rounded half away from zero on their 15-digit decimal form, as
// the host's runtime does, so 12.345 with two decimals prints "12,35" although its binary value lies below.
#include "report/format.h"

#include <charconv>
#include <cmath>

#include "db/datetime.h"
#include "db/errors.h"

namespace est03::report {
namespace {

// Digits of |value| rounded to `decimals` places: integer part and fraction part as digit strings.
void DecimalDigits(double magnitude, int decimals, std::string& intPart, std::string& fracPart) {
  // Scientific with precision 14 gives one digit, a point, 14 digits and a signed exponent: 12.345
  // becomes "1.23450000000000e+01".
  char buf[64];
  // As printf's "%.14e": d.dddddddddddddde±x, 15 significant digits.
  const char* end = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14).ptr;
  std::string digits;
  digits.reserve(32);
  digits += buf[0];
  const char* p = buf + 2;
  while (*p >= '0' && *p <= '9') digits += *p++;
  int exponent = 0;
  // Skips 'e' and any '+', which from_chars does not accept for integers.
  std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
  // Position of the decimal point within digits: after (exponent + 1) digits.
  int point = exponent + 1;
  // Values below 0.1 get leading zeros: 0.00123 has exponent -3, so point -2, and two zeros are
  // prepended with point 0.
  if (point < 0) {
    digits.insert(0, static_cast<size_t>(-point), '0');
    point = 0;
  }
  // Pads so the digit at the cut exists: 1e20 with 2 decimals needs 24 digits.
  if (static_cast<int>(digits.size()) < point + decimals + 1)
    digits.append(static_cast<size_t>(point + decimals + 1 - static_cast<int>(digits.size())), '0');
  // Round half away from zero at point + decimals.
  size_t cut = static_cast<size_t>(point + decimals);
  // Only the first dropped digit decides: 12.345 at 2 decimals gives digits "123450…", point 2,
  // cut 4, digit '5', so "1234" becomes "1235", i.e. 12 and 35.
  bool up = digits[cut] >= '5';
  digits.resize(cut);
  if (up) {
    int i = static_cast<int>(cut) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++digits[static_cast<size_t>(i)];
    } else {
      digits.insert(0, 1, '1');
      ++point;
    }
  }
  intPart = digits.substr(0, static_cast<size_t>(point));
  fracPart = digits.substr(static_cast<size_t>(point));
  size_t nz = intPart.find_first_not_of('0');
  // A zero integer part becomes empty, which apply takes as a sign of zero and compose pads up to
  // minInt.
  intPart = nz == std::string::npos ? "" : intPart.substr(nz);
}

}  // namespace

NumberFormat::NumberFormat(std::string_view format) {
  size_t start = 0;
  bool quote = false;
  char quoteChar = 0;
  // The loop runs one past the end to close the last section; semicolons inside quotes do not
  // split, and sections past the third are ignored.
  for (size_t i = 0; i <= format.size(); ++i) {
    if (i < format.size() && quote) {
      if (format[i] == quoteChar) quote = false;
      continue;
    }
    if (i < format.size() && (format[i] == '"' || format[i] == '\'')) {
      quote = true;
      quoteChar = format[i];
      continue;
    }
    if (i == format.size() || format[i] == ';') {
      if (sections_.size() < 3) sections_.push_back(parse(format.substr(start, i - start)));
      start = i + 1;
    }
  }
}

NumberFormat::Section NumberFormat::parse(std::string_view text) {
  Section s;
  bool afterPoint = false, seenZero = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      size_t end = text.find(c, i + 1);
      if (end == std::string_view::npos) end = text.size();
      (s.hasDigits ? s.suffix : s.prefix) += text.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == '0' || c == '#') {
      s.hasDigits = true;
      // Each placeholder after the point allows a decimal and '0' makes all decimals up to it
      // required: "0.0#" gives minFrac 1, maxFrac 2.
      if (afterPoint) {
        ++s.maxFrac;
        if (c == '0') s.minFrac = s.maxFrac;
      } else if (c == '0' || seenZero) {
        seenZero = true;
        ++s.minInt;
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      s.hasDigits = true;
    } else if (c == ',') {
      s.grouping = true;
    } else {
      (s.hasDigits ? s.suffix : s.prefix) += c;
    }
  }
  return s;
}

std::string NumberFormat::render(const Section& s, double magnitude) const {
  if (!s.hasDigits) return s.prefix + s.suffix;
  std::string intPart, fracPart;
  DecimalDigits(magnitude, s.maxFrac, intPart, fracPart);
  return compose(s, std::move(intPart), std::move(fracPart));
}

std::string NumberFormat::compose(const Section& s, std::string intPart, std::string fracPart) const {
  while (static_cast<int>(fracPart.size()) > s.minFrac && fracPart.back() == '0') fracPart.pop_back();
  if (static_cast<int>(intPart.size()) < s.minInt)
    intPart.insert(0, static_cast<size_t>(s.minInt) - intPart.size(), '0');
  const FormatSettings& fs = formatSettings();
  std::string out = s.prefix;
  out.reserve(s.prefix.size() + intPart.size() * 4 / 3 + fracPart.size() + s.suffix.size() + 2);
  for (size_t i = 0; i < intPart.size(); ++i) {
    // A separator goes before each digit with a multiple of three digits to its right: 1234567
    // groups as 1 234 567.
    if (s.grouping && i > 0 && (intPart.size() - i) % 3 == 0) out += fs.thousandSeparator;
    out += intPart[i];
  }
  if (!fracPart.empty()) {
    out += fs.decimalSeparator;
    out += fracPart;
  }
  out += s.suffix;
  return out;
}

std::string NumberFormat::apply(double value) const {
  // Without sections, or for NaN and infinity, the Variant's own text is returned.
  if (sections_.empty() || !std::isfinite(value)) return Variant(value).toString();
  const Section& pos = sections_[0];
  bool negative = value < 0;
  double magnitude = std::fabs(value);
  // A second section supplies its own sign text; with a single section a "-" is prepended at the
  // end.
  const Section& chosen = negative && sections_.size() > 1 ? sections_[1] : pos;
  // A value that rounds to zero takes the zero section, or the positive one without a sign.
  std::string intPart, fracPart;
  // Rounding uses the chosen section's decimals, so -0.004 under "0.00" counts as zero and prints
  // without a sign.
  DecimalDigits(magnitude, chosen.maxFrac, intPart, fracPart);
  bool zero = intPart.empty() && fracPart.find_first_not_of('0') == std::string::npos;
  if (zero) {
    if (sections_.size() > 2 && sections_[2].hasDigits) return render(sections_[2], 0);
    if (sections_.size() > 2) return sections_[2].prefix + sections_[2].suffix;
    return render(pos, 0);
  }
  // The digits are the chosen section's already.
  std::string text =
      chosen.hasDigits ? compose(chosen, std::move(intPart), std::move(fracPart)) : chosen.prefix + chosen.suffix;
  return negative && sections_.size() == 1 ? "-" + text : text;
}

std::string FormatFloat(std::string_view format, double value) { return NumberFormat(format).apply(value); }

DisplayFormat::DisplayFormat(const std::string& format, bool blankWhenZero)
    : format_(format), number_(format), blankWhenZero_(blankWhenZero) {
  auto has = [&](const char* token) { return format.find(token) != std::string::npos; };
  // Any date token makes it a date format even with digits present, as in "dd.mm.yyyy".
  if (has("dd") || has("mm") || has("yy") || has("hh") || has("nn"))
    kind_ = Kind::Date;
  else if (has("0") || has("#"))
    kind_ = Kind::Number;
}

QString DisplayFormat::apply(const Variant& value) const {
  if (value.isNull()) return {};
  if (value.type() == VarType::Date) {
    double days = value.toDateTime();
    if (kind_ == Kind::Date) return QString::fromStdString(FormatDateTime(format_, days));
    return QString::fromStdString(value.toString());
  }
  // Text is converted only when a format is set; text that fails conversion prints unchanged.
  if (value.isNumber() || (value.isText() && kind_ != Kind::None)) {
    double number;
    if (value.isNumber()) {
      number = value.toDouble();
    } else {
      try {
        number = value.toDouble();
      } catch (const ConversionError&) {
        return QString::fromStdString(value.toString());
      }
    }
    // Checked before the kind, so a zero number prints blank under a date format too.
    if (blankWhenZero_ && number == 0) return {};
    switch (kind_) {
      case Kind::Number:
        return QString::fromStdString(number_.apply(number));
      case Kind::Date:
        return QString::fromStdString(FormatDateTime(format_, number));
      case Kind::None:
        return QString::fromStdString(value.toString());
    }
  }
  return QString::fromStdString(value.toString());
}

}  // namespace est03::report
