// SQLite driver. Each handle carries its session state (the extension's, the catalog and the translations),
// created the first time the module sees the handle and freed by SQLite when the handle closes, so a second
// attach of the same handle finds the same session, as a second login into an Oracle session would not.
#include "db/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/oracle/functions.h"
#include "db/oracle/translator.h"
#include "db/sql_scan.h"

namespace est03::db {
namespace {

constexpr const char* kSysdateSlot = " SYSDATE";
constexpr size_t kTranslationCacheLimit = 512;

[[noreturn]] void Fail(sqlite3* db, const std::string& context = {}) {
  std::string msg = sqlite3_errmsg(db);
  throw DatabaseError(context.empty() ? msg : msg + " (" + context + ")");
}

// The characters of a declared VARCHAR2(n) / CHAR(n) / VARCHAR(n); 0 for any other type.
int WidthFromDeclared(const std::string& decl) {
  std::string upper = UpperName(decl);
  if (upper.find("CHAR") == std::string::npos) return 0;
  size_t open = upper.find('(');
  if (open == std::string::npos) return 0;
  int width = 0;
  for (size_t i = open + 1; i < upper.size() && upper[i] >= '0' && upper[i] <= '9' && width < 1000000; ++i)
    width = width * 10 + (upper[i] - '0');
  return width;
}

FieldType TypeFromDeclared(std::string decl) {
  decl = UpperName(decl);
  auto has = [&](const char* s) { return decl.find(s) != std::string::npos; };
  if (has("DATE") || has("TIME")) return FieldType::DateTime;
  if (has("CHAR") || has("TEXT") || has("CLOB")) return FieldType::Text;
  if (has("BLOB") || has("RAW")) return FieldType::Blob;
  if (has("NUM") || has("INT") || has("REAL") || has("FLOA") || has("DOUB") || has("DEC"))
    return FieldType::Number;
  return FieldType::Unknown;
}

// The tables of the database and the extension's functions, as the dialect layer sees them.
class SqliteCatalog : public oracle::Catalog {
 public:
  void load(sqlite3* db, const SqliteExtension& extension) {
    tables_.clear();
    std::vector<std::string> names;
    {
      sqlite3_stmt* st = nullptr;
      const char* sql =
          "SELECT name FROM sqlite_schema WHERE type IN ('table','view') AND name NOT LIKE 'sqlite_%' "
          "UNION ALL SELECT name FROM sqlite_temp_schema WHERE type IN ('table','view')";
      if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) Fail(db);
      while (sqlite3_step(st) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      sqlite3_finalize(st);
    }
    for (const std::string& name : names) {
      oracle::CatalogTable table;
      table.name = UpperName(name);
      sqlite3_stmt* st = nullptr;
      std::string sql = "SELECT name, type FROM pragma_table_info(?1)";
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) Fail(db);
      sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const char* col = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        table.columns.push_back(
            {UpperName(col ? col : ""), TypeFromDeclared(type ? type : ""), WidthFromDeclared(type ? type : "")});
      }
      sqlite3_finalize(st);
      table.readOnly = extension.isReadOnly(table.name);
      std::string key = table.name;
      if (tables_.find(key) == tables_.end()) tables_.emplace(std::move(key), std::move(table));
    }
    if (functions_.empty())
      for (const oracle::CatalogFunction& f : extension.functions()) functions_.emplace(f.name, &f);
  }

