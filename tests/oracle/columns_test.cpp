// Result columns of translated queries: Oracle's names and the inferred types that the query layer hands to
// the reports (a date column must come back as a date through unions, views and expressions).
#include <gtest/gtest.h>

#include "tests/support/oracle_db.h"

namespace est03::db::oracle::test {
namespace {

using FT = FieldType;

struct Column {
  std::string name;
  FieldType type;
  bool operator==(const Column& o) const { return name == o.name && type == o.type; }
};

// Prints the type as its underlying integer next to the name, so when gtest reports a failed
// comparison of two column lists, both parts of each differing column are readable.
std::ostream& operator<<(std::ostream& os, const Column& c) {
  return os << c.name << ":" << static_cast<int>(c.type);
}

// Keeps only the name and the type of each column the translation reports, in their order, so the
// comparison checks exactly those two things and nothing else about a column.
std::vector<Column> Columns(const Translation& tr) {
  std::vector<Column> out;
  for (const ColumnInfo& c : tr.columns) out.push_back({c.name, c.type});
  return out;
}

// One query with a label for SCOPED_TRACE and its expected result columns in select-list order.
// Vector equality compares element by element, so an extra, missing or reordered column also
// fails.
struct Case {
  const char* what;
  std::string sql;
  std::vector<Column> columns;
};

// The declared parameters the translator types bound names by: a name listed here takes its
// declared type, so :P_DATA and :DATA_BASE come back DateTime and :P_INT comes back Number. A name
// missing from the list, such as :NAO_DECLARADO, comes back Unknown.
const Params kParams = {Date("P_DATA", 0),
                        Num("P_LINHA", 0),
                        Text("P_TEXTO", "x"),
                        {"DATA_BASE", ParamType::DateTime, 0.0},
                        {"P_INT", ParamType::Integer, 1.0}};

// Each case translates one query against the test catalog and compares the name and the inferred
// type of every result column with the expected list.
TEST(OracleColumns, NamesAndTypes) {
  OracleDb db;
  const std::string V = "KOLVA.V_POSICAO_ETIQUETA";
  std::vector<Case> cases = {
      {"catalog types and Oracle's names",
       "select v.id, v.descricao_produto, v.data_producao from " + V + " v",
       {{"ID", FT::Number}, {"DESCRICAO_PRODUTO", FT::Text}, {"DATA_PRODUCAO", FT::DateTime}}},
      {"aliases: unquoted upper-cased, quoted as written",
       "SELECT ID codigo, ID AS \"Código\", USER \"USER\", SYSDATE \"Data\" FROM " + V,
       {{"CODIGO", FT::Number}, {"Código", FT::Number}, {"USER", FT::Text}, {"Data", FT::DateTime}}},
      {"unaliased expressions: upper-cased text without blanks",
       "SELECT :p_linha, to_number( v.codigo_produto ), v.peso * 2, 'abc' FROM " + V + " v",
       {{":P_LINHA", FT::Number},
        {"TO_NUMBER(V.CODIGO_PRODUTO)", FT::Number},
        {"V.PESO*2", FT::Number},
        {"'ABC'", FT::Text}}},
      {"parameters by declared type",
       "SELECT :P_DATA A, :DATA_BASE B, :P_TEXTO C, :P_INT D, :NAO_DECLARADO E "
       "FROM DUAL",
       {{"A", FT::DateTime}, {"B", FT::DateTime}, {"C", FT::Text}, {"D", FT::Number}, {"E", FT::Unknown}}},
      {"date arithmetic",
       "SELECT DATA_PRODUCAO + 1 A, DATA_PRODUCAO - 1 B, SYSDATE - DATA_PRODUCAO C, "
       "TRUNC(DATA_PRODUCAO) D, TRUNC(PESO) E, ADD_MONTHS(SYSDATE, 1) F FROM " +
           V,
       {{"A", FT::DateTime},
        {"B", FT::DateTime},
        {"C", FT::Number},
        {"D", FT::DateTime},
        {"E", FT::Number},
        {"F", FT::DateTime}}},
      {"functions",
       "SELECT TO_CHAR(DATA_PRODUCAO, 'DD') A, TO_DATE('01/01/2024') B, TO_NUMBER('1') C, "
       "LPAD(ID, 3) D, KOLVA.PKG_KOLVA.GET_EMPRESA E, LENGTH(DESCRICAO_PRODUTO) F, "
       "KOLVA.SO_NUMERO(CODIGO_PRODUTO) G FROM " +
           V,
       {{"A", FT::Text},
        {"B", FT::DateTime},
        {"C", FT::Number},
        {"D", FT::Text},
        {"E", FT::Number},
        {"F", FT::Number},
        {"G", FT::Text}}},
      {"DECODE, NVL, CASE take their results' type",
       "SELECT DECODE(ID, 1, DATA_PRODUCAO) A, DECODE(ID, 1, NULL, "
       "DATA_PRODUCAO) B, NVL(DATA_PRODUCAO, SYSDATE) C, NVL(NULL, "
       "PESO) D, CASE WHEN ID = 1 THEN NULL ELSE SYSDATE END E, "
       "COALESCE(NULL, DESCRICAO_PRODUTO) F FROM " +
           V,
       {{"A", FT::DateTime},
        {"B", FT::DateTime},
        {"C", FT::DateTime},
        {"D", FT::Number},
        {"E", FT::DateTime},
        {"F", FT::Text}}},
      {"aggregates and windows",
       "SELECT MIN(DATA_PRODUCAO) A, MAX(DESCRICAO_PRODUTO) B, SUM(PESO) C, COUNT(*) D, "
       "AVG(PESO) E, SUM(SUM(PESO)) OVER () F, MAX(MAX(DATA_PRODUCAO)) OVER () G FROM " +
           V,
       {{"A", FT::DateTime},
        {"B", FT::Text},
        {"C", FT::Number},
        {"D", FT::Number},
        {"E", FT::Number},
        {"F", FT::Number},
        {"G", FT::DateTime}}},
      {"a union takes the first known type of each column",
       "SELECT NULL A, 'x' B FROM DUAL UNION ALL "
       "SELECT DATA_PRODUCAO, NULL FROM " +
           V,
       {{"A", FT::DateTime}, {"B", FT::Text}}},
      {"through inline views at any depth",
       "SELECT X.D, X.N FROM (SELECT Y.D, Y.N FROM (SELECT DATA_PRODUCAO D, "
       "NULL N FROM " +
           V + ") Y) X",
       {{"D", FT::DateTime}, {"N", FT::Unknown}}},
      {"t.* and * over a union view",
       "SELECT T.*, 1 UM FROM (SELECT ID, DATA_PRODUCAO FROM " + V + " UNION ALL SELECT 0, SYSDATE FROM DUAL) T",
       {{"ID", FT::Number}, {"DATA_PRODUCAO", FT::DateTime}, {"UM", FT::Number}}},
      {"a scalar sub-select",
       "SELECT (SELECT MAX(DATA_PRODUCAO) FROM " + V + ") ULTIMA FROM DUAL",
       {{"ULTIMA", FT::DateTime}}},
      {"concatenation is text",
       "SELECT ID || '' A, DATA_PRODUCAO || 'x' B FROM " + V,
       {{"A", FT::Text}, {"B", FT::Text}}},
  };
  // A throw from translate becomes a failure of that case alone, reported with its SQL, so the
  // remaining cases still run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      EXPECT_EQ(Columns(db.translate(c.sql, kParams)), c.columns) << c.sql;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << c.sql;
    }
  }
}

