// The host's functions and procedures as the module's statements call them: through the SQLite names the
// catalogue lists, on a real connection holding the host schema, with the session state of that connection.
#include "db/hostdb/host_objects.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "db/datetime.h"
#include "db/hostdb/error_messages.h"
#include "db/hostdb/host_schema.h"
#include "tests/support/sqlite_test_db.h"
#include "tests/support/temporary_files.h"

namespace {

using est03::db::HostFunctions;
using est03::db::HostSession;
using est03::testing::Arg;
using est03::testing::Cell;
using est03::testing::TemporaryFolder;
using est03::testing::TestDb;

// A connection prepared as the module's driver prepares it.
class HostConnection {
 public:
  // The order matters: the host schema first, then the connection's session objects, then the host
  // objects registered against this connection's own session, so every call made through call()
  // sees that session's state.
  explicit HostConnection(const std::string& path = ":memory:", bool createSchema = true) : db(path) {
    // Passing false lets a second connection open a file whose schema another connection has
    // already created.
    if (createSchema) est03::db::CreateHostSchema(db.get());
    // Session objects are made on every connection, even without the schema, because they live in
    // the temp schema and belong to one connection only.
    est03::db::CreateSessionObjects(db.get());
    est03::db::RegisterHostObjects(db.get(), &session);
  }

  // Calls a host object by its Oracle name, as the dialect layer does: through the catalogue's SQLite name,
  // from DUAL.
  Cell call(const std::string& oracleName, const std::vector<Arg>& args = {}) {
    // The catalogue is searched by exact Oracle name and the first match is used; the catalogue
    // test checks that each expected name appears once.
    for (const auto& f : HostFunctions())
      if (f.name == oracleName) {
        std::string sql = "SELECT " + f.sqliteName + "(";
        // Builds numbered placeholders: with two arguments, i=0 adds "?1" and i=1 adds ", ?2",
        // giving "SELECT name(?1, ?2) FROM DUAL".
        for (size_t i = 0; i < args.size(); ++i) sql += (i ? ", ?" : "?") + std::to_string(i + 1);
        // db.one gives back a single Cell carrying either the value or the error text, so a
        // failing host object reaches the tests as Cell.error.
        return db.one(sql + ") FROM DUAL", args);
      }
    // An unknown name records a non-fatal failure and returns an empty Cell, so the test goes on
    // and its later expectations fail with it.
    ADD_FAILURE() << oracleName << " is not in the catalogue";
    return {};
  }

  // The session's user, as an embedded host writes it into the connection's session row.
  void setUser(const std::string& user) {
    // The session table is emptied first so it holds exactly one row, the one whose USUARIO the
    // USER and PERMISSAO_EMPRESA objects read; a later test checks that the table still has a
    // single row.
    db.exec("DELETE FROM temp.\"KOLVA.SESSAO\"");
    db.exec("INSERT INTO temp.\"KOLVA.SESSAO\" (USUARIO) VALUES ('" + user + "')");
  }

