// First step of the dialect layer: the statement's tokens. Parameter markers are those of the database layer's
// scanner (ScanSql), so a marker inside a comment vanishes with the comment and a quoted literal is never read
// for markers; "::" outside a literal is refused. Each distinct parameter name (without regard to case) is one
// slot, numbered in order of first occurrence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace est03::db::oracle {

enum class Tok : uint8_t {
  End,
  Ident,        // unquoted identifier or keyword; value is upper-case
  QuotedIdent,  // "..." with its case kept; value without the quotes
  String,       // '...'; value unescaped
  Number,       // value as written
  Param,        // value is the upper-case name; slot is its index
  LParen,
  RParen,
  Comma,
  Dot,
  Semicolon,
  Plus,
  Minus,
  Star,
  Slash,
  Concat,  // ||
  Eq,
  Ne,  // <> != ^=
  Lt,
  Le,
  Gt,
  Ge,
};

struct Token {
  Tok kind = Tok::End;
  std::string value;
  int slot = -1;
  uint32_t begin = 0, end = 0;  // the token's extent in LexResult::text
};

struct LexResult {
  std::vector<Token> tokens;           // ends with Tok::End
  std::vector<std::string> slotNames;  // upper-case parameter names by slot
  std::string text;                    // the statement as given
};

// The token as written, for Oracle's names of unaliased columns (a parameter reads ":" + its name).
std::string Spelling(const LexResult& lex, const Token& t);

// Raises DatabaseError for an unterminated literal or comment and for a character outside the dialect.
LexResult Tokenize(std::string_view sql);

}  // namespace est03::db::oracle
