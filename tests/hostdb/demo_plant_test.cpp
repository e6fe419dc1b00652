// The demo plant generator: the same seed gives the same plant (only the dates follow the reference day), the
// plant holds every situation the report distinguishes, its rows hang together as the report's joins expect,
// and the program replaces its output file whole or not at all.
#include "tools/demo_db/demo_plant.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "db/datetime.h"
#include "db/hostdb/host_objects.h"
#include "tests/support/sqlite_test_db.h"
#include "tests/support/temporary_files.h"

namespace {

using est03::testing::TemporaryFolder;
using est03::testing::TestDb;

// The reference day as an encoded date (a day count). Queries that use ?1 are bound to this value.
const double kToday = est03::EncodeDate(2025, 6, 30);

// Fills an empty TestDb with a plant of the given number of boxes, built from the seed, with dates
// counted from the reference day.
void Generate(TestDb& db, int64_t boxes, uint64_t seed, double today) {
  est03::demo::PlantOptions options;
  options.boxes = boxes;
  options.seed = seed;
  options.today = today;
  est03::demo::GenerateDemoPlant(db.get(), options);
}

// Per table: row count and a hash of every value in row order; date columns left out when asked.
std::map<std::string, std::string> Checksums(TestDb& db, bool withDates) {
  std::map<std::string, std::string> sums;
  // Only user tables are listed, by name, so the map's keys do not depend on the order in which
  // the generator created the tables.
  for (const std::string& table : db.rows("SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                          "name NOT LIKE 'sqlite%' ORDER BY name")) {
    std::string columns;
    // Each row comes back as "name|type", and the next lines split it at the first '|'.
    for (const std::string& row : db.rows("SELECT name, type FROM pragma_table_info('" + table + "')")) {
      std::string name = row.substr(0, row.find('|'));
      // Columns declared DATE are dropped when dates are excluded, so two plants that differ only
      // in reference day give equal sums.
      if (!withDates && row.substr(row.find('|') + 1) == "DATE") continue;
      // Builds one expression per row, for example "quote(A) || '|' || quote(B)". quote() keeps
      // NULL apart from the text 'NULL', and the number 1 apart from the text '1'.
      columns += (columns.empty() ? "quote(" : " || '|' || quote(") + name + ")";
    }
    // These are the 64-bit FNV-1a offset basis and prime. The hash runs over rows in rowid order,
    // so the same rows inserted in another order hash differently.
    uint64_t hash = 1469598103934665603ULL;
    int64_t count = 0;
    for (const std::string& row : db.rows("SELECT " + columns + " FROM \"" + table + "\" ORDER BY rowid")) {
      for (char ch : row) hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ULL;
      ++count;
    }
    // Stored as "count:hash", for example "3000:1234…", so a difference in row count shows up even
    // when the hashes are not compared.
    sums[table] = std::to_string(count) + ":" + std::to_string(hash);
  }
  return sums;
}

// Four plants are compared. Same seed and day must give identical tables. Moving the day by ten
// only changes the date columns. Another seed must change more than the dates.
TEST(DemoPlant, SameSeedSamePlantAndOnlyTheDatesFollowTheDay) {
  TestDb a, b, shifted, other;
  Generate(a, 3000, 42, kToday);
  Generate(b, 3000, 42, kToday);
  Generate(shifted, 3000, 42, kToday + 10);
  Generate(other, 3000, 43, kToday);

  EXPECT_EQ(Checksums(a, true), Checksums(b, true));
  EXPECT_EQ(Checksums(a, false), Checksums(shifted, false));
  EXPECT_NE(Checksums(a, true), Checksums(shifted, true));
  EXPECT_NE(Checksums(a, false), Checksums(other, false));
  // Every date moved by the same ten days.
  const std::string offsets =
      "SELECT SUM(DATA_PRODUCAO - ?1), SUM(DATA_VALIDADE - ?1), ROUND(SUM(DATA_ETIQUETA - ?1), 6), "
      "ROUND(SUM(DATA_MOVIMENTACAO_SAIDA - ?1), 6) FROM \"KOLVA.V_POSICAO_ETIQUETA\"";
  // Each date is summed as its distance from the plant's own reference day. When every date moved
  // by exactly the shifted ten days, the sums match. SUM skips NULL exit dates. The label and exit
  // sums are rounded to six places because those dates carry a time of day, and their differences
  // need not come out bit-identical.
  auto sums = [&](TestDb& db, double today) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.get(), offsets.c_str(), -1, &st, nullptr);
    sqlite3_bind_double(st, 1, today);
    std::string out;
    // If the statement yields no row, the result is an empty string, and the comparison above then
    // depends only on both sides being empty.
    if (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < 4; ++c) out += std::to_string(sqlite3_column_double(st, c)) + " ";
    sqlite3_finalize(st);
    return out;
  };
  EXPECT_EQ(sums(a, kToday), sums(shifted, kToday + 10));
  // Only TIPO 'E' rows are counted, because the view also holds 'G' rows beyond the requested
  // number of boxes.
  EXPECT_EQ(a.integer("SELECT COUNT(*) FROM \"KOLVA.V_POSICAO_ETIQUETA\" WHERE TIPO = 'E'"), 3000);
}