  const oracle::CatalogTable* findTable(std::string_view upperName) const override {
    auto it = tables_.find(std::string(upperName));
    return it == tables_.end() ? nullptr : &it->second;
  }
  const oracle::CatalogFunction* findFunction(std::string_view upperName) const override {
    auto it = functions_.find(std::string(upperName));
    return it == functions_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string, oracle::CatalogTable> tables_;
  std::unordered_map<std::string, const oracle::CatalogFunction*> functions_;
};

// Session state of one handle, owned by the handle (freed when SQLite closes it).
struct HandleState {
  // Cleared when SQLite closes the handle: the module's wrappers of the handle see it.
  std::shared_ptr<bool> open = std::make_shared<bool>(true);
  const SqliteExtension* extension = nullptr;
  std::shared_ptr<void> extensionState;
  SqliteCatalog catalog;
  int schemaVersion = -1;
  bool utf8 = true;  // the database's text encoding (read with the catalog: it changes only with the schema)
  std::unordered_map<std::string, std::shared_ptr<const oracle::Translation>> translations;
};

void DestroyHandleState(void* p) { delete static_cast<HandleState*>(p); }

std::mutex g_statesMutex;
std::unordered_map<sqlite3*, HandleState*> g_states;

void ForgetHandleState(void* p) {
  *static_cast<HandleState*>(p)->open = false;
  {
    std::lock_guard<std::mutex> lock(g_statesMutex);
    for (auto it = g_states.begin(); it != g_states.end(); ++it)
      if (it->second == p) {
        g_states.erase(it);
        break;
      }
  }
  DestroyHandleState(p);
}

void NoOpFunction(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

HandleState& StateOf(sqlite3* db, const SqliteExtension& extension) {
  {
    std::lock_guard<std::mutex> lock(g_statesMutex);
    auto it = g_states.find(db);
    if (it != g_states.end()) return *it->second;
  }
  auto* state = new HandleState;
  state->extension = &extension;
  // The state lives as the user data of a function of the handle: SQLite frees it when the handle closes.
  if (sqlite3_create_function_v2(db, "est03_session_state", 0, SQLITE_UTF8, state, NoOpFunction, nullptr, nullptr,
                                 ForgetHandleState) != SQLITE_OK) {
    delete state;
    Fail(db);
  }
  std::lock_guard<std::mutex> lock(g_statesMutex);
  g_states[db] = state;
  return *state;
}

bool IsUtf8(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA encoding", -1, &st, nullptr) != SQLITE_OK) Fail(db);
  const bool utf8 = sqlite3_step(st) == SQLITE_ROW &&
                    std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "UTF-8";
  sqlite3_finalize(st);
  return utf8;
}

int SchemaVersion(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &st, nullptr) != SQLITE_OK) Fail(db);
  int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
  sqlite3_finalize(st);
  // The temporary schema has a version of its own.
  if (sqlite3_prepare_v2(db, "PRAGMA temp.schema_version", -1, &st, nullptr) != SQLITE_OK) Fail(db);
  if (sqlite3_step(st) == SQLITE_ROW) v = v * 7919 + sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return v;
}

char TypeCode(ParamType t) { return static_cast<char>('0' + static_cast<int>(t)); }

struct Handle {
  sqlite3* db = nullptr;
  bool owned = false;
  const SqliteExtension* extension = nullptr;
  std::shared_ptr<const bool> open;  // false once SQLite has closed the handle
  ~Handle() {
    if (owned && db && (!open || *open)) sqlite3_close_v2(db);
  }
};

constexpr const char* kClosedUnderTheModule =
    "A conexão com o banco de dados foi fechada pelo sistema. Feche a janela e abra o relatório novamente.";

// Why SQLite refused to prepare a translated statement. Where the text goes past SQLite's own fixed limits
// (its parser's stack, the depth of an expression tree, arguments of a function, tables of a join) the
// statement is valid Oracle the embedded database cannot run: the refusal is the layer's, in its words.
std::string PrepareError(sqlite3* db) {
  const std::string msg = sqlite3_errmsg(db);
  for (const char* limit :
       {"parser stack overflow", "Expression tree is too large", "too many arguments on function",
        "at most 64 tables in a join", "too many FROM clause terms", "too many terms in compound",
        "too many columns in result set", "too many references to", "string or blob too big"})
    if (msg.rfind(limit, 0) == 0) return std::string(oracle::kBeyondEmbeddedLimits);
  return msg;
}

class SqliteStatement : public Statement {
 public:
  SqliteStatement(std::shared_ptr<Handle> handle, std::shared_ptr<const oracle::Translation> tr,
                  const std::vector<ParamDecl>& params, bool utf8)
      : handle_(std::move(handle)), tr_(std::move(tr)), utf8_(utf8) {
    std::unordered_map<std::string, int> byName;
    for (size_t i = 0; i < params.size(); ++i) byName.emplace(UpperName(params[i].name), static_cast<int>(i));
    for (const std::string& slot : tr_->slotNames) {
      auto it = byName.find(slot);
      slots_.push_back(slot == kSysdateSlot ? -1 : it == byName.end() ? -2 : it->second);
    }
    for (const std::string& sql : tr_->statements) {
      sqlite3_stmt* st = nullptr;
      const int rc = sqlite3_prepare_v3(handle_->db, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &st, nullptr);
      if (rc != SQLITE_OK) {
        // A handle the host closed while statements of the module were still prepared on it lingers until they
        // go, refusing every new statement as a misuse.
        std::string msg = rc == SQLITE_MISUSE ? kClosedUnderTheModule : PrepareError(handle_->db);
        finalizeAll();
        throw DatabaseError(msg);
      }
      stmts_.push_back(st);
    }
  }
  ~SqliteStatement() override { finalizeAll(); }

