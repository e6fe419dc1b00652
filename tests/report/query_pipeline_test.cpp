// Pipelines over the module's query objects on a real SQLite database: a product list with each product's
// boxes reopened by the detail band's before-print event (as the report window does), and the choice of a
// pipeline that opens its query itself or leaves that to the caller.
#include "report/query_pipeline.h"

#include <sqlite3.h>

#include "db/database.h"
#include "db/datetime.h"
#include "db/hostdb/host_database.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "tests/support/report_helpers.h"

namespace est03::report {
namespace {

using testing::Find;
using testing::PageTexts;

class QueryPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto connection = db::OpenSqliteDatabase(":memory:", db::HostExtension());
    const std::string ddl =
        "CREATE TABLE DUAL (DUMMY VARCHAR2(1)); INSERT INTO DUAL VALUES ('X');"
        "CREATE TABLE \"KOLVA.PRODUTO\" (CODIGO NUMBER PRIMARY KEY, DESCRICAO VARCHAR2(40));"
        "CREATE TABLE \"KOLVA.CAIXA\" (NUMERO_CAIXA NUMBER PRIMARY KEY, CODIGO NUMBER, DATA_PRODUCAO DATE);"
        "INSERT INTO \"KOLVA.PRODUTO\" VALUES (1, 'Picanha'), (2, 'Alcatra'), (3, 'Cupim');"
        "INSERT INTO \"KOLVA.CAIXA\" VALUES (101, 1, " +
        std::to_string(EncodeDate(2024, 2, 1)) + "), (102, 1, " + std::to_string(EncodeDate(2024, 2, 2)) +
        "), (301, 3, " + std::to_string(EncodeDate(2024, 3, 9)) + ");";
    ASSERT_EQ(sqlite3_exec(db::SqliteHandle(*connection), ddl.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    database.attach(connection);
    produtos.sql().setText("SELECT CODIGO, DESCRICAO FROM KOLVA.PRODUTO ORDER BY CODIGO");
    caixas.sql().setText(
        "SELECT DATA_PRODUCAO, NUMERO_CAIXA FROM KOLVA.CAIXA WHERE CODIGO = :CODIGO ORDER BY NUMERO_CAIXA");
    caixas.beforeOpen = [this](db::Query& q) {
      q.paramByName("CODIGO").setAsFloat(produtos.fieldByName("CODIGO").asFloat());
    };
    report = testing::LoadFixture("boxes");
    report->band("ppDetailBand")->beforePrint = [this](Band&) {
      caixas.close();
      caixas.open();
    };
  }
  void TearDown() override { database.detach(); }

  Document generate(bool opensQuery) {
    QueryPipeline master(produtos, opensQuery), detail(caixas, false);
    report->setPipeline("produtos", &master);
    report->setPipeline("caixas", &detail);
    Document doc;
    EXPECT_TRUE(report->generate(doc));
    return doc;
  }

  db::Database database{"Data_Base"};
  db::Query produtos, caixas;
  std::unique_ptr<Report> report;
};

TEST_F(QueryPipelineTest, EachProductListsTheBoxesItsReopenedQueryReturns) {
  Document doc = generate(true);
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(
      PageTexts(doc, 0).join(QLatin1Char('|')).toStdString(),
      "Estoque Físico por Câmara (Analítico)|Código|Descrição|1|Picanha|Etiquetas|"
      "Produção|Etiqueta|Produção|Etiqueta|Produção|Etiqueta|Produção|Etiqueta|"
      "01/02/2024|-|101|02/02/2024|-|102|2|Alcatra|3|Cupim|Etiquetas|"
      "Produção|Etiqueta|Produção|Etiqueta|Produção|Etiqueta|Produção|Etiqueta|09/03/2024|-|301|Página 1 de 1");
  EXPECT_FALSE(produtos.active()) << "the pipeline closes the query it opened";
}

TEST_F(QueryPipelineTest, APipelineThatDoesNotOpenItsQueryLeavesItToTheCaller) {
  // Closed and not opened by the pipeline: no rows.
  Document closed = generate(false);
  EXPECT_EQ(Find(closed, "Picanha").page, -1);
  // Opened by the caller: printed, and still open afterwards for the caller's next use.
  produtos.open();
  Document open = generate(false);
  EXPECT_EQ(Find(open, "Cupim").page, 0);
  EXPECT_TRUE(produtos.active());
  // Already open and the pipeline may open: it leaves the query open, not having opened it.
  generate(true);
  EXPECT_TRUE(produtos.active());
}

}  // namespace
}  // namespace est03::report
