// The before-open handlers of the report window's templates, opened on a small demo plant: for a table of filter
// states, which segments are on in the final statement and which parameters it holds with which values; two runs
// in a row give the second run's statement only; a product code stored with a leading zero is found.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <functional>
#include <map>
#include <set>

#include "db/database.h"
#include "db/datetime.h"
#include "db/hostdb/host_database.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/filter_controls.h"
#include "stock_report/query_templates.h"
#include "stock_report/report_window.h"
#include "tools/demo_db/demo_plant.h"

namespace {

using est03::db::Param;
using est03::db::ParamType;
using est03::db::Query;
using Params = std::map<std::string, std::string>;

// Offsets of it give the expected values: kDia - 30 is 45970, kDia - 10 is 45990, kDia - 2 is
// 45998, kDia - 5 is 45995.
constexpr double kDia = 46000;  // a day count used for the date fields

// What a handler left: the tags whose segments are on, and every parameter of the final text as
// "<type>:<value>" (F number, D date, T date-time, S text), "<type>:null" when unbound.
struct Statement {
  // Tags of the template found by the query's name whose "(I)" marker is in the final text.
  std::set<std::string> on;
  // Keyed by upper-cased parameter name; a name occurring twice keeps its last entry.
  Params params;
};

Statement StateOf(Query& q) {
  Statement s;
  const std::string text = q.sql().text();
  for (const std::string& tag : est03::templates::FindTemplate(q.name).tags) {
    if (text.find("/*" + tag + "(I)*/") != std::string::npos) s.on.insert(tag);
  }
  for (int i = 0; i < q.paramCount(); ++i) {
    const Param& p = q.param(i);
    std::string type;
    switch (p.dataType()) {
      case ParamType::Date:
        type = "D";
        break;
      case ParamType::DateTime:
        type = "T";
        break;
      case ParamType::String:
        type = "S";
        break;
      // Every other type, including numbers, is written as F.
      default:
        type = "F";
    }
    std::string value = "null";
    // Both an unbound parameter and one bound to null give "null", so a cleared DATA_BASE reads
    // "T:null".
    if (p.bound() && !p.value().isNull())
      value = p.dataType() == ParamType::String ? p.value().toString()
                                                : std::to_string(static_cast<int64_t>(p.value().toDouble()));
    std::string name = p.name();
    // Upper-cased so expectations do not depend on the case the template wrote the names in.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    s.params[name] = type + ":" + value;
  }
  return s;
}

class TemplateHandlers : public testing::Test {
 protected:
  // The demo plant is built once for the whole suite in an in-memory SQLite database named
  // "Data_Base"; every test shares its data.
  static void SetUpTestSuite() {
    database_ = new est03::db::Database("Data_Base");
    database_->attach(est03::db::OpenSqliteDatabase(":memory:", est03::db::HostExtension()));
    est03::demo::PlantOptions plant;
    // The 2000 boxes give the product search of ProductCodeWithLeadingZeroIsFound rows to return.
    plant.boxes = 2000;
    est03::demo::GenerateDemoPlant(est03::db::SqliteHandle(database_->connection()), plant);
  }
  static void TearDownTestSuite() {
    delete database_;
    database_ = nullptr;
  }
  // A new window per test; the table-driven tests also replace it for each case so no filter state
  // carries over.
  void SetUp() override { window_ = std::make_unique<TF_REstoqueGeral>(); }

  // Binds what the run driver binds on a synthetic template (placeholder values that show they survive) and
  // opens it, which runs its handler.
  static void OpenSynthetic(Query& q) {
    // Closed first so the parameters can be bound again and open() runs the handler anew.
    q.close();
    for (const char* n :
         {"P_CODIGO_EMPRESA", "P_CODIGO_PRODUTO", "P_LINHA", "P_CAMARA", "P_CONTRATO", "P_ID_TIPO_CONSERVACAO",
          "FILTRA_SIF", "FILTRA_PROD_BLOQ", "FILTRA_DATA_BASE", "P_DIA_ESTOQUE_INI"})
      q.paramByName(n).setAsFloat(0);
    for (const char* n : {"P_TENDAL", "P_DESOSSA", "P_MIUDO", "P_SUBPRODUTO"})
      if (Param* p = q.findParam(n)) p->setAsFloat(1);  // the slaughter break has Tendal only
    // The synthetic driver's values: day 0 to 9999, production period from kDia - 30 (45970) to
    // kDia, and DATA_BASE cleared.
    q.paramByName("P_DIA_ESTOQUE_FIM").setAsFloat(9999);
    q.paramByName("P_DATA_INICIAL").setAsDate(kDia - 30);
    q.paramByName("P_DATA_FINAL").setAsDate(kDia);
    q.paramByName("DATA_BASE").clear();
    // Only some templates have these grouping parameters, so they are set only where found.
    for (const char* n : {"AGRUPA_SIF", "AGRUPA_VALIDADE"})
      if (Param* p = q.findParam(n)) p->setAsFloat(0);
    // Opening runs the template's before-open handler, which switches segments and may bind more
    // parameters.
    q.open();
  }

