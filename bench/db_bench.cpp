// Query layer figures: translation of a template-sized statement (cold and cached), the reopen of an unchanged
// statement, and the line report's aggregate on 100,000 and 1,000,000 boxes of the demo plant, through the
// Oracle-dialect layer against the same query written by hand in SQLite's own dialect, in one run.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "db/database.h"
#include "db/datetime.h"
#include "db/hostdb/host_database.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "tests/support/line_template.h"

namespace {

using est03::bench::DemoDatabase;
using est03::bench::Median;

using namespace est03::db;
using Clock = std::chrono::steady_clock;

// The text of a typical run: every tag off, then the default ones on.
std::string TypicalRunText() {
  return est03::db::oracle::test::SwitchedLineTemplate({"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO"});
}

// Binds every parameter the typical run uses, by name: the four type flags at 1, the stock-day
// window 0 to 9999, the listed filters at 0, a date range ending now, and DATA_BASE cleared.
// kHandWritten hardcodes the same choices, such as the four classification codes and BETWEEN 0 AND
// 9999. If a value changes here but not there, the two timings no longer measure the same work.
void BindRun(Query& q) {
  for (const char* n : {"P_TENDAL", "P_DESOSSA", "P_MIUDO", "P_SUBPRODUTO"}) q.paramByName(n).setAsFloat(1);
  q.paramByName("P_DIA_ESTOQUE_INI").setAsFloat(0);
  q.paramByName("P_DIA_ESTOQUE_FIM").setAsFloat(9999);
  for (const char* n : {"P_CODIGO_PRODUTO", "FILTRA_SIF", "FILTRA_PROD_BLOQ", "FILTRA_DATA_BASE",
                        "P_CODIGO_EMPRESA", "P_LINHA", "P_CAMARA", "P_CONTRATO", "P_ID_TIPO_CONSERVACAO"})
    q.paramByName(n).setAsFloat(0);
  q.paramByName("P_DATA_INICIAL").setAsDate(est03::Now() - 30);
  q.paramByName("P_DATA_FINAL").setAsDate(est03::Now());
  q.paramByName("DATA_BASE").clear();
}

// The same report written by hand for SQLite: LEFT JOIN, CASE, plain casts; ?1 is today's day count.
const char* kHandWritten = R"(
SELECT SEQUENCIAL_LINHA, CODIGO_LINHA, CODIGO_LINHA || ' ' || DESCRICAO_LINHA AS DESCRICAO_LINHA,
       DESCRICAO_LINHA AS DESC_LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO,
       COUNT(CASE WHEN ID_CAMARA IS NULL THEN IFNULL(PESO,0) END), SUM(CASE WHEN ID_CAMARA IS NULL THEN IFNULL(PESO,0) END),
       COUNT(CASE WHEN ID_CAMARA IS NOT NULL THEN IFNULL(PESO,0) END), SUM(CASE WHEN ID_CAMARA IS NOT NULL THEN IFNULL(PESO,0) END),
       COUNT(*), SUM(IFNULL(PESO,0)), SUM(IFNULL(PESO,0)) / COUNT(*),
       SUM(CASE WHEN ID_CAMARA IS NOT NULL THEN IFNULL(QUANTIDADE,0) END),
       SUM(CASE WHEN ID_CAMARA IS NULL THEN IFNULL(QUANTIDADE,0) END), SUM(QUANTIDADE),
       '(0) - Todas ', 'USER'
  FROM (SELECT V.ID, V.ID_CAMARA, V.SEQUENCIAL_LINHA, V.SEQUENCIAL_PRODUTO, CAST(V.CODIGO_PRODUTO AS INTEGER) AS CODIGO_PRODUTO,
               V.DESCRICAO_PRODUTO, V.PESO, LI.CODIGO_LINHA, LI.DESCRICAO AS DESCRICAO_LINHA, V.QUANTIDADE
          FROM "KOLVA.V_POSICAO_ETIQUETA" V
          JOIN "KOLVA_MAT.ALMOXARIFADO" A ON V.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO
          JOIN "KOLVA_VEN.LINHA" LI ON V.SEQUENCIAL_LINHA = LI.SEQUENCIAL_LINHA
          LEFT JOIN "KOLVA_MAT.CAMARA" CA ON V.ID_CAMARA = CA.ID_CAMARA
         WHERE V.CANCELADO = 0 AND V.EXPEDIDO = 0 AND V.TIPO = 'E'
           AND V.TIPO_CLASSIFICACAO IN ('CCO','CSO','MIU','SUB')
           AND (?1 - CAST(V.DATA_PRODUCAO AS INTEGER)) BETWEEN 0 AND 9999
        UNION ALL
        SELECT V.ID, V.ID_CAMARA, V.SEQUENCIAL_LINHA, V.SEQUENCIAL_PRODUTO, CAST(V.CODIGO_PRODUTO AS INTEGER),
               V.DESCRICAO_PRODUTO, V.PESO, LI.CODIGO_LINHA, LI.DESCRICAO, V.QUANTIDADE
          FROM "KOLVA.V_POSICAO_ETIQUETA" V
          JOIN "KOLVA_MAT.ALMOXARIFADO" A ON V.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO
          JOIN "KOLVA_VEN.LINHA" LI ON V.SEQUENCIAL_LINHA = LI.SEQUENCIAL_LINHA
          LEFT JOIN "KOLVA_MAT.CAMARA" CA ON V.ID_CAMARA = CA.ID_CAMARA
         WHERE V.CANCELADO = 0 AND V.EXPEDIDO = 0 AND V.TIPO = 'G'
           AND V.LIBERADO_ENTRADA = 1 AND V.LIBERADO_SAIDA = 0
           AND V.DATA_PRODUCAO BETWEEN ?1 - 9999 AND ?1 - 0) TM
 GROUP BY SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO_LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO
 ORDER BY CODIGO_LINHA NULLS LAST, CODIGO_PRODUTO NULLS LAST, DESCRICAO_PRODUTO NULLS LAST
)";

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Collects each parameter's name and data type as the query holds them after BindRun.
// Connection::prepare takes these declarations alongside the text. The local Query is never
// opened; it only yields the parameters of the text.
std::vector<ParamDecl> DeclsOf(const std::string& text) {
  Query q;
  q.sql().setText(text);
  BindRun(q);
  std::vector<ParamDecl> decls;
  for (int i = 0; i < q.paramCount(); ++i) decls.push_back({q.param(i).name(), q.param(i).dataType()});
  return decls;
}