// One plant of 6000 boxes from seed 7 is generated once and shared by every test of the suite.
// RegisterHostObjects adds the kolva_pcp functions the queries call, tied to session.
class DemoPlantContents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plant = new TestDb;
    Generate(*plant, 6000, 7, kToday);
    session = new est03::db::HostSession;
    est03::db::RegisterHostObjects(plant->get(), session);
  }
  // The database is closed before the session is deleted, so no registered function can outlive
  // the session it uses.
  static void TearDownTestSuite() {
    delete plant;
    delete session;
  }
  static TestDb* plant;
  static est03::db::HostSession* session;
};
TestDb* DemoPlantContents::plant = nullptr;
est03::db::HostSession* DemoPlantContents::session = nullptr;

struct CoverageCase {
  const char* name;
  // Each coverage query returns a single count.
  const char* sql;  // counts the rows of the situation; ?1 is the reference day
};

// Expands to the quoted view name followed by the alias V, and is joined to the neighbouring
// literals by string-literal concatenation.
#define V "\"KOLVA.V_POSICAO_ETIQUETA\" V"

// Situations the report tells apart: each must occur in the plant.
const CoverageCase kSituations[] = {
    {"companies with a BMP logo",
     "SELECT COUNT(*) FROM \"KOLVA_FIS.EMPRESA\" WHERE hex(substr(LOGOTIPO, 1, 2)) = '424D'"},
    {"a company without logo", "SELECT COUNT(*) FROM \"KOLVA_FIS.EMPRESA\" WHERE LOGOTIPO IS NULL"},
    {"companies with several warehouses",
     "SELECT COUNT(*) FROM (SELECT CODIGO_EMPRESA FROM \"KOLVA_MAT.ALMOXARIFADO\" GROUP BY 1 HAVING COUNT(*) > "
     "1)"},
    {"an inactive warehouse", "SELECT COUNT(*) FROM \"KOLVA_MAT.ALMOXARIFADO\" WHERE ATIVO = 0"},
    {"chambers with structured addresses",
     "SELECT COUNT(*) FROM \"KOLVA_MAT.CAMARA\" WHERE POSICAO_RUA IS NOT NULL AND TAMANHO_RUA IS NOT NULL"},
    {"chambers without structured addresses",
     "SELECT COUNT(*) FROM \"KOLVA_MAT.CAMARA\" WHERE POSICAO_RUA IS NULL"},
    {"boxes in the chamber not available for sale",
     "SELECT COUNT(*) FROM " V " JOIN \"KOLVA_MAT.CAMARA\" C ON C.ID_CAMARA = V.ID_CAMARA "
     "WHERE C.NAO_DISPONIVEL_VENDA = 1"},
    {"structured addresses whose street cuts out of the description",
     "SELECT COUNT(*) FROM \"KOLVA_MAT.ENDERECO_ALMOXARIFADO\" E JOIN \"KOLVA_MAT.CAMARA\" C USING (ID_CAMARA) "
     "WHERE substr(E.DESCRICAO, C.POSICAO_RUA, C.TAMANHO_RUA) = '03' "
     "AND substr(E.DESCRICAO, C.POSICAO_APTO, C.TAMANHO_APTO) = '02'"},
    {"an inactive address", "SELECT COUNT(*) FROM \"KOLVA_MAT.ENDERECO_ALMOXARIFADO\" WHERE ATIVO = 0"},
    {"Tendal boxes", "SELECT COUNT(*) FROM " V " WHERE TIPO = 'E' AND TIPO_CLASSIFICACAO = 'CCO'"},
    {"Desossa boxes", "SELECT COUNT(*) FROM " V " WHERE TIPO = 'E' AND TIPO_CLASSIFICACAO = 'CSO'"},
    {"Miúdos boxes", "SELECT COUNT(*) FROM " V " WHERE TIPO = 'E' AND TIPO_CLASSIFICACAO = 'MIU'"},
    {"Sub-Produto boxes", "SELECT COUNT(*) FROM " V " WHERE TIPO = 'E' AND TIPO_CLASSIFICACAO = 'SUB'"},
    {"'G' rows released",
     "SELECT COUNT(*) FROM " V " WHERE TIPO = 'G' AND LIBERADO_ENTRADA = 1 AND LIBERADO_SAIDA = 0"},
    {"'G' rows not released in", "SELECT COUNT(*) FROM " V " WHERE TIPO = 'G' AND LIBERADO_ENTRADA = 0"},
    {"'G' rows released out", "SELECT COUNT(*) FROM " V " WHERE TIPO = 'G' AND LIBERADO_SAIDA = 1"},
    {"'G' rows without nomenclature",
     "SELECT COUNT(*) FROM " V " WHERE TIPO = 'G' AND ID_NOMENCLATURA_ABATE IS NULL"},
    {"cancelled boxes", "SELECT COUNT(*) FROM " V " WHERE CANCELADO = 1"},
    {"shipped boxes", "SELECT COUNT(*) FROM " V " WHERE EXPEDIDO = 1"},
    {"blocked boxes", "SELECT COUNT(*) FROM " V " WHERE BLOQUEADO = 1"},
    {"boxes in stock", "SELECT COUNT(*) FROM " V " WHERE TIPO = 'E' AND CANCELADO = 0 AND EXPEDIDO = 0"},
    {"boxes outside chambers", "SELECT COUNT(*) FROM " V " WHERE TIPO = 'E' AND ID_CAMARA IS NULL"},
    {"boxes on an address and a pallet",
     "SELECT COUNT(*) FROM " V " WHERE ID_ENDERECO_ALMOXARIFADO IS NOT NULL AND ID_PALLET IS NOT NULL"},
    {"boxes in a chamber without address",
     "SELECT COUNT(*) FROM " V " WHERE TIPO = 'E' AND ID_CAMARA IS NOT NULL AND ID_ENDERECO_ALMOXARIFADO IS NULL"},
    {"boxes without contract", "SELECT COUNT(*) FROM " V " WHERE ID_ORDEM_VENDA IS NULL"},
    {"boxes of the order with key 0",
     "SELECT COUNT(*) FROM " V
     " JOIN \"KOLVA_VEN.ORDEM_VENDA\" O USING (ID_ORDEM_VENDA) WHERE O.ID_ORDEM_VENDA = 0"},
    {"boxes of other contracts", "SELECT COUNT(*) FROM " V " WHERE ID_ORDEM_VENDA > 0"},
    {"boxes without weight", "SELECT COUNT(*) FROM " V " WHERE PESO IS NULL"},
    {"boxes without pieces", "SELECT COUNT(*) FROM " V " WHERE QUANTIDADE IS NULL"},
    {"several SIF numbers", "SELECT COUNT(DISTINCT CODIGO_SIF) - 2 FROM " V},
    {"returns with the customer through the return chain",
     "SELECT COUNT(*) FROM " V " JOIN \"KOLVA_VEN.ITEM_LOTE_DEVOLUCAO\" I USING (ID_ITEM_LOTE_DEVOLUCAO) "
     "JOIN \"KOLVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM\" BI USING (ID_BOLETIM_OCORRENCIA_DEV_ITEM) "
     "JOIN \"KOLVA_VEN.BOLETIM_OCORRENCIA_DEV\" BO USING (ID_BOLETIM_OCORRENCIA_DEV) "
     "JOIN \"KOLVA_FIN.CLIENTE\" C ON C.CODIGO_CLIENTE = BO.CODIGO_CLIENTE WHERE V.ESPECIE_MOVIMENTO = 'DEV'"},
    {"returns without return item",
     "SELECT COUNT(*) FROM " V " WHERE ESPECIE_MOVIMENTO = 'DEV' AND ID_ITEM_LOTE_DEVOLUCAO IS NULL"},
    {"receptions with the supplier",
     "SELECT COUNT(*) FROM " V " JOIN \"KOLVA_VEN.ITEM_RECEPCAO_PRODUTO\" IR USING (ID_ITEM_RECEPCAO_PRODUTO) "
     "JOIN \"KOLVA_VEN.RECEPCAO_PRODUTO\" RP USING (ID_RECEPCAO_PRODUTO) "
     "JOIN \"KOLVA_VEN.ENTIDADE\" E ON E.ID_ENTIDADE = RP.ID_ENTIDADE"},
    {"receptions without supplier",
     "SELECT COUNT(*) FROM \"KOLVA_VEN.RECEPCAO_PRODUTO\" WHERE ID_ENTIDADE IS NULL"},
    {"boxes of both sides and of none",
     "SELECT COUNT(DISTINCT COALESCE(BANDA, 0)) - 2 FROM \"KOLVA_PCP.QUARTEIO\""},
    {"side 2 slaughtered on another line",
     "SELECT COUNT(*) FROM \"KOLVA_PEC.REGISTRO_ABATE\" WHERE ID_LINHA_ABATE_B IS NOT NULL"},
    {"side 2 with the nomenclature of side 1",
     "SELECT COUNT(*) FROM \"KOLVA_PEC.REGISTRO_ABATE\" WHERE ID_NOMENCLATURA_ABATE_B IS NULL"},
    {"side 2 with a nomenclature of its own",
     "SELECT COUNT(*) FROM \"KOLVA_PEC.REGISTRO_ABATE\" WHERE ID_NOMENCLATURA_ABATE_B IS NOT NULL"},
    {"carcasses without weighing",
     "SELECT COUNT(*) FROM \"KOLVA_PEC.REGISTRO_ABATE\" WHERE ID_CARCACA_PESAGEM IS NULL"},
    {"weighed carcasses of the not-identified quality",
     "SELECT COUNT(*) FROM \"KOLVA_PEC.CARCACA_PESAGEM\" CP JOIN \"KOLVA_PEC.QUALIDADE_CARCACA\" QC "
     "USING (ID_QUALIDADE_CARCACA) WHERE QC.DESCRICAO = ' '"},
    {"boxes with the whole separation-lot chain",
     "SELECT COUNT(*) FROM " V " JOIN \"KOLVA_PCP.PRODUCAO_AUTOMATICA\" PA ON PA.ID_LOTE_ENTRADA = V.ID "
     "JOIN \"KOLVA_PCP.PRE_ETIQUETA\" T ON T.ID_PRE_ETIQUETA = PA.ID_PRE_ETIQUETA "
     "AND T.SEQUENCIAL_PRODUTO = V.SEQUENCIAL_PRODUTO "
     "JOIN \"KOLVA_PCP.LOTE_SEPARACAO\" S ON S.ID_LOTE_SEPARACAO = T.ID_LOTE_SEPARACAO "
     "JOIN \"KOLVA_PCP.ITEM_TABELA_PCP\" IT ON IT.ID_TABELA_PCP = T.ID_TABELA_PCP "
     "AND IT.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO "
     "JOIN \"KOLVA_VEN.ORDEM_VENDA\" OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA "
     "JOIN \"KOLVA_PEC.DESTINO_ABATE\" D ON D.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE "
     "WHERE kolva_pcp_pkg_lote_separacao_etiqueta_lote(S.DATA_LOTE, V.CODIGO_PRODUTO, S.SEQUENCIA_LOTE, "
     "D.FORMATACAO_LOTE) IS NOT NULL"},
    {"planning items with a traceability code",
     "SELECT COUNT(*) FROM \"KOLVA_PCP.ITEM_TABELA_PCP\" WHERE RASTREABILIDADE IS NOT NULL AND "
     "kolva_pcp_pkg_parametros_reformata_cod_rastreabilidade(CODIGO_EMPRESA, RASTREABILIDADE) LIKE '%-%'"},
    {"planning items without a traceability code",
     "SELECT COUNT(*) FROM \"KOLVA_PCP.ITEM_TABELA_PCP\" WHERE RASTREABILIDADE IS NULL"},
    {"production spread over 200 days",
     "SELECT COUNT(DISTINCT DATA_PRODUCAO) - 200 FROM " V " WHERE DATA_PRODUCAO BETWEEN ?1 - 200 AND ?1"},
    {"boxes expired in stock", "SELECT COUNT(*) FROM " V " WHERE DATA_VALIDADE < ?1 AND EXPEDIDO = 0"},
    {"default warehouses",
     "SELECT COUNT(*) - 2 FROM \"KOLVA_VEN.PARAMETROS\" WHERE ALMOXARIFADO_PADRAO IS NOT NULL"},
    {"a company showing the lot row",
     "SELECT COUNT(*) FROM \"KOLVA_PCP.PARAMETROS\" WHERE IMPRIME_LOTE_ABATE_TESTEIRA = 1"},
    {"a company hiding the lot row",
     "SELECT COUNT(*) FROM \"KOLVA_PCP.PARAMETROS\" WHERE COALESCE(IMPRIME_LOTE_ABATE_TESTEIRA, 0) <> 1"},
    {"a company without parameters",
     "SELECT COUNT(*) FROM \"KOLVA_FIS.EMPRESA\" E WHERE NOT EXISTS "
     "(SELECT 1 FROM \"KOLVA_VEN.PARAMETROS\" P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"},
    {"slaughter lots of a company's cattle purchase orders",
     "SELECT COUNT(*) FROM \"KOLVA_PEC.LOTE_ABATE\" L JOIN \"KOLVA_PEC.ORDEM_COMPRA_GADO\" O "
     "USING (ID_ORDEM_COMPRA_GADO) WHERE O.CODIGO_EMPRESA = 1"},
    {"product mixes with items", "SELECT COUNT(DISTINCT ID_PRODUTO_MIX) - 2 FROM \"KOLVA_VEN.PRODUTO_MIX_ITEM\""},
    {"a mix without items",
     "SELECT COUNT(*) FROM \"KOLVA_VEN.PRODUTO_MIX\" M WHERE NOT EXISTS "
     "(SELECT 1 FROM \"KOLVA_VEN.PRODUTO_MIX_ITEM\" I WHERE I.ID_PRODUTO_MIX = M.ID_PRODUTO_MIX)"},
    {"products of several lines and conservation types",
     "SELECT COUNT(DISTINCT SEQUENCIAL_LINHA) + COUNT(DISTINCT ID_TIPO_CONSERVACAO) - 9 FROM "
     "\"KOLVA_VEN.PRODUTO\""},
    {"a product code whose numeric and text orders differ",
     "SELECT COUNT(*) FROM \"KOLVA_VEN.PRODUTO\" WHERE CODIGO_PRODUTO LIKE '0%' OR length(CODIGO_PRODUTO) > 4"},
    {"movement kinds with a return kind",
     "SELECT COUNT(*) FROM \"KOLVA_MAT.ESPECIE\" WHERE CODIGO_ESPECIE = 'DEV'"},
    {"sales orders with a customer reference",
     "SELECT COUNT(*) FROM \"KOLVA_VEN.ORDEM_VENDA\" WHERE kolva_pcp_numero_referencia_cliente(ID_ORDEM_VENDA) "
     "IS NOT NULL"},
    {"unrecorded exits in one warehouse only (the base-date check)",
     "SELECT COUNT(*) FROM (SELECT DISTINCT L.CODIGO_ALMOXARIFADO FROM \"KOLVA_PCP.LOTE_ENTRADA\" L "
     "WHERE COALESCE(L.EXPEDIDO, 0) + COALESCE(L.CANCELADO, 0) > 0 AND L.DATA_MOVIMENTACAO_SAIDA IS NULL "
     "AND L.DATA_PRODUCAO >= ?1 - 100) HAVING COUNT(*) = 1"},
    {"session parameters in N_VALUE order",
     "SELECT COUNT(*) FROM (SELECT group_concat(NAME || '=' || C_VALUE, ';') AS LIST FROM "
     "(SELECT * FROM \"KOLVA.KOLVA_SESSION\" WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE)) "
     "WHERE LIST LIKE '*BDE*LANGUAGE=1;*BDE*DEFAULT COMPANY=1;%'"},
};

