// The report's query templates: one file per template in stock_report/templates, embedded in the library as Qt
// resources (":/templates/<Name>.sql"). A file opens with "--" header lines (what the template lists, then one
// "-- param NAME number|date|datetime|text" line per parameter), a blank line, and the Oracle statement with
// every segment on. The format is described in stock_report/templates/README.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/driver.h"

namespace est03::db {
class Query;
}

namespace est03::templates {

struct QueryTemplate {
  std::string name;
  std::string description;
  std::vector<db::ParamDecl> params;  // as declared in the header, in file order
  std::string sql;                    // the statement as stored, every segment on
  std::vector<std::string> tags;      // the segment tags of the statement, in order of first appearance
};

// Parses the text of a template file; raises std::runtime_error naming the template and the fault when the
// header is malformed or names another template.
QueryTemplate ParseTemplate(std::string_view name, std::string_view fileText);

// The embedded template of that name, read and parsed once; raises std::runtime_error when there is none.
const QueryTemplate& FindTemplate(std::string_view name);

// The names of every embedded template, sorted.
std::vector<std::string> TemplateNames();

// Gives the query the template's name and statement and declares the type of each of its parameters.
void LoadTemplate(db::Query& query, std::string_view name);

// The text of a statement with every tag in tags switched off and then the tags in on switched on, as a
// before-open handler leaves it.
std::string SwitchedText(const QueryTemplate& t, const std::vector<std::string>& on);

}  // namespace est03::templates
