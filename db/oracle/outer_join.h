// The "(+)" outer-join rewrite of one query block. Each WHERE conjunct carrying marks names one optional
// table I; the other tables of the block it references become I's parents and the conjunct goes to I's ON
// clause; a marked conjunct on I alone waits and joins I's ON only if I has parents (otherwise Oracle makes no
// outer join and it filters in WHERE). Unmarked conjuncts stay in WHERE and so filter after the join, as in
// Oracle. Items are then ordered parents first (ties by FROM position), so that every ON names only tables to
// its left. Oracle's errors: ORA-01719 (mark under OR or IN), ORA-01799 (mark against a sub-select),
// ORA-01468 (marks on two tables), ORA-01416 (a cycle), ORA-25156 (marks beside ANSI joins).
#pragma once

#include "db/oracle/ast.h"

namespace est03::db::oracle {

// Fills select.joins and select.whereConjuncts from the analyzed block.
void PlanJoins(ast::Select& select);

}  // namespace est03::db::oracle
