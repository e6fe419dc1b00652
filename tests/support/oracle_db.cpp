// The dialect layer's test database; see oracle_db.h.
#include "tests/support/oracle_db.h"

#include <charconv>
#include <stdexcept>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/oracle/functions.h"
#include "db/sql_scan.h"

namespace est03::db::oracle::test {
namespace {

// One SQLite script sets up the schema and seed rows. Each double-quoted name with a dot, such as
// "KOLVA_FIS.EMPRESA", is a single SQLite table name. CLAUSULA_IN is a TEMP table, so it lives in
// the temp schema, which is why load also reads sqlite_temp_schema. Chamber 3, quarter 3 and
// slaughter record 102 carry NULLs.
const char* kSchema = R"sql(
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL VALUES ('X');
CREATE TABLE "KOLVA_FIS.EMPRESA" (CODIGO_EMPRESA NUMBER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60));
CREATE TABLE "KOLVA_MAT.ALMOXARIFADO" (CODIGO_ALMOXARIFADO NUMBER PRIMARY KEY, CODIGO_EMPRESA NUMBER,
  NOME VARCHAR2(40));
CREATE TABLE "KOLVA_VEN.LINHA" (SEQUENCIAL_LINHA NUMBER PRIMARY KEY, CODIGO_LINHA VARCHAR2(10),
  DESCRICAO VARCHAR2(40));
CREATE TABLE "KOLVA_MAT.CAMARA" (ID_CAMARA NUMBER PRIMARY KEY, CODIGO_CAMARA NUMBER, NUMERO_CAMARA NUMBER,
  DESCRICAO VARCHAR2(40), NAO_DISPONIVEL_VENDA NUMBER);
CREATE TABLE "KOLVA.V_POSICAO_ETIQUETA" (ID NUMBER PRIMARY KEY, TIPO VARCHAR2(1), TIPO_CLASSIFICACAO VARCHAR2(3),
  SEQUENCIAL_PRODUTO NUMBER, CODIGO_PRODUTO VARCHAR2(20), DESCRICAO_PRODUTO VARCHAR2(60), SEQUENCIAL_LINHA NUMBER,
  CODIGO_ALMOXARIFADO NUMBER, ID_CAMARA NUMBER, NUMERO_CAIXA NUMBER, PESO NUMBER, QUANTIDADE NUMBER,
  DATA_PRODUCAO DATE, DATA_ETIQUETA DATE, DATA_MOVIMENTACAO_SAIDA DATE, CANCELADO NUMBER, EXPEDIDO NUMBER,
  BLOQUEADO NUMBER, LIBERADO_ENTRADA NUMBER, LIBERADO_SAIDA NUMBER, ID_ORDEM_VENDA NUMBER, CODIGO_SIF NUMBER,
  ESPECIE_MOVIMENTO VARCHAR2(5), ID_TIPO_CONSERVACAO NUMBER);
CREATE INDEX V_PRODUTO ON "KOLVA.V_POSICAO_ETIQUETA" (SEQUENCIAL_PRODUTO);
CREATE INDEX V_LINHA ON "KOLVA.V_POSICAO_ETIQUETA" (SEQUENCIAL_LINHA);
CREATE INDEX V_CAMARA ON "KOLVA.V_POSICAO_ETIQUETA" (ID_CAMARA);
CREATE TABLE "KOLVA_PCP.QUARTEIO" (ID_LOTE_ENTRADA NUMBER, ID_REGISTRO_ABATE NUMBER, BANDA NUMBER);
CREATE TABLE "KOLVA_PEC.REGISTRO_ABATE" (ID_REGISTRO_ABATE NUMBER PRIMARY KEY, ID_LINHA_ABATE NUMBER,
  ID_LINHA_ABATE_B NUMBER);
CREATE TABLE "KOLVA_PEC.LINHA_ABATE" (ID_LINHA_ABATE NUMBER PRIMARY KEY, DESCRICAO VARCHAR2(40));
CREATE TEMP TABLE "KOLVA.CLAUSULA_IN" (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000));

