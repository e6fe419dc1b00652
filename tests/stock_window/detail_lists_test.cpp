// The box lists under the rows of an analytic report (the detail and addressed detail templates) opened through
// their before-open handlers on a real window and a small embedded host database: which segments a filter state
// and a master row leave on and which values the statement holds, and which boxes each list of every break
// finds for a master row.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "db/database.h"
#include "db/errors.h"
#include "db/hostdb/host_database.h"
#include "db/hostdb/host_schema.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/filter_controls.h"
#include "stock_report/report_window.h"
#include "tests/stock_window/filter_states.h"
#include "tests/support/temporary_files.h"

namespace {

using est03::db::Query;
using Member = Query TF_REstoqueGeral::*;

// Production dates of the fixture: 09/12/2025 and the day after.
constexpr double kD1 = 46000;
// The day after kD1, as a day number. kDia1 and kDia2 hold the same two days as text for the
// insert statements.
constexpr double kD2 = 46001;
const std::string kDia1 = "46000";
const std::string kDia2 = "46001";

// Products 100 and 200; lines 1 and 2; warehouses 10 (company 1) and 20 (company 2); chambers 1 (code 5) and 2
// (code 6, not for sale); sales order 50. Box numbers are 100 + the position's id.
const char* const kFixture[] = {
    "INSERT INTO KOLVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO UM')",
    "INSERT INTO KOLVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FRIGORIFICO DOIS')",
    "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (10, 1, 'CENTRAL')",
    "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (20, 2, 'FILIAL')",
    "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, '1', 'BOVINOS')",
    "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (2, '2', 'MIUDOS')",
    "INSERT INTO KOLVA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO) VALUES (1, 5, 1, 'C1')",
    "INSERT INTO KOLVA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, NAO_DISPONIVEL_VENDA) "
    "VALUES (2, 6, 2, 'C2', 1)",
    "INSERT INTO KOLVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO, ID_DESTINO_ABATE) VALUES (50, 'PEDIDO', 1)",
    // Traceability: planning table 1 has code R1 for product 100, table 2 none.
    "INSERT INTO KOLVA_PCP.TABELA_PCP (ID_TABELA_PCP) VALUES (1)",
    "INSERT INTO KOLVA_PCP.TABELA_PCP (ID_TABELA_PCP) VALUES (2)",
    "INSERT INTO KOLVA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, "
    "ID_ORDEM_VENDA, "
    "RASTREABILIDADE) VALUES (1, 1, 100, 50, 'R1')",
    "INSERT INTO KOLVA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO) VALUES (2, 2, "
    "100)",
    // Separation lot of boxes 1 and 2.
    "INSERT INTO KOLVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO) VALUES (1, 'MERCADO')",
    "INSERT INTO KOLVA_PCP.LOTE_SEPARACAO (ID_LOTE_SEPARACAO, DATA_LOTE, SEQUENCIA_LOTE) VALUES (1, "
    "TO_DATE('09/12/2025','DD/MM/YYYY'), 3)",
    "INSERT INTO KOLVA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, ID_LOTE_SEPARACAO) "
    "VALUES (1, 1, 100, 1)",
    "INSERT INTO KOLVA_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, ID_LOTE_ENTRADA, ID_PRE_ETIQUETA) "
    "VALUES (1, 1, 1)",
    "INSERT INTO KOLVA_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, ID_LOTE_ENTRADA, ID_PRE_ETIQUETA) "
    "VALUES (2, 2, 1)",
    // Slaughter: box 1 is side 1 and box 2 side 2 of a weighed carcass of quality 1.
    "INSERT INTO KOLVA_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (1, 'PRIMEIRA')",
    "INSERT INTO KOLVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_QUALIDADE_CARCACA) VALUES (1, 1)",
    "INSERT INTO KOLVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM) VALUES (1, 1)",
    "INSERT INTO KOLVA_PCP.QUARTEIO (ID_QUARTEIO, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, BANDA) VALUES (1, 1, 1, 1)",
    "INSERT INTO KOLVA_PCP.QUARTEIO (ID_QUARTEIO, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, BANDA) VALUES (2, 2, 1, 2)",
    // Supplier of box 1; customer who returned box 3.
    "INSERT INTO KOLVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (7, 'FORNECEDOR SETE')",
    "INSERT INTO KOLVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, ID_ENTIDADE) VALUES (1, 7)",
    "INSERT INTO KOLVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO) VALUES (1, 1)",
    "INSERT INTO KOLVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (3, 9, 'CLIENTE NOVE')",
    "INSERT INTO KOLVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_CLIENTE) VALUES (1, 3)",
    "INSERT INTO KOLVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
    "ID_BOLETIM_OCORRENCIA_DEV) "
    "VALUES (1, 1)",
    "INSERT INTO KOLVA_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV_ITEM) VALUES "
    "(1, 1)",
};

// One stock position: product 100 of line 1 in warehouse 10, a box ('E', Tendal) of SIF 5 produced and
// labelled on 09/12/2025, in stock, except for the columns changed. Its box number is 100 + its id.
std::string Position(int id, std::vector<std::pair<std::string, std::string>> changes = {}) {
  // Values are SQL literals, so text columns carry their own quotes, as in 'E'. The box number is
  // always 100 plus the id, which is how the tests name a position, for example 103 for id 3.
  std::vector<std::pair<std::string, std::string>> columns = {{"ID", std::to_string(id)},
                                                              {"NUMERO_CAIXA", std::to_string(100 + id)},
                                                              {"TIPO", "'E'"},
                                                              {"TIPO_CLASSIFICACAO", "'CCO'"},
                                                              {"SEQUENCIAL_PRODUTO", "100"},
                                                              {"CODIGO_PRODUTO", "'100'"},
                                                              {"SEQUENCIAL_LINHA", "1"},
                                                              {"CODIGO_ALMOXARIFADO", "10"},
                                                              {"PESO", "20"},
                                                              {"DATA_PRODUCAO", kDia1},
                                                              {"DATA_ETIQUETA", kDia1},
                                                              {"CODIGO_SIF", "5"}};
  // A change replaces the column of the same name or adds a new one. For example, Position(3, ...)
  // moves warehouse 10 to 20 and adds ESPECIE_MOVIMENTO.
  for (const auto& change : changes) {
    auto same =
        std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c.first == change.first; });
    if (same != columns.end())
      same->second = change.second;
    else
      columns.push_back(change);
  }
  // Names and values are joined in the same order, separated by commas, so each value lands in its
  // column. Position(4, {{"CANCELADO", "1"}}) ends with CANCELADO and 1.
  std::string names, values;
  for (const auto& [name, value] : columns) {
    names += (names.empty() ? "" : ", ") + name;
    values += (values.empty() ? "" : ", ") + value;
  }
  // The view is read-only for the module's statements: the host's own rows go straight into its table.
  return "INSERT INTO \"KOLVA.V_POSICAO_ETIQUETA\" (" + names + ") VALUES (" + values + ")";
}

