// Tokenizer of the dialect. The statement is first rebuilt with every parameter marker found by ScanSql
// replaced by a placeholder (\x01 index \x02) and every escaped "::" by ":", so that one pass can drop
// comments (and the markers inside them) while literals keep exactly the text the scanner left alone.
#include "db/oracle/lexer.h"

#include <charconv>

#include "db/errors.h"
#include "db/sql_scan.h"

namespace est03::db::oracle {
namespace {

constexpr char kParamStart = '\x01';
constexpr char kParamEnd = '\x02';

[[noreturn]] void Fail(const std::string& message) { throw DatabaseError(message); }

bool IsIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }

bool IsIdentPart(unsigned char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string Spelling(const LexResult& lex, const Token& t) {
  if (t.kind == Tok::Param) return ":" + t.value;
  return lex.text.substr(t.begin, t.end - t.begin);
}

LexResult Tokenize(std::string_view sql) {
  LexResult out;
  std::vector<SqlPiece> pieces = ScanSql(sql);
  std::vector<std::string_view> paramNames;
  out.text.reserve(sql.size() + 16);
  for (const SqlPiece& p : pieces) {
    switch (p.kind) {
      case SqlPiece::Text:
        out.text.append(p.text);
        break;
      case SqlPiece::Colon:
        out.text += ':';
        break;
      case SqlPiece::Param:
        out.text += kParamStart;
        out.text += std::to_string(paramNames.size());
        out.text += kParamEnd;
        paramNames.push_back(p.text);
        break;
    }
  }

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
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t end = s.find("*/", i + 2);
      if (end == std::string::npos) Fail("Oracle dialect: comment not terminated (missing */)");
      i = end + 2;
      continue;
    }
    size_t start = i;
    if (c == kParamStart) {
      size_t close = s.find(kParamEnd, i);
      size_t index = 0;
      std::from_chars(s.data() + i + 1, s.data() + close, index);
      std::string name = UpperName(paramNames[index]);
      int slot = -1;
      for (size_t k = 0; k < out.slotNames.size(); ++k)
        if (out.slotNames[k] == name) slot = static_cast<int>(k);
      if (slot < 0) {
        slot = static_cast<int>(out.slotNames.size());
        out.slotNames.push_back(name);
      }
      i = close + 1;
      push(Tok::Param, start, i, std::move(name));
      out.tokens.back().slot = slot;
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
      push(Tok::Ident, start, i, UpperName(std::string_view(s).substr(start, i - start)));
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
      case ':':
        Fail("Oracle dialect: a \":\" outside a parameter name is not supported");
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
