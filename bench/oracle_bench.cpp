// Figures of the Oracle-dialect layer: the line template (about 7.8 kB, two union branches, the filter
// segments switched off as comments) through tokenize, parse and the whole translation; a one-line lookup; and
// the translated template run over 100,000 boxes on an in-memory database with the fixture's indexes.
#include <benchmark/benchmark.h>

#include "db/datetime.h"
#include "db/oracle/analyzer.h"
#include "db/oracle/lexer.h"
#include "db/oracle/parser.h"
#include "tests/support/line_template.h"
#include "tests/support/oracle_db.h"

namespace {

using namespace est03::db::oracle;
using namespace est03::db::oracle::test;

// As the before-open handler leaves it for "no filter": every segment but three is a comment.
std::string LineTemplateNoFilter() {
  return SwitchedLineTemplate({"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO"});
}

Params Filters() {
  return {Num("P_CODIGO_EMPRESA", 0),
          Num("P_CODIGO_PRODUTO", 0),
          Num("P_LINHA", 0),
          Num("P_CAMARA", 0),
          Num("P_CONTRATO", 0),
          Date("P_DATA_INICIAL", 0),
          Date("P_DATA_FINAL", 0),
          Num("P_DIA_ESTOQUE_INI", 0),
          Num("P_DIA_ESTOQUE_FIM", 9999),
          Num("P_TENDAL", 1),
          Num("P_DESOSSA", 1),
          Num("P_MIUDO", 1),
          Num("P_SUBPRODUTO", 1),
          Num("FILTRA_SIF", 0),
          Num("FILTRA_PROD_BLOQ", 0),
          Num("FILTRA_DATA_BASE", 0),
          Null("DATA_BASE", est03::db::ParamType::DateTime),
          Num("P_ID_TIPO_CONSERVACAO", 0)};
}

void BM_TokenizeTemplate(benchmark::State& state) {
  const std::string sql = LineTemplateNoFilter();
  // Each pass tokenizes the same text, and DoNotOptimize keeps the result from being thrown away
  // unused.
  for (auto _ : state) benchmark::DoNotOptimize(Tokenize(sql));
  // The label puts the template's size next to the timing, so the figure can be read per byte.
  state.SetLabel(std::to_string(sql.size()) + " bytes");
}
BENCHMARK(BM_TokenizeTemplate)->Unit(benchmark::kMicrosecond);

void BM_ParseTemplate(benchmark::State& state) {
  const std::string sql = LineTemplateNoFilter();
  // Tokenize runs once, outside the loop, so only Parse is timed on a ready lexer result.
  LexResult lex = Tokenize(sql);
  for (auto _ : state) benchmark::DoNotOptimize(Parse(lex));
}
BENCHMARK(BM_ParseTemplate)->Unit(benchmark::kMicrosecond);

void BM_TranslateTemplate(benchmark::State& state) {
  // The database is built before the loop, so its setup is not part of the translate timing.
  OracleDb db;
  const std::string sql = LineTemplateNoFilter();
  const Params params = Filters();
  for (auto _ : state) benchmark::DoNotOptimize(db.translate(sql, params));
}
BENCHMARK(BM_TranslateTemplate)->Unit(benchmark::kMicrosecond);

void BM_TranslateLookup(benchmark::State& state) {
  OracleDb db;
  // A one-line statement with no parameters, set against the cost of translating the whole
  // template.
  for (auto _ : state) benchmark::DoNotOptimize(db.translate("select user \"USER\" from dual"));
}
BENCHMARK(BM_TranslateLookup)->Unit(benchmark::kMicrosecond);

// The template run on a plant of state.range(0) boxes over 20 lines, 200 products, 4 warehouses, 8 chambers.
void BM_RunTemplate(benchmark::State& state) {
  OracleDb db;
  // The value comes from the Arg(100000) given at registration.
  const auto boxes = static_cast<int>(state.range(0));
  // All inserts share one transaction, committed at the COMMIT below.
  db.exec("BEGIN");
  sqlite3_stmt* st = nullptr;
  // The statement is prepared once and reset for each row. The ?N numbers match the bind indexes
  // used in the loop.
  sqlite3_prepare_v2(
      db.handle(),
      "INSERT INTO \"KOLVA.V_POSICAO_ETIQUETA\" (ID, TIPO, TIPO_CLASSIFICACAO, SEQUENCIAL_PRODUTO, "
      "CODIGO_PRODUTO, DESCRICAO_PRODUTO, SEQUENCIAL_LINHA, CODIGO_ALMOXARIFADO, ID_CAMARA, PESO, "
      "QUANTIDADE, DATA_PRODUCAO, CANCELADO, EXPEDIDO, BLOQUEADO, LIBERADO_ENTRADA, LIBERADO_SAIDA) "
      "VALUES (?1, ?2, 'CCO', ?3, ?4, 'Produto', ?5, ?6, ?7, ?8, 4, ?9, 0, 0, 0, 1, 0)",
      -1, &st, nullptr);
  // Production dates are set relative to the date part of OracleDb::kSysdate.
  const double today = est03::DateOf(OracleDb::kSysdate);
  // Ids run from 100 to boxes + 99, for example 100 to 100,099 for 100,000 boxes.
  for (int i = 100; i < boxes + 100; ++i) {
    // sqlite3_reset keeps the old bindings. Every parameter is bound again below, so no value
    // carries over from the previous row.
    sqlite3_reset(st);
    sqlite3_bind_int(st, 1, i);
    // Every tenth id gets TIPO 'G' and the rest get 'E': 100 gives G, 101 gives E.
    sqlite3_bind_text(st, 2, i % 10 == 0 ? "G" : "E", -1, SQLITE_STATIC);
    // The product sequence is i % 200 and its code is 1000 plus that, so i = 305 gives sequence
    // 105 and code "1105".
    sqlite3_bind_int(st, 3, i % 200);
    // SQLITE_TRANSIENT makes SQLite copy the text, because the temporary string is destroyed at
    // the end of this statement.
    sqlite3_bind_text(st, 4, std::to_string(1000 + i % 200).c_str(), -1, SQLITE_TRANSIENT);
    // SEQUENCIAL_LINHA takes only the values 1, 2 or 3.
    sqlite3_bind_int(st, 5, 1 + i % 3);
    // Odd ids go to warehouse 10 and even ids to 20.
    sqlite3_bind_int(st, 6, i % 2 ? 10 : 20);
    // Ids divisible by 3 get a NULL chamber. The others get chamber 2 or 3: 101 gives 1 + 2 = 3,
    // and 102 gives NULL.
    if (i % 3)
      sqlite3_bind_int(st, 7, 1 + i % 3);
    else
      sqlite3_bind_null(st, 7);
    // PESO runs from 10.0 to 18.0 in steps of 0.5, since i % 17 lies between 0 and 16.
    sqlite3_bind_double(st, 8, 10 + (i % 17) * 0.5);
    // Production dates spread over the 60 days ending on that date (today minus 0 to 59).
    sqlite3_bind_double(st, 9, today - i % 60);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  // SQLite's ANALYZE collects statistics after the data is in, so the planner chooses indexes from
  // real row counts.
  db.exec("COMMIT; ANALYZE");
  const std::string sql = LineTemplateNoFilter();
  const Params params = Filters();
  size_t rows = 0;
  // rows is overwritten on each pass, so the label shows the count from the last run.
  for (auto _ : state) rows = db.rows(sql, params).size();
  state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_RunTemplate)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// BENCHMARK_MAIN supplies main(), which reads the benchmark flags and runs every registered
// benchmark.
BENCHMARK_MAIN();
