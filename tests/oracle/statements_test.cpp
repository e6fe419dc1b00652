// Parameter slots, DML, anonymous blocks and SET ROLE through the dialect layer.
#include <gtest/gtest.h>

#include "db/datetime.h"
#include "db/segments.h"
#include "tests/support/oracle_db.h"

namespace est03::db::oracle::test {
namespace {

// Each case lists the slot names a translation must report for one statement: upper-cased, one per
// distinct name, in order of first use. So :Chave, :CHAVE and :chave collapse into CHAVE ahead of
// OUTRA. A switched-off segment drops even its ::P_LINHA, which outside a segment is refused (see
// the escaped-colon test).
TEST(OracleSlots, OneSlotPerNameInOrderOfFirstUse) {
  OracleDb db;
  struct Case {
    const char* what;
    const char* sql;
    // The SYSDATE case expects the slot name " SYSDATE" with a leading blank, placed after every
    // named parameter although SYSDATE comes first in the text, and both spellings share it; a
    // numbered name such as :1 keeps its digits as the name.
    std::vector<std::string> slots;
  } cases[] = {
      {"names without regard to case share a slot",
       "SELECT :Chave, :CHAVE, :chave, :Outra FROM DUAL",
       {"CHAVE", "OUTRA"}},
      {"parameters inside comments vanish", "SELECT :A /* :B */ FROM DUAL -- :C\n WHERE 1 = :D", {"A", "D"}},
      {"a switched-off segment's parameters vanish",
       "SELECT :P_LINHA FROM DUAL WHERE 1 = 1 /*P_LINHA(R) AND 1 = ::P_LINHA P_LINHA(R)*/",
       {"P_LINHA"}},
      {"literals and quoted names hold no parameters", "SELECT ':X' \"A:Y\" FROM DUAL", {}},
      {"SYSDATE takes one hidden slot after the parameters",
       "SELECT SYSDATE, :A, sysdate FROM DUAL",
       {"A", " SYSDATE"}},
      {"numbered names", "select kolva.so_numero(:1) mensagem from dual", {"1"}},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE labels any failure in this iteration with the case text, so a failing row names
    // itself and the loop goes on.
    SCOPED_TRACE(c.what);
    // A throw from translate becomes a failure of this case alone instead of ending the test, so
    // the remaining cases still run.
    try {
      EXPECT_EQ(db.translate(c.sql).slotNames, c.slots);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST(OracleSlots, EveryOccurrenceTakesTheNamesOneValue) {
  OracleDb db;
  // One binding of codigo feeds all three spellings: 4 + 4 gives 8 and 4 || 'x' gives 4x, and the
  // expected row joins the two cells with |.
  EXPECT_EQ(db.rows("SELECT :Codigo + :CODIGO, :codigo || 'x' FROM DUAL", {Num("codigo", 4)}),
            std::vector<std::string>{"8|4x"});
  EXPECT_EQ(db.rows("SELECT NVL(:T, 'vazio') FROM DUAL", {Text("T", "")}), std::vector<std::string>{"vazio"})
      << "an empty text is bound as NULL";
  EXPECT_EQ(db.value("SELECT 'a::b' FROM DUAL"), "a::b") << "a literal is never scanned";
}

TEST(OracleSlots, AnEscapedColonOutsideCommentsAndLiteralsIsRefused) {
  OracleDb db;
  EXPECT_NE(db.error("SELECT 1 FROM DUAL WHERE 1 = ::X").find("Oracle dialect"), std::string::npos);
}

TEST(OracleStatements, DmlAsTheLookupsWriteIt) {
  OracleDb db;
  // DELETE without FROM must still be read as one DML statement with the single slot CHAVE.
  Translation tr = db.translate("DELETE KOLVA.CLAUSULA_IN WHERE CHAVE = :Chave");
  EXPECT_EQ(tr.kind, Translation::Kind::Dml);
  ASSERT_EQ(tr.statements.size(), 1u);
  EXPECT_EQ(tr.slotNames, std::vector<std::string>{"CHAVE"});

  // The three inserts differ only in the target column and bind :DADOS as text each time, so the
  // column's type decides the conversion: NUMERO reads "1,5" as 1.5, DATA reads the DD/MM/YYYY
  // HH24:MI:SS form, and CARACTER keeps the text, an empty one becoming NULL.
  const char* insertNumber = "INSERT INTO KOLVA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )";
  const char* insertDate = "INSERT INTO KOLVA.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )";
  const char* insertText = "INSERT INTO KOLVA.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )";
  // key binds CHAVE as an Integer parameter with the given value.
  auto key = [](double k) { return Param{"CHAVE", ParamType::Integer, k}; };
  // execute returns the affected row count, 1 for each single-row insert.
  EXPECT_EQ(db.execute(insertNumber, {key(2), Text("DADOS", "3")}), 1);
  EXPECT_EQ(db.execute(insertNumber, {key(2), Text("DADOS", "1,5")}), 1);
  EXPECT_EQ(db.execute(insertDate, {key(5), Text("DADOS", "15/03/2024 10:30:00")}), 1);
  EXPECT_EQ(db.execute(insertText, {key(3), Text("DADOS", "DEV")}), 1);
  EXPECT_EQ(db.execute(insertText, {key(3), Text("DADOS", "")}), 1);
  // Ascending order puts 1.5 before 3 under key 2 and NULL after DEV under key 3; the number bound
  // as "1,5" prints as 1.5.
  EXPECT_EQ(db.rows("SELECT CHAVE, NUMERO, TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI'), CARACTER FROM KOLVA.CLAUSULA_IN "
                    "ORDER BY CHAVE, NUMERO, CARACTER"),
            (std::vector<std::string>{"2|1.5|NULL|NULL", "2|3|NULL|NULL", "3|NULL|NULL|DEV", "3|NULL|NULL|NULL",
                                      "5|NULL|15/03/2024 10:30|NULL"}));
  // Key 2 holds the numbers 1.5 and 3, and only view row 4 has a QUANTIDADE among them.
  EXPECT_EQ(db.rows("SELECT ID FROM KOLVA.V_POSICAO_ETIQUETA V WHERE V.QUANTIDADE IN (SELECT NUMERO FROM "
                    "KOLVA.CLAUSULA_IN WHERE CHAVE = 2)"),
            std::vector<std::string>{"4"});
  EXPECT_NE(db.error("SELECT ID FROM KOLVA.V_POSICAO_ETIQUETA V WHERE V.ID IN (SELECT CARACTER FROM "
                     "KOLVA.CLAUSULA_IN)")
                .find("ORA-01722"),
            std::string::npos)
      << "texts of a sub-select compared with a number are converted, and DEV is no number";

  // Text that is no number fails with ORA-01722, and the impossible 31 February fails with
  // ORA-01861.
  EXPECT_NE(db.error(insertNumber, {key(2), Text("DADOS", "abc")}).find("ORA-01722"), std::string::npos);
  EXPECT_NE(db.error(insertDate, {key(5), Text("DADOS", "31/02/2024")}).find("ORA-01861"), std::string::npos);
  // Five inserts succeeded, two under key 2 and three under keys 3, 3 and 5, so the final delete
  // counting 3 shows neither failed insert left a row.
  EXPECT_EQ(db.execute("DELETE KOLVA.CLAUSULA_IN WHERE CHAVE = :Chave", {key(2)}), 2);
  EXPECT_EQ(db.execute("DELETE FROM KOLVA.CLAUSULA_IN", {}), 3);
}

TEST(OracleStatements, InsertSelectAndUpdate) {
  OracleDb db;
  // INSERT ... SELECT reports as many rows as the select produced, five view rows of TIPO 'E'
  // here.
  EXPECT_EQ(db.execute("INSERT INTO KOLVA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) SELECT 4, SEQUENCIAL_PRODUTO, "
                       "CODIGO_PRODUTO FROM KOLVA.V_POSICAO_ETIQUETA WHERE TIPO = 'E'"),
            5);
  EXPECT_EQ(db.execute("INSERT INTO KOLVA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 6, CODIGO_PRODUTO FROM "
                       "KOLVA.V_POSICAO_ETIQUETA WHERE ID = 4"),
            1)
      << "a text selected into a number column is converted";
  // 2002 means the CODIGO_PRODUTO text of view row 4 was stored as the number 2001.
  EXPECT_EQ(db.value("SELECT NUMERO + 1 FROM KOLVA.CLAUSULA_IN WHERE CHAVE = 6"), "2002");
  // The correlated sub-select counts view rows per chamber; one chamber has a NULL DESCRICAO, and
  // reading chamber 3 back shows its code 13 in the text and a count of 1.
  EXPECT_EQ(db.execute("UPDATE KOLVA_MAT.CAMARA C SET C.DESCRICAO = 'Câmara ' || C.CODIGO_CAMARA, "
                       "NAO_DISPONIVEL_VENDA = (SELECT COUNT(*) FROM KOLVA.V_POSICAO_ETIQUETA V WHERE "
                       "V.ID_CAMARA = C.ID_CAMARA) WHERE C.DESCRICAO IS NULL"),
            1);
  EXPECT_EQ(db.value("SELECT DESCRICAO || '/' || NAO_DISPONIVEL_VENDA FROM KOLVA_MAT.CAMARA WHERE ID_CAMARA = 3"),
            "Câmara 13/1");
  // A number into the DATA column fails with ORA-00932, more values than columns with ORA-00913,
  // and an unknown column with ORA-00904.
  EXPECT_NE(db.error("INSERT INTO KOLVA.CLAUSULA_IN (CHAVE, DATA) VALUES (1, 5)").find("ORA-00932"),
            std::string::npos);
  EXPECT_NE(db.error("INSERT INTO KOLVA.CLAUSULA_IN (CHAVE) VALUES (1, 2)").find("ORA-00913"), std::string::npos);
  EXPECT_NE(db.error("UPDATE KOLVA_MAT.CAMARA SET NADA = 1").find("ORA-00904"), std::string::npos);
}

TEST(OracleStatements, BlocksRunTheirStatementsInOrder) {
  OracleDb db;
  // A closing / line after END; is accepted, and the block's one call gives one statement.
  Translation nls = db.translate("BEGIN KOLVA.SET_NLS_PARAMETERS; END;\n/");
  EXPECT_EQ(nls.kind, Translation::Kind::Block);
  EXPECT_EQ(nls.statements.size(), 1u);
  // nlsCalls counts the runs of SET_NLS_PARAMETERS seen by the fixture; reaching 1 here also shows
  // that translate above did not run it.
  db.execute("BEGIN KOLVA.SET_NLS_PARAMETERS; END;");
  EXPECT_EQ(db.nlsCalls, 1);

  // The setter stores the bound company, and the getter, named without parentheses inside a
  // select, returns it.
  db.execute("BEGIN KOLVA.PKG_KOLVA.SET_EMPRESA(:empresa); END;", {Num("empresa", 2)});
  EXPECT_EQ(db.value("select KOLVA.PKG_KOLVA.Get_Empresa EMPRESA from dual"), "2");

  const char* block =
      "BEGIN  KOLVA.SET_NLS_PARAMETERS;  DELETE KOLVA.CLAUSULA_IN;  INSERT INTO KOLVA.CLAUSULA_IN (CHAVE, NUMERO) "
      "VALUES (1, :N);  NULL; END;";
  // Of the four statements inside BEGIN ... END, the NULL; statement yields none, leaving the
  // call, the delete and the insert.
  EXPECT_EQ(db.translate(block).statements.size(), 3u);
  // The DELETE empties the table first, so SUM sees only the inserted 7.
  db.execute(block, {Num("N", 7)});
  EXPECT_EQ(db.value("SELECT SUM(NUMERO) FROM KOLVA.CLAUSULA_IN"), "7");
  // Binding N as the text sete fails the INSERT after the DELETE has run, so the sum staying 7
  // below means the DELETE was undone as well.
  EXPECT_NE(db.error(block, {Text("N", "sete")}).find("ORA-01722"), std::string::npos);
  EXPECT_EQ(db.value("SELECT SUM(NUMERO) FROM KOLVA.CLAUSULA_IN"), "7") << "a failing block is undone whole";

  struct ErrorCase {
    const char* sql;
    const char* message;
  } errors[] = {
      {"BEGIN KOLVA.NAO_EXISTE; END;", "PLS-00201: identifier 'KOLVA.NAO_EXISTE' must be declared"},
      {"BEGIN KOLVA.SO_NUMERO('1'); END;", "PLS-00221"},
      {"BEGIN KOLVA.PKG_KOLVA.SET_EMPRESA; END;", "PLS-00306"},
      {"BEGIN SELECT 1 FROM DUAL; END;", "PLS-00428"},
      {"SELECT KOLVA.SET_NLS_PARAMETERS FROM DUAL", "PLS-00222"},
      {"BEGIN KOLVA.SET_NLS_PARAMETERS END;", "PLS-00103"},
  };
  // Each case needs only its code or message in the error: an undeclared procedure, SO_NUMERO
  // (used as a value in a select elsewhere) called as a statement, SET_EMPRESA without its
  // argument, a SELECT with nowhere to put its row inside a block, a procedure used as a select
  // value, and a call missing its semicolon.
  for (const ErrorCase& e : errors) EXPECT_NE(db.error(e.sql).find(e.message), std::string::npos) << e.sql;
}

TEST(OracleStatements, SetRoleHasNoEffectAndItsPasswordGoesNowhere) {
  OracleDb db;
  // Accepted forms include quoted passwords holding !, @, # or a quote, lowercase and extra
  // blanks, a leading comment, a trailing semicolon, NONE, ALL EXCEPT and role lists. Each must
  // give NoOp with no statement and no slot, so the password never reaches a statement to run.
  for (const char* sql :
       {"SET ROLE KOLVA_USER IDENTIFIED BY \"s3cr!t@#\"", "  set  role kolva_user identified by x",
        "/* role */ SET\nROLE KOLVA_USER IDENTIFIED BY \"a'b\";", "SET ROLE NONE",
        "SET ROLE ALL EXCEPT KOLVA_ADMIN, \"Outro\"", "SET ROLE A IDENTIFIED BY x, B"}) {
    Translation tr = db.translate(sql);
    EXPECT_EQ(tr.kind, Translation::Kind::NoOp) << sql;
    EXPECT_TRUE(tr.statements.empty());
    EXPECT_TRUE(tr.slotNames.empty());
  }
  // Whatever does not read as SET ROLE to its end is refused, and the refusal never quotes the statement.
  for (const char* sql :
       {"SET ROLE KOLVA_USER IDENTIFIED BY s3cr!t@#", "SET ROLE KOLVA_USER s3cret",
        "SET ROLE KOLVA_USER IDENTIFIED s3cret", "SET ROLE KOLVA_USER IDENTIFIED BY s3cret; DROP", "SET ROLE",
        "SET ROLE ALL EXCEPT", "SET ROLE NONE s3cret", "SET ROLE :s3cret",
        "SET ROLE KOLVA_USER IDENTIFIED BY 's3cret'", "SET ROLE KOLVA_USER,"}) {
    // Refused forms include an unquoted or single-quoted password, a missing IDENTIFIED or BY,
    // text after a semicolon, an empty role list, ALL EXCEPT with no role, NONE followed by more
    // words, a bind variable and a trailing comma. Each must fail with ORA-00933, and searching
    // for s3cr, the start of every password used, shows the text is not echoed.
    std::string error = db.error(sql);
    EXPECT_NE(error.find("ORA-00933"), std::string::npos) << sql << ": " << error;
    EXPECT_EQ(error.find("s3cr"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace est03::db::oracle::test
