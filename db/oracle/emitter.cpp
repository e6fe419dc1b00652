// SQLite text of an analyzed statement. Identifiers are always double-quoted (the connection runs with
// double-quoted string literals off); texts are single-quoted. A compound operand is parenthesized, an atom
// (column, literal, parameter, call) never, so that comparisons of plain columns stay visible to the planner.
#include "db/oracle/emitter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "db/oracle/functions.h"
#include "db/oracle/translator.h"
#include "db/oracle/values.h"

namespace est03::db::oracle {

using namespace ast;
using fn::ArithStep;
using fn::kMaxCallArgs;

namespace {

bool Known(Type t) { return t != Type::Unknown && t != Type::Null; }

// The type both sides of a comparison are brought to: Oracle converts the text side of a text/number or
// text/date comparison. Unknown when nothing needs converting.
Type ComparisonType(Type a, Type b) {
  if (a == b || b == Type::Null) return a;
  if (a == Type::Null) return b;
  if (Known(a) && Known(b)) {
    if (a == Type::Text) return b;
    if (b == Type::Text) return a;
  }
  return Type::Unknown;
}

bool Atomic(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Number:
    case ExprKind::String:
    case ExprKind::Null:
    case ExprKind::DateLiteral:
    case ExprKind::Param:
    case ExprKind::Sysdate:
    case ExprKind::Column:
    case ExprKind::Rowid:
    case ExprKind::Call:
    case ExprKind::Case:
    case ExprKind::Subquery:
    case ExprKind::Exists:
      return true;
    default:
      return false;
  }
}

// A number constant, which SQLite reads as a column position when it stands alone as a GROUP BY or ORDER BY
// key; to Oracle it is a constant there.
bool NumberConstant(const Expr& e) {
  if (e.kind == ExprKind::Negate) return NumberConstant(*e.args[0]);
  return e.kind == ExprKind::Number || e.kind == ExprKind::DateLiteral;
}

// A call in e (not in its sub-selects) that the predicate picks.
template <typename Pick>
bool HoldsCall(const Expr& e, Pick pick) {
  if (e.kind == ExprKind::Call && pick(e)) return true;
  for (const ExprPtr& a : e.args)
    if (HoldsCall(*a, pick)) return true;
  for (const Expr* x : {e.operand.get(), e.elseExpr.get()})
    if (x && HoldsCall(*x, pick)) return true;
  for (const auto* list : {&e.whens, &e.thens})
    for (const ExprPtr& x : *list)
      if (HoldsCall(*x, pick)) return true;
  return false;
}

// An aggregate call of this block in e (not in its sub-selects).
bool HasAggregate(const Expr& e) {
  return HoldsCall(
      e, [](const Expr& c) { return c.builtin && c.builtin->cls == FunctionClass::Aggregate && !c.over; });
}

bool HasWindow(const Expr& e) {
  return HoldsCall(e, [](const Expr& c) { return c.over != nullptr; });
}

std::string NumberLiteral(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, static_cast<size_t>(res.ptr - buf));
  if (s.find_first_of(".e") == std::string::npos && std::fabs(v) >= 1e18) s += ".0";
  return s;
}

class Emitter {
 public:
  std::string statement(const Statement& st) {
    out_.clear();
    switch (st.kind) {
      case Statement::Kind::Query:
        query(*st.query);
        break;
      case Statement::Kind::Insert:
        insert(st);
        break;
      case Statement::Kind::Update:
        update(st);
        break;
      case Statement::Kind::Delete:
        out_ += "DELETE FROM ";
        target(*st.target);
        if (st.where) {
          out_ += " WHERE ";
          expr(*st.where);
        }
        break;
      case Statement::Kind::Call:
        out_ += "SELECT ";
        catalogCall(*st.call);
        break;
      default:
        break;
    }
    return out_;
  }

 private:
  void quote(std::string_view name) {
    out_ += '"';
    for (char c : name) {
      if (c == '"') out_ += '"';
      out_ += c;
    }
    out_ += '"';
  }

  void text(std::string_view s) {
    out_ += '\'';
    for (char c : s) {
      if (c == '\'') out_ += '\'';
      out_ += c;
    }
    out_ += '\'';
  }

  void call(std::string_view fn, std::initializer_list<const Expr*> args, Type as = Type::Unknown) {
    out_ += fn;
    out_ += '(';
    bool first = true;
    for (const Expr* a : args) {
      if (!a) continue;
      if (!first) out_ += ", ";
      first = false;
      exprAs(*a, as);
    }
    out_ += ')';
  }