  // session is declared before db, so it is built first and destroyed after it; the functions
  // registered on db hold its address.
  HostSession session;
  TestDb db;
};

// An error is recorded as a non-fatal failure, but the value is still given back: std::nullopt for
// SQL NULL, otherwise the cell's text.
std::optional<std::string> TextOf(const Cell& cell) {
  EXPECT_TRUE(cell.error.empty()) << cell.error;
  if (cell.isNull()) return std::nullopt;
  return cell.text;
}

// Each expected Oracle name must appear exactly once, and every catalogue entry must run without
// error when given only NULL arguments.
TEST(HostCatalogue, ListsEveryObjectTheModuleCallsAndEachIsCallable) {
  const char* const expected[] = {
      "KOLVA.PKG_KOLVA.SET_EMPRESA",
      "KOLVA.PKG_KOLVA.GET_EMPRESA",
      "KOLVA.SET_NLS_PARAMETERS",
      "KOLVA.PERMISSAO_EMPRESA",
      "KOLVA.PKG_ERRO.MENSAGEM_ERRO",
      "KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
      "KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
      "KOLVA.SO_NUMERO",
      "KOLVA_PCP.NUMERO_REFERENCIA_CLIENTE",
      "KOLVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE",
      "KOLVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE",
      "USER",
  };
  for (const char* name : expected) {
    int found = 0;
    // Adds the bool from each comparison, so found counts the matches; duplicates and misses both
    // fail.
    for (const auto& f : HostFunctions()) found += f.name == name;
    EXPECT_EQ(found, 1) << name;
  }
  HostConnection c;
  for (const auto& f : HostFunctions()) {
    SCOPED_TRACE(f.name);
    // The SQLite name is spliced unquoted into the SELECT, so it must contain no dot.
    EXPECT_EQ(f.sqliteName.find('.'), std::string::npos);
    // Each object has a fixed arity; the call below passes exactly minArgs NULLs.
    EXPECT_EQ(f.minArgs, f.maxArgs);
    // Procedures are called for their effect and give nothing back.
    Cell result = c.call(f.name, std::vector<Arg>(static_cast<size_t>(f.minArgs), nullptr));
    EXPECT_TRUE(result.error.empty()) << result.error;
    if (f.procedure) {
      EXPECT_TRUE(result.isNull());
    }
  }
}

// One conversion case: a label for the trace, the raw error text, and the message expected back.
struct MessageCase {
  const char* name;
  const char* raw;
  const char* expected;
};

// The raw texts show the input shapes: Oracle codes on their own line, after a driver line or
// after an ODBC prefix; ORA-20xxx texts keep their own lines but drop the ORA-06512 stack; unknown
// Oracle codes lose the prefix; SQLite texts are mapped; any other text is only trimmed.
const MessageCase kMessages[] = {
    {"unique key", "ORA-00001: unique constraint (KOLVA.PK_EMPRESA) violated",
     "Registro já cadastrado: a chave informada já existe (KOLVA.PK_EMPRESA)."},
    {"parent key behind the access layer's own line",
     "General SQL error.\nORA-02291: integrity constraint (KOLVA_VEN.FK_PRODUTO_LINHA) violated - parent key not "
     "found",
     "Registro relacionado não encontrado: o código informado não está cadastrado (KOLVA_VEN.FK_PRODUTO_LINHA)."},
    {"child records", "ORA-02292: integrity constraint (KOLVA.FK_LINHA) violated - child record found",
     "O registro não pode ser excluído ou alterado porque existem registros dependentes (KOLVA.FK_LINHA)."},
    {"not null", "ORA-01400: cannot insert NULL into (\"KOLVA_FIS\".\"EMPRESA\".\"RAZAO_SOCIAL\")",
     "Campo obrigatório não informado (KOLVA_FIS.EMPRESA.RAZAO_SOCIAL)."},
    {"invalid number", "ORA-01722: invalid number",
     "Número inválido: um texto não pôde ser convertido em número."},
    {"no data, with stack lines", "ORA-01403: no data found\nORA-06512: at \"KOLVA.PKG_ESTOQUE\", line 12",
     "Nenhum registro encontrado."},
    {"missing table", "ORA-00942: table or view does not exist",
     "Tabela ou visão inexistente no banco de dados, ou sem permissão de acesso."},
    {"missing column", "ORA-00904: \"V\".\"CODIGO_XYZ\": invalid identifier",
     "Campo inexistente no banco de dados (V.CODIGO_XYZ)."},
    {"missing package in a block",
     "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'KOLVA.PKG_FOO' must be declared\n"
     "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored",
     "Objeto inexistente no banco de dados, ou sem permissão de acesso (KOLVA.PKG_FOO)."},
    {"value too large",
     "ORA-12899: value too large for column \"KOLVA\".\"CLAUSULA_IN\".\"CARACTER\" (actual: 4012, maximum: 4000)",
     "Valor muito grande para o campo (KOLVA.CLAUSULA_IN.CARACTER, informado: 4012, máximo: 4000)."},
    {"deadlock", "ORA-00060: deadlock detected while waiting for resource",
     "Conflito de acesso simultâneo (deadlock): a operação foi desfeita. Tente novamente."},
    {"lost connection", "ORA-03113: end-of-file on communication channel",
     "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente."},
    {"no listener, behind the ODBC prefix", "[Oracle][ODBC][Ora]ORA-12541: TNS:no listener",
     "Não foi possível conectar ao banco de dados. Verifique a rede e o servidor."},
    {"user-raised error gives its own text",
     "ORA-20001: Estoque insuficiente para o produto 1001\nORA-06512: at \"KOLVA.PKG_ESTOQUE\", line 45\n"
     "ORA-06512: at line 1",
     "Estoque insuficiente para o produto 1001"},
    {"user-raised error with a second line of text",
     "ORA-20999: Lançamento sem conta contábil\nverifique o plano de contas\nORA-06512: at line 1",
     "Lançamento sem conta contábil\nverifique o plano de contas"},
    {"unknown Oracle error loses its prefix and stack",
     "ORA-01555: snapshot too old: rollback segment number 12 too small\nORA-06512: at line 3",
     "snapshot too old: rollback segment number 12 too small"},
    {"SQLite unique key", "UNIQUE constraint failed: KOLVA_FIS.EMPRESA.CODIGO_EMPRESA",
     "Registro já cadastrado: a chave informada já existe (KOLVA_FIS.EMPRESA.CODIGO_EMPRESA)."},
    {"SQLite not null", "NOT NULL constraint failed: KOLVA_VEN.LINHA.DESCRICAO",
     "Campo obrigatório não informado (KOLVA_VEN.LINHA.DESCRICAO)."},
    {"SQLite missing table", "no such table: KOLVA.TABELA_X",
     "Tabela ou visão inexistente no banco de dados, ou sem permissão de acesso (KOLVA.TABELA_X)."},
    {"SQLite busy", "database is locked",
     "O registro está bloqueado por outro usuário. Tente novamente em alguns instantes."},
    {"SQLite foreign key", "FOREIGN KEY constraint failed",
     "Operação não permitida: registro relacionado inexistente, ou existem registros dependentes."},
    {"unknown text stays, trimmed", "  Oracle dialect: MERGE is not supported \n",
     "Oracle dialect: MERGE is not supported"},
    {"quotes in the text cannot break anything", "it's a 'quoted' \"text\"", "it's a 'quoted' \"text\""},
};

// Every kMessages case, then NULL and empty input, both of which give NULL.
TEST(MensagemErro, TurnsRawErrorsIntoReadableMessages) {
  HostConnection c;
  for (const MessageCase& m : kMessages) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(TextOf(c.call("KOLVA.PKG_ERRO.MENSAGEM_ERRO", {std::string(m.raw)})), m.expected);
  }
  EXPECT_EQ(TextOf(c.call("KOLVA.PKG_ERRO.MENSAGEM_ERRO", {nullptr})), std::nullopt);
  EXPECT_EQ(TextOf(c.call("KOLVA.PKG_ERRO.MENSAGEM_ERRO", {std::string()})), std::nullopt);
}

