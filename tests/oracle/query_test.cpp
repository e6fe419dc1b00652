// Oracle statements run through the dialect layer on SQLite, against the rows Oracle gives for them.
// Fixture boxes (KOLVA.V_POSICAO_ETIQUETA): ID, line, warehouse, chamber, weight, pieces, production day
//   1 line 1  wh 10  chamber 1  20.5  10  10/03    2 line 1  wh 10  no chamber  no weight  8  10/03
//   3 line 1  wh 10  chamber 2  18    6   12/03    4 line 3  wh 20  no chamber  5.25       3  14/03
//   5 line 1  wh 10  chamber 1  100   1   01/03 (kind 'G')          6 line 9  wh 30  chamber 3  7  2  15/03
#include <gtest/gtest.h>

#include "tests/support/oracle_db.h"

namespace est03::db::oracle::test {
namespace {

// One SELECT with the exact rows it must return. Each row is written as its columns joined by '|',
// with a null shown as "NULL", as in "2|NULL".
struct Case {
  // Label shown through SCOPED_TRACE, so a failure names its case and not just the test.
  const char* what;
  std::string sql;
  std::vector<std::string> rows;
  // Bind values for the statement's :NAME placeholders; cases without binds leave it empty.
  Params params = {};
};

// Runs each case against the shared db and compares the full list of rows with one EXPECT_EQ. The
// comparison keeps order, so cases with several rows fix their order with ORDER BY, a sort inside
// an inline view, or rows that are all equal.
void RunCases(OracleDb& db, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The trace lasts for this loop pass only, so each failure carries the label of the case that
    // caused it.
    SCOPED_TRACE(c.what);
    // The catch keeps the loop going, so one statement that throws does not hide the results of
    // the cases after it.
    try {
      EXPECT_EQ(db.rows(c.sql, c.params), c.rows) << c.sql;
    } catch (const std::exception& e) {
      // Records the exception text and the SQL as a failure of this case, then moves on to the
      // next case.
      ADD_FAILURE() << e.what() << "\n" << c.sql;
    }
  }
}

// A statement that must fail, paired with the error text it must produce.
struct ErrorCase {
  const char* what;
  std::string sql;
  std::string message;  // a part of the expected error text
  Params params = {};
};

// Checks each statement's error text by substring. This lets a case pin either a full message or
// only an Oracle code such as "ORA-00918".
void RunErrorCases(OracleDb& db, const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error = db.error(c.sql, c.params);
    // The stream prints the whole error text, so a wrong or empty message shows what the dialect
    // actually said.
    EXPECT_NE(error.find(c.message), std::string::npos) << "error: \"" << error << "\"\n" << c.sql;
  }
}

// Kept as a std::string so that "SELECT ... FROM " + V builds a std::string through
// operator+(const char*, const std::string&); two plain literals cannot be joined with +.
const std::string V = "KOLVA.V_POSICAO_ETIQUETA";

// Covers how select lists and names resolve. ORDER BY 3 sorts on the third item, the "Seq" alias.
// L.* yields LINHA's three columns, and * over two tables joins them side by side, as
// "3|300|Miúdos|2|Ação Carnes" shows. The trailing-slash case has two slashes: 4 / 2 is a division
// giving 2, and the lone / on the last line ends the statement. COUNT(DISTINCT ROWID) equals
// LINHA's three rows only if every row's ROWID differs.
TEST(OracleQuery, SelectListsAndNames) {
  // Each test builds its own OracleDb, and every case in the test runs on that one object.
  OracleDb db;
  RunCases(
      db,
      {
          {"bare, AS and quoted aliases",
           "SELECT CODIGO_LINHA C, DESCRICAO AS D, SEQUENCIAL_LINHA \"Seq\" "
           "FROM KOLVA_VEN.LINHA ORDER BY 3",
           {"100|Bovinos|1", "200|Suínos|2", "300|Miúdos|3"}},
          {"schema-qualified table as a qualifier, with and without its schema",
           "SELECT KOLVA_VEN.LINHA.DESCRICAO FROM KOLVA_VEN.LINHA WHERE LINHA.SEQUENCIAL_LINHA = 2",
           {"Suínos"}},
          {"t.* expands to the table's columns",
           "SELECT L.* FROM KOLVA_VEN.LINHA L WHERE L.SEQUENCIAL_LINHA = 1",
           {"1|100|Bovinos"}},
          {"* over two tables",
           "SELECT * FROM KOLVA_VEN.LINHA, KOLVA_FIS.EMPRESA WHERE SEQUENCIAL_LINHA = 3 "
           "AND CODIGO_EMPRESA = 2",
           {"3|300|Miúdos|2|Ação Carnes"}},
          {"unqualified columns resolve through the catalog",
           "SELECT NOME, RAZAO_SOCIAL FROM KOLVA_MAT.ALMOXARIFADO A, "
           "KOLVA_FIS.EMPRESA E WHERE A.CODIGO_EMPRESA = "
           "E.CODIGO_EMPRESA AND CODIGO_ALMOXARIFADO = 20",
           {"Filial|Ação Carnes"}},
          {"DISTINCT",
           "SELECT DISTINCT SEQUENCIAL_PRODUTO FROM " + V + " ORDER BY 1",
           {"101", "102", "201", "301"}},
          {"comments and hints vanish", "SELECT /*+ FULL(D) */ 1 -- trailing\n FROM DUAL /* end */", {"1"}},
          {"a trailing semicolon", "SELECT 1 FROM DUAL;", {"1"}},
          {"a trailing slash", "SELECT 4 / 2 FROM DUAL\n/", {"2"}},
          {"the one-row DUAL and USER", "select user \"USER\" from dual", {"KOLVA"}},
          {"package function without parentheses", "select KOLVA.PKG_KOLVA.Get_Empresa EMPRESA from dual", {"7"}},
          {"package function with empty parentheses", "SELECT KOLVA.PKG_KOLVA.GET_EMPRESA() FROM DUAL", {"7"}},
          {"host function with an argument", "SELECT KOLVA.SO_NUMERO('A-12.3') FROM DUAL", {"123"}},
          {"ROWID is a text unique per row", "SELECT COUNT(DISTINCT ROWID) FROM KOLVA_VEN.LINHA", {"3"}},
      });
}

