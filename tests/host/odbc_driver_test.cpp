// The ODBC driver against a real ODBC stack (unixODBC with SQLite's ODBC driver) and portable SQL: the text it
// sends, binding by name, typed fetch, the server's messages, and a borrowed handle left open.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "db/database.h"
#include "db/datetime.h"
#include "db/errors.h"
#include "db/odbc/odbc_connection.h"
#include "db/query.h"
#include "tests/support/temporary_files.h"

namespace est03::db {
namespace {

// `markers` lists, for each '?' in the sent text in order, the index in the declared parameters of
// the value it binds.
struct TextCase {
  const char* name;
  const char* sql;
  const char* sent;
  std::vector<size_t> markers;
};

// Makes gtest print only the case's name instead of dumping its fields.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class OdbcTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(OdbcTextTest, SendsTheTextAsWrittenWithPositionalMarkers) {
  const TextCase& c = GetParam();
  // Parameter A is index 0 and Beta is index 1. The names match without regard to case, so ":beta"
  // binds Beta and ":a" binds A.
  std::vector<ParamDecl> params = {{"A", db::ParamType::Float}, {"Beta", db::ParamType::String}};
  OdbcText out = ToOdbcText(c.sql, params);
  EXPECT_EQ(out.sql, c.sent);
  EXPECT_EQ(out.markers, c.markers);
}

// The cases are: a name repeated in different cases, "::" sent as one ':', markers inside single
// or double quotes left as text, and names ended by a parenthesis, a comma or a line break.
INSTANTIATE_TEST_SUITE_P(Cases, OdbcTextTest,
                         ::testing::Values(TextCase{"RepeatedNameBindsOneValueEachTime",
                                                    "select :A, :beta, :a from dual",
                                                    "select ?, ?, ? from dual",
                                                    {0, 1, 0}},
                                           TextCase{"EscapedColonBecomesOneColon",
                                                    "select to_char(sysdate, 'hh24::mi') x::y from dual",
                                                    "select to_char(sysdate, 'hh24::mi') x:y from dual",
                                                    {}},
                                           TextCase{"MarkersInsideLiteralsAreText",
                                                    "select ':A', \":A\" from t where c = :A",
                                                    "select ':A', \":A\" from t where c = ?",
                                                    {0}},
                                           TextCase{"NameEndsAtParenthesisCommaAndLineBreak",
                                                    "f(:A,:BETA)\r\nand :a\n",
                                                    "f(?,?)\r\nand ?\n",
                                                    {0, 1, 0}}),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                           // The case name becomes the test's name suffix, so it must stay a valid
                           // identifier.
                           return std::string(info.param.name);
                         });

// The error must name the marker that has no declared parameter.
TEST(OdbcText, AMarkerWithoutItsParameterIsRefusedByName) {
  try {
    ToOdbcText("select :UNKNOWN from dual", {{"A", ParamType::Float}});
    FAIL() << "no error";
  } catch (const DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("UNKNOWN"), std::string::npos);
  }
}

// Each test attaches a new ODBC connection, through unixODBC and SQLite's driver, to a new file.
// The queries below that name no database run on this one.
class OdbcDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database_.attach(OpenOdbcConnection(connectionString()));
    // S is declared wide enough for the 12000-byte text, and the columns cover every field type
    // checked.
    Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, N NUMERIC, S VARCHAR(20000), D TIMESTAMP, B BLOB)");
  }
  void TearDown() override { database_.detach(); }
  std::string connectionString() const { return "Driver=SQLite3;Database=" + path_.string() + ";"; }
  static int64_t Exec(const std::string& sql) {
    Query q;
    q.sql().add(sql);
    return q.execSQL();
  }

  est03::testing::TemporaryFolder folder_{"odbc"};
  std::filesystem::path path_ = folder_.file("host.db");
  Database database_{"Data_Base"};
};