// A second line for the same error would never be reached: the table names each error once.
TEST(MensagemErro, TheMessageTableNamesEachErrorOnce) {
  // Keyed on the pair (code, pattern), so one code may appear several times with different
  // patterns, but never twice with the same one.
  std::set<std::pair<int, std::string>> seen;
  ASSERT_FALSE(est03::db::KnownErrors().empty());
  for (const est03::db::KnownError& known : est03::db::KnownErrors()) {
    EXPECT_TRUE(seen.emplace(known.code, known.pattern).second) << known.code << " " << known.pattern;
    // Each table message must be non-empty and must not end with a period.
    EXPECT_FALSE(known.message.empty() || known.message.back() == '.') << known.message;
  }
}

// Provokes real errors on this database and checks that the readable message begins with the
// expected prefix; rfind(x, 0) == 0 is a prefix test.
TEST(MensagemErro, ReadsTheErrorsThisDatabaseRaises) {
  HostConnection c;
  // Seeds company 1 so that the first case hits the unique key.
  c.db.exec("INSERT INTO \"KOLVA_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A')");
  struct {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"INSERT INTO \"KOLVA_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'B')",
       "Registro já cadastrado"},
      {"INSERT INTO \"KOLVA_FIS.EMPRESA\" (CODIGO_EMPRESA) VALUES (2)", "Campo obrigatório não informado"},
      {"DELETE FROM DUAL", "Privilégios insuficientes"},
      {"SELECT * FROM \"KOLVA.NAO_EXISTE\"", "Tabela ou visão inexistente"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.sql);
    std::string raw = c.db.one(k.sql).error;
    ASSERT_FALSE(raw.empty());
    // value_or("") turns a NULL result into a failed prefix check instead of an exception from an
    // empty optional.
    EXPECT_EQ(TextOf(c.call("KOLVA.PKG_ERRO.MENSAGEM_ERRO", {raw})).value_or("").rfind(k.expected, 0), 0u) << raw;
  }
}

