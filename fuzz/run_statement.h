// What the translator's fuzz targets do with a statement: translate it for the embedded host database (a few
// rows in the stock view, lines, chambers and DUAL), bind a value to each parameter, run it and read a few rows,
// all inside a savepoint undone afterwards so every input meets the same database. A ConversionError is an
// answer, and so is a DatabaseError in the layer's words (an Oracle error or the layer's own message) or, once
// the statement is prepared, a constraint's refusal: any other text of SQLite's means the layer accepted a
// statement whose translation SQLite could not prepare or run as Oracle would. Any other exception, a crash or
// a sanitizer report is a fault. Running time is bounded by SQLite's progress handler.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "db/driver.h"
#include "db/errors.h"
#include "db/hostdb/host_database.h"
#include "db/hostdb/host_schema.h"
#include "db/sql_scan.h"
#include "db/sqlite/sqlite_connection.h"

namespace est03::fuzz {

inline int StopLongRuns(void* steps) { return ++*static_cast<long*>(steps) > 2000; }

// SQLite's message when the progress handler above stops a run.
inline constexpr const char* kStopped = "interrupted";

inline bool LayerMessage(const std::string& message) {
  for (const char* prefix : {"ORA-", "PLS-", "Oracle dialect: "})
    if (message.rfind(prefix, 0) == 0) return true;
  return message == kStopped;
}

// A write the host database's constraints refuse while it runs: SQLite's text, which the host's table of
// readable messages knows.
inline bool ConstraintMessage(const std::string& message) {
  for (const char* kind : {"UNIQUE", "NOT NULL", "CHECK", "FOREIGN KEY"})
    if (message.rfind(std::string(kind) + " constraint failed", 0) == 0) return true;
  return false;
}

inline void RunStatement(const std::string& sql) {
  using namespace est03::db;
  static std::shared_ptr<Connection> connection = [] {
    std::shared_ptr<Connection> c = OpenSqliteDatabase(":memory:", HostExtension());
    sqlite3* db = SqliteHandle(*c);
    CreateHostSchema(db);
    sqlite3_exec(db,
                 "INSERT INTO \"KOLVA_VEN.LINHA\" (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, '10', "
                 "'Cortes'), (2, '20', 'Miúdos');"
                 "INSERT INTO \"KOLVA_MAT.CAMARA\" (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NAO_DISPONIVEL_VENDA) "
                 "VALUES (1, 1, 'Câmara 1', 0), (2, 2, 'Câmara 2', 1);"
                 "INSERT INTO \"KOLVA.V_POSICAO_ETIQUETA\" (ID, TIPO, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, "
                 "SEQUENCIAL_LINHA, ID_CAMARA, PESO, QUANTIDADE, DATA_PRODUCAO) VALUES "
                 "(1, 'E', 10, '0100', 1, 1, 20.5, 3, 45000), (2, 'E', 11, '0200', 2, NULL, NULL, 1, 45001.5), "
                 "(3, 'G', 10, '0100', 1, 2, 7.25, NULL, 45002);",
                 nullptr, nullptr, nullptr);
    return c;
  }();
  static long steps = 0;
  sqlite3* db = SqliteHandle(*connection);
  sqlite3_progress_handler(db, 1000, StopLongRuns, &steps);
  steps = 0;

  std::vector<ParamDecl> params;
  std::vector<Variant> values;
  for (const std::string& name : ParameterNames(sql)) {
    switch (params.size() % 4) {
      case 0:
        params.push_back({name, ParamType::Float});
        values.emplace_back(2.5);
        break;
      case 1:
        params.push_back({name, ParamType::String});
        values.emplace_back(std::string("10"));
        break;
      case 2:
        params.push_back({name, ParamType::Date});
        values.push_back(Variant::Date(45000));
        break;
      default:
        params.push_back({name, ParamType::Unknown});
        values.push_back(Variant::Null());
        break;
    }
  }
  sqlite3_exec(db, "SAVEPOINT fuzz", nullptr, nullptr, nullptr);
  bool prepared = false;
  try {
    std::unique_ptr<Statement> st = connection->prepare(sql, params);
    prepared = true;
    st->execute(values);
    for (int row = 0; row < 20 && st->fetch(); ++row)
      for (size_t c = 0; c < st->columns().size(); ++c) st->value(static_cast<int>(c)).toString();
    st->reset();
  } catch (const DatabaseError& e) {
    if (!LayerMessage(e.what()) && !(prepared && ConstraintMessage(e.what()))) {
      std::fprintf(stderr, "not the layer's answer: %s\n", e.what());
      std::abort();
    }
  } catch (const ConversionError&) {
  }
  sqlite3_exec(db, "ROLLBACK TO fuzz; RELEASE fuzz", nullptr, nullptr, nullptr);
}

}  // namespace est03::fuzz
