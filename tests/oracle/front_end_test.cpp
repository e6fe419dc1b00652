// The first steps of the dialect layer on their own: the tokenizer and the parser's tree (precedence, join
// marks, statement forms).
#include <gtest/gtest.h>

#include "db/errors.h"
#include "db/oracle/lexer.h"
#include "db/oracle/parser.h"

namespace est03::db::oracle {
namespace {

using ast::Expr;
using ast::ExprKind;
using ast::Op;
using ast::SetOp;
using ast::Statement;

// Renders the tokens as one space-separated line, such as "Id:A . Id:B End". The names array is
// indexed by the token kind's integer value, so it has to list the kinds in the enum's order. Only
// kinds that carry text get ":value" appended.
std::string Kinds(const LexResult& lex) {
  static const char* names[] = {"End", "Id", "QId", "Str", "Num", "Par", "(",  ")", ",",  ".", ";",
                                "+",   "-",  "*",   "/",   "||",  "=",   "<>", "<", "<=", ">", ">="};
  std::string out;
  for (const Token& t : lex.tokens) {
    if (!out.empty()) out += ' ';
    out += names[static_cast<int>(t.kind)];
    if (t.kind == Tok::Ident || t.kind == Tok::QuotedIdent || t.kind == Tok::String || t.kind == Tok::Number ||
        t.kind == Tok::Param)
      out += ":" + t.value;
  }
  return out;
}

// Unquoted names and parameters come back upper-cased. Quoted identifiers keep their case and
// blanks, and a doubled quote inside a string becomes a single one ('it''s' gives it's). "1e" with
// no exponent digits splits into Num:1 and Id:E.
TEST(OracleLexer, Tokens) {
  struct Case {
    const char* sql;
    const char* tokens;
  } cases[] = {
      {"select a.b, 'it''s', \"Mixed Case\" from t",
       "Id:SELECT Id:A . Id:B , Str:it's , QId:Mixed Case Id:FROM Id:T End"},
      {"1.5e3 .5 7. 1e", "Num:1.5e3 Num:.5 Num:7. Num:1 Id:E End"},
      {":p :P_Linha ||x", "Par:P Par:P_LINHA || Id:X End"},
      {":P_Linha||x", "Par:P_LINHA||X End"},  // the layer's scanner reads a name up to a blank
      {"a<>b a!=b a^=b a<=b a>=b a<b a>b",
       "Id:A <> Id:B Id:A <> Id:B Id:A <> Id:B Id:A <= Id:B Id:A >= Id:B "
       "Id:A < Id:B Id:A > Id:B End"},
      {"x /* a :B ' */ -- :C '\n y", "Id:X Id:Y End"},
      {"CA.ID_CAMARA(+)", "Id:CA . Id:ID_CAMARA ( + ) End"},
      {"KOLVA_MAT.Camara#1", "Id:KOLVA_MAT . Id:CAMARA#1 End"},
  };
  // Catching DatabaseError per case keeps one bad input from hiding the results of the cases after
  // it.
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(Kinds(Tokenize(c.sql)), c.tokens) << c.sql;
    } catch (const DatabaseError& e) {
      ADD_FAILURE() << c.sql << ": " << e.what();
    }
  }
  // Each of these must be rejected: an unclosed string, an unclosed comment, an unclosed quoted
  // identifier, a lone |, and the characters ? and $.
  for (const char* bad : {"select 'abc", "select /* open", "select \"abc", "select a | b", "select a ? b", "a $b"})
    EXPECT_THROW(Tokenize(bad), DatabaseError) << bad;
}

// Uses at(0), so a statement whose select list is empty throws instead of being read past its end.
const Expr& FirstItem(const Statement& st) { return *st.query->select->items.at(0).expr; }

std::unique_ptr<Statement> ParseText(const std::string& sql) { return Parse(Tokenize(sql)); }

