// Statements are read once from the library's resources and kept for the life of the process.
#include "stock_report/lookup_statements.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <stdexcept>

// The resources of a static library are registered by hand.
static void RegisterLookupFiles() { Q_INIT_RESOURCE(lookups); }

namespace est03::stock {

LookupStatement ParseLookupStatement(const QString& fileName, const QString& text) {
  const auto fail = [&](const QString& why) { throw std::runtime_error((fileName + ": " + why).toStdString()); };
  LookupStatement statement;
  const QStringList lines = text.split('\n');
  static const QRegularExpression title(R"(^-- (\w+): (.+)$)");
  static const QRegularExpression param(R"(^-- param (\w+) (number|date|datetime|text)$)");
  if (lines.isEmpty()) fail("empty file");
  const QRegularExpressionMatch t = title.match(lines[0].trimmed());
  if (!t.hasMatch()) fail("the first line is not \"-- <Name>: description\"");
  statement.name = t.captured(1);
  statement.description = t.captured(2);
  qsizetype i = 1;
  for (; i < lines.size() && !lines[i].trimmed().isEmpty(); ++i) {
    const QRegularExpressionMatch p = param.match(lines[i].trimmed());
    if (!p.hasMatch()) fail("line " + QString::number(i + 1) + " is not \"-- param <NAME> <type>\"");
    static const std::map<QString, db::ParamType> types = {{"number", db::ParamType::Float},
                                                           {"date", db::ParamType::Date},
                                                           {"datetime", db::ParamType::DateTime},
                                                           {"text", db::ParamType::String}};
    statement.params.emplace_back(p.captured(1).toStdString(), types.at(p.captured(2)));
  }
  if (i >= lines.size()) fail("no blank line before the statement");
  statement.sql = lines.mid(i + 1).join('\n').trimmed();
  if (statement.sql.isEmpty()) fail("no statement");
  return statement;
}

namespace {

std::map<QString, LookupStatement> ReadAll() {
  RegisterLookupFiles();
  std::map<QString, LookupStatement> all;
  const QDir dir(":/lookups");
  for (const QString& file : dir.entryList({"*.sql"}, QDir::Files)) {
    QFile f(dir.filePath(file));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + file).toStdString());
    all.emplace(file.chopped(4), ParseLookupStatement(file, QString::fromUtf8(f.readAll())));
  }
  return all;
}

const std::map<QString, LookupStatement>& All() {
  static const std::map<QString, LookupStatement> all = ReadAll();
  return all;
}

}  // namespace

const LookupStatement& Lookup(const QString& search) {
  const auto& all = All();
  const auto it = all.find(search);
  if (it == all.end()) throw std::runtime_error(("no search statement " + search).toStdString());
  return it->second;
}

QStringList LookupNames() {
  QStringList names;
  for (const auto& [name, statement] : All()) names << name;
  return names;
}

}  // namespace est03::stock
