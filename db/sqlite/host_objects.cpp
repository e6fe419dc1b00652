// Host functions and procedures as SQLite user functions. Each body runs behind a guard that turns any C++
// exception into an SQLite error (SQLite calls these through C), raised with Oracle's own error text so the
// error path sees what the host database would say. Functions that read tables prepare their statement per call
// on the calling connection: a statement kept between calls would hold the connection open after its owner
// closes it (the one lookup made per row caches its results instead).
#include "db/sqlite/host_objects.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/oracle/function_arguments.h"
#include "db/oracle/guarded.h"
#include "db/oracle/values.h"

namespace est03::db {
namespace {

using oracle::CatalogFunction;
using oracle::Guarded;
using oracle::IsNull;
using oracle::ResultText;
using oracle::plsql::DateArg;
using oracle::plsql::kNumberConversionError;
using oracle::plsql::NumberArg;
using oracle::plsql::TextArg;

// An error raised by a host object, with the Oracle text the caller sees.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The user data is the HostSession pointer RegisterHostObjects passes on creation, so that session
// must live as long as the connection can call these functions.
HostSession& SessionOf(sqlite3_context* ctx) { return *static_cast<HostSession*>(sqlite3_user_data(ctx)); }

// Character classes of ASCII, whatever the process locale (a Qt application switches it to the user's).
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Returns a view into s, valid only while the text it views is alive.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Whole numbers go back as integers, as the database keeps them.
void ResultNumber(sqlite3_context* ctx, double v) {
  // Integers below 9e15 in magnitude are exact in a double and fit in 64 bits: 3.0 goes back as
  // integer 3, while 2.5 or 1e16 stay doubles; NaN fails the first test and infinity the second,
  // so both stay doubles.
  if (std::trunc(v) == v && std::fabs(v) < 9.0e15)
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
  else
    sqlite3_result_double(ctx, v);
}

// A statement run on the connection of the calling statement, finalized when it goes out of scope.
class NestedStatement {
 public:
  // A failed prepare throws HostError with the connection's message, which the guard around the
  // body reports as the function's SQLite error.
  NestedStatement(sqlite3_context* ctx, const char* sql) : db_(sqlite3_context_db_handle(ctx)) {
    if (sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr) != SQLITE_OK) Fail();
  }
  // sqlite3_finalize accepts a null statement, which prepare leaves for a text with no statement
  // in it.
  ~NestedStatement() { sqlite3_finalize(st_); }
  NestedStatement(const NestedStatement&) = delete;
  NestedStatement& operator=(const NestedStatement&) = delete;

  void bind(int i, double v) { sqlite3_bind_double(st_, i, v); }
  // An empty optional leaves the parameter unbound, and SQLite reads an unbound parameter as NULL.
  void bind(int i, const std::optional<double>& v) {
    if (v) bind(i, *v);
  }
  // An empty string is likewise left unbound and stored as NULL, as Oracle treats an empty string;
  // SQLITE_TRANSIENT makes SQLite copy the bytes before v can go away.
  void bind(int i, const std::string& v) {
    if (!v.empty()) sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  // True on a row, false at the end.
  bool step() {
    // Any result besides a row or the end, such as a constraint failure or a busy database, throws
    // with the connection's message.
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
  }
  sqlite3_stmt* get() const { return st_; }

 private:
  [[noreturn]] void Fail() { throw HostError(sqlite3_errmsg(db_)); }
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

// sqlite3_column_text is called before sqlite3_column_bytes so the byte count is that of the text
// form; a null pointer for a non-NULL column means SQLite ran out of memory.
std::optional<std::string> ColumnText(sqlite3_stmt* st, int column) {
  if (sqlite3_column_type(st, column) == SQLITE_NULL) return std::nullopt;
  const unsigned char* p = sqlite3_column_text(st, column);
  if (!p) throw std::bad_alloc();
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, column)));
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// ---- the objects -------------------------------------------------------------------------------------------

// The session's company and user live in the connection's own row of KOLVA.SESSAO, where the embedded host
// puts them when it opens its session (an Oracle host's session carries them itself); the module's
// SET_EMPRESA writes the same row.
void SetEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // A NULL argument gives an empty optional, which binds nothing and so stores NULL as the
  // company.
  const std::optional<double> empresa = NumberArg(argv[0]);
  // The UPDATE has no WHERE: it rewrites every row of the temp table, which belongs to this
  // connection alone.
  NestedStatement update(ctx, "UPDATE temp.\"KOLVA.SESSAO\" SET EMPRESA = ?1");
  update.bind(1, empresa);
  update.step();
  // sqlite3_changes counts the rows the UPDATE just touched, even if their value did not change,
  // so the INSERT runs only when the table is still empty.
  if (sqlite3_changes(sqlite3_context_db_handle(ctx)) == 0) {
    NestedStatement insert(ctx, "INSERT INTO temp.\"KOLVA.SESSAO\" (EMPRESA) VALUES (?1)");
    insert.bind(1, empresa);
    insert.step();
  }
  sqlite3_result_null(ctx);
}

void GetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
  // No row, or a NULL company, answers NULL; a whole company code comes back as an integer through
  // ResultNumber.
  NestedStatement st(ctx, "SELECT EMPRESA FROM temp.\"KOLVA.SESSAO\" LIMIT 1");
  if (st.step() && sqlite3_column_type(st.get(), 0) != SQLITE_NULL)
    ResultNumber(ctx, sqlite3_column_double(st.get(), 0));
  else
    sqlite3_result_null(ctx);
}

// The session's database user in capitals; KOLVA when the host named none.
std::string SessionUser(sqlite3_context* ctx) {
  NestedStatement st(ctx, "SELECT USUARIO FROM temp.\"KOLVA.SESSAO\" LIMIT 1");
  std::optional<std::string> user = st.step() ? ColumnText(st.get(), 0) : std::nullopt;
  // No row, a NULL user or one of blanks only falls back to KOLVA; the result is upper-cased so it
  // matches UPPER(USUARIO) in the lookups.
  return UpperAscii(user && !Trim(*user).empty() ? *user : "KOLVA");
}

// Accepted for the host's sake and ignored: the module binds its values and formats what it shows itself, so
// no statement of its own depends on the session's number and date formats.
void SetNlsParameters(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

// A user without rows in KOLVA.USUARIO_EMPRESA sees every company; one with rows sees only those companies.
void PermissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<double> empresa = NumberArg(argv[0]);
  // A NULL company answers NULL, neither allowed nor refused.
  if (!empresa) return sqlite3_result_null(ctx);
  // COUNT(*) counts the user's rows and the SUM counts those for the asked company; COALESCE turns
  // the SUM over no rows, which is NULL, into 0.
  NestedStatement st(ctx,
                     "SELECT COUNT(*), COALESCE(SUM(CODIGO_EMPRESA = ?2), 0) FROM \"KOLVA.USUARIO_EMPRESA\" "
                     "WHERE UPPER(USUARIO) = ?1");
  st.bind(1, SessionUser(ctx));
  st.bind(2, *empresa);
  st.step();
  // Example: a user with rows for companies 1 and 3 gets 1 for company 3 and 0 for company 2; a
  // user with no rows gets 1 for any company.
  bool allowed = sqlite3_column_int64(st.get(), 0) == 0 || sqlite3_column_int64(st.get(), 1) > 0;
  sqlite3_result_int(ctx, allowed ? 1 : 0);
}

void MensagemErroFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // NULL in, NULL out; otherwise the raw error text is turned into a readable message by
  // MensagemErro below.
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, MensagemErro(TextArg(argv[0])));
}

void RegistraInconsistencia(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Only appends to the session's list in memory, in call order; nothing reaches the table until
  // GravaInconsistencia runs.
  Inconsistencia item;
  item.codigoEmpresa = NumberArg(argv[0]);
  item.data = DateArg(argv[1]);
  item.chave = NumberArg(argv[2]);
  item.especie = TextArg(argv[3]);
  item.documento = TextArg(argv[4]);
  item.descricaoErro = TextArg(argv[5]);
  SessionOf(ctx).inconsistencias.push_back(std::move(item));
  sqlite3_result_null(ctx);
}

// Writes the inconsistencies recorded in the session to the session's listing table; on failure the caller's
// block is undone and the recorded list stays for another attempt.
void GravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
  HostSession& session = SessionOf(ctx);
  for (const Inconsistencia& item : session.inconsistencias) {
    // One statement is prepared per item and finalized at the end of each pass, so none outlives
    // the call.
    NestedStatement st(ctx,
                       "INSERT INTO \"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO\" "
                       "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    st.bind(1, item.codigoEmpresa);
    st.bind(2, item.data);
    st.bind(3, item.chave);
    st.bind(4, item.especie);
    st.bind(5, item.documento);
    st.bind(6, item.descricaoErro);
    st.step();
  }
  // Reached only when every insert succeeded; a throwing insert leaves the whole list,
  // already-written items included, in the session.
  session.inconsistencias.clear();
  sqlite3_result_null(ctx);
}

void ZeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
  // Discards the recorded items without writing any of them.
  SessionOf(ctx).inconsistencias.clear();
  sqlite3_result_null(ctx);
}

void SoNumeroFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, SoNumero(TextArg(argv[0])));
}

void NumeroReferenciaCliente(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<double> id = NumberArg(argv[0]);
  // A NULL id, a missing order or a NULL reference all answer NULL.
  if (!id) return sqlite3_result_null(ctx);
  NestedStatement st(ctx,
                     "SELECT NUMERO_REFERENCIA_CLIENTE FROM \"KOLVA_VEN.ORDEM_VENDA\" WHERE ID_ORDEM_VENDA = ?1");
  st.bind(1, *id);
  std::optional<std::string> referencia = st.step() ? ColumnText(st.get(), 0) : std::nullopt;
  if (referencia)
    ResultText(ctx, *referencia);
  else
    sqlite3_result_null(ctx);
}

// The company's traceability mask. The report calls the formatting once per box, and preparing the lookup
// each time would cost more than the rest of the row; a statement kept prepared would keep the connection from
// closing. So the masks read are remembered while nothing can have changed them: within a statement that
// reads the database (before its read transaction starts, the data version may not yet show other
// connections' commits), outside an explicit transaction (whose rollback would bring an older mask back
// unseen), and with the file's data version as it was.
std::string CompanyMask(sqlite3_context* ctx, double empresa) {
  sqlite3* db = sqlite3_context_db_handle(ctx);
  MaskCache& cache = SessionOf(ctx).masks;
  // Cacheable means no explicit transaction (autocommit on) and a read transaction already open on
  // main, which holds while a statement is reading.
  const bool cacheable = sqlite3_get_autocommit(db) != 0 && sqlite3_txn_state(db, "main") != SQLITE_TXN_NONE;
  if (cacheable) {
    unsigned int version = 0;
    // A version different from the one stored means the file changed since the masks were read, so
    // they are all dropped before the lookup.
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    if (version != cache.dataVersion) {
      cache.masks.clear();
      cache.dataVersion = version;
    }
    if (auto it = cache.masks.find(empresa); it != cache.masks.end()) return it->second;
  }
  NestedStatement st(ctx,
                     "SELECT MASCARA_RASTREABILIDADE FROM \"KOLVA_PCP.PARAMETROS\" WHERE CODIGO_EMPRESA = ?1");
  st.bind(1, empresa);
  // A missing company or a NULL mask gives an empty mask, which ReformataRastreabilidade treats as
  // leaving the code unchanged; empty masks are cached like any other.
  std::string mascara = st.step() ? ColumnText(st.get(), 0).value_or("") : "";
  if (cacheable) cache.masks.emplace(empresa, mascara);
  return mascara;
}

void ReformataCodRastreabilidade(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // A NULL code answers NULL; a NULL company only means no mask, so the code comes back as given.
  if (IsNull(argv[1])) return sqlite3_result_null(ctx);
  std::optional<double> empresa = NumberArg(argv[0]);
  ResultText(ctx, ReformataRastreabilidade(empresa ? CompanyMask(ctx, *empresa) : "", TextArg(argv[1])));
}

void EtiquetaLoteFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::optional<double> data = DateArg(argv[0]);
  std::optional<double> sequencia = NumberArg(argv[2]);
  // A NULL date or sequence answers NULL; an empty format selects EtiquetaLote's default.
  if (!data || !sequencia) return sqlite3_result_null(ctx);
  ResultText(ctx, EtiquetaLote(*data, TextArg(argv[1]), *sequencia, TextArg(argv[3])));
}

// The same value SessionUser gives the permission check, read again on each call.
void User(sqlite3_context* ctx, int, sqlite3_value**) { ResultText(ctx, SessionUser(ctx)); }

// ---- registration ------------------------------------------------------------------------------------------

struct HostObject {
  // The SQL-side description: RegisterHostObjects uses its SQLite name, argument counts and name,
  // and HostFunctions exposes it.
  CatalogFunction catalog;
  oracle::SqlFunctionBody body;
  bool deterministic;
};