const std::vector<std::string> kPositions = {
    Position(1, {{"ESPECIE_MOVIMENTO", "'PRO'"}, {"ID_TABELA_PCP", "1"}, {"ID_ITEM_RECEPCAO_PRODUTO", "1"}}),
    Position(2, {{"ID_CAMARA", "1"}, {"ID_ORDEM_VENDA", "50"}, {"CODIGO_SIF", "7"}, {"ID_TABELA_PCP", "2"}}),
    Position(3, {{"CODIGO_ALMOXARIFADO", "20"},
                 {"ID_CAMARA", "2"},
                 {"DATA_PRODUCAO", kDia2},
                 {"DATA_ETIQUETA", kDia2},
                 {"ESPECIE_MOVIMENTO", "'DEV'"},
                 {"ID_ITEM_LOTE_DEVOLUCAO", "1"},
                 {"ID_TABELA_PCP", "1"}}),
    Position(4, {{"CANCELADO", "1"}}),
    Position(5,
             {{"TIPO", "'G'"}, {"LIBERADO_ENTRADA", "1"}, {"LIBERADO_SAIDA", "0"}, {"ID_QUALIDADE_CARCACA", "1"}}),
    Position(6,
             {{"TIPO", "'G'"}, {"LIBERADO_ENTRADA", "0"}, {"LIBERADO_SAIDA", "0"}, {"ID_QUALIDADE_CARCACA", "1"}}),
    Position(7, {{"SEQUENCIAL_PRODUTO", "200"}, {"CODIGO_PRODUTO", "'200'"}}),
    Position(8, {{"SEQUENCIAL_LINHA", "2"}, {"ID_CAMARA", "1"}}),
};

// Every filter of the panel in use, with the base date: the lists show what was in stock on 10/12/2025.
void EveryFilter(TF_REstoqueGeral& w) {
  w.edt_empresa->setText("2");
  w.Edt_Almoxarifado->setText("20");
  // The line's text and its resolved key differ (7 and 77), so an expectation shows which of the
  // two a handler used.
  w.edLinha->setText("7");
  w.v_sequencialLinha = 77;
  w.edCamara->setText("6");
  w.edContrato->setText("50");
  w.edtConservacao->setText("4");
  w.EdtDiasEstoqueIni->setText("5");
  w.EdtDiasEstoqueFim->setText("30");
  // Unchecking chkMiudos puts P_MIUDO at 0.
  w.chkMiudos->setChecked(false);
  w.Chk_Periodo->setChecked(true);
  w.DT_Inicial->setDate(45992);
  w.DT_Final->setDate(46022);
  // The expected packing end is that day at 23:59:59, so the handler widens the last day to its
  // end.
  w.chk_dataEmbalagem->setChecked(true);
  w.DT_EmbalagemInicio->setDate(45993);
  w.DT_EmbalagemFim->setDate(46023);
  w.ckbDataBase->setChecked(true);
  w.edtDataBase->setDate(kD2);
  w.chkListarSomenteCaixasDisponivel->setChecked(true);
  w.chkAgruparEnderecadas->setChecked(true);
  w.grpbxProducaoBloqueada->setItemIndex(2);
  // These flags are members of the window, not panel widgets. They switch on the lot, SIF,
  // movement species, mix and base-date filters.
  w.vUtilizaFiltroLote = w.vUtilizaFiltroSIF = w.vUtilizaFiltroEspecieMovimento = 1;
  w.vUtilizaFiltroMixProduto = w.vUtilizaFiltroDataBase = 1;
}

class DetailListsTest : public testing::Test {
 protected:
  // The schema has to exist before the inserts. Fixture rows go through the module's Query, which
  // understands TO_DATE and the schema prefixes. Positions go straight to SQLite, and the window
  // is created last and cleared of filters.
  void SetUp() override {
    database_.attach(est03::db::OpenSqliteDatabase(path_.string(), est03::db::HostExtension()));
    est03::db::CreateHostSchema(est03::db::SqliteHandle(database_.connection()));
    for (const char* statement : kFixture) Execute(statement);
    for (const std::string& statement : kPositions) ExecuteRaw(statement);
    window_ = std::make_unique<TF_REstoqueGeral>();
    NoFilter(*window_);
  }
  void TearDown() override {
    window_.reset();
    database_.detach();
  }

  // The module's own query, so the fixture rows are written in the host's dialect.
  static void Execute(const std::string& sql) {
    Query q;
    q.sql().setText(sql);
    q.execSQL();
  }
  // The error text is copied before sqlite3_free releases it. Throwing from SetUp fails the test
  // with the failing statement in the message.
  void ExecuteRaw(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(est03::db::SqliteHandle(database_.connection()), sql.c_str(), nullptr, nullptr, &error) !=
        SQLITE_OK) {
      std::string message = error ? error : "sqlite3_exec failed";
      sqlite3_free(error);
      throw std::runtime_error(message + ": " + sql);
    }
  }

  // Puts the master template on the one row that select yields (a statement of the host's dialect standing in
  // for the synthetic template's row being printed).
  static void PositionMaster(Query& master, const std::string& select) {
    // The master's own before-open handler is removed, so the given select is not replaced.
    // ASSERT_FALSE returns only from this helper: the calling test goes on, and its list then
    // reads an empty master.
    master.close();
    master.beforeOpen = nullptr;
    master.sql().setText(select);
    master.open();
    ASSERT_FALSE(master.eof()) << select;
  }

  // Closes and opens the list, as the detail band does for every printed row.
  static void Reopen(Query& list) {
    // Closing first makes open run the list's before-open handler again. The handler rebuilds the
    // statement from the current panel and master row.
    list.close();
    list.open();
  }

  est03::db::Database database_{"Data_Base"};
  est03::testing::TemporaryFolder folder_{"detail_lists"};
  std::filesystem::path path_ = folder_.file("host.db");
  std::unique_ptr<TF_REstoqueGeral> window_;
};

