// ODBC driver. Text travels through ODBC's wide-character ("W") entry points as UTF-16, so what the server
// stores never depends on the client's character set. Numbers are bound exactly: whole numbers as integers,
// others as decimals, so that the server compares them with its exact-number columns (and their indexes) as
// they are. Every value a statement binds lives in the statement's own buffers until the next execute, as ODBC
// reads bound buffers only when the statement runs. Rows are read column by column with SQLGetData right after
// each fetch. A statement handle exists only while the statement runs: from execute to reset, both inside one
// call of the module, when the host's connection is sure to be alive.
#include "db/odbc/odbc_connection.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/sql_scan.h"

namespace est03::db {
namespace {

// Wide and WideChars reinterpret UTF-16 strings as SQLWCHAR buffers, which holds only while both
// are 16 bits wide.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC's wide characters are UTF-16 code units");

// SQL_SUCCESS_WITH_INFO counts as success: it carries warnings or, for SQLGetData, a piece of a
// longer value.
bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Converts the module's UTF-8 text to ODBC's UTF-16 through Qt; Narrow, the reverse, takes an
// explicit length, so the text needs no terminator.
std::u16string Wide(const std::string& utf8) { return QString::fromStdString(utf8).toStdU16String(); }

std::string Narrow(const char16_t* text, size_t length) {
  return QString::fromUtf16(text, static_cast<qsizetype>(length)).toStdString();
}

SQLWCHAR* WideChars(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

// One diagnostic record's message, whole: read at once into a buffer of the longest length a record can state
// (drivers answer a smaller buffer differently, some with a placeholder instead of the message's start).
bool DiagnosticText(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record, std::string& out) {
  // The longest length a SQLSMALLINT can report, so no message is ever cut by the buffer.
  constexpr SQLSMALLINT kLongest = 32767;
  SQLWCHAR state[6] = {};
  SQLINTEGER native = 0;
  std::u16string text(kLongest, u'\0');
  SQLSMALLINT length = 0;
  if (!Ok(SQLGetDiagRecW(handleType, handle, record, state, &native, WideChars(text), kLongest, &length)))
    return false;
  // length counts characters without the terminator; it is clamped to 0..kLongest-1 so a negative
  // or overlong report cannot read past what the driver wrote.
  out = Narrow(text.data(), std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), kLongest - 1));
  return true;
}

// The driver's messages without the "[vendor][component]" prefixes, so that the server's own text (for Oracle,
// "ORA-nnnnn: ...") is what the error carries.
std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::string all;
  std::string text;
  // Records are numbered from 1; the loop ends at the first record SQLGetDiagRecW cannot return,
  // which lies past the last one.
  for (SQLSMALLINT i = 1; DiagnosticText(handleType, handle, i, text); ++i) {
    std::string_view message(text);
    // Strips every leading bracketed group, so "[a][b]text" becomes "text"; an unclosed '[' leaves
    // the rest as it is.
    while (!message.empty() && message.front() == '[') {
      size_t close = message.find(']');
      if (close == std::string_view::npos) break;
      message.remove_prefix(close + 1);
    }
    // Several records are joined one per line, in the order the driver gave them.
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
  // False for a handle borrowed through AttachOdbcHandle: the destructor then neither disconnects
  // nor frees anything.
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

// Every type not listed, including character and unknown types, is read as text.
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
  // Rounded to the nearest millisecond before splitting, so that fraction (in nanoseconds) is a
  // whole number of milliseconds times 1,000,000.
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
  // Before day 0 the time's magnitude is the time of day, so day -1 at 06:00 (time 0.25) becomes
  // -1.25 rather than -0.75.
  return date < 0 ? date - time : date + time;
}

// One bound value: the buffer ODBC reads at execute time and its length indicator.
struct BoundValue {
  SQLSMALLINT cType = SQL_C_WCHAR;
  SQLSMALLINT sqlType = SQL_WVARCHAR;
  SQLULEN columnSize = 1;
  SQLSMALLINT decimals = 0;
  SQLBIGINT integer = 0;
  SQL_TIMESTAMP_STRUCT timestamp{};
  std::string bytes;    // binary values and the decimal digits of a number
  std::u16string text;  // texts
  // Starts as null: a value that is never filled in is sent as a null of the declared SQL type.
  SQLLEN indicator = SQL_NULL_DATA;
};

// Whole numbers within the exact range of a double go as 64-bit integers; any other number as its shortest
// decimal text (the digits that read back as the same double), sent as an exact decimal.
void BindNumber(BoundValue& b, std::optional<double> v) {
  b.cType = SQL_C_CHAR;
  b.sqlType = SQL_DECIMAL;
  // A null number still needs a C type, an SQL type and a size to be bound; it is declared as a
  // decimal.
  b.columnSize = 15;
  if (!v) return;
  if (!std::isfinite(*v)) throw DatabaseError("Valor numérico inválido para o banco de dados.");
  // Below 2^53 every whole double fits exactly in a 64-bit integer: 42.0 goes as BIGINT 42, while
  // 2.5 and 1e20 take the decimal path.
  if (std::trunc(*v) == *v && std::fabs(*v) < 9007199254740992.0) {
    b.cType = SQL_C_SBIGINT;
    b.sqlType = SQL_BIGINT;
    b.columnSize = 19;
    b.integer = static_cast<SQLBIGINT>(*v);
    b.indicator = 0;
    return;
  }
  char digits[400];
  // Fixed notation without a precision gives the shortest digits that read back as the same
  // double; 400 characters hold the longest fixed form of any finite double.
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *v, std::chars_format::fixed);
  if (ec != std::errc()) throw DatabaseError("Valor numérico inválido para o banco de dados.");
  b.bytes.assign(digits, end);
  const size_t point = b.bytes.find('.');
  // The precision counts digits only, without the sign and the point: "-0.05" gives columnSize 3
  // and decimals 2, "2.5" gives 2 and 1.
  const size_t count = b.bytes.size() - (b.bytes[0] == '-' ? 1 : 0) - (point == std::string::npos ? 0 : 1);
  b.columnSize = std::max<size_t>(count, 1);
  b.decimals = static_cast<SQLSMALLINT>(point == std::string::npos ? 0 : b.bytes.size() - point - 1);
  b.indicator = static_cast<SQLLEN>(b.bytes.size());
}

