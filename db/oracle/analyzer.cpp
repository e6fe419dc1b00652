// Semantic analysis: scopes, name resolution, types and Oracle's static checks. A block's scope is its FROM
// items; a sub-select sees the scopes around it (correlation), an inline view does not see its siblings.
// Every FROM item gets a name unique in the statement for the emitted SQL, so a correlated reference can never
// be captured by an inner item that happens to share its alias.
#include "db/oracle/analyzer.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/oracle/functions.h"
#include "db/oracle/outer_join.h"
#include "db/oracle/values.h"
#include "db/sql_scan.h"

namespace est03::db::oracle {

using namespace ast;

namespace {

// Oracle's functions take at most 255 arguments (DECODE counts its expression, searches, results and default).
constexpr int kMaxFunctionArgs = 255;

// Every analysis error goes through here as a DatabaseError carrying an Oracle-style message, so
// analysis stops at the first error found.
[[noreturn]] void Fail(const std::string& message) { throw DatabaseError(message); }

// Gives the type names used in ORA-00932 messages; Text is reported as CHAR, and Unknown and Null
// print as "-".
const char* TypeName(Type t) {
  switch (t) {
    case Type::Number:
      return "NUMBER";
    case Type::Text:
      return "CHAR";
    case Type::Date:
      return "DATE";
    case Type::Blob:
      return "BLOB";
    default:
      return "-";
  }
}

[[noreturn]] void Inconsistent(Type expected, Type got) {
  Fail(std::string("ORA-00932: inconsistent datatypes: expected ") + TypeName(expected) + " got " + TypeName(got));
}

// Unknown (for example a parameter of undeclared type) and Null (a bare NULL literal) fit any
// type, so each type check below fires only when both sides are known.
bool Known(Type t) { return t != Type::Unknown && t != Type::Null; }

// Oracle compares a number with a text, and a date with a text, by converting the text; a date with a number
// it refuses; a BLOB with anything.
void CheckComparable(Type a, Type b) {
  // Number against Text and Date against Text pass because the text gets converted; Date against
  // Number falls through to ORA-00932.
  if (!Known(a) || !Known(b) || a == b) return;
  // BLOB against BLOB already returned above, since the types are equal; any other pair with a
  // BLOB reports the non-BLOB side as expected.
  if (a == Type::Blob || b == Type::Blob) Inconsistent(a == Type::Blob ? b : a, Type::Blob);
  if (a == Type::Text || b == Type::Text) return;
  Inconsistent(a, b);
}

// The first known type among the candidates (the result type of DECODE, NVL, COALESCE, unions).
Type FirstKnown(std::initializer_list<Type> types) {
  // The order of preference is a known type, then Unknown, then Null: {Null, Number} gives Number,
  // and {Null, Unknown} gives Unknown.
  for (Type t : types)
    if (Known(t)) return t;
  for (Type t : types)
    if (t == Type::Unknown) return t;
  return Type::Null;
}

// Used only in error messages: {"HR","EMP"} becomes "HR"."EMP".
std::string QuotedPath(const std::vector<std::string>& path) {
  std::string s;
  for (const std::string& p : path) {
    if (!s.empty()) s += '.';
    s += '"' + p + '"';
  }
  return s;
}

// "HR.EMP" gives "EMP"; a name without a dot comes back whole.
std::string LastPart(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool Equal(const Expr* a, const Expr* b);

bool EqualList(const std::vector<ExprPtr>& a, const std::vector<ExprPtr>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!Equal(a[i].get(), b[i].get())) return false;
  return true;
}

// Structural equality of analyzed expressions (GROUP BY matching, DISTINCT ordering).
bool Equal(const Expr* a, const Expr* b) {
  // Two null pointers are equal; a null pointer against a non-null one is not.
  if (!a || !b) return a == b;
  if (a->kind != b->kind || a->op != b->op || a->negated != b->negated || a->distinct != b->distinct ||
      a->star != b->star)
    return false;
  switch (a->kind) {
    case ExprKind::Number:
    case ExprKind::DateLiteral:
      // Compares the values parsed during analysis, so the literals 1 and 1.0 count as equal once
      // both have been analyzed.
      return a->number == b->number;
    case ExprKind::String:
      return a->text == b->text;
    case ExprKind::Param:
    case ExprKind::Sysdate:
      return a->slot == b->slot;
    case ExprKind::Column:
      // Compares the resolved FROM item and column index, so the same table reached through two
      // aliases gives two different columns.
      return a->source == b->source && a->column == b->column;
    case ExprKind::Rowid:
      return a->source == b->source;
    case ExprKind::Subquery:
    case ExprKind::Exists:
    case ExprKind::InQuery:
      // Subqueries are equal only to themselves; two identical sub-selects never match each other.
      return a == b;
    case ExprKind::Call:
      // A call with an OVER clause never equals anything, even itself, so a window function never
      // matches a GROUP BY item or a DISTINCT select item.
      if (a->builtin != b->builtin || a->function != b->function || a->over || b->over || a->text != b->text)
        return false;
      break;
    case ExprKind::Case:
      if (!Equal(a->operand.get(), b->operand.get()) || !EqualList(a->whens, b->whens) ||
          !EqualList(a->thens, b->thens) || !Equal(a->elseExpr.get(), b->elseExpr.get()))
        return false;
      break;
    default:
      break;
  }
  return EqualList(a->args, b->args);
}

// The clause being analyzed; it decides which error an aggregate, a window function or a (+) mark
// gets.
enum class Clause { Select, Where, On, GroupBy, Having, OrderBy, Values, Other };

// One block's FROM items; parent links to the enclosing block's scope, so the chain gives
// correlated references.
struct Scope {
  Select* block = nullptr;  // null for the target of a DML statement
  std::vector<FromItem*> items;
  const Scope* parent = nullptr;
};

// aggregates and windows are turned off for the arguments of an aggregate or an analytic function,
// which is how nesting is detected.
struct Context {
  Clause clause = Clause::Other;
  bool aggregates = false;  // an aggregate here belongs to the block
  bool windows = false;     // analytic functions allowed
};

bool IsAggregateCall(const Expr& e) {
  // A built-in of the aggregate or ranking class without OVER; a ranking call without OVER is
  // rejected in call(), so in practice this matches aggregates.
  return e.kind == ExprKind::Call && e.builtin && e.builtin->cls != FunctionClass::Scalar && !e.over;
}

class Analyzer {
 public:
  Analyzer(const LexResult& lex, const std::vector<ParamDecl>& params, const Catalog& catalog,
           std::vector<std::string>& slots)
      : lex_(lex), catalog_(catalog), slots_(slots) {
    std::unordered_map<std::string, Type> types;
    // Parameter names are upper-cased before they are matched to the slot names; a slot with no
    // declared parameter keeps type Unknown.
    for (const ParamDecl& p : params) types[UpperName(p.name)] = ParamTypeOf(p.type);
    slotTypes_.resize(slots.size(), Type::Unknown);
    for (size_t s = 0; s < slots.size(); ++s)
      if (auto it = types.find(slots[s]); it != types.end()) slotTypes_[s] = it->second;
  }