TEST_F(OdbcDriverTest, ValuesRoundTripWithTheirTypes) {
  // The date-time is a day count plus a fraction of a day; 29 February 2024 puts a leap day
  // through the round trip.
  const double when = EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30);
  const std::string blob("\x00\x01\xff\x7f", 4);
  const std::string text = "Ação, câmara e frigorífico";
  Query insert;
  insert.sql().add("INSERT INTO T (ID, N, S, D, B) VALUES (:ID, :N, :S, :D, :B)");
  insert.paramByName("ID").setAsInteger(1);
  insert.paramByName("N").setAsFloat(1234.5);
  insert.paramByName("S").setAsString(text);
  insert.paramByName("D").setAsDateTime(when);
  insert.paramByName("B").setAsBlob(blob);
  EXPECT_EQ(insert.execSQL(), 1);
  insert.paramByName("ID").setAsInteger(2);
  // Cleared parameters keep their declared types, so the second row inserts typed nulls.
  for (const char* name : {"N", "S", "D", "B"}) insert.paramByName(name).clear();
  EXPECT_EQ(insert.execSQL(), 1) << "nulls of each declared type";

  Query q;
  q.sql().add("SELECT N, S, D, B FROM T ORDER BY ID");
  q.open();
  EXPECT_EQ(q.fieldByName("N").dataType(), FieldType::Number);
  EXPECT_EQ(q.fieldByName("S").dataType(), FieldType::Text);
  EXPECT_EQ(q.fieldByName("D").dataType(), FieldType::DateTime);
  EXPECT_EQ(q.fieldByName("B").dataType(), FieldType::Blob);
  EXPECT_DOUBLE_EQ(q.fieldByName("N").asFloat(), 1234.5);
  EXPECT_EQ(q.fieldByName("S").asString(), text) << "UTF-8 both ways";
  // The tolerance is half a millisecond, expressed in days.
  EXPECT_NEAR(q.fieldByName("D").asDateTime(), when, 0.5 / 86400000);
  EXPECT_EQ(q.fieldByName("B").value().bytes(), blob) << "binary with a zero byte";
  q.next();
  for (const char* name : {"N", "S", "D", "B"}) EXPECT_TRUE(q.fieldByName(name).isNull()) << name;
}

TEST_F(OdbcDriverTest, EachOccurrenceOfANameGetsItsOneValue) {
  for (int id = 1; id <= 4; ++id)
    Exec("INSERT INTO T (ID, N) VALUES (" + std::to_string(id) + ", " + std::to_string(id * 10) + ")");
  Query q;
  // `:a` and `:A` both bind 10 and `:B` binds 30. ID = 10 matches no row, so only IDs 1 and 3 come
  // back.
  q.sql().add("SELECT ID FROM T WHERE N = :a OR N = :B OR ID = :A ORDER BY ID");
  q.paramByName("A").setAsFloat(10);
  q.paramByName("b").setAsFloat(30);
  q.open();
  std::vector<int> ids;
  for (; !q.eof(); q.next()) ids.push_back(q.fieldByName("ID").asInteger());
  EXPECT_EQ(ids, (std::vector<int>{1, 3})) << "N = 10, N = 30, and ID = 10 matches nothing";
}

// `setAsDate` sends the date without its time, so the 23:59 is dropped when stored. That is why D
// = :DIA matches and D reads back as midnight.
TEST_F(OdbcDriverTest, LongTextsAndDateParametersCompare) {
  std::string longText;
  while (longText.size() < 12000) longText += "çãõ-";  // multi-byte letters cross the read buffer's edges
  Query insert;
  insert.sql().add("INSERT INTO T (ID, S, D) VALUES (1, :S, :D)");
  insert.paramByName("S").setAsString(longText);
  insert.paramByName("D").setAsDate(EncodeDate(2023, 12, 31) + EncodeTime(23, 59, 0));
  insert.execSQL();
  Query q;
  q.sql().add("SELECT S, D FROM T WHERE D = :DIA");
  q.paramByName("DIA").setAsDate(EncodeDate(2023, 12, 31));
  q.open();
  ASSERT_FALSE(q.eof()) << "a date parameter is sent without its time of day";
  EXPECT_EQ(q.fieldByName("S").asString(), longText);
  EXPECT_DOUBLE_EQ(q.fieldByName("D").asDateTime(), EncodeDate(2023, 12, 31));
}

