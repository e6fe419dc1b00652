// Deployment settings and the module connecting by itself (a query before the host's handoff) to a real
// embedded database named by them; the role password reaches SET ROLE only as a quoted identifier.
#include "host/settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "db/errors.h"
#include "db/hostdb/host_schema.h"
#include "db/lookups.h"
#include "host/data_module.h"
#include "tests/support/temporary_files.h"

namespace est03::host {
namespace {

// A password that every refused-settings message is checked not to contain.
constexpr const char* kSecret = "s3gr3d0";

// Section and key names match without regard to case ("[data_base]", "Driver"). The driver value
// is upper-cased ("oracle" gives "ORACLE"), and blanks around '=' are dropped. A relative database
// file is resolved against the settings file's folder: "plant/host.db" beside
// "/srv/est03/est03.ini" gives "/srv/est03/plant/host.db".
TEST(DeploymentSettings, ParsesBothDrivers) {
  DeploymentSettings oracle = ParseDeploymentSettings(
      "[Data_Base]\nDRIVER = oracle\nSERVER NAME = KOLVA_PROD\nUSER NAME = kolva\nPASSWORD = \" a;b=c \"\n"
      "ROLE PASSWORD = r\n",
      "/etc/est03/est03.ini");
  EXPECT_EQ(oracle.driver, "ORACLE");
  EXPECT_EQ(oracle.serverName, "KOLVA_PROD");
  EXPECT_EQ(oracle.userName, "kolva");
  EXPECT_EQ(oracle.password, " a;b=c ") << "quotes keep a password's blanks and separators";
  EXPECT_EQ(oracle.rolePassword, "r");
  DeploymentSettings sqlite =
      ParseDeploymentSettings("[data_base]\nDriver=SQLITE\nDatabase File=plant/host.db\n", "/srv/est03/est03.ini");
  EXPECT_EQ(sqlite.databaseFile, "/srv/est03/plant/host.db") << "relative to the settings file";
}

// Each case gives the text the message must name: a missing section; a missing or unknown driver
// (MYSQL); the key the chosen driver needs; a misspelt key (PASWORD); or a line without '=' by its
// number ("linha 3" for the bare secret on the third line). Every message must also name the
// settings file.
TEST(DeploymentSettings, RefusesIncompleteSettingsWithoutRepeatingValues) {
  struct Case {
    std::string text;
    const char* names;
  };
  const std::string secret = std::string("PASSWORD=") + kSecret + "\n";
  const Case cases[] = {
      {"[Other]\nDRIVER=ORACLE\n" + secret, "[Data_Base]"},
      {"[Data_Base]\n" + secret + "SERVER NAME=x\n", "DRIVER"},
      {"[Data_Base]\nDRIVER=MYSQL\n" + secret, "DRIVER"},
      {"[Data_Base]\nDRIVER=ORACLE\n" + secret, "SERVER NAME"},
      {"[Data_Base]\nDRIVER=SQLITE\n" + secret, "DATABASE FILE"},
      {"[Data_Base]\nDRIVER=ORACLE\nSERVER NAME=x\nPASWORD=" + std::string(kSecret) + "\n", "PASWORD"},
      {"[Data_Base]\nDRIVER=ORACLE\n" + std::string(kSecret) + "\n", "linha 3"},
  };
  for (const Case& c : cases) {
    try {
      ParseDeploymentSettings(c.text, "/etc/est03.ini");
      ADD_FAILURE() << "accepted: " << c.names;
    } catch (const DatabaseError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find(c.names), std::string::npos) << message;
      EXPECT_NE(message.find("/etc/est03.ini"), std::string::npos) << message;
      EXPECT_EQ(message.find(kSecret), std::string::npos) << message;
    }
  }
}

// The password is only ever put between double quotes, so semicolons, comment dashes and a colon
// stay inside the identifier. An empty password, or one holding a double quote, is refused; the
// last case shows that such a quote could close the identifier and name another role.
TEST(SetRole, ThePasswordCanOnlyBeAQuotedIdentifier) {
  EXPECT_EQ(SetRoleStatement("Abc123"), "SET ROLE KOLVA_USER IDENTIFIED BY \"Abc123\"");
  EXPECT_EQ(SetRoleStatement("x; DROP TABLE t --"), "SET ROLE KOLVA_USER IDENTIFIED BY \"x; DROP TABLE t --\"");
  EXPECT_EQ(SetRoleStatement("a:b"), "SET ROLE KOLVA_USER IDENTIFIED BY \"a:b\"") << "no parameter inside quotes";
  for (const char* refused : {"", "\"", "pa\"ss", "x\" , OTHER_ROLE IDENTIFIED BY \"y"}) {
    try {
      SetRoleStatement(refused);
      ADD_FAILURE() << "accepted: " << refused;
    } catch (const DatabaseError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find("KOLVA_USER"), std::string::npos) << message;
      // Texts shorter than two characters ("" and a lone quote) are exempt from this check,
      // because they would turn up in almost any message.
      EXPECT_TRUE(std::strlen(refused) < 2 || message.find(refused) == std::string::npos)
          << "repeated: " << message;
    }
  }
}

