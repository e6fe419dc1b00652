// The demo plant through the module's own road: the statements the module sends (as it writes them, in the
// host's Oracle dialect) run through the query layer and the embedded driver against a generated plant, and
// find the host objects and rows they expect.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/hostdb/host_database.h"
#include "db/lookups.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "tests/support/sqlite_test_db.h"
#include "tests/support/temporary_files.h"
#include "tools/demo_db/demo_plant.h"

namespace {

using est03::db::Query;

class ModuleStatements : public ::testing::Test {
 protected:
  // Builds the plant file once for the whole suite. The TestDb is local, so the connection used to
  // generate the plant lives only for this function. The tests then open their own connections to
  // the same file.
  static void SetUpTestSuite() {
    folder = new est03::testing::TemporaryFolder("module_statements");
    path = new std::string(folder->file("plant.db").string());
    est03::testing::TestDb db(*path);
    est03::demo::PlantOptions options;
    // The counts the tests expect, such as the four session rows, the fourteen mix items and the
    // largest product number, are those of the plant generated with these options.
    options.boxes = 2000;
    est03::demo::GenerateDemoPlant(db.get(), options);
  }
  // Frees what SetUpTestSuite allocated. The path is only a string, so the order of the two
  // deletes does not matter.
  static void TearDownTestSuite() {
    delete path;
    delete folder;
  }
  // Rows, Execute and the tests' own Query objects are given no database. They run against this
  // connection, which is attached for each test and detached after it.
  void SetUp() override { database.attach(est03::db::OpenSqliteDatabase(*path, est03::db::HostExtension())); }
  void TearDown() override { database.detach(); }

  // Every row of a statement, its columns as text joined by '|'.
  static std::vector<std::string> Rows(const std::string& sql,
                                       const std::vector<std::pair<std::string, double>>& numbers = {}) {
    // Every name in numbers is bound with setAsFloat. A statement that needs a text parameter
    // builds its own Query, as ErrorMessageOfAnErrorThisDatabaseRaised does.
    Query q;
    q.sql().setText(sql);
    for (const auto& [name, value] : numbers) q.paramByName(name).setAsFloat(value);
    q.open();
    std::vector<std::string> rows;
    for (; !q.eof(); q.next()) {
      std::string row;
      // The first field gets no separator, so a row with fields "1", "1" and "2" becomes "1|1|2".
      for (int i = 0; i < q.fieldCount(); ++i) row += (i ? "|" : "") + q.field(i).asString();
      rows.push_back(row);
    }
    return rows;
  }
  // Binds parameters the same way Rows does, but runs the statement without reading rows and drops
  // the affected-row count.
  static void Execute(const std::string& sql, const std::vector<std::pair<std::string, double>>& numbers = {}) {
    Query q;
    q.sql().setText(sql);
    for (const auto& [name, value] : numbers) q.paramByName(name).setAsFloat(value);
    q.execSQL();
  }

