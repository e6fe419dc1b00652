// SQLite driver. Each handle carries its session state (the extension's, the catalog and the translations),
// created the first time the module sees the handle and freed by SQLite when the handle closes, so a second
// attach of the same handle finds the same session, as a second login into an Oracle session would not.
// The settings the module needs on a handle are set while a connection of the module wraps it, and the host's
// own are given back when the last one goes. A lock held by another program is waited for here, once, with
// SQLite's own back-off, rather than by a busy handler, which would stay on the host's handle.
#include "db/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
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
constexpr std::chrono::milliseconds kLockWait{5000};

[[noreturn]] void Raise(int code, std::string msg) {
  if ((code & 0xff) == SQLITE_BUSY) throw DatabaseLocked(std::move(msg));
  throw DatabaseError(std::move(msg));
}

// The error of the handle's last call; a lock that outlasted the wait is the host's locked-record error.
[[noreturn]] void Fail(sqlite3* db, const std::string& context = {}) {
  std::string msg = sqlite3_errmsg(db);
  Raise(sqlite3_extended_errcode(db), context.empty() ? msg : msg + " (" + context + ")");
}

// Repeats a call that found the database locked by another program until it gets through or the wait is over.
// Only where SQLite itself would call a busy handler: while the handle holds no lock (a statement starting a
// read or a write), or for a commit; a step that wants a write lock while it holds a read lock could deadlock.
template <typename Call>
int Waiting(sqlite3* db, bool commit, Call call) {
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};  // SQLite's, in ms
  const auto start = std::chrono::steady_clock::now();
  int rc = call();
  for (size_t i = 0; (rc & 0xff) == SQLITE_BUSY && !NoLockWait::active() &&
                     (commit || sqlite3_txn_state(db, nullptr) == SQLITE_TXN_NONE);
       ++i) {
    const auto left = kLockWait - std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start);
    if (left.count() <= 0) break;
    sqlite3_sleep(static_cast<int>(std::min<long>(kDelays[std::min(i, std::size(kDelays) - 1)], left.count())));
    rc = call();
  }
  return rc;
}

int Prepare(sqlite3* db, const std::string& sql, unsigned flags, sqlite3_stmt** st) {
  // With the text's length: a NUL inside a literal must not cut the statement short.
  return Waiting(db, false, [&] {
    return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, st, nullptr);
  });
}

int Step(sqlite3* db, sqlite3_stmt* st, bool commit = false) {
  return Waiting(db, commit, [&] { return sqlite3_step(st); });
}

