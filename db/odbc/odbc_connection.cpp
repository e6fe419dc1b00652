// ODBC driver. Every value a statement binds lives in the statement's own buffers until the next execute, as
// ODBC reads bound buffers only when SQLExecute runs. Rows are read column by column with SQLGetData right
// after each fetch, so a column can be asked for any number of times and in any order.
#include "db/odbc/odbc_connection.h"

#include <sql.h>
#include <sqlext.h>

#include <cmath>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/sql_scan.h"

namespace est03::db {
namespace {

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The driver's messages without the "[vendor][component]" prefixes, so that the server's own text (for Oracle,
// "ORA-nnnnn: ...") is what the error carries.
std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::string all;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRec(handleType, handle, i, state, &native, text, sizeof text, &length);
    if (!Ok(rc)) break;
    std::string_view message(reinterpret_cast<const char*>(text));
    while (!message.empty() && message.front() == '[') {
      size_t close = message.find(']');
      if (close == std::string_view::npos) break;
      message.remove_prefix(close + 1);
    }
    if (!all.empty()) all += '\n';
    all += message;
  }
  return all.empty() ? "Erro ODBC sem diagnóstico do driver." : all;
}

void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle) {
  if (!Ok(rc)) throw DatabaseError(Diagnostics(handleType, handle));
}

// An ODBC connection and, when this module opened it, the environment it was opened in.
struct OdbcHandle {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool owned = false;
  ~OdbcHandle() {
    if (!owned) return;
    if (dbc != SQL_NULL_HDBC) {
      SQLDisconnect(dbc);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

FieldType FieldTypeOf(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT:
      return FieldType::Number;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
      return FieldType::DateTime;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return FieldType::Blob;
    default:
      return FieldType::Text;
  }
}

SQL_TIMESTAMP_STRUCT ToTimestamp(double days) {
  days = std::round(days * 86400000.0) / 86400000.0;  // whole milliseconds
  int y, mo, d, h, mi, s, ms;
  DecodeDate(days, y, mo, d);
  DecodeTime(days, h, mi, s, ms);
  SQL_TIMESTAMP_STRUCT ts{};
  ts.year = static_cast<SQLSMALLINT>(y);
  ts.month = static_cast<SQLUSMALLINT>(mo);
  ts.day = static_cast<SQLUSMALLINT>(d);
  ts.hour = static_cast<SQLUSMALLINT>(h);
  ts.minute = static_cast<SQLUSMALLINT>(mi);
  ts.second = static_cast<SQLUSMALLINT>(s);
  ts.fraction = static_cast<SQLUINTEGER>(ms) * 1000000u;
  return ts;
}

double FromTimestamp(const SQL_TIMESTAMP_STRUCT& ts) {
  double date = EncodeDate(ts.year, ts.month, ts.day);
  double time = EncodeTime(ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000000u));
  return date < 0 ? date - time : date + time;
}

// One bound value: the buffer ODBC reads at execute time and its length indicator.
struct BoundValue {
  SQLSMALLINT cType = SQL_C_CHAR;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN columnSize = 1;
  SQLSMALLINT decimals = 0;
  double number = 0;
  SQL_TIMESTAMP_STRUCT timestamp{};
  std::string bytes;
  SQLLEN indicator = SQL_NULL_DATA;
};

BoundValue MakeBound(ParamType declared, const Variant& v) {
  BoundValue b;
  ParamType type = declared;
  if (type == ParamType::Unknown) {
    if (v.isText())
      type = ParamType::String;
    else if (v.type() == VarType::Date)
      type = ParamType::DateTime;
    else if (v.type() == VarType::Blob)
      type = ParamType::Blob;
    else if (v.isNumber() || v.type() == VarType::Boolean)
      type = ParamType::Float;
    else
      type = ParamType::String;
  }
  switch (type) {
    case ParamType::Float:
    case ParamType::Integer:
    case ParamType::Unknown:
      b.cType = SQL_C_DOUBLE;
      b.sqlType = SQL_DOUBLE;
      b.columnSize = 15;
      if (!v.isNull()) {
        b.number = v.toDouble();
        b.indicator = 0;
      }
      break;
    case ParamType::Date:
    case ParamType::DateTime:
      b.cType = SQL_C_TYPE_TIMESTAMP;
      b.sqlType = SQL_TYPE_TIMESTAMP;
      b.columnSize = 23;
      b.decimals = 3;
      if (!v.isNull()) {
        double days = v.toDateTime();
        b.timestamp = ToTimestamp(type == ParamType::Date ? DateOf(days) : days);
        b.indicator = 0;
      }
      break;
    case ParamType::String:
      b.cType = SQL_C_CHAR;
      if (!v.isNull()) {
        b.bytes = v.toString();
        b.indicator = static_cast<SQLLEN>(b.bytes.size());
      }
      b.columnSize = b.bytes.empty() ? 1 : b.bytes.size();
      b.sqlType = b.columnSize > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
      break;
    case ParamType::Blob:
      b.cType = SQL_C_BINARY;
      b.sqlType = SQL_LONGVARBINARY;
      if (!v.isNull()) {
        b.bytes = v.bytes();
        b.indicator = static_cast<SQLLEN>(b.bytes.size());
      }
      b.columnSize = b.bytes.empty() ? 1 : b.bytes.size();
      break;
  }
  return b;
}

class OdbcStatement : public Statement {
 public:
  OdbcStatement(std::shared_ptr<OdbcHandle> handle, const std::string& sql, const std::vector<ParamDecl>& params)
      : handle_(std::move(handle)), params_(params) {
    OdbcText text = ToOdbcText(sql, params);
    slots_ = std::move(text.markers);
    Check(SQLAllocHandle(SQL_HANDLE_STMT, handle_->dbc, &stmt_), SQL_HANDLE_DBC, handle_->dbc);
    SQLRETURN rc =
        SQLPrepare(stmt_, reinterpret_cast<SQLCHAR*>(text.sql.data()), static_cast<SQLINTEGER>(text.sql.size()));
    if (!Ok(rc)) {
      std::string message = Diagnostics(SQL_HANDLE_STMT, stmt_);
      SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
      throw DatabaseError(message);
    }
  }