INSERT INTO "KOLVA_FIS.EMPRESA" VALUES (1, 'Frigorífico Modelo'), (2, 'Ação Carnes');
INSERT INTO "KOLVA_MAT.ALMOXARIFADO" VALUES (10, 1, 'Central'), (20, 2, 'Filial'), (30, 1, 'Expedição');
INSERT INTO "KOLVA_VEN.LINHA" VALUES (1, '100', 'Bovinos'), (2, '200', 'Suínos'), (3, '300', 'Miúdos');
INSERT INTO "KOLVA_MAT.CAMARA" VALUES (1, 11, 1, 'Câmara Fria A', 0), (2, 12, 2, 'Câmara Fria B', 1),
  (3, 13, NULL, NULL, NULL);
INSERT INTO "KOLVA_PCP.QUARTEIO" VALUES (1, 100, 1), (2, 101, 2), (3, 102, NULL);
INSERT INTO "KOLVA_PEC.REGISTRO_ABATE" VALUES (100, 1, NULL), (101, 1, 2), (102, NULL, NULL);
INSERT INTO "KOLVA_PEC.LINHA_ABATE" VALUES (1, 'Linha 1'), (2, 'Linha 2');
)sql";

// Each Box becomes one V_POSICAO_ETIQUETA row in the constructor. A null classe, camara 0 or peso
// below zero leaves that column unbound and therefore NULL, and dia is the day passed to
// EncodeDate.
struct Box {
  int id;
  const char* tipo;
  const char* classe;
  int produto;
  const char* codigo;
  const char* descricao;
  int linha;
  int almoxarifado;
  int camara;   // 0: none
  double peso;  // < 0: none
  int quantidade;
  int dia;  // day of March 2024
};

// Boxes of the feature tests: chamber 2 is not available for sale, line 9 does not exist.
const Box kBoxes[] = {
    {1, "E", "CCO", 101, "0101", "Picanha", 1, 10, 1, 20.5, 10, 10},
    {2, "E", "CCO", 101, "0101", "Picanha", 1, 10, 0, -1, 8, 10},
    {3, "E", "CSO", 102, "0102", "Alcatra", 1, 10, 2, 18, 6, 12},
    {4, "E", "MIU", 201, "2001", "Coração", 3, 20, 0, 5.25, 3, 14},
    {5, "G", nullptr, 101, "0101", "Picanha", 1, 10, 1, 100, 1, 1},
    {6, "E", "SUB", 301, "3001", "Sebo", 9, 30, 3, 7, 2, 15},
};

// Turns one result column into the text used in the '|'-joined rows. NULL becomes "NULL", integers
// go through to_string, and floats use to_chars' shortest round-trip form, so 20.5 gives "20.5".
// Text is returned as stored and any blob as "<blob>".
std::string Cell(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: {
      char buf[64];
      auto res = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(st, i));
      return std::string(buf, static_cast<size_t>(res.ptr - buf));
    }
    case SQLITE_TEXT:
      return reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    default:
      return "<blob>";
  }
}

// Classifies a declared type by substring, and the order of the checks decides ties.
// "VARCHAR2(40)" matches CHAR and becomes Text, "NUMBER" becomes Number, "DATE" becomes DateTime,
// and an empty declaration becomes Unknown.
FieldType DeclaredType(std::string decl) {
  decl = UpperName(decl);
  if (decl.find("DATE") != std::string::npos) return FieldType::DateTime;
  if (decl.find("CHAR") != std::string::npos || decl.find("TEXT") != std::string::npos) return FieldType::Text;
  if (decl.find("BLOB") != std::string::npos) return FieldType::Blob;
  if (decl.find("NUM") != std::string::npos || decl.find("INT") != std::string::npos ||
      decl.find("REAL") != std::string::npos)
    return FieldType::Number;
  return FieldType::Unknown;
}