// A statement of the driver's own (the catalogue, pragmas), read to its end.
class OwnStatement {
 public:
  OwnStatement(sqlite3* db, const std::string& sql) : db_(db) {
    if (Prepare(db, sql, 0, &st_) != SQLITE_OK) Fail(db);
  }
  ~OwnStatement() { sqlite3_finalize(st_); }
  OwnStatement(const OwnStatement&) = delete;
  OwnStatement& operator=(const OwnStatement&) = delete;
  // The next row; false at the end. Anything else fails: a locked database is never an empty answer.
  bool next() {
    const int rc = Step(db_, st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail(db_);
    return false;
  }
  sqlite3_stmt* get() const { return st_; }
  std::string text(int column) const {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return p ? p : "";
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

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
      OwnStatement st(db,
                      "SELECT name FROM sqlite_schema WHERE type IN ('table','view') AND name NOT LIKE 'sqlite_%' "
                      "UNION ALL SELECT name FROM sqlite_temp_schema WHERE type IN ('table','view')");
      while (st.next()) names.push_back(st.text(0));
    }
    for (const std::string& name : names) {
      oracle::CatalogTable table;
      table.name = UpperName(name);
      OwnStatement st(db, "SELECT name, type FROM pragma_table_info(?1)");
      sqlite3_bind_text(st.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
      while (st.next()) {
        const std::string type = st.text(1);
        table.columns.push_back({UpperName(st.text(0)), TypeFromDeclared(type), WidthFromDeclared(type)});
      }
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
  int connections = 0;                 // the module's connections wrapping the handle now
  int hostDqsDml = 1, hostDqsDdl = 1;  // the host's settings while the module holds the handle
};

void DestroyHandleState(void* p) { delete static_cast<HandleState*>(p); }

// The handles the module has seen. Reached through a function and never destroyed: the library may be called
// while it loads, before this file's objects are made, and a host may close a handle while the process ends.
struct Registry {
  std::mutex mutex;
  std::unordered_map<sqlite3*, HandleState*> states;
};

Registry& States() {
  static auto* registry = new Registry;
  return *registry;
}

HandleState* FindState(sqlite3* db) {
  Registry& r = States();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.states.find(db);
  return it == r.states.end() ? nullptr : it->second;
}

void ForgetHandleState(void* p) {
  *static_cast<HandleState*>(p)->open = false;
  {
    Registry& r = States();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto it = r.states.begin(); it != r.states.end(); ++it)
      if (it->second == p) {
        r.states.erase(it);
        break;
      }
  }
  DestroyHandleState(p);
}

void NoOpFunction(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

HandleState& StateOf(sqlite3* db, const SqliteExtension& extension) {
  if (HandleState* known = FindState(db)) return *known;
  auto* state = new HandleState;
  state->extension = &extension;
  // The state lives as the user data of a function of the handle: SQLite frees it when the handle closes.
  if (sqlite3_create_function_v2(db, "est03_session_state", 0, SQLITE_UTF8, state, NoOpFunction, nullptr, nullptr,
                                 ForgetHandleState) != SQLITE_OK) {
    delete state;
    Fail(db);
  }
  Registry& r = States();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.states[db] = state;
  return *state;
}

bool IsUtf8(sqlite3* db) {
  OwnStatement st(db, "PRAGMA encoding");
  return st.next() && st.text(0) == "UTF-8";
}

int SchemaVersion(sqlite3* db) {
  OwnStatement main(db, "PRAGMA schema_version");
  int v = main.next() ? sqlite3_column_int(main.get(), 0) : -1;
  // The temporary schema has a version of its own.
  OwnStatement temp(db, "PRAGMA temp.schema_version");
  if (temp.next()) v = v * 7919 + sqlite3_column_int(temp.get(), 0);
  return v;
}

// One more connection of the module on the handle: the first takes the host's settings aside and sets the
// module's (double quotes make names only, as in Oracle).
void TakeHandle(sqlite3* db, HandleState& state) {
  if (state.connections++ > 0) return;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, -1, &state.hostDqsDml);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, -1, &state.hostDqsDdl);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

// The last connection of the module on the handle gives the host its settings back.
void GiveBackHandle(sqlite3* db) {
  HandleState* state = FindState(db);
  if (!state || state->connections == 0 || --state->connections > 0) return;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, state->hostDqsDml, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, state->hostDqsDdl, nullptr);
}

char TypeCode(ParamType t) { return static_cast<char>('0' + static_cast<int>(t)); }

struct Handle {
  sqlite3* db = nullptr;
  bool owned = false;
  bool taken = false;  // counted among the module's connections on db
  const SqliteExtension* extension = nullptr;
  std::shared_ptr<const bool> open;  // false once SQLite has closed the handle
  ~Handle() {
    if (!db || (open && !*open)) return;
    if (taken) GiveBackHandle(db);
    if (owned) sqlite3_close_v2(db);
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
      const int rc = Prepare(handle_->db, sql, SQLITE_PREPARE_PERSISTENT, &st);
      if (rc != SQLITE_OK) {
        // A handle the host closed while statements of the module were still prepared on it lingers until they
        // go, refusing every new statement as a misuse.
        std::string msg = rc == SQLITE_MISUSE ? kClosedUnderTheModule : PrepareError(handle_->db);
        finalizeAll();
        Raise(rc, std::move(msg));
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
    int rc = Step(handle_->db, stmts_[0]);
    if (rc == SQLITE_ROW) return true;
    running_ = false;
    if (rc != SQLITE_DONE) fail(stmts_[0]);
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

  // The block's savepoint statements; releasing the outermost one commits, which may wait for a lock.
  void exec(const char* sql) {
    OwnStatement st(handle_->db, sql);
    if (const int rc = Step(handle_->db, st.get(), true); rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(handle_->db);
  }

  int64_t runToEnd(sqlite3_stmt* st) {
    int rc;
    while ((rc = Step(handle_->db, st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(st);
    sqlite3_reset(st);
    return sqlite3_changes64(handle_->db);
  }

  [[noreturn]] void fail(sqlite3_stmt* st) {
    const int code = sqlite3_extended_errcode(handle_->db);
    std::string msg = sqlite3_errmsg(handle_->db);
    sqlite3_reset(st);
    Raise(code, std::move(msg));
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

// Takes a handle for a new connection of the module: the module's settings, and the first time the module
// sees the handle the dialect layer's functions, then the extension's objects (its session state is kept for
// later connections). The functions all have names of their own, so the host's statements find no name
// changed.
void PrepareSqliteHandle(Handle& handle, const SqliteExtension& extension) {
  sqlite3* db = handle.db;
  const bool fresh = FindState(db) == nullptr;
  HandleState& state = StateOf(db, extension);
  handle.open = state.open;
  TakeHandle(db, state);
  handle.taken = true;
  if (!fresh) return;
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
  PrepareSqliteHandle(*handle, extension);
  return std::make_shared<SqliteConnection>(std::move(handle));
}

std::shared_ptr<Connection> AttachSqliteHandle(sqlite3* borrowed, const SqliteExtension& extension) {
  if (!borrowed) throw DatabaseError("Conexão do banco de dados inválida");
  auto handle = std::make_shared<Handle>();
  handle->db = borrowed;
  handle->extension = &extension;
  PrepareSqliteHandle(*handle, extension);
  return std::make_shared<SqliteConnection>(std::move(handle));
}

sqlite3* SqliteHandle(Connection& connection) {
  auto* c = dynamic_cast<SqliteConnection*>(&connection);
  return c ? c->db() : nullptr;
}

}  // namespace est03::db