// Checks Oracle's null placement, which the expectations spell out. Ascending weights are 5.25(4),
// 7(6), 18(3), 20.5(1), 100(5), and box 2, which has no weight, comes last; with DESC it comes
// first. In the alias case ID names QUANTIDADE, so the order 1(5), 2(6), 3(4), 6(3), 8(2), 10(1)
// gives IDs 5, 6, 4, 3, 2, 1. In the window case, box 2's null comes first under DESC, giving it
// row number 1, then 20.5 gets 2 and 18 gets 3.
TEST(OracleQuery, OrderingFollowsOracle) {
  OracleDb db;
  RunCases(
      db,
      {
          {"ascending puts nulls last", "SELECT ID FROM " + V + " ORDER BY PESO", {"4", "6", "3", "1", "5", "2"}},
          {"descending puts nulls first",
           "SELECT ID FROM " + V + " ORDER BY PESO DESC",
           {"2", "5", "1", "3", "6", "4"}},
          {"explicit NULLS FIRST",
           "SELECT ID FROM " + V + " ORDER BY PESO NULLS FIRST",
           {"2", "4", "6", "3", "1", "5"}},
          {"alias, DESC NULLS LAST and position",
           "SELECT ID, PESO P FROM " + V + " ORDER BY P DESC NULLS LAST, 1",
           {"5|100", "1|20.5", "3|18", "6|7", "4|5.25", "2|NULL"}},
          {"a select alias wins over a column of the same name",
           "SELECT ID X, QUANTIDADE ID FROM " + V + " ORDER BY ID",
           {"5|1", "6|2", "4|3", "3|6", "2|8", "1|10"}},
          {"expression not in the select list",
           "SELECT DESCRICAO FROM KOLVA_VEN.LINHA ORDER BY -SEQUENCIAL_LINHA",
           {"Miúdos", "Suínos", "Bovinos"}},
          {"window ORDER BY has Oracle's null order too",
           "SELECT ID, ROW_NUMBER() OVER (ORDER BY PESO DESC) FROM " + V + " WHERE ID IN (1, 2, 3) ORDER BY ID",
           {"1|2", "2|1", "3|3"}},
      });
}

TEST(OracleQuery, SetOperations) {
  OracleDb db;
  RunCases(
      db,
      {
          {"UNION ALL keeps duplicates",
           "SELECT SEQUENCIAL_LINHA FROM " + V +
               " WHERE ID <= 2 UNION ALL "
               "SELECT SEQUENCIAL_LINHA FROM KOLVA_VEN.LINHA WHERE SEQUENCIAL_LINHA = 1",
           {"1", "1", "1"}},
          {"UNION removes them",
           "SELECT SEQUENCIAL_LINHA FROM " + V +
               " UNION SELECT SEQUENCIAL_LINHA "
               "FROM KOLVA_VEN.LINHA ORDER BY 1",
           {"1", "2", "3", "9"}},
          {"MINUS", "SELECT SEQUENCIAL_LINHA FROM KOLVA_VEN.LINHA MINUS SELECT SEQUENCIAL_LINHA FROM " + V, {"2"}},
          {"INTERSECT",
           "SELECT SEQUENCIAL_LINHA FROM KOLVA_VEN.LINHA INTERSECT SELECT SEQUENCIAL_LINHA FROM " + V +
               " ORDER BY 1",
           {"1", "3"}},
          {"ORDER BY a name of the first branch",
           "SELECT ID X FROM " + V +
               " WHERE ID < 3 UNION ALL "
               "SELECT 0 FROM DUAL ORDER BY X DESC",
           {"2", "1", "0"}},
          {"parenthesized branches",
           "(SELECT 1 FROM DUAL) UNION ALL (SELECT 2 FROM DUAL) ORDER BY 1 DESC",
           {"2", "1"}},
          {"a branch with its own set operation",
           "SELECT 1 FROM DUAL UNION ALL (SELECT 2 FROM DUAL MINUS "
           "SELECT 2 FROM DUAL)",
           {"1"}},
          {"fixed rows with leading blanks sort first in the search form",
           "SELECT * FROM (\nSELECT CODIGO_LINHA \"Código\", DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA UNION ALL "
           "SELECT '0', ' <Todas>' FROM DUAL\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY "
           "\"Linha\"",
           {"0| <Todas>", "100|Bovinos", "300|Miúdos", "200|Suínos"}},
          {"the search line compares the upper-cased column with a bound pattern",
           "SELECT * FROM (\nSELECT CODIGO_LINHA \"Código\", DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA\n)\n"
           "/* Clausula WHERE */\nWHERE UPPER(\"Linha\") LIKE :WORDSEARCH\n/* Clausula ORDER BY */",
           {"200|Suínos"},
           {Text("WordSearch", "%ÍNOS")}},
          {"the caller's own ORDER BY inside the search form survives its WHERE line",
           "SELECT * FROM (\nSELECT DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA ORDER BY SEQUENCIAL_LINHA DESC\n)\n"
           "/* Clausula WHERE */\nWHERE \"Linha\" LIKE :W\n/* Clausula ORDER BY */",
           {"Miúdos", "Suínos", "Bovinos"},
           {Text("W", "%o%")}},
      });
}