// The tags switched on in the text.
std::set<std::string> SegmentsOn(const Query& q) {
  std::set<std::string> on;
  const std::string text = q.sql().text();
  for (size_t p = text.find("(I)*/"); p != std::string::npos; p = text.find("(I)*/", p + 1)) {
    const size_t start = text.rfind("/*", p) + 2;
    on.insert(text.substr(start, p - start));
  }
  return on;
}

// The parameters of the text with their values ("null" for none), dates as the module writes them.
std::map<std::string, std::string> Parameters(Query& q) {
  // Each parameter appears once under its name, and an unbound or null value reads "null". Dates
  // come out through the value's toString, in the form the module writes.
  std::map<std::string, std::string> params;
  for (int i = 0; i < q.paramCount(); ++i) {
    const est03::db::Param& p = q.param(i);
    params[p.name()] = p.value().isNull() ? "null" : p.value().toString();
  }
  return params;
}

// The parameters every list holds for a run without filters, beside its master key P_SEQUENCIAL_PRODUTO.
std::map<std::string, std::string> Fixed(std::map<std::string, std::string> changes) {
  // A value of "-" removes the parameter, and any other value replaces or adds it. For example,
  // Fixed({{"P_DESOSSA", "-"}}) drops P_DESOSSA and keeps the other nine.
  std::map<std::string, std::string> params = {{"P_SEQUENCIAL_PRODUTO", "100"},
                                               {"P_DIA_ESTOQUE_INI", "0"},
                                               {"P_DIA_ESTOQUE_FIM", "9999"},
                                               {"P_TENDAL", "1"},
                                               {"P_DESOSSA", "1"},
                                               {"P_MIUDO", "1"},
                                               {"P_SUBPRODUTO", "1"},
                                               {"FILTRA_SIF", "0"},
                                               {"FILTRA_PROD_BLOQ", "0"},
                                               {"FILTRA_DATA_BASE", "0"}};
  for (auto& [name, value] : changes) {
    if (value == "-")
      params.erase(name);
    else
      params[name] = value;
  }
  return params;
}

// Tags on in every case without a base date. The cases with a base date in use expect neither,
// because stock at a base date is not the current in-stock state.
const std::set<std::string> kInStock = {"P_CANCELADO", "P_EXPEDIDO"};

// Takes the set by value, so kInStock itself never changes.
std::set<std::string> With(std::set<std::string> tags, std::initializer_list<const char*> more) {
  for (const char* t : more) tags.insert(t);
  return tags;
}

// list and master are pointers to members, so one table can cover every pair of the window. fault
// names what a wrong handler would do.
struct StateCase {
  const char* fault;  // what a wrong handler would do
  Member list;
  Member master;
  const char* masterRow;
  std::function<void(TF_REstoqueGeral&)> filters;
  std::set<std::string> on;
  std::map<std::string, std::string> params;
};

const char* const kLineRow = "SELECT 100 SEQUENCIAL_PRODUTO, 1 SEQUENCIAL_LINHA FROM DUAL";
void Nothing(TF_REstoqueGeral&) {}

