// Conversions of Variant follow the runtime's: text to number with the module's decimal separator, numbers
// and dates to text with the module's format settings.
#include "db/variant.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "db/datetime.h"
#include "db/errors.h"

namespace est03 {
namespace {

// Strips spaces, tabs and line breaks at both ends; an all-blank text gives an empty string, which
// both parsers reject.
std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Accepts only an optional sign and decimal digits, so "1,5" or "12a" fail here instead of being
// cut short by strtoll.
bool ParseInteger(const std::string& text, int64_t& out) {
  std::string t = Trimmed(text);
  if (t.empty()) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  // A sign alone fails, and so does any non-digit after it, such as a space or a second sign.
  if (i == t.size()) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  errno = 0;
  long long v = std::strtoll(t.c_str(), nullptr, 10);
  // A value beyond the 64-bit range fails rather than saturating.
  if (errno == ERANGE) return false;
  out = v;
  return true;
}

// Rewrites the text into C notation for strtod, the module's decimal separator becoming '.': with
// ',' as separator "1,5e3" becomes "1.5e3", which is 1500, while "1.5" is then rejected.
bool ParseFloat(const std::string& text, double& out) {
  std::string t = Trimmed(text);
  if (t.empty()) return false;
  char sep = formatSettings().decimalSeparator;
  bool digits = false, dot = false, exp = false;
  std::string c_text;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      c_text += c;
    } else if ((c == '-' || c == '+') && (i == 0 || t[i - 1] == 'e' || t[i - 1] == 'E')) {
      c_text += c;
    } else if (c == sep && !dot && !exp) {
      dot = true;
      c_text += '.';
    } else if ((c == 'e' || c == 'E') && digits && !exp) {
      exp = true;
      c_text += 'e';
    } else {
      return false;
    }
  }
  if (!digits) return false;
  char* end = nullptr;
  out = std::strtod(c_text.c_str(), &end);
  // strtod must consume the whole rewritten text and give a finite value: "1e" stops at the 'e'
  // and fails, and "1e999" overflows to infinity and fails.
  return end && *end == 0 && std::isfinite(out);
}

}  // namespace

Variant Variant::Null() {
  Variant v;
  v.type_ = VarType::Null;
  return v;
}

Variant Variant::Date(double days) {
  Variant v;
  v.type_ = VarType::Date;
  v.num_ = days;
  return v;
}

Variant Variant::Blob(std::string bytes) {
  Variant v;
  v.type_ = VarType::Blob;
  v.str_ = std::move(bytes);
  return v;
}

Variant Variant::OfInt(VarType type, int64_t value) {
  Variant v;
  v.type_ = type;
  v.int_ = value;
  return v;
}

Variant Variant::OfFloat(VarType type, double value) {
  Variant v;
  v.type_ = type;
  v.num_ = value;
  return v;
}

Variant Variant::OfText(VarType type, std::string value) {
  Variant v;
  v.type_ = type;
  v.str_ = std::move(value);
  return v;
}

bool Variant::isNumber() const {
  switch (type_) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Byte:
    case VarType::Int64:
    case VarType::ShortInt:
    case VarType::Word:
    case VarType::LongWord:
      return true;
    default:
      return false;
  }
}

bool Variant::isText() const {
  return type_ == VarType::String || type_ == VarType::UString || type_ == VarType::OleStr;
}

static bool IsIntegerKind(VarType t) {
  return t == VarType::SmallInt || t == VarType::Integer || t == VarType::Byte || t == VarType::Int64 ||
         t == VarType::ShortInt || t == VarType::Word || t == VarType::LongWord || t == VarType::Boolean;
}

double Variant::toDouble() const {
  if (isNull()) return 0;
  // Boolean true, held as 1, converts to -1; false stays 0.
  if (IsIntegerKind(type_)) return static_cast<double>(type_ == VarType::Boolean ? -int_ : int_);
  if (isText()) {
    double v;
    if (!ParseFloat(str_, v)) throw ConversionError("'" + str_ + "' não é um valor de ponto flutuante válido");
    return v;
  }
  if (type_ == VarType::Blob) throw ConversionError("Não é possível converter um valor binário em número");
  // Float, currency and date kinds return their stored number.
  return num_;
}

int64_t Variant::toInt64() const {
  if (isNull()) return 0;
  if (IsIntegerKind(type_)) return type_ == VarType::Boolean ? -int_ : int_;
  if (isText()) {
    int64_t v;
    if (!ParseInteger(str_, v)) throw ConversionError("'" + str_ + "' não é um valor inteiro válido");
    return v;
  }
  if (type_ == VarType::Blob) throw ConversionError("Não é possível converter um valor binário em número");
  // Fractions round half away from zero: 2.5 gives 3, -2.5 gives -3.
  return static_cast<int64_t>(std::llround(num_));
}

int32_t Variant::toInt() const {
  int64_t v = toInt64();
  // Narrowed only after the 64-bit conversion, so "3000000000" fails here with the same message as
  // a text that is no number.
  if (v < INT32_MIN || v > INT32_MAX) throw ConversionError("'" + toString() + "' não é um valor inteiro válido");
  return static_cast<int32_t>(v);
}

double Variant::toDateTime() const {
  if (isText()) {
    auto d = ParseDateTime(str_);
    if (!d) throw ConversionError("'" + str_ + "' não é uma data válida");
    return *d;
  }
  return toDouble();
}

std::string Variant::toString() const {
  if (isNull()) return {};
  if (isText() || type_ == VarType::Blob) return str_;
  if (type_ == VarType::Boolean) return int_ ? "True" : "False";
  if (IsIntegerKind(type_)) return std::to_string(int_);
  if (type_ == VarType::Date) return DateTimeToString(num_);
  double v = num_;
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  if (v == 0) return "0";
  char buf[40];
  // Whole values under 1e15 print as plain digits, so 3.0 gives "3"; larger or fractional values
  // use 15 significant digits, so 1e15 gives "1e+15".
  if (v == std::trunc(v) && std::fabs(v) < 1e15)
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(v)).ptr);
  // As printf's "%.15g".
  std::string s(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr);
  // Only the decimal point is localised; the exponent stays as printed.
  for (char& c : s)
    if (c == '.') c = formatSettings().decimalSeparator;
  return s;
}

bool Variant::operator==(const Variant& o) const {
  // Null and Empty are equal to each other and unequal to everything else.
  if (isNull() || o.isNull()) return isNull() && o.isNull();
  // Text and blob values compare byte for byte, whatever their kind.
  if ((isText() || type_ == VarType::Blob) && (o.isText() || o.type_ == VarType::Blob)) return str_ == o.str_;
  // Text against a number compares as text: Double 1.5 equals "1,5" when the separator is ','.
  if (isText() || o.isText()) return toString() == o.toString();
  // Numbers, dates and booleans compare by value, so True equals Integer -1 and Integer 2 equals
  // Double 2.0.
  return toDouble() == o.toDouble();
}

}  // namespace est03