  // ---- queries ----
  void query(const Query& q) {
    if (q.select) {
      select(*q.select);
      return;
    }
    branch(*q.left, true);
    switch (q.op) {
      case SetOp::UnionAll:
        out_ += " UNION ALL ";
        break;
      case SetOp::Union:
        out_ += " UNION ";
        break;
      case SetOp::Minus:
        out_ += " EXCEPT ";
        break;
      case SetOp::Intersect:
        out_ += " INTERSECT ";
        break;
    }
    branch(*q.right, false);
    orderBy(q.orderBy);
  }

  // SQLite reads a compound left to right with no parentheses: a left operand that is itself a compound is
  // written flat; anything else that has its own ORDER BY or nesting becomes a sub-select.
  void branch(const Query& q, bool left) {
    bool flat = q.select ? q.select->orderBy.empty() : (left && q.orderBy.empty());
    if (flat) {
      query(q);
      return;
    }
    out_ += "SELECT * FROM (";
    query(q);
    out_ += ')';
  }

  // singleRow: the only item goes through the single-row check (a scalar sub-select of a plain block).
  void select(const Select& s, bool singleRow = false) {
    out_ += "SELECT ";
    if (s.distinct) out_ += "DISTINCT ";
    // A block that is one group to Oracle (HAVING, or an aggregate only in HAVING or ORDER BY) is an aggregate
    // query to SQLite only when its select list holds an aggregate: the first column gets one that is always 1.
    bool markAggregate = s.aggregate && s.groupBy.empty();
    for (size_t i = 0; markAggregate && i < s.items.size(); ++i) markAggregate = !HasAggregate(*s.items[i].expr);
    for (size_t i = 0; i < s.items.size(); ++i) {
      if (i) out_ += ", ";
      if (i == 0 && markAggregate) {
        out_ += "CASE WHEN count(*) >= 0 THEN ";
        expr(*s.items[i].expr);
        out_ += " END";
      } else if (singleRow) {
        out_ += fn::kSingle;
        out_ += '(';
        expr(*s.items[i].expr);
        out_ += ')';
      } else {
        expr(*s.items[i].expr);
      }
      out_ += " AS ";
      quote(s.columns[i].sqlName);
    }
    out_ += " FROM ";
    for (size_t i = 0; i < s.joins.size(); ++i) {
      const JoinStep& j = s.joins[i];
      if (i) out_ += j.join == JoinKind::Comma ? ", " : j.join == JoinKind::Left ? " LEFT JOIN " : " JOIN ";
      fromItem(*j.item);
      if (j.join != JoinKind::Comma) {
        out_ += " ON ";
        conjunction(j.on);
      }
    }
    if (!s.whereConjuncts.empty()) {
      out_ += " WHERE ";
      conjunction(s.whereConjuncts);
    }
    if (!s.groupBy.empty()) {
      out_ += " GROUP BY ";
      for (size_t i = 0; i < s.groupBy.size(); ++i) {
        if (i) out_ += ", ";
        if (NumberConstant(*s.groupBy[i]))
          out_ += "NULL";  // one group, as the constant gives
        else
          expr(*s.groupBy[i]);
      }
    }
    if (s.having) {
      out_ += " HAVING ";
      expr(*s.having);
    }
    orderBy(s.orderBy);
  }

  void conjunction(const std::vector<Expr*>& conjuncts) {
    if (conjuncts.empty()) {
      out_ += "1";
      return;
    }
    for (size_t i = 0; i < conjuncts.size(); ++i) {
      if (i) out_ += " AND ";
      operand(*conjuncts[i], conjuncts.size() > 1);
    }
  }

  void fromItem(const FromItem& f) {
    if (f.query) {
      out_ += '(';
      query(*f.query);
      out_ += ')';
    } else {
      quote(f.table);
    }
    out_ += " AS ";
    quote(f.sqlName);
  }

  void target(const FromItem& f) {
    quote(f.table);
    if (f.sqlName != f.table) {
      out_ += " AS ";
      quote(f.sqlName);
    }
  }