TEST(OracleQuery, SubSelectsAndInlineViews) {
  OracleDb db;
  RunCases(
      db,
      {
          {"IN a sub-select",
           "SELECT ID FROM " + V +
               " WHERE SEQUENCIAL_LINHA IN (SELECT SEQUENCIAL_LINHA FROM "
               "KOLVA_VEN.LINHA WHERE DESCRICAO LIKE 'B%') ORDER BY 1",
           {"1", "2", "3", "5"}},
          {"NOT IN a list", "SELECT ID FROM " + V + " WHERE ID NOT IN (1, 2, 3) ORDER BY 1", {"4", "5", "6"}},
          {"correlated EXISTS",
           "SELECT DESCRICAO FROM KOLVA_VEN.LINHA L WHERE EXISTS (SELECT 1 FROM " + V +
               " X WHERE X.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA) ORDER BY 1",
           {"Bovinos", "Miúdos"}},
          {"correlated NOT EXISTS",
           "SELECT DESCRICAO FROM KOLVA_VEN.LINHA L WHERE NOT EXISTS (SELECT 1 FROM " + V +
               " WHERE SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA)",
           {"Suínos"}},
          {"correlated scalar sub-select",
           "SELECT ID, (SELECT DESCRICAO FROM KOLVA_VEN.LINHA L WHERE "
           "L.SEQUENCIAL_LINHA = V.SEQUENCIAL_LINHA) FROM " +
               V + " V ORDER BY ID",
           {"1|Bovinos", "2|Bovinos", "3|Bovinos", "4|Miúdos", "5|Bovinos", "6|NULL"}},
          {"scalar sub-select of an aggregate", "SELECT (SELECT COUNT(*) FROM " + V + ") FROM DUAL", {"6"}},
          {"scalar sub-select as a union of fixed rows",
           "SELECT (SELECT RAZAO_SOCIAL FROM KOLVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E UNION ALL "
           "SELECT 'Todas' FROM DUAL WHERE :E = 0) FROM DUAL",
           {"Todas"},
           {Num("E", 0)}},
          {"inline views nested three deep",
           "SELECT X FROM (SELECT Y X FROM (SELECT ID Y FROM (SELECT ID FROM " + V + " WHERE ID < 3))) ORDER BY X",
           {"1", "2"}},
          {"an inner alias never captures a correlated column",
           "SELECT DESCRICAO FROM KOLVA_VEN.LINHA L WHERE EXISTS (SELECT 1 FROM " + V +
               " L WHERE L.SEQUENCIAL_LINHA = 3 AND CODIGO_LINHA = '300')",
           {"Miúdos"}},
          {"SELECT TMP.* over a union view",
           "SELECT TMP.* FROM (SELECT ID, PESO FROM " + V +
               " WHERE ID = 1 UNION ALL "
               "SELECT ID, PESO FROM " +
               V + " WHERE ID = 4) TMP ORDER BY TMP.ID",
           {"1|20.5", "4|5.25"}},
      });
}

// Box 2's null weight falls outside both BETWEEN 7 AND 20 (18 and 7, so boxes 3 and 6) and its NOT
// form (20.5, 5.25, 100, so boxes 1, 4 and 5). SQLite's own LIKE ignores ASCII case, and '*', '?'
// and '[...]' are GLOB wildcards there. The dialect must treat them all as Oracle does. In the
// precedence case, AND binds first: ID = 1 OR (ID = 2 AND PESO IS NOT NULL). Box 2 has no weight,
// so only box 1 is returned.
TEST(OracleQuery, Predicates) {
  OracleDb db;
  RunCases(
      db,
      {
          {"BETWEEN", "SELECT ID FROM " + V + " WHERE PESO BETWEEN 7 AND 20 ORDER BY 1", {"3", "6"}},
          {"NOT BETWEEN", "SELECT ID FROM " + V + " WHERE PESO NOT BETWEEN 7 AND 20 ORDER BY 1", {"1", "4", "5"}},
          {"LIKE is case-sensitive",
           "SELECT COUNT(*) FROM " + V + " WHERE DESCRICAO_PRODUTO LIKE 'picanha'",
           {"0"}},
          {"_ is one character, accented too",
           "SELECT ID FROM " + V + " WHERE DESCRICAO_PRODUTO LIKE 'Cora_ão'",
           {"4"}},
          {"GLOB's own wildcards are plain characters",
           "SELECT COUNT(*) FROM " + V +
               " WHERE DESCRICAO_PRODUTO LIKE '%*%' OR DESCRICAO_PRODUTO "
               "LIKE 'Pic?nha' OR DESCRICAO_PRODUTO LIKE '[P]%'",
           {"0"}},
          {"LIKE ... ESCAPE",
           "SELECT 1 FROM DUAL WHERE '10%' LIKE '10\\%' ESCAPE '\\' AND NOT '100' LIKE '10\\%' "
           "ESCAPE '\\'",
           {"1"}},
          {"NOT LIKE with a bound pattern",
           "SELECT ID FROM " + V + " WHERE DESCRICAO_PRODUTO NOT LIKE :P ORDER BY 1",
           {"3", "4", "6"},
           {Text("P", "P%")}},
          {"a number compared with LIKE as its text", "SELECT ID FROM " + V + " WHERE PESO LIKE '%.5'", {"1"}},
          {"'' is NULL, so equality with it never holds",
           "SELECT COUNT(*) FROM " + V + " WHERE TIPO_CLASSIFICACAO = ''",
           {"0"}},
          {"IS NULL on ''", "SELECT 1 FROM DUAL WHERE '' IS NULL", {"1"}},
          {"a text column compared with a number converts the text",
           "SELECT ID FROM " + V + " WHERE CODIGO_PRODUTO = 101 ORDER BY 1",
           {"1", "2", "5"}},
          {"a number column compared with a text literal", "SELECT ID FROM " + V + " WHERE ID = '3'", {"3"}},
          {"NVL(NULL,'5') = 5 holds", "SELECT 1 FROM DUAL WHERE NVL(NULL, '5') = 5", {"1"}},
          {"IN list of texts against a number",
           "SELECT ID FROM " + V + " WHERE ID IN ('1', '04') ORDER BY 1",
           {"1", "4"}},
          {"a bound number against a text column",
           "SELECT ID FROM " + V + " WHERE CODIGO_PRODUTO = :P ORDER BY 1",
           {"4"},
           {Num("P", 2001)}},
          {"a date column against a date text",
           "SELECT ID FROM " + V + " WHERE DATA_PRODUCAO = '14/03/2024'",
           {"4"}},
          {"OR and AND precedence", "SELECT ID FROM " + V + " WHERE ID = 1 OR ID = 2 AND PESO IS NOT NULL", {"1"}},
      });
}

