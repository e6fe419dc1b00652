// The dialect layer's entry point: tokenize -> parse -> analyze (names, types, outer joins) -> emit.
// SET ROLE is recognised before the parser: it has no effect on the embedded database, and its password must
// reach neither the parser's error messages nor anything else.
#include "db/oracle/translator.h"

#include "db/errors.h"
#include "db/oracle/analyzer.h"
#include "db/oracle/emitter.h"
#include "db/oracle/lexer.h"
#include "db/oracle/parser.h"

namespace est03::db::oracle {
namespace {

// Skips blanks and comments from i.
size_t SkipBlanks(std::string_view sql, size_t i) {
  for (;;) {
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n')) ++i;
    if (sql.compare(i, 2, "--") == 0) {
      size_t end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end;
    } else if (sql.compare(i, 2, "/*") == 0) {
      size_t end = sql.find("*/", i + 2);
      if (end == std::string_view::npos) return sql.size();
      i = end + 2;
    } else {
      return i;
    }
  }
}

bool WordAt(std::string_view sql, size_t i, std::string_view word) {
  if (sql.size() - i < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    char c = sql[i + k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[k]) return false;
  }
  size_t end = i + word.size();
  return end == sql.size() || sql[end] == ' ' || sql[end] == '\t' || sql[end] == '\r' || sql[end] == '\n' ||
         sql.compare(end, 2, "/*") == 0 || sql.compare(end, 2, "--") == 0;
}

bool IsSetRole(std::string_view sql) {
  size_t i = SkipBlanks(sql, 0);
  if (!WordAt(sql, i, "SET")) return false;
  return WordAt(sql, SkipBlanks(sql, i + 3), "ROLE");
}

// SET ROLE { NONE | ALL [EXCEPT role, ...] | role [IDENTIFIED BY password], ... }, read to its end. Its
// messages never quote the statement, which may hold a password.
void CheckSetRole(std::string_view sql) {
  const char* const improper = "ORA-00933: SQL command not properly ended (SET ROLE)";
  LexResult lex;
  try {
    lex = Tokenize(sql);
  } catch (const DatabaseError&) {
    throw DatabaseError(improper);
  }
  const std::vector<Token>& t = lex.tokens;
  size_t p = 2;  // past SET ROLE
  auto isWord = [&](std::string_view w) { return t[p].kind == Tok::Ident && t[p].value == w; };
  auto name = [&] {
    if (t[p].kind != Tok::Ident && t[p].kind != Tok::QuotedIdent) throw DatabaseError(improper);
    ++p;
  };
  auto names = [&](bool withPassword) {
    do {
      name();
      if (withPassword && isWord("IDENTIFIED")) {
        ++p;
        if (!isWord("BY")) throw DatabaseError(improper);
        ++p;
        name();
      }
    } while (t[p].kind == Tok::Comma && ++p);
  };
  if (isWord("NONE")) {
    ++p;
  } else if (isWord("ALL")) {
    ++p;
    if (isWord("EXCEPT")) {
      ++p;
      names(false);
    }
  } else {
    names(true);
  }
  if (t[p].kind == Tok::Semicolon) ++p;
  if (t[p].kind != Tok::End) throw DatabaseError(improper);
}

}  // namespace

Translation Translate(std::string_view oracleSql, const std::vector<ParamDecl>& paramTypes,
                      const Catalog& catalog) {
  Translation tr;
  if (IsSetRole(oracleSql)) {
    CheckSetRole(oracleSql);
    tr.kind = Translation::Kind::NoOp;
    return tr;
  }
  LexResult lex = Tokenize(oracleSql);
  std::unique_ptr<ast::Statement> stmt = Parse(lex);
  std::vector<std::string> slots = lex.slotNames;
  Analyze(*stmt, lex, paramTypes, catalog, slots);
  tr.statements = Emit(*stmt);
  tr.slotNames = std::move(slots);
  switch (stmt->kind) {
    case ast::Statement::Kind::Query:
      tr.kind = Translation::Kind::Query;
      for (const ast::ColumnDef& c : stmt->query->columns) tr.columns.push_back({c.name, ToFieldType(c.type)});
      break;
    case ast::Statement::Kind::Block:
      tr.kind = Translation::Kind::Block;
      break;
    default:
      tr.kind = Translation::Kind::Dml;
      break;
  }
  return tr;
}

bool IsQueryText(std::string_view oracleSql) {
  try {
    LexResult lex = Tokenize(oracleSql);
    const Token& first = lex.tokens.front();
    return first.kind == Tok::LParen || (first.kind == Tok::Ident && first.value == "SELECT");
  } catch (const DatabaseError&) {
    return false;
  }
}

}  // namespace est03::db::oracle