BoundValue MakeBound(ParamType declared, const Variant& v) {
  BoundValue b;
  ParamType type = declared;
  // An undeclared type is taken from the value itself, with String as the fallback.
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
      BindNumber(b, v.isNull() ? std::nullopt : std::optional<double>(v.toDouble()));
      break;
    case ParamType::Date:
    case ParamType::DateTime:
      b.cType = SQL_C_TYPE_TIMESTAMP;
      b.sqlType = SQL_TYPE_TIMESTAMP;
      b.columnSize = 23;
      b.decimals = 3;
      if (!v.isNull()) {
        double days = v.toDateTime();
        // A Date parameter drops the time of day before conversion, so it is sent as midnight.
        b.timestamp = ToTimestamp(type == ParamType::Date ? DateOf(days) : days);
        b.indicator = 0;
      }
      break;
    case ParamType::String:
      if (!v.isNull()) {
        b.text = Wide(v.toString());
        // The indicator is in bytes, twice the number of UTF-16 code units.
        b.indicator = static_cast<SQLLEN>(b.text.size() * sizeof(char16_t));
      }
      // An empty or null text still declares a size of 1; an empty non-null text is sent with
      // length 0, which stays distinct from null.
      b.columnSize = b.text.empty() ? 1 : b.text.size();
      // Texts longer than 4000 code units are declared as long text.
      b.sqlType = b.columnSize > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
      break;
    case ParamType::Blob:
      b.cType = SQL_C_BINARY;
      b.sqlType = SQL_LONGVARBINARY;
      if (!v.isNull()) {
        b.bytes = v.bytes();
        b.indicator = static_cast<SQLLEN>(b.bytes.size());
      }
      // Like texts, an empty or null blob declares a size of 1.
      b.columnSize = b.bytes.empty() ? 1 : b.bytes.size();
      break;
  }
  return b;
}

class OdbcStatement : public Statement {
 public:
  // The SQL is rewritten once, here: each ':NAME' becomes '?', and slots_ records which declared
  // parameter fills each '?'.
  OdbcStatement(std::shared_ptr<OdbcHandle> handle, const std::string& sql, const std::vector<ParamDecl>& params)
      : handle_(std::move(handle)), params_(params) {
    OdbcText text = ToOdbcText(sql, params);
    slots_ = std::move(text.markers);
    text_ = Wide(text.sql);
  }

  ~OdbcStatement() override { freeHandle(); }

