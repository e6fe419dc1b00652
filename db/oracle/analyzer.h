// Third step of the dialect layer: semantic analysis of a parsed statement. Resolves every name against the
// Catalog (tables, their columns, inline views at any depth, outer blocks for correlated sub-selects, host
// functions and built-ins), infers the type of every expression and result column, expands t.* and *, gives
// result columns Oracle's names, and raises Oracle's errors where Oracle refuses the statement (unknown names,
// inconsistent types, expressions outside GROUP BY). Each block's "(+)" joins are planned at the end.
#pragma once

#include <string>
#include <vector>

#include "db/driver.h"
#include "db/oracle/ast.h"
#include "db/oracle/lexer.h"
#include "db/oracle/translator.h"

namespace est03::db::oracle {

// The name of the hidden parameter slot that holds the statement's SYSDATE (no real name holds a blank).
inline constexpr const char* kSysdateSlot = " SYSDATE";

// Analyzes stmt in place. slotNames are the lexer's; the SYSDATE slot is appended when the statement uses it.
void Analyze(ast::Statement& stmt, const LexResult& lex, const std::vector<ParamDecl>& params,
             const Catalog& catalog, std::vector<std::string>& slotNames);

// The analyzer's type of a catalog column or function result, and the type a result column is reported with.
ast::Type FromFieldType(FieldType t);
FieldType ToFieldType(ast::Type t);

}  // namespace est03::db::oracle
