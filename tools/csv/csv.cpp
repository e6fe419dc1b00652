/*
 * Turns a query's rows into CSV text. CsvNumber and CsvField each render one value, and PrintCsv
 * writes a header line of column names, then walks the query from its current row to eof, one line
 * per row.
 */
#include "tools/csv/csv.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "db/datetime.h"
#include "db/query.h"
#include "db/variant.h"

namespace est03::tools {
namespace {

std::string CsvNumber(double v) {
  if (v == 0) return "0";
  char buf[40];
  // Whole numbers below 1e15 print with no fraction or exponent, so 3.0 gives "3". Other values
  // use 15 significant digits, so 0.1 gives "0.1".
  if (v == std::trunc(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string CsvField(const Variant& v) {
  if (v.isNull() || (v.type() == VarType::Date && v.toDateTime() == kNullDate)) return {};
  std::string text;
  if (v.type() == VarType::Date) {
    int h, m, s, ms;
    DecodeTime(v.toDateTime(), h, m, s, ms);
    // A value at exactly midnight prints the date alone.
    text = FormatDateTime(h || m || s ? "yyyy-mm-dd hh:nn:ss" : "yyyy-mm-dd", v.toDateTime());
    // The module's separators are '/' and ':'; the CSV wants ISO dates whatever they are.
    for (char& c : text)
      if (c == formatSettings().dateSeparator) c = '-';
  } else if (v.isNumber()) {
    text = CsvNumber(v.toDouble());
  } else {
    text = v.bytes();
  }
  // When quoting is needed, each inner quote is doubled: a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

void PrintCsv(db::Query& q, std::ostream& out) {
  std::string line;
  for (int c = 0; c < q.fieldCount(); ++c) line += (c ? "," : "") + CsvField(Variant(q.field(c).name()));
  out << line << '\n';
  for (; !q.eof(); q.next()) {
    line.clear();
    for (int c = 0; c < q.fieldCount(); ++c) line += (c ? "," : "") + CsvField(q.field(c).value());
    out << line << '\n';
  }
}

}  // namespace est03::tools
