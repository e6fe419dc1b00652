// The embedded template files: the header format the loader accepts and refuses, and for every file the
// declared parameters against those of its statement, and the statement running on the embedded host database
// with every segment on and with every segment off.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "db/database.h"
#include "db/datetime.h"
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
  database.attach(est03::db::OpenSqliteDatabase(":memory:"));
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
