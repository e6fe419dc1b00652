// The embedded template files: the header format the loader accepts and refuses, and for every file the
// declared parameters against those of its statement, and the statement running on the embedded host database
// with every segment on and with every segment off.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "db/database.h"
#include "db/datetime.h"
#include "db/hostdb/host_database.h"
#include "db/query.h"
#include "db/sql_scan.h"
#include "db/sqlite/sqlite_connection.h"
#include "stock_report/query_templates.h"
#include "tools/demo_db/demo_plant.h"

namespace {

using est03::db::ParamType;
using est03::templates::FindTemplate;
using est03::templates::ParseTemplate;
using est03::templates::QueryTemplate;
using est03::templates::TemplateNames;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(TemplateFormat, HeaderIsReadAndDropped) {
  const QueryTemplate t = ParseTemplate("Q_Teste",
                                        "-- Q_Teste: boxes per line\r\n"
                                        "-- param P_LINHA number\n"
                                        "--   param p_data date\n"
                                        "-- param DATA_BASE datetime\n"
                                        "-- param P_RASTREABILIDADE text\n"
                                        "\n"
                                        "SELECT 1 FROM DUAL WHERE 1 = :P_LINHA\n"
                                        " /*P_A(I)*/ AND 1 = 1 /*P_A(F)*/ /*P_B(I)*/ AND 2 = 2 /*P_B(F)*/\n"
                                        " /*P_A(I)*/ AND 3 = 3 /*P_A(F)*/\n");
  EXPECT_EQ(t.name, "Q_Teste");
  EXPECT_EQ(t.description, "boxes per line");
  ASSERT_EQ(t.params.size(), 4u);
  EXPECT_EQ(t.params[0].name, "P_LINHA");
  EXPECT_EQ(t.params[0].type, ParamType::Float);
  EXPECT_EQ(t.params[1].name, "p_data");
  EXPECT_EQ(t.params[1].type, ParamType::Date);
  EXPECT_EQ(t.params[2].type, ParamType::DateTime);
  EXPECT_EQ(t.params[3].type, ParamType::String);
  EXPECT_EQ(t.sql.substr(0, 7), "SELECT ");
  EXPECT_EQ(t.tags, (std::vector<std::string>{"P_A", "P_B"}));
}

TEST(TemplateFormat, MalformedHeadersAreRefusedByName) {
  const struct {
    const char* fault;
    const char* text;
    const char* message;
  } cases[] = {
      {"no header", "SELECT 1 FROM DUAL\n", "must open with"},
      {"header of another template", "-- Q_Outro: x\n\nSELECT 1 FROM DUAL\n", "first line"},
      {"unknown type", "-- Q_T: x\n-- param P_A integer\n\nSELECT :P_A FROM DUAL\n", "unknown type"},
      {"parameter without type", "-- Q_T: x\n-- param P_A\n\nSELECT :P_A FROM DUAL\n", "name and a type"},
      {"stray header line", "-- Q_T: x\n-- P_A number\n\nSELECT :P_A FROM DUAL\n", "unknown header line"},
      {"header only", "-- Q_T: x\n-- param P_A number\n\n", "no statement"},
  };
  for (const auto& c : cases) {
    try {
      ParseTemplate("Q_T", c.text);
      ADD_FAILURE() << c.fault << ": accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.fault << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("Q_T"), std::string::npos) << c.fault << ": " << e.what();
    }
  }
}

TEST(TemplateFormat, UnknownTemplateIsAnError) { EXPECT_THROW(FindTemplate("Q_NaoExiste"), std::runtime_error); }

TEST(TemplateFiles, EveryParameterOfTheStatementIsDeclaredAndNoOther) {
  const std::vector<std::string> names = TemplateNames();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    const QueryTemplate& t = FindTemplate(name);
    std::set<std::string> used, declared;
    for (const std::string& p : est03::db::ParameterNames(t.sql)) used.insert(Upper(p));
    for (const auto& p : t.params) EXPECT_TRUE(declared.insert(Upper(p.name)).second) << name << " " << p.name;
    EXPECT_EQ(used, declared) << name;
    EXPECT_FALSE(t.description.empty()) << name;
  }
}

// Binds every parameter still present as a run without filters does: every class, any age, codes 0, today
// for dates, an empty text.
void BindAll(est03::db::Query& q) {
  for (int i = 0; i < q.paramCount(); ++i) {
    est03::db::Param& p = q.param(i);
    const std::string name = Upper(p.name());
    if (p.dataType() == ParamType::Date || p.dataType() == ParamType::DateTime)
      p.setAsDateTime(est03::Now());
    else if (p.dataType() == ParamType::String)
      p.setAsString("");
    else if (name == "P_TENDAL" || name == "P_DESOSSA" || name == "P_MIUDO" || name == "P_SUBPRODUTO")
      p.setAsFloat(1);
    else if (name == "P_DIA_ESTOQUE_FIM")
      p.setAsFloat(9999);
    else
      p.setAsFloat(0);
  }
}

