// The Oracle-dialect layer's test database, for its tests and benchmarks: a real in-memory SQLite database
// holding a small host schema (plain SQLite DDL, names as Oracle writes them), a Catalog read from it, the layer's
// functions and a few host functions, and a runner that translates a statement, binds its slots by name and
// returns its rows.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "db/oracle/translator.h"

namespace est03::db::oracle::test {

// A parameter as the query object passes it: name, declared type, value (monostate for null).
struct Param {
  std::string name;
  ParamType type = ParamType::Unknown;
  std::variant<std::monostate, double, std::string> value;
};
Param Num(std::string name, double v);
Param Text(std::string name, std::string v);
Param Date(std::string name, double days);
Param Null(std::string name, ParamType type);
using Params = std::vector<Param>;

// The catalog of an SQLite database: its tables (main and temp) with the declared types read as Oracle's.
class SqliteTestCatalog : public Catalog {
 public:
  void load(sqlite3* db);
  void addFunction(CatalogFunction f) { functions_.push_back(std::move(f)); }
  const CatalogTable* findTable(std::string_view upperName) const override;
  const CatalogFunction* findFunction(std::string_view upperName) const override;

 private:
  std::vector<CatalogTable> tables_;
  std::vector<CatalogFunction> functions_;
};

class OracleDb {
 public:
  // 15/03/2024 10:30:00, the SYSDATE every statement of the tests sees.
  static const double kSysdate;

  OracleDb();
  ~OracleDb();
  OracleDb(const OracleDb&) = delete;
  OracleDb& operator=(const OracleDb&) = delete;

  sqlite3* handle() { return db_; }
  // Runs plain SQLite (fixture DDL and data); reloads the catalog.
  void exec(const std::string& sqliteSql);

  Translation translate(const std::string& oracleSql, const Params& params = {}) const;
  // Translates and runs a query; each row is its cells joined by "|": NULL, integers, reals in their shortest
  // form, texts as they are.
  std::vector<std::string> rows(const std::string& oracleSql, const Params& params = {});
  // Translates and runs a DML statement or a block (inside a savepoint, undone on error); rows changed.
  int64_t execute(const std::string& oracleSql, const Params& params = {});
  // The first cell of the first row.
  std::string value(const std::string& oracleSql, const Params& params = {});
  // The error text a statement raises, translating or running; empty when it runs.
  std::string error(const std::string& oracleSql, const Params& params = {});

  double empresa = 7;  // KOLVA.PKG_KOLVA's company, set by SET_EMPRESA
  int nlsCalls = 0;    // calls of KOLVA.SET_NLS_PARAMETERS

 private:
  sqlite3_stmt* prepare(const std::string& sql);
  void bind(sqlite3_stmt* st, const Translation& tr, const Params& params);

  sqlite3* db_ = nullptr;
  SqliteTestCatalog catalog_;
};

}  // namespace est03::db::oracle::test