const std::vector<HostObject>& HostObjects() {
  // Built once on first use (a function-local static, initialized once even across threads); its
  // order is the registration order and the order HostFunctions lists.
  static const std::vector<HostObject> objects = {
      {{"KOLVA.PKG_KOLVA.SET_EMPRESA", "kolva_pkg_kolva_set_empresa", 1, 1, FieldType::Unknown, true},
       Guarded<SetEmpresa>,
       false},
      // The session's company and user do not change while a statement runs: registered as deterministic,
      // they are read once per statement execution, not once per row.
      {{"KOLVA.PKG_KOLVA.GET_EMPRESA", "kolva_pkg_kolva_get_empresa", 0, 0, FieldType::Number, false},
       Guarded<GetEmpresa>,
       true},
      {{"KOLVA.SET_NLS_PARAMETERS", "kolva_set_nls_parameters", 0, 0, FieldType::Unknown, true},
       Guarded<SetNlsParameters>,
       false},
      {{"KOLVA.PERMISSAO_EMPRESA", "kolva_permissao_empresa", 1, 1, FieldType::Number, false},
       Guarded<PermissaoEmpresa>,
       false},
      {{"KOLVA.PKG_ERRO.MENSAGEM_ERRO", "kolva_pkg_erro_mensagem_erro", 1, 1, FieldType::Text, false},
       Guarded<MensagemErroFunction>,
       true},
      {{"KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA",
        "kolva_fis_pkg_inconsistencia_contabil_registra_inconsistencia", 6, 6, FieldType::Unknown, true},
       Guarded<RegistraInconsistencia>,
       false},
      {{"KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
        "kolva_fis_pkg_inconsistencia_contabil_grava_inconsistencia", 0, 0, FieldType::Unknown, true},
       Guarded<GravaInconsistencia>,
       false},
      {{"KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
        "kolva_fis_pkg_inconsistencia_contabil_zera_inconsistencia", 0, 0, FieldType::Unknown, true},
       Guarded<ZeraInconsistencia>,
       false},
      {{"KOLVA.SO_NUMERO", "kolva_so_numero", 1, 1, FieldType::Text, false}, Guarded<SoNumeroFunction>, true},
      {{"KOLVA_PCP.NUMERO_REFERENCIA_CLIENTE", "kolva_pcp_numero_referencia_cliente", 1, 1, FieldType::Text,
        false},
       Guarded<NumeroReferenciaCliente>,
       false},
      {{"KOLVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE",
        "kolva_pcp_pkg_parametros_reformata_cod_rastreabilidade", 2, 2, FieldType::Text, false},
       Guarded<ReformataCodRastreabilidade>,
       false},
      {{"KOLVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE", "kolva_pcp_pkg_lote_separacao_etiqueta_lote", 4, 4,
        FieldType::Text, false},
       Guarded<EtiquetaLoteFunction>,
       true},
      {{"USER", "kolva_user", 0, 0, FieldType::Text, false}, Guarded<User>, true},
  };
  return objects;
}

// ---- readable error messages ------------------------------------------------------------------------------

// What the message function says for an error it knows. The detail (a constraint, a column, sizes) is added in
// parentheses when the raw text carries one.
enum class Detail { None, Parenthesized, Quoted, PlsIdentifier, AfterColon };

// Searched in table order and the first match wins: by code for an Oracle error, by substring of
// the raw text for an SQLite one.
struct KnownError {
  int code;             // Oracle error number; 0 for an SQLite pattern
  const char* pattern;  // SQLite: text the message contains
  const char* message;
  Detail detail;
};

// Shared texts, so that codes with the same meaning give identical messages.
constexpr const char* kDuplicado = "Registro já cadastrado: a chave informada já existe";
constexpr const char* kObrigatorio = "Campo obrigatório não informado";
constexpr const char* kSemObjeto = "Objeto inexistente no banco de dados, ou sem permissão de acesso";
constexpr const char* kSemTabela = "Tabela ou visão inexistente no banco de dados, ou sem permissão de acesso";
constexpr const char* kSemCampo = "Campo inexistente no banco de dados";
constexpr const char* kMuitoGrande = "Valor muito grande para o campo";
constexpr const char* kNumeroGrande = "Valor numérico maior que o permitido para o campo";
constexpr const char* kDataInvalida = "Data inválida";
constexpr const char* kBloqueado =
    "O registro está bloqueado por outro usuário. Tente novamente em alguns instantes";
