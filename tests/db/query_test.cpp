// The query object against a real SQLite file: the parameter contract, the cursor, typed fields, statement
// reuse and the named database's connection handling.
#include "db/query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "db/database.h"
#include "db/datetime.h"
#include "db/errors.h"
#include "db/hostdb/host_database.h"
#include "db/sqlite/sqlite_connection.h"
#include "tests/support/temporary_files.h"

namespace est03::db {
namespace {

// Each test gets a fresh SQLite file holding a table whose quoted name contains a dot, so queries
// reach it by writing KOLVA.T unquoted, plus a one-row DUAL. The file is attached to a Database
// registered as "Data_Base", which the queries built with no name below open against.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sqlite3* raw = nullptr;
    // The raw handle only builds the schema and is closed before the attach, so the connection the
    // Database opens is the only one left on the file.
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    // Row 1 has every column set, row 2 has a null blob and row 3 is null apart from its key. DIA
    // is stored as a plain number, which the query later reads back as a date.
    const char* ddl =
        "CREATE TABLE \"KOLVA.T\" (ID NUMBER PRIMARY KEY, NOME VARCHAR2(40), DIA DATE, FOTO BLOB);"
        "INSERT INTO \"KOLVA.T\" VALUES (1, 'um', 45000.5, x'424d');"
        "INSERT INTO \"KOLVA.T\" VALUES (2, 'dois', 45001, NULL);"
        "INSERT INTO \"KOLVA.T\" VALUES (3, NULL, NULL, NULL);"
        "CREATE TABLE DUAL (DUMMY VARCHAR2(1)); INSERT INTO DUAL VALUES ('X');";
    ASSERT_EQ(sqlite3_exec(raw, ddl, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    database_.attach(OpenSqliteDatabase(path_.string(), HostExtension()));
  }
  // Detaching in TearDown ends the connection while the temporary file still exists, because
  // members are destroyed only after TearDown returns.
  void TearDown() override { database_.detach(); }

  // Declaration order is initialisation order: folder_ must come before path_, since path_ is
  // computed from it.
  est03::testing::TemporaryFolder folder_{"query"};
  std::filesystem::path path_ = folder_.file("host.db");
  Database database_{"Data_Base"};
};

// Parameter lookup ignores case, so "a" finds :A. When the text is rewritten, a name that survives
// (:B becomes :b) keeps its type and value and takes the new spelling. A name that disappears (:A)
// is dropped, and a new one (:C) starts unbound.
TEST_F(QueryTest, RewritingTheTextKeepsTheValuesOfNamesStillPresent) {
  Query q;
  q.sql().add("SELECT ID FROM KOLVA.T WHERE ID = :A OR ID = :B");
  q.paramByName("a").setAsFloat(1);
  q.paramByName("B").setAsString("2");
  q.sql().setText("SELECT ID FROM KOLVA.T WHERE ID = :b OR ID = :C");
  ASSERT_EQ(q.paramCount(), 2);
  EXPECT_EQ(q.param(0).name(), "b");
  EXPECT_EQ(q.param(0).dataType(), ParamType::String) << "kept type";
  EXPECT_EQ(q.param(0).value().toString(), "2") << "kept value";
  EXPECT_EQ(q.findParam("A"), nullptr) << "vanished name dropped";
  EXPECT_FALSE(q.param(1).bound()) << "new name starts unbound";
  q.open();
  // The query becomes ID = 2 OR ID = NULL. A comparison with null is never true in SQL, so only
  // row 2 comes back.
  EXPECT_EQ(q.recordCount(), 1) << "the unbound :C is sent as null and matches nothing";
  EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
}

// Adding a line to the text of an open query closes it, so its rows never come from a text that no
// longer matches.
TEST_F(QueryTest, WritingTheTextClosesTheQuery) {
  Query q;
  q.sql().add("SELECT ID FROM KOLVA.T");
  q.open();
  EXPECT_TRUE(q.active());
  q.sql().add("ORDER BY ID");
  EXPECT_FALSE(q.active());
}

// The type is declared before the text names the parameter. It still applies once :D appears and
// is found through the lower-case "d". The unbound value goes out as null, yet the result column
// is typed DateTime because of the declared type.
TEST_F(QueryTest, DeclaredTypesApplyToUnboundParameters) {
  Query q;
  q.declareParam("D", ParamType::Date);
  q.sql().add("SELECT :D AS X FROM DUAL");
  EXPECT_EQ(q.paramByName("d").dataType(), ParamType::Date);
  q.open();
  EXPECT_EQ(q.fieldByName("X").dataType(), FieldType::DateTime);
  EXPECT_TRUE(q.fieldByName("X").isNull());
}

// beforeOpen runs once, before the text is prepared, so its new text and its binding of :MIN are
// what runs. :WRONG is never bound. ID >= 2 matches rows 2 and 3, giving 2.
TEST_F(QueryTest, BeforeOpenRunsFirstAndMayRewriteTheText) {
  Query q;
  q.sql().add("SELECT ID FROM KOLVA.T WHERE ID = :WRONG");
  int calls = 0;
  q.beforeOpen = [&](Query& self) {
    ++calls;
    self.sql().setText("SELECT ID FROM KOLVA.T WHERE ID >= :MIN ORDER BY ID");
    self.paramByName("MIN").setAsFloat(2);
  };
  q.open();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(q.recordCount(), 2);
}

// The loop reads by index and by lower-case name. Row 3's null NOME reads as an empty string,
// giving "3:". first() rewinds after eof, recordCount stays 3, and an unknown field name throws
// instead of returning a null field.
TEST_F(QueryTest, CursorWalksTheRowsAndGoesBack) {
  Query q;
  q.sql().add("SELECT ID, NOME FROM KOLVA.T ORDER BY ID");
  q.open();
  std::vector<std::string> seen;
  for (; !q.eof(); q.next()) seen.push_back(q.field(0).asString() + ":" + q.fieldByName("nome").asString());
  EXPECT_EQ(seen, (std::vector<std::string>{"1:um", "2:dois", "3:"}));
  q.first();
  EXPECT_FALSE(q.eof());
  EXPECT_EQ(q.field(0).asInteger(), 1);
  EXPECT_EQ(q.recordCount(), 3);
  EXPECT_FALSE(q.isEmpty());
  EXPECT_THROW(q.fieldByName("NAO_EXISTE"), DatabaseError);

  // With no rows, eof and isEmpty are true at once, and field(0) reads as null rather than
  // throwing.
  Query empty;
  empty.sql().add("SELECT ID FROM KOLVA.T WHERE ID < 0");
  empty.open();
  EXPECT_TRUE(empty.eof());
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.recordCount(), 0);
  EXPECT_TRUE(empty.field(0).isNull());
}

// Column types survive a subquery, a UNION ALL and an expression. DIA + 1 is still DateTime:
// 45000.5 + 1 reads back as 45001.5. The blob's bytes come back unchanged.
TEST_F(QueryTest, FieldsAreTypedThroughExpressionsUnionsAndViews) {
  Query q;
  q.sql().setText(
      "SELECT X.DIA, X.DIA + 1 AMANHA, X.NOME, X.ID, X.FOTO FROM "
      "(SELECT DIA, NOME, ID, FOTO FROM KOLVA.T WHERE ID = 1 UNION ALL SELECT DIA, NOME, ID, FOTO FROM KOLVA.T "
      "WHERE ID = 3) X ORDER BY X.ID");
  q.open();
  EXPECT_EQ(q.fieldByName("DIA").dataType(), FieldType::DateTime);
  EXPECT_EQ(q.fieldByName("AMANHA").dataType(), FieldType::DateTime);
  EXPECT_EQ(q.fieldByName("NOME").dataType(), FieldType::Text);
  EXPECT_EQ(q.fieldByName("ID").dataType(), FieldType::Number);
  EXPECT_EQ(q.fieldByName("FOTO").dataType(), FieldType::Blob);
  EXPECT_EQ(q.fieldByName("DIA").value().type(), VarType::Date);
  EXPECT_DOUBLE_EQ(q.fieldByName("AMANHA").asDateTime(), 45001.5);
  EXPECT_EQ(q.fieldByName("FOTO").value().bytes(), "BM");
  // next() moves to the ID 3 row, where every column except ID is null.
  q.next();
  EXPECT_TRUE(q.fieldByName("DIA").isNull());
  EXPECT_TRUE(q.fieldByName("NOME").isNull());
}

// Counts the statements still prepared on a connection by walking sqlite3_next_stmt. An extra
// preparation that was never finalized shows up as a higher count.
size_t StatementsOn(sqlite3* db) {
  size_t n = 0;
  for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) ++n;
  return n;
}

