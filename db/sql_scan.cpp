// The database layer's reading of parameter markers; see sql_scan.h for the rules.
#include "db/sql_scan.h"

#include <unordered_set>

namespace est03::db {
namespace {

// Only these characters end a parameter name; anything else, a colon, quote or opening parenthesis
// included, stays part of it, so ":a:b)" yields the one name "a:b".
bool EndsName(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == ';' || c == ')' || c == '\r' || c == '\n';
}

}  // namespace

std::vector<SqlPiece> ScanSql(std::string_view sql) {
  std::vector<SqlPiece> pieces;
  size_t textStart = 0;
  // Inside a literal every character, colons too, is skipped; comments only change state, so their
  // colons still fall through to the marker checks below.
  enum class State { Code, Quote, BlockComment, LineComment } state = State::Code;
  char quote = 0;
  // Emits the pending text up to end only when it is non-empty, so adjacent markers never produce
  // empty Text pieces.
  auto flushText = [&](size_t end) {
    if (end > textStart) pieces.push_back({SqlPiece::Text, sql.substr(textStart, end - textStart)});
  };
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    char c = sql[i];
    switch (state) {
      case State::Quote:
        if (c == quote) state = State::Code;
        ++i;
        continue;
      case State::Code:
        if (c == '\'' || c == '"' || c == '`') {
          quote = c;
          state = State::Quote;
          ++i;
          continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
          state = State::BlockComment;
          i += 2;
          continue;
        }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
          state = State::LineComment;
          i += 2;
          continue;
        }
        break;
      case State::BlockComment:
        if (c == '*' && i + 1 < n && sql[i + 1] == '/') {
          state = State::Code;
          i += 2;
          continue;
        }
        break;
      case State::LineComment:
        if (c == '\n' || c == '\r') state = State::Code;
        break;
    }
    if (c != ':') {
      ++i;
      continue;
    }
    // The doubled colon is checked before any name, so "::x" is a Colon piece followed by text
    // "x", never a parameter.
    if (i + 1 < n && sql[i + 1] == ':') {
      flushText(i);
      pieces.push_back({SqlPiece::Colon, sql.substr(i, 2)});
      i += 2;
      textStart = i;
      continue;
    }
    size_t end = i + 1;
    while (end < n && !EndsName(sql[end])) ++end;
    if (end == i + 1) {  // a lone colon stays text
      ++i;
      continue;
    }
    // Example: "a = :x, b" gives Text "a = ", Param "x", then the text resumes at the comma and
    // ends as Text ", b".
    flushText(i);
    pieces.push_back({SqlPiece::Param, sql.substr(i + 1, end - i - 1)});
    i = end;
    textStart = i;
  }
  flushText(n);
  return pieces;
}

std::string UpperName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Compares as UpperName(a) == UpperName(b) would, without building either string.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// Names are deduplicated on their upper-case form but kept as first spelt: ":Id ... :ID" gives
// only "Id".
std::vector<std::string> ParameterNames(std::string_view sql) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const SqlPiece& p : ScanSql(sql))
    if (p.kind == SqlPiece::Param && seen.insert(UpperName(p.text)).second) names.emplace_back(p.text);
  return names;
}

}  // namespace est03::db