  // Oracle sorts nulls last ascending and first descending; SQLite does the reverse unless told.
  void orderKey(const OrderItem& o) {
    if (o.position > 0)
      out_ += std::to_string(o.position);
    else if (NumberConstant(*o.expr))
      out_ += "NULL";  // the same key for every row
    else
      expr(*o.expr);
    out_ += o.desc ? " DESC" : " ASC";
    bool nullsFirst = o.nulls == OrderItem::Nulls::Default ? o.desc : o.nulls == OrderItem::Nulls::First;
    out_ += nullsFirst ? " NULLS FIRST" : " NULLS LAST";
  }

  void orderBy(const std::vector<OrderItem>& items) {
    if (items.empty()) return;
    out_ += " ORDER BY ";
    for (size_t i = 0; i < items.size(); ++i) {
      if (i) out_ += ", ";
      orderKey(items[i]);
    }
  }

  // ---- DML ----
  void insert(const Statement& st) {
    out_ += "INSERT INTO ";
    quote(st.target->table);
    out_ += " (";
    for (size_t i = 0; i < st.columns.size(); ++i) {
      if (i) out_ += ", ";
      quote(st.target->columns[static_cast<size_t>(st.columnIndexes[i])].name);
    }
    out_ += ") ";
    auto column = [&](size_t i) -> const ColumnDef& {
      return st.target->columns[static_cast<size_t>(st.columnIndexes[i])];
    };
    if (!st.query) {
      out_ += "VALUES (";
      for (size_t i = 0; i < st.values.size(); ++i) {
        if (i) out_ += ", ";
        fitted(*st.target, column(i), [&] { exprAs(*st.values[i], column(i).type); });
      }
      out_ += ')';
      return;
    }
    bool convert = false;
    for (size_t i = 0; i < st.query->columns.size(); ++i)
      convert = convert || Converts(st.query->columns[i].type, column(i).type) || Limited(column(i));
    if (!convert) {
      query(*st.query);
      return;
    }
    out_ += "SELECT ";
    for (size_t i = 0; i < st.query->columns.size(); ++i) {
      if (i) out_ += ", ";
      Expr ref(ExprKind::Column);
      ref.type = st.query->columns[i].type;
      fitted(*st.target, column(i),
             [&] { converted(ref, column(i).type, [&] { quote(st.query->columns[i].sqlName); }); });
    }
    out_ += " FROM (";
    query(*st.query);
    out_ += ')';
  }

  void update(const Statement& st) {
    out_ += "UPDATE ";
    target(*st.target);
    out_ += " SET ";
    for (size_t i = 0; i < st.columns.size(); ++i) {
      if (i) out_ += ", ";
      const ColumnDef& c = st.target->columns[static_cast<size_t>(st.columnIndexes[i])];
      quote(c.name);
      out_ += " = ";
      fitted(*st.target, c, [&] { exprAs(*st.values[i], c.type); });
    }
    if (st.where) {
      out_ += " WHERE ";
      expr(*st.where);
    }
  }

  static bool Limited(const ColumnDef& c) { return c.type == Type::Text && c.maxLength > 0; }