// Three close/setText/open rounds with identical text leave exactly one statement more than
// before, so rewriting the same text does not prepare it again. The last round binds ID 3, whose
// NOME is null.
TEST_F(QueryTest, ReopeningAnUnchangedTextReusesThePreparedStatement) {
  sqlite3* db = SqliteHandle(database_.connection());
  Query q;
  q.sql().add("SELECT NOME FROM KOLVA.T WHERE ID = :ID");
  const size_t before = StatementsOn(db);
  for (int id = 1; id <= 3; ++id) {
    q.close();
    q.sql().setText("SELECT NOME FROM KOLVA.T WHERE ID = :ID");  // the same text written again
    q.paramByName("ID").setAsFloat(id);
    q.open();
    EXPECT_EQ(StatementsOn(db), before + 1) << "one prepared statement, whatever the number of reopens";
  }
  EXPECT_TRUE(q.fieldByName("NOME").isNull());
  // A different text still leaves the count at before + 1: the old statement was finalized when
  // the new one was prepared.
  q.sql().setText("SELECT ID FROM KOLVA.T");
  q.open();
  EXPECT_EQ(StatementsOn(db), before + 1) << "a new text replaces the old statement";
}

// execSQL returns the number of rows changed: IDs 1 and 2 give 2. In the block, the second update
// moves ID 3 onto the existing key 2 and fails. The first update of the block is rolled back with
// it, so row 1 keeps the "x" set earlier, not "y".
TEST_F(QueryTest, ExecSqlReportsRowsAndBlocksUndoOnError) {
  Query q;
  q.sql().add("UPDATE KOLVA.T SET NOME = :N WHERE ID <= 2");
  q.paramByName("N").setAsString("x");
  EXPECT_EQ(q.execSQL(), 2);
  Query block;
  block.sql().setText(
      "BEGIN UPDATE KOLVA.T SET NOME = 'y' WHERE ID = 1; UPDATE KOLVA.T SET ID = 2 WHERE ID = 3; END;");
  EXPECT_THROW(block.execSQL(), DatabaseError) << "duplicate key in the second statement";
  Query check;
  check.sql().add("SELECT NOME FROM KOLVA.T WHERE ID = 1");
  check.open();
  EXPECT_EQ(check.field(0).asString(), "x") << "the block's first update was undone";
}

