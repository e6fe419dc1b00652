// Oracle's "(+)" outer joins through the dialect layer: the shapes the templates use and the errors Oracle
// raises. Fixture: boxes 1-6; box 1 and 5 lie in chamber 1, box 3 in chamber 2 (not available for sale), box 6
// in chamber 3 (no description); quartering rows for boxes 1 (side 1, record 100), 2 (side 2, record 101) and
// 3 (no side, record 102); records 100 and 101 name slaughter line 1, record 101 line 2 for side 2, record 102
// none.
#include <gtest/gtest.h>

#include "tests/support/oracle_db.h"

namespace est03::db::oracle::test {
namespace {

// One query with its expected rows in order. Each row is its column values joined by "|", with
// NULL for a null value, as the expected strings show.
struct Case {
  const char* what;
  std::string sql;
  std::vector<std::string> rows;
};

// The four-table FROM list for the chain cases: box, quartering, slaughter record and slaughter
// line. kFromBoxAndSide stops at quartering.
const std::string kFrom =
    " FROM KOLVA.V_POSICAO_ETIQUETA V, KOLVA_PCP.QUARTEIO Q, KOLVA_PEC.REGISTRO_ABATE R, KOLVA_PEC.LINHA_ABATE "
    "LA ";
const std::string kFromBoxAndSide = " FROM KOLVA.V_POSICAO_ETIQUETA V, KOLVA_PCP.QUARTEIO Q ";

// Each case runs through the dialect layer and must return exactly the rows Oracle gives for the
// same (+) shape over the fixture.
TEST(OracleOuterJoin, Shapes) {
  OracleDb db;
  // Worked examples. With the mark on the right of =, all six boxes stay. Boxes 2 and 4 have no
  // chamber, and box 6's chamber has no description, so those three show NULL. Under the marked
  // NVL(Q.BANDA(+), 1) = 1, box 2's side-2 row fails the ON condition, so the box stays with NULL.
  // Box 3 has no side, NVL makes it 1, and it keeps record 102. Left unmarked, the same condition
  // filters after the join and drops box 2. Likewise, the marked NAO_DISPONIVEL_VENDA(+) = 0 keeps
  // box 3 but blanks its chamber.
  std::vector<Case> cases = {
      {"mark on the right of =",
       "SELECT V.ID, CA.DESCRICAO FROM KOLVA.V_POSICAO_ETIQUETA V, KOLVA_MAT.CAMARA CA "
       "WHERE V.ID_CAMARA = CA.ID_CAMARA(+) ORDER BY V.ID",
       {"1|Câmara Fria A", "2|NULL", "3|Câmara Fria B", "4|NULL", "5|Câmara Fria A", "6|NULL"}},
      {"mark on the left, optional table first in FROM",
       "SELECT V.ID, CA.CODIGO_CAMARA FROM KOLVA_MAT.CAMARA CA, KOLVA.V_POSICAO_ETIQUETA V "
       "WHERE CA.ID_CAMARA (+) = V.ID_CAMARA ORDER BY V.ID",
       {"1|11", "2|NULL", "3|12", "4|NULL", "5|11", "6|13"}},
      {"a chain",
       "SELECT V.ID, LA.DESCRICAO" + kFrom +
           "WHERE V.ID = Q.ID_LOTE_ENTRADA(+) AND Q.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE(+) "
           "AND R.ID_LINHA_ABATE = LA.ID_LINHA_ABATE(+) ORDER BY V.ID",
       {"1|Linha 1", "2|Linha 1", "3|NULL", "4|NULL", "5|NULL", "6|NULL"}},
      {"the chain written backwards",
       "SELECT V.ID, LA.DESCRICAO FROM KOLVA_PEC.LINHA_ABATE LA, "
       "KOLVA_PEC.REGISTRO_ABATE R, KOLVA_PCP.QUARTEIO Q, KOLVA.V_POSICAO_ETIQUETA V "
       "WHERE LA.ID_LINHA_ABATE(+) = R.ID_LINHA_ABATE AND R.ID_REGISTRO_ABATE(+) = "
       "Q.ID_REGISTRO_ABATE AND Q.ID_LOTE_ENTRADA(+) = V.ID ORDER BY V.ID",
       {"1|Linha 1", "2|Linha 1", "3|NULL", "4|NULL", "5|NULL", "6|NULL"}},
      {"a join on an expression of the parent (side 2 falls back to side 1)",
       "SELECT V.ID, LA.DESCRICAO" + kFrom +
           "WHERE V.ID = Q.ID_LOTE_ENTRADA AND Q.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE AND "
           "nvl(R.ID_LINHA_ABATE_B, R.ID_LINHA_ABATE) = LA.ID_LINHA_ABATE (+) ORDER BY V.ID",
       {"1|Linha 1", "2|Linha 2", "3|NULL"}},
      {"a table outer-joined to two tables",
       "SELECT V.ID, LA.DESCRICAO FROM KOLVA_PEC.LINHA_ABATE LA, "
       "KOLVA.V_POSICAO_ETIQUETA V, KOLVA_PCP.QUARTEIO Q WHERE V.ID = "
       "Q.ID_LOTE_ENTRADA AND LA.ID_LINHA_ABATE(+) = V.SEQUENCIAL_LINHA AND "
       "LA.ID_LINHA_ABATE(+) = Q.BANDA ORDER BY V.ID",
       {"1|Linha 1", "2|NULL", "3|NULL"}},
      {"an unmarked condition on the optional table filters after the join",
       "SELECT V.ID FROM KOLVA.V_POSICAO_ETIQUETA V, KOLVA_MAT.CAMARA CA WHERE V.ID_CAMARA = CA.ID_CAMARA(+) "
       "AND NVL(CA.NAO_DISPONIVEL_VENDA, 0) = 0 ORDER BY V.ID",
       {"1", "2", "4", "5", "6"}},
      {"a marked constant condition joins the ON clause",
       "SELECT V.ID, CA.DESCRICAO FROM KOLVA.V_POSICAO_ETIQUETA V, "
       "KOLVA_MAT.CAMARA CA WHERE V.ID_CAMARA = CA.ID_CAMARA(+) "
       "AND CA.NAO_DISPONIVEL_VENDA(+) = 0 ORDER BY V.ID",
       {"1|Câmara Fria A", "2|NULL", "3|NULL", "4|NULL", "5|Câmara Fria A", "6|NULL"}},
      {"a marked NVL condition joins the ON clause",
       "SELECT V.ID, Q.ID_REGISTRO_ABATE" + kFromBoxAndSide +
           "WHERE V.ID = Q.ID_LOTE_ENTRADA(+) AND NVL(Q.BANDA(+), 1) = 1 "
           "ORDER BY V.ID",
       {"1|100", "2|NULL", "3|102", "4|NULL", "5|NULL", "6|NULL"}},
      {"the same condition unmarked drops the side-2 box",
       "SELECT V.ID" + kFromBoxAndSide +
           "WHERE V.ID = Q.ID_LOTE_ENTRADA (+) AND "
           "nvl(q.banda,1) = 1 ORDER BY V.ID",
       {"1", "3", "4", "5", "6"}},
      {"a marked condition on a table with no outer join is a plain filter",
       "SELECT V.ID" + kFromBoxAndSide + "WHERE V.ID = Q.ID_LOTE_ENTRADA AND Q.BANDA(+) = 2",
       {"2"}},
      {"a marked condition naming the parent again joins the ON clause",
       "SELECT V.ID, CA.CODIGO_CAMARA FROM KOLVA.V_POSICAO_ETIQUETA V, KOLVA_MAT.CAMARA CA "
       "WHERE V.ID_CAMARA = CA.ID_CAMARA(+) AND CA.CODIGO_CAMARA(+) = 12 + 0 * V.ID AND V.ID < 4 ORDER BY V.ID",
       {"1|NULL", "2|NULL", "3|12"}},
      {"each union branch joins on its own",
       "SELECT V.ID, CA.CODIGO_CAMARA FROM KOLVA.V_POSICAO_ETIQUETA V, "
       "KOLVA_MAT.CAMARA CA WHERE V.ID_CAMARA = CA.ID_CAMARA(+) AND V.ID = 2 "
       "UNION ALL SELECT V.ID, CA.CODIGO_CAMARA FROM KOLVA.V_POSICAO_ETIQUETA V, "
       "KOLVA_MAT.CAMARA CA WHERE V.ID_CAMARA = CA.ID_CAMARA AND V.ID = 2",
       {"2|NULL"}},
      {"an inline view with its own outer join, itself outer-joined",
       "SELECT L.DESCRICAO, X.ID, X.CAM FROM KOLVA_VEN.LINHA L, (SELECT V.ID, V.SEQUENCIAL_LINHA, "
       "CA.CODIGO_CAMARA CAM FROM KOLVA.V_POSICAO_ETIQUETA V, KOLVA_MAT.CAMARA CA WHERE V.ID_CAMARA = "
       "CA.ID_CAMARA(+) AND V.TIPO = 'E') X WHERE L.SEQUENCIAL_LINHA = X.SEQUENCIAL_LINHA(+) ORDER BY 1, 2",
       {"Bovinos|1|11", "Bovinos|2|NULL", "Bovinos|3|12", "Miúdos|4|NULL", "Suínos|NULL|NULL"}},
      {"an outer join inside a correlated sub-select",
       "SELECT L.DESCRICAO, (SELECT COUNT(CA.ID_CAMARA) FROM KOLVA.V_POSICAO_ETIQUETA V, KOLVA_MAT.CAMARA CA "
       "WHERE V.ID_CAMARA = CA.ID_CAMARA(+) AND V.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA) FROM KOLVA_VEN.LINHA L "
       "ORDER BY 1",
       {"Bovinos|3", "Miúdos|0", "Suínos|0"}},
      {"ANSI joins without marks",
       "SELECT V.ID, CA.CODIGO_CAMARA FROM KOLVA.V_POSICAO_ETIQUETA V LEFT OUTER JOIN "
       "KOLVA_MAT.CAMARA CA ON CA.ID_CAMARA = V.ID_CAMARA JOIN KOLVA_VEN.LINHA L ON "
       "L.SEQUENCIAL_LINHA = V.SEQUENCIAL_LINHA WHERE V.ID > 3 ORDER BY 1",
       {"4|NULL", "5|11"}},
  };
  // A failing case is reported with its label and SQL, and the loop goes on to the rest.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // The comparison is order-sensitive, which is why each case ends with ORDER BY, or yields a
      // single row.
      EXPECT_EQ(db.rows(c.sql), c.rows) << c.sql;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << c.sql;
    }
  }
}