  void execute(const std::vector<Variant>& values) override {
    reset();
    // SYSDATE is one value for the whole statement; the clock is read only when the statement uses it.
    const bool usesSysdate = std::find(slots_.begin(), slots_.end(), -1) != slots_.end();
    const double sysdate = usesSysdate ? RoundToSecond(Now()) : 0;
    switch (tr_->kind) {
      case oracle::Translation::Kind::NoOp:
        return;
      case oracle::Translation::Kind::Query:
        bind(stmts_[0], values, sysdate);
        running_ = true;
        return;
      case oracle::Translation::Kind::Dml:
        bind(stmts_[0], values, sysdate);
        changes_ = runToEnd(stmts_[0]);
        return;
      case oracle::Translation::Kind::Block:
        exec("SAVEPOINT est03_block");
        try {
          changes_ = 0;
          for (sqlite3_stmt* st : stmts_) {
            bind(st, values, sysdate);
            changes_ += runToEnd(st);
          }
        } catch (...) {
          sqlite3_exec(handle_->db, "ROLLBACK TO est03_block; RELEASE est03_block", nullptr, nullptr, nullptr);
          throw;
        }
        exec("RELEASE est03_block");
        return;
    }
  }

  const std::vector<ColumnInfo>& columns() const override { return tr_->columns; }

  bool fetch() override {
    if (!running_) return false;
    int rc = sqlite3_step(stmts_[0]);
    if (rc == SQLITE_ROW) return true;
    running_ = false;
    if (rc != SQLITE_DONE) {
      std::string msg = sqlite3_errmsg(handle_->db);
      sqlite3_reset(stmts_[0]);
      throw DatabaseError(msg);
    }
    return false;
  }

  Variant value(int column) const override {
    sqlite3_stmt* st = stmts_[0];
    int storage = sqlite3_column_type(st, column);
    if (storage == SQLITE_NULL) return Variant::Null();
    FieldType type = tr_->columns[static_cast<size_t>(column)].type;
    switch (storage) {
      case SQLITE_INTEGER:
      case SQLITE_FLOAT: {
        double v = sqlite3_column_double(st, column);
        if (type == FieldType::DateTime) return Variant::Date(v);
        if (type == FieldType::Text) return Variant(Variant(v).toString());
        return Variant(v);
      }
      case SQLITE_TEXT: {
        // The bytes as they are in a UTF-8 database: reading them as text would first copy a value without a
        // terminating zero (a function's result) to add one.
        const void* p = utf8_ ? sqlite3_column_blob(st, column) : sqlite3_column_text(st, column);
        const auto n = static_cast<size_t>(sqlite3_column_bytes(st, column));
        std::string text = p ? std::string(static_cast<const char*>(p), n) : std::string();
        if (type == FieldType::DateTime)
          if (auto d = ParseDateTime(text)) return Variant::Date(*d);
        return Variant(std::move(text));
      }
      default: {
        const void* p = sqlite3_column_blob(st, column);
        int n = sqlite3_column_bytes(st, column);
        return Variant::Blob(std::string(static_cast<const char*>(p), static_cast<size_t>(n)));
      }
    }
  }

  int64_t rowsAffected() const override { return changes_; }

  void reset() override {
    running_ = false;
    for (sqlite3_stmt* st : stmts_) sqlite3_reset(st);
  }

 private:
  void finalizeAll() {
    for (sqlite3_stmt* st : stmts_) sqlite3_finalize(st);
    stmts_.clear();
  }

  void exec(const char* sql) {
    if (sqlite3_exec(handle_->db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(handle_->db);
  }

  int64_t runToEnd(sqlite3_stmt* st) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      std::string msg = sqlite3_errmsg(handle_->db);
      sqlite3_reset(st);
      throw DatabaseError(msg);
    }
    sqlite3_reset(st);
    return sqlite3_changes64(handle_->db);
  }

