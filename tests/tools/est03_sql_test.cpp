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

struct Outcome {
  int status;
  std::string out;
};

class Est03SqlTest : public testing::Test {
 protected:
  void SetUp() override {
    db_ = (dir_ / "plant.db").string();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &raw), SQLITE_OK);
    est03::db::CreateHostSchema(raw);
    ASSERT_EQ(sqlite3_exec(raw,
                           "INSERT INTO \"KOLVA_VEN.LINHA\" (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES "
                           "(1, '10', 'Cortes, \"nobres\"'), (2, '20', 'Miúdos');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }

  // Runs the program with the statement on standard input; captures standard output and the exit status.
  Outcome Sql(const std::string& statement, const std::string& args = "") {
    const std::string input = (dir_ / "stmt.sql").string();
    std::ofstream(input) << statement;
    const std::string cmd =
        std::string(EST03_SQL) + " --db " + db_ + " " + args + " < " + input + " 2>" + (dir_ / "err.txt").string();
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }
  std::string Errors() {
    std::ifstream in(dir_ / "err.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  est03::testing::TemporaryFolder temporary_{"sql_test"};
  std::filesystem::path dir_ = temporary_.path();
  std::string db_;
};

TEST_F(Est03SqlTest, PrintsCsvWithPlainNumbersIsoDatesAndEmptyNulls) {
  Outcome r =
      Sql("SELECT LI.CODIGO_LINHA, DECODE(LI.SEQUENCIAL_LINHA, 2, NULL, LI.DESCRICAO) DESCRICAO, 1234567.5 / 1 X, "
          "TO_DATE('15/12/2026','DD/MM/YYYY') D, "
          "TO_DATE('15/12/2026 08:30:05','DD/MM/YYYY HH24:MI:SS') T FROM KOLVA_VEN.LINHA LI ORDER BY 1");
  EXPECT_EQ(r.status, 0) << Errors();
  EXPECT_EQ(r.out,
            "CODIGO_LINHA,DESCRICAO,X,D,T\n"
            "10,\"Cortes, \"\"nobres\"\"\",1234567.5,2026-12-15,2026-12-15 08:30:05\n"
            "20,,1234567.5,2026-12-15,2026-12-15 08:30:05\n");
}

TEST_F(Est03SqlTest, BindsNumbersTextsAndDates) {
  Outcome r = Sql("SELECT :N + 1 A, :T || '!' B, :D + 1 C FROM DUAL",
                  "--num N=2.5 --text T=ok --date D=2026-01-31T10:00:00");
  EXPECT_EQ(r.status, 0) << Errors();
  EXPECT_EQ(r.out, "A,B,C\n3.5,ok!,2026-02-01 10:00:00\n");
}

TEST_F(Est03SqlTest, StatementsThatAreNoQueryPrintTheRowsAffected) {
  Outcome r = Sql("UPDATE KOLVA_VEN.LINHA SET DESCRICAO = 'x' WHERE SEQUENCIAL_LINHA > :S", "--num S=0");
  EXPECT_EQ(r.status, 0) << Errors();
  EXPECT_EQ(r.out, "2 row(s) affected\n");
}

TEST_F(Est03SqlTest, FailuresGoToStandardErrorWithStatusOne) {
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

// Statements a careless or hostile user may type: each is refused with Oracle's error (or the layer's own
// message where Oracle has none) or answered as Oracle answers it, the same through the query object and through
// est03-sql, which then ends with status 1 and the message, never with a signal.
struct Hostile {
  const char* what;
  std::string sql;
  std::string error;  // part of the message; empty when the statement runs
  std::string row;    // the first row (cells joined by "|"), or the rows affected
};

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

const std::vector<Hostile>& HostileStatements() {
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
  return cases;
}

// Runs a statement through the query object on its own connection: the first row or the error.
Hostile RunThroughQueryLayer(const std::string& dbPath, const std::string& sql) {
  using namespace est03::db;
  Hostile out{"", sql, "", ""};
  Database database("Data_Base");
  database.attach(OpenSqliteDatabase(dbPath, HostExtension()));
  Query q;
  try {
    q.sql().setText(sql);
    if (oracle::IsQueryText(q.sql().text())) {
      q.open();
      for (int c = 0; c < q.fieldCount() && !q.eof(); ++c) out.row += (c ? "|" : "") + q.field(c).asString();
    } else {
      out.row = std::to_string(q.execSQL());
    }
  } catch (const est03::DatabaseError& e) {
    out.error = e.what();
  }
  return out;
}

TEST_F(Est03SqlTest, HostileStatementsGetOraclesErrorOrOraclesResult) {
  for (const Hostile& c : HostileStatements()) {
    SCOPED_TRACE(c.what);
    Hostile ran = RunThroughQueryLayer(db_, c.sql);
    Outcome r = Sql(c.sql);
    if (c.error.empty()) {
      EXPECT_EQ(ran.error, "");
      EXPECT_EQ(ran.row, c.row);
      EXPECT_EQ(r.status, 0) << Errors();
      std::string csv = c.row;
      for (char& ch : csv)
        if (ch == '|') ch = ',';
      size_t header = r.out.find('\n');
      ASSERT_NE(header, std::string::npos) << r.out;
      EXPECT_EQ(r.out.substr(header + 1, r.out.find('\n', header + 1) - header - 1), csv);
    } else {
      EXPECT_NE(ran.error.find(c.error), std::string::npos) << ran.error;
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(Errors().find(c.error), std::string::npos) << Errors();
    }
  }
  // The refused writes changed nothing.
  EXPECT_EQ(Sql("SELECT DUMMY FROM DUAL").out, "DUMMY\nX\n");
  EXPECT_EQ(Sql("SELECT COUNT(*) N, MAX(CODIGO_LINHA) C FROM KOLVA_VEN.LINHA").out, "N,C\n2,20\n");
}

}  // namespace