  // No binding: Q_CamaraEndereco's handler binds everything itself.
  static void Reopen(Query& q) {
    q.close();
    q.open();
  }

  static est03::db::Database* database_;
  std::unique_ptr<TF_REstoqueGeral> window_;
};

est03::db::Database* TemplateHandlers::database_ = nullptr;

using Setup = std::function<void(TF_REstoqueGeral&)>;

// Filter states of the synthetic handler, as a run of the line break meets them.
const struct SyntheticCase {
  const char* what;
  Setup setup;
  std::set<std::string> on;
  // Each expected value is compared with "absent" when the statement lacks the parameter.
  Params params;               // values the final statement holds
  std::set<std::string> gone;  // parameters that must not be in it
} kSyntheticCases[] = {
    {"no filter: not cancelled, not shipped, ordered by code",
     [](TF_REstoqueGeral&) {},
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO"},
     {{"P_CODIGO_EMPRESA", "F:0"}, {"P_LINHA", "F:0"}, {"P_DIA_ESTOQUE_FIM", "F:9999"}, {"DATA_BASE", "T:null"}},
     {"P_ALMOXARIFADO", "P_DATA_EMBALAGEM_INI", "P_DATA_EMBALAGEM_FIM"}},
    {"company, line, chamber and contract codes switch their segments; the driver's values stay",
     [](TF_REstoqueGeral& w) {
       // The handler switches these four segments on but does not rebind their values: the
       // driver's F:0 stays.
       w.edt_empresa->setText("2");
       w.edLinha->setText("3");
       w.edCamara->setText("4");
       w.edContrato->setText("5");
     },
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO", "P_CODIGO_EMPRESA", "P_LINHA", "P_CAMARA", "P_CONTRATO"},
     {{"P_CODIGO_EMPRESA", "F:0"}, {"P_CAMARA", "F:0"}, {"P_CONTRATO", "F:0"}},
     {}},
    {"-1 means without chamber and without contract",
     [](TF_REstoqueGeral& w) {
       // -1 switches P_SEM_CAMARA and SEM_CONTRATO instead of P_CAMARA and P_CONTRATO.
       w.edCamara->setText("-1");
       w.edContrato->setText("-1");
     },
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO", "P_SEM_CAMARA", "SEM_CONTRATO"},
     {},
     {}},
    {"codes below -1 switch neither segment of a pair",
     [](TF_REstoqueGeral& w) {
       w.edCamara->setText("-2");
       w.edContrato->setText("-3");
     },
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO"},
     {},
     {}},
    {"warehouse and conservation type are bound by the handler",
     [](TF_REstoqueGeral& w) {
       // Unlike the codes above, these two are bound by the handler from the typed text: F:12 and
       // F:3.
       w.Edt_Almoxarifado->setText("12");
       w.edtConservacao->setText("3");
     },
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO", "P_ALMOXARIFADO", "P_ID_TIPO_CONSERVACAO"},
     {{"P_ALMOXARIFADO", "F:12"}, {"P_ID_TIPO_CONSERVACAO", "F:3"}},
     {}},
    {"production and packing periods; packing dates bound as dates",
     [](TF_REstoqueGeral& w) {
       // The production period keeps the driver's 45970. The packing start is bound as a date
       // (D:45990) and the packing end as a date-time (T:45998).
       w.Chk_Periodo->setChecked(true);
       w.chk_dataEmbalagem->setChecked(true);
       w.DT_EmbalagemInicio->setDate(kDia - 10);
       w.DT_EmbalagemFim->setDate(kDia - 2);
     },
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO", "P_DATA", "P_DATA_EMBALAGEM"},
     {{"P_DATA_INICIAL", "D:45970"}, {"P_DATA_EMBALAGEM_INI", "D:45990"}, {"P_DATA_EMBALAGEM_FIM", "T:45998"}},
     {}},
    {"staged lists, base date, available for sale, by name",
     [](TF_REstoqueGeral& w) {
       // With the base-date filter and box on, the cancelled and shipped segments drop out.
       // Ordering index 1 switches to P_ORDER_DESCRICAO, and DATA_BASE stays null since no date is
       // set.
       w.vUtilizaFiltroEspecieMovimento = 1;
       w.vUtilizaFiltroMixProduto = 1;
       w.vUtilizaFiltroDataBase = 1;
       w.vUtilizaFiltroLote = 1;
       w.ckbDataBase->setChecked(true);
       w.chkListarSomenteCaixasDisponivel->setChecked(true);
       w.rgOrdenacao->setItemIndex(1);
     },
     {"P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO", "P_DATA_BASE", "P_DISPONIVEL_VENDA", "P_ORDER_DESCRICAO"},
     {{"DATA_BASE", "T:null"}},
     {}},
};

TEST_F(TemplateHandlers, SyntheticFilterStates) {
  for (const SyntheticCase& c : kSyntheticCases) {
    window_ = std::make_unique<TF_REstoqueGeral>();
    c.setup(*window_);
    // Q_Linha serves as the synthetic template for these cases.
    OpenSynthetic(window_->Q_Linha);
    const Statement s = StateOf(window_->Q_Linha);
    EXPECT_EQ(s.on, c.on) << c.what;
    for (const auto& [name, value] : c.params)
      EXPECT_EQ(s.params.count(name) ? s.params.at(name) : "absent", value) << c.what << ": " << name;
    for (const std::string& name : c.gone) EXPECT_EQ(s.params.count(name), 0u) << c.what << ": " << name;
  }
}

// Every synthetic template's own handler, with every filter in use: each switches every filter segment of its
// template but the two "without" ones, orders by name and binds the segments' parameters.
TEST_F(TemplateHandlers, EverySyntheticHandlerSwitchesEveryFilterOfItsTemplate) {
  // No fresh window per query: the one filter state is applied to all fourteen templates in turn.
  TF_REstoqueGeral& w = *window_;
  w.edt_empresa->setText("2");
  w.edLinha->setText("3");
  w.edCamara->setText("4");
  w.edContrato->setText("5");
  w.Chk_Periodo->setChecked(true);
  w.chk_dataEmbalagem->setChecked(true);
  w.DT_EmbalagemInicio->setDate(kDia - 10);
  w.DT_EmbalagemFim->setDate(kDia - 2);
  w.Edt_Almoxarifado->setText("12");
  w.edtConservacao->setText("3");
  w.vUtilizaFiltroEspecieMovimento = 1;
  w.vUtilizaFiltroMixProduto = 1;
  w.vUtilizaFiltroDataBase = 1;
  w.chkListarSomenteCaixasDisponivel->setChecked(true);
  w.rgOrdenacao->setItemIndex(1);
  // Ordering index 1 gives P_ORDER_DESCRICAO. The code -1 is not used, so P_SEM_CAMARA and
  // SEM_CONTRATO stay off.
  const std::set<std::string> on = {"P_CANCELADO",
                                    "P_EXPEDIDO",
                                    "P_CODIGO_EMPRESA",
                                    "P_LINHA",
                                    "P_CONTRATO",
                                    "P_CAMARA",
                                    "P_DATA",
                                    "P_DATA_EMBALAGEM",
                                    "P_ALMOXARIFADO",
                                    "P_ESPECIE_MOVIMENTO",
                                    "P_MIX_PRODUTO",
                                    "P_DATA_BASE",
                                    "P_ID_TIPO_CONSERVACAO",
                                    "P_DISPONIVEL_VENDA",
                                    "P_ORDER_DESCRICAO"};
  // Pointers to members let one loop open each synthetic template with the same driver binding.
  for (Query TF_REstoqueGeral::*member :
       {&TF_REstoqueGeral::Q_Linha, &TF_REstoqueGeral::Q_Contrato, &TF_REstoqueGeral::Q_Data,
        &TF_REstoqueGeral::Q_DataEmbalagem, &TF_REstoqueGeral::Q_Produto, &TF_REstoqueGeral::Q_Camara,
        &TF_REstoqueGeral::Q_Rastreabilidade, &TF_REstoqueGeral::Q_Grupo, &TF_REstoqueGeral::Q_TipoConservacao,
        &TF_REstoqueGeral::qryLinhaAbate, &TF_REstoqueGeral::Q_Nomenclatura, &TF_REstoqueGeral::Q_LoteSeparacao,
        &TF_REstoqueGeral::Q_Almoxarifado, &TF_REstoqueGeral::Q_DataFornecedor}) {
    Query& q = w.*member;
    OpenSynthetic(q);
    const Statement s = StateOf(q);
    EXPECT_EQ(s.on, on) << q.name;
    EXPECT_EQ(s.params.at("P_ALMOXARIFADO"), "F:12") << q.name;
    EXPECT_EQ(s.params.at("P_ID_TIPO_CONSERVACAO"), "F:3") << q.name;
    EXPECT_EQ(s.params.at("P_DATA_EMBALAGEM_INI"), "D:45990") << q.name;
    EXPECT_EQ(s.params.at("P_DATA_EMBALAGEM_FIM"), "T:45998") << q.name;
  }
}

TEST_F(TemplateHandlers, ProductTemplateOrdersByExpiryDateOnlyAtItsBreak) {
  const struct {
    int quebra, ordem;
    const char* ordering;
  } cases[] = {{4, 0, "P_ORDER_CODIGO"},       {4, 1, "P_ORDER_DESCRICAO"}, {7, 0, "P_ORDER_VALIDADECOD"},
               {7, 1, "P_ORDER_VALIDADEDESC"}, {8, 0, "P_ORDER_CODIGO"},    {8, 1, "P_ORDER_DESCRICAO"}};
  for (const auto& c : cases) {
    window_->cmbQuebra->setCurrentIndex(c.quebra);
    window_->rgOrdenacao->setItemIndex(c.ordem);
    // Q_Produto and Q_LoteSeparacao follow the same rule. Only break 7, the break with expiry date
    // in the break list, orders by expiry; breaks 4 and 8 use the plain code or name ordering.
    for (Query* q : {&window_->Q_Produto, &window_->Q_LoteSeparacao}) {
      OpenSynthetic(*q);
      EXPECT_EQ(StateOf(*q).on, (std::set<std::string>{"P_CANCELADO", "P_EXPEDIDO", c.ordering}))
          << q->name << " at break " << c.quebra << ", ordering " << c.ordem;
    }
  }
}

TEST_F(TemplateHandlers, SecondRunGivesTheSecondRunsStatementOnly) {
  for (Query TF_REstoqueGeral::*member : {&TF_REstoqueGeral::Q_Linha, &TF_REstoqueGeral::Q_CamaraEndereco}) {
    // A fresh window with chamber -1 gives the statement a single run produces, the reference for
    // the reruns below.
    TF_REstoqueGeral fresh;
    fresh.edCamara->setText("-1");
    Query& expected = fresh.*member;
    if (member == &TF_REstoqueGeral::Q_Linha)
      OpenSynthetic(expected);
    else
      Reopen(expected);

    TF_REstoqueGeral& w = *window_;
    w.edt_empresa->setText("2");
    w.edContrato->setText("5");
    w.edCamara->setText("4");
    w.Edt_Almoxarifado->setText("12");
    w.chk_dataEmbalagem->setChecked(true);
    w.vUtilizaFiltroMixProduto = 1;
    w.rgOrdenacao->setItemIndex(1);
    // The first run switches many segments on. The second, with the filters set back to the fresh
    // window's state, must leave none of them in the text.
    Query& q = w.*member;
    if (member == &TF_REstoqueGeral::Q_Linha)
      OpenSynthetic(q);
    else
      Reopen(q);
    w.edt_empresa->setText("0");
    w.edContrato->setText("0");
    w.edCamara->setText("-1");
    w.Edt_Almoxarifado->setText("0");
    w.chk_dataEmbalagem->setChecked(false);
    w.vUtilizaFiltroMixProduto = 0;
    w.rgOrdenacao->setItemIndex(0);
    if (member == &TF_REstoqueGeral::Q_Linha)
      OpenSynthetic(q);
    else
      Reopen(q);

    // Comparing full texts shows that no marker or condition switched on by the first run stays
    // behind.
    EXPECT_TRUE(q.sql().text() == expected.sql().text()) << q.name << " keeps text of the first run";
    EXPECT_EQ(StateOf(q).params, StateOf(expected).params) << q.name;
    EXPECT_EQ(StateOf(q).on,
              (std::set<std::string>{"P_CANCELADO", "P_EXPEDIDO", "P_SEM_CAMARA", "P_ORDER_CODIGO"}))
        << q.name;
  }
}

// The chamber-and-address handler binds everything itself.
const struct AddressCase {
  const char* what;
  Setup setup;
  std::set<std::string> on;
  Params params;
  std::set<std::string> gone;
} kAddressCases[] = {
    {"no filter: every fixed parameter bound from the window",
     [](TF_REstoqueGeral&) {},
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO"},
     {{"P_CODIGO_PRODUTO", "F:0"},
      {"P_DIA_ESTOQUE_INI", "F:0"},
      {"P_DIA_ESTOQUE_FIM", "F:9999"},
      {"P_TENDAL", "F:0"},
      {"P_DESOSSA", "F:1"},
      {"FILTRA_SIF", "F:0"},
      {"FILTRA_PROD_BLOQ", "F:0"},
      {"TIPO_RELATORIO", "F:1"}},
     {"P_CODIGO_EMPRESA", "P_LINHA", "P_CAMARA", "P_CONTRATO", "DATA_BASE", "ID_ENDERECO_ALMOXARIFADO",
      "P_PESQUISA_CAMARA_RUA"}},
    {"codes, periods and warehouse bound once their segments are on",
     [](TF_REstoqueGeral& w) {
       w.edt_empresa->setText("2");
       w.edLinha->setText("30");
       // P_LINHA is bound from v_sequencialLinha (7), not from the typed line code 30.
       w.v_sequencialLinha = 7;
       w.edContrato->setText("5");
       w.edCamara->setText("4");
       w.Edt_Almoxarifado->setText("12");
       w.Chk_Periodo->setChecked(true);
       w.DT_Inicial->setDate(kDia - 30);
       w.DT_Final->setDate(kDia);
       // "0501" is bound as the number 501.
       w.EdtProduto->setText("0501");
       // The blocked-production choice, the report type and the SIF flag are bound as they stand:
       // F:2, F:0 and F:1.
       w.grpbxProducaoBloqueada->setItemIndex(2);
       w.rgTipoRelatorio->setItemIndex(0);
       w.vUtilizaFiltroSIF = 1;
     },
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO", "P_CODIGO_EMPRESA", "P_LINHA", "P_CONTRATO", "P_CAMARA",
      "P_ALMOXARIFADO", "P_DATA"},
     {{"P_CODIGO_EMPRESA", "F:2"},
      {"P_LINHA", "F:7"},
      {"P_CONTRATO", "F:5"},
      {"P_CAMARA", "F:4"},
      {"P_ALMOXARIFADO", "F:12"},
      {"P_DATA_INICIAL", "D:45970"},
      {"P_DATA_FINAL", "D:46000"},
      {"P_CODIGO_PRODUTO", "F:501"},
      {"FILTRA_PROD_BLOQ", "F:2"},
      {"FILTRA_SIF", "F:1"},
      {"TIPO_RELATORIO", "F:0"}},
     {}},
    {"an address code switches the address segment with the address's internal key",
     [](TF_REstoqueGeral& w) {
       // The code 15 switches the address segment, but the parameter gets
       // V_Id_EnderecoAlmoxarifado's 77.
       w.Edt_Endereco->setText("15");
       w.V_Id_EnderecoAlmoxarifado = "77";
     },
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO", "P_ENDERECO_ALMOXARIFADO"},
     {{"ID_ENDERECO_ALMOXARIFADO", "F:77"}},
     {}},
    {"address parts typed on the visible structure panel, untrimmed",
     [](TF_REstoqueGeral& w) {
       // Non-blank parts are bound as typed, spaces included (" 01 "). The all-blank column and
       // the empty apto are not bound.
       w.Pnl_EstruturaEndereco->show();
       w.Edt_CamaraRua->setText(" 01 ");
       w.Edt_CamaraNivel->setText("a");
       w.Edt_CamaraColuna->setText("   ");
     },
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO", "P_PESQUISA_CAMARA_RUA", "P_PESQUISA_CAMARA_NIVEL"},
     {{"P_PESQUISA_CAMARA_RUA", "S: 01 "}, {"P_PESQUISA_CAMARA_NIVEL", "S:a"}},
     {"P_PESQUISA_CAMARA_COLUNA", "P_PESQUISA_CAMARA_APTO"}},
    {"address parts are ignored while the structure panel is hidden",
     [](TF_REstoqueGeral& w) {
       w.Pnl_EstruturaEndereco->hide();
       w.Edt_CamaraRua->setText("01");
     },
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO"},
     {},
     {"P_PESQUISA_CAMARA_RUA"}},
    {"base date with a date: bound as date-time; cancelled and shipped boxes count",
     [](TF_REstoqueGeral& w) {
       // A set base date is bound as a date-time (T:45995 for kDia - 5), and the cancelled and
       // shipped segments drop out.
       w.ckbDataBase->setChecked(true);
       w.vUtilizaFiltroDataBase = 1;
       w.edtDataBase->setDate(kDia - 5);
       w.rgOrdenacao->setItemIndex(1);
     },
     {"P_DATA_BASE", "P_ORDER_DESCRICAO"},
     {{"DATA_BASE", "T:45995"}},
     {}},
    {"without contract and chamber; packing period, conservation type, staged lists and available stock",
     [](TF_REstoqueGeral& w) {
       // The "without" codes switch SEM_CONTRATO and P_SEM_CAMARA and leave out the P_CONTRATO and
       // P_CAMARA parameters.
       w.edContrato->setText("-1");
       w.edCamara->setText("-1");
       w.chk_dataEmbalagem->setChecked(true);
       w.DT_EmbalagemInicio->setDate(kDia - 10);
       w.DT_EmbalagemFim->setDate(kDia - 2);
       w.edtConservacao->setText("3");
       w.vUtilizaFiltroEspecieMovimento = 1;
       w.vUtilizaFiltroMixProduto = 1;
       w.vUtilizaFiltroLote = 1;
       w.chkListarSomenteCaixasDisponivel->setChecked(true);
     },
     {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO", "SEM_CONTRATO", "P_SEM_CAMARA", "P_DATA_EMBALAGEM",
      "P_ID_TIPO_CONSERVACAO", "P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO", "P_DISPONIVEL_VENDA"},
     {{"P_DATA_EMBALAGEM_INI", "D:45990"}, {"P_DATA_EMBALAGEM_FIM", "T:45998"}, {"P_ID_TIPO_CONSERVACAO", "F:3"}},
     {"P_CONTRATO", "P_CAMARA"}},
    {"base date in use with an empty date: a null base date",
     [](TF_REstoqueGeral& w) {
       w.ckbDataBase->setChecked(true);
       w.vUtilizaFiltroDataBase = 1;
       // The segment is on but the date is empty, so DATA_BASE is bound null.
       w.edtDataBase->clearDate();
     },
     {"P_DATA_BASE", "P_ORDER_CODIGO"},
     {{"DATA_BASE", "T:null"}},
     {}},
};