// The orderings are alternatives (a statement holds one ORDER BY): the first runs with every other segment on,
// each of the others with every other segment off.
// Every statement on a small demo plant. The orderings are alternatives (a statement holds one ORDER BY): the
// first runs with every other segment on, each of the others with every other segment off. With every segment
// off and no filter the report lists stock.
TEST(TemplateFiles, EveryStatementRunsWithEverySegmentOnAndWithEverySegmentOff) {
  est03::db::Database database("Data_Base");
  database.attach(est03::db::OpenSqliteDatabase(":memory:", est03::db::HostExtension()));
  est03::demo::PlantOptions plant;
  plant.boxes = 3000;
  est03::demo::GenerateDemoPlant(est03::db::SqliteHandle(database.connection()), plant);
  for (const std::string& name : TemplateNames()) {
    const QueryTemplate& t = FindTemplate(name);
    std::vector<std::string> filters, orderings;
    for (const std::string& tag : t.tags) (tag.rfind("P_ORDER_", 0) == 0 ? orderings : filters).push_back(tag);
    std::vector<std::pair<std::string, std::vector<std::string>>> states;
    std::vector<std::string> allOn = filters;
    if (!orderings.empty()) allOn.push_back(orderings[0]);
    states.push_back({"every segment on", allOn});
    states.push_back({"every segment off", {}});
    for (size_t i = 1; i < orderings.size(); ++i) states.push_back({"only " + orderings[i], {orderings[i]}});
    for (const auto& [state, on] : states) {
      est03::db::Query q;
      est03::templates::LoadTemplate(q, name);
      q.sql().setText(est03::templates::SwitchedText(t, on));
      BindAll(q);
      try {
        q.open();
        EXPECT_GT(q.fieldCount(), 0) << name;
        // A detail template lists the boxes of one master row: its master key bound to 0 finds none.
        const bool detail = q.findParam("P_SEQUENCIAL_PRODUTO") != nullptr;
        if (on.size() <= 1 && name != "Q_Parametros" && !detail) {
          EXPECT_GT(q.recordCount(), 0) << name << " with " << state;
        }
      } catch (const std::exception& e) {
        ADD_FAILURE() << name << " with " << state << ": " << e.what();
      }
    }
  }
}

// The run driver binds its parameters before the open, when the text still holds the previous run's segment
// states; each must therefore stand outside the segments (in the fixed conditions or the echo columns).
TEST(TemplateFiles, TheDriversParametersSurviveEverySegmentSwitchedOff) {
  const std::vector<std::string> common = {"P_CODIGO_EMPRESA", "P_CODIGO_PRODUTO",     "P_LINHA",
                                           "P_CAMARA",         "P_CONTRATO",           "P_DATA_INICIAL",
                                           "P_DATA_FINAL",     "P_DIA_ESTOQUE_INI",    "P_DIA_ESTOQUE_FIM",
                                           "P_TENDAL",         "FILTRA_SIF",           "FILTRA_PROD_BLOQ",
                                           "DATA_BASE",        "P_ID_TIPO_CONSERVACAO"};
  const std::vector<std::string> classes = {"P_DESOSSA", "P_MIUDO", "P_SUBPRODUTO", "FILTRA_DATA_BASE"};
  const std::vector<std::string> grouping = {"AGRUPA_SIF", "AGRUPA_VALIDADE"};
  const struct {
    const char* name;
    bool classes, grouping;
  } templates[] = {
      {"Q_Linha", true, false},           {"Q_Contrato", true, false},      {"Q_Data", true, false},
      {"Q_DataEmbalagem", true, false},   {"Q_Produto", true, true},        {"Q_Camara", true, false},
      {"Q_Rastreabilidade", true, false}, {"Q_Grupo", true, false},         {"Q_TipoConservacao", true, false},
      {"qryLinhaAbate", false, false},    {"Q_Nomenclatura", true, false},  {"Q_LoteSeparacao", true, true},
      {"Q_Almoxarifado", true, false},    {"Q_DataFornecedor", true, false}};
  for (const auto& t : templates) {
    std::set<std::string> present;
    for (const std::string& p :
         est03::db::ParameterNames(est03::templates::SwitchedText(FindTemplate(t.name), {})))
      present.insert(Upper(p));
    std::vector<std::string> wanted = common;
    if (t.classes) wanted.insert(wanted.end(), classes.begin(), classes.end());
    if (t.grouping) wanted.insert(wanted.end(), grouping.begin(), grouping.end());
    for (const std::string& p : wanted) EXPECT_TRUE(present.count(p)) << t.name << " loses " << p;
  }
}