  ~OdbcStatement() override { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); }

  void execute(const std::vector<Variant>& values) override {
    reset();
    SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
    bound_.clear();
    bound_.reserve(slots_.size());
    for (size_t slot : slots_) {
      const Variant value = slot < values.size() ? values[slot] : Variant::Null();
      bound_.push_back(MakeBound(params_[slot].type, value));
    }
    for (size_t i = 0; i < bound_.size(); ++i) {
      BoundValue& b = bound_[i];
      SQLPOINTER data = b.cType == SQL_C_DOUBLE           ? static_cast<SQLPOINTER>(&b.number)
                        : b.cType == SQL_C_TYPE_TIMESTAMP ? static_cast<SQLPOINTER>(&b.timestamp)
                                                          : static_cast<SQLPOINTER>(b.bytes.data());
      SQLLEN bufferLength =
          b.cType == SQL_C_CHAR || b.cType == SQL_C_BINARY ? static_cast<SQLLEN>(b.bytes.size()) : 0;
      Check(SQLBindParameter(stmt_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, b.cType, b.sqlType,
                             b.columnSize, b.decimals, data, bufferLength, &b.indicator),
            SQL_HANDLE_STMT, stmt_);
    }
    SQLRETURN rc = SQLExecute(stmt_);
    if (rc != SQL_NO_DATA) Check(rc, SQL_HANDLE_STMT, stmt_);
    describeColumns();
    if (columns_.empty()) {
      SQLLEN count = 0;
      rowCount_ = Ok(SQLRowCount(stmt_, &count)) && count > 0 ? count : 0;
    } else {
      running_ = true;
    }
  }

  const std::vector<ColumnInfo>& columns() const override { return columns_; }

  bool fetch() override {
    if (!running_) return false;
    SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) {
      running_ = false;
      return false;
    }
    Check(rc, SQL_HANDLE_STMT, stmt_);
    row_.clear();
    for (size_t c = 0; c < columns_.size(); ++c) row_.push_back(readColumn(static_cast<SQLUSMALLINT>(c + 1)));
    return true;
  }

  Variant value(int column) const override { return row_.at(static_cast<size_t>(column)); }

  int64_t rowsAffected() const override { return rowCount_; }

  void reset() override {
    running_ = false;
    row_.clear();
    rowCount_ = 0;
    SQLFreeStmt(stmt_, SQL_CLOSE);
  }

 private:
  void describeColumns() {
    columns_.clear();
    SQLSMALLINT count = 0;
    Check(SQLNumResultCols(stmt_, &count), SQL_HANDLE_STMT, stmt_);
    for (SQLSMALLINT c = 1; c <= count; ++c) {
      SQLCHAR name[256] = {};
      SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
      SQLULEN size = 0;
      Check(SQLDescribeCol(stmt_, static_cast<SQLUSMALLINT>(c), name, sizeof name, &nameLength, &type, &size,
                           &decimals, &nullable),
            SQL_HANDLE_STMT, stmt_);
      columns_.push_back({reinterpret_cast<const char*>(name), FieldTypeOf(type)});
    }
  }

  // Reads a text or binary column in pieces: ODBC reports a longer value with SQL_SUCCESS_WITH_INFO and the
  // rest on the next call.
  Variant readBytes(SQLUSMALLINT column, SQLSMALLINT cType) {
    std::string out;
    char buffer[4096];
    const size_t terminator = cType == SQL_C_CHAR ? 1 : 0;
    for (;;) {
      SQLLEN indicator = 0;
      SQLRETURN rc = SQLGetData(stmt_, column, cType, buffer, sizeof buffer, &indicator);
      if (rc == SQL_NO_DATA) break;
      Check(rc, SQL_HANDLE_STMT, stmt_);
      if (indicator == SQL_NULL_DATA) return Variant::Null();
      bool more = rc == SQL_SUCCESS_WITH_INFO &&
                  (indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > sizeof buffer - terminator);
      size_t got = more ? sizeof buffer - terminator : static_cast<size_t>(indicator);
      out.append(buffer, got);
      if (!more) break;
    }
    return cType == SQL_C_BINARY ? Variant::Blob(std::move(out)) : Variant(std::move(out));
  }

  Variant readColumn(SQLUSMALLINT column) {
    SQLLEN indicator = 0;
    switch (columns_[column - 1].type) {
      case FieldType::Number: {
        double v = 0;
        Check(SQLGetData(stmt_, column, SQL_C_DOUBLE, &v, 0, &indicator), SQL_HANDLE_STMT, stmt_);
        return indicator == SQL_NULL_DATA ? Variant::Null() : Variant(v);
      }
      case FieldType::DateTime: {
        SQL_TIMESTAMP_STRUCT ts{};
        Check(SQLGetData(stmt_, column, SQL_C_TYPE_TIMESTAMP, &ts, 0, &indicator), SQL_HANDLE_STMT, stmt_);
        return indicator == SQL_NULL_DATA ? Variant::Null() : Variant::Date(FromTimestamp(ts));
      }
      case FieldType::Blob:
        return readBytes(column, SQL_C_BINARY);
      default:
        return readBytes(column, SQL_C_CHAR);
    }
  }

  std::shared_ptr<OdbcHandle> handle_;
  std::vector<ParamDecl> params_;
  std::vector<size_t> slots_;
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
  std::vector<BoundValue> bound_;
  std::vector<ColumnInfo> columns_;
  std::vector<Variant> row_;
  bool running_ = false;
  int64_t rowCount_ = 0;
};

