// Last step of the dialect layer: SQLite text for an analyzed statement. Implicit conversions are written out
// where the types call for them (text compared with a number becomes a number, and so on), Oracle's built-ins
// become the functions of functions.h, every result column gets an explicit quoted alias, ORDER BY keys get
// Oracle's null order, and joins are written as the outer-join step planned them.
#pragma once

#include <string>
#include <vector>

#include "db/oracle/ast.h"

namespace est03::db::oracle {

// The SQLite statements of st, in the order they run (one per statement of a block).
std::vector<std::string> Emit(const ast::Statement& st);

}  // namespace est03::db::oracle
