// Reading the embedded template files: header lines, parameter types, the statement and its segment tags.
#include "stock_report/query_templates.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <map>
#include <stdexcept>

#include "db/query.h"
#include "db/segments.h"

namespace est03::templates {
namespace {

const char* const kResourceFolder = ":/templates";

[[noreturn]] void Malformed(std::string_view name, const std::string& fault) {
  throw std::runtime_error("Template " + std::string(name) + ": " + fault);
}

// Tag characters are upper-case letters, digits and underscore only, so a lower-case letter ends a
// tag when scanning backwards.
bool TagChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Parameter names also accept lower-case letters; an empty name or one that starts with a digit is
// rejected.
bool Identifier(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return TagChar(c) || (c >= 'a' && c <= 'z'); });
}

// Matching is exact and case-sensitive; any other word, "Number" or a type followed by more words
// included, gives Unknown, which ParseTemplate reports as malformed.
db::ParamType TypeNamed(std::string_view type) {
  if (type == "number") return db::ParamType::Float;
  if (type == "date") return db::ParamType::Date;
  if (type == "datetime") return db::ParamType::DateTime;
  if (type == "text") return db::ParamType::String;
  return db::ParamType::Unknown;
}

// The tags of every opening marker "/*TAG(I)*/", in order of first appearance.
std::vector<std::string> SegmentTags(std::string_view sql) {
  std::vector<std::string> tags;
  for (size_t at = sql.find("(I)*/"); at != std::string_view::npos; at = sql.find("(I)*/", at + 1)) {
    size_t start = at;
    while (start > 0 && TagChar(sql[start - 1])) --start;
    if (start < 2 || start == at || sql.substr(start - 2, 2) != "/*") continue;
    std::string tag(sql.substr(start, at - start));
    // A tag that opens several segments is recorded once, at its first appearance.
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
  }
  return tags;
}

// Stripping '\r' lets files saved with CRLF line ends parse like LF files.
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

QueryTemplate ParseTemplate(std::string_view name, std::string_view text) {
  QueryTemplate t;
  t.name = name;
  size_t pos = 0;
  bool first = true;
  // The header is the run of lines that begin with "--" in the first column; the first line that
  // does not ends it.
  while (pos < text.size() && text.substr(pos, 2) == "--") {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = TrimRight(text.substr(pos + 2, end - pos - 2));
    // Clamping to the text size covers a last header line with no newline after it.
    pos = std::min(end + 1, text.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    // The first header line must start with the template's own name and a colon, as in "--
    // Q_Linha: ..." for Q_Linha; what follows the colon, with leading blanks dropped, becomes the
    // description.
    if (first) {
      const std::string lead = std::string(name) + ":";
      if (line.substr(0, lead.size()) != lead) Malformed(name, "the first line must read \"-- " + lead + " ...\"");
      t.description = line.substr(lead.size());
      while (!t.description.empty() && t.description.front() == ' ') t.description.erase(0, 1);
      first = false;
      continue;
    }
    // Every later header line must be "param", one blank, a name, blanks, and a type. The type is
    // the whole rest of the line, so "-- param sequencial_produto number" gives a Float parameter,
    // while any extra word after the type makes it unknown.
    if (line.substr(0, 6) != "param ") Malformed(name, "unknown header line \"--" + std::string(line) + "\"");
    line.remove_prefix(6);
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) Malformed(name, "a parameter line needs a name and a type");
    std::string_view paramName = line.substr(0, blank);
    std::string_view type = line.substr(blank + 1);
    while (!type.empty() && type.front() == ' ') type.remove_prefix(1);
    const db::ParamType paramType = TypeNamed(type);
    if (!Identifier(paramName)) Malformed(name, "bad parameter name \"" + std::string(paramName) + "\"");
    if (paramType == db::ParamType::Unknown)
      Malformed(name, "parameter " + std::string(paramName) + " has an unknown type \"" + std::string(type) +
                          "\" (number, date, datetime or text)");
    t.params.push_back({std::string(paramName), paramType});
  }
  // An empty file, or one whose first line does not begin with "--", never set first to false and
  // is refused here.
  if (first) Malformed(name, "the file must open with \"-- " + std::string(name) + ": ...\"");
  while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
  t.sql = text.substr(pos);
  // A statement of only whitespace is refused.
  if (t.sql.find_first_not_of(" \t\r\n") == std::string::npos) Malformed(name, "no statement");
  t.tags = SegmentTags(t.sql);
  return t;
}

const QueryTemplate& FindTemplate(std::string_view name) {
  // The transparent comparator std::less<> lets find take the string_view without building a
  // std::string. std::map nodes do not move, so the returned references stay valid as more
  // templates are cached. A template that fails to load is not cached, so the next call reads it
  // again.
  static std::map<std::string, QueryTemplate, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  // The resource path is ":/templates/<name>.sql".
  QFile file(QString(kResourceFolder) + "/" + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
             ".sql");
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Template " + std::string(name) + " not found");
  const QByteArray bytes = file.readAll();
  QueryTemplate t = ParseTemplate(name, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  return cache.emplace(std::string(name), std::move(t)).first->second;
}

std::vector<std::string> TemplateNames() {
  std::vector<std::string> names;
  // QDir::Name returns the files in name order, which gives the sorted list the header promises.
  for (const QString& file : QDir(kResourceFolder).entryList({"*.sql"}, QDir::Files, QDir::Name))
    names.push_back(file.chopped(4).toStdString());
  return names;
}

// Each call declares the template's parameters again and replaces the query's statement text.
void LoadTemplate(db::Query& query, std::string_view name) {
  const QueryTemplate& t = FindTemplate(name);
  query.name = t.name;
  for (const db::ParamDecl& p : t.params) query.declareParam(p.name, p.type);
  query.sql().setText(t.sql);
}

std::string SwitchedText(const QueryTemplate& t, const std::vector<std::string>& on) {
  // Every tag of the template is switched off first and then only those in on are switched back
  // on, so an empty on gives the statement with every segment off.
  return db::AlternaSegmentos(db::AlternaSegmentos(t.sql, t.tags, false), on, true);
}

}  // namespace est03::templates