// The user data is the OracleDb passed as `this` when the host functions were registered, so each
// callback reads and writes that instance's fields.
OracleDb* Self(sqlite3_context* ctx) { return static_cast<OracleDb*>(sqlite3_user_data(ctx)); }

// Returns the fixed text "KOLVA"; SQLITE_STATIC fits because the literal lives for the whole
// program.
void User(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_text(ctx, "KOLVA", -1, SQLITE_STATIC); }
void GetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, Self(ctx)->empresa); }
// Stores its only argument in empresa and returns NULL, so a later GetEmpresa call on the same
// database returns the stored value.
void SetEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Self(ctx)->empresa = sqlite3_value_double(argv[0]);
  sqlite3_result_null(ctx);
}
// Does nothing but count its calls in nlsCalls and return NULL.
void SetNls(sqlite3_context* ctx, int, sqlite3_value**) {
  ++Self(ctx)->nlsCalls;
  sqlite3_result_null(ctx);
}
// Keeps only the ASCII digits, so "12x-3" gives "123". A NULL argument yields a null pointer, the
// loop then does not run, and the result is empty text rather than NULL. SQLITE_TRANSIENT makes
// SQLite copy the result before the local string dies.
void SoNumero(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const unsigned char* text = sqlite3_value_text(argv[0]);
  std::string digits;
  for (const unsigned char* p = text; p && *p; ++p)
    if (*p >= '0' && *p <= '9') digits += static_cast<char>(*p);
  sqlite3_result_text(ctx, digits.c_str(), -1, SQLITE_TRANSIENT);
}

}  // namespace

// Num and Date both carry a double, with Date holding a day number on the same scale as kSysdate.
// Null carries monostate, which bind skips, so its slot stays NULL.
Param Num(std::string name, double v) { return {std::move(name), ParamType::Float, v}; }
Param Text(std::string name, std::string v) { return {std::move(name), ParamType::String, std::move(v)}; }
Param Date(std::string name, double days) { return {std::move(name), ParamType::Date, days}; }
Param Null(std::string name, ParamType type) { return {std::move(name), type, std::monostate{}}; }

void SqliteTestCatalog::load(sqlite3* db) {
  tables_.clear();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT name FROM sqlite_schema WHERE type = 'table' UNION ALL "
                     "SELECT name FROM sqlite_temp_schema WHERE type = 'table'",
                     -1, &st, nullptr);
  std::vector<std::string> names;
  while (sqlite3_step(st) == SQLITE_ROW)
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const std::string& name : names) {
    CatalogTable table{UpperName(name), {}};
    sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
      table.columns.push_back({UpperName(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                               DeclaredType(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))});
    sqlite3_finalize(st);
    tables_.push_back(std::move(table));
  }
}

// Linear search by exact match, so the caller must pass an upper-case name; returns nullptr when
// the table is absent. The pointer is valid only until the next load clears tables_.
const CatalogTable* SqliteTestCatalog::findTable(std::string_view upperName) const {
  for (const CatalogTable& t : tables_)
    if (t.name == upperName) return &t;
  return nullptr;
}

// Same exact, upper-case match over the functions added by the constructor; returns nullptr when
// the function is unknown.
const CatalogFunction* SqliteTestCatalog::findFunction(std::string_view upperName) const {
  for (const CatalogFunction& f : functions_)
    if (f.name == upperName) return &f;
  return nullptr;
}

// A fixed moment, date plus time fraction, that bind puts in place of SYSDATE so date results do
// not depend on the real clock.
const double OracleDb::kSysdate = EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0);