  void execute(const std::vector<Variant>& values) override {
    // Frees the handle of any earlier run before the buffers it bound are replaced.
    reset();
    bound_.clear();
    bound_.reserve(slots_.size());
    for (size_t slot : slots_) {
      // A value missing from values is sent as a null of the declared type; a name used twice
      // fills two slots from the same value.
      const Variant value = slot < values.size() ? values[slot] : Variant::Null();
      bound_.push_back(MakeBound(params_[slot].type, value));
    }
    // The handle is made only after every value is converted, so a conversion error leaves no
    // handle behind.
    Check(SQLAllocHandle(SQL_HANDLE_STMT, handle_->dbc, &stmt_), SQL_HANDLE_DBC, handle_->dbc);
    try {
      // Bound only once bound_ is complete, so no later push_back moves a buffer whose address
      // ODBC holds until the statement runs.
      for (size_t i = 0; i < bound_.size(); ++i) {
        BoundValue& b = bound_[i];
        SQLPOINTER data = b.cType == SQL_C_SBIGINT          ? static_cast<SQLPOINTER>(&b.integer)
                          : b.cType == SQL_C_TYPE_TIMESTAMP ? static_cast<SQLPOINTER>(&b.timestamp)
                          : b.cType == SQL_C_WCHAR          ? static_cast<SQLPOINTER>(b.text.data())
                                                            : static_cast<SQLPOINTER>(b.bytes.data());
        // Fixed-size C types (integer, timestamp) need no buffer length; for texts it is given in
        // bytes.
        SQLLEN bufferLength = b.cType == SQL_C_WCHAR ? static_cast<SQLLEN>(b.text.size() * sizeof(char16_t))
                              : b.cType == SQL_C_CHAR || b.cType == SQL_C_BINARY
                                  ? static_cast<SQLLEN>(b.bytes.size())
                                  : 0;
        Check(SQLBindParameter(stmt_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, b.cType, b.sqlType,
                               b.columnSize, b.decimals, data, bufferLength, &b.indicator),
              SQL_HANDLE_STMT, stmt_);
      }
      SQLRETURN rc = SQLExecDirectW(stmt_, WideChars(text_), static_cast<SQLINTEGER>(text_.size()));
      // SQL_NO_DATA is what a searched UPDATE or DELETE that matched no row may return; it is not
      // an error.
      if (rc != SQL_NO_DATA) Check(rc, SQL_HANDLE_STMT, stmt_);
      describeColumns();
      // A statement without result columns is finished here: its count is read and its handle
      // freed at once, while a query keeps its handle until fetch reaches the end or reset is
      // called.
      if (columns_.empty()) {
        SQLLEN count = 0;
        // A driver that cannot tell the count (-1) gives 0.
        rowCount_ = Ok(SQLRowCount(stmt_, &count)) && count > 0 ? count : 0;
        freeHandle();
      } else {
        running_ = true;
      }
    } catch (...) {
      freeHandle();
      throw;
    }
  }

  const std::vector<ColumnInfo>& columns() const override { return columns_; }

  bool fetch() override {
    // After the last row, after an error, or for a statement that is not a query, fetch returns
    // false without calling the driver.
    if (!running_) return false;
    SQLRETURN rc = SQLFetch(stmt_);
    if (rc == SQL_NO_DATA) {
      running_ = false;
      return false;
    }
    try {
      Check(rc, SQL_HANDLE_STMT, stmt_);
      row_.clear();
      // ODBC lets SQLGetData read columns in increasing order unless the driver allows otherwise,
      // so each row is read whole, left to right, into row_ right after the fetch.
      for (size_t c = 0; c < columns_.size(); ++c) row_.push_back(readColumn(static_cast<SQLUSMALLINT>(c + 1)));
    } catch (...) {
      // A failed row ends the run, so later fetches return false; the handle stays until reset.
      running_ = false;
      throw;
    }
    return true;
  }

  // at() raises std::out_of_range for a column outside the current row, including before the first
  // fetch.
  Variant value(int column) const override { return row_.at(static_cast<size_t>(column)); }

  int64_t rowsAffected() const override { return rowCount_; }

  void reset() override {
    running_ = false;
    row_.clear();
    rowCount_ = 0;
    // The translated text, the slots and the parameter declarations stay, so the same statement
    // can run again.
    freeHandle();
  }

 private:
  void freeHandle() {
    if (stmt_ == SQL_NULL_HSTMT) return;
    SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    stmt_ = SQL_NULL_HSTMT;
  }