// The message is the server's own text, without the driver's bracketed prefixes. A failed open
// leaves the query inactive, and the connection still runs statements afterwards.
TEST_F(OdbcDriverTest, ErrorsCarryTheServersMessageWithoutDriverPrefixes) {
  Query q;
  q.sql().add("SELECT X FROM MISSING_TABLE");
  try {
    q.open();
    FAIL() << "no error";
  } catch (const DatabaseError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("no such table: MISSING_TABLE"), std::string::npos) << message;
    EXPECT_NE(message.front(), '[') << message;
  }
  EXPECT_FALSE(q.active());
  EXPECT_EQ(Exec("UPDATE T SET N = 1 WHERE ID = 99"), 0) << "the connection still works; no row changed";
}

TEST_F(OdbcDriverTest, FailedConnectionReportsTheDriversMessage) {
  try {
    OpenOdbcConnection("Driver=NoSuchDriverAnywhere;");
    FAIL() << "no error";
  } catch (const DatabaseError& e) {
    EXPECT_FALSE(std::string(e.what()).empty());
  }
}

// The user and password contain ';', '=', '}' and braces. They must reach the driver as separate
// arguments, so "DSN=other" cannot redirect the connection away from the named source.
TEST_F(OdbcDriverTest, ConnectsToADataSourceByNameWithCredentialsAsArguments) {
  const std::string ini = path_.string() + ".odbc.ini";
  std::ofstream(ini) << "[est03_test]\nDriver=SQLite3\nDatabase=" << path_.string() << "\n";
  ::setenv("ODBCINI", ini.c_str(), 1);
  // SQLite's driver keeps what it reads of the data source for the process's life, through unixODBC's
  // configuration library, which it unloads; kept loaded here, those blocks stay attributable to it for the
  // leak checker's list of system libraries.
  ASSERT_NE(dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE), nullptr);
  std::shared_ptr<Connection> c = ConnectOdbcDataSource("est03_test", "kolva;DSN=other", "pass;word}={x");
  std::unique_ptr<Statement> st = c->prepare("SELECT COUNT(*) AS N FROM T", {});
  st->execute({});
  ASSERT_TRUE(st->fetch()) << "connected to the data source's database, whatever the credentials hold";
  EXPECT_EQ(st->value(0).toInt(), 0);
  st.reset();
  c.reset();
  // A data source name missing from the file gives DatabaseError.
  EXPECT_THROW(ConnectOdbcDataSource("est03_no_such_source", "", ""), DatabaseError);
  ::unsetenv("ODBCINI");
  std::filesystem::remove(ini);
}

// The test makes and owns the environment and connection handles. The module only attaches the
// connection, and it must leave it connected when its Database and Query go out of scope.
TEST_F(OdbcDriverTest, ABorrowedHandleStaysOpenAfterTheModuleLetsGo) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)));
  std::string in = connectionString();
  ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()),
                                             static_cast<SQLSMALLINT>(in.size()), nullptr, 0, nullptr,
                                             SQL_DRIVER_NOPROMPT)));
  {
    Database borrowed("Borrowed");
    borrowed.attach(AttachOdbcHandle(dbc));
    Query q("Borrowed");
    q.sql().add("INSERT INTO T (ID, N) VALUES (7, :N)");
    q.paramByName("N").setAsFloat(70);
    EXPECT_EQ(q.execSQL(), 1);
  }
  // Allocating and running a statement on the same handle shows it is still connected after the
  // module let go.
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
      << "the host's handle is still connected";
  EXPECT_TRUE(SQL_SUCCEEDED(
      SQLExecDirect(stmt, const_cast<SQLCHAR*>(reinterpret_cast<const SQLCHAR*>("SELECT N FROM T")), SQL_NTS)));
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  // Cleanup runs in reverse order: disconnect before freeing the connection handle, and free the
  // environment last.
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

}  // namespace
}  // namespace est03::db