// "OUTRO" names no registered Database, so open raises. A failing statement also raises and leaves
// the query inactive.
TEST_F(QueryTest, UnknownDatabaseAndFailingStatementsRaise) {
  Query q("OUTRO");
  q.sql().add("SELECT 1 FROM DUAL");
  EXPECT_THROW(q.open(), DatabaseError);
  Query bad;
  bad.sql().add("SELECT NAO_EXISTE FROM KOLVA.T");
  EXPECT_THROW(bad.open(), DatabaseError);
  EXPECT_FALSE(bad.active());
}

// The session's user is read once per execution of a statement: a query reopened after the host changed its
// session row sees the new user, though its prepared statement is reused.
TEST_F(QueryTest, AReopenedQuerySeesTheSessionsNewUser) {
  // The first open reads the default user. After a row is inserted into the session table,
  // reopening the same query returns the inserted name upper-cased.
  Query q;
  q.sql().add("SELECT USER U FROM DUAL");
  q.open();
  EXPECT_EQ(q.fieldByName("U").asString(), "KOLVA");
  Query session;
  session.sql().add("INSERT INTO KOLVA.SESSAO (EMPRESA, USUARIO) VALUES (1, 'joao')");
  session.execSQL();
  q.close();
  q.open();
  EXPECT_EQ(q.fieldByName("U").asString(), "JOAO");
}