  void statement(Statement& st) {
    switch (st.kind) {
      case Statement::Kind::Query:
        query(*st.query, nullptr);
        break;
      case Statement::Kind::Insert:
        insert(st);
        break;
      case Statement::Kind::Update:
      case Statement::Kind::Delete:
        updateOrDelete(st);
        break;
      case Statement::Kind::Call:
        procedureCall(st);
        break;
      case Statement::Kind::Block:
        // The inner statements of a block share this Analyzer, so usedNames_ keeps the SQL names
        // unique across the whole block.
        for (auto& inner : st.body) statement(*inner);
        break;
      case Statement::Kind::Null:
        break;
    }
  }

 private:
  static Type ParamTypeOf(ParamType t) {
    switch (t) {
      case ParamType::Float:
      case ParamType::Integer:
        return Type::Number;
      case ParamType::Date:
      case ParamType::DateTime:
        return Type::Date;
      case ParamType::String:
        return Type::Text;
      case ParamType::Blob:
        return Type::Blob;
      default:
        return Type::Unknown;
    }
  }

  // ---- FROM items ----
  void nameItem(FromItem& item) {
    // The base name is the alias, else the table name, else "view"; repeats get "#2", "#3" and so
    // on. For example, two items aliased E, one in the outer block and one in a sub-select, become
    // E and E#2.
    std::string base = item.hasAlias ? item.alias : item.table.empty() ? std::string("view") : item.table;
    std::string name = base;
    for (int k = 2; !usedNames_.insert(name).second; ++k) name = base + "#" + std::to_string(k);
    item.sqlName = name;
  }

  void tableItem(FromItem& item) {
    const CatalogTable* table = catalog_.findTable(item.table);
    if (!table) Fail("ORA-00942: table or view does not exist: " + item.table);
    // Rebuilds the column list from the catalog, so calling this again never duplicates columns.
    item.columns.clear();
    for (const CatalogColumn& c : table->columns)
      item.columns.push_back({c.name, FromFieldType(c.type), c.name, c.maxLength});
  }

  // ---- queries ----
  void query(Query& q, const Scope* parent) {
    if (q.select) {
      select(*q.select, parent);
      q.columns = q.select->columns;
      return;
    }
    // Both branches of a set operation are analyzed against the same enclosing scope; the names of
    // the result columns come from the left branch.
    query(*q.left, parent);
    query(*q.right, parent);
    if (q.left->columns.size() != q.right->columns.size())
      Fail("ORA-01789: query block has incorrect number of result columns");
    q.columns = q.left->columns;
    for (size_t i = 0; i < q.columns.size(); ++i) {
      Type a = q.columns[i].type, b = q.right->columns[i].type;
      if (Known(a) && Known(b) && a != b)
        Fail("ORA-01790: expression must have same datatype as corresponding expression");
      // When the left side is NULL and the right side is NUMBER, the column becomes NUMBER; two
      // known types that differ are already rejected just above.
      q.columns[i].type = FirstKnown({a, b});
    }
    // ORDER BY on a compound query must resolve to a position; expressions are not allowed there.
    for (OrderItem& o : q.orderBy) o.position = compoundOrderPosition(q, *o.expr);
  }

