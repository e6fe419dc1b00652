// The seam between the query object and a database: a connection prepares statements from the module's
// Oracle-dialect text; a statement runs with named values and yields typed rows. Two drivers implement it:
// SQLite (the embedded database, through the Oracle-dialect layer) and ODBC (Oracle itself).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/variant.h"

namespace est03::db {

enum class FieldType { Unknown, Number, Text, DateTime, Blob };
enum class ParamType { Unknown, Float, Integer, Date, DateTime, String, Blob };

struct ColumnInfo {
  std::string name;  // as the server names it (upper-case unless quoted)
  FieldType type = FieldType::Unknown;
};

// One distinct parameter of a statement. Names are compared without regard to case.
struct ParamDecl {
  std::string name;
  ParamType type = ParamType::Unknown;
};

// While one lives, a statement that finds the database locked by another program fails at once instead of
// waiting for the lock: a user who has waited once for a lock does not wait again for the message about it.
class NoLockWait {
 public:
  NoLockWait() { ++Suspensions(); }
  ~NoLockWait() { --Suspensions(); }
  NoLockWait(const NoLockWait&) = delete;
  NoLockWait& operator=(const NoLockWait&) = delete;
  static bool active() { return Suspensions() > 0; }

 private:
  static int& Suspensions() {
    static int count = 0;
    return count;
  }
};

class Statement {
 public:
  virtual ~Statement() = default;
  // Runs the statement. values[i] belongs to the i-th ParamDecl given to prepare; a null value is sent as a
  // null of its declared type. Leaves the cursor before the first row of a query.
  virtual void execute(const std::vector<Variant>& values) = 0;
  // The result columns of a query (empty for other statements); valid after execute.
  virtual const std::vector<ColumnInfo>& columns() const = 0;
  // Moves to the next row; false at the end.
  virtual bool fetch() = 0;
  // The current row's value of a column: Null, Double (Number), String (Text), Date (DateTime) or Blob.
  virtual Variant value(int column) const = 0;
  // Rows changed by the last execute of a statement that is not a query.
  virtual int64_t rowsAffected() const = 0;
  // Ends the current execution; the prepared form stays for the next execute.
  virtual void reset() = 0;
};

class Connection {
 public:
  virtual ~Connection() = default;
  // Prepares sql (the module's text, with its ":NAME" markers and "::" escapes) for the given parameters.
  virtual std::unique_ptr<Statement> prepare(const std::string& sql, const std::vector<ParamDecl>& params) = 0;
};

}  // namespace est03::db