TEST_F(DetailListsTest, FilterStateAndMasterRowGiveTheStatement) {
  // The values EveryFilter puts on the panel, as the list has to hold them. P_LINHA is 1 from the
  // master row, not the panel's 77.
  const std::map<std::string, std::string> everyFilterParams = {{"P_DIA_ESTOQUE_INI", "5"},
                                                                {"P_DIA_ESTOQUE_FIM", "30"},
                                                                {"P_MIUDO", "0"},
                                                                {"FILTRA_SIF", "1"},
                                                                {"FILTRA_PROD_BLOQ", "2"},
                                                                {"FILTRA_DATA_BASE", "1"},
                                                                {"P_CODIGO_EMPRESA", "2"},
                                                                {"P_LINHA", "1"},
                                                                {"P_CONTRATO", "50"},
                                                                {"P_CAMARA", "6"},
                                                                {"P_DATA_INICIAL", "01/12/2025"},
                                                                {"P_DATA_FINAL", "31/12/2025"},
                                                                {"P_DATA_EMBALAGEM_INI", "02/12/2025"},
                                                                {"P_DATA_EMBALAGEM_FIM", "01/01/2026 23:59:59"},
                                                                {"P_ALMOXARIFADO", "20"},
                                                                {"DATA_BASE", "10/12/2025"},
                                                                {"P_ID_TIPO_CONSERVACAO", "4"}};
  // The tags EveryFilter switches on. The in-stock tags are absent because the base date is in
  // use.
  const std::set<std::string> everyFilterOn = {
      "P_CODIGO_EMPRESA",      "P_LINHA",           "P_CONTRATO",          "P_CAMARA",      "P_DATA",
      "P_DATA_EMBALAGEM",      "P_ALMOXARIFADO",    "P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO", "P_DATA_BASE",
      "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA"};
  using W = TF_REstoqueGeral;
  const StateCase cases[] = {
      {"no filter: only the stock conditions and the master's line", &W::Q_LinhaAna, &W::Q_Linha, kLineRow,
       Nothing, With(kInStock, {"P_LINHA"}), Fixed({{"P_LINHA", "1"}})},
      {"every filter: a segment left off, a value unbound or taken from the panel instead of the master row",
       &W::Q_LinhaAna, &W::Q_Linha, kLineRow, EveryFilter, With(everyFilterOn, {"P_QUEBRA_ENDERECAMENTO"}),
       [&] {
         // A lambda run on the spot merges the fixed defaults with the every-filter values,
         // replacing the defaults they share.
         auto p = Fixed({});
         for (const auto& [k, v] : everyFilterParams) p[k] = v;
         return p;
       }()},
      {"the addressed list holds no not-addressed condition", &W::Q_LinhaAnaEnderecadas, &W::Q_Linha, kLineRow,
       EveryFilter, everyFilterOn,
       [&] {
         auto p = Fixed({});
         for (const auto& [k, v] : everyFilterParams) p[k] = v;
         return p;
       }()},
      {"codes -1: boxes without contract and outside chambers", &W::Q_LinhaAna, &W::Q_Linha, kLineRow,
       [](W& w) {
         // A code of -1 turns on the "without" tags, SEM_CONTRATO and P_SEM_CAMARA, instead of the
         // code tags.
         w.edContrato->setText("-1");
         w.edCamara->setText("-1");
       },
       With(kInStock, {"P_LINHA", "SEM_CONTRATO", "P_SEM_CAMARA"}), Fixed({{"P_LINHA", "1"}})},
      {"codes below -1 switch neither of a pair", &W::Q_LinhaAna, &W::Q_Linha, kLineRow,
       [](W& w) {
         // Below -1 neither tag of a pair is on, and no code parameter is bound.
         w.edContrato->setText("-2");
         w.edCamara->setText("-5");
       },
       With(kInStock, {"P_LINHA"}), Fixed({{"P_LINHA", "1"}})},
      {"a master row without line puts no line condition, whatever the panel", &W::Q_LinhaAna, &W::Q_Linha,
       "SELECT 100 SEQUENCIAL_PRODUTO, NULL SEQUENCIAL_LINHA FROM DUAL",
       [](W& w) {
         // With a null line in the master, the panel's line and key are ignored.
         w.edLinha->setText("7");
         w.v_sequencialLinha = 77;
       },
       kInStock, Fixed({})},
      {"base date in use but empty: the base date is null",
       &W::Q_LinhaAna,
       &W::Q_Linha,
       kLineRow,
       [](W& w) {
         // A base date checked but left empty binds DATA_BASE as null. Only the line and base-date
         // tags are on, with no in-stock tags.
         w.ckbDataBase->setChecked(true);
         w.edtDataBase->clearDate();
         w.vUtilizaFiltroDataBase = 1;
       },
       {"P_LINHA", "P_DATA_BASE"},
       Fixed({{"P_LINHA", "1"}, {"FILTRA_DATA_BASE", "1"}, {"DATA_BASE", "null"}})},
      {"contract break: the master's order wins over the panel's -1; the panel's line is the resolved key",
       &W::Q_ContratoAna, &W::Q_Contrato, "SELECT 100 SEQUENCIAL_PRODUTO, 50 ID_ORDEM_VENDA FROM DUAL",
       [](W& w) {
         // The master's order 50 is bound in place of the panel's -1. The line binds from
         // v_sequencialLinha (77), not from the text 7.
         w.edContrato->setText("-1");
         w.edLinha->setText("7");
         w.v_sequencialLinha = 77;
       },
       With(kInStock, {"P_CONTRATO", "P_LINHA"}), Fixed({{"P_CONTRATO", "50"}, {"P_LINHA", "77"}})},
      {"contract break: a master row without order lists the boxes without order", &W::Q_ContratoAnaEnderecadas,
       &W::Q_Contrato, "SELECT 100 SEQUENCIAL_PRODUTO, NULL ID_ORDEM_VENDA FROM DUAL",
       [](W& w) { w.edContrato->setText("50"); }, With(kInStock, {"SEM_CONTRATO"}), Fixed({})},
      {"chamber break: the master's chamber code, not its id nor the panel's", &W::Q_CamaraAna, &W::Q_Camara,
       "SELECT 100 SEQUENCIAL_PRODUTO, 2 ID_CAMARA, 6 CODIGO_CAMARA FROM DUAL",
       [](W& w) { w.edCamara->setText("-1"); }, With(kInStock, {"P_CAMARA"}), Fixed({{"P_CAMARA", "6"}})},
      {"chamber break: the row without chamber lists the boxes outside chambers", &W::Q_CamaraAna, &W::Q_Camara,
       "SELECT 100 SEQUENCIAL_PRODUTO, NULL ID_CAMARA, NULL CODIGO_CAMARA FROM DUAL",
       [](W& w) { w.edCamara->setText("5"); }, With(kInStock, {"P_SEM_CAMARA"}), Fixed({})},
      {"warehouse break: the master's warehouse over the panel's, and no line", &W::Q_AlmoxarifadoAna,
       &W::Q_Almoxarifado, "SELECT 100 SEQUENCIAL_PRODUTO, 20 CODIGO_ALMOXARIFADO FROM DUAL",
       [](W& w) {
         // The warehouse comes from the master row (20), and the panel's line adds no condition to
         // this list.
         w.Edt_Almoxarifado->setText("10");
         w.edLinha->setText("7");
         w.v_sequencialLinha = 77;
       },
       With(kInStock, {"P_ALMOXARIFADO"}), Fixed({{"P_ALMOXARIFADO", "20"}})},
      {"date break: the master's production date replaces the production period", &W::Q_DataAna, &W::Q_Data,
       "SELECT 100 SEQUENCIAL_PRODUTO, 3 SEQUENCIAL_LINHA, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO "
       "FROM DUAL",
       [](W& w) {
         // A period set on the panel gives way to a single P_DATA taken from the master row.
         // P_DATA_INICIAL and P_DATA_FINAL are not bound.
         w.Chk_Periodo->setChecked(true);
         w.DT_Inicial->setDate(45992);
         w.DT_Final->setDate(46022);
       },
       With(kInStock, {"P_DATA"}), Fixed({{"P_DATA", "09/12/2025"}})},
      {"product break at position 8: the master's SIF number restricts the list", &W::Q_ProdutoAna, &W::Q_Produto,
       "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO, 1234 CODIGO_SIF FROM "
       "DUAL",
       [](W& w) { w.cmbQuebra->setCurrentIndex(8); }, With(kInStock, {"P_DATA"}),
       Fixed({{"P_DATA", "09/12/2025"}, {"P_QUEBRA_SIF", "1"}, {"P_CODIGO_SIF", "1234"}})},
      {"product break at position 4: every SIF number", &W::Q_ProdutoAnaEnderecadas, &W::Q_Produto,
       "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO, NULL CODIGO_SIF FROM "
       "DUAL",
       [](W& w) { w.cmbQuebra->setCurrentIndex(4); }, With(kInStock, {"P_DATA"}),
       Fixed({{"P_DATA", "09/12/2025"}, {"P_QUEBRA_SIF", "0"}, {"P_CODIGO_SIF", ""}})},
      {"traceability break: the master's code and line", &W::Q_RastreabilidadeAna, &W::Q_Rastreabilidade,
       "SELECT 100 SEQUENCIAL_PRODUTO, 1 SEQUENCIAL_LINHA, 'R1' RASTREABILIDADE_ORIGINAL FROM DUAL", Nothing,
       With(kInStock, {"P_LINHA", "P_RASTREABILIDADE"}), Fixed({{"P_LINHA", "1"}, {"P_RASTREABILIDADE", "R1"}})},
      {"traceability break: a row without code lists the boxes without one", &W::Q_RastreabilidadeAnaEnderecadas,
       &W::Q_Rastreabilidade,
       "SELECT 100 SEQUENCIAL_PRODUTO, 1 SEQUENCIAL_LINHA, NULL RASTREABILIDADE_ORIGINAL FROM DUAL", Nothing,
       With(kInStock, {"P_LINHA", "SEM_RASTREABILIDADE"}), Fixed({{"P_LINHA", "1"}})},
      {"supplier break: the master's supplier text and production date", &W::Q_DataAnaFornecedor,
       &W::Q_DataFornecedor,
       "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO, '7  FORNECEDOR SETE' "
       "FORNECEDOR FROM DUAL",
       Nothing, With(kInStock, {"P_DATA"}),
       Fixed({{"P_DATA", "09/12/2025"}, {"P_FORNECEDOR", "7  FORNECEDOR SETE"}})},
      {"nomenclature break: day fields that hold no number read as 0 and 9999", &W::Q_NomenclaturaAna,
       &W::Q_Nomenclatura, kLineRow,
       [](W& w) {
         // An empty field and an "x" fall back to 0 and 9999, the values Fixed already holds.
         w.EdtDiasEstoqueIni->setText("");
         w.EdtDiasEstoqueFim->setText("x");
       },
       With(kInStock, {"P_LINHA"}), Fixed({{"P_LINHA", "1"}})},
      {"slaughter classification: Tendal is the only class and, as for the master, no base-date flag",
       &W::qryLinhaAbateAnaliticoEnd, &W::qryLinhaAbate, kLineRow, Nothing, With(kInStock, {"P_LINHA"}),
       Fixed({{"P_LINHA", "1"},
              {"P_DESOSSA", "-"},
              {"P_MIUDO", "-"},
              {"P_SUBPRODUTO", "-"},
              {"FILTRA_DATA_BASE", "null"}})},
      {"family and group: no key but the product; the panel's line, contract and period", &W::Q_GrupoAna,
       &W::Q_Grupo, "SELECT 100 SEQUENCIAL_PRODUTO FROM DUAL",
       [](W& w) {
         // With only the product as key, the line, contract and period come from the panel, and
         // the line uses its resolved key 77.
         w.edLinha->setText("7");
         w.v_sequencialLinha = 77;
         w.edContrato->setText("50");
         w.Chk_Periodo->setChecked(true);
         w.DT_Inicial->setDate(45992);
         w.DT_Final->setDate(46022);
       },
       With(kInStock, {"P_LINHA", "P_CONTRATO", "P_DATA"}),
       Fixed({{"P_LINHA", "77"},
              {"P_CONTRATO", "50"},
              {"P_DATA_INICIAL", "01/12/2025"},
              {"P_DATA_FINAL", "31/12/2025"}})},
  };
  // NoFilter resets the window for each case. A failing open is recorded and the loop moves on, so
  // one broken handler does not hide the later cases.
  for (const StateCase& c : cases) {
    NoFilter(*window_);
    c.filters(*window_);
    // Pointer-to-member access picks the master and the list of this case from the one window.
    PositionMaster((*window_).*c.master, c.masterRow);
    Query& list = (*window_).*c.list;
    try {
      Reopen(list);
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.fault << ": " << e.what();
      continue;
    }
    EXPECT_EQ(SegmentsOn(list), c.on) << c.fault;
    EXPECT_EQ(Parameters(list), c.params) << c.fault;
  }
}

