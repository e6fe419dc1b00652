// The search statements of the filter fields, kept as data files beside the report's templates and embedded
// in the library. A file opens with "-- <Name>: description" and one "-- param <NAME> <type>" line per
// parameter (number, date, datetime or text), then a blank line and the statement in the host's dialect.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "db/driver.h"

namespace est03::stock {

struct LookupStatement {
  QString name;
  QString description;
  std::vector<std::pair<std::string, db::ParamType>> params;
  QString sql;
};

// Parses the text of a statement file; a malformed header raises std::runtime_error naming fileName.
LookupStatement ParseLookupStatement(const QString& fileName, const QString& text);
// The embedded statement of the search named by its file name ("linha" for linha.sql).
const LookupStatement& Lookup(const QString& search);
// The file names of every embedded statement.
QStringList LookupNames();

}  // namespace est03::stock
