// The embedded host schema: every object and column the module's statements and lookups read, with the declared
// type that tells the dialect layer how to read it; keys and the indexes the report's joins need; DUAL; and the
// connection-private staging tables.
#include <gtest/gtest.h>

#include <string>

#include "db/errors.h"
#include "db/hostdb/host_schema.h"
#include "tests/support/sqlite_test_db.h"
#include "tests/support/temporary_files.h"

namespace {

using est03::testing::TemporaryFolder;
using est03::testing::TestDb;

// Each member is one class of declared column type. Matches decides which declared strings belong
// to which class.
enum class Type { Number, Date, Text, Blob };

// table is one SQLite identifier that contains a dot, such as "KOLVA_MAT.ALMOXARIFADO". It is
// bound as a name, not split into schema and table.
struct ColumnCase {
  const char* table;
  const char* column;
  Type type;
};

// What the statements read, with the type their use fixes.
const ColumnCase kColumns[] = {
    {"KOLVA.V_POSICAO_ETIQUETA", "ID", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "TIPO", Type::Text},
    {"KOLVA.V_POSICAO_ETIQUETA", "TIPO_CLASSIFICACAO", Type::Text},
    {"KOLVA.V_POSICAO_ETIQUETA", "SEQUENCIAL_PRODUTO", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "CODIGO_PRODUTO", Type::Text},
    {"KOLVA.V_POSICAO_ETIQUETA", "DESCRICAO_PRODUTO", Type::Text},
    {"KOLVA.V_POSICAO_ETIQUETA", "CODIGO_MATERIAL", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "SEQUENCIAL_LINHA", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "CODIGO_ALMOXARIFADO", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "ID_CAMARA", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "ID_ENDERECO_ALMOXARIFADO", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "ID_PALLET", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "NUMERO_CAIXA", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "PESO", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "QUANTIDADE", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "DATA_PRODUCAO", Type::Date},
    {"KOLVA.V_POSICAO_ETIQUETA", "DATA_ETIQUETA", Type::Date},
    {"KOLVA.V_POSICAO_ETIQUETA", "DATA_VALIDADE", Type::Date},
    {"KOLVA.V_POSICAO_ETIQUETA", "DATA_MOVIMENTACAO_SAIDA", Type::Date},
    {"KOLVA.V_POSICAO_ETIQUETA", "CANCELADO", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "EXPEDIDO", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "BLOQUEADO", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "LIBERADO_ENTRADA", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "LIBERADO_SAIDA", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "ID_ORDEM_VENDA", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "CODIGO_SIF", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "ESPECIE_MOVIMENTO", Type::Text},
    {"KOLVA.V_POSICAO_ETIQUETA", "ID_TIPO_CONSERVACAO", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "ID_ITEM_TABELA_PCP", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "ID_TABELA_PCP", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "ID_ITEM_RECEPCAO_PRODUTO", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "ID_ITEM_LOTE_DEVOLUCAO", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "ID_NOMENCLATURA_ABATE", Type::Number},
    {"KOLVA.V_POSICAO_ETIQUETA", "ID_QUALIDADE_CARCACA", Type::Number},
    {"KOLVA_MAT.ALMOXARIFADO", "CODIGO_ALMOXARIFADO", Type::Number},
    {"KOLVA_MAT.ALMOXARIFADO", "CODIGO_EMPRESA", Type::Number},
    {"KOLVA_MAT.ALMOXARIFADO", "NOME", Type::Text},
    {"KOLVA_MAT.ALMOXARIFADO", "ATIVO", Type::Number},
    {"KOLVA_VEN.LINHA", "SEQUENCIAL_LINHA", Type::Number},
    {"KOLVA_VEN.LINHA", "CODIGO_LINHA", Type::Text},
    {"KOLVA_VEN.LINHA", "DESCRICAO", Type::Text},
    {"KOLVA_MAT.CAMARA", "ID_CAMARA", Type::Number},
    {"KOLVA_MAT.CAMARA", "CODIGO_CAMARA", Type::Number},
    {"KOLVA_MAT.CAMARA", "NUMERO_CAMARA", Type::Number},
    {"KOLVA_MAT.CAMARA", "DESCRICAO", Type::Text},
    {"KOLVA_MAT.CAMARA", "NAO_DISPONIVEL_VENDA", Type::Number},
    {"KOLVA_MAT.CAMARA", "POSICAO_CAMARA", Type::Number},
    {"KOLVA_MAT.CAMARA", "TAMANHO_CAMARA", Type::Number},
    {"KOLVA_MAT.CAMARA", "POSICAO_RUA", Type::Number},
    {"KOLVA_MAT.CAMARA", "TAMANHO_RUA", Type::Number},
    {"KOLVA_MAT.CAMARA", "POSICAO_COLUNA", Type::Number},
    {"KOLVA_MAT.CAMARA", "TAMANHO_COLUNA", Type::Number},
    {"KOLVA_MAT.CAMARA", "POSICAO_NIVEL", Type::Number},
    {"KOLVA_MAT.CAMARA", "TAMANHO_NIVEL", Type::Number},
    {"KOLVA_MAT.CAMARA", "POSICAO_APTO", Type::Number},
    {"KOLVA_MAT.CAMARA", "TAMANHO_APTO", Type::Number},
    {"KOLVA_MAT.ENDERECO_ALMOXARIFADO", "ID_ENDERECO_ALMOXARIFADO", Type::Number},
    {"KOLVA_MAT.ENDERECO_ALMOXARIFADO", "ID_CAMARA", Type::Number},
    {"KOLVA_MAT.ENDERECO_ALMOXARIFADO", "CODIGO_ALMOXARIFADO", Type::Number},
    {"KOLVA_MAT.ENDERECO_ALMOXARIFADO", "BUSCA", Type::Number},
    {"KOLVA_MAT.ENDERECO_ALMOXARIFADO", "DESCRICAO", Type::Text},
    {"KOLVA_MAT.ENDERECO_ALMOXARIFADO", "ATIVO", Type::Number},
    {"KOLVA_FIS.EMPRESA", "CODIGO_EMPRESA", Type::Number},
    {"KOLVA_FIS.EMPRESA", "RAZAO_SOCIAL", Type::Text},
    {"KOLVA_FIS.EMPRESA", "LOGOTIPO", Type::Blob},
    {"KOLVA_VEN.ORDEM_VENDA", "ID_ORDEM_VENDA", Type::Number},
    {"KOLVA_VEN.ORDEM_VENDA", "DESCRICAO", Type::Text},
    {"KOLVA_VEN.ORDEM_VENDA", "ID_DESTINO_ABATE", Type::Number},
    {"KOLVA_VEN.ORDEM_VENDA", "NUMERO_REFERENCIA_CLIENTE", Type::Text},
    {"KOLVA_VEN.ORDEM_VENDA", "CODIGO_EMPRESA", Type::Number},
    {"KOLVA_PCP.ITEM_TABELA_PCP", "ID_ITEM_TABELA_PCP", Type::Number},
    {"KOLVA_PCP.ITEM_TABELA_PCP", "ID_TABELA_PCP", Type::Number},
    {"KOLVA_PCP.ITEM_TABELA_PCP", "SEQUENCIAL_PRODUTO", Type::Number},
    {"KOLVA_PCP.ITEM_TABELA_PCP", "ID_ORDEM_VENDA", Type::Number},
    {"KOLVA_PCP.ITEM_TABELA_PCP", "RASTREABILIDADE", Type::Text},
    {"KOLVA_PCP.ITEM_TABELA_PCP", "CODIGO_EMPRESA", Type::Number},
    {"KOLVA_PCP.TABELA_PCP", "ID_TABELA_PCP", Type::Number},
    {"KOLVA_MAT.MATERIAL", "CODIGO_MATERIAL", Type::Number},
    {"KOLVA_MAT.MATERIAL", "CODIGO_FAMILIA", Type::Number},
    {"KOLVA_MAT.MATERIAL", "CODIGO_GRUPO", Type::Number},
    {"KOLVA_MAT.FAMILIA", "CODIGO_FAMILIA", Type::Number},
    {"KOLVA_MAT.FAMILIA", "NOME", Type::Text},
    {"KOLVA_MAT.GRUPO", "CODIGO_FAMILIA", Type::Number},
    {"KOLVA_MAT.GRUPO", "CODIGO_GRUPO", Type::Number},
    {"KOLVA_MAT.GRUPO", "NOME", Type::Text},
    {"KOLVA_VEN.TIPO_CONSERVACAO", "ID_TIPO_CONSERVACAO", Type::Number},
    {"KOLVA_VEN.TIPO_CONSERVACAO", "DESCRICAO", Type::Text},
    {"KOLVA_PCP.QUARTEIO", "ID_LOTE_ENTRADA", Type::Number},
    {"KOLVA_PCP.QUARTEIO", "ID_REGISTRO_ABATE", Type::Number},
    {"KOLVA_PCP.QUARTEIO", "BANDA", Type::Number},
    {"KOLVA_PEC.REGISTRO_ABATE", "ID_REGISTRO_ABATE", Type::Number},
    {"KOLVA_PEC.REGISTRO_ABATE", "ID_LINHA_ABATE", Type::Number},
    {"KOLVA_PEC.REGISTRO_ABATE", "ID_LINHA_ABATE_B", Type::Number},
    {"KOLVA_PEC.REGISTRO_ABATE", "ID_NOMENCLATURA_ABATE", Type::Number},
    {"KOLVA_PEC.REGISTRO_ABATE", "ID_NOMENCLATURA_ABATE_B", Type::Number},
    {"KOLVA_PEC.REGISTRO_ABATE", "ID_CARCACA_PESAGEM", Type::Number},
    {"KOLVA_PEC.NOMENCLATURA_ABATE", "ID_NOMENCLATURA_ABATE", Type::Number},
    {"KOLVA_PEC.NOMENCLATURA_ABATE", "CODIGO_NOMENCLATURA", Type::Number},
    {"KOLVA_PEC.NOMENCLATURA_ABATE", "NOMENCLATURA", Type::Text},
    {"KOLVA_PEC.NOMENCLATURA_ABATE", "ID_LINHA_ABATE", Type::Number},
    {"KOLVA_PEC.LINHA_ABATE", "ID_LINHA_ABATE", Type::Number},
    {"KOLVA_PEC.CARCACA_PESAGEM", "ID_CARCACA_PESAGEM", Type::Number},
    {"KOLVA_PEC.CARCACA_PESAGEM", "ID_QUALIDADE_CARCACA", Type::Number},
    {"KOLVA_PEC.QUALIDADE_CARCACA", "ID_QUALIDADE_CARCACA", Type::Number},
    {"KOLVA_PEC.QUALIDADE_CARCACA", "DESCRICAO", Type::Text},
    {"KOLVA_PCP.PRODUCAO_AUTOMATICA", "ID_LOTE_ENTRADA", Type::Number},
    {"KOLVA_PCP.PRODUCAO_AUTOMATICA", "ID_PRE_ETIQUETA", Type::Number},
    {"KOLVA_PCP.PRE_ETIQUETA", "ID_PRE_ETIQUETA", Type::Number},
    {"KOLVA_PCP.PRE_ETIQUETA", "ID_TABELA_PCP", Type::Number},
    {"KOLVA_PCP.PRE_ETIQUETA", "SEQUENCIAL_PRODUTO", Type::Number},
    {"KOLVA_PCP.PRE_ETIQUETA", "ID_LOTE_SEPARACAO", Type::Number},
    {"KOLVA_PCP.LOTE_SEPARACAO", "ID_LOTE_SEPARACAO", Type::Number},
    {"KOLVA_PCP.LOTE_SEPARACAO", "DATA_LOTE", Type::Date},
    {"KOLVA_PCP.LOTE_SEPARACAO", "SEQUENCIA_LOTE", Type::Number},
    {"KOLVA_PEC.DESTINO_ABATE", "ID_DESTINO_ABATE", Type::Number},
    {"KOLVA_PEC.DESTINO_ABATE", "FORMATACAO_LOTE", Type::Text},
    {"KOLVA_VEN.ITEM_RECEPCAO_PRODUTO", "ID_ITEM_RECEPCAO_PRODUTO", Type::Number},
    {"KOLVA_VEN.ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", Type::Number},
    {"KOLVA_VEN.RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", Type::Number},
    {"KOLVA_VEN.RECEPCAO_PRODUTO", "ID_ENTIDADE", Type::Number},
    {"KOLVA_VEN.ENTIDADE", "ID_ENTIDADE", Type::Number},
    {"KOLVA_VEN.ENTIDADE", "NOME", Type::Text},
    {"KOLVA_VEN.ITEM_LOTE_DEVOLUCAO", "ID_ITEM_LOTE_DEVOLUCAO", Type::Number},
    {"KOLVA_VEN.ITEM_LOTE_DEVOLUCAO", "ID_BOLETIM_OCORRENCIA_DEV_ITEM", Type::Number},
    {"KOLVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", "ID_BOLETIM_OCORRENCIA_DEV_ITEM", Type::Number},
    {"KOLVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", "ID_BOLETIM_OCORRENCIA_DEV", Type::Number},
    {"KOLVA_VEN.BOLETIM_OCORRENCIA_DEV", "ID_BOLETIM_OCORRENCIA_DEV", Type::Number},
    {"KOLVA_VEN.BOLETIM_OCORRENCIA_DEV", "CODIGO_CLIENTE", Type::Number},
    {"KOLVA_FIN.CLIENTE", "CODIGO_CLIENTE", Type::Number},
    {"KOLVA_FIN.CLIENTE", "ID_ENTIDADE", Type::Number},
    {"KOLVA_FIN.CLIENTE", "RAZAO_SOCIAL", Type::Text},
    {"KOLVA_PCP.PARAMETROS", "CODIGO_EMPRESA", Type::Number},
    {"KOLVA_PCP.PARAMETROS", "IMPRIME_LOTE_ABATE_TESTEIRA", Type::Number},
    {"KOLVA_VEN.PARAMETROS", "CODIGO_EMPRESA", Type::Number},
    {"KOLVA_VEN.PARAMETROS", "ALMOXARIFADO_PADRAO", Type::Number},
    {"KOLVA_PCP.LOTE_ENTRADA", "CODIGO_ALMOXARIFADO", Type::Number},
    {"KOLVA_PCP.LOTE_ENTRADA", "EXPEDIDO", Type::Number},
    {"KOLVA_PCP.LOTE_ENTRADA", "CANCELADO", Type::Number},
    {"KOLVA_PCP.LOTE_ENTRADA", "DATA_MOVIMENTACAO_SAIDA", Type::Date},
    {"KOLVA_PCP.LOTE_ENTRADA", "DATA_PRODUCAO", Type::Date},
    {"KOLVA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", Type::Number},
    {"KOLVA_VEN.PRODUTO", "CODIGO_PRODUTO", Type::Text},
    {"KOLVA_VEN.PRODUTO", "DESCRICAO", Type::Text},
    {"KOLVA_VEN.PRODUTO", "SEQUENCIAL_LINHA", Type::Number},
    {"KOLVA_VEN.PRODUTO", "ID_TIPO_CONSERVACAO", Type::Number},
    {"KOLVA_VEN.PRODUTO_MIX", "ID_PRODUTO_MIX", Type::Number},
    {"KOLVA_VEN.PRODUTO_MIX", "DESCRICAO", Type::Text},
    {"KOLVA_VEN.PRODUTO_MIX_ITEM", "ID_PRODUTO_MIX", Type::Number},
    {"KOLVA_VEN.PRODUTO_MIX_ITEM", "SEQUENCIAL_PRODUTO", Type::Number},
    {"KOLVA_MAT.ESPECIE", "CODIGO_ESPECIE", Type::Text},
    {"KOLVA_MAT.ESPECIE", "DESCRICAO", Type::Text},
    {"KOLVA_PEC.LOTE_ABATE", "ID_ORDEM_COMPRA_GADO", Type::Number},
    {"KOLVA_PEC.LOTE_ABATE", "NUMERO_LOTE", Type::Number},
    {"KOLVA_PEC.LOTE_ABATE", "DATA", Type::Date},
    {"KOLVA_PEC.LOTE_ABATE", "SEQUENCIA", Type::Number},
    {"KOLVA_PEC.ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO", Type::Number},
    {"KOLVA_PEC.ORDEM_COMPRA_GADO", "CODIGO_EMPRESA", Type::Number},
    {"KOLVA.KOLVA_SESSION", "NAME", Type::Text},
    {"KOLVA.KOLVA_SESSION", "C_VALUE", Type::Text},
    {"KOLVA.KOLVA_SESSION", "N_VALUE", Type::Number},
    {"KOLVA.USUARIO_EMPRESA", "USUARIO", Type::Text},
    {"KOLVA.USUARIO_EMPRESA", "CODIGO_EMPRESA", Type::Number},
    {"KOLVA.CLAUSULA_IN", "CHAVE", Type::Number},
    {"KOLVA.CLAUSULA_IN", "NUMERO", Type::Number},
    {"KOLVA.CLAUSULA_IN", "DATA", Type::Date},
    {"KOLVA.CLAUSULA_IN", "CARACTER", Type::Text},
    {"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO", "CODIGO_EMPRESA", Type::Number},
    {"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO", "DATA", Type::Date},
    {"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO", "CHAVE", Type::Number},
    {"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO", "ESPECIE", Type::Text},
    {"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO", "DOCUMENTO", Type::Text},
    {"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO", "DESCRICAO_ERRO", Type::Text},
    {"DUAL", "DUMMY", Type::Text},
};

// The declared types of the host, as the dialect layer classifies them.
bool Matches(const std::string& declared, Type type) {
  // The comparisons are exact and case-sensitive. "NUMBER" and "INTEGER" count as numbers, while
  // "NUMERIC" or "number" do not.
  switch (type) {
    case Type::Number:
      return declared == "NUMBER" || declared == "INTEGER";
    case Type::Date:
      return declared == "DATE";
    case Type::Text:
      // Any VARCHAR2 with a length passes, for example "VARCHAR2(40)". A bare "VARCHAR2" or "TEXT"
      // fails.
      return declared.rfind("VARCHAR2(", 0) == 0;
    case Type::Blob:
      return declared == "BLOB";
  }
  // Reached only by a Type value outside the four enumerators.
  return false;
}

// Each test gets a fresh TestDb holding the host schema and the session objects.
class HostSchema : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host schema is created before the session objects.
    est03::db::CreateHostSchema(db.get());
    est03::db::CreateSessionObjects(db.get());
  }
  TestDb db;
};

