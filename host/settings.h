// Deployment settings for the rare case of the module connecting by itself (a query before the host's
// handoff). They live in a file named by the environment variable EST03_SETTINGS, else est03.ini beside the
// library, in section [Data_Base]:
//   DRIVER = ORACLE | SQLITE
//   SERVER NAME = <ODBC data source of Oracle's driver>   USER NAME = ...   PASSWORD = ...     (ORACLE)
//   DATABASE FILE = <embedded database file; relative to the settings file>                   (SQLITE)
//   ROLE PASSWORD = <password of the role KOLVA_USER>
// Nothing has a built-in value, and no message ever repeats a value.
#pragma once

#include <string>
#include <string_view>

namespace est03::host {

struct DeploymentSettings {
  std::string driver;  // "ORACLE" or "SQLITE"
  std::string serverName;
  std::string userName;
  std::string password;
  std::string rolePassword;
  std::string databaseFile;
};

// The settings file's path: $EST03_SETTINGS when set, else est03.ini in the folder of the module's library.
std::string SettingsFilePath();

// Reads and checks the settings; raises DatabaseError with a clear message (naming the file and the missing or
// unknown key, never a value) when the file is missing, unreadable or incomplete.
DeploymentSettings LoadDeploymentSettings();
DeploymentSettings ParseDeploymentSettings(std::string_view text, const std::string& filePath);

// "SET ROLE KOLVA_USER IDENTIFIED BY " and the role password as a quoted identifier; a password that is empty
// or holds a double quote (which would end the identifier) raises DatabaseError.
std::string SetRoleStatement(const std::string& rolePassword);

}  // namespace est03::host