// Two openings in a row, for different master rows and filters: the second statement is the one a fresh window
// gives for the second state alone.
TEST_F(DetailListsTest, ASecondOpeningDependsOnlyOnItsOwnRowAndFilters) {
  // The second state starts from NoFilter. The test can only pass if the handler rebuilds
  // everything from the present state rather than keeping segments from the first opening.
  auto second = [](TF_REstoqueGeral& w) {
    NoFilter(w);
    w.edCamara->setText("-1");
    w.chkAgruparEnderecadas->setChecked(true);
    PositionMaster(w.Q_Contrato, "SELECT 100 SEQUENCIAL_PRODUTO, NULL ID_ORDEM_VENDA FROM DUAL");
  };
  TF_REstoqueGeral& w = *window_;
  EveryFilter(w);
  PositionMaster(w.Q_Contrato, "SELECT 100 SEQUENCIAL_PRODUTO, 50 ID_ORDEM_VENDA FROM DUAL");
  Reopen(w.Q_ContratoAna);
  // The first opening must really have the base-date segment; otherwise its absence later would
  // prove nothing.
  ASSERT_TRUE(SegmentsOn(w.Q_ContratoAna).count("P_DATA_BASE"));
  second(w);
  Reopen(w.Q_ContratoAna);

  // A window that never saw the first state gives the reference statement and parameters.
  TF_REstoqueGeral fresh;
  second(fresh);
  Reopen(fresh.Q_ContratoAna);
  EXPECT_EQ(w.Q_ContratoAna.sql().text(), fresh.Q_ContratoAna.sql().text());
  EXPECT_EQ(Parameters(w.Q_ContratoAna), Parameters(fresh.Q_ContratoAna));
  // SEM_CONTRATO comes from the null order, P_SEM_CAMARA from the chamber -1, and
  // P_QUEBRA_ENDERECAMENTO from the grouping.
  EXPECT_EQ(SegmentsOn(w.Q_ContratoAna),
            With(kInStock, {"SEM_CONTRATO", "P_SEM_CAMARA", "P_QUEBRA_ENDERECAMENTO"}));
}