// The steps run in a fixed order: open the in-memory database, turn off double-quoted string
// literals so a quoted name must resolve to a real table or column, register the functions, run
// the schema through exec (which also loads the catalog), and finally insert the boxes.
OracleDb::OracleDb() {
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("cannot open the test database");
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  RegisterOracleFunctions(db_);
  // Each row pairs an Oracle name with the SQLite function that implements it, plus its fixed
  // arity, result type and whether it is called as a procedure.
  struct HostFunction {
    const char* oracle;
    const char* sqlite;
    int args;
    FieldType result;
    bool procedure;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
  } host[] = {
      {"USER", "test_user", 0, FieldType::Text, false, User},
      {"KOLVA.PKG_KOLVA.GET_EMPRESA", "test_get_empresa", 0, FieldType::Number, false, GetEmpresa},
      {"KOLVA.PKG_KOLVA.SET_EMPRESA", "test_set_empresa", 1, FieldType::Unknown, true, SetEmpresa},
      {"KOLVA.SET_NLS_PARAMETERS", "test_set_nls", 0, FieldType::Unknown, true, SetNls},
      {"KOLVA.SO_NUMERO", "test_so_numero", 1, FieldType::Text, false, SoNumero},
  };
  for (const HostFunction& h : host) {
    sqlite3_create_function_v2(db_, h.sqlite, h.args, SQLITE_UTF8, this, h.fn, nullptr, nullptr, nullptr);
    // The catalog gets the same arity as both its minimum and maximum, so the translator accepts
    // exactly that many arguments.
    catalog_.addFunction({h.oracle, h.sqlite, h.args, h.args, h.result, h.procedure});
  }
  exec(kSchema);
  sqlite3_stmt* st = prepare(
      "INSERT INTO \"KOLVA.V_POSICAO_ETIQUETA\" (ID, TIPO, TIPO_CLASSIFICACAO, SEQUENCIAL_PRODUTO, "
      "CODIGO_PRODUTO, "
      "DESCRICAO_PRODUTO, SEQUENCIAL_LINHA, CODIGO_ALMOXARIFADO, ID_CAMARA, NUMERO_CAIXA, PESO, QUANTIDADE, "
      "DATA_PRODUCAO, CANCELADO, EXPEDIDO, BLOQUEADO, LIBERADO_ENTRADA, LIBERADO_SAIDA) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0, 0, 0, 1, 0)");
  // Resetting and clearing the bindings for every box makes a skipped column NULL instead of
  // reusing the previous row's value. Box 2, with camara 0 and peso -1, therefore gets NULL
  // ID_CAMARA and PESO. NUMERO_CAIXA becomes 5000 plus the id, so box 2 gets 5002.
  for (const Box& b : kBoxes) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_int(st, 1, b.id);
    sqlite3_bind_text(st, 2, b.tipo, -1, SQLITE_STATIC);
    if (b.classe) sqlite3_bind_text(st, 3, b.classe, -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 4, b.produto);
    sqlite3_bind_text(st, 5, b.codigo, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 6, b.descricao, -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 7, b.linha);
    sqlite3_bind_int(st, 8, b.almoxarifado);
    if (b.camara) sqlite3_bind_int(st, 9, b.camara);
    sqlite3_bind_int(st, 10, 5000 + b.id);
    if (b.peso >= 0) sqlite3_bind_double(st, 11, b.peso);
    sqlite3_bind_int(st, 12, b.quantidade);
    sqlite3_bind_double(st, 13, EncodeDate(2024, 3, b.dia));
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
}

OracleDb::~OracleDb() { sqlite3_close(db_); }

// Runs raw SQLite text, which may hold several statements, and throws with SQLite's message on
// failure. On success it reloads the catalog so translate sees any new tables or columns.
void OracleDb::exec(const std::string& sqliteSql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sqliteSql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "?";
    sqlite3_free(message);
    throw std::runtime_error("fixture SQL failed: " + text);
  }
  catalog_.load(db_);
}

// Only parameter names and types reach the translator; bind supplies the values later.
Translation OracleDb::translate(const std::string& oracleSql, const Params& params) const {
  std::vector<ParamDecl> decls;
  for (const Param& p : params) decls.push_back({p.name, p.type});
  return Translate(oracleSql, decls, catalog_);
}