TEST_F(TemplateHandlers, ChamberAndAddressFilterStates) {
  for (const AddressCase& c : kAddressCases) {
    window_ = std::make_unique<TF_REstoqueGeral>();
    c.setup(*window_);
    Query& q = window_->Q_CamaraEndereco;
    // Opened without OpenSynthetic, so every expected value comes from the handler's own binding;
    // each case has a new window.
    q.open();
    const Statement s = StateOf(q);
    EXPECT_EQ(s.on, c.on) << c.what;
    for (const auto& [name, value] : c.params)
      EXPECT_EQ(s.params.count(name) ? s.params.at(name) : "absent", value) << c.what << ": " << name;
    for (const std::string& name : c.gone) EXPECT_EQ(s.params.count(name), 0u) << c.what << ": " << name;
  }
}

// The demo plant keeps product 144 under the code "0501": the product filter finds it by its number.
TEST_F(TemplateHandlers, ProductCodeWithLeadingZeroIsFound) {
  Query& q = window_->Q_Linha;
  q.close();
  OpenSynthetic(q);
  // Closed again so P_CODIGO_PRODUTO can be rebound while the driver's other values stay.
  q.close();
  q.paramByName("P_CODIGO_PRODUTO").setAsFloat(501);
  q.open();
  // Asserting on rows first keeps the loop below from passing on an empty result.
  ASSERT_FALSE(q.eof());
  for (; !q.eof(); q.next()) {
    EXPECT_EQ(q.fieldByName("SEQUENCIAL_PRODUTO").asFloat(), 144);
    EXPECT_EQ(q.fieldByName("CODIGO_PRODUTO").asFloat(), 501);
  }

  // The address handler gets the code from the field: "0501" is read as 501, as the address cases
  // show with F:501.
  window_->EdtProduto->setText("0501");
  window_->rgTipoRelatorio->setItemIndex(1);
  Query& address = window_->Q_CamaraEndereco;
  address.open();
  ASSERT_FALSE(address.eof());
  for (; !address.eof(); address.next()) EXPECT_EQ(address.fieldByName("SEQUENCIAL_PRODUTO").asFloat(), 144);
}

}  // namespace
