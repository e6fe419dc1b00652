// The syntax tree of one Oracle statement: query blocks (select list, FROM items, WHERE, GROUP BY, HAVING,
// ORDER BY), set operations, expressions and the DML and block statements. The parser builds it; the analyzer
// fills in what names refer to and the type of every expression; the outer-join step plans each block's
// joins; the emitter writes SQLite text from it. The tree has a namespace of its own, apart from the database
// layer's Query (the module's query object) and Statement (a driver's prepared statement).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace est03::db::oracle {
struct CatalogFunction;
struct BuiltinFunction;
}  // namespace est03::db::oracle

namespace est03::db::oracle::ast {

struct Query;
struct Select;
struct FromItem;

// Types as the analyzer infers them. Null is the type of the literal NULL (and ''): it takes any other type.
enum class Type : uint8_t { Unknown, Null, Number, Text, Date, Blob };

enum class ExprKind : uint8_t {
  Number,  // text: the literal as written
  String,  // text: the value (never empty: '' is Null)
  Null,
  DateLiteral,  // number: the day count
  Param,        // slot
  Sysdate,      // slot (the hidden " SYSDATE" slot)
  Column,       // path as written; resolved to source/column
  Rowid,        // resolved to source
  Negate,       // args[0]
  Arith,        // op in {Add, Sub, Mul, Div}; args[0], args[1]
  Concat,       // args: the operands of a || b || ...
  Compare,      // op in {Eq, Ne, Lt, Le, Gt, Ge}; args[0], args[1]
  And,          // args: the conjuncts
  Or,           // args: the disjuncts
  Not,          // args[0]
  IsNull,       // args[0]; negated: IS NOT NULL
  Like,         // args[0] LIKE args[1] [ESCAPE args[2]]; negated
  Between,      // args[0] BETWEEN args[1] AND args[2]; negated
  InList,       // args[0] IN (args[1..]); negated
  InQuery,      // args[0] IN (query); negated
  Exists,       // query
  Case,         // operand (may be null), whens, thens, elseExpr (may be null)
  Call,         // builtin / catalog function; args; distinct; star (COUNT(*)); over
  Subquery,     // scalar sub-select: query
};

enum class Op : uint8_t { None, Add, Sub, Mul, Div, Eq, Ne, Lt, Le, Gt, Ge };

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct OrderItem {
  ExprPtr expr;
  bool desc = false;
  enum class Nulls : uint8_t { Default, First, Last } nulls = Nulls::Default;
  int position = -1;  // set when the key is a select-list item (1-based), emitted as that position
};

struct WindowSpec {
  std::vector<ExprPtr> partition;
  std::vector<OrderItem> order;
};

struct Expr {
  ExprKind kind;
  Op op = Op::None;
  bool negated = false;
  bool outerMark = false;  // column followed by (+)
  bool distinct = false;   // COUNT(DISTINCT x)
  bool star = false;       // COUNT(*)
  Type type = Type::Unknown;
  uint32_t tokBegin = 0, tokEnd = 0;  // token extent, for Oracle's names of unaliased columns
  int slot = -1;
  double number = 0;
  std::string text;               // literal; for Call and Column the dotted name as resolved for messages
  std::vector<std::string> path;  // Column / Call: the name parts as written (unquoted ones upper-cased)
  std::vector<ExprPtr> args;
  ExprPtr operand, elseExpr;  // Case
  std::vector<ExprPtr> whens, thens;
  std::unique_ptr<Query> query;
  std::unique_ptr<WindowSpec> over;

  // Filled by the analyzer.
  FromItem* source = nullptr;  // Column / Rowid
  int column = -1;             // index into source->columns
  const BuiltinFunction* builtin = nullptr;
  const CatalogFunction* function = nullptr;

  explicit Expr(ExprKind k) : kind(k) {}
};

// "A.B.C" of a name written in parts.
inline std::string DottedName(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& p : parts) {
    if (!s.empty()) s += '.';
    s += p;
  }
  return s;
}

struct ColumnDef {
  std::string name;
  Type type = Type::Unknown;
  // The name the emitted SQL gives the column: SQLite compares names without regard to case, Oracle's quoted
  // names with it, so a second column whose name differs only in case ("a" beside "A") gets a name of its own.
  std::string sqlName;
  int maxLength = 0;  // a table's text column: the characters it holds (0: no limit)
};

struct SelectItem {
  ExprPtr expr;  // null for a star item
  std::string alias;
  bool hasAlias = false;
  bool star = false;
  std::vector<std::string> starQualifier;  // T.* / S.T.*; empty for *
  uint32_t tokBegin = 0, tokEnd = 0;
};

enum class JoinKind : uint8_t { Comma, Inner, Left };

struct FromItem {
  std::string table;             // catalog name of a table ("KOLVA_MAT.CAMARA"); empty for an inline view
  std::unique_ptr<Query> query;  // inline view
  std::string alias;
  bool hasAlias = false;
  JoinKind join = JoinKind::Comma;  // as written (ANSI joins)
  ExprPtr on;

  // Filled by the analyzer.
  std::vector<ColumnDef> columns;
  std::string sqlName;  // the name the emitted SQL gives the item (unique in the statement)
  int index = 0;        // position in its block's FROM list
};

// How a block's FROM items are joined once "(+)" marks are planned.
struct JoinStep {
  FromItem* item = nullptr;
  JoinKind join = JoinKind::Comma;
  std::vector<Expr*> on;  // conjuncts of the ON clause (Left / Inner)
};

struct Select {
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<std::unique_ptr<FromItem>> from;
  ExprPtr where;
  std::vector<ExprPtr> groupBy;
  ExprPtr having;
  std::vector<OrderItem> orderBy;

  // Filled by the analyzer and the outer-join step.
  bool aggregate = false;
  std::vector<ColumnDef> columns;
  std::vector<JoinStep> joins;  // FROM items in emission order
  std::vector<Expr*> whereConjuncts;
};

enum class SetOp : uint8_t { UnionAll, Union, Minus, Intersect };

struct Query {
  std::unique_ptr<Select> select;  // a single block, or
  SetOp op = SetOp::UnionAll;      // a set operation of left and right
  std::unique_ptr<Query> left, right;
  std::vector<OrderItem> orderBy;  // ORDER BY of a set operation
  bool parenthesized = false;

  std::vector<ColumnDef> columns;  // filled by the analyzer
};

struct Statement {
  enum class Kind : uint8_t { Query, Insert, Update, Delete, Call, Null, Block } kind = Kind::Query;
  std::unique_ptr<Query> query;                  // Query; the source of INSERT ... SELECT
  std::unique_ptr<FromItem> target;              // INSERT / UPDATE / DELETE
  std::vector<std::string> columns;              // INSERT column list; UPDATE SET columns
  std::vector<ExprPtr> values;                   // INSERT VALUES; UPDATE SET values
  ExprPtr where;                                 // UPDATE / DELETE
  ExprPtr call;                                  // Call: a procedure call
  std::vector<std::unique_ptr<Statement>> body;  // Block

  // Filled by the analyzer: the target's column indexes for INSERT / UPDATE.
  std::vector<int> columnIndexes;
};

}  // namespace est03::db::oracle::ast
