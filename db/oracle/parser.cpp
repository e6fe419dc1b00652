// Recursive-descent parser of the dialect. Keywords are unquoted identifiers compared in upper case; a quoted
// identifier is never a keyword. Precedence, lowest first: OR, AND, NOT, comparison and the other predicates,
// + - ||, * /, unary sign. "(+)" right after a column reference is Oracle's outer-join mark.
#include "db/oracle/parser.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "db/errors.h"
#include "db/oracle/values.h"

namespace est03::db::oracle {

using namespace ast;

namespace {

// Words that end an expression or a FROM item rather than name an alias.
constexpr std::array<std::string_view, 48> kReserved = {
    "ALL",    "AND",   "ANY",      "AS",      "ASC",   "BETWEEN", "BY",        "CASE",  "CONNECT", "CROSS",
    "DELETE", "DESC",  "DISTINCT", "ELSE",    "END",   "EXCEPT",  "EXISTS",    "FETCH", "FOR",     "FROM",
    "FULL",   "GROUP", "HAVING",   "IN",      "INNER", "INSERT",  "INTERSECT", "INTO",  "IS",      "JOIN",
    "LEFT",   "LIKE",  "MINUS",    "NATURAL", "NOT",   "NULL",    "ON",        "OR",    "ORDER",   "OUTER",
    "PRIOR",  "RIGHT", "SELECT",   "SET",     "START", "THEN",    "UNION",     "WHERE",
};

// Ident values are upper case, so only upper-case words match. Six words are checked outside the
// 48-entry array.
bool IsReserved(std::string_view word) {
  for (std::string_view r : kReserved)
    if (r == word) return true;
  return word == "USING" || word == "VALUES" || word == "WHEN" || word == "WITH" || word == "UPDATE" ||
         word == "UNIQUE";
}

// Deepest nesting of expressions and queries the parser builds: a chain "a + b + c" counts one level per
// operator, as its tree does. The analyzer and the emitter walk the tree recursively, so this bounds their stack
// too; Oracle itself stops nesting sub-selects at 255.
constexpr int kMaxDepth = 255;

// Oracle's limit on the values of an IN list.
constexpr size_t kMaxInList = 1000;

// Error texts shared by several call sites; value() takes the one that fits where a stray
// condition would stand.
constexpr const char* kNotCondition = "ORA-00920: invalid relational operator";
constexpr const char* kMissingParen = "ORA-00907: missing right parenthesis";
constexpr const char* kNotEnded = "ORA-00933: SQL command not properly ended";
constexpr const char* kMissingKeyword = "ORA-00905: missing keyword";

// Oracle's SQL has conditions (comparisons, the other predicates, AND, OR, NOT) and values, and takes neither
// where the other belongs: a condition is no value before 23ai.
bool IsCondition(const Expr& e) {
  // Judged by kind alone; a parenthesized condition keeps its node's kind (parsePrimary returns
  // the inner node), so "(a = b)" is still a condition.
  switch (e.kind) {
    case ExprKind::Compare:
    case ExprKind::And:
    case ExprKind::Or:
    case ExprKind::Not:
    case ExprKind::IsNull:
    case ExprKind::Like:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
    case ExprKind::Exists:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void Unsupported(const std::string& what) {
  throw DatabaseError("Oracle dialect: " + what + " is not supported");
}

// Holds references into the LexResult, which must outlive it; p_ is the index of the next token
// and only moves forward.
class Parser {
 public:
  // tokens always end with Tok::End, so t_.back() is a valid answer for any look-ahead past the
  // end.
  explicit Parser(const LexResult& lex) : lex_(lex), t_(lex.tokens) {}

  // Allows one ";" and then one "/", in that order, so "SELECT 1 FROM t;\n/" parses. parseBlock
  // stops before the ";" after END, leaving this step to consume it.
  std::unique_ptr<Statement> parseTop() {
    auto stmt = parseStatement();
    accept(Tok::Semicolon);
    accept(Tok::Slash);  // SQL*Plus's terminator, also after a block's "END;"
    if (peek().kind != Tok::End) syntax("ORA-00933: SQL command not properly ended");
    return stmt;
  }

 private:
  // One more level of nesting for as long as it lives; deeper() adds another (an operator of a chain).
  class Nest {
   public:
    explicit Nest(Parser& p) : p_(p) { deeper(); }
    // added_ counts the constructor's level plus every deeper() call, so one object can release a
    // whole operator chain.
    ~Nest() { p_.depth_ -= added_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    void deeper() {
      ++added_;
      // Levels 1 to 255 pass; the 256th throws.
      if (++p_.depth_ > kMaxDepth)
        throw DatabaseError("Oracle dialect: the statement is nested too deeply (more than " +
                            std::to_string(kMaxDepth) + " levels)");
    }

   private:
    Parser& p_;
    int added_ = 0;
  };

  // ---- token helpers ----
  const Token& peek(size_t ahead = 0) const {
    size_t i = p_ + ahead;
    return i < t_.size() ? t_[i] : t_.back();
  }
  // Needs Tok::Ident, so a quoted identifier like "SELECT" never counts as a keyword.
  bool isKw(std::string_view kw, size_t ahead = 0) const {
    const Token& t = peek(ahead);
    return t.kind == Tok::Ident && t.value == kw;
  }
  bool acceptKw(std::string_view kw) {
    if (!isKw(kw)) return false;
    ++p_;
    return true;
  }
  bool accept(Tok kind) {
    if (peek().kind != kind) return false;
    ++p_;
    return true;
  }
  void expectKw(std::string_view kw, const char* error = "ORA-00905: missing keyword") {
    if (!acceptKw(kw)) syntax(error);
  }
  void expect(Tok kind, const char* error) {
    if (!accept(kind)) syntax(error);
  }
  void expectRParen() { expect(Tok::RParen, "ORA-00907: missing right parenthesis"); }

  // Points at the current token, quoting it as written through Spelling, or at the end of the
  // statement when only End is left.
  [[noreturn]] void syntax(const std::string& message) const {
    const Token& t = peek();
    if (t.kind == Tok::End) throw DatabaseError(message + " (at the end of the statement)");
    throw DatabaseError(message + " (near \"" + Spelling(lex_, t) + "\")");
  }

  // "FROM t WHERE ..." leaves WHERE alone because it is reserved, while any quoted identifier can
  // be an alias.
  bool isAliasToken() const {
    const Token& t = peek();
    return t.kind == Tok::QuotedIdent || (t.kind == Tok::Ident && !IsReserved(t.value));
  }

  // t is a reference into t_, which does not move, so it stays valid after p_ advances.
  std::string identifier(const char* error = "ORA-00904: invalid identifier") {
    const Token& t = peek();
    if (t.kind == Tok::QuotedIdent || (t.kind == Tok::Ident && !IsReserved(t.value))) {
      ++p_;
      return t.value;
    }
    syntax(error);
  }

  // a.b.c as written (unquoted parts upper-case)
  std::vector<std::string> identPath() {
    // Only the first part goes through identifier(), so later parts may be reserved words
    // ("a.select"). A dot not followed by an identifier, as in "t.*", is left for the caller.
    std::vector<std::string> path{identifier()};
    while (peek().kind == Tok::Dot && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) {
      ++p_;
      path.push_back(peek().value);
      ++p_;
    }
    return path;
  }

  // tokBegin and tokEnd are token indexes, with the end exclusive, set by finish() from the
  // cursor.
  ExprPtr make(ExprKind kind, size_t begin) {
    auto e = std::make_unique<Expr>(kind);
    e->tokBegin = static_cast<uint32_t>(begin);
    return e;
  }
  ExprPtr finish(ExprPtr e) {
    e->tokEnd = static_cast<uint32_t>(p_);
    return e;
  }

  // ---- statements ----
  std::unique_ptr<Statement> parseStatement() {
    auto stmt = std::make_unique<Statement>();
    const Token& t = peek();
    // A statement opening with "(" is taken as a query only; DML never starts that way.
    if (t.kind == Tok::LParen || isKw("SELECT")) {
      stmt->kind = Statement::Kind::Query;
      stmt->query = parseQuery();
      return stmt;
    }
    if (t.kind != Tok::Ident) syntax("ORA-00900: invalid SQL statement");
    const std::string& w = t.value;
    if (w == "INSERT") return parseInsert();
    if (w == "UPDATE") return parseUpdate();
    if (w == "DELETE") return parseDelete();
    if (w == "BEGIN") return parseBlock();
    if (w == "MERGE" || w == "WITH" || w == "CREATE" || w == "ALTER" || w == "DROP" || w == "TRUNCATE" ||
        w == "COMMIT" || w == "ROLLBACK" || w == "SAVEPOINT" || w == "LOCK" || w == "GRANT" || w == "REVOKE" ||
        w == "DECLARE" || w == "CALL" || w == "EXPLAIN" || w == "SET" || w == "COMMENT" || w == "RENAME")
      Unsupported(w);
    syntax("ORA-00900: invalid SQL statement");
  }

  // Unlike parseFromItem, this places no limit on the number of name parts.
  std::unique_ptr<FromItem> targetTable() {
    auto item = std::make_unique<FromItem>();
    item->table = DottedName(identPath());
    if (isAliasToken()) {
      item->alias = identifier();
      item->hasAlias = true;
    }
    return item;
  }

  std::unique_ptr<Statement> parseInsert() {
    ++p_;
    expectKw("INTO");
    auto stmt = std::make_unique<Statement>();
    stmt->kind = Statement::Kind::Insert;
    stmt->target = std::make_unique<FromItem>();
    stmt->target->table = DottedName(identPath());
    if (peek().kind == Tok::QuotedIdent || (peek().kind == Tok::Ident && !IsReserved(peek().value))) {
      stmt->target->alias = identifier();
      stmt->target->hasAlias = true;
    }
    // A "(" is a column list unless SELECT or another "(" follows, so "INSERT INTO t (SELECT ...)"
    // and "INSERT INTO t ((SELECT ...))" read as queries. Only the last part of each column path
    // is kept: "t.c" stores "c".
    if (peek().kind == Tok::LParen && !isKw("SELECT", 1) && peek(1).kind != Tok::LParen) {
      ++p_;
      do {
        std::vector<std::string> path = identPath();
        stmt->columns.push_back(path.back());
      } while (accept(Tok::Comma));
      expectRParen();
    }
    if (acceptKw("VALUES")) {
      expect(Tok::LParen, "ORA-00906: missing left parenthesis");
      // The error applies only when a whole value is a parenthesized condition such as "(a = b)".
      // "1 = 1" stops at "=" and then fails on the missing ")".
      do stmt->values.push_back(value("ORA-00917: missing comma"));
      while (accept(Tok::Comma));
      expectRParen();
    } else if (isKw("SELECT") || peek().kind == Tok::LParen) {
      stmt->query = parseQuery();
    } else {
      syntax("ORA-00926: missing VALUES keyword");
    }
    return stmt;
  }

  std::unique_ptr<Statement> parseUpdate() {
    ++p_;
    auto stmt = std::make_unique<Statement>();
    stmt->kind = Statement::Kind::Update;
    stmt->target = targetTable();
    expectKw("SET");
    do {
      if (peek().kind == Tok::LParen) Unsupported("UPDATE ... SET (columns) = (sub-select)");
      std::vector<std::string> path = identPath();
      // A qualified SET column may have two parts, and its qualifier must be the alias when one
      // exists, otherwise the table name as stored. "UPDATE t x SET t.c = 1" is therefore
      // ORA-00904.
      if (path.size() > 2 ||
          (path.size() == 2 && path[0] != (stmt->target->hasAlias ? stmt->target->alias : stmt->target->table)))
        throw DatabaseError("ORA-00904: \"" + DottedName(path) + "\": invalid identifier");
      stmt->columns.push_back(path.back());
      expect(Tok::Eq, "ORA-00927: missing equal sign");
      stmt->values.push_back(value(kNotEnded));
    } while (accept(Tok::Comma));
    if (acceptKw("WHERE")) stmt->where = condition();
    return stmt;
  }

  std::unique_ptr<Statement> parseDelete() {
    ++p_;
    // FROM is optional, so "DELETE t" and "DELETE FROM t" parse alike.
    acceptKw("FROM");
    auto stmt = std::make_unique<Statement>();
    stmt->kind = Statement::Kind::Delete;
    stmt->target = targetTable();
    if (acceptKw("WHERE")) stmt->where = condition();
    return stmt;
  }

  std::unique_ptr<Statement> parseBlock() {
    ++p_;
    auto block = std::make_unique<Statement>();
    block->kind = Statement::Kind::Block;
    // "BEGIN END;" yields an empty body. Every inner statement needs its own ";".
    while (!isKw("END")) {
      if (peek().kind == Tok::End) syntax("PLS-00103: Encountered the symbol \"end-of-file\"");
      if (isKw("EXCEPTION")) Unsupported("an EXCEPTION section");
      if (isKw("BEGIN")) Unsupported("a nested block");
      std::unique_ptr<Statement> inner;
      if (acceptKw("NULL")) {
        inner = std::make_unique<Statement>();
        inner->kind = Statement::Kind::Null;
      } else if (isKw("INSERT")) {
        inner = parseInsert();
      } else if (isKw("UPDATE")) {
        inner = parseUpdate();
      } else if (isKw("DELETE")) {
        inner = parseDelete();
      } else if (isKw("SELECT")) {
        throw DatabaseError("PLS-00428: an INTO clause is expected in this SELECT statement");
      } else if (peek().kind == Tok::Ident && !IsReserved(peek().value)) {
        inner = parseCallStatement();
      } else {
        syntax("PLS-00103: Encountered an unexpected symbol");
      }
      expect(Tok::Semicolon, "PLS-00103: Encountered an unexpected symbol (expecting \";\")");
      block->body.push_back(std::move(inner));
    }
    ++p_;
    // One optional label after END; the ";" that must follow is left for parseTop.
    if (peek().kind == Tok::Ident && !IsReserved(peek().value)) ++p_;  // END label
    if (peek().kind != Tok::Semicolon) syntax("PLS-00103: Encountered the symbol \"end-of-file\"");
    return block;
  }

  std::unique_ptr<Statement> parseCallStatement() {
    size_t begin = p_;
    auto call = make(ExprKind::Call, begin);
    call->path = identPath();
    // A following "=" or "." cannot continue a call, and is reported as an assignment.
    if (peek().kind == Tok::Eq || peek().kind == Tok::Dot) Unsupported("a PL/SQL assignment");
    // Both "p;" and "p();" give a call with no arguments.
    if (peek().kind == Tok::LParen) {
      ++p_;
      if (peek().kind != Tok::RParen) {
        do call->args.push_back(value(kMissingParen));
        while (accept(Tok::Comma));
      }
      expectRParen();
    }
    auto stmt = std::make_unique<Statement>();
    stmt->kind = Statement::Kind::Call;
    stmt->call = finish(std::move(call));
    return stmt;
  }

  // ---- queries ----
  std::unique_ptr<Query> parseQuery() {
    // The query counts one level, and each set operator one more (nest.deeper below).
    Nest nest(*this);
    std::unique_ptr<Query> q = parseQueryTerm();
    for (;;) {
      SetOp op;
      // Set operators combine left to right with no precedence among them: "a UNION b MINUS c" is
      // (a UNION b) MINUS c.
      if (acceptKw("UNION")) {
        op = acceptKw("ALL") ? SetOp::UnionAll : SetOp::Union;
      } else if (acceptKw("MINUS")) {
        op = SetOp::Minus;
      } else if (acceptKw("INTERSECT")) {
        op = SetOp::Intersect;
      } else if (isKw("EXCEPT")) {
        syntax("ORA-00933: SQL command not properly ended");
      } else {
        break;
      }
      nest.deeper();
      auto compound = std::make_unique<Query>();
      compound->op = op;
      compound->left = std::move(q);
      compound->right = parseQueryTerm();
      q = std::move(compound);
    }
    if (isKw("ORDER")) {
      ++p_;
      expectKw("BY");
      std::vector<OrderItem> order = parseOrderList();
      // A single SELECT, parenthesized or not, takes the ORDER BY itself; a compound keeps it on
      // the Query node. A second ORDER BY on the same SELECT is refused.
      if (q->select && q->select->orderBy.empty())
        q->select->orderBy = std::move(order);
      else if (!q->select && q->orderBy.empty())
        q->orderBy = std::move(order);
      else
        Unsupported("ORDER BY after a parenthesized query that has its own ORDER BY");
    }
    if (isKw("FOR")) Unsupported("FOR UPDATE");
    // OFFSET is not reserved, so this check is what stops it before it could be read as anything
    // else.
    if (isKw("FETCH") || isKw("OFFSET")) Unsupported(peek().value);
    return q;
  }

  std::unique_ptr<Query> parseQueryTerm() {
    // Parenthesized terms recurse through parseQuery, so each pair of parentheses adds a nesting
    // level.
    if (accept(Tok::LParen)) {
      std::unique_ptr<Query> q = parseQuery();
      expectRParen();
      q->parenthesized = true;
      return q;
    }
    if (!isKw("SELECT")) syntax("ORA-00928: missing SELECT keyword");
    auto q = std::make_unique<Query>();
    q->select = parseSelect();
    return q;
  }

  std::unique_ptr<Select> parseSelect() {
    ++p_;  // SELECT
    auto s = std::make_unique<Select>();
    if (acceptKw("DISTINCT") || acceptKw("UNIQUE"))
      s->distinct = true;
    else
      acceptKw("ALL");
    do s->items.push_back(parseSelectItem());
    while (accept(Tok::Comma));
    if (isKw("INTO")) Unsupported("SELECT ... INTO");
    if (!acceptKw("FROM")) syntax("ORA-00923: FROM keyword not found where expected");
    parseFrom(*s);
    if (acceptKw("WHERE")) s->where = condition();
    if (isKw("CONNECT") || isKw("START")) Unsupported("CONNECT BY");
    // Two passes accept GROUP BY and HAVING in either order, each at most once. A repeated clause
    // is left unconsumed and ends in parseTop's ORA-00933.
    for (int clause = 0; clause < 2; ++clause) {
      if (s->groupBy.empty() && isKw("GROUP")) {
        ++p_;
        expectKw("BY");
        if (isKw("ROLLUP") || isKw("CUBE") || isKw("GROUPING")) Unsupported(peek().value);
        do s->groupBy.push_back(value(kNotEnded));
        while (accept(Tok::Comma));
      } else if (!s->having && acceptKw("HAVING")) {
        s->having = condition();
      }
    }
    return s;
  }

  SelectItem parseSelectItem() {
    SelectItem item;
    // The token range covers the item's expression but not its alias.
    item.tokBegin = static_cast<uint32_t>(p_);
    if (accept(Tok::Star)) {
      item.star = true;
      item.tokEnd = static_cast<uint32_t>(p_);
      return item;
    }
    // T.* and S.T.*
    if (peek().kind == Tok::Ident || peek().kind == Tok::QuotedIdent) {
      // Scans ident-dot pairs ahead without consuming. For "s.t.*", k stops at 2 where peek(4) is
      // "*"; the qualifier is peek(0), peek(2) = s, t, and p_ moves by 5. If no "*" ends the run,
      // as in "t.c", nothing is consumed and the item parses as an expression.
      size_t k = 0;
      while ((peek(k).kind == Tok::Ident || peek(k).kind == Tok::QuotedIdent) && peek(k + 1).kind == Tok::Dot) {
        if (peek(k + 2).kind == Tok::Star) {
          for (size_t j = 0; j <= k; j += 2) item.starQualifier.push_back(peek(j).value);
          p_ += k + 3;
          item.star = true;
          item.tokEnd = static_cast<uint32_t>(p_);
          return item;
        }
        k += 2;
      }
    }
    // "SELECT 1 = 1 FROM t" stops the value at "=", so parseSelect reports the missing FROM
    // (ORA-00923).
    item.expr = value("ORA-00923: FROM keyword not found where expected");
    item.tokEnd = static_cast<uint32_t>(p_);
    if (acceptKw("AS")) {
      // After AS a reserved word is ORA-00923; without AS a reserved word simply ends the item.
      item.alias = identifier("ORA-00923: FROM keyword not found where expected");
      item.hasAlias = true;
    } else if (isAliasToken()) {
      item.alias = identifier();
      item.hasAlias = true;
    }
    return item;
  }

  void parseFrom(Select& s) {
    s.from.push_back(parseFromItem());
    for (;;) {
      JoinKind join;
      // Comma items keep FromItem's default join kind and have no ON.
      if (accept(Tok::Comma)) {
        s.from.push_back(parseFromItem());
        continue;
      }
      if (acceptKw("JOIN")) {
        join = JoinKind::Inner;
      } else if (isKw("INNER") && isKw("JOIN", 1)) {
        p_ += 2;
        join = JoinKind::Inner;
      } else if (isKw("LEFT")) {
        ++p_;
        acceptKw("OUTER");
        expectKw("JOIN");
        join = JoinKind::Left;
      } else if (isKw("RIGHT") || isKw("FULL") || isKw("CROSS") || isKw("NATURAL")) {
        Unsupported(peek().value + " JOIN");
      } else {
        break;
      }
      auto item = parseFromItem();
      item->join = join;
      if (isKw("USING")) Unsupported("JOIN ... USING");
      // Every ANSI join needs ON; its condition stays on the item that follows the JOIN keyword.
      expectKw("ON");
      item->on = condition();
      s.from.push_back(std::move(item));
    }
  }

  std::unique_ptr<FromItem> parseFromItem() {
    auto item = std::make_unique<FromItem>();
    // A "(" here always opens an inline view query.
    if (accept(Tok::LParen)) {
      item->query = parseQuery();
      expectRParen();
    } else {
      if (isKw("TABLE") && peek(1).kind == Tok::LParen) Unsupported("TABLE()");
      if (peek().kind != Tok::Ident && peek().kind != Tok::QuotedIdent) syntax("ORA-00903: invalid table name");
      std::vector<std::string> path = identPath();
      // At most schema.table; a third part is ORA-00933.
      if (path.size() > 2) syntax("ORA-00933: SQL command not properly ended");
      item->table = DottedName(path);
    }
    // AS before a table alias is refused with ORA-00933.
    if (isKw("AS")) syntax("ORA-00933: SQL command not properly ended");
    if (isAliasToken()) {
      item->alias = identifier();
      item->hasAlias = true;
    }
    return item;
  }

  std::vector<OrderItem> parseOrderList() {
    std::vector<OrderItem> items;
    do {
      OrderItem o;
      // Order keys are values, so "ORDER BY a = b" fails; nulls stays at its default unless NULLS
      // FIRST or LAST follows.
      o.expr = value(kNotEnded);
      if (acceptKw("DESC"))
        o.desc = true;
      else
        acceptKw("ASC");
      if (acceptKw("NULLS")) {
        if (acceptKw("FIRST"))
          o.nulls = OrderItem::Nulls::First;
        else if (acceptKw("LAST"))
          o.nulls = OrderItem::Nulls::Last;
        else
          syntax("ORA-00933: SQL command not properly ended");
      }
      items.push_back(std::move(o));
    } while (accept(Tok::Comma));
    return items;
  }

  // ---- expressions ----
  ExprPtr parseExpr() {
    // Each full expression adds one nesting level before descending from OR.
    Nest nest(*this);
    return parseOr();
  }

  // Where Oracle wants a condition (WHERE, HAVING, ON, a searched CASE's WHEN).
  ExprPtr condition() { return asCondition(parseExpr()); }

  ExprPtr asCondition(ExprPtr e) {
    // "WHERE a + 1" ends here with ORA-00920.
    if (!IsCondition(*e)) syntax(kNotCondition);
    return e;
  }

  // Where Oracle wants a value: an expression without comparisons or logical operators, so that whatever
  // follows one meets the error of what may come next there ("SELECT 1 = 1 ..." misses its FROM); error: a
  // parenthesized condition standing there as a whole.
  ExprPtr value(const char* error) {
    // Starts at the additive level, skipping predicates and logical operators, so a comparison
    // after a value is left for the caller to reject.
    Nest nest(*this);
    return asValue(parseAdditive(), error);
  }

  ExprPtr asValue(ExprPtr e, const char* error = kMissingParen) {
    // The default ORA-00907 suits operands: "(a = b) + 1" fails here.
    if (IsCondition(*e)) syntax(error);
    return e;
  }

  // "a OR b OR c" becomes one Or node with three args, so a chain of ORs adds no depth. Every arg
  // must be a condition.
  ExprPtr parseOr() {
    size_t begin = p_;
    ExprPtr left = parseAnd();
    if (!isKw("OR")) return left;
    auto e = make(ExprKind::Or, begin);
    e->args.push_back(asCondition(std::move(left)));
    while (acceptKw("OR")) e->args.push_back(asCondition(parseAnd()));
    return finish(std::move(e));
  }

  // Same flattening as parseOr, one level tighter: "a AND b AND c" is one And node.
  ExprPtr parseAnd() {
    size_t begin = p_;
    ExprPtr left = parseNot();
    if (!isKw("AND")) return left;
    auto e = make(ExprKind::And, begin);
    e->args.push_back(asCondition(std::move(left)));
    while (acceptKw("AND")) e->args.push_back(asCondition(parseNot()));
    return finish(std::move(e));
  }

  ExprPtr parseNot() {
    size_t begin = p_;
    // Each NOT nests a node, so each one adds a level: "NOT NOT x" is two.
    if (acceptKw("NOT")) {
      Nest nest(*this);
      auto e = make(ExprKind::Not, begin);
      e->args.push_back(asCondition(parseNot()));
      return finish(std::move(e));
    }
    return parsePredicate();
  }

  static Op ComparisonOp(Tok kind) {
    switch (kind) {
      case Tok::Eq:
        return Op::Eq;
      case Tok::Ne:
        return Op::Ne;
      case Tok::Lt:
        return Op::Lt;
      case Tok::Le:
        return Op::Le;
      case Tok::Gt:
        return Op::Gt;
      case Tok::Ge:
        return Op::Ge;
      default:
        return Op::None;
    }
  }

  // Takes at most one predicate after an additive operand. In "a = b = c" the second "=" is left
  // over and the caller rejects it.
  ExprPtr parsePredicate() {
    size_t begin = p_;
    ExprPtr left = parseAdditive();
    Op op = ComparisonOp(peek().kind);
    if (op != Op::None) {
      ++p_;
      // ANY, ALL and SOME after a comparison are refused before they could parse as anything else.
      if (isKw("ANY") || isKw("ALL") || isKw("SOME")) Unsupported("a comparison with " + peek().value);
      auto e = make(ExprKind::Compare, begin);
      e->op = op;
      e->args.push_back(asValue(std::move(left)));
      e->args.push_back(asValue(parseAdditive()));
      return finish(std::move(e));
    }
    if (acceptKw("IS")) {
      auto e = make(ExprKind::IsNull, begin);
      e->negated = acceptKw("NOT");
      expectKw("NULL");
      e->args.push_back(asValue(std::move(left)));
      return finish(std::move(e));
    }
    bool negated = false;
    // NOT is consumed here only when LIKE, BETWEEN or IN follows. Any other NOT is left
    // unconsumed.
    if (isKw("NOT") && (isKw("LIKE", 1) || isKw("BETWEEN", 1) || isKw("IN", 1))) {
      ++p_;
      negated = true;
    }
    if (acceptKw("LIKE")) {
      auto e = make(ExprKind::Like, begin);
      e->negated = negated;
      e->args.push_back(asValue(std::move(left)));
      e->args.push_back(asValue(parseAdditive()));
      if (acceptKw("ESCAPE")) e->args.push_back(asValue(parseAdditive()));
      return finish(std::move(e));
    }
    if (acceptKw("BETWEEN")) {
      auto e = make(ExprKind::Between, begin);
      e->negated = negated;
      e->args.push_back(asValue(std::move(left)));
      e->args.push_back(asValue(parseAdditive()));
      // The operands are additive, so this AND belongs to BETWEEN. "a BETWEEN 1 AND 2 AND b" is
      // (BETWEEN) AND b.
      expectKw("AND");
      e->args.push_back(asValue(parseAdditive()));
      return finish(std::move(e));
    }
    if (acceptKw("IN")) {
      expect(Tok::LParen, "ORA-00906: missing left parenthesis");
      ExprPtr e;
      // The "(" is already consumed; both "IN (SELECT" and "IN ((SELECT" take the sub-select form.
      // Its args then hold only the left operand.
      if (startsQuery()) {
        e = make(ExprKind::InQuery, begin);
        e->query = parseQuery();
        e->args.push_back(asValue(std::move(left)));
      } else {
        e = make(ExprKind::InList, begin);
        e->args.push_back(asValue(std::move(left)));
        do {
          // args holds the left operand plus the values so far, so the check fails only once 1000
          // values are in: the 1001st value raises ORA-01795.
          if (e->args.size() > kMaxInList) syntax("ORA-01795: maximum number of expressions in a list is 1000");
          e->args.push_back(asValue(parseAdditive()));
        } while (accept(Tok::Comma));
      }
      expectRParen();
      e->negated = negated;
      return finish(std::move(e));
    }
    return left;
  }

  // "+" and "-" build left-nested binary Arith nodes, one level each. A run of "||" extends one
  // Concat node, so "a || b || c" is Concat(a, b, c) and adds one level. The chain's Nest lives
  // until the function returns.
  ExprPtr parseAdditive() {
    size_t begin = p_;
    ExprPtr left = parseMultiplicative();
    std::optional<Nest> chain;
    for (;;) {
      Tok k = peek().kind;
      // A "||" after an Arith starts a new Concat around it: "a + b || c" is Concat(Arith(a, b),
      // c).
      bool deeper = k == Tok::Plus || k == Tok::Minus || (k == Tok::Concat && left->kind != ExprKind::Concat);
      if (deeper) {
        if (chain)
          chain->deeper();
        else
          chain.emplace(*this);
      }
      if (k == Tok::Concat) {
        ++p_;
        ExprPtr right = asValue(parseMultiplicative());
        if (left->kind != ExprKind::Concat) {
          auto c = make(ExprKind::Concat, begin);
          c->args.push_back(asValue(std::move(left)));
          left = std::move(c);
        }
        left->args.push_back(std::move(right));
        // tokEnd is updated after every appended operand, so it always covers the whole run.
        left = finish(std::move(left));
      } else if (k == Tok::Plus || k == Tok::Minus) {
        ++p_;
        auto e = make(ExprKind::Arith, begin);
        e->op = k == Tok::Plus ? Op::Add : Op::Sub;
        e->args.push_back(asValue(std::move(left)));
        e->args.push_back(asValue(parseMultiplicative()));
        left = finish(std::move(e));
      } else {
        return left;
      }
    }
  }

  ExprPtr parseMultiplicative() {
    size_t begin = p_;
    ExprPtr left = parseUnary();
    std::optional<Nest> chain;
    while (peek().kind == Tok::Star || peek().kind == Tok::Slash) {
      // A "/" that ends the statement is SQL*Plus's terminator, not a division.
      if (peek().kind == Tok::Slash && peek(1).kind == Tok::End) break;
      if (chain)
        chain->deeper();
      else
        chain.emplace(*this);
      auto e = make(ExprKind::Arith, begin);
      // The operator is read before ++p_ moves past it.
      e->op = peek().kind == Tok::Star ? Op::Mul : Op::Div;
      ++p_;
      e->args.push_back(asValue(std::move(left)));
      e->args.push_back(asValue(parseUnary()));
      left = finish(std::move(e));
    }
    return left;
  }

  // Each sign adds a level. A unary "+" adds no node: its operand is returned with tokBegin moved
  // back to cover the sign, so "+x" keeps x's kind.
  ExprPtr parseUnary() {
    size_t begin = p_;
    if (peek().kind == Tok::Minus || peek().kind == Tok::Plus) {
      Nest nest(*this);
      if (accept(Tok::Plus)) {
        ExprPtr e = asValue(parseUnary());
        e->tokBegin = static_cast<uint32_t>(begin);
        return e;
      }
      ++p_;
      auto e = make(ExprKind::Negate, begin);
      e->args.push_back(asValue(parseUnary()));
      return finish(std::move(e));
    }
    return parsePrimary();
  }

  // After "(": does a query follow (possibly inside more parentheses)?
  bool startsQuery() const {
    size_t k = 0;
    while (peek(k).kind == Tok::LParen) ++k;
    return isKw("SELECT", k) || isKw("WITH", k);
  }

  ExprPtr parsePrimary() {
    size_t begin = p_;
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Number: {
        auto e = make(ExprKind::Number, begin);
        e->text = t.value;
        ++p_;
        return finish(std::move(e));
      }
      case Tok::String: {
        // An empty string literal becomes Null, since '' is NULL in Oracle.
        auto e = make(t.value.empty() ? ExprKind::Null : ExprKind::String, begin);
        e->text = t.value;
        ++p_;
        return finish(std::move(e));
      }
      case Tok::Param: {
        auto e = make(ExprKind::Param, begin);
        e->slot = t.slot;
        e->text = t.value;
        ++p_;
        return finish(std::move(e));
      }
      case Tok::LParen: {
        ++p_;
        if (startsQuery()) {
          auto e = make(ExprKind::Subquery, begin);
          e->query = parseQuery();
          expectRParen();
          return finish(std::move(e));
        }
        // A parenthesized expression gets no node of its own; the inner node's token range is
        // widened to include both parentheses.
        ExprPtr inner = parseExpr();
        if (peek().kind == Tok::Comma) Unsupported("a list of values in parentheses");
        expectRParen();
        inner->tokBegin = static_cast<uint32_t>(begin);
        inner->tokEnd = static_cast<uint32_t>(p_);
        return inner;
      }
      case Tok::QuotedIdent:
        return parseNamed(begin);
      case Tok::Ident:
        break;
      default:
        syntax("ORA-00936: missing expression");
    }
    const std::string& w = t.value;
    if (w == "NULL") {
      ++p_;
      return finish(make(ExprKind::Null, begin));
    }
    if (w == "CASE") return parseCase(begin);
    if (w == "EXISTS") {
      ++p_;
      expect(Tok::LParen, "ORA-00906: missing left parenthesis");
      auto e = make(ExprKind::Exists, begin);
      e->query = parseQuery();
      expectRParen();
      return finish(std::move(e));
    }
    // DATE counts as a literal keyword only when a string follows; otherwise it parses as a name.
    // t_[p_ - 1] is that string token.
    if (w == "DATE" && peek(1).kind == Tok::String) {
      p_ += 2;
      auto e = make(ExprKind::DateLiteral, begin);
      e->text = t_[p_ - 1].value;
      return finish(std::move(e));
    }
    if ((w == "TIMESTAMP" || w == "INTERVAL") && peek(1).kind == Tok::String) Unsupported(w + " literals");
    if (w == "PRIOR" || w == "LEVEL" || w == "ROWNUM" || w == "CONNECT_BY_ROOT") Unsupported(w);
    // Any other reserved word cannot start a value.
    if (IsReserved(w)) syntax("ORA-00936: missing expression");
    return parseNamed(begin);
  }

  // With an operand (simple CASE) each WHEN is a value; without one (searched CASE) each WHEN is a
  // condition. At least one WHEN is required, and whens and thens stay the same length.
  ExprPtr parseCase(size_t begin) {
    ++p_;
    auto e = make(ExprKind::Case, begin);
    if (!isKw("WHEN")) e->operand = value(kMissingKeyword);
    if (!isKw("WHEN")) syntax(kMissingKeyword);
    while (acceptKw("WHEN")) {
      e->whens.push_back(e->operand ? value(kMissingKeyword) : condition());
      expectKw("THEN");
      e->thens.push_back(value(kMissingKeyword));
    }
    if (acceptKw("ELSE")) e->elseExpr = value(kMissingKeyword);
    expectKw("END");
    return finish(std::move(e));
  }

  // A column, a function call or a pseudo-column, starting with an identifier.
  ExprPtr parseNamed(size_t begin) {
    std::vector<std::string> path = identPath();
    // "(+)" directly after a name, as in "b.y(+)", makes a marked column instead of a call.
    if (peek().kind == Tok::LParen && peek(1).kind == Tok::Plus && peek(2).kind == Tok::RParen) {
      p_ += 3;
      auto e = make(ExprKind::Column, begin);
      e->path = std::move(path);
      e->outerMark = true;
      return finish(std::move(e));
    }
    if (peek().kind != Tok::LParen) {
      auto e = make(ExprKind::Column, begin);
      e->path = std::move(path);
      return finish(std::move(e));
    }
    ++p_;
    auto e = make(ExprKind::Call, begin);
    e->path = std::move(path);
    // Names are checked only for one-part paths, so "pkg.trim(x)" parses as an ordinary call.
    const std::string name = e->path.size() == 1 ? e->path[0] : std::string();
    if (name == "TRIM") return parseTrim(std::move(e));
    if (name == "CAST" || name == "EXTRACT" || name == "LISTAGG" || name == "XMLAGG") Unsupported(name);
    // The star form needs ")" right after "*", as in COUNT(*); "f()" gives a call with no
    // arguments.
    if (peek().kind == Tok::Star && peek(1).kind == Tok::RParen) {
      ++p_;
      e->star = true;
    } else if (peek().kind != Tok::RParen) {
      if (acceptKw("DISTINCT") || acceptKw("UNIQUE"))
        e->distinct = true;
      else
        acceptKw("ALL");
      do e->args.push_back(value(kMissingParen));
      while (accept(Tok::Comma));
    }
    expectRParen();
    if (isKw("KEEP") || isKw("WITHIN")) Unsupported(peek().value + " (...)");
    // OVER counts only with "(" after it; the window takes optional PARTITION BY and then optional
    // ORDER BY, and frames are refused.
    if (isKw("OVER") && peek(1).kind == Tok::LParen) {
      p_ += 2;
      e->over = std::make_unique<WindowSpec>();
      if (acceptKw("PARTITION")) {
        expectKw("BY");
        do e->over->partition.push_back(value(kMissingParen));
        while (accept(Tok::Comma));
      }
      if (acceptKw("ORDER")) {
        expectKw("BY");
        e->over->order = parseOrderList();
      }
      if (isKw("ROWS") || isKw("RANGE")) Unsupported("a windowing clause (" + peek().value + ")");
      expectRParen();
    }
    return finish(std::move(e));
  }

  // TRIM([LEADING|TRAILING|BOTH] [chars] FROM s) and TRIM(s), as LTRIM / RTRIM / TRIM calls.
  ExprPtr parseTrim(ExprPtr e) {
    std::string fn = "TRIM";
    bool spec = false;
    if (acceptKw("LEADING")) {
      fn = "LTRIM";
      spec = true;
    } else if (acceptKw("TRAILING")) {
      fn = "RTRIM";
      spec = true;
    } else if (acceptKw("BOTH")) {
      spec = true;
    }
    ExprPtr chars;
    // Parsed unless FROM is next, so "TRIM(FROM s)" has no trim set.
    if (!isKw("FROM")) chars = value(kMissingParen);
    if (acceptKw("FROM")) {
      ExprPtr source = value(kMissingParen);
      e->args.push_back(std::move(source));
      if (chars) {
        // Only a string literal is checked for length here; a parameter or expression passes
        // through unchecked.
        if (chars->kind == ExprKind::String && CharLength(chars->text) != 1)
          throw DatabaseError("ORA-30001: trim set should have only one character");
        e->args.push_back(std::move(chars));
      }
    } else {
      // A LEADING, TRAILING or BOTH keyword needs FROM, so "TRIM(LEADING s)" is ORA-00936.
      if (spec || !chars) syntax("ORA-00936: missing expression");
      e->args.push_back(std::move(chars));
    }
    e->path = {fn};
    expectRParen();
    return finish(std::move(e));
  }

  const LexResult& lex_;
  const std::vector<Token>& t_;
  size_t p_ = 0;
  // Changed only through Nest, which restores it when a nested parse returns.
  int depth_ = 0;
};

}  // namespace

// Parses exactly one statement and throws DatabaseError on a syntax error or a construct outside
// the dialect.
std::unique_ptr<Statement> Parse(const LexResult& lex) { return Parser(lex).parseTop(); }

}  // namespace est03::db::oracle