// Invariants the report's joins rely on: each query counts the rows that break one, and must find none.
const CoverageCase kInvariants[] = {
    {"positions of unknown products",
     "SELECT COUNT(*) FROM " V " LEFT JOIN \"KOLVA_VEN.PRODUTO\" P USING (SEQUENCIAL_PRODUTO) "
     "WHERE P.CODIGO_PRODUTO IS NOT V.CODIGO_PRODUTO OR P.SEQUENCIAL_LINHA IS NOT V.SEQUENCIAL_LINHA"},
    {"product codes that are not digits",
     "SELECT COUNT(*) FROM \"KOLVA_VEN.PRODUTO\" WHERE CODIGO_PRODUTO GLOB '*[^0-9]*'"},
    {"positions in unknown warehouses",
     "SELECT COUNT(*) FROM " V " LEFT JOIN \"KOLVA_MAT.ALMOXARIFADO\" A USING (CODIGO_ALMOXARIFADO) "
     "WHERE A.NOME IS NULL"},
    {"chambers of another warehouse", "SELECT COUNT(*) FROM " V " JOIN \"KOLVA_MAT.CAMARA\" C USING (ID_CAMARA) "
                                      "WHERE C.CODIGO_ALMOXARIFADO <> V.CODIGO_ALMOXARIFADO"},
    {"addresses of another chamber",
     "SELECT COUNT(*) FROM " V " JOIN \"KOLVA_MAT.ENDERECO_ALMOXARIFADO\" E USING (ID_ENDERECO_ALMOXARIFADO) "
     "WHERE E.ID_CAMARA IS NOT V.ID_CAMARA"},
    {"contracts of another company",
     "SELECT COUNT(*) FROM " V " JOIN \"KOLVA_VEN.ORDEM_VENDA\" O USING (ID_ORDEM_VENDA) "
     "JOIN \"KOLVA_MAT.ALMOXARIFADO\" A USING (CODIGO_ALMOXARIFADO) "
     "WHERE O.ID_ORDEM_VENDA > 0 AND O.CODIGO_EMPRESA <> A.CODIGO_EMPRESA"},
    {"planning items repeated for a table and product",
     "SELECT COUNT(*) FROM (SELECT 1 FROM \"KOLVA_PCP.ITEM_TABELA_PCP\" GROUP BY ID_TABELA_PCP, "
     "SEQUENCIAL_PRODUTO "
     "HAVING COUNT(*) > 1)"},
    {"boxes quartered twice",
     "SELECT COUNT(*) FROM (SELECT 1 FROM \"KOLVA_PCP.QUARTEIO\" GROUP BY ID_LOTE_ENTRADA HAVING COUNT(*) > 1)"},
    {"boxes that are no lot entry",
     "SELECT COUNT(*) FROM " V " LEFT JOIN \"KOLVA_PCP.LOTE_ENTRADA\" L ON L.ID_LOTE_ENTRADA = V.ID "
     "WHERE V.TIPO = 'E' AND (L.ID_LOTE_ENTRADA IS NULL OR L.EXPEDIDO <> V.EXPEDIDO "
     "OR L.DATA_MOVIMENTACAO_SAIDA IS NOT V.DATA_MOVIMENTACAO_SAIDA)"},
    {"dates outside the 200 days", "SELECT COUNT(*) FROM " V " WHERE DATA_PRODUCAO NOT BETWEEN ?1 - 200 AND ?1 "
                                   "OR DATA_ETIQUETA < DATA_PRODUCAO OR DATA_VALIDADE <= DATA_PRODUCAO OR "
                                   "DATA_PRODUCAO <> CAST(DATA_PRODUCAO AS INTEGER)"},
    {"exits before labelling or after the reference day",
     "SELECT COUNT(*) FROM " V
     " WHERE DATA_MOVIMENTACAO_SAIDA <= DATA_ETIQUETA OR DATA_MOVIMENTACAO_SAIDA >= ?1 + 1"},
    {"exits of boxes still in stock",
     "SELECT COUNT(*) FROM " V " WHERE DATA_MOVIMENTACAO_SAIDA IS NOT NULL AND EXPEDIDO = 0 AND CANCELADO = 0"},
    {"'G' rows of another class or without quality",
     "SELECT COUNT(*) FROM " V
     " WHERE TIPO = 'G' AND (TIPO_CLASSIFICACAO <> 'CCO' OR ID_QUALIDADE_CARCACA IS NULL)"},
};
#undef V

