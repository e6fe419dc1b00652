// The query object as the host's database layer offers it: SQL text held as lines, named parameters rebuilt
// whenever the text is written, a before-open event, open/close/execute, a cursor over the rows and typed
// fields by name or position. Every query names its database by alias (Data_Base by default).
//
// Opening reads the whole result into the query and ends the statement's execution, so an open query holds no
// lock or cursor on the database while it is read.
//
// Writing the text closes the query and rebuilds the parameter list: a name still present keeps its value and
// type, a vanished one is dropped, a new one starts unbound. An unbound parameter is sent as a null of its type.
// Reopening an unchanged text with unchanged parameter types reuses the prepared statement.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/driver.h"
#include "db/variant.h"

namespace est03::db {

class Database;
class Query;

// The lines of a query's SQL text. Every change notifies the query.
class SqlStrings {
 public:
  int count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int i) const { return lines_.at(static_cast<size_t>(i)); }
  void add(std::string line);
  void clear();
  // Replaces all lines by the lines of text (split at CR LF, LF or CR).
  void setText(std::string_view text);
  // The lines joined, each ended by a line break (as the host's string lists do).
  std::string text() const;

 private:
  friend class Query;
  explicit SqlStrings(Query* owner) : owner_(owner) {}
  void changed();
  Query* owner_;
  std::vector<std::string> lines_;
};

class Param {
 public:
  const std::string& name() const { return name_; }
  ParamType dataType() const { return type_; }
  void setDataType(ParamType t) { type_ = t; }
  bool bound() const { return bound_; }
  const Variant& value() const { return value_; }

  void setAsFloat(double v);
  void setAsInteger(int32_t v);
  void setAsString(std::string v);
  void setAsDate(double days);  // the time of day is dropped
  void setAsDateTime(double days);
  void setAsBlob(std::string bytes);
  // Sets the value keeping the declared type when there is one (a Null clears the value).
  void setValue(const Variant& v);
  // Clears the value; the type stays.
  void clear();

 private:
  friend class Query;
  std::string name_;
  ParamType type_ = ParamType::Unknown;
  Variant value_ = Variant::Null();
  bool bound_ = false;
};

class Field {
 public:
  const std::string& name() const { return name_; }
  FieldType dataType() const { return type_; }
  int index() const { return index_; }
  bool isNull() const;
  Variant value() const;  // Null, Double, String, Date or Blob
  double asFloat() const;
  int32_t asInteger() const;
  std::string asString() const;  // the standard value-to-text conversion; null gives ""
  double asDateTime() const;

 private:
  friend class Query;
  const Query* query_ = nullptr;
  std::string name_;
  FieldType type_ = FieldType::Unknown;
  int index_ = 0;
};

class Query {
 public:
  explicit Query(std::string databaseName = "Data_Base");
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  std::string name;  // for messages (for example "Q_Linha")
  std::string databaseName;

  SqlStrings& sql() { return sql_; }
  const SqlStrings& sql() const { return sql_; }

  // Parameters, in order of first occurrence in the text.
  int paramCount() const { return static_cast<int>(params_.size()); }
  Param& param(int i) { return params_.at(static_cast<size_t>(i)); }
  Param* findParam(std::string_view name);
  Param& paramByName(std::string_view name);  // raises DatabaseError when absent

  // Declares the type a parameter takes whenever it (re)appears in the text without a type of its own.
  void declareParam(const std::string& name, ParamType type);

  std::function<void(Query&)> beforeOpen;

  void open();
  void close();
  bool active() const { return active_; }
  // Runs a statement that returns no rows; the result is the number of rows affected.
  int64_t execSQL();

  // Cursor.
  void first();
  void next();
  bool eof() const { return eof_; }
  bool isEmpty() const;
  int recordCount() const;
  int recNo() const { return current_ + 1; }

  int fieldCount() const { return static_cast<int>(fields_.size()); }
  Field& field(int i) { return fields_.at(static_cast<size_t>(i)); }
  Field* findField(std::string_view name);
  Field& fieldByName(std::string_view name);  // raises DatabaseError when absent

  // Order in which open queries were opened (for closing the most recent first).
  uint64_t openSerial() const { return openSerial_; }
  // Drops the prepared statement (the database's connection is changing).
  void releaseStatement();

 private:
  friend class SqlStrings;
  friend class Field;
  void textChanged();
  Database& database();
  Statement& prepared();
  bool fetchRow();
  Variant cell(int column) const;

  // Fetched rows, packed: one cell per column of every row; texts and bytes live in one arena.
  struct Cell {
    VarType type;
    uint32_t length;  // text and blob cells
    union {
      double number;
      uint64_t offset;
    };
  };

  SqlStrings sql_{this};
  std::vector<Param> params_;
  std::vector<ParamDecl> declared_;
  std::vector<Field> fields_;
  bool active_ = false;
  bool eof_ = true;
  int current_ = -1;
  std::vector<Cell> cells_;
  std::string arena_;
  size_t rowCount_ = 0;
  Database* attachedTo_ = nullptr;  // the database holding the prepared statement
  std::unique_ptr<Statement> statement_;
  std::string preparedText_;
  std::vector<ParamDecl> preparedParams_;
  uint64_t openSerial_ = 0;
};

// Closes a query when the scope that opened it ends (a search window's list lives only while it is shown).
class ClosedAtEnd {
 public:
  explicit ClosedAtEnd(Query& query) : query_(query) {}
  ~ClosedAtEnd() { query_.close(); }
  ClosedAtEnd(const ClosedAtEnd&) = delete;
  ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;

 private:
  Query& query_;
};

}  // namespace est03::db