  void bind(sqlite3_stmt* st, const std::vector<Variant>& values, double sysdate) {
    sqlite3_clear_bindings(st);
    int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count && static_cast<size_t>(i) <= slots_.size(); ++i) {
      int index = slots_[static_cast<size_t>(i - 1)];
      if (index == -1) {
        sqlite3_bind_double(st, i, sysdate);
        continue;
      }
      if (index < 0 || static_cast<size_t>(index) >= values.size()) continue;  // sent as null
      const Variant& v = values[static_cast<size_t>(index)];
      if (v.isNull()) continue;
      if (v.isText()) {
        const std::string& s = v.bytes();
        if (!s.empty()) sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      } else if (v.type() == VarType::Blob) {
        const std::string& s = v.bytes();
        sqlite3_bind_blob(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      } else if (v.type() == VarType::Date || v.type() == VarType::Double || v.type() == VarType::Single ||
                 v.type() == VarType::Currency) {
        sqlite3_bind_double(st, i, v.toDouble());
      } else if (v.type() == VarType::Boolean) {
        sqlite3_bind_int(st, i, v.toInt64() != 0 ? 1 : 0);
      } else {
        sqlite3_bind_int64(st, i, v.toInt64());
      }
    }
  }

  std::shared_ptr<Handle> handle_;
  std::shared_ptr<const oracle::Translation> tr_;
  std::vector<sqlite3_stmt*> stmts_;
  std::vector<int> slots_;  // per slot: index of the parameter, -1 for the statement's SYSDATE, -2 unknown
  bool utf8_;
  bool running_ = false;
  int64_t changes_ = 0;
};

class SqliteConnection : public Connection {
 public:
  explicit SqliteConnection(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {}

  std::unique_ptr<Statement> prepare(const std::string& sql, const std::vector<ParamDecl>& params) override {
    // The host may close its handle while the module is attached: the handle is then gone, never to be used.
    if (!*handle_->open) throw DatabaseError(kClosedUnderTheModule);
    HandleState& state = StateOf(handle_->db, *handle_->extension);
    std::string key = sql;
    key += '\x1f';
    for (const ParamDecl& p : params) {
      key += UpperName(p.name);
      key += '\x1e';
      key += TypeCode(p.type);
    }
    std::shared_ptr<const oracle::Translation> tr;
    auto it = state.translations.find(key);
    if (it != state.translations.end()) {
      tr = it->second;
    } else {
      int version = SchemaVersion(handle_->db);
      if (version != state.schemaVersion) {
        state.catalog.load(handle_->db, *state.extension);
        state.utf8 = IsUtf8(handle_->db);
        state.schemaVersion = version;
        state.translations.clear();
      }
      tr = std::make_shared<const oracle::Translation>(oracle::Translate(sql, params, state.catalog));
      if (state.translations.size() >= kTranslationCacheLimit) state.translations.clear();
      state.translations.emplace(std::move(key), tr);
    }
    return std::make_unique<SqliteStatement>(handle_, std::move(tr), params, state.utf8);
  }

  sqlite3* db() const { return handle_->db; }

 private:
  std::shared_ptr<Handle> handle_;
};

// Prepares a handle for the module: the dialect layer's functions, then the extension's objects. Safe to call
// again on the same handle (its session state is kept).
void PrepareSqliteHandle(sqlite3* db, const SqliteExtension& extension) {
  bool fresh;
  {
    std::lock_guard<std::mutex> lock(g_statesMutex);
    fresh = g_states.find(db) == g_states.end();
  }
  HandleState& state = StateOf(db, extension);
  if (!fresh) return;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_timeout(db, 5000);
  oracle::RegisterOracleFunctions(db);
  state.extension->install(db, state.extensionState);
}

}  // namespace

std::shared_ptr<Connection> OpenSqliteDatabase(const std::string& path, const SqliteExtension& extension) {
  auto handle = std::make_shared<Handle>();
  handle->owned = true;
  handle->extension = &extension;
  int rc = sqlite3_open_v2(path.c_str(), &handle->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = handle->db ? sqlite3_errmsg(handle->db) : "out of memory";
    throw DatabaseError("Não foi possível abrir o banco de dados '" + path + "': " + msg);
  }
  PrepareSqliteHandle(handle->db, extension);
  handle->open = StateOf(handle->db, extension).open;
  return std::make_shared<SqliteConnection>(std::move(handle));
}

std::shared_ptr<Connection> AttachSqliteHandle(sqlite3* borrowed, const SqliteExtension& extension) {
  if (!borrowed) throw DatabaseError("Conexão do banco de dados inválida");
  auto handle = std::make_shared<Handle>();
  handle->db = borrowed;
  handle->extension = &extension;
  PrepareSqliteHandle(borrowed, extension);
  handle->open = StateOf(borrowed, extension).open;
  return std::make_shared<SqliteConnection>(std::move(handle));
}

sqlite3* SqliteHandle(Connection& connection) {
  auto* c = dynamic_cast<SqliteConnection*>(&connection);
  return c ? c->db() : nullptr;
}

}  // namespace est03::db
