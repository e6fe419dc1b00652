// A value as the module's routines pass it around: the kinds the host's variants know (integers of several
// widths, floats, currency, dates, 8-bit and UTF-16 strings, booleans), null and empty. Lookups return it,
// parameters hold it, and the staging routine chooses its column from its kind.
#pragma once

#include <cstdint>
#include <string>

namespace est03 {

enum class VarType {
  Empty,
  Null,
  SmallInt,  // 16-bit signed
  Integer,   // 32-bit signed
  Single,    // 32-bit float
  Double,
  Currency,
  Byte,     // 8-bit unsigned
  Date,     // fractional day count, day 0 = 30/12/1899
  String,   // 8-bit (UTF-8) string
  UString,  // UTF-16 string (held as UTF-8 here)
  Boolean,
  Int64,
  ShortInt,  // 8-bit signed
  Word,      // 16-bit unsigned
  LongWord,  // 32-bit unsigned
  OleStr,
  Blob,  // raw bytes
};

class Variant {
 public:
  Variant() = default;
  Variant(int32_t v) : type_(VarType::Integer), int_(v) {}
  Variant(double v) : type_(VarType::Double), num_(v) {}
  Variant(bool v) : type_(VarType::Boolean), int_(v ? 1 : 0) {}
  Variant(const char* v) : type_(VarType::String), str_(v) {}
  Variant(std::string v) : type_(VarType::String), str_(std::move(v)) {}

  static Variant Null();
  static Variant Date(double days);
  static Variant Blob(std::string bytes);
  // Any integer kind (SmallInt, Integer, Byte, Int64, ShortInt, Word, LongWord) holding v.
  static Variant OfInt(VarType type, int64_t v);
  // Single, Double or Currency holding v.
  static Variant OfFloat(VarType type, double v);
  // String, UString or OleStr holding v.
  static Variant OfText(VarType type, std::string v);

  VarType type() const { return type_; }
  bool isNull() const { return type_ == VarType::Null || type_ == VarType::Empty; }
  bool isNumber() const;  // any integer, float or currency kind (not Boolean, not Date)
  bool isText() const;    // String, UString or OleStr

  // Conversions. Text is converted as the runtime would ("12" to 12, "1,5" with the module's decimal
  // separator); a text that is no number raises ConversionError. Null converts to 0 or "".
  double toDouble() const;
  int32_t toInt() const;
  int64_t toInt64() const;
  double toDateTime() const;
  // The standard value-to-text conversion: whole numbers as plain digits, fractions with the module's decimal
  // separator, date-times in the module's short date format followed by the time when it is not midnight,
  // strings unchanged, null as "".
  std::string toString() const;
  const std::string& bytes() const { return str_; }  // Blob and text kinds

  bool operator==(const Variant& o) const;

 private:
  VarType type_ = VarType::Empty;
  int64_t int_ = 0;
  double num_ = 0;
  std::string str_;
};

}  // namespace est03
