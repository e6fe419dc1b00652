// A named database connection (the host's database layer calls it a database component): queries name it by
// its alias (Data_Base) and run through whatever connection is attached to it. When nothing is attached and a
// query needs the database, it connects by itself through its connect handler and runs its after-connect
// handler. It also knows the open queries that use it, so that a new connection can close them first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/driver.h"

namespace est03::db {

class Query;

class Database {
 public:
  explicit Database(std::string databaseName);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& databaseName() const { return name_; }

  // Attaches an open connection (borrowed or owned, as the shared pointer says). Counts as connected at once;
  // the after-connect handler does not run.
  void attach(std::shared_ptr<Connection> connection);
  void detach();
  bool connected() const { return connection_ != nullptr; }
  // The attached connection; connects by itself when nothing is attached (raises DatabaseError when there is
  // no connect handler).
  Connection& connection();

  // Connection parameters, name=value lines.
  std::vector<std::string> params;
  // Value of the first line name=..., or empty when absent (names compared without regard to case).
  std::string paramValue(const std::string& name) const;

  // Connects by itself: returns the new connection. Called by connection() when nothing is attached.
  std::function<std::shared_ptr<Connection>(Database&)> connectHandler;
  // Runs after a connection made by connectHandler.
  std::function<void(Database&)> afterConnect;

  // Closes every open query attached to this database, the most recently opened first.
  void closeDataSets();

 private:
  friend class Query;
  void registerQuery(Query* q);
  void unregisterQuery(Query* q);

  std::string name_;
  std::shared_ptr<Connection> connection_;
  std::vector<Query*> queries_;  // queries holding a statement prepared on this database's connection
};

// The database whose name matches (without regard to case), or nullptr. Databases register themselves while
// they live.
Database* FindDatabase(const std::string& databaseName);

}  // namespace est03::db