// In '1 + 2 || 'x'', + and || share a level and apply left to right, so the result is (1 + 2) ||
// 'x' = '3x'. 0.1 + 0.2 in binary doubles is 0.30000000000000004, but Oracle gives .3. '2' * 3 + '
// 1 ' is 6 + 1 = 7. With SYSDATE fixed at 15/03/2024 10:30:00, TRUNC(SYSDATE) minus the production
// day is 5, 5, 3, 1, 14 and 0. BETWEEN 0 AND 3 therefore keeps boxes 3, 4 and 6. The bound form
// selects days 12/03 through 15/03 and finds the same boxes.
TEST(OracleQuery, OperatorsAndConversions) {
  OracleDb db;
  RunCases(db, {
                   {"|| binds like + and -", "SELECT 1 + 2 || 'x' FROM DUAL", {"3x"}},
                   {"integer division is real", "SELECT 7 / 2, 6 / 2, -7 / 2 FROM DUAL", {"3.5|3|-3.5"}},
                   {"|| skips nulls", "SELECT NULL || 'x' || NULL FROM DUAL", {"x"}},
                   {"an empty concatenation is NULL", "SELECT 1 FROM DUAL WHERE '' || NULL IS NULL", {"1"}},
                   {"numbers as Oracle writes them",
                    "SELECT 0.5 || '|' || -0.5 || '|' || 1.0 || '|' || 100 FROM DUAL",
                    {".5|-.5|1|100"}},
                   {"no binary noise", "SELECT 0.1 + 0.2 || '' FROM DUAL", {".3"}},
                   {"texts in arithmetic are numbers", "SELECT '2' * 3 + ' 1 ' FROM DUAL", {"7"}},
                   {"date minus date is days",
                    "SELECT TO_DATE('15/03/2024', 'DD/MM/YYYY') - DATE '2024-03-10' FROM DUAL",
                    {"5"}},
                   {"date minus a number is a date",
                    "SELECT TO_CHAR(TRUNC(SYSDATE) - 1, 'DD/MM/YYYY HH24:MI') FROM DUAL",
                    {"14/03/2024 00:00"}},
                   {"SYSDATE is the statement's time, in whole seconds",
                    "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL",
                    {"15/03/2024 10:30:00"}},
                   {"days in stock as the templates count them",
                    "SELECT ID FROM " + V +
                        " WHERE (TRUNC(SYSDATE) - "
                        "TRUNC(DATA_PRODUCAO)) BETWEEN 0 AND 3 ORDER BY 1",
                    {"3", "4", "6"}},
                   {"the other days-in-stock form",
                    "SELECT ID FROM " + V +
                        " WHERE DATA_PRODUCAO BETWEEN trunc(sysdate) - :FIM "
                        "and trunc(sysdate) - :INI ORDER BY 1",
                    {"3", "4", "6"},
                    {Num("INI", 0), Num("FIM", 3)}},
                   {"unary minus", "SELECT -ID FROM " + V + " WHERE ID = 3", {"-3"}},
               });
}

// In SUBSTR, position 0 acts as 1 ('ab'), -2 counts from the end ('ef'), and a length past the end
// stops at the end ('ef'). In 'Coração', characters 5 and 6 are 'çã', so counting is by character,
// not byte. INSTR('abcabc', 'b', 1, 2) finds the second 'b' at 5, and a start of -1 searches
// backward from the end and also gives 5. RPAD('ab', 5, 'xy') repeats the pad to get 'abxyx'. In
// the contract case, RPAD cuts ' 1234567890123 ' to ten characters, ' 123456789', and TRIM leaves
// '123456789'.
TEST(OracleQuery, TextFunctions) {
  OracleDb db;
  RunCases(
      db,
      {
          {"SUBSTR from 0, from the end, past the end",
           "SELECT SUBSTR('abcdef', 0, 2) || '|' || SUBSTR('abcdef', -2) "
           "|| '|' || SUBSTR('abcdef', 5, 10) FROM DUAL",
           {"ab|ef|ef"}},
          {"SUBSTR of a length below 1 is NULL", "SELECT NVL(SUBSTR('abc', 2, 0), 'null') FROM DUAL", {"null"}},
          {"SUBSTR counts characters", "SELECT SUBSTR('Coração', 5, 2) FROM DUAL", {"çã"}},
          {"INSTR",
           "SELECT INSTR('abcabc', 'b', 1, 2), INSTR('abc', 'z'), INSTR('abcabc', 'b', -1) FROM DUAL",
           {"5|0|5"}},
          {"LENGTH counts characters; of '' is NULL",
           "SELECT LENGTH('Coração'), LENGTH('') FROM DUAL",
           {"7|NULL"}},
          {"LPAD of a number", "SELECT LPAD(5, 3, '0'), LPAD(12.5, 6, 0) FROM DUAL", {"005|0012.5"}},
          {"LPAD and RPAD cut to the length", "SELECT LPAD('abcdef', 3), RPAD('abcdef', 2) FROM DUAL", {"abc|ab"}},
          {"RPAD repeats the pad; blank by default",
           "SELECT RPAD('ab', 5, 'xy') || '|' || RPAD('x', 3) || '|' FROM DUAL",
           {"abxyx|x  |"}},
          {"TRIM, LTRIM, RTRIM",
           "SELECT TRIM('  a  ') || '|' || LTRIM('xxa', 'x') || '|' || RTRIM('a  ') || '|' || "
           "TRIM(LEADING '0' FROM '0012') || '|' || TRIM(TRAILING 'x' FROM 'axx') FROM DUAL",
           {"a|a|a|12|a"}},
          {"trimming all blanks gives NULL", "SELECT NVL(TRIM('   '), 'null') FROM DUAL", {"null"}},
          {"UPPER and LOWER know accents",
           "SELECT UPPER('ação é ñ'), LOWER('ÇÃO Ü') FROM DUAL",
           {"AÇÃO É Ñ|ção ü"}},
          {"REPLACE, also to nothing",
           "SELECT REPLACE('a-b-c', '-', '/'), REPLACE('a-b-c', '-'), "
           "REPLACE('a-b', '-', '') FROM DUAL",
           {"a/b/c|abc|ab"}},
          {"CONCAT", "SELECT CONCAT('a', 1) FROM DUAL", {"a1"}},
          {"a date given to a text function is its text",
           "SELECT SUBSTR(DATE '2024-03-15', 1, 5), LENGTH(DATE '2024-03-15'), CONCAT(DATE '2024-03-15', '!') "
           "FROM DUAL",
           {"15/03|10|15/03/2024!"}},
          {"the contract column: TRIM(RPAD(text, 10))",
           "SELECT TRIM(RPAD(' 1234567890123 ', 10)) FROM DUAL",
           {"123456789"}},
      });
}

