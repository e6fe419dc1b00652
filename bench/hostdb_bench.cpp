// Embedded host database figures: generating the demo plant, and what the host functions that the report's
// templates call once per box add to a scan of the stock (against the same scan reading the plain column).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/hostdb/host_objects.h"
#include "db/hostdb/host_schema.h"
#include "tools/demo_db/demo_plant.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Runs one or more statements that return no rows. Any error ends the program with SQLite's
// message, or "?" when SQLite gives none.
void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "bench_hostdb: %s\n", error ? error : "?");
    std::exit(1);
  }
}

// Runs a one-row statement `runs` times; the best time, to leave out the noise of a shared machine.
double Best(sqlite3* db, const std::string& sql, int runs) {
  // Each run prepares, steps to the end and finalizes inside the timing, so preparation is part of
  // every figure. best starts at 1e9 so that the first run replaces it.
  double best = 1e9;
  for (int r = 0; r < runs; ++r) {
    sqlite3_stmt* st = nullptr;
    auto start = Clock::now();
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "bench_hostdb: %s\n", sqlite3_errmsg(db));
      std::exit(1);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
    best = std::min(best, Seconds(start));
  }
  return best;
}

}  // namespace

// Builds a fresh 100,000-box plant in a temporary file, removing any file left there first, and
// times its generation. It then registers the host objects and compares a scan reading plain
// columns with the same scan calling each host function.
int main() {
  const std::string path = (std::filesystem::temp_directory_path() / "est03_bench_hostdb.db").string();
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // Keeps the journal in memory, skips syncs and sets a cache of 131072 KiB, since SQLite reads a
  // negative cache_size as KiB. This keeps disk writes from dominating generation time.
  Exec(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA cache_size = -131072");
  est03::demo::PlantOptions options;
  options.boxes = 100000;
  auto start = Clock::now();
  est03::demo::PlantSummary summary = est03::demo::GenerateDemoPlant(db, options);
  std::printf("demo plant, %lld boxes + %lld 'G' rows: %.2f s\n", static_cast<long long>(summary.boxes),
              static_cast<long long>(summary.gRows), Seconds(start));

  // Its address is passed to RegisterHostObjects, and it stays alive until main returns, after
  // sqlite3_close.
  est03::db::HostSession session;
  est03::db::CreateSessionObjects(db);
  est03::db::RegisterHostObjects(db, &session);
  const std::string scan =
      "FROM \"KOLVA.V_POSICAO_ETIQUETA\" V LEFT JOIN \"KOLVA_PCP.ITEM_TABELA_PCP\" I "
      "ON I.ID_ITEM_TABELA_PCP = V.ID_ITEM_TABELA_PCP";
  // Both kinds of generated rows are counted, because each per-position figure divides its time
  // difference by this total. For example, 2.0 s against 1.5 s over 1,000,000 positions gives +500
  // ns.
  const long long rows = summary.boxes + summary.gRows;
  // COUNT of the plain columns reads every joined row without calling any host function. This is
  // the baseline subtracted from each later figure.
  const double plain = Best(db, "SELECT COUNT(I.RASTREABILIDADE), COUNT(V.CODIGO_PRODUTO) " + scan, 3);
  std::printf("scan of %lld positions reading the plain columns: %.3f s\n", rows, plain);
  const struct {
    const char* name;
    const char* expression;
  } functions[] = {
      {"REFORMATA_COD_RASTREABILIDADE",
       "kolva_pcp_pkg_parametros_reformata_cod_rastreabilidade(I.CODIGO_EMPRESA, "
       "I.RASTREABILIDADE)"},
      {"SO_NUMERO", "kolva_so_numero(V.CODIGO_PRODUTO)"},
      {"ETIQUETA_LOTE",
       "kolva_pcp_pkg_lote_separacao_etiqueta_lote(V.DATA_PRODUCAO, V.CODIGO_PRODUTO, 3, "
       "'\"CN\"AAMMDD-PPPPP-SS')"},
  };
  for (const auto& f : functions) {
    // COUNT keeps the result to one row while the expression is evaluated for every position of
    // the scan.
    double t = Best(db, std::string("SELECT COUNT(") + f.expression + ") " + scan, 3);
    std::printf("  with %-30s %.3f s (%+.0f ns per position)\n", f.name, t, (t - plain) * 1e9 / rows);
  }
  // This is a single run, unlike the three-run figures above. The message is built from each row's
  // ID, so every call receives a different text.
  const double messages = Best(db,
                               "SELECT COUNT(kolva_pkg_erro_mensagem_erro('ORA-00001: unique constraint (' || "
                               "CAST(ID AS TEXT) || ') violated' || char(10) || 'ORA-06512: at line 1')) " +
                                   scan,
                               1);
  std::printf("MENSAGEM_ERRO: %.0f ns per message\n", (messages - plain) * 1e9 / rows);

  sqlite3_close(db);
  std::filesystem::remove(path);
  return 0;
}