sqlite3_stmt* OracleDb::prepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw DatabaseError(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
  return st;
}

// Slots are numbered from 1. A slot named " SYSDATE", with its leading space, gets kSysdate. Every
// other slot is bound from each parameter whose name matches, so a later match overwrites an
// earlier one. A double or a non-empty string is bound; an empty string, a monostate value or an
// unmatched slot stays NULL.
void OracleDb::bind(sqlite3_stmt* st, const Translation& tr, const Params& params) {
  for (size_t slot = 0; slot < tr.slotNames.size(); ++slot) {
    int index = static_cast<int>(slot) + 1;
    if (tr.slotNames[slot] == " SYSDATE") {
      sqlite3_bind_double(st, index, kSysdate);
      continue;
    }
    for (const Param& p : params) {
      if (!SameName(p.name, tr.slotNames[slot])) continue;
      if (const double* d = std::get_if<double>(&p.value))
        sqlite3_bind_double(st, index, *d);
      else if (const std::string* s = std::get_if<std::string>(&p.value); s && !s->empty())
        sqlite3_bind_text(st, index, s->c_str(), -1, SQLITE_TRANSIENT);
    }
  }
}

// Accepts only translations of kind Query and runs just the first statement. Each row's columns
// are joined with '|', so an almacén row could read "10|1|Central". The error text is taken before
// finalize, then thrown as DatabaseError.
std::vector<std::string> OracleDb::rows(const std::string& oracleSql, const Params& params) {
  Translation tr = translate(oracleSql, params);
  if (tr.kind != Translation::Kind::Query) throw std::logic_error("not a query: " + oracleSql);
  sqlite3_stmt* st = prepare(tr.statements.at(0));
  bind(st, tr, params);
  std::vector<std::string> out;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      if (i) row += '|';
      row += Cell(st, i);
    }
    out.push_back(std::move(row));
  }
  std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
  sqlite3_finalize(st);
  if (!message.empty()) throw DatabaseError(message);
  return out;
}

// Runs every translated statement inside one savepoint and sums the changes of each. If any
// statement fails, all of them are rolled back and the exception is rethrown, so the database is
// left as it was. A failure in translate happens before the savepoint opens.
int64_t OracleDb::execute(const std::string& oracleSql, const Params& params) {
  Translation tr = translate(oracleSql, params);
  sqlite3_exec(db_, "SAVEPOINT test_block", nullptr, nullptr, nullptr);
  int64_t changed = 0;
  try {
    for (const std::string& sql : tr.statements) {
      sqlite3_stmt* st = prepare(sql);
      bind(st, tr, params);
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      }
      std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
      sqlite3_finalize(st);
      if (!message.empty()) throw DatabaseError(message);
      changed += sqlite3_changes64(db_);
    }
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK TO test_block; RELEASE test_block", nullptr, nullptr, nullptr);
    throw;
  }
  sqlite3_exec(db_, "RELEASE test_block", nullptr, nullptr, nullptr);
  return changed;
}

// Returns the first column of the first row, or "<no row>" when there is none. Text that itself
// contains '|' comes back cut at that character.
std::string OracleDb::value(const std::string& oracleSql, const Params& params) {
  std::vector<std::string> r = rows(oracleSql, params);
  if (r.empty()) return "<no row>";
  return r[0].substr(0, r[0].find('|'));
}

// Returns the DatabaseError message, or an empty string when the SQL runs. A logic_error or
// runtime_error still propagates. The translation is built once here to pick the path, and again
// inside rows or execute.
std::string OracleDb::error(const std::string& oracleSql, const Params& params) {
  try {
    Translation tr = translate(oracleSql, params);
    if (tr.kind == Translation::Kind::Query)
      rows(oracleSql, params);
    else
      execute(oracleSql, params);
  } catch (const DatabaseError& e) {
    return e.what();
  }
  return {};
}

}  // namespace est03::db::oracle::test
