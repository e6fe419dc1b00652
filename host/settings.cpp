// Reading the deployment settings. The library's folder comes from the loader (dladdr of a function of this
// file), so the lookup works wherever the host installed the module.
#include "host/settings.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "db/errors.h"
#include "db/sql_scan.h"
#include "host/ini_file.h"

namespace est03::host {
namespace {

constexpr const char* kSection = "Data_Base";

// It is marked noreturn, so callers can use it as the end of a branch with no value. Every message
// starts with the file path and then gives the reason.
[[noreturn]] void Refuse(const std::string& filePath, const std::string& what) {
  throw DatabaseError("Configuração de conexão '" + filePath + "': " + what);
}

}  // namespace

std::string SettingsFilePath() {
  // A variable that is set but empty counts as unset.
  if (const char* named = std::getenv("EST03_SETTINGS"); named && *named) return named;
  Dl_info info{};
  // dladdr on this function's own address finds the shared object that holds it. Its file path is
  // made absolute and normalized, and est03.ini is looked for in its folder.
  if (dladdr(reinterpret_cast<void*>(&SettingsFilePath), &info) && info.dli_fname)
    return (std::filesystem::absolute(info.dli_fname).lexically_normal().parent_path() / "est03.ini").string();
  return "est03.ini";
}

DeploymentSettings ParseDeploymentSettings(std::string_view text, const std::string& filePath) {
  std::vector<IniSection> sections;
  try {
    sections = ParseIni(text);
  } catch (const std::runtime_error& e) {
    Refuse(filePath, e.what());
  }
  const IniSection* section = nullptr;
  for (const IniSection& s : sections)
    if (db::SameName(s.name, kSection)) section = &s;
  if (!section) Refuse(filePath, std::string("falta a seção [") + kSection + "]");

  DeploymentSettings settings;
  for (const auto& [key, value] : section->entries) {
    std::string name = db::UpperName(key);
    if (name == "DRIVER")
      settings.driver = db::UpperName(value);
    else if (name == "SERVER NAME")
      settings.serverName = value;
    else if (name == "USER NAME")
      settings.userName = value;
    else if (name == "PASSWORD")
      settings.password = value;
    else if (name == "ROLE PASSWORD")
      settings.rolePassword = value;
    else if (name == "DATABASE FILE")
      settings.databaseFile = value;
    else
      Refuse(filePath, "chave desconhecida \"" + key + "\"");
  }
  // DRIVER is upper-cased before this test. ORACLE needs only SERVER NAME here; the role password
  // is checked later by SetRoleStatement.
  if (settings.driver == "ORACLE") {
    if (settings.serverName.empty()) Refuse(filePath, "falta SERVER NAME");
  } else if (settings.driver == "SQLITE") {
    if (settings.databaseFile.empty()) Refuse(filePath, "falta DATABASE FILE");
    std::filesystem::path file(settings.databaseFile);
    // A relative file is resolved against the settings file's folder: "data/est.db" beside
    // "/opt/m/est03.ini" gives "/opt/m/data/est.db".
    if (file.is_relative()) file = std::filesystem::path(filePath).parent_path() / file;
    settings.databaseFile = file.string();
  } else {
    Refuse(filePath, "DRIVER deve ser ORACLE ou SQLITE");
  }
  return settings;
}

DeploymentSettings LoadDeploymentSettings() {
  std::string path = SettingsFilePath();
  std::string text;
  try {
    text = ReadTextFile(path);
  } catch (const std::runtime_error&) {
    throw DatabaseError("O módulo não recebeu a conexão do sistema e não encontrou a configuração de conexão '" +
                        path + "' (variável EST03_SETTINGS ou est03.ini ao lado da biblioteca).");
  }
  return ParseDeploymentSettings(text, path);
}

std::string SetRoleStatement(const std::string& rolePassword) {
  if (rolePassword.empty())
    throw DatabaseError("A senha do papel KOLVA_USER não está configurada (ROLE PASSWORD).");
  if (rolePassword.find('"') != std::string::npos)
    throw DatabaseError("A senha do papel KOLVA_USER não pode conter aspas duplas (\").");
  // The password "abc" gives: SET ROLE KOLVA_USER IDENTIFIED BY "abc".
  return "SET ROLE KOLVA_USER IDENTIFIED BY \"" + rolePassword + "\"";
}

}  // namespace est03::host