  // These are pointers because they are created in SetUpTestSuite and freed in TearDownTestSuite.
  // They are shared by every test in the suite.
  static est03::testing::TemporaryFolder* folder;
  static std::string* path;
  est03::db::Database database{"Data_Base"};
};
est03::testing::TemporaryFolder* ModuleStatements::folder = nullptr;
std::string* ModuleStatements::path = nullptr;

// The delete is written without FROM, in the host's form, and execSQL must report the four rows it
// removed. After it, only the VERSAO_SISTEMA row is left in the session table.
TEST_F(ModuleStatements, SessionHandOffReadsTheHostParametersInOrder) {
  std::vector<std::string> rows =
      Rows("select * from kolva.kolva_session where name like '*BDE*%' order by n_value");
  ASSERT_EQ(rows.size(), 4u);
  // rfind(prefix, 0) == 0 holds only when the row starts with the prefix. Only the name and the
  // first two numbers are checked; the columns after them may hold anything.
  EXPECT_EQ(rows[0].rfind("*BDE*LANGUAGE|1|1|", 0), 0u) << rows[0];
  EXPECT_EQ(rows[1].rfind("*BDE*DEFAULT COMPANY|1|2|", 0), 0u) << rows[1];
  Query del;
  del.sql().setText("delete kolva.kolva_session where name like '*BDE*%'");
  EXPECT_EQ(del.execSQL(), 4);
  EXPECT_EQ(Rows("select name from kolva.kolva_session"), std::vector<std::string>{"VERSAO_SISTEMA"});
}

TEST_F(ModuleStatements, CompanyContextDrivesNameAndLogo) {
  // Runs once, before the loop switches companies.
  Execute("BEGIN KOLVA.SET_NLS_PARAMETERS; END;");
  // Company 3 is the case without a logo. For every company that has one, the logo must decode as
  // a 128x64 BMP.
  struct {
    double company;
    const char* name;
    bool logo;
  } cases[] = {{1, "FRIGORÍFICO BOI FORTE LTDA", true},
               {3, "CARNES SERRA AZUL DISTRIBUIDORA LTDA", false},
               {4, "ENTREPOSTO CENTRO-OESTE LTDA", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The company code goes in as a double because Execute binds only floats. It is cast back to
    // int to compare with EmpresaAtual.
    Execute("BEGIN KOLVA.PKG_KOLVA.SET_EMPRESA(:empresa); END;", {{"empresa", c.company}});
    EXPECT_EQ(est03::db::EmpresaAtual(), static_cast<int>(c.company));
    EXPECT_EQ(est03::db::NomeEmpresa(c.company), c.name);
    const std::optional<std::string> logo = est03::db::LogotipoEmpresa();
    ASSERT_EQ(logo.has_value(), c.logo);
    if (logo) {
      // Decoding the blob checks that the bytes form a real bitmap, not just a non-empty value.
      EXPECT_EQ(
          QImage::fromData(reinterpret_cast<const uchar*>(logo->data()), static_cast<int>(logo->size()), "BMP")
              .size(),
          QSize(128, 64));
    }
  }
  EXPECT_EQ(est03::db::UsuarioBanco(), "KOLVA");
}

TEST_F(ModuleStatements, CompanyParametersAndDefaults) {
  const std::string lotRow =
      "select imprime_lote_abate_testeira from kolva_pcp.parametros p "
      "where p.codigo_empresa = :codigo_empresa";
  // Company 1 yields "1" and company 2 yields "0". Company 4 has no parameters row at all, so an
  // absent row is told apart from a zero.
  EXPECT_EQ(Rows(lotRow, {{"codigo_empresa", 1}}), std::vector<std::string>{"1"});
  EXPECT_EQ(Rows(lotRow, {{"codigo_empresa", 2}}), std::vector<std::string>{"0"});
  EXPECT_TRUE(Rows(lotRow, {{"codigo_empresa", 4}}).empty());
  const std::string warehouse =
      "select almoxarifado_padrao from kolva_ven.parametros where codigo_empresa = :codigo_empresa";
  EXPECT_EQ(Rows(warehouse, {{"codigo_empresa", 2}}), std::vector<std::string>{"20"});
  // permissao_empresa must return 1 for four companies.
  EXPECT_EQ(
      Rows(
          "select codigo_empresa from kolva_fis.empresa where kolva.permissao_empresa(empresa.codigo_empresa) = 1 "
          "order by 1")
          .size(),
      4u);
}

TEST_F(ModuleStatements, BaseDateCheckRefusesOnlyWhereExitsAreMissing) {
  // The text is kept as the module writes it, including its spacing and newlines.
  // decode(:p,0,col,:p) makes 0 match any warehouse, and the same name is bound at both places.
  const std::string check =
      " select 1 existe    \n  from kolva_pcp.lote_entrada l \n      ,kolva_mat.almoxarifado a     \n"
      " where nvl(l.expedido,0)+nvl(l.cancelado,0) > 0 \n   and l.data_movimentacao_saida is null \n"
      "   and l.data_producao >= sysdate-100 \n   and a.codigo_almoxarifado = l.codigo_almoxarifado \n"
      "   and a.codigo_almoxarifado = decode(:codigo_almoxarifado,0,a.codigo_almoxarifado,:codigo_almoxarifado) \n"
      "   order by nvl(l.expedido,0)+nvl(l.cancelado,0), l.data_movimentacao_saida \n";
  // Any warehouse (0) and warehouse 21 find a lot with exits missing. Warehouses 10 and 20 find
  // none, so the check refuses there.
  EXPECT_FALSE(Rows(check, {{"codigo_almoxarifado", 0}}).empty());
  EXPECT_FALSE(Rows(check, {{"codigo_almoxarifado", 21}}).empty());
  EXPECT_TRUE(Rows(check, {{"codigo_almoxarifado", 10}}).empty());
  EXPECT_TRUE(Rows(check, {{"codigo_almoxarifado", 20}}).empty());
}

TEST_F(ModuleStatements, MixItemsAsTheRunDriverStagesThem) {
  const std::string items =
      "SELECT SEQUENCIAL_PRODUTO \n  FROM KOLVA_VEN.PRODUTO_MIX_ITEM \n"
      " WHERE ID_PRODUTO_MIX = DECODE(:ID_PRODUTO_MIX, 0, ID_PRODUTO_MIX, :ID_PRODUTO_MIX)";
  // Through the same DECODE, mix 1 has 5 items, 0 selects all 14, and mix 4 has none.
  EXPECT_EQ(Rows(items, {{"ID_PRODUTO_MIX", 1}}).size(), 5u);
  EXPECT_EQ(Rows(items, {{"ID_PRODUTO_MIX", 0}}).size(), 14u);
  EXPECT_TRUE(Rows(items, {{"ID_PRODUTO_MIX", 4}}).empty());
}

TEST_F(ModuleStatements, AccountingPathListsAndEmptiesTheInconsistencies) {
  // The registration only takes effect once grava_inconsistencia runs. The read-back then expects
  // exactly that one row, with key 5 as its second column.
  Execute(
      "BEGIN KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 5, 'NF-E', '000123', "
      "'Conta contábil não informada'); END;");
  Execute("BEGIN  KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  EXPECT_EQ(
      Rows("select i.codigo_empresa, i.chave, i.especie, i.documento, substr(i.descricao_erro,1,250) descricao "
           "from KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO i order by data, especie"),
      std::vector<std::string>{"1|5|NF-E|000123|Conta contábil não informada"});
  // The reset and the delete run in a single anonymous block, as one statement.
  Execute(
      "BEGIN  KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
      "KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
  EXPECT_TRUE(Rows("select * from KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO").empty());
}

TEST_F(ModuleStatements, ErrorMessageOfAnErrorThisDatabaseRaised) {
  std::string raw;
  try {
    // Company 1 already exists, so this insert must throw. Its message is the raw error text that
    // the host package then translates.
    Execute("insert into kolva_fis.empresa (codigo_empresa, razao_social) values (1, 'DUPLICADA')");
  } catch (const std::exception& e) {
    raw = e.what();
  }
  ASSERT_FALSE(raw.empty());
  Query q;
  // The parameter is named ":1", so it is bound by the name "1". Rows cannot be used here because
  // the message is text.
  q.sql().setText("select kolva.pkg_erro.mensagem_erro(:1) mensagem from dual");
  q.paramByName("1").setAsString(raw);
  q.open();
  // Only the beginning of the translated message is checked.
  EXPECT_EQ(q.fieldByName("MENSAGEM").asString().rfind("Registro já cadastrado", 0), 0u) << raw;
}

TEST_F(ModuleStatements, LotLabelsAndTraceabilityCodesOfTheReport) {
  std::vector<std::string> labels = Rows(
      "SELECT KOLVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(S.DATA_LOTE , V.CODIGO_PRODUTO , S.SEQUENCIA_LOTE , "
      "D.FORMATACAO_LOTE ) ETIQUETA_LOTE FROM KOLVA.V_POSICAO_ETIQUETA V, KOLVA_PCP.PRODUCAO_AUTOMATICA PA, "
      "KOLVA_PCP.PRE_ETIQUETA T, KOLVA_PCP.LOTE_SEPARACAO S, KOLVA_PCP.ITEM_TABELA_PCP IT, KOLVA_VEN.ORDEM_VENDA "
      "OV, "
      "KOLVA_PEC.DESTINO_ABATE D WHERE PA.ID_LOTE_ENTRADA = V.ID AND T.ID_PRE_ETIQUETA = PA.ID_PRE_ETIQUETA "
      "AND V.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO AND T.ID_LOTE_SEPARACAO = S.ID_LOTE_SEPARACAO "
      "AND T.ID_TABELA_PCP = IT.ID_TABELA_PCP AND IT.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO "
      "AND IT.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA AND OV.ID_DESTINO_ABATE = D.ID_DESTINO_ABATE");
  ASSERT_FALSE(labels.empty());
  // Every label must be at least 10 characters long.
  for (const std::string& label : labels) EXPECT_GE(label.size(), 10u) << label;

  std::vector<std::string> codes = Rows(
      "SELECT KOLVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(I.CODIGO_EMPRESA, I.RASTREABILIDADE) R, "
      "I.RASTREABILIDADE FROM KOLVA.V_POSICAO_ETIQUETA V, KOLVA_PCP.ITEM_TABELA_PCP I "
      "WHERE V.ID_ITEM_TABELA_PCP = I.ID_ITEM_TABELA_PCP (+) AND I.CODIGO_EMPRESA = 1 "
      "AND I.RASTREABILIDADE IS NOT NULL");
  ASSERT_FALSE(codes.empty());
  // codes.front() reads "R|RASTREABILIDADE", so these offsets fall in the reformatted code R. That
  // code must have dashes at positions 2, 6 and 11.
  EXPECT_EQ(codes.front().substr(2, 1) + codes.front().substr(6, 1) + codes.front().substr(11, 1), "---")
      << codes.front();

  // The sort uses the numeric value of the digits, not the text. Text order would put "9" above
  // "10015", while numeric order puts 10015 first.
  EXPECT_EQ(Rows("SELECT KOLVA.SO_NUMERO(CODIGO_PRODUTO) N FROM KOLVA_VEN.PRODUTO "
                 "ORDER BY TO_NUMBER(KOLVA.SO_NUMERO(CODIGO_PRODUTO)) DESC")
                .front(),
            "10015");
}

}  // namespace