// Only the digits are kept, in order, with leading zeros ("0501" stays "0501"). No digits, empty
// text or NULL all give NULL, and an integer is read as its decimal text.
TEST(SoNumero, KeepsTheDigitsInOrder) {
  struct {
    Arg in;
    std::optional<std::string> out;
  } cases[] = {
      {std::string("A1B2-3"), "123"},     {std::string("0501"), "0501"},   {std::string("R$ 1.234,56"), "123456"},
      {std::string("abc"), std::nullopt}, {std::string(""), std::nullopt}, {nullptr, std::nullopt},
      {int64_t{10015}, "10015"},
  };
  HostConnection c;
  for (const auto& k : cases) EXPECT_EQ(TextOf(c.call("KOLVA.SO_NUMERO", {k.in})), k.out);
}

// Tokens seen here: DD, MM, AA (two-digit year), AAAA, S for the zero-padded sequence and P for
// the zero-padded product code. Text in double quotes and lower-case letters are copied as they
// are, and a NULL format acts as "DDMMAA-SSS".
TEST(EtiquetaLote, FollowsTheDestinationFormat) {
  const double day = est03::EncodeDate(2024, 3, 15);
  struct {
    const char* name;
    Arg date;
    Arg code;
    Arg sequence;
    Arg format;
    std::optional<std::string> label;
  } cases[] = {
      {"domestic market", day, std::string("1001"), int64_t{7}, std::string("DDMMAA-SSS"), "150324-007"},
      {"no format means the domestic one", day, std::string("1001"), int64_t{7}, nullptr, "150324-007"},
      {"quoted prefix and product", day, std::string("1001"), int64_t{3}, std::string("\"CN\"AAMMDD-PPPPP-SS"),
       "CN240315-01001-03"},
      {"four-digit year", day, std::string("1001"), int64_t{12}, std::string("\"UE\"DD.MM.AAAA/SSS"),
       "UE15.03.2024/012"},
      {"longer code and sequence are kept whole", day, std::string("10015"), int64_t{123}, std::string("PPP-SS"),
       "10015-123"},
      {"lower-case letters are text", day, std::string("1001"), int64_t{1}, std::string("lote DD/MM"),
       "lote 15/03"},
      {"time of day ignored", day + 0.77, std::string("1001"), int64_t{1}, std::string("DDMMAAAA"), "15032024"},
      {"date as text", std::string("2024-03-15"), std::string("1001"), int64_t{2}, nullptr, "150324-002"},
      {"no date", nullptr, std::string("1001"), int64_t{1}, nullptr, std::nullopt},
      {"no sequence", day, std::string("1001"), nullptr, nullptr, std::nullopt},
  };
  // A NULL date or NULL sequence gives NULL, not an error.
  HostConnection c;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(TextOf(c.call("KOLVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE", {k.date, k.code, k.sequence, k.format})),
              k.label);
  }
  // Text that cannot be read as a date fails with ORA-01858 instead of giving NULL.
  Cell bad = c.call("KOLVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE",
                    {std::string("ontem"), std::string("1001"), int64_t{1}, nullptr});
  EXPECT_NE(bad.error.find("ORA-01858"), std::string::npos) << bad.error;
}