// MOD takes the dividend's sign (-7 mod 3 is -1), and MOD(5, 0) returns 5. The double 2.675 is
// stored slightly below 2.675, so binary rounding would give 2.67; the expected 2.68 requires
// decimal rounding. TO_NUMBER('12,5') reads the comma as the decimal separator. TO_CHAR(5, '09')
// keeps a sign position, hence ' 05'. 123 does not fit two digits and gives ###. '9,999' gives a
// six-character field, '    12'. GREATEST(10, '9') turns '9' into a number, so the result is 10
// rather than the text comparison's '9'.
TEST(OracleQuery, NumberFunctions) {
  OracleDb db;
  RunCases(db,
           {
               {"ABS, MOD, FLOOR, CEIL, SIGN",
                "SELECT ABS(-2.5), MOD(7, 3), MOD(-7, 3), MOD(5, 0), FLOOR(-1.5), CEIL(1.2), "
                "SIGN(-3) FROM DUAL",
                {"2.5|1|-1|5|-2|2|-1"}},
               {"ROUND is decimal, half away from zero",
                "SELECT ROUND(2.675, 2), ROUND(-1.5), ROUND(1234.5678, -2), "
                "ROUND(5) FROM DUAL",
                {"2.68|-2|1200|5"}},
               {"TRUNC of numbers",
                "SELECT TRUNC(-1.99), TRUNC(1.999, 2), TRUNC(1999, -2) FROM DUAL",
                {"-1|1.99|1900"}},
               {"TO_NUMBER",
                "SELECT TO_NUMBER(' 42 '), TO_NUMBER('0101'), TO_NUMBER('-1.5e2'), TO_NUMBER('12,5') FROM DUAL",
                {"42|101|-150|12.5"}},
               {"GREATEST and LEAST",
                "SELECT GREATEST(1, 5, 3), LEAST('b', 'a'), NVL(GREATEST(1, NULL), -1) FROM DUAL",
                {"5|a|-1"}},
               {"GREATEST converts to the first argument's type", "SELECT GREATEST(10, '9') FROM DUAL", {"10"}},
               {"TO_CHAR of a number, '09'",
                "SELECT '(' || TO_CHAR(5, '09') || ')', TO_CHAR(-5, '09'), TO_CHAR(123, '09') "
                "FROM DUAL",
                {"( 05)|-05|###"}},
               {"TO_CHAR formats",
                "SELECT TO_CHAR(1234.5, 'FM9G990D00'), TO_CHAR(0.5, 'FM990.99'), TO_CHAR(12, '9,999'), "
                "TO_CHAR(7, 'FM999') FROM DUAL",
                {"1,234.50|0.5|    12|7"}},
               {"TO_CHAR without a format",
                "SELECT TO_CHAR(0.5), TO_CHAR(-0.5), TO_CHAR(1.0), TO_CHAR(1/3) FROM DUAL",
                {".5|-.5|1|.333333333333333"}},
           });
}

// ADD_MONTHS from 31/01/2024 lands on February's last day, 29/02 in that leap year. From
// 29/02/2024, twelve months on is 28/02/2025. LAST_DAY and the fixed SYSDATE give 31/03/2024
// 10:30, keeping the time. TRUNC(SYSDATE, 'MM') gives 01/03/2024. For box 4, adding 0.75 of a day
// and truncating still gives 14/03. Dates without a format print as DD/MM/YYYY, as the
// concatenation and TO_CHAR cases show.
TEST(OracleQuery, DateFunctions) {
  OracleDb db;
  RunCases(
      db,
      {
          {"TO_DATE with a format",
           "SELECT TO_CHAR(TO_DATE('31/12/2023 23:59', 'DD/MM/YYYY HH24:MI'), "
           "'YYYY-MM-DD HH24:MI:SS') FROM DUAL",
           {"2023-12-31 23:59:00"}},
          {"ADD_MONTHS keeps month ends",
           "SELECT TO_CHAR(ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1), "
           "'DD/MM/YYYY'), TO_CHAR(ADD_MONTHS(DATE '2024-02-29', 12), 'DD/MM/YYYY') FROM DUAL",
           {"29/02/2024|28/02/2025"}},
          {"LAST_DAY keeps the time",
           "SELECT TO_CHAR(LAST_DAY(SYSDATE), 'DD/MM/YYYY HH24:MI') FROM DUAL",
           {"31/03/2024 10:30"}},
          {"TRUNC(date) is the day; TRUNC(date, 'MM') the month",
           "SELECT TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY HH24:MI'), TO_CHAR(TRUNC(SYSDATE, 'MM'), 'DD/MM/YYYY') "
           "FROM DUAL",
           {"15/03/2024 00:00|01/03/2024"}},
          {"TRUNC of a date column in the select list",
           "SELECT TO_CHAR(TRUNC(DATA_PRODUCAO + 0.75), 'DD/MM') FROM " + V + " WHERE ID = 4",
           {"14/03"}},
          {"TO_CHAR of a date without a format", "SELECT TO_CHAR(DATE '2024-03-01') FROM DUAL", {"01/03/2024"}},
          {"a date concatenated", "SELECT 'em ' || DATE '2024-03-01' FROM DUAL", {"em 01/03/2024"}},
          {"MAX of dates stays a date",
           "SELECT TO_CHAR(MAX(DATA_PRODUCAO), 'DD/MM/YYYY') FROM " + V,
           {"15/03/2024"}},
      });
}