constexpr const char* kConexaoPerdida =
    "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente";
constexpr const char* kSemConexao = "Não foi possível conectar ao banco de dados. Verifique a rede e o servidor";
constexpr const char* kSqlInvalido = "Comando SQL inválido";
constexpr const char* kSemEspaco = "Espaço insuficiente no banco de dados. Avise o administrador do sistema";
constexpr const char* kArquivoInacessivel = "O arquivo do banco de dados está inacessível ou danificado";

// Entries with code 0 are tried only when no Oracle line settles the message, and the first
// pattern contained in the raw text is used, so a more specific pattern must come before a shorter
// one it contains.
constexpr KnownError kKnownErrors[] = {
    {1, nullptr, kDuplicado, Detail::Parenthesized},
    {2291, nullptr, "Registro relacionado não encontrado: o código informado não está cadastrado",
     Detail::Parenthesized},
    {2292, nullptr, "O registro não pode ser excluído ou alterado porque existem registros dependentes",
     Detail::Parenthesized},
    {2290, nullptr, "Valor não permitido pela regra de validação do banco de dados", Detail::Parenthesized},
    {1400, nullptr, kObrigatorio, Detail::Quoted},
    {1407, nullptr, kObrigatorio, Detail::Quoted},
    {1722, nullptr, "Número inválido: um texto não pôde ser convertido em número", Detail::None},
    {1403, nullptr, "Nenhum registro encontrado", Detail::None},
    {1422, nullptr, "A consulta retornou mais de um registro onde se esperava apenas um", Detail::None},
    {942, nullptr, kSemTabela, Detail::None},
    {4043, nullptr, kSemObjeto, Detail::None},
    {6550, nullptr, kSemObjeto, Detail::PlsIdentifier},
    {904, nullptr, kSemCampo, Detail::Quoted},
    {12899, nullptr, kMuitoGrande, Detail::Quoted},
    {1401, nullptr, kMuitoGrande, Detail::None},
    {1438, nullptr, kNumeroGrande, Detail::None},
    {6502, nullptr, "Valor inválido: erro numérico ou de conversão", Detail::None},
    {1476, nullptr, "Divisão por zero", Detail::None},
    {1830, nullptr, kDataInvalida, Detail::None},
    {1839, nullptr, kDataInvalida, Detail::None},
    {1840, nullptr, kDataInvalida, Detail::None},
    {1841, nullptr, kDataInvalida, Detail::None},
    {1843, nullptr, kDataInvalida, Detail::None},
    {1847, nullptr, kDataInvalida, Detail::None},
    {1858, nullptr, kDataInvalida, Detail::None},
    {1861, nullptr, kDataInvalida, Detail::None},
    {60, nullptr, "Conflito de acesso simultâneo (deadlock): a operação foi desfeita. Tente novamente",
     Detail::None},
    {54, nullptr, kBloqueado, Detail::None},
    {30006, nullptr, kBloqueado, Detail::None},
    {3113, nullptr, kConexaoPerdida, Detail::None},
    {3114, nullptr, kConexaoPerdida, Detail::None},
    {3135, nullptr, kConexaoPerdida, Detail::None},
    {28, nullptr, kConexaoPerdida, Detail::None},
    {1012, nullptr, kConexaoPerdida, Detail::None},
    {1089, nullptr, kConexaoPerdida, Detail::None},
    {1092, nullptr, kConexaoPerdida, Detail::None},
    {2396, nullptr, kConexaoPerdida, Detail::None},
    {12571, nullptr, kConexaoPerdida, Detail::None},
    {1033, nullptr, kSemConexao, Detail::None},
    {1034, nullptr, kSemConexao, Detail::None},
    {12154, nullptr, kSemConexao, Detail::None},
    {12170, nullptr, kSemConexao, Detail::None},
    {12505, nullptr, kSemConexao, Detail::None},
    {12514, nullptr, kSemConexao, Detail::None},
    {12537, nullptr, kSemConexao, Detail::None},
    {12541, nullptr, kSemConexao, Detail::None},
    {12560, nullptr, kSemConexao, Detail::None},
    {1017, nullptr, "Usuário ou senha inválidos", Detail::None},
    {28000, nullptr, "O usuário está bloqueado no banco de dados", Detail::None},
    {28001, nullptr, "A senha do usuário expirou", Detail::None},
    {1031, nullptr, "Privilégios insuficientes para esta operação", Detail::None},
    {1013, nullptr, "Operação cancelada pelo usuário", Detail::None},
    {900, nullptr, kSqlInvalido, Detail::None},
    {905, nullptr, kSqlInvalido, Detail::None},
    {906, nullptr, kSqlInvalido, Detail::None},
    {907, nullptr, kSqlInvalido, Detail::None},
    {911, nullptr, kSqlInvalido, Detail::None},
    {917, nullptr, kSqlInvalido, Detail::None},
    {921, nullptr, kSqlInvalido, Detail::None},
    {923, nullptr, kSqlInvalido, Detail::None},
    {933, nullptr, kSqlInvalido, Detail::None},
    {936, nullptr, kSqlInvalido, Detail::None},
    {1652, nullptr, kSemEspaco, Detail::None},
    {1653, nullptr, kSemEspaco, Detail::None},
    {1654, nullptr, kSemEspaco, Detail::None},
    {1688, nullptr, kSemEspaco, Detail::None},
    {1691, nullptr, kSemEspaco, Detail::None},
    // SQLite's own messages.
    {0, "UNIQUE constraint failed", kDuplicado, Detail::AfterColon},
    {0, "PRIMARY KEY must be unique", kDuplicado, Detail::None},
    {0, "FOREIGN KEY constraint failed",
     "Operação não permitida: registro relacionado inexistente, ou existem registros dependentes", Detail::None},
    {0, "NOT NULL constraint failed", kObrigatorio, Detail::AfterColon},
    {0, "CHECK constraint failed", "Valor não permitido pela regra de validação do banco de dados",
     Detail::AfterColon},
    {0, "no such table", kSemTabela, Detail::AfterColon},
    {0, "no such column", kSemCampo, Detail::AfterColon},
    {0, "no such function", kSemObjeto, Detail::AfterColon},
    {0, "database is locked", kBloqueado, Detail::None},
    {0, "database table is locked", kBloqueado, Detail::None},
    {0, "database schema is locked", kBloqueado, Detail::None},
    {0, "datatype mismatch", "Tipo de dado incompatível com o campo", Detail::None},
    {0, "string or blob too big", kMuitoGrande, Detail::None},
    {0, "integer overflow", kNumeroGrande, Detail::None},
    {0, "interrupted", "Operação cancelada pelo usuário", Detail::None},
    {0, "disk I/O error", kArquivoInacessivel, Detail::None},
    {0, "unable to open database file", kArquivoInacessivel, Detail::None},
    {0, "database disk image is malformed", kArquivoInacessivel, Detail::None},
    {0, "file is not a database", kArquivoInacessivel, Detail::None},
    {0, "attempt to write a readonly database", "O banco de dados está aberto somente para leitura", Detail::None},
    {0, "out of memory", "Memória insuficiente para concluir a operação", Detail::None},
};