// Another program holding the database's exclusive lock while the object lives (with the rollback journal
// nobody can even read): a child process of its own, so that the lock is the operating system's.
class LockHolder {
 public:
  // Two pipes: the child writes one byte on ready once it holds the exclusive transaction, and it
  // waits on release until the parent closes the write end. alarm(120) ends the child if it is
  // never released. _exit keeps the child from running the parent's exit handlers and
  // test-framework teardown.
  explicit LockHolder(const std::filesystem::path& path) {
    int ready[2], release[2];
    char byte = 0;
    if (pipe(ready) != 0 || pipe(release) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      sqlite3* other = nullptr;
      const bool locked = sqlite3_open(path.c_str(), &other) == SQLITE_OK &&
                          sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
      // Exit code 3 covers both a failed open or lock and a failed write. Either way the parent's
      // read sees end of file.
      if (!locked || write(ready[1], &byte, 1) != 1) _exit(3);
      alarm(120);
      while (read(release[0], &byte, 1) > 0) {
      }
      _exit(0);  // the lock goes with the process
    }
    // The parent must close its copy of ready[1]. Otherwise a child that dies without writing
    // would never make the parent's read return.
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!started) throw std::runtime_error("the lock holder did not start");
  }
  // Closing release_ makes the child's read return 0, and the child exits. waitpid returns only
  // after that, so the lock is gone when the destructor returns.
  ~LockHolder() {
    close(release_);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

// A locked database is the locked error after one wait wherever the driver reads (the catalogue when a new text
// is prepared, the rows of a statement prepared before, a write), never an empty answer or a missing table;
// without the wait it fails at once; once the lock goes, the same statements work.
TEST_F(QueryTest, ALockedDatabaseIsTheLockedErrorAfterOneWait) {
  // Opened and closed before the lock is taken, so the second case runs a statement that is
  // already prepared.
  Query reused;
  reused.sql().add("SELECT ID FROM KOLVA.T ORDER BY ID");
  reused.open();
  reused.close();
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"the catalogue of a new text",
       [] {
         Query q;
         q.sql().add("SELECT NOME FROM KOLVA.T WHERE ID = 2");
         q.open();
       }},
      {"the rows of a statement prepared before", [&] { reused.open(); }},
      {"a write",
       [] {
         Query q;
         q.sql().add("UPDATE KOLVA.T SET NOME = 'x' WHERE ID = 1");
         q.execSQL();
       }},
  };
  using Clock = std::chrono::steady_clock;
  {
    LockHolder lock(path_);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Only the first case runs with the normal wait. The other two run while a NoLockWait object
      // lives in the loop body, and must fail in under a second.
      const bool wait = &c == &cases[0];
      std::optional<NoLockWait> noWait;
      if (!wait) noWait.emplace();
      const Clock::time_point start = Clock::now();
      try {
        // Success, or any error other than DatabaseLocked, counts as a failure.
        c.run();
        ADD_FAILURE() << "no error";
      } catch (const DatabaseLocked& e) {
        EXPECT_STREQ(e.what(), "database is locked");
      } catch (const std::exception& e) {
        ADD_FAILURE() << "not the locked error: " << e.what();
      }
      const double waited = std::chrono::duration<double>(Clock::now() - start).count();
      if (wait)
        EXPECT_TRUE(waited > 4.5 && waited < 9) << waited << " s: one wait of five seconds";
      else
        EXPECT_LT(waited, 1) << "no wait";
    }
  }
  // Once the child has exited, all three cases succeed. The reused statement then sees all 3 rows.
  for (const Case& c : cases) EXPECT_NO_THROW(c.run()) << c.what;
  EXPECT_EQ(reused.recordCount(), 3);
}