// DECODE(2, 1, 'x', 5) takes text from its first result, so the default 5 prints as '5'. DECODE(2,
// 1, 10, '20') is numeric, so '20' + 1 is 21. In DECODE('05', 5, ...), '05' becomes the number 5
// and matches. The lazy case would raise ORA-01722 if TO_NUMBER('x') ran. In the product filter,
// the DECODE result takes the text type of V.CODIGO_PRODUTO, so P = 101 matches no row. The
// TO_NUMBER form compares numbers and finds 3 rows.
TEST(OracleQuery, DecodeNvlCase) {
  OracleDb db;
  RunCases(
      db,
      {
          {"DECODE's null search matches a null",
           "SELECT ID, DECODE(ID_CAMARA, NULL, 'fora', 'dentro') FROM " + V + " WHERE ID IN (1, 2) ORDER BY 1",
           {"1|dentro", "2|fora"}},
          {"DECODE pairs and default",
           "SELECT DECODE(ID, 1, 'um', 2, 'dois', 'outro') FROM " + V + " ORDER BY ID",
           {"um", "dois", "outro", "outro", "outro", "outro"}},
          {"DECODE without default gives NULL", "SELECT DECODE(2, 1, 'um') FROM DUAL", {"NULL"}},
          {"DECODE's result takes the first result's type",
           "SELECT DECODE(2, 1, 'x', 5) || '|' || "
           "(DECODE(2, 1, 10, '20') + 1) FROM DUAL",
           {"5|21"}},
          {"DECODE compares as the first search value's type",
           "SELECT DECODE('05', 5, 'num', 'txt') FROM DUAL",
           {"num"}},
          {"DECODE is lazy", "SELECT DECODE(1, 1, 'ok', TO_NUMBER('x')) FROM DUAL", {"ok"}},
          {"the template's product filter, 0 meaning all",
           "SELECT COUNT(*) FROM " + V +
               " V WHERE V.CODIGO_PRODUTO = "
               "DECODE(:P, 0, V.CODIGO_PRODUTO, :P)",
           {"6"},
           {Num("P", 0)}},
          {"the template's product filter, one product",
           "SELECT COUNT(*) FROM " + V +
               " V WHERE V.CODIGO_PRODUTO = "
               "DECODE(:P, 0, V.CODIGO_PRODUTO, :P)",
           {"0"},
           {Num("P", 101)}},
          {"the product filter comparing numbers finds a code stored with a leading zero",
           "SELECT COUNT(*) FROM " + V +
               " V WHERE TO_NUMBER(V.CODIGO_PRODUTO) = "
               "DECODE(:P, 0, TO_NUMBER(V.CODIGO_PRODUTO), :P)",
           {"3"},
           {Num("P", 101)}},
          {"NVL, NVL2, COALESCE",
           "SELECT NVL(PESO, 0), NVL2(PESO, 'com', 'sem'), COALESCE(NULL, PESO, -1) FROM " + V + " WHERE ID = 2",
           {"0|sem|-1"}},
          {"simple and searched CASE",
           "SELECT CASE ID WHEN 1 THEN 'um' WHEN 2 THEN 'dois' END, CASE WHEN PESO > 10 "
           "THEN 'pesada' ELSE 'leve' END FROM " +
               V + " WHERE ID IN (1, 4) ORDER BY ID",
           {"um|pesada", "NULL|leve"}},
          {"simple CASE on a text column with number keys",
           "SELECT CASE CODIGO_PRODUTO WHEN 101 THEN 'picanha' ELSE 'outro' END FROM " + V + " WHERE ID = 1",
           {"picanha"}},
          {"the nomenclature columns",
           "SELECT CASE WHEN NVL(Q.BANDA, 1) = 1 THEN NVL(R.ID_LINHA_ABATE, 0) ELSE "
           "NVL(R.ID_LINHA_ABATE_B, 0) END FROM KOLVA_PCP.QUARTEIO Q, KOLVA_PEC.REGISTRO_ABATE R "
           "WHERE R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE ORDER BY Q.ID_LOTE_ENTRADA",
           {"1", "2", "0"}},
      });
}

