// Parameter markers as the database layer reads them.
#include "db/sql_scan.h"

#include <gtest/gtest.h>

namespace est03::db {
namespace {

// One ParameterNames case: a label, the SQL, and the names expected in order.
struct NamesCase {
  const char* what;
  const char* sql;
  std::vector<std::string> names;
};

class ParameterNamesTest : public testing::TestWithParam<NamesCase> {};

// Names are listed once each, in order of first appearance. A repeat in another case keeps the
// first spelling, so :p_Linha and :P_LINHA give "p_Linha".
TEST_P(ParameterNamesTest, ReadsTheDistinctNamesInOrder) {
  EXPECT_EQ(ParameterNames(GetParam().sql), GetParam().names) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterNamesTest,
    testing::Values(
        NamesCase{"plain", "SELECT * FROM T WHERE A = :A AND B = :B", {"A", "B"}},
        NamesCase{"repeat in another case is one parameter", "WHERE :p_Linha = 1 OR :P_LINHA = 2", {"p_Linha"}},
        NamesCase{"single-quoted literal", "SELECT ':X' FROM DUAL WHERE A = :Y", {"Y"}},
        NamesCase{"double-quoted name", "SELECT 1 \":X\" FROM DUAL", {}},
        NamesCase{"back-quoted", "SELECT `:X` FROM DUAL", {}},
        NamesCase{"doubled quote inside literal", "SELECT 'it''s :X' FROM DUAL WHERE :Z = 1", {"Z"}},
        NamesCase{"inside a comment still counts", "SELECT 1 FROM DUAL /* :C */", {"C"}},
        NamesCase{"escaped colon", "SELECT 1 FROM DUAL WHERE X = ::NOT_A_PARAM", {}},
        NamesCase{"switched-off segment", "/*P(R) AND V.X = ::P_X P(R)*/ AND :Q = 1", {"Q"}},
        NamesCase{
            "ends at comma, semicolon, paren, CR, LF", "F(:A,:B);:C)\n:D\r:E :F", {"A", "B", "C", "D", "E", "F"}},
        NamesCase{"name runs to a delimiter", "WHERE X=:A+1 ", {"A+1"}},
        NamesCase{"lone colon", "SELECT ': ' , : FROM DUAL", {}}, NamesCase{"numeric name", "WHERE K = :1", {"1"}},
        NamesCase{"three colons: escape then a parameter", "X :::A ", {"A"}},
        NamesCase{
            "a quote inside a block comment opens no literal", "SELECT /* it's */ ':B', :C FROM DUAL", {"C"}},
        NamesCase{"a quote inside a line comment opens no literal", "SELECT -- it's\n ':B', :C FROM DUAL", {"C"}},
        NamesCase{"a line comment ends at a lone CR", "-- it's\r':B' :C", {"C"}},
        NamesCase{"comment marks inside a literal are text", "SELECT '/*', :C, '*/', '--' FROM DUAL", {"C"}},
        NamesCase{"a marker runs over the end of its comment, which then goes on",
                  "/* :A*/ ':B' :C",
                  {"A*/", "B'", "C"}}));

// Concatenating the pieces gives back the input. A Param piece's text leaves out its colon, so the
// loop adds it back.
TEST(ScanSql, PiecesGiveTheTextBack) {
  const std::string sql = "SELECT ':a', :B, X::Y FROM T /* :C */ WHERE \"q:D\" = :E\n";
  std::string back;
  for (const SqlPiece& p : ScanSql(sql)) {
    if (p.kind == SqlPiece::Param)
      back += ":" + std::string(p.text);
    else
      back += p.text;
  }
  EXPECT_EQ(back, sql);
}

}  // namespace
}  // namespace est03::db