TEST_F(HostSchema, HasEveryColumnTheStatementsReadWithItsType) {
  for (const ColumnCase& c : kColumns) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    est03::testing::Cell declared = db.one("SELECT type FROM pragma_table_info(?1) WHERE name = ?2",
                                           {std::string(c.table), std::string(c.column)});
    // These ASSERTs end the test at the first missing column. The EXPECT on the type lets a
    // mismatch be reported while the loop goes on.
    ASSERT_TRUE(declared.error.empty()) << declared.error;
    ASSERT_FALSE(declared.isNull()) << "column missing";
    EXPECT_TRUE(Matches(declared.text, c.type)) << "declared " << declared.text;
  }
}

TEST_F(HostSchema, EveryHostTableHasAPrimaryKey) {
  // The session tables and DUAL are lists without a key, as in the host.
  for (const std::string& table : db.rows("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                          "AND name NOT LIKE 'sqlite%' AND name <> 'DUAL'")) {
    SCOPED_TRACE(table);
    EXPECT_GT(db.integer("SELECT COUNT(*) FROM pragma_table_info(?1) WHERE pk > 0", {table}), 0);
  }
}

// expected is a fragment that must appear somewhere in the plan text.
struct PlanCase {
  const char* name;
  const char* sql;
  const char* expected;  // what EXPLAIN QUERY PLAN must say
};

// The lookups that the report's templates, detail lists and lookups repeat per row: each one an index search.
const PlanCase kPlans[] = {
    {"detail list by product and production date",
     "SELECT PESO FROM \"KOLVA.V_POSICAO_ETIQUETA\" WHERE SEQUENCIAL_PRODUTO = 101 AND DATA_PRODUCAO = 45000",
     "USING INDEX KOLVA.V_POSICAO_ETIQUETA_PRODUTO (SEQUENCIAL_PRODUTO=? AND DATA_PRODUCAO=?)"},
    {"detail list by product", "SELECT PESO FROM \"KOLVA.V_POSICAO_ETIQUETA\" WHERE SEQUENCIAL_PRODUTO = 101",
     "USING INDEX KOLVA.V_POSICAO_ETIQUETA_PRODUTO (SEQUENCIAL_PRODUTO=?)"},
    {"box list of one kind, by production date, boxes outside it passed over in the index",
     "SELECT PESO FROM \"KOLVA.V_POSICAO_ETIQUETA\" WHERE SEQUENCIAL_PRODUTO = 101 AND TIPO = 'E' "
     "AND ID_CAMARA IS NULL AND CANCELADO = 0 AND EXPEDIDO = 0 ORDER BY DATA_PRODUCAO",
     "USING INDEX KOLVA.V_POSICAO_ETIQUETA_PRODUTO_TIPO (SEQUENCIAL_PRODUTO=? AND TIPO=?)"},
    {"line filter", "SELECT PESO FROM \"KOLVA.V_POSICAO_ETIQUETA\" WHERE SEQUENCIAL_LINHA = 3",
     "USING INDEX KOLVA.V_POSICAO_ETIQUETA_LINHA"},
    {"warehouse filter", "SELECT PESO FROM \"KOLVA.V_POSICAO_ETIQUETA\" WHERE CODIGO_ALMOXARIFADO = 10",
     "USING INDEX KOLVA.V_POSICAO_ETIQUETA_ALMOX"},
    {"chamber filter", "SELECT PESO FROM \"KOLVA.V_POSICAO_ETIQUETA\" WHERE ID_CAMARA = 2",
     "USING INDEX KOLVA.V_POSICAO_ETIQUETA_CAMARA"},
    {"production period",
     "SELECT PESO FROM \"KOLVA.V_POSICAO_ETIQUETA\" WHERE DATA_PRODUCAO BETWEEN 45000 AND 45030",
     "USING INDEX KOLVA.V_POSICAO_ETIQUETA_DATA"},
    {"quartering of a box",
     "SELECT Q.BANDA FROM \"KOLVA.V_POSICAO_ETIQUETA\" V LEFT JOIN \"KOLVA_PCP.QUARTEIO\" Q "
     "ON Q.ID_LOTE_ENTRADA = V.ID WHERE V.ID = 7",
     "USING INDEX KOLVA_PCP.QUARTEIO_LOTE_ENTRADA"},
    {"automatic production of a box",
     "SELECT PA.ID_PRE_ETIQUETA FROM \"KOLVA.V_POSICAO_ETIQUETA\" V JOIN \"KOLVA_PCP.PRODUCAO_AUTOMATICA\" PA "
     "ON PA.ID_LOTE_ENTRADA = V.ID WHERE V.ID = 7",
     "USING INDEX KOLVA_PCP.PRODUCAO_AUTOMATICA_LOTE_ENTRADA"},
    {"planning item of a table and product",
     "SELECT RASTREABILIDADE FROM \"KOLVA_PCP.ITEM_TABELA_PCP\" WHERE ID_TABELA_PCP = 3 AND SEQUENCIAL_PRODUTO = "
     "101",
     "USING INDEX KOLVA_PCP.ITEM_TABELA_PCP_TABELA"},
    {"chamber by code", "SELECT DESCRICAO FROM \"KOLVA_MAT.CAMARA\" WHERE CODIGO_CAMARA = 101",
     "USING INDEX KOLVA_MAT.CAMARA_CODIGO"},
    {"address by chamber and code",
     "SELECT DESCRICAO FROM \"KOLVA_MAT.ENDERECO_ALMOXARIFADO\" WHERE ID_CAMARA = 1 AND BUSCA = 101001",
     "USING INDEX KOLVA_MAT.ENDERECO_ALMOXARIFADO_CAMARA"},
    {"line by code", "SELECT DESCRICAO FROM \"KOLVA_VEN.LINHA\" WHERE CODIGO_LINHA = '10'",
     "USING INDEX KOLVA_VEN.LINHA_CODIGO"},
    {"warehouse by key", "SELECT NOME FROM \"KOLVA_MAT.ALMOXARIFADO\" WHERE CODIGO_ALMOXARIFADO = 10",
     "USING INTEGER PRIMARY KEY"},
};

// The rows of EXPLAIN QUERY PLAN are joined with newlines. The test only checks that the expected
// fragment occurs somewhere in them, so extra steps in the plan do not fail it.
TEST_F(HostSchema, RepeatedLookupsSearchAnIndex) {
  for (const PlanCase& c : kPlans) {
    SCOPED_TRACE(c.name);
    std::string plan;
    for (const std::string& row : db.rows(std::string("EXPLAIN QUERY PLAN ") + c.sql)) plan += row + "\n";
    EXPECT_NE(plan.find(c.expected), std::string::npos) << plan;
  }
}

// DUAL must hold exactly one row with 'X'. Both an insert and a delete must fail with ORA-01031 in
// the message.
TEST_F(HostSchema, DualHasExactlyOneRowWhateverIsTried) {
  EXPECT_EQ(db.rows("SELECT DUMMY FROM DUAL"), std::vector<std::string>{"X"});
  EXPECT_NE(db.one("INSERT INTO DUAL VALUES ('Y')").error.find("ORA-01031"), std::string::npos);
  EXPECT_NE(db.one("DELETE FROM DUAL").error.find("ORA-01031"), std::string::npos);
  // Creating the schema again must leave one row in DUAL, not add a second one.
  est03::db::CreateHostSchema(db.get());
  EXPECT_EQ(db.rows("SELECT DUMMY FROM DUAL"), std::vector<std::string>{"X"});
}

// One row goes into a host table and one into a staging table on the same connection. Running both
// creators again must keep both rows.
TEST_F(HostSchema, CreatingAgainKeepsTheData) {
  db.exec("INSERT INTO \"KOLVA_VEN.LINHA\" (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, '10', 'X')");
  db.exec("INSERT INTO \"KOLVA.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (2, 5)");
  est03::db::CreateHostSchema(db.get());
  est03::db::CreateSessionObjects(db.get());
  EXPECT_EQ(db.integer("SELECT COUNT(*) FROM \"KOLVA_VEN.LINHA\""), 1);
  EXPECT_EQ(db.integer("SELECT COUNT(*) FROM \"KOLVA.CLAUSULA_IN\""), 1);
}

TEST(HostSchemaFailure, LeavesNothingHalfCreated) {
  TestDb db;
  // An object of the host's name that is not a table: the indexes on it cannot be built.
  db.exec("CREATE VIEW \"KOLVA_MAT.CAMARA\" AS SELECT 1 AS ID_CAMARA");
  EXPECT_THROW(est03::db::CreateHostSchema(db.get()), est03::DatabaseError);
  // The view does not count as a table. A zero here means none of the host tables created before
  // the failure remained.
  EXPECT_EQ(db.integer("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table'"), 0);
}

// KOLVA.CLAUSULA_IN behaves as a global temporary table: each connection sees only its own rows, and the rows
// never reach the file.
TEST(SessionObjects, StagingRowsArePrivateToTheirConnection) {
  TemporaryFolder folder("hostdb");
  const std::string path = folder.file("session_objects.db").string();
  // Both connections open the same file. The host schema is created only once, because it lives in
  // the file, while each connection creates its own session objects.
  TestDb first(path), second(path);
  est03::db::CreateHostSchema(first.get());
  est03::db::CreateSessionObjects(first.get());
  est03::db::CreateSessionObjects(second.get());

  first.exec("INSERT INTO \"KOLVA.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (2, 1234)");
  second.exec("INSERT INTO \"KOLVA.CLAUSULA_IN\" (CHAVE, CARACTER) VALUES (3, 'DEV'), (3, 'PRO')");
  EXPECT_EQ(first.rows("SELECT CHAVE, NUMERO, CARACTER FROM \"KOLVA.CLAUSULA_IN\""),
            std::vector<std::string>{"2|1234|<null>"});
  EXPECT_EQ(second.integer("SELECT COUNT(*) FROM \"KOLVA.CLAUSULA_IN\" WHERE CHAVE = 3"), 2);
  // The second connection's delete of key 2 finds nothing of its own, so the first connection's
  // row survives.
  second.exec("DELETE FROM \"KOLVA.CLAUSULA_IN\" WHERE CHAVE = 2");
  EXPECT_EQ(first.integer("SELECT COUNT(*) FROM \"KOLVA.CLAUSULA_IN\""), 1);

  // INCONSISTENCIA_CONTABILIZACAO is per connection too. A row inserted by the first connection is
  // not seen by the second.
  first.exec("INSERT INTO \"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO\" (CHAVE) VALUES (1)");
  EXPECT_EQ(second.integer("SELECT COUNT(*) FROM \"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO\""), 0);

  // A third connection that never called CreateSessionObjects gets "no such table". This shows the
  // staging tables were never written into the file.
  TestDb third(path);
  EXPECT_NE(third.one("SELECT COUNT(*) FROM \"KOLVA.CLAUSULA_IN\"").error.find("no such table"),
            std::string::npos);
}

}  // namespace