// Times Connection::prepare directly, below the Query layer, so the figures cover translation and
// preparation with no execution. Each iteration prepares the same unique text twice. The first
// call is the cold one. The second is the one the existing comment expects to come from the cache.
void TranslationFigures(const std::string& dbPath) {
  Database database("Data_Base");
  database.attach(OpenSqliteDatabase(dbPath, HostExtension()));
  Connection& conn = database.connection();
  const std::string text = TypicalRunText();
  const std::vector<ParamDecl> decls = DeclsOf(text);
  // With 300 samples, Median returns element 150 of the sorted times.
  const int n = 300;
  std::vector<double> cold, cached;
  for (int i = 0; i < n; ++i) {
    const std::string unique = text + "/*" + std::to_string(i) + "*/";  // never seen: translated afresh
    auto t0 = Clock::now();
    conn.prepare(unique, decls);
    auto t1 = Clock::now();
    conn.prepare(unique, decls);  // seen: from the cache
    auto t2 = Clock::now();
    cold.push_back(Seconds(t0, t1));
    cached.push_back(Seconds(t1, t2));
  }
  std::printf("statement of %zu characters (line report, typical segment state), median of %d:\n", text.size(), n);
  std::printf("  prepare, translated afresh       : %8.1f us\n", Median(cold) * 1e6);
  std::printf("  prepare, translation from cache  : %8.1f us\n", Median(cached) * 1e6);
  // This is a difference of two medians, not the median of the differences, so it can come out
  // negative when the two spreads overlap.
  std::printf("  translation alone (difference)   : %8.1f us\n", (Median(cold) - Median(cached)) * 1e6);

  // A detail list reopened for every master row: the handler writes the same text back each time.
  const std::string detail =
      "SELECT TMP.* FROM (SELECT V.ID, V.PESO, V.NUMERO_CAIXA, V.DATA_PRODUCAO, USER USUARIO "
      "FROM KOLVA.V_POSICAO_ETIQUETA V, KOLVA_MAT.ALMOXARIFADO A, KOLVA_MAT.CAMARA CA "
      "WHERE V.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND V.ID_CAMARA = CA.ID_CAMARA(+) "
      "AND V.SEQUENCIAL_PRODUTO = :P_SEQUENCIAL_PRODUTO AND V.TIPO = 'E' AND V.CANCELADO = 0 "
      "AND V.SEQUENCIAL_LINHA = :P_LINHA) TMP ORDER BY TMP.DATA_PRODUCAO";
  std::vector<std::pair<double, double>> masters;  // (product, line) of the line report's rows
  {
    Query keys;
    // Reads every distinct (product, line) pair in the stock, so the loop below binds pairs that
    // exist. They are read as floats to match the setAsFloat binds.
    keys.sql().add("SELECT DISTINCT SEQUENCIAL_PRODUTO, SEQUENCIAL_LINHA FROM KOLVA.V_POSICAO_ETIQUETA");
    for (keys.open(); !keys.eof(); keys.next())
      masters.emplace_back(keys.field(0).asFloat(), keys.field(1).asFloat());
  }
  Query q;
  std::vector<double> reopen;
  int rows = 0;
  // The 2000 reopens cycle through the pairs by index modulo their count. For example, with 500
  // pairs each one is reopened 4 times.
  for (int i = 0; i < 2000; ++i) {
    const auto& [product, line] = masters[static_cast<size_t>(i) % masters.size()];
    auto t0 = Clock::now();
    // Close, setText and both binds lie inside the timed span. Each sample therefore includes
    // writing back an unchanged text, not only the execution.
    q.close();
    q.sql().setText(detail);
    q.paramByName("P_SEQUENCIAL_PRODUTO").setAsFloat(product);
    q.paramByName("P_LINHA").setAsFloat(line);
    q.open();
    reopen.push_back(Seconds(t0, Clock::now()));
    // Accumulates over all 2000 lists; the printed rows per list is this total divided by 2000.0.
    rows += q.recordCount();
  }
  // Opening reads the whole list, as the report then prints it whole.
  std::printf(
      "  detail reopen (rewrite text, bind, open reading the list): %6.1f us median (%.0f rows per list)\n",
      Median(reopen) * 1e6, rows / 2000.0);
}