// FROM lists the chain backwards, yet the translation must start from V, the only table with no
// mark on it. Each optional table must then be LEFT JOINed after the table it depends on: Q, then
// R, then LA. No table may be attached by a CROSS join.
TEST(OracleOuterJoin, EmitsLeftJoinsInDependencyOrderAndNeverCrossJoin) {
  OracleDb db;
  Translation tr = db.translate(
      "SELECT V.ID FROM KOLVA_PEC.LINHA_ABATE LA, KOLVA_PEC.REGISTRO_ABATE R, KOLVA_PCP.QUARTEIO Q, "
      "KOLVA.V_POSICAO_ETIQUETA V WHERE LA.ID_LINHA_ABATE(+) = R.ID_LINHA_ABATE AND R.ID_REGISTRO_ABATE(+) = "
      "Q.ID_REGISTRO_ABATE AND Q.ID_LOTE_ENTRADA(+) = V.ID AND V.ID > 0");
  // The first statement the translation emits; at() throws if there is none.
  const std::string& sql = tr.statements.at(0);
  // Table names come out as single quoted identifiers that include the schema, and aliases are
  // quoted too. The searches match that exact spelling.
  size_t v = sql.find("\"KOLVA.V_POSICAO_ETIQUETA\" AS \"V\"");
  size_t q = sql.find("LEFT JOIN \"KOLVA_PCP.QUARTEIO\" AS \"Q\" ON");
  size_t r = sql.find("LEFT JOIN \"KOLVA_PEC.REGISTRO_ABATE\" AS \"R\" ON");
  size_t la = sql.find("LEFT JOIN \"KOLVA_PEC.LINHA_ABATE\" AS \"LA\" ON");
  ASSERT_NE(v, std::string::npos) << sql;
  // The find positions must increase in join order, V < Q < R < LA.
  EXPECT_TRUE(v < q && q < r && r < la) << sql;
  EXPECT_EQ(sql.find("CROSS"), std::string::npos) << sql;
  // The conjunct without a mark, V.ID > 0, must stay in WHERE rather than move into any ON clause.
  EXPECT_NE(sql.find("WHERE \"V\".\"ID\" > 0"), std::string::npos) << "unmarked conjuncts stay in WHERE: " << sql;
}

