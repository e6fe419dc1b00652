// Statements are read once from the library's resources and kept for the life of the process.
#include "stock_report/lookup_statements.h"

#include <QDir>
#include <QFile>
#include <map>
#include <stdexcept>

namespace est03::stock {
namespace {

// Lists every file matching "*.sql" in the ":/lookups" resource folder and parses each under its
// file name minus the four characters of ".sql", so "linha.sql" is kept as "linha". A file that
// cannot be opened, or a malformed header, throws, and the throw leaves the cache below unset.
std::map<QString, templates::QueryTemplate> ReadAll() {
  std::map<QString, templates::QueryTemplate> all;
  const QDir dir(":/lookups");
  for (const QString& file : dir.entryList({"*.sql"}, QDir::Files)) {
    QFile f(dir.filePath(file));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + file).toStdString());
    const QString name = file.chopped(4);
    all.emplace(name, templates::ParseTemplate(name.toStdString(), f.readAll().toStdString()));
  }
  return all;
}

const std::map<QString, templates::QueryTemplate>& All() {
  // A function-local static is initialised once, on the first call; if ReadAll throws, the next
  // call tries again.
  static const std::map<QString, templates::QueryTemplate> all = ReadAll();
  return all;
}

}  // namespace

const templates::QueryTemplate& Lookup(const QString& search) {
  const auto& all = All();
  const auto it = all.find(search);
  if (it == all.end()) throw std::runtime_error(("no search statement " + search).toStdString());
  return it->second;
}

QStringList LookupNames() {
  QStringList names;
  // std::map keeps its QString keys ordered, so the names come out sorted without a separate sort.
  for (const auto& [name, statement] : All()) names << name;
  return names;
}

}  // namespace est03::stock
