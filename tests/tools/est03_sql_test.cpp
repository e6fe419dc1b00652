// est03-sql as a user runs it: the CSV it prints, the bindings it takes, and how it fails.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/errors.h"
#include "db/hostdb/host_database.h"
#include "db/hostdb/host_schema.h"
#include "db/oracle/translator.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "tests/support/temporary_files.h"

namespace {

// A statement and its answer: refused with Oracle's error (or the layer's own message where Oracle has none) or
// answered as Oracle answers it, the same through the query object and through est03-sql, which then ends with
// status 1 and the message, never with a signal.
struct Hostile {
  const char* what;
  // Label that SCOPED_TRACE attaches to every failure of this case, so a failing check names the
  // statement it came from.
  std::string sql;
  // Held as std::string rather than a C string so that statements built with Repeat keep their
  // full length, and so that statements made with the s suffix keep their embedded NUL bytes.
  std::string error;       // part of the message; empty when the statement runs
  // ExpectAnswers compares this with the query object's first row as it stands, and with each '|'
  // turned into ',' against the second line of est03-sql's CSV output.
  std::string row;         // the first row (cells joined by "|"), or the rows affected
  std::string names = {};  // when it matters: the column names (joined by "|")
};

// Result of one run: status is the exit code when the process exited normally and -1 when it ended
// any other way, such as by a signal; out holds standard output only.
struct Outcome {
  int status;
  std::string out;
};

// Fixture for each test: SetUp writes plant.db under the temporary folder, Sql runs the program
// against it, and Errors reads back what the most recent run wrote to standard error.
class Est03SqlTest : public testing::Test {
 protected:
  // Seeds the database through SQLite directly before the test starts the program, so every
  // statement sees the host schema and exactly two LINHA rows.
  void SetUp() override {
    db_ = (dir_ / "plant.db").string();
    sqlite3* raw = nullptr;
    // ASSERT stops the test here, because without an open database the later steps have nothing to
    // work on.
    ASSERT_EQ(sqlite3_open(db_.c_str(), &raw), SQLITE_OK);
    // Creates the tables used here. The seed insert names the table "KOLVA_VEN.LINHA" as one
    // quoted name, while the statements under test write KOLVA_VEN.LINHA as owner and table.
    est03::db::CreateHostSchema(raw);
    // Row 1's description holds a comma and double quotes, which drives the CSV quoting check. Row
    // 2's description holds non-ASCII letters, which the correlated sub-select case expects back
    // unchanged.
    ASSERT_EQ(sqlite3_exec(raw,
                           "INSERT INTO \"KOLVA_VEN.LINHA\" (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES "
                           "(1, '10', 'Cortes, \"nobres\"'), (2, '20', 'Miúdos');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before any test starts the program, so the child process reads the seeded rows from
    // the file.
    sqlite3_close(raw);
  }

  // Runs the program with the statement on standard input; captures standard output and the exit status.
  Outcome Sql(const std::string& statement, const std::string& args = "") {
    // The statement goes through a file and a redirect rather than an argument, so the shell never
    // reads its quotes or control bytes and NUL bytes reach the program intact.
    const std::string input = (dir_ / "stmt.sql").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before popen starts the program.
    std::ofstream(input) << statement;
    // args is pasted unquoted, so each --num, --text or --date binding becomes its own shell word.
    // Standard error goes to err.txt and so never mixes into out. Each call overwrites stmt.sql
    // and err.txt.
    const std::string cmd =
        std::string(EST03_SQL) + " --db " + db_ + " " + args + " < " + input + " 2>" + (dir_ / "err.txt").string();
    // popen runs the command line through the shell and gives a stream of the child's standard
    // output.
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // pclose waits for the child and returns its wait status, which the next line decodes.
    int status = pclose(pipe);
    // A run ended by a signal yields -1, so the tests that expect 1 fail on a crash.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }
  // Re-reads err.txt on every call, so it always shows the standard error of the latest Sql call;
  // calling it twice reads the same text.
  std::string Errors() {
    std::ifstream in(dir_ / "err.txt");
    // istreambuf_iterator copies the bytes unformatted, keeping spaces and newlines.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void ExpectAnswers(const std::vector<Hostile>& cases);

  // Declared before dir_ on purpose: members are initialized in declaration order, and dir_ is
  // built from temporary_.path().
  est03::testing::TemporaryFolder temporary_{"sql_test"};
  std::filesystem::path dir_ = temporary_.path();
  std::string db_;
};

// DECODE turns row 2's description into NULL, which prints as an empty field. Row 1's description
// is wrapped in quotes with its inner quotes doubled. 1234567.5 / 1 prints in plain notation. A
// date without a time prints as YYYY-MM-DD, and one with a time adds HH:MM:SS.
TEST_F(Est03SqlTest, PrintsCsvWithPlainNumbersIsoDatesAndEmptyNulls) {
  Outcome r =
      Sql("SELECT LI.CODIGO_LINHA, DECODE(LI.SEQUENCIAL_LINHA, 2, NULL, LI.DESCRICAO) DESCRICAO, 1234567.5 / 1 X, "
          "TO_DATE('15/12/2026','DD/MM/YYYY') D, "
          "TO_DATE('15/12/2026 08:30:05','DD/MM/YYYY HH24:MI:SS') T FROM KOLVA_VEN.LINHA LI ORDER BY 1");
  EXPECT_EQ(r.status, 0) << Errors();
  // The header line lists the column names, here the aliases and the bare column name.
  EXPECT_EQ(r.out,
            "CODIGO_LINHA,DESCRICAO,X,D,T\n"
            "10,\"Cortes, \"\"nobres\"\"\",1234567.5,2026-12-15,2026-12-15 08:30:05\n"
            "20,,1234567.5,2026-12-15,2026-12-15 08:30:05\n");
}

// 2.5 + 1 gives 3.5; ok with '!' appended gives ok!. The ISO date 2026-01-31T10:00:00 plus one day
// crosses the month end and prints as 2026-02-01 10:00:00, with a space in place of the T.
TEST_F(Est03SqlTest, BindsNumbersTextsAndDates) {
  Outcome r = Sql("SELECT :N + 1 A, :T || '!' B, :D + 1 C FROM DUAL",
                  "--num N=2.5 --text T=ok --date D=2026-01-31T10:00:00");
  EXPECT_EQ(r.status, 0) << Errors();
  EXPECT_EQ(r.out, "A,B,C\n3.5,ok!,2026-02-01 10:00:00\n");
}

TEST_F(Est03SqlTest, StatementsThatAreNoQueryPrintTheRowsAffected) {
  // S = 0 makes the condition SEQUENCIAL_LINHA > 0 true for both seeded rows, so two rows change.
  Outcome r = Sql("UPDATE KOLVA_VEN.LINHA SET DESCRICAO = 'x' WHERE SEQUENCIAL_LINHA > :S", "--num S=0");
  EXPECT_EQ(r.status, 0) << Errors();
  // Statements that are not queries print a count line instead of CSV.
  EXPECT_EQ(r.out, "2 row(s) affected\n");
}

// Each case must exit with status 1, print nothing to standard output, and put the listed fragment
// in standard error. The unknown-parameter case binds X, which the statement never uses.
TEST_F(Est03SqlTest, FailuresGoToStandardErrorWithStatusOne) {
  // Plain C strings are enough here because none of these statements or bindings holds a NUL byte.
  const struct {
    const char* what;
    const char* sql;
    const char* args;
    const char* message;
  } cases[] = {
      {"unknown table", "SELECT * FROM KOLVA.NAO_EXISTE", "", "ORA-00942"},
      {"unknown parameter", "SELECT 1 FROM DUAL", "--num X=1", "X"},
      {"bad number", "SELECT :N FROM DUAL", "--num N=abc", "not a number"},
      {"bad date", "SELECT :D FROM DUAL", "--date D=31/02/2026", "not a date"},
  };
  for (const auto& c : cases) {
    Outcome r = Sql(c.sql, c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_NE(Errors().find(c.message), std::string::npos) << c.what << ": " << Errors();
  }
}

// Concatenates n copies of s, and gives an empty string when n is 0. The reserve sizes the buffer
// once for the 100,000-copy cases.
std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Statements a careless or hostile user may type.
const std::vector<Hostile>& HostileStatements() {
  // Built once per process on first call. Each error is a fragment searched for in the message.
  // "\x01" "0\x02" and "\x02" "b" are split because a hex escape consumes every hex digit after
  // it, and 0 and b are hex digits. The nesting cases must fail with a message rather than a
  // crash, while 200 parentheses still run. Every write here is expected to be refused.
  static const std::vector<Hostile> cases = {
      // Control bytes the tokenizer once used for itself.
      {"0x01 outside a literal", "SELECT 1 FROM DUAL \x01", "ORA-00911", ""},
      {"0x02 outside a literal", "SELECT \x02 FROM DUAL", "ORA-00911", ""},
      {"a forged marker cannot bind a parameter of a comment",
       "SELECT 1 FROM DUAL /* :X */ WHERE 1 = \x01"
       "0\x02",
       "ORA-00911", ""},
      {"control bytes inside a literal are text",
       "SELECT LENGTH('a\x01\x02"
       "b') FROM DUAL",
       "", "4"},
      // Nesting.
      {"10,000 closed parentheses", "SELECT " + Repeat("(", 10000) + "1" + Repeat(")", 10000) + " FROM DUAL",
       "nested too deeply", ""},
      {"10,000 open parentheses", "SELECT " + Repeat("(", 10000), "nested too deeply", ""},
      {"100,000 NOT", "SELECT 1 FROM DUAL WHERE " + Repeat("NOT ", 100000) + "1 = 1", "nested too deeply", ""},
      {"100,000 unary minus", "SELECT " + Repeat("- ", 100000) + "1 FROM DUAL", "nested too deeply", ""},
      {"a chain of 100,000 additions", "SELECT 1" + Repeat(" + 1", 100000) + " FROM DUAL", "nested too deeply",
       ""},
      {"10,000 nested sub-selects", "SELECT " + Repeat("(SELECT ", 10000) + "1", "nested too deeply", ""},
      {"200 parentheses are fine", "SELECT " + Repeat("(", 200) + "1" + Repeat(")", 200) + " FROM DUAL", "", "1"},
      // Quotes inside comments; quoted names that differ in case.
      {"apostrophe inside a block comment", "SELECT /* it's */ ':B' FROM DUAL", "", ":B"},
      {"apostrophe inside a line comment", "SELECT -- it's\n ':B' X FROM DUAL", "", ":B"},
      {"quoted names differing in case", "SELECT \"a\", \"A\" FROM (SELECT 1 \"a\", 2 \"A\" FROM DUAL)", "",
       "1|2"},
      // Writes the module may not make.
      {"UPDATE DUAL", "UPDATE DUAL SET DUMMY = 'Y'", "ORA-01031", ""},
      {"DELETE from the stock-position view", "DELETE FROM KOLVA.V_POSICAO_ETIQUETA", "ORA-01031", ""},
      {"UPDATE of the stock-position view", "UPDATE KOLVA.V_POSICAO_ETIQUETA SET PESO = 0", "ORA-01031", ""},
      {"a text longer than its column (INSERT)",
       "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (3, '12345678901', 'x')",
       "ORA-12899: value too large for column \"KOLVA_VEN\".\"LINHA\".\"CODIGO_LINHA\" (actual: 11, maximum: 10)",
       ""},
      {"a text longer than its column (UPDATE)", "UPDATE KOLVA_VEN.LINHA SET CODIGO_LINHA = RPAD('1', 11, '1')",
       "ORA-12899", ""},
      {"a text longer than its column (INSERT ... SELECT)",
       "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) "
       "SELECT 3, DESCRICAO || DESCRICAO, 'x' FROM KOLVA_VEN.LINHA WHERE SEQUENCIAL_LINHA = 1",
       "ORA-12899", ""},
      // Dates and numbers at Oracle's limits.
      {"ADD_MONTHS past year 9999", "SELECT ADD_MONTHS(DATE '9999-12-01', 1) FROM DUAL", "ORA-01841", ""},
      {"a date plus days past year 9999", "SELECT DATE '9999-12-31' + 1 FROM DUAL", "ORA-01841", ""},
      {"TO_CHAR of a date a billion days on", "SELECT TO_CHAR(DATE '2024-01-01' + 1e9, 'YYYY') FROM DUAL",
       "ORA-01841", ""},
      {"ADD_MONTHS by an enormous count", "SELECT ADD_MONTHS(DATE '2024-01-01', 1e100) FROM DUAL", "ORA-01841",
       ""},
      {"a number beyond range by multiplication", "SELECT 1e125 * 10 FROM DUAL", "ORA-01426", ""},
      {"a number beyond range by division", "SELECT 1e125 / .001 FROM DUAL", "ORA-01426", ""},
      {"a literal beyond range", "SELECT 1e130 FROM DUAL", "ORA-01426", ""},
      {"TO_NUMBER beyond range", "SELECT TO_NUMBER('1e400') FROM DUAL", "ORA-01426", ""},
      {"SUM beyond range", "SELECT SUM(X) FROM (SELECT 9e125 X FROM DUAL UNION ALL SELECT 9e125 FROM DUAL)",
       "ORA-01426", ""},
      {"LPAD stops at Oracle's text limit", "SELECT LENGTH(LPAD('x', 1000000000, 'y')) FROM DUAL", "", "4000"},
      {"RPAD stops at Oracle's text limit", "SELECT LENGTH(RPAD('x', 2147483648, 'y')) FROM DUAL", "", "4000"},
      {"a concatenation past the limit", "SELECT LPAD('x', 4000, 'x') || 'y' FROM DUAL", "ORA-01489", ""},
      {"a REPLACE past the limit", "SELECT REPLACE(LPAD('x', 4000, 'x'), 'x', LPAD('y', 4000, 'y')) FROM DUAL",
       "ORA-01489", ""},
      {"ABS of the smallest integer", "SELECT SIGN(ABS(-9223372036854775808)) FROM DUAL", "", "1"},
      {"ETIQUETA_LOTE of a date far out",
       "SELECT KOLVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(1e100, '1', 1, 'DDMMAA') FROM DUAL", "ORA-01841", ""},
      {"ETIQUETA_LOTE of an enormous sequence",
       "SELECT KOLVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(DATE '2024-01-02', '1', -1e100, 'SSS') FROM DUAL",
       "ORA-06502", ""},
      // Statements Oracle accepts that SQLite reads otherwise.
      {"HAVING without GROUP BY", "SELECT 'x' FROM DUAL HAVING 1 = 1", "", "x"},
      {"HAVING without GROUP BY over no rows is one group", "SELECT COUNT(*) FROM DUAL WHERE 1 = 0 HAVING 1 = 1",
       "", "0"},
      {"HAVING with an aggregate only there", "SELECT 'y' FROM KOLVA_VEN.LINHA HAVING COUNT(*) = 2", "", "y"},
      {"GROUP BY a literal number is a constant", "SELECT COUNT(*) FROM KOLVA_VEN.LINHA GROUP BY 1", "", "2"},
      {"GROUP BY a column and a literal number",
       "SELECT CODIGO_LINHA, COUNT(*) FROM KOLVA_VEN.LINHA GROUP BY CODIGO_LINHA, 2 ORDER BY 1", "", "10|1"},
      {"ORDER BY a negative number is a constant", "SELECT DUMMY FROM DUAL ORDER BY -1", "", "X"},
      // Line ends.
      {"a line comment ended by a lone CR", "-- note\rSELECT 7 FROM DUAL", "", "7"},
      {"a parameter inside a comment needs no value", "SELECT 1 FROM DUAL /* :X */", "", "1"},
  };
  // Returns a reference to the static, which lives until the program ends.
  return cases;
}

// Nests a text n times: before + inner + after, around and around.
std::string Nested(const std::string& before, const std::string& inner, const std::string& after, size_t n) {
  // Example: Nested("ABS(", "-1", ")", 2) gives "ABS(ABS(-1))".
  return Repeat(before, n) + inner + Repeat(after, n);
}

// Joins prefix+i for i from first to last with ", ". For example, List("", 1, 3) gives "1, 2, 3",
// and first > last gives an empty string.
std::string List(const std::string& prefix, size_t first, size_t last) {
  std::string out;
  // The separator is left off before the first item.
  for (size_t i = first; i <= last; ++i) out += (i > first ? ", " : "") + prefix + std::to_string(i);
  return out;
}

// ", 1, 1, 2, 2, ..., n, n": DECODE's searches and results.
std::string Pairs(size_t n) {
  // Pairs(2) gives ", 1, 1, 2, 2". In DECODE(127 + Pairs(127)) that makes 1 + 254 = 255 arguments,
  // and 127 matches the last search, giving 127.
  std::string out;
  for (size_t i = 1; i <= n; ++i) out += ", " + std::to_string(i) + ", " + std::to_string(i);
  return out;
}

// Each pass wraps the previous text. For example, n = 2 gives SELECT (SELECT (SELECT 1 FROM DUAL)
// FROM DUAL) V FROM DUAL, and n = 0 gives SELECT 1 V FROM DUAL.
std::string ScalarSubqueries(size_t n) {
  std::string inner = "1";
  for (size_t i = 0; i < n; ++i) inner = "(SELECT " + inner + " FROM DUAL)";
  return "SELECT " + inner + " V FROM DUAL";
}

// Statements with the answer Oracle's documentation gives for them: valid Oracle up to the layer's nesting limit
// runs, Oracle's size limits raise Oracle's errors, and what SQLite itself cannot run is refused in the layer's
// words, never in SQLite's.
const std::vector<Hostile>& DocumentedAnswers() {
  using namespace std::string_literals;
  // The layer's own message for statements SQLite's parser cannot take; SQLite's wording must not
  // appear instead.
  const std::string beyond = "too large or nested too deeply for the embedded database";
  // 128 characters is accepted as an alias and reported back as the column name, while one more
  // character draws ORA-00972.
  const std::string name128 = Repeat("N", 128);
  // Static, so it is built once from beyond and name128 on first call. 253 additions run and 254
  // are refused; DECODE(1, List("", 1, 255)) has 256 arguments; an IN list of 1,000 values runs
  // and one of 1,001 fails.
  static const std::vector<Hostile> cases = {
      // Long expressions.
      {"a chain of 25 additions", "SELECT 1" + Repeat(" + 1", 25) + " V FROM DUAL", "", "26"},
      {"a chain of 253 additions, the layer's limit", "SELECT 1" + Repeat(" + 1", 253) + " V FROM DUAL", "",
       "254"},
      {"a chain of 254 additions is nested too deeply", "SELECT 1" + Repeat(" + 1", 254) + " V FROM DUAL",
       "nested too deeply (more than 255 levels)", ""},
      {"a chain of products and differences", "SELECT 2" + Repeat(" * 1 - 1 + 1", 80) + " V FROM DUAL", "", "2"},
      {"each step of a chain is checked", "SELECT 1e125 * 100 - 1e125 * 100 V FROM DUAL", "ORA-01426", ""},
      {"each step of a date chain is checked", "SELECT DATE '9999-12-31' + 1 - 1 V FROM DUAL", "ORA-01841", ""},
      {"1,000 concatenated terms", "SELECT LENGTH('a'" + Repeat(" || 'a'", 999) + ") V FROM DUAL", "", "1000"},
      {"COALESCE of 200 arguments", "SELECT COALESCE(" + Repeat("NULL, ", 199) + "5) V FROM DUAL", "", "5"},
      {"GREATEST and LEAST of 255 arguments",
       "SELECT GREATEST(" + List("", 1, 255) + "), LEAST(" + List("", 1, 255) + ") FROM DUAL", "", "255|1"},
      {"DECODE of 255 arguments", "SELECT DECODE(127" + Pairs(127) + ") V FROM DUAL", "", "127"},
      {"DECODE of 256 arguments", "SELECT DECODE(1, " + List("", 1, 255) + ") V FROM DUAL", "ORA-00939", ""},
      {"CASE nested 100 times in ELSE",
       "SELECT " + Nested("CASE WHEN 1 = 0 THEN 0 ELSE ", "7", " END", 100) + " V FROM DUAL", "", "7"},
      {"DECODE nested 120 times as its default",
       "SELECT " + Nested("DECODE(1, 0, 0, ", "8", ")", 120) + " V FROM DUAL", "", "8"},
      {"CASE nested 100 times in THEN",
       "SELECT " + Nested("CASE WHEN 1 = 1 THEN ", "9", " ELSE 0 END", 100) + " V FROM DUAL", "", "9"},
      {"DECODE nested in THEN and ELSE",
       "SELECT " + Nested("DECODE(1, 1, DECODE(2, 3, 0, ", "6", "), 0)", 40) + " V FROM DUAL", "", "6"},
      {"a false condition before a nested THEN takes the ELSE part",
       "SELECT CASE WHEN 1 = 0 THEN CASE WHEN 1 = 1 THEN 1 END ELSE 2 END, "
       "CASE WHEN NULL = 1 THEN CASE WHEN 1 = 1 THEN 1 END END FROM DUAL",
       "", "2|"},
      {"ABS nested 60 times is past SQLite's parser", "SELECT " + Nested("ABS(", "-1", ")", 60) + " V FROM DUAL",
       beyond, ""},
      {"9 nested scalar sub-selects", ScalarSubqueries(9), "", "1"},
      {"40 nested scalar sub-selects are past SQLite's parser", ScalarSubqueries(40), beyond, ""},
      {"a scalar sub-select of no row is null",
       "SELECT NVL((SELECT CODIGO_LINHA FROM KOLVA_VEN.LINHA WHERE 1 = 0), 'none') V FROM DUAL", "", "none"},
      {"a correlated scalar sub-select",
       "SELECT (SELECT L2.DESCRICAO FROM KOLVA_VEN.LINHA L2 WHERE L2.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA + 1) V "
       "FROM KOLVA_VEN.LINHA L WHERE L.SEQUENCIAL_LINHA = 1",
       "", "Miúdos"},
      {"a scalar sub-select of several rows", "SELECT (SELECT CODIGO_LINHA FROM KOLVA_VEN.LINHA) V FROM DUAL",
       "ORA-01427", ""},
      {"a scalar sub-select of several distinct rows",
       "SELECT (SELECT DISTINCT CODIGO_LINHA FROM KOLVA_VEN.LINHA) V FROM DUAL", "ORA-01427", ""},
      {"a scalar sub-select of several groups",
       "SELECT (SELECT COUNT(*) FROM KOLVA_VEN.LINHA GROUP BY CODIGO_LINHA) V FROM DUAL", "ORA-01427", ""},
      // Oracle's size limits.
      {"an IN list of 1,000 values", "SELECT 1 V FROM DUAL WHERE 1000 IN (" + List("", 1, 1000) + ")", "", "1"},
      {"an IN list of 1,001 values", "SELECT 1 V FROM DUAL WHERE 1 IN (" + List("", 1, 1001) + ")", "ORA-01795",
       ""},
      {"a name of 128 characters", "SELECT 1 " + name128 + " FROM DUAL", "", "1", name128},
      {"a name of 129 characters", "SELECT 1 " + name128 + "N FROM DUAL", "ORA-00972", ""},
      {"a quoted name of 129 characters", "SELECT 1 \"" + name128 + "n\" FROM DUAL", "ORA-00972", ""},
      // Conditions where Oracle wants conditions, values where it wants values.
      {"WHERE a number", "SELECT 1 V FROM DUAL WHERE 1", "ORA-00920", ""},
      {"WHERE a number AND a condition", "SELECT 1 V FROM DUAL WHERE 1 AND 1 = 1", "ORA-00920", ""},
      {"WHERE NOT a number", "SELECT 1 V FROM DUAL WHERE NOT 1", "ORA-00920", ""},
      {"HAVING a count", "SELECT COUNT(*) FROM DUAL HAVING COUNT(*)", "ORA-00920", ""},
      {"a join on a number", "SELECT 1 FROM DUAL JOIN DUAL D2 ON 1", "ORA-00920", ""},
      {"CASE WHEN a number", "SELECT CASE WHEN 1 THEN 2 END V FROM DUAL", "ORA-00920", ""},
      {"a condition as a select item", "SELECT 1 = 1 V FROM DUAL", "ORA-00923", ""},
      {"GROUP BY a condition", "SELECT COUNT(*) FROM DUAL GROUP BY 'E' AND 0", "ORA-00933", ""},
      {"a condition as an argument", "SELECT NVL(1 = 1, 0) V FROM DUAL", "ORA-00907", ""},
      {"a parenthesized condition in arithmetic", "SELECT 1 + (1 = 1) V FROM DUAL", "ORA-00907", ""},
      {"a parenthesized condition is a condition", "SELECT 1 V FROM DUAL WHERE (1 = 1 AND (2 > 1))", "", "1"},
      // Smaller differences.
      {"the 31st of February", "SELECT TO_DATE('31/02/2024', 'DD/MM/YYYY') V FROM DUAL", "ORA-01839", ""},
      {"the 32nd of January", "SELECT TO_DATE('32/01/2024', 'DD/MM/YYYY') V FROM DUAL", "ORA-01847", ""},
      {"an unquoted accented name is upper-cased whole", "SELECT 1 Ação FROM DUAL", "", "1", "AÇÃO"},
      {"two text literals compare blank-padded",
       "SELECT CASE WHEN 'a ' = 'a' THEN 1 ELSE 0 END, CASE WHEN 'a' < 'a  ' THEN 1 ELSE 0 END FROM DUAL", "",
       "1|0"},
      {"a text column compares without padding",
       "SELECT COUNT(*) V FROM KOLVA_VEN.LINHA WHERE CODIGO_LINHA = '10 '", "", "0"},
      // NUL bytes.
      {"NUL outside a literal", "SELECT 1 \0 FROM DUAL"s, "ORA-00911", ""},
      {"NUL inside a literal", "SELECT LENGTH('a\0b') V FROM DUAL"s, "ORA-00911", ""},
      {"NUL inside a quoted name", "SELECT 1 \"a\0b\" FROM DUAL"s, "ORA-00911", ""},
  };
  return cases;
}

// Runs a statement through the query object on its own connection: the first row or the error.
Hostile RunThroughQueryLayer(const std::string& dbPath, const std::string& sql) {
  using namespace est03::db;
  // what stays empty and sql is copied; names and row fill only for queries, and error fills only
  // on failure.
  Hostile out{"", sql, "", ""};
  // A fresh Database and connection on the same file for each call, so each case sees the file's
  // current rows.
  Database database("Data_Base");
  database.attach(OpenSqliteDatabase(dbPath, HostExtension()));
  Query q;
  try {
    q.sql().setText(sql);
    // Picks open for queries, which yields rows, and execSQL otherwise, which yields a count,
    // mirroring the program's CSV versus "row(s) affected" output.
    if (oracle::IsQueryText(q.sql().text())) {
      q.open();
      // Names are collected for every column even when the result has no rows.
      for (int c = 0; c < q.fieldCount(); ++c) out.names += (c ? "|" : "") + q.field(c).name();
      // Reads only the first row. An empty result leaves row empty, as does a single null cell,
      // for example the second cell of "2|".
      for (int c = 0; c < q.fieldCount() && !q.eof(); ++c) {
        if (c) out.row += '|';
        out.row += q.field(c).asString();
      }
    } else {
      // The count is stored as decimal text so cases that are not queries can still expect a row
      // value.
      out.row = std::to_string(q.execSQL());
    }
  } catch (const est03::DatabaseError& e) {
    out.error = e.what();
  }
  return out;
}

// Each statement's answer through the query object and through est03-sql: the same, and the expected one.
void Est03SqlTest::ExpectAnswers(const std::vector<Hostile>& cases) {
  // Runs each case through the query object first and the program second, on the same file. Every
  // write among the cases is expected to be refused, so both runs see the same rows.
  for (const Hostile& c : cases) {
    // Attaches the case's label to every failure reported in this pass.
    SCOPED_TRACE(c.what);
    Hostile ran = RunThroughQueryLayer(db_, c.sql);
    Outcome r = Sql(c.sql);
    if (c.error.empty()) {
      EXPECT_EQ(ran.error, "");
      EXPECT_EQ(ran.row, c.row);
      EXPECT_EQ(r.status, 0) << Errors();
      // For example, "255|1" becomes "255,1", the line expected after the header.
      std::string csv = c.row;
      for (char& ch : csv)
        if (ch == '|') ch = ',';
      // Position of the header's end; none means the program printed no CSV at all.
      size_t header = r.out.find('\n');
      if (header == std::string::npos) {
        ADD_FAILURE() << "no CSV: " << r.out;
        // Skips the slicing below, which relies on a header line.
        continue;
      }
      // Takes the text between the first and second newline. For "V\n26\n", header is 1 and the
      // next newline is at 4, so the length is 4 - 1 - 1 = 2, giving "26".
      EXPECT_EQ(r.out.substr(header + 1, r.out.find('\n', header + 1) - header - 1), csv);
      // Column names are checked only for cases that list them, such as the 128-character alias
      // and the upper-cased accented one.
      if (!c.names.empty()) {
        EXPECT_EQ(ran.names, c.names);
        std::string names = c.names;
        for (char& ch : names)
          if (ch == '|') ch = ',';
        EXPECT_EQ(r.out.substr(0, header), names);
      }
    } else {
      // Both paths must carry the same fragment, and the program must exit 1 with empty standard
      // output.
      EXPECT_NE(ran.error.find(c.error), std::string::npos) << ran.error;
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(Errors().find(c.error), std::string::npos) << Errors();
    }
  }
}

// After the hostile cases, checks that the refused writes left DUAL and LINHA as seeded.
TEST_F(Est03SqlTest, HostileStatementsGetOraclesErrorOrOraclesResult) {
  ExpectAnswers(HostileStatements());
  // The refused writes changed nothing.
  EXPECT_EQ(Sql("SELECT DUMMY FROM DUAL").out, "DUMMY\nX\n");
  // A count of 2 and a maximum code of 20 show that none of the refused INSERTs or the refused
  // CODIGO_LINHA update took effect.
  EXPECT_EQ(Sql("SELECT COUNT(*) N, MAX(CODIGO_LINHA) C FROM KOLVA_VEN.LINHA").out, "N,C\n2,20\n");
}

// Applies the same two-path checks to the documented cases.
TEST_F(Est03SqlTest, StatementsGetTheAnswerOraclesDocumentationGives) { ExpectAnswers(DocumentedAnswers()); }

}  // namespace