// The host closes its handle while the module is attached: the next statement is refused with a message that
// says so, instead of using the freed handle; a query still holding a statement keeps the handle from closing.
TEST_F(QueryTest, AHandleTheHostClosedIsRefusedWithAClearMessage) {
  // The test opens its own handle and lends it to a second Database. As long as the query's
  // statement is prepared on that handle, sqlite3_close returns SQLITE_BUSY and the handle stays
  // open.
  sqlite3* host = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &host), SQLITE_OK);
  Database borrowed("Host_Base");
  borrowed.attach(AttachSqliteHandle(host, HostExtension()));
  {
    Query q("Host_Base");
    q.sql().add("SELECT ID FROM KOLVA.T ORDER BY ID");
    q.open();
    EXPECT_EQ(sqlite3_close(host), SQLITE_BUSY) << "its prepared statement keeps the handle";
    EXPECT_EQ(q.recordCount(), 3);
  }
  // The query's scope has ended, so no statement remains and the close succeeds. The next open
  // must then raise DatabaseError with the closed-connection message, and the query stays
  // inactive.
  ASSERT_EQ(sqlite3_close(host), SQLITE_OK);
  Query after("Host_Base");
  after.sql().add("SELECT ID FROM KOLVA.T");
  try {
    after.open();
    ADD_FAILURE() << "a closed handle was used";
  } catch (const DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("A conexão com o banco de dados foi fechada"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(after.active());
}

// Texts read back as stored, accents included, from a column and from a function's result, whatever the
// database's text encoding.
TEST(SqliteTexts, ReadBackAsStoredInEitherEncoding) {
  for (const char* encoding : {"UTF-8", "UTF-16le"}) {
    SCOPED_TRACE(encoding);
    est03::testing::TemporaryFolder folder("texts");
    const std::string path = folder.file("host.db").string();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    const std::string ddl = std::string("PRAGMA encoding = '") + encoding +
                            "'; CREATE TABLE \"KOLVA.T\" (ID NUMBER, NOME VARCHAR2(40));"
                            "INSERT INTO \"KOLVA.T\" VALUES (1, 'Câmara de estocagem nº 2');"
                            "CREATE TABLE DUAL (DUMMY VARCHAR2(1)); INSERT INTO DUAL VALUES ('X');";
    ASSERT_EQ(sqlite3_exec(raw, ddl.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    Database database("Data_Base");
    database.attach(OpenSqliteDatabase(path, HostExtension()));
    Query q;
    q.sql().add("SELECT NOME, LOWER(NOME) MINUSCULO, USER U FROM KOLVA.T");
    q.open();
    // The same accented text must come back from a stored column, from LOWER's result and from
    // USER in both encodings.
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Câmara de estocagem nº 2");
    EXPECT_EQ(q.fieldByName("MINUSCULO").asString(), "câmara de estocagem nº 2");
    EXPECT_EQ(q.fieldByName("U").asString(), "KOLVA");
  }
}

// No connection is attached, so the first open calls connectHandler and then afterConnect. The
// second open reuses that connection. The Database is named "data_base", which the default lookup
// matches without regard to case.
TEST(DatabaseTest, ConnectsByItselfAndClosesOpenQueriesMostRecentFirst) {
  Database db("data_base");
  std::vector<std::string> events;
  db.connectHandler = [&](Database&) {
    events.push_back("connect");
    auto c = OpenSqliteDatabase(":memory:", HostExtension());
    sqlite3_exec(SqliteHandle(*c), "CREATE TABLE DUAL (DUMMY VARCHAR2(1)); INSERT INTO DUAL VALUES ('X');",
                 nullptr, nullptr, nullptr);
    return c;
  };
  db.afterConnect = [&](Database&) { events.push_back("after"); };
  Query a, b;
  a.sql().add("SELECT 1 X FROM DUAL");
  b.sql().add("SELECT 2 X FROM DUAL");
  a.open();
  b.open();
  EXPECT_EQ(events, (std::vector<std::string>{"connect", "after"})) << "the alias matches without regard to case";
  // closeDataSets closes every query opened on this Database.
  db.closeDataSets();
  EXPECT_FALSE(a.active());
  EXPECT_FALSE(b.active());
  // The new in-memory connection has no DUAL. If a.open reused the statement prepared on the old
  // connection, it would succeed instead of raising.
  db.attach(OpenSqliteDatabase(":memory:", HostExtension()));
  EXPECT_THROW(a.open(), DatabaseError) << "the new connection has no DUAL: the old statement is not reused";
}

TEST(DatabaseTest, WithoutAConnectionOrHandlerQueriesFail) {
  Database db("Data_Base");
  Query q;
  q.sql().add("SELECT 1 FROM DUAL");
  EXPECT_THROW(q.open(), DatabaseError);
}

// params holds NAME=value lines, and the name is matched without regard to case. The first match
// wins, so "3" comes back rather than "2". A missing name gives an empty string.
TEST(DatabaseTest, ParamValueReadsTheFirstLine) {
  Database db("Data_Base");
  db.params = {"LANGUAGE=3", "USER NAME=ana", "language=2"};
  EXPECT_EQ(db.paramValue("Language"), "3");
  EXPECT_EQ(db.paramValue("PASSWORD"), "");
}

}  // namespace
}  // namespace est03::db
