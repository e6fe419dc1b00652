// The search statements of the filter fields, kept as data files beside the report's templates (in the same
// file format, stock_report/templates/README.md) and embedded in the library as Qt resources
// (":/lookups/<name>.sql").
#pragma once

#include <QString>
#include <QStringList>

#include "stock_report/query_templates.h"

namespace est03::stock {

// The embedded statement of the search named by its file name ("linha" for linha.sql), read and parsed once;
// raises std::runtime_error when there is none or its header is malformed.
const templates::QueryTemplate& Lookup(const QString& search);
// The file names of every embedded statement, sorted.
QStringList LookupNames();

}  // namespace est03::stock
