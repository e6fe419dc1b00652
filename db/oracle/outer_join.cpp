// Planning of one block's joins from its "(+)" marks; see outer_join.h for the rules.
#include "db/oracle/outer_join.h"

#include <algorithm>

#include "db/errors.h"

namespace est03::db::oracle {

using namespace ast;

namespace {

// Walks nested And nodes depth first, so "a AND (b AND c)" yields a, b, c in written order; any
// other node, an Or included, is one conjunct. Later steps sort conjunct indexes to restore this
// order.
void Flatten(Expr* e, std::vector<Expr*>& out) {
  if (e->kind == ExprKind::And) {
    for (ExprPtr& a : e->args) Flatten(a.get(), out);
  } else {
    out.push_back(e);
  }
}

// What one conjunct holds, sub-selects left out (they are blocks of their own).
struct ConjunctInfo {
  std::vector<FromItem*> marked;      // distinct items of the block with a marked column
  std::vector<FromItem*> referenced;  // distinct items of the block referenced without a mark
  // Set by Or, InList or InQuery anywhere in the conjunct outside sub-selects; a marked conjunct
  // with it fails with ORA-01719.
  bool orOrIn = false;
  // Set by Subquery, Exists or InQuery; a marked conjunct with it fails with ORA-01799.
  bool subquery = false;
};

void AddOnce(std::vector<FromItem*>& v, FromItem* item) {
  if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
}

// Membership in the block is by pointer: a column's source must be one of select.from's items.
// Subquery and Exists stop the walk, and InQuery walks only its operands, never e.query, so
// columns inside a sub-select are never counted here.
void Scan(const Expr& e, const Select& block, ConjunctInfo& info) {
  switch (e.kind) {
    case ExprKind::Column:
    case ExprKind::Rowid: {
      bool inBlock = std::any_of(block.from.begin(), block.from.end(),
                                 [&](const std::unique_ptr<FromItem>& f) { return f.get() == e.source; });
      if (!inBlock) return;  // a column of an outer query counts as a constant
      // One item can land in both lists when the same conjunct uses it marked and unmarked;
      // PlanJoins skips that self-reference.
      AddOnce(e.outerMark ? info.marked : info.referenced, e.source);
      return;
    }
    case ExprKind::Or:
    case ExprKind::InList:
      info.orOrIn = true;
      break;
    case ExprKind::InQuery:
      info.orOrIn = true;
      info.subquery = true;
      break;
    case ExprKind::Subquery:
    case ExprKind::Exists:
      info.subquery = true;
      return;
    default:
      break;
  }
  for (const ExprPtr& a : e.args) Scan(*a, block, info);
  if (e.operand) Scan(*e.operand, block, info);
  for (const ExprPtr& w : e.whens) Scan(*w, block, info);
  for (const ExprPtr& t : e.thens) Scan(*t, block, info);
  if (e.elseExpr) Scan(*e.elseExpr, block, info);
}

[[noreturn]] void Fail(const char* message) { throw DatabaseError(message); }

}  // namespace

// Worked example for FROM a, b WHERE a.x = b.y(+) AND b.z(+) = 1 AND a.w = 2. Conjunct 0 marks b
// and references a, so it adds edge a→b and goes to on[b]. Conjunct 1 marks b alone, so it goes to
// pending[b]. Conjunct 2 has no mark and stays in WHERE. Since b has a parent, conjunct 1 joins
// on[b]. The result is joins a (Comma) and b (Left, ON conjuncts 0 and 1), with WHERE keeping
// conjunct 2.
void PlanJoins(Select& select) {
  std::vector<Expr*> conjuncts;
  if (select.where) Flatten(select.where.get(), conjuncts);
  std::vector<ConjunctInfo> infos(conjuncts.size());
  bool marks = false;
  for (size_t k = 0; k < conjuncts.size(); ++k) {
    Scan(*conjuncts[k], select, infos[k]);
    marks = marks || !infos[k].marked.empty();
  }

  select.joins.clear();
  // Without any mark, joins follow FROM order, each with its own join kind and its flattened ON,
  // and every conjunct filters in WHERE.
  if (!marks) {
    for (auto& item : select.from) {
      JoinStep step{item.get(), item->join, {}};
      if (item->on) Flatten(item->on.get(), step.on);
      select.joins.push_back(std::move(step));
    }
    select.whereConjuncts = std::move(conjuncts);
    return;
  }
  // Checked only once marks exist, so ANSI joins alone are still accepted above.
  for (auto& item : select.from)
    if (item->join != JoinKind::Comma) Fail("ORA-25156: old style outer join (+) cannot be used with ANSI joins");

  const size_t n = select.from.size();
  std::vector<std::vector<bool>> edge(n, std::vector<bool>(n, false));  // edge[o][i]: o before i
  std::vector<std::vector<size_t>> on(n), pending(n);
  std::vector<size_t> where;
  for (size_t k = 0; k < conjuncts.size(); ++k) {
    const ConjunctInfo& info = infos[k];
    if (info.marked.empty()) {
      where.push_back(k);
      continue;
    }
    if (info.orOrIn) Fail("ORA-01719: outer join operator (+) not allowed in operand of OR or IN");
    if (info.subquery) Fail("ORA-01799: a column may not be outer-joined to a subquery");
    if (info.marked.size() > 1) Fail("ORA-01468: a predicate may reference only one outer-joined table");
    // The item's index serves as its position in select.from and so must be below n.
    auto optional = static_cast<size_t>(info.marked[0]->index);
    bool parents = false;
    for (FromItem* o : info.referenced) {
      if (o == info.marked[0]) continue;
      edge[static_cast<size_t>(o->index)][optional] = true;
      parents = true;
    }
    (parents ? on : pending)[optional].push_back(k);
  }
  std::vector<bool> joined(n, false);
  // An item is outer-joined exactly when at least one edge points into it.
  for (size_t i = 0; i < n; ++i)
    for (size_t o = 0; o < n; ++o) joined[i] = joined[i] || edge[o][i];
  for (size_t i = 0; i < n; ++i) {
    auto& target = joined[i] ? on[i] : where;
    target.insert(target.end(), pending[i].begin(), pending[i].end());
  }
  // Pending conjuncts were appended out of order, so sorting restores their written order in
  // WHERE.
  std::sort(where.begin(), where.end());

  std::vector<bool> placed(n, false);
  // Picks, at each step, the lowest-position unplaced item whose parents are all placed, so ties
  // keep FROM order. With a.x = b.x(+) AND b.y = a.y(+), edges a→b and b→a leave neither ready,
  // giving ORA-01416.
  for (size_t step = 0; step < n; ++step) {
    size_t next = n;
    for (size_t i = 0; i < n && next == n; ++i) {
      if (placed[i]) continue;
      bool ready = true;
      for (size_t o = 0; o < n && ready; ++o) ready = !edge[o][i] || placed[o];
      if (ready) next = i;
    }
    if (next == n) Fail("ORA-01416: two tables cannot be outer-joined to each other");
    placed[next] = true;
    std::sort(on[next].begin(), on[next].end());
    // An item without parents joins as Comma; its filters are in WHERE.
    JoinStep js{select.from[next].get(), joined[next] ? JoinKind::Left : JoinKind::Comma, {}};
    for (size_t k : on[next]) js.on.push_back(conjuncts[k]);
    select.joins.push_back(std::move(js));
  }
  select.whereConjuncts.clear();
  for (size_t k : where) select.whereConjuncts.push_back(conjuncts[k]);
}

}  // namespace est03::db::oracle