// Each fragment is appended to one fixed two-table query. The error text only has to contain the
// expected code or message, so a code alone is enough, as in the IN case.
TEST(OracleOuterJoin, OracleErrors) {
  OracleDb db;
  struct ErrorCase {
    const char* what;
    std::string where;
    const char* message;
  } cases[] = {
      {"a mark under OR", "V.ID = Q.ID_LOTE_ENTRADA(+) OR V.ID = 5",
       "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
      {"a mark under IN", "V.ID = Q.ID_LOTE_ENTRADA(+) AND Q.BANDA(+) IN (1, 2)", "ORA-01719"},
      {"marks on two tables", "V.ID(+) = Q.ID_LOTE_ENTRADA(+)",
       "ORA-01468: a predicate may reference only one outer-joined table"},
      {"a cycle", "V.ID = Q.ID_LOTE_ENTRADA(+) AND V.ID(+) = Q.ID_LOTE_ENTRADA",
       "ORA-01416: two tables cannot be outer-joined to each other"},
      {"a mark against a sub-select", "Q.ID_LOTE_ENTRADA(+) = (SELECT 1 FROM DUAL)",
       "ORA-01799: a column may not be outer-joined to a subquery"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error =
        db.error("SELECT V.ID FROM KOLVA.V_POSICAO_ETIQUETA V, KOLVA_PCP.QUARTEIO Q WHERE " + c.where);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // A (+) mark in the select list raises ORA-30563. The next check raises ORA-25156 for a (+) mark
  // in a query that already uses ANSI JOIN syntax.
  EXPECT_NE(db.error("SELECT CA.ID_CAMARA(+) FROM KOLVA_MAT.CAMARA CA").find("ORA-30563"), std::string::npos);
  EXPECT_NE(db.error("SELECT 1 FROM KOLVA.V_POSICAO_ETIQUETA V JOIN KOLVA_MAT.CAMARA CA ON 1 = 1 "
                     "WHERE V.ID_CAMARA = CA.ID_CAMARA(+)")
                .find("ORA-25156"),
            std::string::npos);
}

}  // namespace
}  // namespace est03::db::oracle::test