TEST(OracleQuery, AggregatesAndWindows) {
  OracleDb db;
  RunCases(
      db,
      {
          {"COUNT(*), COUNT(x), COUNT(DISTINCT x)",
           "SELECT COUNT(*), COUNT(PESO), COUNT(DISTINCT SEQUENCIAL_PRODUTO) "
           "FROM " +
               V,
           {"6|5|4"}},
          {"SUM, AVG, MIN, MAX",
           "SELECT SUM(PESO), AVG(QUANTIDADE), MIN(DESCRICAO_PRODUTO), MAX(ID) FROM " + V,
           {"150.75|5|Alcatra|6"}},
          {"aggregates of no rows",
           "SELECT COUNT(*), SUM(PESO), MAX(ID) FROM " + V + " WHERE ID > 100",
           {"0|NULL|NULL"}},
          {"GROUP BY and HAVING",
           "SELECT SEQUENCIAL_LINHA, COUNT(*) FROM " + V +
               " GROUP BY SEQUENCIAL_LINHA "
               "HAVING COUNT(*) > 1 ORDER BY 1",
           {"1|4"}},
          {"grouping by an expression",
           "SELECT TO_NUMBER(CODIGO_PRODUTO), SUM(QUANTIDADE) FROM " + V +
               " GROUP BY "
               "TO_NUMBER(CODIGO_PRODUTO) ORDER BY TO_NUMBER(CODIGO_PRODUTO)",
           {"101|19", "102|6", "2001|3", "3001|2"}},
          {"parameters and USER beside aggregates",
           "SELECT COUNT(*), :P_LINHA, USER FROM " + V,
           {"6|3|KOLVA"},
           {Num("P_LINHA", 3)}},
          {"SUM(...) OVER (PARTITION BY ...)",
           "SELECT ID, SUM(QUANTIDADE) OVER (PARTITION BY SEQUENCIAL_LINHA) FROM " + V + " ORDER BY ID",
           {"1|25", "2|25", "3|25", "4|3", "5|25", "6|2"}},
          {"SUM(SUM(x)) OVER () over groups",
           "SELECT SEQUENCIAL_LINHA, SUM(QUANTIDADE), SUM(SUM(QUANTIDADE)) OVER () "
           "FROM " +
               V + " GROUP BY SEQUENCIAL_LINHA ORDER BY 1",
           {"1|25|30", "3|3|30", "9|2|30"}},
          {"a running sum",
           "SELECT ID, SUM(QUANTIDADE) OVER (ORDER BY ID) FROM " + V + " WHERE ID < 4 ORDER BY ID",
           {"1|10", "2|18", "3|24"}},
          {"the chamber totals: sums per partition and a mean of sums",
           "SELECT DISTINCT ID_CAMARA, SUM(PESO) OVER (PARTITION BY ID_CAMARA) / COUNT(ID) OVER (PARTITION BY "
           "ID_CAMARA) FROM " +
               V + " WHERE ID_CAMARA IS NOT NULL ORDER BY 1",
           {"1|60.25", "2|18", "3|7"}},
          {"the synthetic measures",
           "SELECT COUNT(DECODE(ID_CAMARA, NULL, NVL(PESO, 0))), "
           "SUM(DECODE(ID_CAMARA, NULL, NVL(PESO, 0))), "
           "COUNT(DECODE(ID_CAMARA, NULL, NULL, NVL(PESO, 0))), "
           "SUM(DECODE(ID_CAMARA, NULL, NULL, NVL(PESO, 0))), "
           "SUM(NVL(PESO, 0)) / COUNT(NVL(PESO, 0)) FROM " +
               V,
           {"2|5.25|4|145.5|25.125"}},
          {"sums of decimal weights come out as Oracle's decimal sums",
           "SELECT SUM(X), AVG(X) FROM (SELECT 0.1 X FROM DUAL UNION ALL SELECT 0.2 FROM DUAL UNION ALL SELECT "
           "0.3 FROM DUAL UNION ALL SELECT 8218.05 FROM DUAL)",
           {"8218.65|2054.6625"}},
          {"running sums of decimal weights too",
           "SELECT N, SUM(X) OVER (ORDER BY N), SUM(X) OVER () FROM (SELECT 1 N, 0.1 X FROM DUAL UNION ALL SELECT "
           "2, 0.2 FROM DUAL UNION ALL SELECT 3, 8218.35 FROM DUAL) ORDER BY N",
           {"1|0.1|8218.65", "2|0.3|8218.65", "3|8218.65|8218.65"}},
      });
}

