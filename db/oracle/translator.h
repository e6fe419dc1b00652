// The Oracle-dialect layer: turns one statement of the host's Oracle dialect (as the templates write it, with
// the database layer's ":NAME" markers and "::" escapes) into SQLite statements that give Oracle's result,
// with the type of every result column. Steps, each in its own file: lexer -> parser -> analyzer (names, types,
// "(+)" joins) -> emitter. An unknown construct raises DatabaseError naming it; never a silently different result.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/driver.h"

namespace est03::db::oracle {

struct CatalogColumn {
  std::string name;  // upper-case
  FieldType type = FieldType::Unknown;
  int maxLength = 0;  // the characters a text column holds (VARCHAR2(n)); 0: no limit
};

struct CatalogTable {
  std::string name;  // upper-case, schema-qualified as written in Oracle ("KOLVA_MAT.CAMARA", "DUAL")
  std::vector<CatalogColumn> columns;
  bool readOnly = false;  // the module may only read it (INSERT, UPDATE and DELETE raise ORA-01031)
};

// A function or procedure the SQLite side offers under an Oracle name.
struct CatalogFunction {
  std::string name;        // upper-case Oracle name, schema-qualified for host objects ("KOLVA.SO_NUMERO")
  std::string sqliteName;  // the name registered on the SQLite connection
  int minArgs = 0;
  int maxArgs = 0;  // -1: any number
  FieldType result = FieldType::Unknown;
  bool procedure = false;  // called as a statement inside BEGIN ... END;
};

// What the layer knows of the database: its tables (and views) and the functions registered on it.
class Catalog {
 public:
  virtual ~Catalog() = default;
  virtual const CatalogTable* findTable(std::string_view upperName) const = 0;
  virtual const CatalogFunction* findFunction(std::string_view upperName) const = 0;
};

struct Translation {
  enum class Kind { Query, Dml, Block, NoOp };
  Kind kind = Kind::Query;
  // SQLite statements to run in order: one for a query or a DML statement, one per statement of a block
  // (run inside a savepoint and undone together on error), none for a statement with no effect here
  // (SET ROLE).
  std::vector<std::string> statements;
  // Parameter slots: statements use ?1..?N; slotNames[i] is the upper-case name bound to ?(i+1).
  std::vector<std::string> slotNames;
  // Result columns of a query, in select order, with Oracle's names and the inferred types.
  std::vector<ColumnInfo> columns;
};

// The layer's refusal of a statement that is valid Oracle but goes past a fixed limit of SQLite (its parser's
// stack, its expression depth, its arguments per function, its tables per join).
inline constexpr std::string_view kBeyondEmbeddedLimits =
    "Oracle dialect: the statement is too large or nested too deeply for the embedded database";

// paramTypes: the statement's parameters with their types (from the query object); names without regard to
// case. A parameter missing from the list has an unknown type.
Translation Translate(std::string_view oracleSql, const std::vector<ParamDecl>& paramTypes,
                      const Catalog& catalog);

// Whether the statement is a query (returns rows), as Translate reads it: its first token, past blanks and
// comments, is "(" or SELECT. A text the layer cannot read is no query (running it reports why).
bool IsQueryText(std::string_view oracleSql);

}  // namespace est03::db::oracle