class OdbcConnection : public Connection {
 public:
  explicit OdbcConnection(std::shared_ptr<OdbcHandle> handle) : handle_(std::move(handle)) {}

  std::unique_ptr<Statement> prepare(const std::string& sql, const std::vector<ParamDecl>& params) override {
    return std::make_unique<OdbcStatement>(handle_, sql, params);
  }

 private:
  std::shared_ptr<OdbcHandle> handle_;
};

// Allocates the environment and connection handles, then runs connect on the connection handle.
template <typename ConnectFn>
std::shared_ptr<Connection> Connect(ConnectFn connect) {
  auto handle = std::make_shared<OdbcHandle>();
  handle->owned = true;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle->env)))
    throw DatabaseError("Não foi possível iniciar o ambiente ODBC.");
  Check(SQLSetEnvAttr(handle->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
        SQL_HANDLE_ENV, handle->env);
  Check(SQLAllocHandle(SQL_HANDLE_DBC, handle->env, &handle->dbc), SQL_HANDLE_ENV, handle->env);
  if (!Ok(connect(handle->dbc))) {
    std::string message = Diagnostics(SQL_HANDLE_DBC, handle->dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, handle->dbc);
    handle->dbc = SQL_NULL_HDBC;
    throw DatabaseError(message);
  }
  return std::make_shared<OdbcConnection>(std::move(handle));
}

SQLCHAR* Chars(std::string& s) { return reinterpret_cast<SQLCHAR*>(s.data()); }

}  // namespace

OdbcText ToOdbcText(std::string_view sql, const std::vector<ParamDecl>& params) {
  OdbcText out;
  for (const SqlPiece& piece : ScanSql(sql)) {
    switch (piece.kind) {
      case SqlPiece::Text:
        out.sql += piece.text;
        break;
      case SqlPiece::Colon:
        out.sql += ':';
        break;
      case SqlPiece::Param: {
        size_t index = 0;
        while (index < params.size() && !SameName(params[index].name, piece.text)) ++index;
        if (index == params.size())
          throw DatabaseError("Parâmetro não declarado na consulta: " + std::string(piece.text));
        out.sql += '?';
        out.markers.push_back(index);
        break;
      }
    }
  }
  return out;
}

std::shared_ptr<Connection> AttachOdbcHandle(void* hdbc) {
  if (!hdbc) throw DatabaseError("Conexão do banco de dados inválida");
  auto handle = std::make_shared<OdbcHandle>();
  handle->dbc = static_cast<SQLHDBC>(hdbc);
  return std::make_shared<OdbcConnection>(std::move(handle));
}

std::shared_ptr<Connection> OpenOdbcConnection(const std::string& connectionString) {
  std::string in = connectionString;
  // No completed connection string is asked for: it could hold the password.
  return Connect([&](SQLHDBC dbc) {
    return SQLDriverConnect(dbc, nullptr, Chars(in), static_cast<SQLSMALLINT>(in.size()), nullptr, 0, nullptr,
                            SQL_DRIVER_NOPROMPT);
  });
}

std::shared_ptr<Connection> ConnectOdbcDataSource(const std::string& dataSource, const std::string& user,
                                                  const std::string& password) {
  std::string dsn = dataSource, uid = user, pwd = password;
  return Connect([&](SQLHDBC dbc) {
    return SQLConnect(dbc, Chars(dsn), static_cast<SQLSMALLINT>(dsn.size()), Chars(uid),
                      static_cast<SQLSMALLINT>(uid.size()), Chars(pwd), static_cast<SQLSMALLINT>(pwd.size()));
  });
}

}  // namespace est03::db
