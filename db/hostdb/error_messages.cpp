/*
 * Parses the embedded tab-separated table of known errors into KnownError records, once, on the
 * first call of KnownErrors. ReadTable splits the resource into lines and skips blank and '#'
 * lines; ParseLine turns each remaining line into a record keyed either by an Oracle error number
 * or by an SQLite text pattern. Any malformed line raises std::logic_error naming the resource and
 * the line.
 */
#include "db/hostdb/error_messages.h"

#include <QFile>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace est03::db {
namespace {

constexpr const char* kTablePath = ":/hostdb/error_messages.tsv";

ErrorDetail DetailNamed(std::string_view name, const std::string& where) {
  if (name == "none") return ErrorDetail::None;
  if (name == "parenthesized") return ErrorDetail::Parenthesized;
  if (name == "quoted") return ErrorDetail::Quoted;
  if (name == "pls-identifier") return ErrorDetail::PlsIdentifier;
  if (name == "after-colon") return ErrorDetail::AfterColon;
  throw std::logic_error(where + ": unknown detail '" + std::string(name) + "'");
}

KnownError ParseLine(std::string_view line, const std::string& where) {
  const size_t first = line.find('\t');
  const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
  // A line must hold exactly three fields (key, detail name, message); a missing tab or a fourth
  // field raises.
  if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos)
    throw std::logic_error(where + ": expected three fields separated by tabs");
  const std::string_view key = line.substr(0, first);
  KnownError known;
  known.detail = DetailNamed(line.substr(first + 1, second - first - 1), where);
  known.message = std::string(line.substr(second + 1));
  // A key of "ORA-" plus exactly five digits becomes the code, e.g. "ORA-01234" gives 1234; any
  // other key is kept whole as an SQLite pattern and the code stays 0.
  if (key.rfind("ORA-", 0) == 0) {
    const char* end = key.data() + key.size();
    auto [next, ec] = std::from_chars(key.data() + 4, end, known.code);
    if (key.size() != 9 || ec != std::errc() || next != end || known.code <= 0)
      throw std::logic_error(where + ": bad Oracle error number '" + std::string(key) + "'");
  } else {
    known.pattern = std::string(key);
  }
  if (key.empty() || known.message.empty()) throw std::logic_error(where + ": empty field");
  return known;
}

std::vector<KnownError> ReadTable() {
  QFile file(kTablePath);
  if (!file.open(QIODevice::ReadOnly)) throw std::logic_error(std::string(kTablePath) + ": missing");
  const QByteArray bytes = file.readAll();
  const std::string_view text(bytes.constData(), static_cast<size_t>(bytes.size()));
  std::vector<KnownError> errors;
  size_t lineNumber = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so an error names the line's real place
    // in the file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    errors.push_back(ParseLine(line, std::string(kTablePath) + ":" + std::to_string(lineNumber)));
  }
  return errors;
}

}  // namespace

const std::vector<KnownError>& KnownErrors() {
  // Read on the first call only; if reading throws, the static stays uninitialized and the next
  // call tries again.
  static const std::vector<KnownError> errors = ReadTable();
  return errors;
}

}  // namespace est03::db