TEST_F(DemoPlantContents, HoldsEverySituationTheReportDistinguishes) {
  // Some queries subtract a floor, so that a positive count means "more than". Three SIF numbers
  // give 3 - 2 = 1. Two hundred and one distinct production days give 201 - 200 = 1, which is
  // every day of the inclusive range from ?1 - 200 to ?1, since production dates are whole days.
  // The base-date query yields 1 only when exactly one warehouse qualifies.
  for (const CoverageCase& c : kSituations) {
    SCOPED_TRACE(c.name);
    // kToday is bound as ?1 for every query, including those that never mention it.
    EXPECT_GT(plant->integer(c.sql, {kToday}), 0);
  }
}

TEST_F(DemoPlantContents, RowsHangTogetherAsTheJoinsExpect) {
  // Each invariant query counts the rows that break it. IS NOT treats NULL as a value, so a LEFT
  // JOIN that finds no product gives a NULL code that IS NOT the box's code, and the box is
  // counted.
  for (const CoverageCase& c : kInvariants) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plant->integer(c.sql, {kToday}), 0);
  }
}

// For the detail list filtered by product 101 and company 1, the query plan must go through the
// product index of the view's rows. The plant's contents must therefore steer SQLite's planner to
// that index rather than to the warehouse join.
TEST_F(DemoPlantContents, StatisticsKeepTheDetailListOnTheProductIndex) {
  std::string plan;
  for (const std::string& row : plant->rows(
           "EXPLAIN QUERY PLAN SELECT V.ID FROM \"KOLVA.V_POSICAO_ETIQUETA\" V, \"KOLVA_MAT.ALMOXARIFADO\" A "
           "WHERE V.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND V.SEQUENCIAL_PRODUTO = 101 "
           "AND V.CANCELADO = 0 AND V.EXPEDIDO = 0 AND A.CODIGO_EMPRESA = 1"))
    plan += row + "\n";
  // The plan is searched for the index name only, so any plan line that names it passes.
  EXPECT_NE(plan.find("KOLVA.V_POSICAO_ETIQUETA_PRODUTO"), std::string::npos) << plan;
}