// Rows of kind 'G' on the most recent day of the days-in-stock range. Each template keeps the form of that
// condition its 'G' branch was written with: the form of the box branch counts the whole day, the window form
// only a row stamped at midnight. The slaughter-classification template also demands an unreleased exit of its
// 'G' rows even at a base date, where the others take them whatever their release flags.
class GRows : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    database_ = new est03::db::Database("Data_Base");
    database_->attach(est03::db::OpenSqliteDatabase(":memory:", est03::db::HostExtension()));
    est03::demo::PlantOptions plant;
    plant.boxes = 1500;
    sqlite3* db = est03::db::SqliteHandle(database_->connection());
    est03::demo::GenerateDemoPlant(db, plant);
    // Every 'G' row becomes a row of the product of a box with a whole separation-lot chain and shares that
    // box's pre-label, so the separation-lot break sees it too.
    Exec(
        "CREATE TEMP TABLE LOT_BOX AS SELECT B.ID, PA.ID_PRE_ETIQUETA"
        " FROM \"KOLVA.V_POSICAO_ETIQUETA\" B"
        " JOIN \"KOLVA_PCP.PRODUCAO_AUTOMATICA\" PA ON PA.ID_LOTE_ENTRADA = B.ID"
        " JOIN \"KOLVA_PCP.PRE_ETIQUETA\" T ON T.ID_PRE_ETIQUETA = PA.ID_PRE_ETIQUETA"
        " AND T.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO"
        " JOIN \"KOLVA_PCP.LOTE_SEPARACAO\" S ON S.ID_LOTE_SEPARACAO = T.ID_LOTE_SEPARACAO"
        " JOIN \"KOLVA_PCP.ITEM_TABELA_PCP\" IT ON IT.ID_TABELA_PCP = T.ID_TABELA_PCP"
        " AND IT.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO"
        " JOIN \"KOLVA_VEN.ORDEM_VENDA\" OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA"
        " JOIN \"KOLVA_PEC.DESTINO_ABATE\" D ON D.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE ORDER BY B.ID LIMIT 1");
    Exec(
        "UPDATE \"KOLVA.V_POSICAO_ETIQUETA\" SET (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO,"
        " CODIGO_MATERIAL, SEQUENCIAL_LINHA) = (SELECT B.SEQUENCIAL_PRODUTO, B.CODIGO_PRODUTO, "
        "B.DESCRICAO_PRODUTO,"
        " B.CODIGO_MATERIAL, B.SEQUENCIAL_LINHA FROM \"KOLVA.V_POSICAO_ETIQUETA\" B, LOT_BOX L WHERE B.ID = L.ID)"
        " WHERE TIPO = 'G'");
    Exec(
        "INSERT INTO \"KOLVA_PCP.PRODUCAO_AUTOMATICA\" (ID_PRODUCAO_AUTOMATICA, ID_LOTE_ENTRADA, ID_PRE_ETIQUETA,"
        " DATA_PRODUCAO) SELECT 100000000 + V.ID, V.ID, L.ID_PRE_ETIQUETA, V.DATA_PRODUCAO"
        " FROM \"KOLVA.V_POSICAO_ETIQUETA\" V, LOT_BOX L WHERE V.TIPO = 'G'");
    Exec("UPDATE \"KOLVA.V_POSICAO_ETIQUETA\" SET LIBERADO_ENTRADA = 1, BLOQUEADO = 0 WHERE TIPO = 'G'");
  }
  static void TearDownTestSuite() {
    delete database_;
    database_ = nullptr;
  }

  static void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(est03::db::SqliteHandle(database_->connection()), sql.c_str(), nullptr, nullptr, &error) !=
        SQLITE_OK) {
      const std::string message = error ? error : "?";
      sqlite3_free(error);
      FAIL() << sql << ": " << message;
    }
  }

  // Moves every 'G' row to today plus `dayFraction` with the given exit flag.
  static void PlaceGRows(double dayFraction, int liberadoSaida) {
    Exec("UPDATE \"KOLVA.V_POSICAO_ETIQUETA\" SET DATA_PRODUCAO = " + std::to_string(std::floor(est03::Now())) +
         " + " + std::to_string(dayFraction) + ", LIBERADO_SAIDA = " + std::to_string(liberadoSaida) +
         " WHERE TIPO = 'G'");
  }

  // The boxes a template counts with no segment on, Tendal only, today's stock only. A box list (an addressed
  // list keeps the form of its list) is opened for the product every 'G' row was given, and its rows are counted.
  static double Boxes(const std::string& name, int filtraDataBase) {
    est03::db::Query q;
    est03::templates::LoadTemplate(q, name);
    q.sql().setText(est03::templates::SwitchedText(FindTemplate(name), {}));
    BindAll(q);
    for (const char* n : {"P_DESOSSA", "P_MIUDO", "P_SUBPRODUTO", "P_DIA_ESTOQUE_FIM"})
      if (est03::db::Param* p = q.findParam(n)) p->setAsFloat(0);
    if (est03::db::Param* p = q.findParam("FILTRA_DATA_BASE")) p->setAsFloat(filtraDataBase);
    if (est03::db::Param* p = q.findParam("P_SEQUENCIAL_PRODUTO")) p->setAsFloat(GProduct());
    q.open();
    const bool list = q.findField("CAIXAS") == nullptr;
    double boxes = 0;
    for (; !q.eof(); q.next()) boxes += list ? 1 : q.fieldByName("CAIXAS").asFloat();
    return boxes;
  }

  static double GProduct() {
    est03::db::Query q;
    q.sql().setText("SELECT MAX(SEQUENCIAL_PRODUTO) P FROM KOLVA.V_POSICAO_ETIQUETA WHERE TIPO = 'G'");
    q.open();
    return q.fieldByName("P").asFloat();
  }

  static est03::db::Database* database_;
};

