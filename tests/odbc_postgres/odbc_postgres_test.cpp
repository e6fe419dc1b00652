// The ODBC driver against PostgreSQL's ODBC driver, a real client-server driver standing in for Oracle's: the
// statements are in PostgreSQL's own syntax (the point is the driver, not the dialect). The server is the
// suite's private one (EST03_POSTGRES_DIR, started by postgres_server.sh); each test works in a schema of its
// own.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/database.h"
#include "db/errors.h"
#include "db/odbc/odbc_connection.h"
#include "db/query.h"

namespace est03::db {
namespace {

std::string ServerFolder() {
  const char* dir = std::getenv("EST03_POSTGRES_DIR");
  return dir ? dir : "";
}

std::string ConnectionString() {
  return "Driver=PostgreSQL Unicode;Servername=" + ServerFolder() +
         "/socket;Port=5432;Database=postgres;"
         "Username=est03;";
}

// A connection the way a host holds it: its own environment and connection handles.
struct HostConnection {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  HostConnection() {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string in = ConnectionString();
    connected = SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()),
                                               static_cast<SQLSMALLINT>(in.size()), nullptr, 0, nullptr,
                                               SQL_DRIVER_NOPROMPT));
  }
  // What a host does when it logs out: disconnect and free, whatever the module holds.
  void close() {
    if (dbc != SQL_NULL_HDBC) {
      SQLDisconnect(dbc);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
      dbc = SQL_NULL_HDBC;
    }
    if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
    env = SQL_NULL_HENV;
  }
  ~HostConnection() { close(); }
  bool connected = false;
};

class PostgresOdbcTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string dir = ServerFolder();
    ASSERT_FALSE(dir.empty()) << "run through ctest, which starts the server (EST03_POSTGRES_DIR)";
    if (std::filesystem::exists(dir + "/skipped")) {
      std::ifstream reason(dir + "/skipped");
      std::stringstream text;
      text << reason.rdbuf();
      GTEST_SKIP() << "no PostgreSQL server: " << text.str();
    }
    database_.attach(OpenOdbcConnection(ConnectionString()));
    schema_ = "t_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name());
    for (char& c : schema_)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    Exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    Exec("CREATE SCHEMA " + schema_);
    Exec("SET search_path TO " + schema_);
  }
  void TearDown() override {
    if (database_.connected()) Exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    database_.detach();
  }
  static int64_t Exec(const std::string& sql, const std::string& database = "Data_Base") {
    Query q(database);
    q.sql().add(sql);
    return q.execSQL();
  }
  static std::string One(const std::string& sql) {
    Query q;
    q.sql().add(sql);
    q.open();
    return q.eof() ? "" : q.field(0).asString();
  }

  Database database_{"Data_Base"};
  std::string schema_;
};

// Texts go through the wide-character API: the same letters whatever the connection's client character set (a
// Latin-1 client here, as an Oracle client with a Latin-1 NLS_LANG), and a column sized in characters holds
// exactly that many letters.
class PostgresOdbcTexts : public PostgresOdbcTest, public testing::WithParamInterface<const char*> {};

TEST_P(PostgresOdbcTexts, KeepTheirLettersAndFitTheirColumns) {
  const std::string encoding = GetParam();
  database_.attach(
      OpenOdbcConnection(ConnectionString() + "ConnSettings=SET CLIENT_ENCODING TO '" + encoding + "';"));
  Exec("SET search_path TO " + schema_);
  Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, S VARCHAR(4), L TEXT)");
  std::string longText;
  // 2-, 3- and 4-byte letters across the read buffer (Latin-1 has only the first kind).
  while (longText.size() < 20000) longText += encoding == "LATIN1" ? "çãõé-" : "çã€𝄞-";
  Query insert;
  insert.sql().add("INSERT INTO T (ID, S, L) VALUES (1, :S, :L)");
  insert.paramByName("S").setAsString("çãõé");
  insert.paramByName("L").setAsString(longText);
  EXPECT_EQ(insert.execSQL(), 1);
  EXPECT_EQ(One("SELECT LENGTH(S) || '/' || OCTET_LENGTH(CONVERT_TO(S, 'UTF8')) FROM T"), "4/8")
      << "four letters of two bytes each in UTF-8";
  Query q;
  q.sql().add("SELECT S, L FROM T WHERE S = :S");
  q.paramByName("S").setAsString("çãõé");
  q.open();
  ASSERT_FALSE(q.eof());
  EXPECT_EQ(q.fieldByName("S").asString(), "çãõé");
  EXPECT_EQ(q.fieldByName("L").asString(), longText);
}

INSTANTIATE_TEST_SUITE_P(ClientCharacterSets, PostgresOdbcTexts, testing::Values("UTF8", "LATIN1"));