// Lines of an Oracle error stack that tell where an error passed, not what it was.
bool IsStackCode(int code) { return code == 6512 || code == 6510 || code == 4088; }

struct OraLine {
  int code;
  std::string text;  // after "ORA-nnnnn:", with the non-ORA lines that follow it
};

// Splits on CR or LF, so a CRLF pair leaves an empty line that is skipped as blank; lines before
// the first ORA line are dropped.
std::vector<OraLine> OraLines(std::string_view raw) {
  std::vector<OraLine> lines;
  size_t pos = 0;
  while (pos < raw.size()) {
    size_t end = raw.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = raw.size();
    std::string_view line = raw.substr(pos, end - pos);
    pos = end + 1;
    size_t at = line.find("ORA-");
    // A line counts only if its first "ORA-" is followed by five digits: "ORA-12345: text" gives
    // code 12345 and text "text", the colon and blanks removed.
    bool isOra = at != std::string_view::npos && at + 9 <= line.size();
    for (size_t i = at + 4; isOra && i < at + 9; ++i) isOra = IsDigit(line[i]);
    if (isOra) {
      OraLine ora{0, {}};
      std::from_chars(line.data() + at + 4, line.data() + at + 9, ora.code);
      std::string_view rest = line.substr(at + 9);
      if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
      ora.text = std::string(Trim(rest));
      lines.push_back(std::move(ora));
    } else if (!lines.empty() && !Trim(line).empty()) {
      std::string& text = lines.back().text;
      if (!text.empty()) text += '\n';
      text += Trim(line);
    }
  }
  return lines;
}