// || sits at the same level as + and groups left to right. So 1 + 2 || 'x' is (1 + 2) || 'x', and
// 'a' || 1 + 2 is ('a' || 1) + 2.
TEST(OracleParser, ConcatenationBindsLikeAdditionLeftToRight) {
  auto a = ParseText("SELECT 1 + 2 || 'x' FROM DUAL");
  const Expr& concat = FirstItem(*a);
  ASSERT_EQ(concat.kind, ExprKind::Concat);
  EXPECT_EQ(concat.args[0]->kind, ExprKind::Arith);

  auto b = ParseText("SELECT 'a' || 1 + 2 FROM DUAL");
  const Expr& sum = FirstItem(*b);
  ASSERT_EQ(sum.kind, ExprKind::Arith);
  EXPECT_EQ(sum.op, Op::Add);
  EXPECT_EQ(sum.args[0]->kind, ExprKind::Concat);

  // Consecutive || operators fold into a single Concat node with three arguments. Because * binds
  // tighter, the third argument is C * 2, a Mul node.
  auto c = ParseText("SELECT A || B || C * 2 FROM DUAL");
  const Expr& chain = FirstItem(*c);
  ASSERT_EQ(chain.kind, ExprKind::Concat);
  ASSERT_EQ(chain.args.size(), 3u) << "a chain is one n-ary concatenation";
  EXPECT_EQ(chain.args[2]->op, Op::Mul);
}

// The top-level AND is flattened into one node with four conjuncts. NOT governs the whole
// comparison A = 1, and the parenthesised OR stays a single conjunct.
TEST(OracleParser, ConditionsAndMarks) {
  auto st = ParseText(
      "SELECT 1 FROM DUAL WHERE NOT A = 1 AND B BETWEEN 1 AND 2 AND (C = 1 OR D = 2) AND NVL(Q.BANDA(+), 1) = 1");
  const Expr& where = *st->query->select->where;
  ASSERT_EQ(where.kind, ExprKind::And);
  ASSERT_EQ(where.args.size(), 4u) << "the AND of BETWEEN is not a conjunction";
  EXPECT_EQ(where.args[0]->kind, ExprKind::Not);
  EXPECT_EQ(where.args[1]->kind, ExprKind::Between);
  EXPECT_EQ(where.args[2]->kind, ExprKind::Or);
  // The fourth conjunct is NVL(...) = 1, so its first argument is the call. The (+) mark is
  // attached to the column Q.BANDA inside the call, and that column keeps both parts of its dotted
  // path.
  const Expr& nvl = *where.args[3]->args[0];
  ASSERT_EQ(nvl.kind, ExprKind::Call);
  EXPECT_TRUE(nvl.args[0]->outerMark);
  EXPECT_EQ(nvl.args[0]->path, (std::vector<std::string>{"Q", "BANDA"}));
}

TEST(OracleParser, StatementForms) {
  // DELETE is accepted without FROM. The schema-qualified target comes back upper-cased as a
  // single dotted name.
  auto del = ParseText("DELETE kolva.clausula_in WHERE CHAVE = :Chave");
  EXPECT_EQ(del->kind, Statement::Kind::Delete);
  EXPECT_EQ(del->target->table, "KOLVA.CLAUSULA_IN");

  // A BEGIN ... END block keeps each of its three statements, including NULL. The third is a call
  // whose path has three parts: schema, package and procedure.
  auto block = ParseText("BEGIN KOLVA.SET_NLS_PARAMETERS; NULL; KOLVA.PKG_KOLVA.SET_EMPRESA(:empresa); END;");
  ASSERT_EQ(block->kind, Statement::Kind::Block);
  ASSERT_EQ(block->body.size(), 3u);
  EXPECT_EQ(block->body[2]->call->path.size(), 3u);

  // The top of a compound query has no select of its own. Set operators group left to right, so
  // MINUS is the root and the UNION ALL is its left operand, and the trailing ORDER BY belongs to
  // the whole compound.
  auto compound = ParseText("SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL MINUS SELECT 3 FROM DUAL ORDER BY 1");
  ASSERT_FALSE(compound->query->select);
  EXPECT_EQ(compound->query->op, SetOp::Minus) << "set operators associate to the left";
  EXPECT_EQ(compound->query->left->op, SetOp::UnionAll);
  EXPECT_EQ(compound->query->orderBy.size(), 1u);

  auto insert = ParseText("INSERT INTO KOLVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )");
  EXPECT_EQ(insert->columns, (std::vector<std::string>{"CHAVE", "NUMERO"}));
  EXPECT_EQ(insert->values.size(), 2u);

  // Both an empty text and names left over after a table alias must raise DatabaseError rather
  // than parse.
  EXPECT_THROW(ParseText(""), DatabaseError);
  EXPECT_THROW(ParseText("SELECT 1 FROM DUAL DUAL2 DUAL3"), DatabaseError);
}

}  // namespace
}  // namespace est03::db::oracle
