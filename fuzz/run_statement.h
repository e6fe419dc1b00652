// What the translator's fuzz targets do with a statement: translate it for the embedded host database (a few
// rows in the stock view, lines, chambers and DUAL), bind a value to each parameter, run it and read a few rows,
// all inside a savepoint undone afterwards so every input meets the same database. A DatabaseError or a
// ConversionError is an answer; any other exception, a crash or a sanitizer report is a fault. Running time
// is bounded by SQLite's progress handler.
#pragma once

#include <sqlite3.h>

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
  try {
    std::unique_ptr<Statement> st = connection->prepare(sql, params);
    st->execute(values);
    for (int row = 0; row < 20 && st->fetch(); ++row)
      for (size_t c = 0; c < st->columns().size(); ++c) st->value(static_cast<int>(c)).toString();
    st->reset();
  } catch (const DatabaseError&) {
  } catch (const ConversionError&) {
  }
  sqlite3_exec(db, "ROLLBACK TO fuzz; RELEASE fuzz", nullptr, nullptr, nullptr);
}

}  // namespace est03::fuzz