// The detail a known error's text carries, in the form the message shows.
std::string DetailOf(Detail kind, std::string_view text) {
  // The text between the first open at or after from and the next close; empty when either is
  // missing.
  auto between = [&](char open, char close, size_t from = 0) -> std::string_view {
    size_t a = text.find(open, from);
    if (a == std::string_view::npos) return {};
    size_t b = text.find(close, a + 1);
    return b == std::string_view::npos ? std::string_view{} : text.substr(a + 1, b - a - 1);
  };
  switch (kind) {
    case Detail::None:
      return {};
    case Detail::Parenthesized:
      // The first parenthesized part of the text, trimmed.
      return std::string(Trim(between('(', ')')));
    case Detail::Quoted: {
      // "KOLVA"."EMPRESA"."RAZAO_SOCIAL", followed for sizes by "(actual: 12, maximum: 10)".
      size_t first = text.find('"');
      // Takes the text from the first to the last double quote with the quotes dropped, and seeks
      // the sizes only in parentheses after the last quote; the example gives
      // "KOLVA.EMPRESA.RAZAO_SOCIAL, informado: 12, máximo: 10", and a single quote gives no
      // detail.
      size_t last = text.rfind('"');
      if (first == std::string_view::npos || last == first) return {};
      std::string column;
      for (char c : text.substr(first, last - first + 1))
        if (c != '"') column += c;
      std::string_view sizes = between('(', ')', last);
      size_t actual = sizes.find("actual:");
      size_t maximum = sizes.find("maximum:");
      if (actual != std::string_view::npos && maximum != std::string_view::npos && maximum > actual) {
        std::string_view a = Trim(sizes.substr(actual + 7, sizes.find(',', actual) - actual - 7));
        std::string_view m = Trim(sizes.substr(maximum + 8));
        column += ", informado: " + std::string(a) + ", máximo: " + std::string(m);
      }
      return column;
    }
    case Detail::PlsIdentifier: {
      size_t pls = text.find("PLS-00201");
      // The first single-quoted name after PLS-00201, empty when the text has no such code.
      return pls == std::string_view::npos ? std::string() : std::string(between('\'', '\'', pls));
    }
    case Detail::AfterColon: {
      // Everything after the first ": ": "NOT NULL constraint failed: T.C" gives "T.C".
      size_t colon = text.find(": ");
      return colon == std::string_view::npos ? std::string() : std::string(Trim(text.substr(colon + 2)));
    }
  }
  return {};
}

// Example: kDuplicado with detail "T.C" gives "Registro já cadastrado: a chave informada já existe
// (T.C)."; without detail, just the message and the period.
std::string Compose(const KnownError& known, std::string_view text) {
  std::string message = known.message;
  std::string detail = DetailOf(known.detail, text);
  if (!detail.empty()) message += " (" + detail + ")";
  return message + ".";
}

}  // namespace

std::string MensagemErro(std::string_view raw) {
  std::vector<OraLine> lines = OraLines(raw);
  const OraLine* primary = nullptr;
  // Stack lines are skipped, so the error shown is the first one that is not a location.
  for (const OraLine& line : lines)
    if (!IsStackCode(line.code)) {
      primary = &line;
      break;
    }
  if (primary) {
    // Codes 20000 to 20999 are the range Oracle leaves for errors raised by application code,
    // whose own text is the message.
    if (primary->code >= 20000 && primary->code <= 20999 && !primary->text.empty()) return primary->text;
    for (const KnownError& known : kKnownErrors)
      if (known.code == primary->code) {
        // A PL/SQL compilation error is only known when it names an undeclared object.
        if (known.detail == Detail::PlsIdentifier && primary->text.find("PLS-00201") == std::string::npos) break;
        return Compose(known, primary->text);
      }
    // An unknown code with text shows that text; one with empty text goes on to the SQLite
    // patterns.
    if (!primary->text.empty()) return primary->text;
  }
  // Patterns are sought over the whole raw text, and the detail is read from where the pattern
  // starts, so a ": " before it is not taken.
  for (const KnownError& known : kKnownErrors)
    if (known.code == 0 && raw.find(known.pattern) != std::string_view::npos)
      return Compose(known, raw.substr(raw.find(known.pattern)));
  // Nothing recognised: the raw text, trimmed of ASCII blanks.
  return std::string(Trim(raw));
}