// Each 9 in the mask takes one character of the code and any other character is inserted as a
// separator. For example, '99-999-9999-999999' with 105123456789012 gives 10-512-3456-789012.
TEST(ReformataCodRastreabilidade, FormatsWithTheCompanyMask) {
  HostConnection c;
  c.db.exec(
      "INSERT INTO \"KOLVA_PCP.PARAMETROS\" (CODIGO_EMPRESA, MASCARA_RASTREABILIDADE) VALUES "
      "(1, '99-999-9999-999999'), (2, '999.999.999.999.999'), (3, NULL)");
  const std::string code = "105123456789012";
  struct {
    const char* name;
    Arg company;
    Arg code;
    std::optional<std::string> out;
  } cases[] = {
      {"dashes", int64_t{1}, code, "10-512-3456-789012"},
      {"dots", int64_t{2}, code, "105.123.456.789.012"},
      {"company without mask", int64_t{3}, code, code},
      {"company without parameters", int64_t{9}, code, code},
      {"no company", nullptr, code, code},
      {"already formatted", int64_t{1}, std::string("10-512-3456-789012"), "10-512-3456-789012"},
      {"short code gets no trailing separator", int64_t{1}, std::string("1051"), "10-51"},
      {"characters beyond the mask follow", int64_t{2}, std::string("1051234567890123456"),
       "105.123.456.789.0123456"},
      {"no code", int64_t{1}, nullptr, std::nullopt},
      {"company as text", std::string("2"), code, "105.123.456.789.012"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(TextOf(c.call("KOLVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE", {k.company, k.code})),
              k.out);
  }
}

// The masks are remembered between calls; a change made by this connection or committed by another one shows
// at once, and a change rolled back never shows.
TEST(ReformataCodRastreabilidade, FollowsMaskChanges) {
  // An on-disk file so that the second connection, other, shares the same database.
  TemporaryFolder folder("hostdb");
  const std::string path = folder.file("mascara.db").string();
  HostConnection c(path);
  TestDb other(path);
  c.db.exec(
      "INSERT INTO \"KOLVA_PCP.PARAMETROS\" (CODIGO_EMPRESA, MASCARA_RASTREABILIDADE) VALUES (1, '999-999')");
  // Formats 123456 for company 1 with whatever mask the database holds at that moment.
  auto format = [&] {
    return TextOf(
        c.call("KOLVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE", {int64_t{1}, std::string("123456")}));
  };
  EXPECT_EQ(format(), "123-456");
  c.db.exec("UPDATE \"KOLVA_PCP.PARAMETROS\" SET MASCARA_RASTREABILIDADE = '99.9999'");
  EXPECT_EQ(format(), "12.3456");
  // Committed through the other connection, yet the next call already uses '9/99999'.
  other.exec("UPDATE \"KOLVA_PCP.PARAMETROS\" SET MASCARA_RASTREABILIDADE = '9/99999'");
  EXPECT_EQ(format(), "1/23456");
  c.db.exec("BEGIN");
  c.db.exec("UPDATE \"KOLVA_PCP.PARAMETROS\" SET MASCARA_RASTREABILIDADE = '999999-'");
  // Inside the open transaction the uncommitted mask is used: '999999-' fills its six slots with
  // 123456, and the trailing '-' is dropped as in the short-code case.
  EXPECT_EQ(format(), "123456");
  c.db.exec("ROLLBACK");
  // After the rollback the last committed mask, '9/99999', is back.
  EXPECT_EQ(format(), "1/23456");
  c.db.exec("DELETE FROM \"KOLVA_PCP.PARAMETROS\"");
  // With no parameters row the code comes back unchanged.
  EXPECT_EQ(format(), "123456");
}

// The current company is state of the database session: each connection has its own.
TEST(Empresa, SetAndGetBelongToTheirConnection) {
  TemporaryFolder folder("hostdb");
  const std::string path = folder.file("empresa.db").string();
  // first creates the schema in the file; second only adds its own session objects and
  // registrations.
  HostConnection first(path);
  HostConnection second(path, false);

  EXPECT_TRUE(first.call("KOLVA.PKG_KOLVA.GET_EMPRESA").isNull());
  first.call("KOLVA.PKG_KOLVA.SET_EMPRESA", {2.0});
  EXPECT_TRUE(second.call("KOLVA.PKG_KOLVA.GET_EMPRESA").isNull());
  second.call("KOLVA.PKG_KOLVA.SET_EMPRESA", {std::string("3")});

  Cell one = first.call("KOLVA.PKG_KOLVA.GET_EMPRESA");
  EXPECT_EQ(one.type, SQLITE_INTEGER);
  EXPECT_EQ(one.text, "2");
  EXPECT_EQ(second.call("KOLVA.PKG_KOLVA.GET_EMPRESA").text, "3");

  // Non-numeric text raises ORA-06502 and leaves the previous company, 2, in place.
  Cell bad = first.call("KOLVA.PKG_KOLVA.SET_EMPRESA", {std::string("abc")});
  EXPECT_NE(bad.error.find("ORA-06502"), std::string::npos) << bad.error;
  EXPECT_EQ(first.call("KOLVA.PKG_KOLVA.GET_EMPRESA").text, "2");
  // NULL clears the company, so GET_EMPRESA gives NULL again.
  first.call("KOLVA.PKG_KOLVA.SET_EMPRESA", {nullptr});
  EXPECT_TRUE(first.call("KOLVA.PKG_KOLVA.GET_EMPRESA").isNull());
}

// Numbers arriving as text are read as Oracle reads them, with either decimal separator, whatever the locale.
TEST(Empresa, NumbersGivenAsText) {
  // Spaces and a leading + are accepted, either a comma or a point may be the decimal separator,
  // and exponents are read. Both separators together, trailing letters, "inf" and a lone sign are
  // rejected, and empty text sets NULL.
  struct {
    const char* text;
    const char* value;  // as GET_EMPRESA gives it back; nullptr: an error, "" : null
  } cases[] = {
      {"7", "7"},      {" 7 ", "7"}, {"+7", "7"},          {"2,5", "2.5"},  {"2.5", "2.5"},   {"-1", "-1"},
      {"1e3", "1000"}, {"", ""},     {"1.234,5", nullptr}, {"7x", nullptr}, {"inf", nullptr}, {"+", nullptr},
  };
  HostConnection c;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    // Resets to 99 before each case, so a rejected value shows up as the 99 left in place.
    c.call("KOLVA.PKG_KOLVA.SET_EMPRESA", {int64_t{99}});
    Cell set = c.call("KOLVA.PKG_KOLVA.SET_EMPRESA", {std::string(k.text)});
    Cell got = c.call("KOLVA.PKG_KOLVA.GET_EMPRESA");
    if (!k.value) {
      EXPECT_NE(set.error.find("ORA-06502"), std::string::npos) << set.error;
      EXPECT_EQ(got.text, "99");
    } else {
      EXPECT_TRUE(set.error.empty()) << set.error;
      EXPECT_EQ(got.text, k.value);
    }
  }
}