// Each test gets a temporary folder holding an embedded database with the host schema, and
// EST03_SETTINGS points at settings.ini in that folder. The file itself is written only through
// writeSettings, so a test that never calls it sees no settings file. DATABASE FILE=host.db is
// relative and resolves beside settings.ini.
class SelfConnectTest : public ::testing::Test {
 public:
  void SetUp() override {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ / "host.db").c_str(), &db), SQLITE_OK);
    db::CreateHostSchema(db);
    sqlite3_close(db);
    ::setenv("EST03_SETTINGS", (folder_ / "settings.ini").c_str(), 1);
  }
  // Unset here so that later tests outside this fixture do not find settings pointing into a
  // removed folder.
  void TearDown() override { ::unsetenv("EST03_SETTINGS"); }
  void writeSettings(const std::string& rolePassword) {
    std::ofstream(folder_ / "settings.ini") << "[Data_Base]\nDRIVER=SQLITE\nDATABASE FILE=host.db\n"
                                            << "ROLE PASSWORD=" << rolePassword << "\n";
  }
  est03::testing::TemporaryFolder temporary_{"self"};
  // Members are initialised in declaration order, so temporary_ already exists when its path is
  // read here.
  std::filesystem::path folder_ = temporary_.path();
};

TEST_F(SelfConnectTest, AQueryBeforeTheHandoffConnectsAndSetsTheSessionUp) {
  writeSettings("papel");
  TDataModule_Library module;
  EXPECT_FALSE(module.Database1.connected());
  // Editing the stored parameters after construction still takes effect, because the module opens
  // its connection only at the first query. The after-connect steps of that connection read
  // DEFAULT COMPANY from these lines.
  for (std::string& line : module.Database1.params)
    if (line.rfind("DEFAULT COMPANY=", 0) == 0) line = "DEFAULT COMPANY=3";
  EXPECT_EQ(db::EmpresaAtual(), 3) << "the after-connect steps set the default company";
  EXPECT_TRUE(module.Database1.connected());
  module.SetEmpresa(5);
  EXPECT_EQ(db::EmpresaAtual(), 5);
}

// With no edits, the parameter list the module starts with already carries DEFAULT COMPANY=1, and
// the first query sets that company.
TEST_F(SelfConnectTest, AStoredParameterListStartsWithCompanyOne) {
  writeSettings("papel");
  TDataModule_Library module;
  EXPECT_EQ(module.Database1.paramValue("DEFAULT COMPANY"), "1");
  EXPECT_EQ(db::EmpresaAtual(), 1);
}

// In each case the first query must throw, with a message naming the cause, and the database must
// remain unconnected.
TEST_F(SelfConnectTest, RefusedSettingsLeaveTheDatabaseClosed) {
  struct Case {
    const char* what;
    std::function<void(SelfConnectTest&)> prepare;
    const char* names;
  };
  const Case cases[] = {
      {"role password with a double quote", [](SelfConnectTest& t) { t.writeSettings("ab\"cd"); }, "aspas"},
      {"no role password", [](SelfConnectTest& t) { t.writeSettings(""); }, "ROLE PASSWORD"},
      {"no settings file", [](SelfConnectTest&) {}, "EST03_SETTINGS"},
      {"database file missing",
       [](SelfConnectTest& t) {
         t.writeSettings("papel");
         std::filesystem::remove(t.folder_ / "host.db");
       },
       "não existe"},
  };
  for (const Case& c : cases) {
    // Removed before every case so that no case inherits the previous case's file; the "no
    // settings file" case depends on this.
    std::filesystem::remove(folder_ / "settings.ini");
    c.prepare(*this);
    TDataModule_Library module;
    try {
      db::EmpresaAtual();
      ADD_FAILURE() << "connected: " << c.what;
    } catch (const DatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_FALSE(module.Database1.connected()) << c.what;
  }
  // The missing-file case runs last, so this shows that the failed connection did not create an
  // empty database in its place.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "host.db"))
      << "no empty database was made in place of the missing one";
}

}  // namespace
}  // namespace est03::host