// Keeps ASCII digits only, in order: "12.345-6" gives "123456", and a text without digits gives an
// empty one.
std::string SoNumero(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

std::string ReformataRastreabilidade(std::string_view mascara, std::string_view codigo) {
  // An empty mask, as for a company without one, returns the code exactly as given.
  if (mascara.empty()) return std::string(codigo);
  std::string chars;
  // Only ASCII letters and digits of the code are placed; separators in it are dropped.
  for (char c : codigo)
    if (IsAlnum(c)) chars += c;
  std::string out;
  size_t next = 0;
  // Each '9' takes the next character and every other mask character is copied; mask "99-999" with
  // "ab 123" gives "ab-123", with "ab1" gives "ab-1", and with "ab" gives "ab", since the loop
  // stops as soon as the characters run out.
  for (char m : mascara) {
    if (next >= chars.size()) break;
    if (m == '9')
      out += chars[next++];
    else
      out += m;
  }
  // Characters beyond the mask's last '9' are appended unformatted: "9-9" with "abc" gives "a-bc".
  out += chars.substr(next);
  return out;
}

std::string EtiquetaLote(double dataLote, std::string_view codigoProduto, double sequencia,
                         std::string_view formato) {
  // Example with the default format, 5 March 2024 and sequence 7: "050324-007".
  if (formato.empty()) formato = "DDMMAA-SSS";
  int year, month, day;
  DecodeDate(oracle::CheckDate(dataLote), year, month, day);
  // A magnitude of 1e15 or more, or NaN (which fails every comparison), raises the number
  // conversion error instead of being rounded.
  if (!(std::fabs(sequencia) < 1e15)) throw HostError(kNumberConversionError);
  // Zero-pads the absolute value to width and puts the sign in front, never cutting: padded(7, 3)
  // is "007", padded(-7, 3) is "-007", padded(1234, 3) is "1234".
  auto padded = [](long long value, size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
  };
  std::string out;
  for (size_t i = 0; i < formato.size();) {
    char c = formato[i];
    // Text in double quotes is copied without them; an unclosed quote runs to the end of the
    // format.
    if (c == '"') {
      size_t close = formato.find('"', i + 1);
      if (close == std::string_view::npos) close = formato.size();
      out += formato.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    // A run of the same character sets the field's width, so "DD" is one two-digit field; letters
    // are matched in capitals only, and anything else is copied as it stands.
    size_t run = 1;
    while (i + run < formato.size() && formato[i + run] == c) ++run;
    switch (c) {
      case 'D':
        out += padded(day, run);
        break;
      case 'M':
        out += padded(month, run);
        break;
      case 'A': {
        long long modulus = 1;
        // Fewer than four A's keep the year's last digits: 2024 gives "4", "24" and "024" for one
        // to three A's; four or more give the whole year, zero-padded to the run.
        for (size_t k = 0; k < run && k < 4; ++k) modulus *= 10;
        out += padded(run >= 4 ? year : year % modulus, run);
        break;
      }
      case 'P': {
        std::string code(codigoProduto);
        // The product code is left-padded with zeros to the run but never truncated.
        if (code.size() < run) code.insert(0, run - code.size(), '0');
        out += code;
        break;
      }
      case 'S':
        // The sequence is rounded to the nearest integer, halves away from zero, before padding.
        out += padded(std::llround(sequencia), run);
        break;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

// The catalog entries alone, in HostObjects order, copied once on first use.
const std::vector<CatalogFunction>& HostFunctions() {
  static const std::vector<CatalogFunction> functions = [] {
    std::vector<CatalogFunction> list;
    for (const HostObject& o : HostObjects()) list.push_back(o.catalog);
    return list;
  }();
  return functions;
}

void RegisterHostObjects(sqlite3* db, HostSession* session) {
  for (const HostObject& o : HostObjects()) {
    int flags = SQLITE_UTF8 | (o.deterministic ? SQLITE_DETERMINISTIC : 0);
    // Equal minimum and maximum give a fixed arity; otherwise -1 lets SQLite accept any number of
    // arguments.
    int arity = o.catalog.minArgs == o.catalog.maxArgs ? o.catalog.minArgs : -1;
    // A failure throws naming the object, and the objects registered before it stay registered on
    // db.
    if (sqlite3_create_function_v2(db, o.catalog.sqliteName.c_str(), arity, flags, session, o.body, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
      throw DatabaseError(std::string("Registro da função ") + o.catalog.name + ": " + sqlite3_errmsg(db));
  }
}

}  // namespace est03::db
