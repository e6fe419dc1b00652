// Named connections and their registry. A connection change first closes the open queries and drops every
// prepared statement, so that nothing prepared on one connection runs on another (or outlives a borrowed one).
#include "db/database.h"

#include <algorithm>

#include "db/errors.h"
#include "db/query.h"
#include "db/sql_scan.h"

namespace est03::db {
namespace {

// A function-local static is created on first use, so it exists even for a Database constructed
// during static initialization.
std::vector<Database*>& Registry() {
  static std::vector<Database*> databases;
  return databases;
}

}  // namespace

// The registry holds raw pointers. The destructor removes this one.
Database::Database(std::string databaseName) : name_(std::move(databaseName)) { Registry().push_back(this); }

Database::~Database() {
  // Open queries are closed and their statements released before the connection goes away.
  detach();
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Database* FindDatabase(const std::string& databaseName) {
  // This is a linear scan, and the first match wins if two names differ only in case.
  for (Database* d : Registry())
    if (SameName(d->databaseName(), databaseName)) return d;
  return nullptr;
}

void Database::attach(std::shared_ptr<Connection> connection) {
  detach();
  connection_ = std::move(connection);
}

void Database::detach() {
  closeDataSets();
  // Statements belong to the connection they were prepared on.
  std::vector<Query*> users = queries_;
  for (Query* q : users) q->releaseStatement();
  queries_.clear();
  connection_.reset();
}

Connection& Database::connection() {
  if (!connection_) {
    if (!connectHandler) throw DatabaseError("O banco de dados '" + name_ + "' não está conectado.");
    connection_ = connectHandler(*this);
    // A handler that returns null raises the same error as having no handler.
    if (!connection_) throw DatabaseError("O banco de dados '" + name_ + "' não está conectado.");
    if (afterConnect) {
      try {
        afterConnect(*this);
      } catch (...) {
        // detach drops the new connection, so the next call connects again through connectHandler.
        // The exception is then rethrown.
        detach();
        throw;
      }
    }
  }
  return *connection_;
}

std::string Database::paramValue(const std::string& name) const {
  for (const std::string& line : params) {
    // The line is split at its first '=', so "Password=a=b" yields "a=b". Lines with no '=' are
    // skipped, and the first matching line wins.
    size_t eq = line.find('=');
    if (eq != std::string::npos && SameName(std::string_view(line).substr(0, eq), name))
      return line.substr(eq + 1);
  }
  // An absent name and an empty value both return an empty string.
  return {};
}

void Database::closeDataSets() {
  std::vector<Query*> open;
  for (Query* q : queries_)
    if (q->active()) open.push_back(q);
  // Queries with serials 3, 7 and 5 close in the order 7, 5, 3.
  std::sort(open.begin(), open.end(), [](Query* a, Query* b) { return a->openSerial() > b->openSerial(); });
  for (Query* q : open) q->close();
}

void Database::registerQuery(Query* q) {
  // A query registered twice still appears only once.
  if (std::find(queries_.begin(), queries_.end(), q) == queries_.end()) queries_.push_back(q);
}

void Database::unregisterQuery(Query* q) {
  // Unregistering a query that is not in the list does nothing.
  queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}

}  // namespace est03::db