// Times Query::open on the Oracle-dialect text through the layer. Before each run the text is set
// again and the parameters rebound, both outside the timed span. rows keeps the last run's
// recordCount, so main can print it beside the hand-written count.
double TimeLayer(const std::string& dbPath, int runs, int& rows) {
  Database database("Data_Base");
  database.attach(OpenSqliteDatabase(dbPath, HostExtension()));
  Query q;
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    q.sql().setText(TypicalRunText());
    BindRun(q);
    auto t0 = Clock::now();
    q.open();
    rows = q.recordCount();
    t.push_back(Seconds(t0, Clock::now()));
  }
  return Median(t);
}

// Opens the file read-only through the SQLite C API and prepares kHandWritten once, outside the
// timing. Each run binds ?1, steps through every row while touching each column, and resets the
// statement. rows is zeroed per run and holds the last run's count.
double TimeHand(const std::string& dbPath, int runs, int& rows) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, kHandWritten, -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "hand-written query: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    // DateOf(Now()) is the day count kHandWritten subtracts DATA_PRODUCAO from before testing the
    // 0 to 9999 window.
    sqlite3_bind_double(st, 1, est03::DateOf(est03::Now()));
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_value(st, c);
      ++rows;
    }
    // The reset sits inside the timed span, so each sample covers a complete run that can be
    // stepped again.
    sqlite3_reset(st);
    t.push_back(Seconds(t0, Clock::now()));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return Median(t);
}

}  // namespace

// Prints the translation figures on the 100,000-box plant. Then, for each plant size, it times the
// hand-written query and the layer over 5 runs each and prints layer divided by hand. For example,
// 1.2 s against 1.0 s gives a ratio of 1.200.
int main() {
  const std::string small = DemoDatabase(100000);
  TranslationFigures(small);
  std::printf("\nline report aggregate (median of 5 runs, all rows read):\n");
  for (int boxes : {100000, 1000000}) {
    const std::string path = DemoDatabase(boxes);
    int layerRows = 0, handRows = 0;
    TimeHand(path, 1, handRows);  // warm the page cache
    double hand = TimeHand(path, 5, handRows);
    // The layer runs after the hand-written query, so it too meets a page cache the earlier runs
    // have filled.
    double layer = TimeLayer(path, 5, layerRows);
    std::printf("  %8d boxes: layer %7.3f s (%d rows), hand-written %7.3f s (%d rows), ratio %.3f\n", boxes, layer,
                layerRows, hand, handRows, layer / hand);
  }
  return 0;
}
