// The CSV the command-line programs print for a query's rows: a header of column names, then one line per row;
// numbers with "." and no exponent for whole numbers, dates as YYYY-MM-DD[ HH:MM:SS], null (and the null date of
// an empty date edit) as an empty field, and a field holding a comma, a quote or a line break quoted.
#pragma once

#include <ostream>

namespace est03::db {
class Query;
}

namespace est03::tools {

// Prints the open query's column names and its remaining rows (the cursor ends past the last row).
void PrintCsv(db::Query& query, std::ostream& out);

}  // namespace est03::tools