// ---- the program --------------------------------------------------------------------------------------------

struct ProgramRun {
  // The program's exit code, or -1 when popen failed or the program did not exit normally.
  int status;
  std::string output;
};

// Runs the binary at EST03_DEMO_DB through the shell, with standard error merged into the captured
// output, so usage and failure messages can be searched whichever stream they go to.
ProgramRun RunDemoDb(const std::string& arguments) {
  std::string command = std::string(EST03_DEMO_DB) + " " + arguments + " 2>&1";
  ProgramRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  int status = pclose(pipe);
  // A run ended by a signal reports -1, so it can never pass as exit code 0, 1 or 2.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(DemoDbProgram, RefusesBadArgumentsAndWritesNothing) {
  TemporaryFolder folder("hostdb");
  const std::string out = folder.file("refused.db").string();
  // Bad inputs covered: a count that is not a number, a negative count, a seed with trailing text,
  // an impossible day, a date with a time, an unknown option, and an option missing its value.
  const char* const bad[] = {
      "--boxes abc",   "--boxes -5", "--seed 1x", "--today 31/02/2025", "--today 2025-06-30T10:00",
      "--colour blue", "--boxes"};
  for (const char* args : bad) {
    SCOPED_TRACE(args);
    ProgramRun run = RunDemoDb("--out " + out + " " + args);
    // Exit code 2 with the usage text, and neither the output file nor its .tmp sibling may
    // appear.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("usage: est03-demo-db"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
  }
  // A run without --out is refused the same way, and its message names the missing option.
  ProgramRun noOut = RunDemoDb("--boxes 10");
  EXPECT_EQ(noOut.status, 2);
  EXPECT_NE(noOut.output.find("--out FILE is required"), std::string::npos);
}

