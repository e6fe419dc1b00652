// est03-sql as a user runs it: the CSV it prints, the bindings it takes, and how it fails.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "db/sqlite/host_schema.h"

namespace {

struct Outcome {
  int status;
  std::string out;
};

class Est03SqlTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("est03_sql_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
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
  void TearDown() override { std::filesystem::remove_all(dir_); }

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

  std::filesystem::path dir_;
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

}  // namespace