// Whole numbers are bound as exact integers and others as exact decimals (every digit the double holds): the
// server stores them without a detour through a shorter rendering of binary floating point.
TEST_F(PostgresOdbcTest, NumbersAreBoundExactly) {
  Exec("CREATE TABLE N (ID NUMERIC(16) PRIMARY KEY, V NUMERIC(30, 12))");
  Query insert;
  insert.sql().add("INSERT INTO N (ID, V) VALUES (:ID, :V)");
  const struct {
    double id;
    double value;
    const char* stored;
  } cases[] = {
      {9007199254740991.0, 0.1, "0.100000000000"},  // the largest whole number a double holds exactly
      {-9007199254740991.0, 1234.567891234567, "1234.567891234567"},
      {30001, -0.000001, "-0.000001000000"},
      {30002, 123456789012.5, "123456789012.500000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    insert.paramByName("ID").setAsFloat(c.id);
    insert.paramByName("V").setAsFloat(c.value);
    EXPECT_EQ(insert.execSQL(), 1);
    Query back;
    back.sql().add("SELECT CAST(ID AS TEXT), CAST(V AS TEXT) FROM N WHERE ID = :ID");
    back.paramByName("ID").setAsFloat(c.id);
    back.open();
    ASSERT_FALSE(back.eof());
    std::ostringstream id;
    id.precision(17);
    id << static_cast<long long>(c.id);
    EXPECT_EQ(back.field(0).asString(), id.str());
    EXPECT_EQ(back.field(1).asString(), c.stored);
  }
}

// The same statement reopened with other values gives the rows of each, and a long run of reopens costs little
// (no statement is kept between them).
TEST_F(PostgresOdbcTest, ReopeningWithNewValuesReadsTheirRows) {
  Exec("CREATE TABLE R (ID INTEGER PRIMARY KEY, NOME VARCHAR(20))");
  Exec("INSERT INTO R SELECT G, 'nome ' || G FROM GENERATE_SERIES(1, 500) G");
  Query q;
  q.sql().add("SELECT NOME FROM R WHERE ID = :ID");
  for (int id = 1; id <= 500; ++id) {
    q.close();
    q.paramByName("ID").setAsFloat(id);
    q.open();
    ASSERT_FALSE(q.eof());
    ASSERT_EQ(q.fieldByName("NOME").asString(), "nome " + std::to_string(id));
  }
}

// A server message longer than any fixed buffer arrives whole, with its letters intact.
TEST_F(PostgresOdbcTest, ALongServerMessageArrivesWhole) {
  const std::string letters = [] {
    std::string s;
    for (int i = 0; i < 900; ++i) s += "ç";
    return s;
  }();
  try {
    Exec("DO $$ BEGIN RAISE EXCEPTION 'fim: %', REPEAT('ç', 900); END $$");
    FAIL() << "no error";
  } catch (const DatabaseError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("fim: " + letters), std::string::npos) << message.size() << " bytes: " << message;
  }
  EXPECT_EQ(One("SELECT 'ainda conectado'"), "ainda conectado");
}

// Rows read from a server cursor a few at a time (so that the error comes with a fetch, not with the execute):
// a query whose reading fails is left closed, its statement ended, and the connection goes on.
TEST_F(PostgresOdbcTest, AQueryWhoseReadFailsIsLeftClosed) {
  database_.attach(OpenOdbcConnection(ConnectionString() + "UseDeclareFetch=1;Fetch=1;"));
  const char* failing = "SELECT 10 / (G - 2) FROM GENERATE_SERIES(1, 5) G";
  Query q;
  q.sql().add(failing);
  EXPECT_THROW(q.open(), DatabaseError);
  EXPECT_FALSE(q.active());
  EXPECT_TRUE(q.eof());

  std::unique_ptr<Statement> st = database_.connection().prepare(failing, {});
  st->execute({});
  EXPECT_TRUE(st->fetch());
  EXPECT_THROW(st->fetch(), DatabaseError);
  EXPECT_FALSE(st->fetch()) << "the failed read ended the statement";
  st.reset();
  EXPECT_EQ(One("SELECT 'ainda conectado'"), "ainda conectado");
}

// The host logs out (disconnects and frees its connection) while a report window still holds its queries, then
// hands over a new connection, or the module is released: nothing of the old connection is touched.
TEST_F(PostgresOdbcTest, AHostThatFreesItsConnectionBetweenCallsHarmsNothing) {
  auto first = std::make_unique<HostConnection>();
  ASSERT_TRUE(first->connected);
  auto borrowed = std::make_unique<Database>("Host_Base");
  borrowed->attach(AttachOdbcHandle(first->dbc));
  Query windowQuery("Host_Base");
  windowQuery.sql().add("SELECT G FROM GENERATE_SERIES(1, 3) G WHERE G >= :DESDE");
  windowQuery.paramByName("DESDE").setAsFloat(2);
  windowQuery.open();
  EXPECT_EQ(windowQuery.recordCount(), 2);
  first->close();

  HostConnection second;
  ASSERT_TRUE(second.connected);
  borrowed->attach(AttachOdbcHandle(second.dbc));
  EXPECT_FALSE(windowQuery.active()) << "the new handoff closed it";
  windowQuery.open();
  EXPECT_EQ(windowQuery.recordCount(), 2);
  second.close();
  borrowed.reset();  // the module's release
  EXPECT_FALSE(windowQuery.active());
}

}  // namespace
}  // namespace est03::db