  // A value written into a column: a text column refuses a value longer than it holds (ORA-12899).
  template <typename Body>
  void fitted(const FromItem& table, const ColumnDef& c, Body body) {
    if (!Limited(c)) {
      body();
      return;
    }
    std::string label;
    for (size_t start = 0;;) {
      size_t dot = table.table.find('.', start);
      label += '"' + table.table.substr(start, dot == std::string::npos ? dot : dot - start) + "\".";
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    label += '"' + c.name + '"';
    out_ += fn::kFit;
    out_ += '(';
    body();
    out_ += ", " + std::to_string(c.maxLength) + ", ";
    text(label);
    out_ += ')';
  }

  // ---- expressions ----
  static bool Converts(Type from, Type to) {
    return (from == Type::Text && (to == Type::Number || to == Type::Date)) ||
           (to == Type::Text && (from == Type::Number || from == Type::Date));
  }

  template <typename Body>
  void converted(const Expr& e, Type to, Body body) {
    Type from = e.type;
    std::string_view fn;
    if (from == Type::Text && to == Type::Number)
      fn = fn::kToNumber;
    else if (from == Type::Text && to == Type::Date)
      fn = fn::kToDate;
    else if (from == Type::Number && to == Type::Text)
      fn = fn::kToText;
    else if (from == Type::Date && to == Type::Text)
      fn = fn::kDateToText;
    if (fn.empty()) {
      body();
      return;
    }
    out_ += fn;
    out_ += '(';
    body();
    out_ += ')';
  }

  // e converted to `to` where Oracle converts implicitly; a text literal is converted here, once.
  void exprAs(const Expr& e, Type to) {
    if (e.kind == ExprKind::String && to == Type::Number) {
      if (std::optional<Numeric> n = TextToNumber(e.text)) {
        const int64_t* whole = std::get_if<int64_t>(&*n);
        out_ += whole ? std::to_string(*whole) : NumberLiteral(std::get<double>(*n));
        return;
      }
    }
    if (e.kind == ExprKind::String && to == Type::Date) {
      try {
        out_ += NumberLiteral(ParseDateDefault(e.text));
        return;
      } catch (const std::exception&) {
        // left to the runtime conversion, which raises Oracle's error if the row is ever evaluated
      }
    }
    converted(e, to, [&] { expr(e); });
  }

  // An operand of an operator: parenthesized unless atomic.
  void operand(const Expr& e, bool wrap = true, Type as = Type::Unknown) {
    bool paren = wrap && !Atomic(e);
    if (paren) out_ += '(';
    exprAs(e, as);
    if (paren) out_ += ')';
  }

  void expr(const Expr& e) {
    switch (e.kind) {
      case ExprKind::Number: {
        std::string t = e.text;
        if (t[0] == '.') t.insert(t.begin(), '0');
        if (t.back() == '.') t += '0';
        out_ += t;
        return;
      }
      case ExprKind::String:
        text(e.text);
        return;
      case ExprKind::Null:
        out_ += "NULL";
        return;
      case ExprKind::DateLiteral:
        out_ += NumberLiteral(e.number);
        return;
      case ExprKind::Param:
      case ExprKind::Sysdate:
        out_ += '?';
        out_ += std::to_string(e.slot + 1);
        return;
      case ExprKind::Column:
        quote(e.source->sqlName);
        out_ += '.';
        quote(e.source->columns[static_cast<size_t>(e.column)].sqlName);
        return;
      case ExprKind::Rowid:
        out_ += "CAST(";
        quote(e.source->sqlName);
        out_ += ".rowid AS TEXT)";
        return;
      case ExprKind::Negate:
        out_ += '-';
        operand(*e.args[0], true, Type::Number);
        return;
      case ExprKind::Arith:
        arith(e);
        return;
      case ExprKind::Concat:
        variadic(fn::kConcat, 0, e.args.size(), [&](size_t i) {
          exprAs(*e.args[i], e.args[i]->type == Type::Date ? Type::Text : Type::Unknown);
        });
        return;
      case ExprKind::Compare:
        compare(*e.args[0], e.op, *e.args[1]);
        return;
      case ExprKind::And:
      case ExprKind::Or:
        for (size_t i = 0; i < e.args.size(); ++i) {
          if (i) out_ += e.kind == ExprKind::And ? " AND " : " OR ";
          operand(*e.args[i]);
        }
        return;
      case ExprKind::Not:
        out_ += "NOT ";
        operand(*e.args[0]);
        return;
      case ExprKind::IsNull:
        operand(*e.args[0]);
        out_ += e.negated ? " IS NOT NULL" : " IS NULL";
        return;
      case ExprKind::Like:
        like(e);
        return;
      case ExprKind::Between:
        between(e);
        return;
      case ExprKind::InList:
        inList(e);
        return;
      case ExprKind::InQuery:
        inQuery(e);
        return;
      case ExprKind::Exists:
        out_ += "EXISTS (";
        query(*e.query);
        out_ += ')';
        return;
      case ExprKind::Subquery:
        scalarSubquery(*e.query);
        return;
      case ExprKind::Case:
        caseExpr(e);
        return;
      case ExprKind::Call:
        if (e.function)
          catalogCall(e);
        else
          builtin(e);
        return;
    }
  }

  // Text operands are numbers to Oracle; a date keeps its day count.
  static Type ArithSide(const Expr& x) { return x.type == Type::Text ? Type::Number : Type::Unknown; }

  static bool Chained(const Expr& e) { return e.kind == ExprKind::Arith && e.op != Op::Div; }

  static size_t ChainOperands(const Expr& e) {
    return Chained(e) ? ChainOperands(*e.args[0]) + ChainOperands(*e.args[1]) : 1;
  }

  void arith(const Expr& e) {
    if (e.op == Op::Div) {
      out_ += fn::kDivide;
      out_ += '(';
      exprAs(*e.args[0], ArithSide(*e.args[0]));
      out_ += ", ";
      exprAs(*e.args[1], ArithSide(*e.args[1]));
      out_ += ')';
      return;
    }
    // SQLite's doubles run on to infinity and its dates past year 9999, while Oracle raises at its limits after
    // every operation. A tree of +, - and * is one call that checks each step: a call per operator would nest
    // SQLite's parser one level deeper per operator. A tree with more operands than a call takes keeps its
    // largest part that leaves the rest within one call (both halves, when no such part exists) as calls of
    // their own.
    const size_t total = ChainOperands(e);
    std::vector<const Expr*> own;
    if (total > kMaxCallArgs - 1) {
      const Expr* part = &e;
      for (;;) {
        const Expr* bigger =
            part->args[ChainOperands(*part->args[0]) >= ChainOperands(*part->args[1]) ? 0 : 1].get();
        if (!Chained(*bigger) || total - ChainOperands(*bigger) + 1 > kMaxCallArgs - 1) break;
        part = bigger;
      }
      if (part == &e)
        own = {e.args[0].get(), e.args[1].get()};
      else
        own = {part};
    }
    std::string program;
    std::vector<const Expr*> operands;
    auto walk = [&](auto&& self, const Expr& x) -> void {
      if (&x != &e && (!Chained(x) || std::find(own.begin(), own.end(), &x) != own.end())) {
        program += 'v';
        operands.push_back(&x);
        return;
      }
      self(self, *x.args[0]);
      self(self, *x.args[1]);
      program += ArithStep(x.op, x.type == Type::Date);
    };
    walk(walk, e);
    out_ += fn::kArith;
    out_ += "('";
    out_ += program;
    out_ += '\'';
    for (const Expr* x : operands) {
      out_ += ", ";
      if (Chained(*x))
        arith(*x);
      else
        exprAs(*x, ArithSide(*x));
    }
    out_ += ')';
  }

  static const char* CompareOp(Op op) {
    switch (op) {
      case Op::Eq:
        return " = ";
      case Op::Ne:
        return " <> ";
      case Op::Lt:
        return " < ";
      case Op::Le:
        return " <= ";
      case Op::Gt:
        return " > ";
      default:
        return " >= ";
    }
  }

  void compare(const Expr& a, Op op, const Expr& b) {
    // Two text literals are both CHAR to Oracle, which compares them blank-padded: trailing blanks do not count.
    if (a.kind == ExprKind::String && b.kind == ExprKind::String) {
      auto unpadded = [](const std::string& t) {
        return std::string_view(t).substr(0, t.find_last_not_of(' ') + 1);
      };
      text(unpadded(a.text));
      out_ += CompareOp(op);
      text(unpadded(b.text));
      return;
    }
    Type t = ComparisonType(a.type, b.type);
    operand(a, true, t);
    out_ += CompareOp(op);
    operand(b, true, t);
  }

  void like(const Expr& e) {
    if (e.negated) out_ += "NOT (";
    const Expr& value = *e.args[0];
    Type t = value.type;
    exprAs(value, t == Type::Number || t == Type::Date ? Type::Text : Type::Unknown);
    out_ += " GLOB ";
    const Expr& pattern = *e.args[1];
    const Expr* escape = e.args.size() > 2 ? e.args[2].get() : nullptr;
    bool literal = pattern.kind == ExprKind::String && (!escape || escape->kind == ExprKind::String);
    if (literal) {
      text(LikeToGlob(pattern.text, escape ? escape->text : std::string()));
    } else if (pattern.kind == ExprKind::Null || (escape && escape->kind == ExprKind::Null)) {
      out_ += "NULL";
    } else {
      call(fn::kLikeToGlob, {&pattern, escape}, Type::Text);
    }
    if (e.negated) out_ += ')';
  }

  void between(const Expr& e) {
    const Expr& x = *e.args[0];
    Type lo = ComparisonType(x.type, e.args[1]->type), hi = ComparisonType(x.type, e.args[2]->type);
    if (e.negated) out_ += "NOT ";
    out_ += '(';
    if (lo == hi) {
      operand(x, true, lo);
      out_ += " BETWEEN ";
      operand(*e.args[1], true, lo);
      out_ += " AND ";
      operand(*e.args[2], true, lo);
    } else {
      compare(x, Op::Ge, *e.args[1]);
      out_ += " AND ";
      compare(x, Op::Le, *e.args[2]);
    }
    out_ += ')';
  }

  void inList(const Expr& e) {
    const Expr& x = *e.args[0];
    Type t = ComparisonType(x.type, e.args[1]->type);
    bool uniform = true;
    for (size_t i = 2; i < e.args.size(); ++i) uniform = uniform && ComparisonType(x.type, e.args[i]->type) == t;
    if (e.negated) out_ += "NOT ";
    out_ += '(';
    if (uniform) {
      operand(x, true, t);
      out_ += " IN (";
      for (size_t i = 1; i < e.args.size(); ++i) {
        if (i > 1) out_ += ", ";
        exprAs(*e.args[i], t);
      }
      out_ += ')';
    } else {
      for (size_t i = 1; i < e.args.size(); ++i) {
        if (i > 1) out_ += " OR ";
        out_ += '(';
        compare(x, Op::Eq, *e.args[i]);
        out_ += ')';
      }
    }
    out_ += ')';
  }

  void inQuery(const Expr& e) {
    const Expr& x = *e.args[0];
    const ColumnDef& col = e.query->columns[0];
    Type t = ComparisonType(x.type, col.type);
    if (e.negated) out_ += "NOT ";
    out_ += '(';
    operand(x, true, t);
    out_ += " IN (";
    if (Converts(col.type, t)) {
      out_ += "SELECT ";
      Expr ref(ExprKind::Column);
      ref.type = col.type;
      converted(ref, t, [&] { quote(col.sqlName); });
      out_ += " FROM (";
      query(*e.query);
      out_ += ')';
    } else {
      query(*e.query);
    }
    out_ += "))";
  }

  // Oracle raises ORA-01427 when a scalar sub-select yields more than one row; SQLite would take the first.
  // A block that aggregates without GROUP BY yields exactly one row and needs no check. A plain block takes the
  // check as its select item; any other goes inside a derived table, which nests SQLite's parser deeper.
  void scalarSubquery(const Query& q) {
    out_ += '(';
    const Select* s = q.select.get();
    if (s && s->aggregate && s->groupBy.empty()) {
      query(q);
    } else if (s && !s->aggregate && !s->distinct && s->orderBy.empty() && s->items.size() == 1 &&
               s->items[0].expr && !HasWindow(*s->items[0].expr)) {
      select(*s, true);
    } else {
      out_ += "SELECT ";
      out_ += fn::kSingle;
      out_ += '(';
      quote(q.columns[0].sqlName);
      out_ += ") FROM (";
      query(q);
      out_ += " LIMIT 2)";
    }
    out_ += ')';
  }

  // Whether e is written as a searched CASE ("CASE WHEN condition THEN ..."), as DECODE always is.
  static bool Searched(const Expr& e) {
    if (e.kind == ExprKind::Call) return e.builtin && e.builtin->rule == BuiltinRule::Decode;
    if (e.kind != ExprKind::Case) return false;
    if (!e.operand) return true;
    Type t = ComparisonType(e.operand->type, e.whens[0]->type);
    for (const ExprPtr& w : e.whens)
      if (ComparisonType(e.operand->type, w->type) != t) return true;
    return false;
  }

  // The branches of a searched CASE or DECODE (DECODE(x, s1, r1, ..., default) compares null-safe, as IS does).
  static size_t Branches(const Expr& e) {
    return e.kind == ExprKind::Case ? e.whens.size() : (e.args.size() - 1) / 2;
  }

  static const Expr& BranchResult(const Expr& e, size_t i) {
    return e.kind == ExprKind::Case ? *e.thens[i] : *e.args[2 * i + 2];
  }

  static const Expr* Otherwise(const Expr& e) {
    if (e.kind == ExprKind::Case) return e.elseExpr.get();
    return e.args.size() % 2 == 0 ? e.args.back().get() : nullptr;
  }

  void branchCondition(const Expr& e, size_t i) {
    if (e.kind == ExprKind::Case) {
      if (e.operand)
        compare(*e.operand, Op::Eq, *e.whens[i]);
      else
        exprAs(*e.whens[i], Type::Unknown);
      return;
    }
    Type t = ComparisonType(e.args[0]->type, e.args[1]->type);
    operand(*e.args[0], true, t);
    out_ += " IS ";
    operand(*e.args[2 * i + 1], true, t);
  }

  // Whether a searched CASE or DECODE inside another may go on as further branches of the outer one.
  static bool Flattens(const Expr& inner, Type result) { return Searched(inner) && !Converts(inner.type, result); }

  // The branches of a searched CASE or DECODE from its first WHEN on, without END. Nested, each level would take
  // SQLite's parser several levels deeper, so a searched one that needs no conversion goes on as further
  // branches of this one: in the ELSE part as they stand ("DECODE(x, 1, 'a', DECODE(x, 2, 'b', ...))"), in the
  // last THEN behind a branch that takes the ELSE part whenever the last condition is not true
  // ("CASE WHEN a THEN CASE WHEN b THEN ...").
  void searchedBranches(const Expr& e, Type result) {
    const size_t n = Branches(e);
    const Expr* otherwise = Otherwise(e);
    for (size_t i = 0; i < n; ++i) {
      const Expr& then = BranchResult(e, i);
      out_ += " WHEN ";
      if (i + 1 == n && Flattens(then, result)) {
        out_ += '(';
        branchCondition(e, i);
        out_ += ") IS NOT TRUE THEN ";
        if (otherwise)
          exprAs(*otherwise, result);
        else
          out_ += "NULL";
        searchedBranches(then, then.type);
        return;
      }
      branchCondition(e, i);
      out_ += " THEN ";
      exprAs(then, result);
    }
    if (!otherwise) return;
    if (Flattens(*otherwise, result)) {
      searchedBranches(*otherwise, otherwise->type);
      return;
    }
    out_ += " ELSE ";
    exprAs(*otherwise, result);
  }

  void caseExpr(const Expr& e) {
    out_ += "CASE";
    if (Searched(e)) {
      searchedBranches(e, e.type);
      out_ += " END";
      return;
    }
    Type t = ComparisonType(e.operand->type, e.whens[0]->type);
    out_ += ' ';
    exprAs(*e.operand, t);
    for (size_t i = 0; i < e.whens.size(); ++i) {
      out_ += " WHEN ";
      exprAs(*e.whens[i], t);
      out_ += " THEN ";
      exprAs(*e.thens[i], e.type);
    }
    if (e.elseExpr) {
      out_ += " ELSE ";
      exprAs(*e.elseExpr, e.type);
    }
    out_ += " END";
  }

  void catalogCall(const Expr& e) {
    quote(e.function->sqliteName);
    out_ += '(';
    for (size_t i = 0; i < e.args.size(); ++i) {
      if (i) out_ += ", ";
      expr(*e.args[i]);
    }
    out_ += ')';
  }

  void window(const Expr& e) {
    if (!e.over) return;
    out_ += " OVER (";
    if (!e.over->partition.empty()) {
      out_ += "PARTITION BY ";
      for (size_t i = 0; i < e.over->partition.size(); ++i) {
        if (i) out_ += ", ";
        expr(*e.over->partition[i]);
      }
    }
    if (!e.over->order.empty()) {
      if (!e.over->partition.empty()) out_ += ' ';
      out_ += "ORDER BY ";
      for (size_t i = 0; i < e.over->order.size(); ++i) {
        if (i) out_ += ", ";
        orderKey(e.over->order[i]);
      }
    }
    out_ += ')';
  }

  // A Plain built-in: its SQLite function over the arguments as they are, but a date where a text is taken is
  // first written as Oracle writes it; numbers convert at run time. A ranking function adds its window.
  void plainCall(const Expr& e) {
    const BuiltinFunction& b = *e.builtin;
    out_ += b.sqliteName;
    out_ += '(';
    for (size_t i = 0; i < e.args.size(); ++i) {
      if (i) out_ += ", ";
      const Expr& a = *e.args[i];
      exprAs(a, b.argKind(i) == 'T' && a.type == Type::Date ? Type::Text : Type::Unknown);
    }
    out_ += ')';
    window(e);
  }

  // fn over the operands [begin, end) of an associative function: one operand as it is, more than a call
  // takes as calls over parts of them.
  template <typename Each>
  void variadic(std::string_view fn, size_t begin, size_t end, Each each) {
    const size_t n = end - begin;
    if (n == 1) {
      each(begin);
      return;
    }
    const size_t per = n <= kMaxCallArgs ? 1 : (n + kMaxCallArgs - 1) / kMaxCallArgs;
    out_ += fn;
    out_ += '(';
    for (size_t i = begin; i < end; i += per) {
      if (i > begin) out_ += ", ";
      variadic(fn, i, std::min(end, i + per), each);
    }
    out_ += ')';
  }

  void list(std::string_view fn, const Expr& e, Type as) {
    variadic(fn, 0, e.args.size(), [&](size_t i) { exprAs(*e.args[i], as); });
  }

  void aggregate(std::string_view fn, const Expr& e, Type as) {
    out_ += fn;
    out_ += '(';
    if (e.star) {
      out_ += '*';
    } else {
      if (e.distinct) out_ += "DISTINCT ";
      exprAs(*e.args[0], as);
    }
    out_ += ')';
    window(e);
  }

  void builtin(const Expr& e) {
    const auto& a = e.args;
    auto arg = [&](size_t i) -> const Expr* { return i < a.size() ? a[i].get() : nullptr; };
    Type first = a.empty() ? Type::Unknown : a[0]->type;
    switch (e.builtin->rule) {
      case BuiltinRule::Plain:
        plainCall(e);
        return;
      case BuiltinRule::Decode:
        out_ += "CASE";
        searchedBranches(e, e.type);
        out_ += " END";
        return;
      case BuiltinRule::Nvl:
        if (a[0]->kind == ExprKind::Null) {
          exprAs(*a[1], e.type);
          return;
        }
        call("coalesce", {a[0].get(), a[1].get()}, e.type);
        return;
      case BuiltinRule::Nvl2:
        out_ += "CASE WHEN ";
        operand(*a[0]);
        out_ += " IS NOT NULL THEN ";
        exprAs(*a[1], e.type);
        out_ += " ELSE ";
        exprAs(*a[2], e.type);
        out_ += " END";
        return;
      case BuiltinRule::Coalesce:
        list("coalesce", e, e.type);
        return;
      case BuiltinRule::Nullif:
        out_ += "CASE WHEN ";
        compare(*a[0], Op::Eq, *a[1]);
        out_ += " THEN NULL ELSE ";
        expr(*a[0]);
        out_ += " END";
        return;
      case BuiltinRule::Greatest:
        list("max", e, e.type);
        return;
      case BuiltinRule::Least:
        list("min", e, e.type);
        return;
      case BuiltinRule::Count:
        aggregate("count", e, Type::Unknown);
        return;
      case BuiltinRule::Sum:
        aggregate(fn::kSum, e, Type::Number);
        return;
      case BuiltinRule::Avg:
        aggregate(fn::kAvg, e, Type::Number);
        return;
      case BuiltinRule::Min:
        aggregate("min", e, Type::Unknown);
        return;
      case BuiltinRule::Max:
        aggregate("max", e, Type::Unknown);
        return;
      case BuiltinRule::ToChar:
        if (first == Type::Date) {
          call(fn::kDateFormat, {arg(0), arg(1)});
        } else if (first == Type::Text && a.size() == 1) {
          expr(*a[0]);
        } else if (a.size() == 1) {
          call(fn::kToText, {arg(0)});
        } else {
          call(fn::kNumberFormat, {arg(0), arg(1)});
        }
        return;
      case BuiltinRule::ToNumber:
        if (first == Type::Number)
          expr(*a[0]);
        else
          call(fn::kToNumber, {arg(0)});
        return;
      case BuiltinRule::ToDate:
        if (first == Type::Date && a.size() == 1)
          expr(*a[0]);
        else
          call(fn::kToDate, {arg(0), arg(1)});
        return;
      case BuiltinRule::Trunc:
        call(first == Type::Date ? fn::kTruncDate : fn::kTrunc, {arg(0), arg(1)});
        return;
      case BuiltinRule::Round:
        call(first == Type::Date ? fn::kRoundDate : fn::kRound, {arg(0), arg(1)});
        return;
    }
  }

  std::string out_;
};

void EmitInto(const Statement& st, Emitter& emitter, std::vector<std::string>& out) {
  if (st.kind == Statement::Kind::Block) {
    for (const auto& inner : st.body) EmitInto(*inner, emitter, out);
    return;
  }
  if (st.kind == Statement::Kind::Null) return;
  out.push_back(emitter.statement(st));
}

}  // namespace

std::vector<std::string> Emit(const Statement& st) {
  Emitter emitter;
  std::vector<std::string> out;
  EmitInto(st, emitter, out);
  return out;
}

}  // namespace est03::db::oracle