  // ORDER BY n: the position n (checked against the select list's width), or 0 when e is no whole number.
  static int OrderPosition(const Expr& e, size_t width) {
    // Only plain digits count as a position, so 1.5 or 1e0 returns 0 and is treated as an
    // expression. When the number overflows an int, from_chars leaves pos at 0 and ORA-01785 is
    // raised.
    if (e.kind != ExprKind::Number || e.text.find_first_not_of("0123456789") != std::string::npos) return 0;
    int pos = 0;
    std::from_chars(e.text.data(), e.text.data() + e.text.size(), pos);
    if (pos < 1 || static_cast<size_t>(pos) > width)
      Fail("ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
    return pos;
  }

  int compoundOrderPosition(const Query& q, const Expr& e) const {
    if (int pos = OrderPosition(e, q.columns.size())) return pos;
    // A column reference is matched by its last name part against the left branch's result names;
    // for example, ORDER BY t.sal matches a column named SAL.
    if (e.kind == ExprKind::Column && !e.outerMark) {
      for (size_t i = 0; i < q.columns.size(); ++i)
        if (q.columns[i].name == e.path.back()) return static_cast<int>(i) + 1;
    }
    Fail("ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
  }

  void select(Select& s, const Scope* parent) {
    bool outerAggregate = false;  // the enclosing block's state, restored at the end
    // Saves the enclosing block's aggregate flag and starts this block at false, so aggregates in
    // a sub-select never make the outer block a group.
    std::swap(outerAggregate, blockAggregate_);
    Scope scope{&s, {}, parent};
    for (size_t i = 0; i < s.from.size(); ++i) {
      FromItem& item = *s.from[i];
      item.index = static_cast<int>(i);
      if (item.query) {
        // Uses the parent rather than this block's scope, so an inline view cannot see its sibling
        // FROM items.
        query(*item.query, parent);
        item.columns = item.query->columns;
      } else {
        tableItem(item);
      }
      // Naming happens after the inner query has been analyzed, so an inline view's own items take
      // their names first.
      nameItem(item);
      scope.items.push_back(&item);
    }
    // ON, WHERE and GROUP BY are analyzed before the select list and with aggregates off, so an
    // aggregate in them raises ORA-00934.
    for (auto& item : s.from)
      if (item->on) expr(*item->on, scope, {Clause::On, false, false});
    if (s.where) expr(*s.where, scope, {Clause::Where, false, false});
    for (ExprPtr& g : s.groupBy) expr(*g, scope, {Clause::GroupBy, false, false});

    expandStars(s, scope);
    s.columns.clear();
    for (SelectItem& item : s.items) {
      expr(*item.expr, scope, {Clause::Select, true, true});
      // A column whose expression is a bare NULL gets type Unknown rather than Null.
      s.columns.push_back(
          {columnName(item), item.expr->type == Type::Null ? Type::Unknown : item.expr->type, {}, 0});
    }
    NameForSqlite(s.columns);
    if (s.having) expr(*s.having, scope, {Clause::Having, true, false});
    // The select list is analyzed first, so that ORDER BY can match result names and DISTINCT
    // items.
    for (OrderItem& o : s.orderBy) orderItem(s, o, scope);
    // HAVING makes the block one group even without GROUP BY, as in Oracle.
    s.aggregate = blockAggregate_ || !s.groupBy.empty() || s.having;
    // Restores the enclosing block's flag, which was saved at the start.
    blockAggregate_ = outerAggregate;

    if (s.aggregate) {
      // The GROUP BY checks run only after the whole block is analyzed, because an aggregate
      // anywhere in the block, including in HAVING or ORDER BY, makes it a grouped block.
      for (SelectItem& item : s.items) grouped(s, *item.expr);
      if (s.having) grouped(s, *s.having);
      for (OrderItem& o : s.orderBy)
        if (o.position < 0) grouped(s, *o.expr);
    }
    PlanJoins(s);
  }

  // Gives every column a name of its own for SQLite, which compares names without regard to case.
  static void NameForSqlite(std::vector<ColumnDef>& columns) {
    std::unordered_set<std::string> used;
    for (size_t i = 0; i < columns.size(); ++i) {
      std::string name = columns[i].name;
      // The check ignores case while the suffix is built from the original name: the columns a, A
      // and a get the names a, A#2 and a#3.
      for (int k = 2; !used.insert(UpperName(name)).second; ++k) name = columns[i].name + "#" + std::to_string(k);
      columns[i].sqlName = std::move(name);
    }
  }

  // A plain * takes every FROM item in order, and T.* takes only the items that qualify as T; each
  // column becomes an analyzed column reference aliased with its own name.
  void expandStars(Select& s, const Scope& scope) {
    std::vector<SelectItem> items;
    for (SelectItem& item : s.items) {
      if (!item.star) {
        items.push_back(std::move(item));
        continue;
      }
      std::vector<FromItem*> sources;
      if (item.starQualifier.empty()) {
        sources = scope.items;
      } else {
        for (FromItem* f : scope.items)
          if (qualifies(*f, item.starQualifier)) sources.push_back(f);
        if (sources.empty()) Fail("ORA-00904: " + QuotedPath(item.starQualifier) + ": invalid identifier");
      }
      for (FromItem* f : sources)
        for (size_t c = 0; c < f->columns.size(); ++c) {
          // Run only for its check: an inline view with two columns of the same name raises
          // ORA-00918 here.
          columnIndex(*f, f->columns[c].name);
          SelectItem col;
          col.expr = std::make_unique<Expr>(ExprKind::Column);
          col.expr->source = f;
          col.expr->column = static_cast<int>(c);
          col.expr->path = {f->columns[c].name};
          col.expr->type = f->columns[c].type;
          col.alias = f->columns[c].name;
          col.hasAlias = true;
          items.push_back(std::move(col));
        }
    }
    s.items = std::move(items);
  }

  // Oracle's name of a result column: the alias; a column's own name; else the expression's text, upper-cased
  // and without blanks.
  std::string columnName(const SelectItem& item) const {
    if (item.hasAlias) return item.alias;
    const Expr& e = *item.expr;
    if (e.kind == ExprKind::Column && e.source) return e.source->columns[static_cast<size_t>(e.column)].name;
    if (e.kind == ExprKind::Rowid) return "ROWID";
    std::string name;
    for (uint32_t k = item.tokBegin; k < item.tokEnd; ++k) {
      const Token& t = lex_.tokens[k];
      std::string spelling = Spelling(lex_, t);
      name += t.kind == Tok::QuotedIdent ? spelling : UpperName(spelling);
    }
    return name;
  }

  void orderItem(Select& s, OrderItem& o, const Scope& scope) {
    Expr& e = *o.expr;
    // The order of tries is a position, then a bare name equal to a result column name (so an
    // alias beats a table column), then a full expression.
    if (int pos = OrderPosition(e, s.columns.size())) {
      o.position = pos;
      return;
    }
    if (e.kind == ExprKind::Column && e.path.size() == 1 && !e.outerMark) {
      for (size_t i = 0; i < s.columns.size(); ++i)
        if (s.columns[i].name == e.path[0]) {
          o.position = static_cast<int>(i) + 1;
          return;
        }
    }
    expr(e, scope, {Clause::OrderBy, true, true});
    // Under DISTINCT an ORDER BY expression must equal a select item structurally, and it is then
    // replaced by that item's position.
    if (s.distinct) {
      for (size_t i = 0; i < s.items.size(); ++i)
        if (Equal(s.items[i].expr.get(), &e)) {
          o.position = static_cast<int>(i) + 1;
          return;
        }
      Fail("ORA-01791: not a SELECTed expression");
    }
  }

  // Raises ORA-00979 / ORA-00937 when e uses a column of the grouped block outside the GROUP BY expressions.
  void grouped(const Select& s, const Expr& e) {
    // An expression equal to a whole GROUP BY item passes without looking inside it.
    for (const ExprPtr& g : s.groupBy)
      if (Equal(g.get(), &e)) return;
    switch (e.kind) {
      case ExprKind::Column:
      case ExprKind::Rowid:
        // Only columns of this block's own FROM items fail; correlated columns from outer blocks
        // act as constants. For example, SELECT deptno, sal FROM emp GROUP BY deptno fails on sal
        // with ORA-00979, and SELECT sal, COUNT(*) FROM emp fails with ORA-00937.
        for (const auto& f : s.from)
          if (f.get() == e.source)
            Fail(s.groupBy.empty() ? "ORA-00937: not a single-group group function"
                                   : "ORA-00979: not a GROUP BY expression");
        return;
      case ExprKind::Subquery:
      // The inside of a subquery is not checked against this block's grouping.
      case ExprKind::Exists:
        return;
      case ExprKind::InQuery:
        // Only the left operand of IN (subquery) belongs to this block.
        grouped(s, *e.args[0]);
        return;
      case ExprKind::Call:
        // The arguments of an aggregate are not checked, but the partition and order of a window
        // function are, because they run after grouping.
        if (IsAggregateCall(e)) return;
        if (e.over) {
          for (const ExprPtr& p : e.over->partition) grouped(s, *p);
          for (const OrderItem& o : e.over->order) grouped(s, *o.expr);
        }
        break;
      default:
        break;
    }
    for (const ExprPtr& a : e.args) grouped(s, *a);
    if (e.operand) grouped(s, *e.operand);
    for (const ExprPtr& w : e.whens) grouped(s, *w);
    for (const ExprPtr& t : e.thens) grouped(s, *t);
    if (e.elseExpr) grouped(s, *e.elseExpr);
  }

  bool qualifies(const FromItem& f, const std::vector<std::string>& qualifier) const {
    // An alias hides the table name, and an alias is always a single name part.
    if (f.hasAlias) return qualifier.size() == 1 && qualifier[0] == f.alias;
    if (f.table.empty()) return false;
    std::string q = DottedName(qualifier);
    // Without an alias, the table "HR.EMP" is qualified by either HR.EMP or EMP; an inline view
    // without an alias never qualifies.
    return q == f.table || (qualifier.size() == 1 && q == LastPart(f.table));
  }

  // ---- expressions ----
  void expr(Expr& e, const Scope& scope, Context ctx) {
    switch (e.kind) {
      case ExprKind::Number: {
        std::optional<Numeric> n = TextToNumber(e.text);  // raises ORA-01426 beyond Oracle's range
        // The value is kept as a double for the structural comparisons in Equal.
        e.number = n ? ToDouble(*n) : 0;
        e.type = Type::Number;
        return;
      }
      case ExprKind::String:
        e.type = Type::Text;
        return;
      case ExprKind::Null:
        e.type = Type::Null;
        return;
      case ExprKind::DateLiteral: {
        std::optional<double> d = ParseDateTime(e.text);
        // Besides parsing, the literal must be exactly 10 characters with a dash at index 4, which
        // is the YYYY-MM-DD shape.
        if (!d || e.text.size() != 10 || e.text[4] != '-') Fail("ORA-01861: literal does not match format string");
        e.number = *d;
        e.type = Type::Date;
        return;
      }
      case ExprKind::Param:
        e.type = slotTypes_[static_cast<size_t>(e.slot)];
        return;
      case ExprKind::Sysdate:
        e.type = Type::Date;
        return;
      case ExprKind::Column:
      case ExprKind::Rowid:
        column(e, scope, ctx);
        return;
      case ExprKind::Negate:
        expr(*e.args[0], scope, ctx);
        // Unary minus accepts Number, Text (which gets converted), Null and Unknown.
        if (e.args[0]->type == Type::Date || e.args[0]->type == Type::Blob)
          Inconsistent(Type::Number, e.args[0]->type);
        e.type = Type::Number;
        return;
      case ExprKind::Arith:
        children(e, scope, ctx);
        e.type = ArithType(e.op, e.args[0]->type, e.args[1]->type);
        return;
      case ExprKind::Concat:
        children(e, scope, ctx);
        for (const ExprPtr& a : e.args)
          if (a->type == Type::Blob) Inconsistent(Type::Text, Type::Blob);
        e.type = Type::Text;
        return;
      case ExprKind::Compare:
        children(e, scope, ctx);
        CheckComparable(e.args[0]->type, e.args[1]->type);
        return;
      case ExprKind::Between:
      case ExprKind::InList:
        children(e, scope, ctx);
        for (size_t i = 1; i < e.args.size(); ++i) CheckComparable(e.args[0]->type, e.args[i]->type);
        return;
      case ExprKind::Like:
        children(e, scope, ctx);
        return;
      case ExprKind::And:
      case ExprKind::Or:
      case ExprKind::Not:
      case ExprKind::IsNull:
        children(e, scope, ctx);
        return;
      case ExprKind::InQuery:
        children(e, scope, ctx);
        // The left operand is analyzed first; the subquery sees the current scope as its parent
        // and must return one column.
        subquery(*e.query, scope, true);
        CheckComparable(e.args[0]->type, e.query->columns[0].type);
        return;
      case ExprKind::Exists:
        subquery(*e.query, scope, false);
        return;
      case ExprKind::Subquery:
        subquery(*e.query, scope, true);
        e.type = e.query->columns[0].type;
        return;
      case ExprKind::Case:
        caseExpr(e, scope, ctx);
        return;
      case ExprKind::Call:
        call(e, scope, ctx);
        return;
    }
  }

  void children(Expr& e, const Scope& scope, Context ctx) {
    for (ExprPtr& a : e.args) expr(*a, scope, ctx);
  }

  void subquery(Query& q, const Scope& scope, bool oneColumn) {
    // Passing &scope as the parent is what lets a sub-select refer to columns of the enclosing
    // blocks.
    query(q, &scope);
    if (oneColumn && q.columns.size() != 1) Fail("ORA-00913: too many values");
  }

  // Date + number gives Date, date + date fails, date - date gives Number, and number - date
  // fails. date - unknown stays Unknown because the unknown side might be a date, and any other
  // operator with a date fails.
  static Type ArithType(Op op, Type a, Type b) {
    if (a == Type::Blob || b == Type::Blob) Inconsistent(Type::Number, Type::Blob);
    bool dateA = a == Type::Date, dateB = b == Type::Date;
    switch (op) {
      case Op::Add:
        if (dateA && dateB) Fail("ORA-00975: date + date not allowed");
        if (dateA || dateB) return Type::Date;
        break;
      case Op::Sub:
        if (dateA && dateB) return Type::Number;
        if (dateB) {
          if (Known(a)) Inconsistent(Type::Number, Type::Date);
          // The left side is unknown or NULL; the result stays Unknown.
          return Type::Unknown;
        }
        if (dateA) return b == Type::Unknown ? Type::Unknown : Type::Date;
        break;
      default:
        if (dateA || dateB) Inconsistent(Type::Number, Type::Date);
        break;
    }
    // Null + Number gives Number; only two Unknowns stay Unknown.
    return a == Type::Unknown && b == Type::Unknown ? Type::Unknown : Type::Number;
  }

  void caseExpr(Expr& e, const Scope& scope, Context ctx) {
    if (e.operand) expr(*e.operand, scope, ctx);
    for (ExprPtr& w : e.whens) {
      expr(*w, scope, ctx);
      if (e.operand) CheckComparable(e.operand->type, w->type);
    }
    // The result is the first non-NULL branch type. Unknown then Number gives Number, Number then
    // Unknown stays Number, and NUMBER then CHAR raises ORA-00932.
    Type result = Type::Null;
    auto take = [&](Expr& r) {
      expr(r, scope, ctx);
      if (Known(result) && Known(r.type) && r.type != result) Inconsistent(result, r.type);
      if (!Known(result) && r.type != Type::Null) result = r.type;
    };
    for (ExprPtr& t : e.thens) take(*t);
    if (e.elseExpr) take(*e.elseExpr);
    e.type = result;
  }

  // A column, a pseudo-column (SYSDATE, USER, ROWID) or a function called without parentheses.
  void column(Expr& e, const Scope& scope, Context ctx) {
    const std::vector<std::string>& path = e.path;
    // Unquoted SYSDATE, USER and UID are taken as pseudo-columns before any table column; if any
    // part is quoted, the name is looked up as a column.
    if (path.size() == 1 && !quoted(e)) {
      const std::string& w = path[0];
      if (w == "SYSDATE") {
        e.kind = ExprKind::Sysdate;
        // Every SYSDATE in the statement binds the same slot, so all of them read one value.
        e.slot = sysdateSlot();
        e.type = Type::Date;
        return noMark(e);
      }
      if (w == "USER" || w == "UID") return asCall(e, scope, ctx);
    }
    // Searches from the innermost scope outward, and the first scope with a match wins; ambiguity
    // is checked only within that one scope.
    for (const Scope* s = &scope; s; s = s->parent) {
      FromItem* found = nullptr;
      int index = -1;
      if (path.size() == 1) {
        for (FromItem* f : s->items) {
          int c = columnIndex(*f, path[0]);
          if (c < 0) continue;
          if (found) Fail("ORA-00918: column ambiguously defined: " + path[0]);
          found = f;
          index = c;
        }
        // An unqualified ROWID is allowed only when the block has exactly one FROM item.
        if (!found && path[0] == "ROWID" && !quoted(e) && s->items.size() == 1) found = s->items[0];
      } else {
        std::vector<std::string> qualifier(path.begin(), path.end() - 1);
        for (FromItem* f : s->items) {
          if (!qualifies(*f, qualifier)) continue;
          if (found) Fail("ORA-00918: column ambiguously defined: " + DottedName(path));
          found = f;
        }
        if (found) {
          index = columnIndex(*found, path.back());
          // A qualified ROWID is allowed only on a table item; for an inline view it raises
          // ORA-00904 here, so the ORA-01446 below is reached only by an unqualified ROWID on a
          // single view.
          if (index < 0 && !(path.back() == "ROWID" && !found->table.empty()))
            Fail("ORA-00904: " + QuotedPath(path) + ": invalid identifier");
        }
      }
      if (!found) continue;
      e.source = found;
      if (index < 0) {
        if (found->table.empty()) Fail("ORA-01446: cannot select ROWID from view");
        e.kind = ExprKind::Rowid;
        e.type = Type::Text;
      } else {
        e.column = index;
        e.type = found->columns[static_cast<size_t>(index)].type;
      }
      e.text = DottedName(path);
      // The (+) mark is allowed only in WHERE and only on a column of the current block.
      if (e.outerMark) {
        if (ctx.clause != Clause::Where) Fail("ORA-30563: outer join operator (+) is not allowed here");
        if (s != &scope) Fail("ORA-01705: an outer join cannot be specified on a correlation column");
      }
      return;
    }
    // When no scope has the name, it may be a catalog function called without parentheses.
    if (catalog_.findFunction(DottedName(path))) return asCall(e, scope, ctx);
    Fail("ORA-00904: " + QuotedPath(path) + ": invalid identifier");
  }

  bool quoted(const Expr& e) const {
    // Treated as quoted when any token in the reference's span is a quoted identifier.
    for (uint32_t k = e.tokBegin; k < e.tokEnd; ++k)
      if (lex_.tokens[k].kind == Tok::QuotedIdent) return true;
    return false;
  }

  // The column of that name, -1 if none; an inline view may name two columns alike, and a reference to
  // either is ambiguous.
  static int columnIndex(const FromItem& f, const std::string& name) {
    int found = -1;
    for (size_t c = 0; c < f.columns.size(); ++c) {
      if (f.columns[c].name != name) continue;
      if (found >= 0) Fail("ORA-00918: column ambiguously defined: " + name);
      found = static_cast<int>(c);
    }
    return found;
  }

  static void noMark(const Expr& e) {
    if (e.outerMark) Fail("ORA-30563: outer join operator (+) is not allowed here");
  }

  void asCall(Expr& e, const Scope& scope, Context ctx) {
    // A (+) mark on a name that turns out to be a function is rejected.
    noMark(e);
    e.kind = ExprKind::Call;
    call(e, scope, ctx);
  }

  int sysdateSlot() {
    // Added on first use, after the existing slots, with slotTypes_ growing in step; the caller's
    // slot vector grows too.
    if (sysdateSlot_ < 0) {
      sysdateSlot_ = static_cast<int>(slots_.size());
      slots_.push_back(kSysdateSlot);
      slotTypes_.push_back(Type::Date);
    }
    return sysdateSlot_;
  }

  // ---- function calls ----
  void call(Expr& e, const Scope& scope, Context ctx) {
    std::string name = DottedName(e.path);
    e.text = name;
    // Built-ins are looked up only for one-part names; a dotted name always goes to the catalog.
    if (e.path.size() == 1) e.builtin = FindBuiltin(name);
    if (!e.builtin) {
      e.function = catalog_.findFunction(name);
      if (!e.function) Fail("ORA-00904: " + QuotedPath(e.path) + ": invalid identifier");
      // A catalog procedure cannot be used inside an expression; it is called only as a statement.
      if (e.function->procedure) Fail("PLS-00222: no function with name '" + name + "' exists in this scope");
      int n = static_cast<int>(e.args.size());
      if (n < e.function->minArgs || (e.function->maxArgs >= 0 && n > e.function->maxArgs))
        Fail("PLS-00306: wrong number or types of arguments in call to '" + name + "'");
      // Catalog functions take no DISTINCT, no * and no OVER clause.
      if (e.distinct || e.star || e.over) Fail("ORA-30484: missing OVER clause for this function");
      children(e, scope, ctx);
      e.type = FromFieldType(e.function->result);
      return;
    }
    const BuiltinFunction& b = *e.builtin;
    // For COUNT(*), the star counts as one argument.
    int n = static_cast<int>(e.args.size()) + (e.star ? 1 : 0);
    if (n > kMaxFunctionArgs) Fail("ORA-00939: too many arguments for function");
    if (n < b.minArgs || (b.maxArgs >= 0 && n > b.maxArgs)) Fail("ORA-00909: invalid number of arguments");
    if (e.star && b.rule != BuiltinRule::Count) Fail("ORA-00936: missing expression");
    if (e.distinct && b.cls != FunctionClass::Aggregate)
      Fail("ORA-30482: DISTINCT option not allowed for this function");
    if (e.over) {
      if (!ctx.windows) Fail("ORA-30483: window functions are not allowed here");
      if (b.cls == FunctionClass::Scalar) Fail("ORA-00907: missing right parenthesis");
      if (b.cls == FunctionClass::Ranking && e.over->order.empty())
        Fail("ORA-30485: missing ORDER BY expression in the OVER clause");
      // Analytic functions cannot nest, so windows are turned off for the arguments, PARTITION BY
      // and ORDER BY; aggregates stay allowed there when the context allows them.
      Context inner = ctx;
      inner.windows = false;
      children(e, scope, inner);
      for (ExprPtr& p : e.over->partition) expr(*p, scope, inner);
      for (OrderItem& o : e.over->order) expr(*o.expr, scope, inner);
    } else if (b.cls == FunctionClass::Ranking) {
      Fail("ORA-30484: missing OVER clause for this function");
    } else if (b.cls == FunctionClass::Aggregate) {
      // In SELECT, ORDER BY or HAVING, aggregates are off only inside another aggregate, hence the
      // nesting message; in WHERE, ON, GROUP BY or VALUES the error is ORA-00934.
      if (!ctx.aggregates) {
        if (ctx.clause == Clause::Select || ctx.clause == Clause::OrderBy || ctx.clause == Clause::Having)
          Fail("Oracle dialect: nested aggregate functions are not supported");
        Fail("ORA-00934: group function is not allowed here");
      }
      // Marks the current block as a group; select() restores the enclosing block's flag
      // afterwards.
      blockAggregate_ = true;
      Context inner = ctx;
      inner.aggregates = false;
      inner.windows = false;
      children(e, scope, inner);
    } else {
      children(e, scope, ctx);
    }
    e.type = builtinType(e);
  }

  // Argument checks and the result type of a built-in.
  Type builtinType(Expr& e) {
    // An argument past the end reads as Unknown, so checks on optional arguments pass.
    auto arg = [&](size_t i) { return i < e.args.size() ? e.args[i]->type : Type::Unknown; };
    auto numeric = [&](size_t i) {
      Type t = arg(i);
      if (t == Type::Date || t == Type::Blob) Inconsistent(Type::Number, t);
    };
    auto dateArg = [&](size_t i) {
      Type t = arg(i);
      if (t == Type::Number || t == Type::Blob) Inconsistent(Type::Date, t);
    };
    auto textArg = [&](size_t i) {
      if (arg(i) == Type::Blob) Inconsistent(Type::Text, Type::Blob);
    };
    const BuiltinFunction& b = *e.builtin;
    switch (b.rule) {
      case BuiltinRule::Plain:
        for (size_t i = 0; i < e.args.size(); ++i) {
          // The argument kind comes from the built-in's signature: 'N' means number, 'D' means
          // date, and any other letter only rules out BLOB.
          char kind = b.argKind(i);
          if (kind == 'N')
            numeric(i);
          else if (kind == 'D')
            dateArg(i);
          else
            textArg(i);
        }
        return b.result;
      case BuiltinRule::ToNumber:
        numeric(0);
        return Type::Number;
      case BuiltinRule::Round:
      case BuiltinRule::Trunc:
        // A date argument makes the result a Date, with an optional text format as the second
        // argument; otherwise both arguments must be numeric.
        if (arg(0) == Type::Date) {
          if (e.args.size() > 1) textArg(1);
          return Type::Date;
        }
        numeric(0);
        if (e.args.size() > 1) numeric(1);
        return arg(0) == Type::Unknown ? Type::Unknown : Type::Number;
      case BuiltinRule::ToChar:
        if (e.args.size() > 1) textArg(1);
        textArg(0);
        return Type::Text;
      case BuiltinRule::ToDate:
        // TO_DATE rejects a NUMBER input with ORA-00932 rather than converting it.
        if (arg(0) == Type::Number) Inconsistent(Type::Text, Type::Number);
        textArg(0);
        return Type::Date;
      case BuiltinRule::Decode: {
        // Only the first search value is compared with the expression.
        CheckComparable(arg(0), arg(1));
        Type result = Type::Null;
        // Results sit at the even indexes from 2, and an even argument count adds a default as the
        // last argument. For DECODE(x, 1, 'a', 2, 'b', 'c') the results are at 2 and 4 and the
        // default is at 5. A later known result replaces a result that is still Unknown.
        for (size_t i = 2; i < e.args.size(); i += 2)
          if (result == Type::Null || (!Known(result) && Known(arg(i)))) result = arg(i);
        if (e.args.size() % 2 == 0 && (result == Type::Null || (!Known(result) && Known(arg(e.args.size() - 1)))))
          result = arg(e.args.size() - 1);
        return result;
      }
      case BuiltinRule::Nvl:
      case BuiltinRule::Nullif:
        CheckComparable(arg(0), arg(1));
        return FirstKnown({arg(0), arg(1)});
      case BuiltinRule::Nvl2:
        // NVL2's result comes from its second and third arguments; the first is only tested for
        // NULL.
        return FirstKnown({arg(1), arg(2)});
      case BuiltinRule::Coalesce:
      case BuiltinRule::Greatest:
      case BuiltinRule::Least: {
        Type result = Type::Null;
        for (const ExprPtr& a : e.args) {
          // Each argument is checked against the type chosen so far, so COALESCE(1, 'a') passes
          // while COALESCE(SYSDATE, 1) fails.
          CheckComparable(result, a->type);
          if (!Known(result) && a->type != Type::Null) result = a->type;
        }
        return result;
      }
      case BuiltinRule::Count:
        return Type::Number;
      case BuiltinRule::Sum:
      case BuiltinRule::Avg:
        numeric(0);
        return Type::Number;
      case BuiltinRule::Min:
      case BuiltinRule::Max:
        // MIN(NULL) gives Unknown rather than Null.
        return arg(0) == Type::Null ? Type::Unknown : arg(0);
    }
    return Type::Unknown;
  }

  // ---- DML ----
  void targetItem(FromItem& item) {
    const CatalogTable* table = catalog_.findTable(item.table);
    // The read-only check runs first; a missing table is reported by tableItem as ORA-00942.
    if (table && table->readOnly) Fail("ORA-01031: insufficient privileges");
    tableItem(item);
    nameItem(item);
  }

  void insert(Statement& st) {
    targetItem(*st.target);
    const FromItem& t = *st.target;
    // Without a column list, every table column is used in catalog order.
    if (st.columns.empty())
      for (const ColumnDef& c : t.columns) st.columns.push_back(c.name);
    st.columnIndexes.clear();
    for (const std::string& c : st.columns) {
      int index = columnIndex(t, c);
      if (index < 0) Fail("ORA-00904: \"" + c + "\": invalid identifier");
      if (std::find(st.columnIndexes.begin(), st.columnIndexes.end(), index) != st.columnIndexes.end())
        Fail("ORA-00957: duplicate column name");
      st.columnIndexes.push_back(index);
    }
    std::vector<Type> types;
    if (st.query) {
      // INSERT ... SELECT analyzes the query with no parent scope.
      query(*st.query, nullptr);
      for (const ColumnDef& c : st.query->columns) types.push_back(c.type);
    } else {
      Scope empty;
      for (ExprPtr& v : st.values) {
        // VALUES are analyzed in an empty scope, so a column reference in them raises ORA-00904.
        expr(*v, empty, {Clause::Values, false, false});
        types.push_back(v->type);
      }
    }
    // The count check comes before the type checks, so the loop below never indexes past the
    // column list.
    if (types.size() < st.columns.size()) Fail("ORA-00947: not enough values");
    if (types.size() > st.columns.size()) Fail("ORA-00913: too many values");
    for (size_t i = 0; i < types.size(); ++i)
      assignable(t.columns[static_cast<size_t>(st.columnIndexes[i])].type, types[i]);
  }

  static void assignable(Type column, Type value) {
    // Text fits any column type because it gets converted; a column or value of Unknown or Null
    // type passes.
    if (!Known(column) || !Known(value) || column == value || value == Type::Text) return;
    // Number and Date can go into a text column, but a BLOB cannot. A Date value into a Number
    // column is rejected.
    if (column == Type::Text && value != Type::Blob) return;
    Inconsistent(column, value);
  }

  void updateOrDelete(Statement& st) {
    targetItem(*st.target);
    // The scope holds only the target and has no block and no parent, so a sub-select inside it
    // can correlate with the target alone.
    Scope scope{nullptr, {st.target.get()}, nullptr};
    st.columnIndexes.clear();
    // SET values correspond to the columns by index; a repeated SET column is not rejected here.
    for (size_t i = 0; i < st.columns.size(); ++i) {
      int index = columnIndex(*st.target, st.columns[i]);
      if (index < 0) Fail("ORA-00904: \"" + st.columns[i] + "\": invalid identifier");
      st.columnIndexes.push_back(index);
      expr(*st.values[i], scope, {Clause::Values, false, false});
      assignable(st.target->columns[static_cast<size_t>(index)].type, st.values[i]->type);
    }
    if (st.where) expr(*st.where, scope, {Clause::Where, false, false});
  }

  void procedureCall(Statement& st) {
    Expr& e = *st.call;
    std::string name = DottedName(e.path);
    e.text = name;
    e.function = catalog_.findFunction(name);
    if (!e.function) Fail("PLS-00201: identifier '" + name + "' must be declared");
    if (!e.function->procedure) Fail("PLS-00221: '" + name + "' is not a procedure or is undefined");
    int n = static_cast<int>(e.args.size());
    if (n < e.function->minArgs || (e.function->maxArgs >= 0 && n > e.function->maxArgs))
      Fail("PLS-00306: wrong number or types of arguments in call to '" + name + "'");
    Scope empty;
    // Procedure arguments are analyzed in an empty scope, so they cannot refer to columns.
    for (ExprPtr& a : e.args) expr(*a, empty, {Clause::Values, false, false});
  }

  const LexResult& lex_;
  const Catalog& catalog_;
  // The caller's slot names; sysdateSlot() appends to them.
  std::vector<std::string>& slots_;
  // Has the same length as slots_ and holds the type of each slot.
  std::vector<Type> slotTypes_;
  int sysdateSlot_ = -1;
  // True once an aggregate has been seen in the block being analyzed.
  bool blockAggregate_ = false;
  // Spans all blocks and statements analyzed by this Analyzer, which keeps every sqlName unique.
  std::unordered_set<std::string> usedNames_;
};

}  // namespace

Type FromFieldType(FieldType t) {
  switch (t) {
    case FieldType::Number:
      return Type::Number;
    case FieldType::Text:
      return Type::Text;
    case FieldType::DateTime:
      return Type::Date;
    case FieldType::Blob:
      return Type::Blob;
    default:
      return Type::Unknown;
  }
}

FieldType ToFieldType(Type t) {
  switch (t) {
    case Type::Number:
      return FieldType::Number;
    case Type::Text:
      return FieldType::Text;
    case Type::Date:
      return FieldType::DateTime;
    case Type::Blob:
      return FieldType::Blob;
    // Null and Unknown both map to FieldType::Unknown.
    default:
      return FieldType::Unknown;
  }
}

void Analyze(Statement& stmt, const LexResult& lex, const std::vector<ParamDecl>& params, const Catalog& catalog,
             std::vector<std::string>& slotNames) {
  // A fresh Analyzer for each call, so names and the SYSDATE slot are unique within one statement
  // only; slotNames may grow by one.
  Analyzer(lex, params, catalog, slotNames).statement(stmt);
}

}  // namespace est03::db::oracle