// Both an old output file that is not a database and a stale .tmp left beside it must be replaced.
// After success no .tmp remains, and the file opens as a sound database.
TEST(DemoDbProgram, ReplacesAnExistingFileWhole) {
  TemporaryFolder folder("hostdb");
  const std::string out = folder.file("replaced.db").string();
  { std::ofstream(out) << "not a database"; }
  { std::ofstream(out + ".tmp") << "left over by a crash"; }
  ProgramRun run = RunDemoDb("--out " + out + " --boxes 500 --seed 3 --today 2025-06-30");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("500 boxes"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));

  TestDb written(out);
  EXPECT_EQ(written.integer("SELECT COUNT(*) FROM \"KOLVA.V_POSICAO_ETIQUETA\" WHERE TIPO = 'E'"), 500);
  EXPECT_EQ(written.one("PRAGMA integrity_check").text, "ok");
  EXPECT_EQ(written.one("PRAGMA journal_mode").text, "wal") << "readers must not block the host's writers";
  // No -wal file of the temporary database may remain, which shows that it was closed before it
  // took the output's name.
  EXPECT_FALSE(std::filesystem::exists(out + ".tmp-wal"));

  // The same arguments write the same plant as the library does.
  TestDb direct;
  Generate(direct, 500, 3, kToday);
  // Running with --today 2025-06-30 must produce the same tables as the library called with
  // kToday, seed 3 and 500 boxes.
  EXPECT_EQ(Checksums(written, true), Checksums(direct, true));
}

TEST(DemoDbProgram, KeepsTheOldFileWhenItCannotWrite) {
  TemporaryFolder folder("hostdb");
  const std::string out = folder.file("kept.db").string();
  { std::ofstream(out) << "previous plant"; }
  // A directory where the temporary file should go makes the write fail.
  std::filesystem::create_directory(out + ".tmp");
  // The entry inside keeps the directory from being removed as an empty one, so the temporary file
  // cannot be created at that path.
  std::filesystem::create_directory(out + ".tmp/x");
  ProgramRun run = RunDemoDb("--out " + out + " --boxes 10");
  // Exit code 1 with "not written", and the previous file's bytes must be left unchanged.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("not written"), std::string::npos) << run.output;
  std::ifstream in(out);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "previous plant");
  // remove_all is used here because the blocking directory is not empty.
  std::filesystem::remove_all(out + ".tmp");
}

}  // namespace
