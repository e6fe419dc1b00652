// Second step of the dialect layer: a recursive-descent parser of the statements the module sends (queries
// with set operations and inline views, INSERT, UPDATE, DELETE, anonymous blocks of procedure calls and DML).
// Operator precedence is Oracle's: || binds like binary + and -. A construct outside the dialect raises
// DatabaseError naming it; a malformed statement raises Oracle's syntax error text.
#pragma once

#include <memory>

#include "db/oracle/ast.h"
#include "db/oracle/lexer.h"

namespace est03::db::oracle {

// Parses the whole token list as one statement; a trailing ";" or "/" is accepted.
std::unique_ptr<ast::Statement> Parse(const LexResult& lex);

}  // namespace est03::db::oracle