// A code or day field that is not a whole number abandons the open with the runtime's conversion error; the
// nomenclature lists read their day fields with defaults instead.
TEST_F(DetailListsTest, AFieldThatIsNoNumberAbandonsTheOpen) {
  TF_REstoqueGeral& w = *window_;
  const struct {
    QLineEdit* field;
    const char* text;
    const char* message;
  } cases[] = {
      {w.edCamara, "5a", "'5a' não é um valor inteiro válido"},
      {w.edt_empresa, "1.5", "'1.5' não é um valor inteiro válido"},
      {w.EdtDiasEstoqueFim, "", "'' não é um valor de ponto flutuante válido"},
  };
  // Both masters are positioned once, because NoFilter in the loop resets only the panel.
  PositionMaster(w.Q_Linha, kLineRow);
  PositionMaster(w.Q_Nomenclatura, kLineRow);
  for (const auto& c : cases) {
    NoFilter(w);
    c.field->setText(c.text);
    // A ConversionError with the runtime's message is expected. Any other exception is not caught
    // here and fails the whole test.
    w.Q_LinhaAna.close();
    try {
      w.Q_LinhaAna.open();
      ADD_FAILURE() << c.text << ": opened";
    } catch (const est03::ConversionError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // After the failed open the list stays closed.
    EXPECT_FALSE(w.Q_LinhaAna.active()) << c.text;
  }
  NoFilter(w);
  // The nomenclature list reads "abc" and an empty field as 0 and 9999 instead of throwing.
  w.EdtDiasEstoqueIni->setText("abc");
  w.EdtDiasEstoqueFim->setText("");
  EXPECT_NO_THROW(Reopen(w.Q_NomenclaturaAna));
  EXPECT_EQ(w.Q_NomenclaturaAna.paramByName("P_DIA_ESTOQUE_INI").value().toDouble(), 0);
  EXPECT_EQ(w.Q_NomenclaturaAna.paramByName("P_DIA_ESTOQUE_FIM").value().toDouble(), 9999);
}

// The box numbers a list holds, in its order.
std::vector<int> Boxes(Query& list) {
  // Reads from the first row to the end in the list's own order and leaves the cursor at the end.
  std::vector<int> boxes;
  for (list.first(); !list.eof(); list.next()) boxes.push_back(list.fieldByName("NUMERO_CAIXA").asInteger());
  return boxes;
}

std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

struct ListCase {
  const char* fault;
  Member list;
  Member master;
  const char* masterRow;
  std::function<void(TF_REstoqueGeral&)> filters;
  // Sorted ascending, because the result is sorted before it is compared.
  std::vector<int> boxes;  // sorted
};

void Agrupar(TF_REstoqueGeral& w) { w.chkAgruparEnderecadas->setChecked(true); }

// Every list of every break on the fixture: which boxes a master row finds.
TEST_F(DetailListsTest, EachListFindsTheBoxesOfItsMasterRow) {
  using W = TF_REstoqueGeral;
  // d1 and d2 are master rows of product 100 on the first and the second production day.
  const char* const line1 = kLineRow;
  const char* const d1 =
      "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO FROM DUAL";
  const char* const d2 =
      "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('10/12/2025','DD/MM/YYYY') DATA_PRODUCAO FROM DUAL";
  const ListCase cases[] = {
      {"line: boxes in stock of the product and line, released 'G' rows too",
       &W::Q_LinhaAna,
       &W::Q_Linha,
       line1,
       Nothing,
       {101, 102, 103, 105}},
      {"line, grouped: the boxes outside chambers", &W::Q_LinhaAna, &W::Q_Linha, line1, Agrupar, {101, 105}},
      {"line, grouped: the boxes in chambers", &W::Q_LinhaAnaEnderecadas, &W::Q_Linha, line1, Agrupar, {102, 103}},
      {"line: the company's warehouses only",
       &W::Q_LinhaAna,
       &W::Q_Linha,
       line1,
       [](W& w) { w.edt_empresa->setText("2"); },
       {103}},
      {"line: chamber -1 lists the boxes outside chambers",
       &W::Q_LinhaAna,
       &W::Q_Linha,
       line1,
       [](W& w) { w.edCamara->setText("-1"); },
       {101, 105}},
      {"line: a chamber not for sale drops its boxes",
       &W::Q_LinhaAna,
       &W::Q_Linha,
       line1,
       [](W& w) { w.chkListarSomenteCaixasDisponivel->setChecked(true); },
       {101, 102, 105}},
      {"line: at a base date cancelled boxes and unreleased 'G' rows were in stock",
       &W::Q_LinhaAna,
       &W::Q_Linha,
       line1,
       [](W& w) {
         // At the base date, cancelled box 104 and unreleased 'G' box 106 count as stock again.
         w.ckbDataBase->setChecked(true);
         w.edtDataBase->setDate(kD2);
         w.vUtilizaFiltroDataBase = 1;
       },
       {101, 102, 103, 104, 105, 106}},
      {"contract: the order of the master row",
       &W::Q_ContratoAna,
       &W::Q_Contrato,
       "SELECT 100 SEQUENCIAL_PRODUTO, 50 ID_ORDEM_VENDA FROM DUAL",
       Nothing,
       {102}},
      {"contract: the row without order, any line",
       &W::Q_ContratoAna,
       &W::Q_Contrato,
       "SELECT 100 SEQUENCIAL_PRODUTO, NULL ID_ORDEM_VENDA FROM DUAL",
       Nothing,
       {101, 103, 105, 108}},
      {"contract, in chambers: the row without order",
       &W::Q_ContratoAnaEnderecadas,
       &W::Q_Contrato,
       "SELECT 100 SEQUENCIAL_PRODUTO, NULL ID_ORDEM_VENDA FROM DUAL",
       Nothing,
       {103, 108}},
      {"chamber: the chamber of the row, by its code",
       &W::Q_CamaraAna,
       &W::Q_Camara,
       "SELECT 100 SEQUENCIAL_PRODUTO, 1 ID_CAMARA, 5 CODIGO_CAMARA FROM DUAL",
       Nothing,
       {102, 108}},
      {"chamber: grouping the addressed boxes does not empty a chamber's list",
       &W::Q_CamaraAna,
       &W::Q_Camara,
       "SELECT 100 SEQUENCIAL_PRODUTO, 1 ID_CAMARA, 5 CODIGO_CAMARA FROM DUAL",
       Agrupar,
       {102, 108}},
      {"chamber: the row without chamber",
       &W::Q_CamaraAna,
       &W::Q_Camara,
       "SELECT 100 SEQUENCIAL_PRODUTO, NULL ID_CAMARA, NULL CODIGO_CAMARA FROM DUAL",
       Nothing,
       {101, 105}},
      {"production date: that day's boxes", &W::Q_DataAna, &W::Q_Data, d1, Nothing, {101, 102, 105, 108}},
      {"production date, in chambers: the other day", &W::Q_DataAnaEnderecadas, &W::Q_Data, d2, Nothing, {103}},
      {"packing date: every packing date of the production date",
       &W::Q_DataEmbalagemAna,
       &W::Q_DataEmbalagem,
       d1,
       Nothing,
       {101, 102, 105, 108}},
      {"packing date, in chambers",
       &W::Q_DataEmbalagemAnaEnderecadas,
       &W::Q_DataEmbalagem,
       d1,
       Nothing,
       {102, 108}},
      {"product at position 8: the row's SIF number",
       &W::Q_ProdutoAna,
       &W::Q_Produto,
       "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO, 5 CODIGO_SIF FROM DUAL",
       [](W& w) { w.cmbQuebra->setCurrentIndex(8); },
       {101, 105, 108}},
      {"product at position 4: every SIF number",
       &W::Q_ProdutoAna,
       &W::Q_Produto,
       "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO, NULL CODIGO_SIF FROM "
       "DUAL",
       [](W& w) { w.cmbQuebra->setCurrentIndex(4); },
       {101, 102, 105, 108}},
      {"product at position 8, in chambers",
       &W::Q_ProdutoAnaEnderecadas,
       &W::Q_Produto,
       "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO, 7 CODIGO_SIF FROM DUAL",
       [](W& w) { w.cmbQuebra->setCurrentIndex(8); },
       {102}},
      {"separation lot: the boxes with the whole pre-label chain",
       &W::Q_LoteSeparacaoAna,
       &W::Q_LoteSeparacao,
       "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO, NULL CODIGO_SIF FROM "
       "DUAL",
       Nothing,
       {101, 102}},
      {"separation lot, in chambers",
       &W::Q_LoteSeparacaoAnaEnderecadas,
       &W::Q_LoteSeparacao,
       "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO, NULL CODIGO_SIF FROM "
       "DUAL",
       Nothing,
       {102}},
      {"traceability: the row's code",
       &W::Q_RastreabilidadeAna,
       &W::Q_Rastreabilidade,
       "SELECT 100 SEQUENCIAL_PRODUTO, 1 SEQUENCIAL_LINHA, 'R1' RASTREABILIDADE_ORIGINAL FROM DUAL",
       Nothing,
       {101, 103}},
      {"traceability: the row without code lists boxes whose planning item has none, or that have none",
       &W::Q_RastreabilidadeAna,
       &W::Q_Rastreabilidade,
       "SELECT 100 SEQUENCIAL_PRODUTO, 1 SEQUENCIAL_LINHA, NULL RASTREABILIDADE_ORIGINAL FROM DUAL",
       Nothing,
       {102, 105}},
      {"traceability, in chambers",
       &W::Q_RastreabilidadeAnaEnderecadas,
       &W::Q_Rastreabilidade,
       "SELECT 100 SEQUENCIAL_PRODUTO, 1 SEQUENCIAL_LINHA, 'R1' RASTREABILIDADE_ORIGINAL FROM DUAL",
       Nothing,
       {103}},
      {"family and group: the product in every line",
       &W::Q_GrupoAna,
       &W::Q_Grupo,
       "SELECT 100 SEQUENCIAL_PRODUTO FROM DUAL",
       Nothing,
       {101, 102, 103, 105, 108}},
      {"family and group, in chambers (a list without box id)",
       &W::Q_GrupoAnaEnderecadas,
       &W::Q_Grupo,
       "SELECT 100 SEQUENCIAL_PRODUTO FROM DUAL",
       Nothing,
       {102, 103, 108}},
      {"conservation type",
       &W::Q_TipoConservacaoAna,
       &W::Q_TipoConservacao,
       "SELECT 100 SEQUENCIAL_PRODUTO FROM DUAL",
       Agrupar,
       {101, 105}},
      {"conservation type, in chambers",
       &W::Q_TipoConservacaoAnaEnderecadas,
       &W::Q_TipoConservacao,
       "SELECT 100 SEQUENCIAL_PRODUTO FROM DUAL",
       Nothing,
       {102, 103, 108}},
      {"slaughter classification: both sides of a weighed carcass and the released 'G' row",
       &W::qryLinhaAbateAnalitico,
       &W::qryLinhaAbate,
       line1,
       Nothing,
       {101, 102, 105}},
      {"slaughter classification at a base date: a 'G' row still needs its release",
       &W::qryLinhaAbateAnalitico,
       &W::qryLinhaAbate,
       line1,
       [](W& w) {
         // At the base date the slaughter list still drops the unreleased 'G' box 106.
         w.ckbDataBase->setChecked(true);
         w.edtDataBase->setDate(kD2);
         w.vUtilizaFiltroDataBase = 1;
       },
       {101, 102, 105}},
      {"slaughter classification, in chambers",
       &W::qryLinhaAbateAnaliticoEnd,
       &W::qryLinhaAbate,
       line1,
       Nothing,
       {102}},
      {"nomenclature: product and line",
       &W::Q_NomenclaturaAna,
       &W::Q_Nomenclatura,
       line1,
       Nothing,
       {101, 102, 103, 105}},
      {"nomenclature, in chambers",
       &W::Q_NomenclaturaAnaEnderecada,
       &W::Q_Nomenclatura,
       line1,
       Nothing,
       {102, 103}},
      {"warehouse: the row's warehouse over the panel's",
       &W::Q_AlmoxarifadoAna,
       &W::Q_Almoxarifado,
       "SELECT 100 SEQUENCIAL_PRODUTO, 20 CODIGO_ALMOXARIFADO FROM DUAL",
       [](W& w) { w.Edt_Almoxarifado->setText("10"); },
       {103}},
      {"warehouse, in chambers: every line",
       &W::Q_AlmoxarifadoAnaEnderecadas,
       &W::Q_Almoxarifado,
       "SELECT 100 SEQUENCIAL_PRODUTO, 10 CODIGO_ALMOXARIFADO FROM DUAL",
       Nothing,
       {102, 108}},
      {"supplier: the reception's supplier",
       &W::Q_DataAnaFornecedor,
       &W::Q_DataFornecedor,
       "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO, '7  FORNECEDOR SETE' "
       "FORNECEDOR FROM DUAL",
       Nothing,
       {101}},
      {"supplier: a null supplier matches the boxes without one",
       &W::Q_DataAnaFornecedor,
       &W::Q_DataFornecedor,
       "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('09/12/2025','DD/MM/YYYY') DATA_PRODUCAO, NULL FORNECEDOR FROM "
       "DUAL",
       Nothing,
       {102, 105, 108}},
      {"supplier, in chambers: the customer of a returned box",
       &W::Q_DataAnaEnderecadasFornecedor,
       &W::Q_DataFornecedor,
       "SELECT 100 SEQUENCIAL_PRODUTO, TO_DATE('10/12/2025','DD/MM/YYYY') DATA_PRODUCAO, '9  CLIENTE NOVE' "
       "FORNECEDOR FROM DUAL",
       Nothing,
       {103}},
  };
  std::set<std::string> lists;
  for (const ListCase& c : cases) {
    // The name is recorded before anything can throw, so the count covers every list the table
    // names.
    lists.insert(((*window_).*c.list).name);
    NoFilter(*window_);
    c.filters(*window_);
    PositionMaster((*window_).*c.master, c.masterRow);
    Query& list = (*window_).*c.list;
    try {
      Reopen(list);
      EXPECT_EQ(Sorted(Boxes(list)), c.boxes) << c.fault;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.fault << ": " << e.what();
    }
  }
  // Twenty-seven different lists, so each detail and addressed detail template appears in at least
  // one case.
  EXPECT_EQ(lists.size(), 27u) << "every detail and addressed detail template";
}

// The lists ordered by production date give the older boxes first; the slaughter classification lists name
// each box's classification.
TEST_F(DetailListsTest, ListsKeepTheirOrderAndColumns) {
  TF_REstoqueGeral& w = *window_;
  PositionMaster(w.Q_Linha, kLineRow);
  Reopen(w.Q_LinhaAnaEnderecadas);
  // Not sorted: 102 from the first day has to come before 103 from the second day.
  EXPECT_EQ(Boxes(w.Q_LinhaAnaEnderecadas), (std::vector<int>{102, 103}));
  PositionMaster(w.qryLinhaAbate, kLineRow);
  Reopen(w.qryLinhaAbateAnaliticoEnd);
  ASSERT_EQ(Boxes(w.qryLinhaAbateAnaliticoEnd), std::vector<int>{102});
  // DESCRICAO_LINHA holds the carcass quality's description, not a line's. The weight is the 20
  // every position has by default.
  EXPECT_EQ(w.qryLinhaAbateAnaliticoEnd.fieldByName("DESCRICAO_LINHA").asString(), "PRIMEIRA");
  EXPECT_EQ(w.qryLinhaAbateAnaliticoEnd.fieldByName("PESO").asFloat(), 20);
}

// The slaughter classification lists take the base-date flag their master was opened with: none (the run
// driver's way for that break) keeps the release flags of 'G' rows at a base date, 1 lifts them.
TEST_F(DetailListsTest, SlaughterClassificationListsTakeTheirMastersBaseDateFlag) {
  TF_REstoqueGeral& w = *window_;
  w.ckbDataBase->setChecked(true);
  w.edtDataBase->setDate(kD2);
  w.vUtilizaFiltroDataBase = 1;
  const struct {
    const char* masterFlag;
    std::vector<int> boxes;
  } cases[] = {{"null", {101, 102, 105}}, {"1", {101, 102, 105, 106}}};
  for (const auto& c : cases) {
    Query& master = w.qryLinhaAbate;
    master.close();
    master.beforeOpen = nullptr;
    // NVL(..., 0) < 2 holds both for null and for 1, so the master row exists either way. The
    // parameter is there only for the list to read.
    master.sql().setText(
        "SELECT 100 SEQUENCIAL_PRODUTO, 1 SEQUENCIAL_LINHA FROM DUAL WHERE NVL(:FILTRA_DATA_BASE, 0) < 2");
    // The flag is bound only in the second case. In the first case it stays unset and the list
    // reads "null".
    if (std::string(c.masterFlag) != "null") master.paramByName("FILTRA_DATA_BASE").setAsFloat(1);
    master.open();
    Reopen(w.qryLinhaAbateAnalitico);
    // With the master's flag at 1, the release rule is lifted at the base date and box 106 joins
    // the list.
    EXPECT_EQ(Parameters(w.qryLinhaAbateAnalitico)["FILTRA_DATA_BASE"], c.masterFlag);
    EXPECT_EQ(Sorted(Boxes(w.qryLinhaAbateAnalitico)), c.boxes) << c.masterFlag;
  }
}

}  // namespace
