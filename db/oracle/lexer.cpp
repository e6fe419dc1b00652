// Tokenizer of the dialect. It reads the statement as written; where ScanSql found a parameter marker or an
// escaped "::" the token is taken from the scanner's piece, so the tokenizer and the query object always see the
// same parameters. A comment ends at the first "*/" outside a marker, as the scanner reads it, and the markers
// inside it vanish with it.
#include "db/oracle/lexer.h"

#include <unordered_map>

#include "db/errors.h"
#include "db/oracle/values.h"
#include "db/sql_scan.h"

namespace est03::db::oracle {
namespace {

[[noreturn]] void Fail(const std::string& message) { throw DatabaseError(message); }

bool IsIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }

bool IsIdentPart(unsigned char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Oracle's names hold at most 128 bytes, quoted or not.
constexpr size_t kMaxNameBytes = 128;

void CheckNameLength(std::string_view name) {
  if (name.size() > kMaxNameBytes) Fail("ORA-00972: identifier is too long");
}

// An unquoted name in upper case as Oracle folds it: the whole name, accented letters included ("Ação" is
// "AÇÃO").
std::string FoldName(std::string_view word) {
  for (char c : word)
    if (static_cast<unsigned char>(c) >= 0x80) return Upper(word);
  return UpperName(word);
}

// A parameter marker or an escaped colon found by the scanner: [begin, end) of the statement.
struct Marker {
  size_t begin, end;
  bool param;
  std::string_view name;
};

}  // namespace

std::string Spelling(const LexResult& lex, const Token& t) {
  if (t.kind == Tok::Param) return ":" + t.value;
  return lex.text.substr(t.begin, t.end - t.begin);
}

LexResult Tokenize(std::string_view sql) {
  // SQLite reads its statement text only up to a NUL byte, and the functions of the layer read texts as C
  // strings: a NUL is refused wherever it stands. Values holding one travel as bound parameters.
  if (sql.find('\0') != std::string_view::npos) Fail("ORA-00911: invalid character (NUL)");
  LexResult out;
  out.text = std::string(sql);
  std::vector<Marker> markers;
  for (const SqlPiece& p : ScanSql(sql)) {
    if (p.kind == SqlPiece::Text) continue;
    size_t at = static_cast<size_t>(p.text.data() - sql.data());
    if (p.kind == SqlPiece::Param)
      markers.push_back({at - 1, at + p.text.size(), true, p.text});
    else
      markers.push_back({at, at + 2, false, {}});
  }
  size_t nextMarker = 0;
  // The marker starting at position i, or nullptr; markers before i are passed for good.
  auto markerAt = [&](size_t i) -> const Marker* {
    while (nextMarker < markers.size() && markers[nextMarker].begin < i) ++nextMarker;
    return nextMarker < markers.size() && markers[nextMarker].begin == i ? &markers[nextMarker] : nullptr;
  };
  std::unordered_map<std::string, int> slots;

  const std::string& s = out.text;
  const size_t n = s.size();
  out.tokens.reserve(n / 4 + 2);
  size_t i = 0;
  auto push = [&](Tok kind, size_t begin, size_t end, std::string value = {}) {
    Token t;
    t.kind = kind;
    t.value = std::move(value);
    t.begin = static_cast<uint32_t>(begin);
    t.end = static_cast<uint32_t>(end);
    out.tokens.push_back(std::move(t));
  };
  while (i < n) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n' && s[i] != '\r') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t k = i + 2;
      for (;;) {
        if (k + 1 >= n) Fail("Oracle dialect: comment not terminated (missing */)");
        if (const Marker* m = markerAt(k)) {
          k = m->end;
        } else if (s[k] == '*' && s[k + 1] == '/') {
          break;
        } else {
          ++k;
        }
      }
      i = k + 2;
      continue;
    }
    size_t start = i;
    if (c == ':') {
      const Marker* m = markerAt(i);
      if (!m || !m->param) Fail("Oracle dialect: a \":\" outside a parameter name is not supported");
      std::string name = UpperName(m->name);
      auto [it, added] = slots.emplace(name, static_cast<int>(out.slotNames.size()));
      if (added) out.slotNames.push_back(name);
      i = m->end;
      push(Tok::Param, start, i, std::move(name));
      out.tokens.back().slot = it->second;
      continue;
    }
    if (c == '\'') {
      std::string value;
      ++i;
      for (;;) {
        if (i >= n) Fail("ORA-01756: quoted string not properly terminated");
        if (s[i] == '\'') {
          if (i + 1 < n && s[i + 1] == '\'') {
            value += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += s[i++];
      }
      push(Tok::String, start, i, std::move(value));
      continue;
    }
    if (c == '"') {
      size_t end = s.find('"', i + 1);
      if (end == std::string::npos) Fail("ORA-01740: missing double quote in identifier");
      if (end == i + 1) Fail("ORA-01741: illegal zero-length identifier");
      CheckNameLength(std::string_view(s).substr(i + 1, end - i - 1));
      i = end + 1;
      push(Tok::QuotedIdent, start, i, s.substr(start + 1, end - start - 1));
      continue;
    }
    if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(s[i + 1]))) {
      while (i < n && IsDigit(s[i])) ++i;
      if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.')) {
        ++i;
        while (i < n && IsDigit(s[i])) ++i;
      }
      if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t k = i + 1;
        if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < n && IsDigit(s[k])) {
          i = k;
          while (i < n && IsDigit(s[i])) ++i;
        }
      }
      push(Tok::Number, start, i, s.substr(start, i - start));
      continue;
    }
    if (IsIdentStart(static_cast<unsigned char>(c))) {
      while (i < n && IsIdentPart(static_cast<unsigned char>(s[i]))) ++i;
      CheckNameLength(std::string_view(s).substr(start, i - start));
      push(Tok::Ident, start, i, FoldName(std::string_view(s).substr(start, i - start)));
      continue;
    }
    auto two = [&](char next) { return i + 1 < n && s[i + 1] == next; };
    Tok kind;
    size_t len = 1;
    switch (c) {
      case '(':
        kind = Tok::LParen;
        break;
      case ')':
        kind = Tok::RParen;
        break;
      case ',':
        kind = Tok::Comma;
        break;
      case '.':
        kind = Tok::Dot;
        break;
      case ';':
        kind = Tok::Semicolon;
        break;
      case '+':
        kind = Tok::Plus;
        break;
      case '-':
        kind = Tok::Minus;
        break;
      case '*':
        kind = Tok::Star;
        break;
      case '/':
        kind = Tok::Slash;
        break;
      case '=':
        kind = Tok::Eq;
        break;
      case '|':
        if (!two('|')) Fail("ORA-00911: invalid character \"|\"");
        kind = Tok::Concat;
        len = 2;
        break;
      case '<':
        if (two('>')) {
          kind = Tok::Ne;
          len = 2;
        } else if (two('=')) {
          kind = Tok::Le;
          len = 2;
        } else {
          kind = Tok::Lt;
        }
        break;
      case '>':
        if (two('=')) {
          kind = Tok::Ge;
          len = 2;
        } else {
          kind = Tok::Gt;
        }
        break;
      case '!':
      case '^':
        if (!two('=')) Fail(std::string("ORA-00911: invalid character \"") + c + "\"");
        kind = Tok::Ne;
        len = 2;
        break;
      default:
        Fail(std::string("ORA-00911: invalid character \"") + c + "\"");
    }
    i += len;
    push(kind, start, i);
  }
  push(Tok::End, n, n);
  return out;
}

}  // namespace est03::db::oracle