  void describeColumns() {
    columns_.clear();
    SQLSMALLINT count = 0;
    Check(SQLNumResultCols(stmt_, &count), SQL_HANDLE_STMT, stmt_);
    for (SQLSMALLINT c = 1; c <= count; ++c) {
      SQLWCHAR name[256] = {};
      SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
      SQLULEN size = 0;
      Check(SQLDescribeColW(stmt_, static_cast<SQLUSMALLINT>(c), name, 256, &nameLength, &type, &size, &decimals,
                            &nullable),
            SQL_HANDLE_STMT, stmt_);
      // The name buffer holds 256 characters including its terminator, so at most 255 are kept
      // even when the driver reports a longer name.
      const size_t length = std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(nameLength, 0)), 255);
      columns_.push_back({Narrow(reinterpret_cast<const char16_t*>(name), length), FieldTypeOf(type)});
    }
  }

  // Reads a text or binary column in pieces: ODBC reports a longer value with SQL_SUCCESS_WITH_INFO and the
  // rest on the next call. Texts come as UTF-16, turned into UTF-8 once whole.
  Variant readBytes(SQLUSMALLINT column, SQLSMALLINT cType) {
    std::string out;
    char buffer[8192];
    // A text piece ends with a 2-byte terminator that the driver writes after the data; a binary
    // piece has none, so it can fill the whole buffer.
    const size_t terminator = cType == SQL_C_WCHAR ? sizeof(char16_t) : 0;
    for (;;) {
      SQLLEN indicator = 0;
      SQLRETURN rc = SQLGetData(stmt_, column, cType, buffer, sizeof buffer, &indicator);
      // SQL_NO_DATA on a later call means the previous piece was the last one.
      if (rc == SQL_NO_DATA) break;
      Check(rc, SQL_HANDLE_STMT, stmt_);
      if (indicator == SQL_NULL_DATA) return Variant::Null();
      // indicator is the length left before this call; the piece was cut when that length is
      // unknown or exceeds the buffer's room, e.g. a 10000-byte text arrives as 8190 bytes, then
      // 1810.
      bool more = rc == SQL_SUCCESS_WITH_INFO &&
                  (indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > sizeof buffer - terminator);
      size_t got = more ? sizeof buffer - terminator : static_cast<size_t>(indicator);
      out.append(buffer, got);
      if (!more) break;
    }
    if (cType == SQL_C_BINARY) return Variant::Blob(std::move(out));
    // The bytes are gathered whole before conversion, so a character split between two pieces is
    // rejoined.
    std::u16string text(out.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), out.data(), text.size() * sizeof(char16_t));
    return Variant(Narrow(text.data(), text.size()));
  }

  Variant readColumn(SQLUSMALLINT column) {
    SQLLEN indicator = 0;
    switch (columns_[column - 1].type) {
      case FieldType::Number: {
        double v = 0;
        // Numbers arrive as doubles, whatever their SQL precision.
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
        return readBytes(column, SQL_C_WCHAR);
    }
  }

  std::shared_ptr<OdbcHandle> handle_;
  std::vector<ParamDecl> params_;
  // For each '?' in order, the index into params_ of the parameter that fills it.
  std::vector<size_t> slots_;
  std::u16string text_;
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
    // Every statement shares the handle, so the connection stays alive while any statement
    // prepared from it exists.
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
  // No handle exists yet, so there are no diagnostics to read.
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle->env)))
    throw DatabaseError("Não foi possível iniciar o ambiente ODBC.");
  // ODBC 3 behaviour must be set on the environment before a connection handle can be allocated
  // from it.
  Check(SQLSetEnvAttr(handle->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
        SQL_HANDLE_ENV, handle->env);
  Check(SQLAllocHandle(SQL_HANDLE_DBC, handle->env, &handle->dbc), SQL_HANDLE_ENV, handle->env);
  if (!Ok(connect(handle->dbc))) {
    std::string message = Diagnostics(SQL_HANDLE_DBC, handle->dbc);
    // The never-connected connection handle is freed and cleared here, so the destructor neither
    // disconnects nor frees it; the destructor still frees the environment, since owned is set.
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
  // Text pieces pass unchanged, an escaped colon becomes one ':', and each parameter marker
  // becomes '?'; with params A and B, ':A ... :B ... :A' yields markers {0, 1, 0}.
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
        // A marker without a declaration fails while the statement is prepared, before any handle
        // exists.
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
  // The borrowed handle is wrapped without ownership: owned stays false and no environment is
  // kept.
  if (!hdbc) throw DatabaseError("Conexão do banco de dados inválida");
  auto handle = std::make_shared<OdbcHandle>();
  handle->dbc = static_cast<SQLHDBC>(hdbc);
  return std::make_shared<OdbcConnection>(std::move(handle));
}

std::shared_ptr<Connection> OpenOdbcConnection(const std::string& connectionString) {
  std::u16string in = Wide(connectionString);
  // No completed connection string is asked for: it could hold the password.
  return Connect([&](SQLHDBC dbc) {
    // With SQL_DRIVER_NOPROMPT, a connection string that lacks something fails instead of making
    // the driver show a dialog.
    return SQLDriverConnectW(dbc, nullptr, WideChars(in), static_cast<SQLSMALLINT>(in.size()), nullptr, 0, nullptr,
                             SQL_DRIVER_NOPROMPT);
  });
}

std::shared_ptr<Connection> ConnectOdbcDataSource(const std::string& dataSource, const std::string& user,
                                                  const std::string& password) {
  // SQLConnect takes non-const SQLCHAR pointers, hence the local copies of the arguments.
  std::string dsn = dataSource, uid = user, pwd = password;
  return Connect([&](SQLHDBC dbc) {
    return SQLConnect(dbc, Chars(dsn), static_cast<SQLSMALLINT>(dsn.size()), Chars(uid),
                      static_cast<SQLSMALLINT>(uid.size()), Chars(pwd), static_cast<SQLSMALLINT>(pwd.size()));
  });
}

}  // namespace est03::db