// A user with no rows in USUARIO_EMPRESA, such as KOLVA, may use every company. OPERADOR may use
// only 1 and 2, and the answer is "1" or "0".
TEST(PermissaoEmpresa, UsersWithoutRowsSeeEveryCompany) {
  HostConnection c;
  c.db.exec("INSERT INTO \"KOLVA.USUARIO_EMPRESA\" VALUES ('OPERADOR', 1), ('OPERADOR', 2)");
  struct {
    const char* user;
    Arg company;
    std::optional<std::string> allowed;
  } cases[] = {
      {"KOLVA", int64_t{3}, "1"},    {"OPERADOR", int64_t{1}, "1"}, {"OPERADOR", 2.0, "1"},
      {"OPERADOR", int64_t{3}, "0"}, {"operador", int64_t{3}, "0"}, {"OPERADOR", nullptr, std::nullopt},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.user);
    c.setUser(k.user);
    EXPECT_EQ(TextOf(c.call("KOLVA.PERMISSAO_EMPRESA", {k.company})), k.allowed);
  }
}

// With no session row the user is KOLVA; a row's USUARIO is returned in capitals.
TEST(User, IsTheSessionUserInCapitals) {
  HostConnection c;
  EXPECT_EQ(TextOf(c.call("USER")), "KOLVA");
  c.setUser("Operador");
  EXPECT_EQ(TextOf(c.call("USER")), "OPERADOR");
}

// The row an embedded host writes when it opens its session gives the module's session its company and user;
// the module's SET_EMPRESA changes the company and keeps the user.
TEST(User, TheHostsSessionRowGivesCompanyAndUser) {
  HostConnection c;
  // A session row written directly, as an embedded host would, supplies both the company and the
  // user.
  c.db.exec("INSERT INTO temp.\"KOLVA.SESSAO\" (EMPRESA, USUARIO) VALUES (7, 'joao')");
  EXPECT_EQ(TextOf(c.call("KOLVA.PKG_KOLVA.GET_EMPRESA")), "7");
  EXPECT_EQ(TextOf(c.call("USER")), "JOAO");
  c.call("KOLVA.PKG_KOLVA.SET_EMPRESA", {int64_t{2}});
  EXPECT_EQ(TextOf(c.call("KOLVA.PKG_KOLVA.GET_EMPRESA")), "2");
  EXPECT_EQ(TextOf(c.call("USER")), "JOAO");
  // After SET_EMPRESA the session table still holds a single row.
  EXPECT_EQ(c.db.integer("SELECT COUNT(*) FROM temp.\"KOLVA.SESSAO\""), 1);
}