// Each expected message is a substring of the error text. '|| before +' applies left to right:
// ('a' || 1) + 2 tries to read 'a1' as a number, which gives ORA-01722. In the view case, V.ID and
// Q.ID_LOTE_ENTRADA are both named ID in the view, so X.ID raises ORA-00918. ORDER BY ID + 1 after
// a UNION raises ORA-01785, while the set-operation test orders by a position or a first-branch
// name. TO_DATE('32/01/2024') has an invalid day and raises ORA-01847.
TEST(OracleQuery, OracleErrors) {
  OracleDb db;
  RunErrorCases(
      db,
      {
          {"unknown table", "SELECT 1 FROM KOLVA.NAO_EXISTE",
           "ORA-00942: table or view does not exist: KOLVA.NAO_EXISTE"},
          {"unknown column", "SELECT V.FOO FROM " + V + " V", "ORA-00904: \"V\".\"FOO\": invalid identifier"},
          {"unknown bare column", "SELECT FOO FROM DUAL", "ORA-00904: \"FOO\": invalid identifier"},
          {"unknown function", "SELECT FOO(1) FROM DUAL", "ORA-00904: \"FOO\": invalid identifier"},
          {"unknown package function", "SELECT KOLVA.PKG.X FROM DUAL", "ORA-00904: \"KOLVA\".\"PKG\".\"X\""},
          {"ambiguous column", "SELECT CODIGO_EMPRESA FROM KOLVA_FIS.EMPRESA, KOLVA_MAT.ALMOXARIFADO",
           "ORA-00918: column ambiguously defined"},
          {"two columns of a view named alike",
           "SELECT X.ID FROM (SELECT V.ID, Q.ID_LOTE_ENTRADA ID FROM " + V + " V, KOLVA_PCP.QUARTEIO Q) X",
           "ORA-00918"},
          {"* over a view with two columns named alike", "SELECT * FROM (SELECT 1 A, 2 A FROM DUAL)", "ORA-00918"},
          {"wrong number of arguments", "SELECT NVL(1) FROM DUAL", "ORA-00909: invalid number of arguments"},
          {"a text that is no number", "SELECT ID FROM " + V + " WHERE DESCRICAO_PRODUTO = 5",
           "ORA-01722: invalid number"},
          {"TO_NUMBER of a non-number", "SELECT TO_NUMBER('12a') FROM DUAL", "ORA-01722: invalid number"},
          {"|| before + makes a text operand", "SELECT 'a' || 1 + 2 FROM DUAL", "ORA-01722: invalid number"},
          {"division by zero", "SELECT 1 / 0 FROM DUAL", "ORA-01476: divisor is equal to zero"},
          {"a date compared with a number", "SELECT 1 FROM " + V + " WHERE DATA_PRODUCAO = 5",
           "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
          {"date + date", "SELECT SYSDATE + SYSDATE FROM DUAL", "ORA-00975: date + date not allowed"},
          {"a date where a built-in takes a number", "SELECT ABS(SYSDATE) FROM DUAL",
           "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
          {"a date as LPAD's length", "SELECT LPAD('a', SYSDATE) FROM DUAL",
           "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
          {"a number where a built-in takes a date", "SELECT LAST_DAY(5) FROM DUAL",
           "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
          {"CASE results of two types", "SELECT CASE WHEN 1 = 1 THEN 1 ELSE 'a' END FROM DUAL", "ORA-00932"},
          {"a column outside GROUP BY", "SELECT SEQUENCIAL_LINHA, ID FROM " + V + " GROUP BY SEQUENCIAL_LINHA",
           "ORA-00979: not a GROUP BY expression"},
          {"a column beside an aggregate", "SELECT ID, COUNT(*) FROM " + V,
           "ORA-00937: not a single-group group function"},
          {"an aggregate in WHERE", "SELECT 1 FROM " + V + " WHERE COUNT(*) > 1", "ORA-00934"},
          {"DISTINCT ordered by an unselected expression", "SELECT DISTINCT ID FROM " + V + " ORDER BY PESO",
           "ORA-01791: not a SELECTed expression"},
          {"a scalar sub-select of several rows", "SELECT (SELECT ID FROM " + V + ") FROM DUAL",
           "ORA-01427: single-row subquery returns more than one row"},
          {"union of different types", "SELECT 1 FROM DUAL UNION ALL SELECT 'a' FROM DUAL", "ORA-01790"},
          {"union of different widths", "SELECT 1, 2 FROM DUAL UNION ALL SELECT 1 FROM DUAL", "ORA-01789"},
          {"ORDER BY of a union by an expression",
           "SELECT ID FROM " + V + " UNION SELECT 1 FROM DUAL ORDER BY ID + 1", "ORA-01785"},
          {"no FROM", "SELECT 1", "ORA-00923: FROM keyword not found where expected"},
          {"a table alias with AS", "SELECT 1 FROM DUAL AS D", "ORA-00933"},
          {"missing expression", "SELECT FROM DUAL", "ORA-00936: missing expression"},
          {"missing parenthesis", "SELECT NVL(1, 2 FROM DUAL", "ORA-00907: missing right parenthesis"},
          {"unterminated text", "SELECT 'abc FROM DUAL", "ORA-01756"},
          {"bad TO_DATE day", "SELECT TO_DATE('32/01/2024', 'DD/MM/YYYY') FROM DUAL", "ORA-01847"},
          {"bad number format", "SELECT TO_CHAR(1, 'X9') FROM DUAL", "ORA-01481"},
      });
}

// Constructs the dialect rejects are reported as "Oracle dialect: <construct> is not supported",
// with the construct named as in each expectation. An unknown date format element such as 'MONTH'
// gives Oracle's own ORA-01821 instead.
TEST(OracleQuery, ConstructsOutsideTheDialectAreNamed) {
  OracleDb db;
  RunErrorCases(
      db,
      {
          {"MERGE", "MERGE INTO T USING S ON (1 = 1) WHEN MATCHED THEN UPDATE SET X = 1",
           "Oracle dialect: MERGE is not supported"},
          {"WITH", "WITH X AS (SELECT 1 FROM DUAL) SELECT * FROM X", "Oracle dialect: WITH is not supported"},
          {"CONNECT BY", "SELECT 1 FROM DUAL CONNECT BY LEVEL < 3", "Oracle dialect: CONNECT BY is not supported"},
          {"ROWNUM", "SELECT ID FROM " + V + " WHERE ROWNUM < 2", "Oracle dialect: ROWNUM is not supported"},
          {"RIGHT JOIN", "SELECT 1 FROM DUAL RIGHT JOIN DUAL D2 ON 1 = 1",
           "Oracle dialect: RIGHT JOIN is not supported"},
          {"FOR UPDATE", "SELECT 1 FROM DUAL FOR UPDATE", "Oracle dialect: FOR UPDATE is not supported"},
          {"CAST", "SELECT CAST(1 AS VARCHAR2(2)) FROM DUAL", "Oracle dialect: CAST is not supported"},
          {"a windowing clause", "SELECT SUM(ID) OVER (ORDER BY ID ROWS 2 PRECEDING) FROM " + V,
           "Oracle dialect: a windowing clause (ROWS) is not supported"},
          {"TIMESTAMP literals", "SELECT TIMESTAMP '2024-01-01 00:00:00' FROM DUAL",
           "Oracle dialect: TIMESTAMP literals is not supported"},
          {"a comparison with ANY", "SELECT 1 FROM DUAL WHERE 1 = ANY (SELECT 1 FROM DUAL)",
           "Oracle dialect: a comparison with ANY is not supported"},
          {"COMMIT", "COMMIT", "Oracle dialect: COMMIT is not supported"},
          {"a TO_DATE format element it does not know", "SELECT TO_CHAR(SYSDATE, 'MONTH') FROM DUAL",
           "ORA-01821: date format not recognized"},
      });
}

}  // namespace
}  // namespace est03::db::oracle::test
