// The query object. The parameter list follows the text: every write of the text closes the query and
// rebuilds the list, keeping the value and type of each name that is still present. Opening reads every row
// into the query and ends the statement's execution at once: no statement stays in the middle of a read between
// the user's actions, where it would hold the database's read lock (blocking the host's writers) or a server
// cursor on the host's connection.
#include "db/query.h"

#include <atomic>
#include <unordered_map>

#include "db/database.h"
#include "db/errors.h"
#include "db/sql_scan.h"

namespace est03::db {
namespace {

// Each open takes the next value, so a larger openSerial means a more recently opened query; the
// atomic increment keeps two opens from getting the same number.
std::atomic<uint64_t> g_openSerial{0};

}  // namespace

// ---- SqlStrings ----

void SqlStrings::add(std::string line) {
  // Every change to the lines goes through changed(), which makes the owning query close and
  // rebuild its parameter list from the new text.
  lines_.push_back(std::move(line));
  changed();
}

void SqlStrings::clear() {
  lines_.clear();
  changed();
}

// Breaks the text at each CR, LF or CR LF: "a\r\nb\n" gives "a", "b"; "a\n\nb" gives "a", "", "b";
// empty text gives no lines.
void SqlStrings::setText(std::string_view text) {
  lines_.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines_.emplace_back(text.substr(start, i - start));
      // Skips the LF of a CR LF pair, so the pair ends one line instead of also producing an empty
      // one.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // Keeps a last segment that has no line break after it; a text ending in a break adds nothing
  // here.
  if (start < text.size()) lines_.emplace_back(text.substr(start));
  changed();
}

// Each line is followed by '\n', so setText("x") then text() gives "x\n", and an empty list gives
// "".
std::string SqlStrings::text() const {
  std::string out;
  for (const std::string& l : lines_) {
    out += l;
    out += '\n';
  }
  return out;
}

void SqlStrings::changed() { owner_->textChanged(); }

// ---- Param ----

void Param::setAsFloat(double v) {
  type_ = ParamType::Float;
  value_ = Variant(v);
  bound_ = true;
}

void Param::setAsInteger(int32_t v) {
  type_ = ParamType::Integer;
  value_ = Variant(v);
  bound_ = true;
}

void Param::setAsString(std::string v) {
  type_ = ParamType::String;
  value_ = Variant(std::move(v));
  bound_ = true;
}

// Keeps only the whole days, cut toward zero: 45000.75 becomes 45000, -1.5 becomes -1.
void Param::setAsDate(double days) {
  type_ = ParamType::Date;
  value_ = Variant::Date(days < 0 ? -static_cast<double>(static_cast<long long>(-days))
                                  : static_cast<double>(static_cast<long long>(days)));
  bound_ = true;
}

void Param::setAsDateTime(double days) {
  type_ = ParamType::DateTime;
  value_ = Variant::Date(days);
  bound_ = true;
}

void Param::setAsBlob(std::string bytes) {
  type_ = ParamType::Blob;
  value_ = Variant::Blob(std::move(bytes));
  bound_ = true;
}

// A null clears the value but leaves the type. A known type converts the value to that type. An
// Unknown type takes one from the value itself (see below), which then governs later calls.
void Param::setValue(const Variant& v) {
  if (v.isNull()) {
    clear();
    return;
  }
  switch (type_) {
    case ParamType::Float:
      setAsFloat(v.toDouble());
      return;
    case ParamType::Integer:
      setAsInteger(v.toInt());
      return;
    case ParamType::Date:
      setAsDate(v.toDateTime());
      return;
    case ParamType::DateTime:
      setAsDateTime(v.toDateTime());
      return;
    case ParamType::String:
      setAsString(v.toString());
      return;
    case ParamType::Blob:
      setAsBlob(v.bytes());
      return;
    case ParamType::Unknown:
      break;
  }
  // Dates become DateTime, keeping the time of day; Double, Single and Currency become Float; any
  // other non-text, non-blob value goes through toInt as an Integer.
  if (v.type() == VarType::Date)
    setAsDateTime(v.toDateTime());
  else if (v.type() == VarType::Blob)
    setAsBlob(v.bytes());
  else if (v.isText())
    setAsString(v.toString());
  else if (v.type() == VarType::Double || v.type() == VarType::Single || v.type() == VarType::Currency)
    setAsFloat(v.toDouble());
  else
    setAsInteger(v.toInt());
}

void Param::clear() {
  // An unbound parameter is sent as Null by ValuesOf, while its type still shapes the prepared
  // statement.
  value_ = Variant::Null();
  bound_ = false;
}

// ---- Field ----

bool Field::isNull() const { return query_->cell(index_).isNull(); }
Variant Field::value() const { return query_->cell(index_); }
double Field::asFloat() const { return query_->cell(index_).toDouble(); }
int32_t Field::asInteger() const { return query_->cell(index_).toInt(); }
std::string Field::asString() const { return query_->cell(index_).toString(); }
double Field::asDateTime() const { return query_->cell(index_).toDateTime(); }

// ---- Query ----

Query::Query(std::string databaseName) : databaseName(std::move(databaseName)) {}

// releaseStatement also unregisters from the database, so the database keeps no pointer to a
// destroyed query.
Query::~Query() {
  close();
  releaseStatement();
}

void Query::textChanged() {
  // The old result no longer matches the new text, so it is dropped first.
  close();
  std::unordered_map<std::string, Param*> old;
  for (Param& p : params_) old.emplace(UpperName(p.name_), &p);
  std::unordered_map<std::string, ParamType> declared;
  for (const ParamDecl& d : declared_) declared[UpperName(d.name)] = d.type;
  std::vector<Param> rebuilt;
  // Parameters come in the text's order. A name already known copies its old value, type and bound
  // state. Otherwise it takes a declared type, or starts Unknown. The spelling comes from the new
  // text. Pointers from findParam or param() taken before this point refer to the replaced list.
  for (std::string& n : ParameterNames(sql_.text())) {
    Param p;
    std::string key = UpperName(n);
    if (auto it = old.find(key); it != old.end())
      p = *it->second;
    else if (auto d = declared.find(key); d != declared.end())
      p.type_ = d->second;
    p.name_ = std::move(n);
    rebuilt.push_back(std::move(p));
  }
  params_ = std::move(rebuilt);
}

Param* Query::findParam(std::string_view n) {
  for (Param& p : params_)
    if (SameName(p.name_, n)) return &p;
  return nullptr;
}

Param& Query::paramByName(std::string_view n) {
  if (Param* p = findParam(n)) return *p;
  throw DatabaseError("Parâmetro '" + std::string(n) + "' não encontrado");
}

void Query::declareParam(const std::string& n, ParamType type) {
  bool found = false;
  for (ParamDecl& d : declared_)
    if (SameName(d.name, n)) {
      d.type = type;
      found = true;
    }
  if (!found) declared_.push_back({n, type});
  // Only an Unknown type is overwritten, so a type set by setDataType or kept from the old text
  // wins over the declaration.
  if (Param* p = findParam(n); p && p->type_ == ParamType::Unknown) p->type_ = type;
}

Database& Query::database() {
  // The alias is looked up on every call, so a new databaseName or a re-registered database is
  // used at the next prepare.
  Database* db = FindDatabase(databaseName);
  if (!db) throw DatabaseError("Banco de dados '" + databaseName + "' não encontrado");
  return *db;
}

void Query::releaseStatement() {
  statement_.reset();
  preparedText_.clear();
  preparedParams_.clear();
  if (attachedTo_) attachedTo_->unregisterQuery(this);
  attachedTo_ = nullptr;
}

Statement& Query::prepared() {
  Database& db = database();
  Connection& conn = db.connection();
  std::string text = sql_.text();
  std::vector<ParamDecl> decls;
  decls.reserve(params_.size());
  for (const Param& p : params_) decls.push_back({p.name_, p.type_});
  // Reuse needs the same database object, the same text and the same names and types in order. New
  // values alone reuse the statement; a changed dataType prepares again.
  bool same = statement_ && attachedTo_ == &db && preparedText_ == text && decls.size() == preparedParams_.size();
  for (size_t i = 0; same && i < decls.size(); ++i)
    same = decls[i].type == preparedParams_[i].type && decls[i].name == preparedParams_[i].name;
  if (!same) {
    releaseStatement();
    statement_ = conn.prepare(text, decls);
    preparedText_ = std::move(text);
    preparedParams_ = std::move(decls);
    attachedTo_ = &db;
    // Registration lets the database call releaseStatement on this query when its connection
    // changes.
    db.registerQuery(this);
  }
  return *statement_;
}

static std::vector<Variant> ValuesOf(const std::vector<Param>& params) {
  std::vector<Variant> values;
  values.reserve(params.size());
  // Values go by position in params_ order, matching the declarations the statement was prepared
  // with.
  for (const Param& p : params) values.push_back(p.bound() ? p.value() : Variant::Null());
  return values;
}

void Query::open() {
  // An open query is not re-run, so new parameter values take effect only after close().
  if (active_) return;
  // The handler runs before preparing, so the text and parameters it sets are the ones executed.
  if (beforeOpen) beforeOpen(*this);
  Statement& st = prepared();
  st.execute(ValuesOf(params_));
  fields_.clear();
  const std::vector<ColumnInfo>& cols = st.columns();
  // A statement without result columns is ended and reported; the query stays inactive.
  if (cols.empty()) {
    st.reset();
    throw DatabaseError("O comando não retorna um conjunto de registros" +
                        (name.empty() ? "" : " (" + name + ")"));
  }
  for (size_t i = 0; i < cols.size(); ++i) {
    Field f;
    f.query_ = this;
    f.name_ = cols[i].name;
    f.type_ = cols[i].type;
    f.index_ = static_cast<int>(i);
    fields_.push_back(std::move(f));
  }
  cells_.clear();
  arena_.clear();
  rowCount_ = 0;
  // active_ is set before reading so that close() in the handler below clears the partial rows and
  // fields.
  active_ = true;
  openSerial_ = ++g_openSerial;
  try {
    while (fetchRow()) {
    }
  } catch (...) {
    // A failed read leaves the query closed.
    close();
    throw;
  }
  // Every row is now held in cells_ and arena_, so the execution ends here and holds nothing on
  // the database.
  st.reset();
  current_ = rowCount_ ? 0 : -1;
  eof_ = rowCount_ == 0;
}

void Query::close() {
  if (!active_) return;
  active_ = false;
  // The prepared statement itself is kept for reuse; only its execution is ended, and the freed
  // buffers are released.
  if (statement_) statement_->reset();
  cells_.clear();
  cells_.shrink_to_fit();
  arena_.clear();
  arena_.shrink_to_fit();
  rowCount_ = 0;
  fields_.clear();
  eof_ = true;
  current_ = -1;
}

int64_t Query::execSQL() {
  close();
  Statement& st = prepared();
  st.execute(ValuesOf(params_));
  // The count is read before reset ends the execution.
  int64_t n = st.rowsAffected();
  st.reset();
  return n;
}

bool Query::fetchRow() {
  if (!statement_->fetch()) return false;
  for (size_t i = 0; i < fields_.size(); ++i) {
    Variant v = statement_->value(static_cast<int>(i));
    // Cells are stored row after row. Text and blob bytes are appended to the arena with their
    // offset and length; other non-null values are stored as a double; a null keeps only its type.
    // A row "ab", 5, "c" adds "abc" with offsets 0 and 2.
    Cell cell{v.type(), 0, {0.0}};
    if (v.isText() || v.type() == VarType::Blob) {
      cell.offset = arena_.size();
      cell.length = static_cast<uint32_t>(v.bytes().size());
      arena_ += v.bytes();
    } else if (!v.isNull()) {
      cell.number = v.toDouble();
    }
    cells_.push_back(cell);
  }
  ++rowCount_;
  return true;
}

void Query::first() {
  if (!active_) return;
  current_ = rowCount_ ? 0 : -1;
  eof_ = rowCount_ == 0;
}

void Query::next() {
  if (!active_ || eof_) return;
  // Moving past the last row sets eof_ but leaves current_ on that row: with 2 rows at index 1,
  // next() sets eof and fields still read row 1.
  if (static_cast<size_t>(current_ + 1) < rowCount_) {
    ++current_;
  } else {
    eof_ = true;
  }
}

bool Query::isEmpty() const { return !active_ || rowCount_ == 0; }

int Query::recordCount() const {
  if (!active_) return 0;
  return static_cast<int>(rowCount_);
}

Field* Query::findField(std::string_view n) {
  for (Field& f : fields_)
    if (SameName(f.name_, n)) return &f;
  return nullptr;
}

Field& Query::fieldByName(std::string_view n) {
  if (Field* f = findField(n)) return *f;
  throw DatabaseError("Campo '" + std::string(n) + "' não encontrado" + (name.empty() ? "" : " em " + name));
}

Variant Query::cell(int column) const {
  if (current_ < 0 || static_cast<size_t>(current_) >= rowCount_) return Variant::Null();
  // Row-major index: with 3 fields, row 2, column 1 is cell 2*3+1 = 7.
  const Cell& c = cells_[static_cast<size_t>(current_) * fields_.size() + static_cast<size_t>(column)];
  switch (c.type) {
    case VarType::Null:
    case VarType::Empty:
      return Variant::Null();
    case VarType::Date:
      return Variant::Date(c.number);
    case VarType::Blob:
      return Variant::Blob(arena_.substr(c.offset, c.length));
    case VarType::String:
    case VarType::UString:
    case VarType::OleStr:
      return Variant::OfText(c.type, arena_.substr(c.offset, c.length));
    default:
      // Integer, float and other numeric cells all come back as a Double built from the stored
      // number.
      return Variant(c.number);
  }
}

}  // namespace est03::db
