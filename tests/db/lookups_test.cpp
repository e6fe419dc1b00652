// Lookups and the IN-list staging table against the embedded host database.
#include "db/lookups.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>

#include "db/database.h"
#include "db/datetime.h"
#include "db/errors.h"
#include "db/hostdb/host_database.h"
#include "db/hostdb/host_schema.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "tests/support/temporary_files.h"

namespace est03::db {
namespace {

// Encodes a solid red w-by-h image as BMP. The setup stores these bytes as company 1's logo, and
// the logo test compares against a second encoding of the same size.
std::string BmpBytes(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}

class LookupsTest : public ::testing::Test {
 protected:
  // Each test gets a fresh host database file in its own temporary folder, holding the host
  // schema, three companies and one product line.
  void SetUp() override {
    database_.attach(OpenSqliteDatabase(path_.string(), HostExtension()));
    sqlite3* db = SqliteHandle(database_.connection());
    CreateHostSchema(db);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO \"KOLVA_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
                                 "VALUES (?1, ?2, ?3)",
                                 -1, &st, nullptr),
              SQLITE_OK);
    // The three companies cover a real picture, no picture, and two bytes that are no picture.
    struct Row {
      int code;
      const char* name;
      std::string logo;
    } rows[] = {
        {1, "Frigorífico Boa Carne Ltda", BmpBytes(8, 4)}, {2, "Sem Logo S.A.", ""}, {3, "Logo Ruim", "xx"}};
    for (const Row& r : rows) {
      sqlite3_bind_int(st, 1, r.code);
      sqlite3_bind_text(st, 2, r.name, -1, SQLITE_STATIC);
      // An empty logo is bound as SQL null rather than an empty blob, so company 2 reads as having
      // no picture.
      if (r.logo.empty())
        sqlite3_bind_null(st, 3);
      else
        sqlite3_bind_blob(st, 3, r.logo.data(), static_cast<int>(r.logo.size()), SQLITE_TRANSIENT);
      ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
      // Resetting lets the one prepared insert run again for the next row. All three parameters
      // are rebound each time.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO \"KOLVA_VEN.LINHA\" (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) "
                           "VALUES (10, 7, 'Cortes Nobres')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  void TearDown() override { database_.detach(); }
  // Sets the session's company through the package procedure. EmpresaAtual and LogotipoEmpresa
  // read the company back from the session.
  void SetCompany(double code) {
    Query q;
    q.sql().add("BEGIN KOLVA.PKG_KOLVA.SET_EMPRESA(:empresa); END;");
    q.paramByName("empresa").setAsFloat(code);
    q.execSQL();
  }
  // Renders each staged row of one key as "number|date|text", with an empty part for a null date,
  // ordered by number and then text.
  std::vector<std::string> Staged(int key) {
    Query q;
    q.sql().add("SELECT NUMERO, DATA, CARACTER FROM KOLVA.CLAUSULA_IN WHERE CHAVE = :K ORDER BY NUMERO, CARACTER");
    q.paramByName("K").setAsInteger(key);
    q.open();
    std::vector<std::string> rows;
    for (; !q.eof(); q.next())
      rows.push_back(q.field(0).asString() + "|" +
                     (q.field(1).isNull() ? "" : FormatDateTime("dd/mm/yyyy", q.field(1).asDateTime())) + "|" +
                     q.field(2).asString());
    return rows;
  }

  est03::testing::TemporaryFolder folder_{"lookups"};
  std::filesystem::path path_ = folder_.file("host.db");
  Database database_{"Data_Base"};
};

// Zero and negative codes mean every company, and an unknown code gives an empty name.
TEST_F(LookupsTest, NomeEmpresa) {
  EXPECT_EQ(NomeEmpresa(0), "<Todas>");
  EXPECT_EQ(NomeEmpresa(-1), "<Todas>");
  EXPECT_EQ(NomeEmpresa(1), "FRIGORÍFICO BOA CARNE LTDA") << "upper case, accents too";
  EXPECT_EQ(NomeEmpresa(99), "");
}

// A text or an integer key finds the same row. A missing key, a null key, or an extra condition
// that excludes the row each give null. The last case shows table and column names match whatever
// their case.
TEST_F(LookupsTest, BuscaCampo) {
  EXPECT_EQ(BuscaCampo("KOLVA_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "", Variant("7")).toString(),
            "Cortes Nobres");
  EXPECT_EQ(BuscaCampo("KOLVA_VEN.LINHA", "SEQUENCIAL_LINHA", "CODIGO_LINHA", "", Variant(7)).toInt(), 10);
  EXPECT_TRUE(BuscaCampo("KOLVA_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "", Variant("8")).isNull());
  EXPECT_TRUE(BuscaCampo("KOLVA_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "", Variant::Null()).isNull());
  EXPECT_TRUE(
      BuscaCampo("KOLVA_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "SEQUENCIAL_LINHA = 11", Variant("7")).isNull());
  EXPECT_EQ(BuscaCampo("KOLVA_FIS.Empresa", "Razao_Social", "Codigo_empresa", "", Variant("2")).toString(),
            "Sem Logo S.A.");
}

TEST_F(LookupsTest, SessionValues) {
  SetCompany(2);
  EXPECT_EQ(EmpresaAtual(), 2);
  EXPECT_FALSE(UsuarioBanco().empty());
  // The tolerance is five seconds, expressed in days: 5 / 86400.
  EXPECT_NEAR(DataHoraServidor(), Now(), 5.0 / 86400);
}

TEST_F(LookupsTest, LogotipoEmpresaFollowsTheSessionCompany) {
  SetCompany(1);
  EXPECT_EQ(LogotipoEmpresa(), BmpBytes(8, 4));
  SetCompany(2);
  EXPECT_FALSE(LogotipoEmpresa().has_value()) << "null picture";
  SetCompany(3);
  EXPECT_EQ(LogotipoEmpresa(), "xx") << "the bytes as stored, picture or not";
  SetCompany(9);
  EXPECT_FALSE(LogotipoEmpresa().has_value()) << "no row";
}

// Integers, small integers and reals land in NUMERO, text in CARACTER, and a date in DATA. The row
// of key 6 checks that clearing key 5 leaves it.
TEST_F(LookupsTest, StagingPutsEachKindInItsColumn) {
  LimpaClausulaIn(5);  // nothing there: no error
  InsereClausulaIn(5, Variant(3));
  InsereClausulaIn(5, Variant(2.5));
  InsereClausulaIn(5, Variant::OfInt(VarType::SmallInt, 4));
  InsereClausulaIn(5, Variant("DEV"));
  InsereClausulaIn(5, Variant::Date(EncodeDate(2026, 12, 15)));
  InsereClausulaIn(6, Variant(9));
  // The DEV row precedes the date row because the date row's CARACTER is null and nulls sort last.
  EXPECT_EQ(Staged(5), (std::vector<std::string>{"2,5||", "3||", "4||", "||DEV", "|15/12/2026|"}))
      << "Oracle's order puts null numbers last";
  LimpaClausulaIn(5);
  EXPECT_TRUE(Staged(5).empty());
  EXPECT_EQ(Staged(6), (std::vector<std::string>{"9||"})) << "other keys stay";
}

TEST_F(LookupsTest, StagingRefusesOtherKindsBeforeWriting) {
  // Boolean, null, empty, 64-bit integer, word and OLE string values are all refused with the same
  // message, and none of them leaves a row under key 7.
  const Variant refused[] = {Variant(true),
                             Variant::Null(),
                             Variant(),
                             Variant::OfInt(VarType::Int64, 1),
                             Variant::OfInt(VarType::Word, 1),
                             Variant::OfText(VarType::OleStr, "x")};
  for (const Variant& v : refused) {
    try {
      InsereClausulaIn(7, v);
      ADD_FAILURE() << "accepted kind " << static_cast<int>(v.type());
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
    }
  }
  EXPECT_TRUE(Staged(7).empty());
}

// Two connections open the same file. A row staged through the first is not seen through the
// second, so the staging table holds rows per connection.
TEST(LookupsStagingTest, EachConnectionSeesOnlyItsOwnRows) {
  est03::testing::TemporaryFolder folder("staging");
  const std::filesystem::path path = folder.file("host.db");
  auto first = OpenSqliteDatabase(path.string(), HostExtension());
  CreateHostSchema(SqliteHandle(*first));
  auto second = OpenSqliteDatabase(path.string(), HostExtension());
  {
    Database db("Data_Base");
    db.attach(first);
    InsereClausulaIn(1, Variant(42));
  }
  Database db("Data_Base");
  db.attach(second);
  Query q;
  q.sql().add("SELECT COUNT(*) N FROM KOLVA.CLAUSULA_IN");
  q.open();
  EXPECT_EQ(q.field(0).asInteger(), 0);
  q.close();
  db.detach();
  first.reset();
  second.reset();
}

}  // namespace
}  // namespace est03::db
