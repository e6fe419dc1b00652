/*
 * Plugs the host objects into each SQLite handle: install makes one HostSession per handle and
 * stores it in the handle's state, so it outlives the functions bound to it, then registers those
 * functions and creates the session tables.
 */
#include "db/hostdb/host_database.h"

#include "db/hostdb/host_objects.h"
#include "db/hostdb/host_schema.h"
#include "db/oracle/translator.h"

namespace est03::db {
namespace {

class HostDatabaseExtension : public SqliteExtension {
 public:
  void install(sqlite3* db, std::shared_ptr<void>& state) const override {
    auto session = std::make_shared<HostSession>();
    state = session;
    RegisterHostObjects(db, session.get());
    CreateSessionObjects(db);
  }
  const std::vector<oracle::CatalogFunction>& functions() const override { return HostFunctions(); }
  bool isReadOnly(std::string_view upperName) const override { return IsReadOnlyHostObject(upperName); }
};

}  // namespace

const SqliteExtension& HostExtension() {
  static const HostDatabaseExtension extension;
  return extension;
}

}  // namespace est03::db