est03::db::Database* GRows::database_ = nullptr;

TEST_F(GRows, EachTemplateKeepsItsDaysInStockFormAndItsReleaseRule) {
  const struct {
    const char* name;
    bool windowForm;          // the 'G' branch admits only a row stamped at midnight on the most recent day
    bool exitAlwaysRequired;  // the 'G' branch drops rows with a released exit even at a base date
  } templates[] = {{"Q_Linha", true, false},
                   {"Q_Contrato", false, false},
                   {"Q_Data", true, false},
                   {"Q_DataEmbalagem", true, false},
                   {"Q_Produto", true, false},
                   {"Q_Camara", false, false},
                   {"Q_Rastreabilidade", true, false},
                   {"Q_Grupo", false, false},
                   {"Q_TipoConservacao", true, false},
                   {"qryLinhaAbate", true, true},
                   {"Q_Nomenclatura", false, false},
                   {"Q_LoteSeparacao", true, false},
                   {"Q_Almoxarifado", true, false},
                   {"Q_DataFornecedor", true, false},
                   {"Q_LinhaAna", false, false},
                   {"Q_ContratoAna", false, false},
                   {"Q_CamaraAna", false, false},
                   {"Q_DataAna", true, false},
                   {"Q_DataEmbalagemAna", true, false},
                   {"Q_ProdutoAna", true, false},
                   {"Q_LoteSeparacaoAna", true, false},
                   {"Q_RastreabilidadeAna", true, false},
                   {"Q_GrupoAna", false, false},
                   {"Q_TipoConservacaoAna", true, false},
                   {"qryLinhaAbateAnalitico", true, true},
                   {"Q_NomenclaturaAna", false, false},
                   {"Q_AlmoxarifadoAna", false, false},
                   {"Q_DataAnaFornecedor", true, false}};
  for (const auto& t : templates) {
    PlaceGRows(-100, 0);
    const double without = Boxes(t.name, 0);
    PlaceGRows(0, 0);
    const double midnight = Boxes(t.name, 0);
    ASSERT_GT(midnight, without) << t.name << ": no 'G' row reaches the template";
    PlaceGRows(0.5, 0);
    EXPECT_EQ(Boxes(t.name, 0), t.windowForm ? without : midnight) << t.name << ": 'G' rows stamped at noon";
    PlaceGRows(0, 1);
    EXPECT_EQ(Boxes(t.name, 0), without) << t.name << ": released exit without a base date";
    EXPECT_EQ(Boxes(t.name, 1), t.exitAlwaysRequired ? without : midnight)
        << t.name << ": released exit at a base date";
  }
}

TEST(TemplateFiles, LoadingDeclaresTheTypesAndKeepsThemForSegmentsSwitchedBackOn) {
  est03::db::Query q;
  est03::templates::LoadTemplate(q, "Q_Linha");
  EXPECT_EQ(q.name, "Q_Linha");
  EXPECT_EQ(q.sql()[0].substr(0, 6), "SELECT") << "the header is dropped";
  EXPECT_EQ(q.paramByName("P_DATA_EMBALAGEM_INI").dataType(), ParamType::Date);
  EXPECT_EQ(q.paramByName("DATA_BASE").dataType(), ParamType::DateTime);
  EXPECT_EQ(q.paramByName("P_LINHA").dataType(), ParamType::Float);
  q.sql().setText(est03::templates::SwitchedText(FindTemplate("Q_Linha"), {}));
  EXPECT_EQ(q.findParam("P_DATA_EMBALAGEM_INI"), nullptr);
  q.sql().setText(est03::templates::SwitchedText(FindTemplate("Q_Linha"), {"P_DATA_EMBALAGEM"}));
  EXPECT_EQ(q.paramByName("P_DATA_EMBALAGEM_INI").dataType(), ParamType::Date);
}

}  // namespace