// The translated text must carry an explicit AS "name" for every result column, including each
// column expanded from L.*, so that SQLite reports Oracle's names and not its own renderings of
// the expressions.
TEST(OracleColumns, EveryResultColumnHasAnExplicitQuotedAlias) {
  OracleDb db;
  // L.* expands to three columns, so the unaliased 1 + 1 lands at index 3 (named without blanks,
  // "1+1") and the quoted alias lands at index 4, kept in mixed case as "User".
  Translation tr = db.translate("SELECT L.*, 1 + 1, user \"User\" FROM KOLVA_VEN.LINHA L");
  const std::string& sql = tr.statements.at(0);
  for (const char* alias :
       {"AS \"SEQUENCIAL_LINHA\"", "AS \"CODIGO_LINHA\"", "AS \"DESCRICAO\"", "AS \"1+1\"", "AS \"User\""})
    EXPECT_NE(sql.find(alias), std::string::npos) << alias << " in " << sql;
  // Preparing the statement, without stepping it, proves the text is valid SQLite and lets the
  // column names be read back exactly as SQLite will report them.
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
  EXPECT_STREQ(sqlite3_column_name(st, 3), "1+1");
  EXPECT_STREQ(sqlite3_column_name(st, 4), "User");
  // Releases the prepared statement once both names have been checked.
  sqlite3_finalize(st);
}

}  // namespace
}  // namespace est03::db::oracle::test