// Looks up the order by ID_ORDEM_VENDA, with 5.0 read as 5. A NULL column, a missing order and a
// NULL id all give NULL.
TEST(NumeroReferenciaCliente, ReadsTheOrder) {
  HostConnection c;
  c.db.exec(
      "INSERT INTO \"KOLVA_VEN.ORDEM_VENDA\" (ID_ORDEM_VENDA, DESCRICAO, NUMERO_REFERENCIA_CLIENTE) VALUES "
      "(5, 'A', 'PO-4500012345/01'), (6, 'B', NULL)");
  EXPECT_EQ(TextOf(c.call("KOLVA_PCP.NUMERO_REFERENCIA_CLIENTE", {int64_t{5}})), "PO-4500012345/01");
  EXPECT_EQ(TextOf(c.call("KOLVA_PCP.NUMERO_REFERENCIA_CLIENTE", {5.0})), "PO-4500012345/01");
  EXPECT_EQ(TextOf(c.call("KOLVA_PCP.NUMERO_REFERENCIA_CLIENTE", {int64_t{6}})), std::nullopt);
  EXPECT_EQ(TextOf(c.call("KOLVA_PCP.NUMERO_REFERENCIA_CLIENTE", {int64_t{7}})), std::nullopt);
  EXPECT_EQ(TextOf(c.call("KOLVA_PCP.NUMERO_REFERENCIA_CLIENTE", {nullptr})), std::nullopt);
}

// The accounting path: grava writes what the accounting check recorded in the session, zera forgets it.
TEST(Inconsistencias, GravaWritesTheRecordedOnesOnce) {
  // Two recorded inconsistencies are written by GRAVA; calling GRAVA a second time adds no more
  // rows, and DATA is stored as the day number 45366.
  HostConnection c;
  const double day = est03::EncodeDate(2024, 3, 15);
  c.call("KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA",
         {int64_t{1}, day, int64_t{77}, std::string("NF-E"), std::string("000123"),
          std::string("Conta contábil não informada para o CFOP 5101")});
  c.call(
      "KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA",
      {int64_t{1}, day, int64_t{78}, std::string("NF-E"), std::string("000124"), std::string("Centro de custo")});
  c.call("KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
  c.call("KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
  EXPECT_EQ(c.db.rows("SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
                      "FROM \"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO\" ORDER BY CHAVE"),
            (std::vector<std::string>{"1|45366|77|NF-E|000123|Conta contábil não informada para o CFOP 5101",
                                      "1|45366|78|NF-E|000124|Centro de custo"}));

  // A third one, recorded and then cleared by ZERA before GRAVA, never reaches the table, so the
  // count stays at 2.
  c.call("KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA",
         {int64_t{1}, day, int64_t{79}, nullptr, nullptr, nullptr});
  c.call("KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
  c.call("KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
  EXPECT_EQ(c.db.integer("SELECT COUNT(*) FROM \"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO\""), 2);
}

// Whatever an argument holds, a host object answers with a value or an Oracle error, never a crash.
TEST(HostObjects, BadArgumentsGiveAnOracleError) {
  // Text that cannot be read as a number, given where a number is expected, fails with ORA-06502
  // for each object.
  HostConnection c;
  struct {
    const char* name;
    std::vector<Arg> args;
  } cases[] = {
      {"KOLVA.PERMISSAO_EMPRESA", {std::string("doze")}},
      {"KOLVA_PCP.NUMERO_REFERENCIA_CLIENTE", {std::string("5x")}},
      {"KOLVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE", {45000.0, std::string("1"), std::string("um"), nullptr}},
      {"KOLVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE", {std::string("x"), std::string("1")}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_NE(c.call(k.name, k.args).error.find("ORA-06502"), std::string::npos);
  }
  // Calls the SQLite name directly with a blob literal, because call() cannot bind a blob; blobs
  // fail with ORA-06502 as well.
  Cell blob = c.db.one("SELECT kolva_permissao_empresa(x'0102')");
  EXPECT_NE(blob.error.find("ORA-06502"), std::string::npos) << blob.error;
}

}  // namespace
