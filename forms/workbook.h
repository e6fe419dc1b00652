// Workbook files (Office Open XML, through libxlsxwriter) written from the rows of a query. A workbook is
// written as an OutputFile (report/output_file.h): read back whole, then put in the target's place, so a
// failure leaves an existing file as it was and no partial file behind.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "db/variant.h"
#include "report/errors.h"

namespace est03::db {
class Query;
}
namespace est03::report {
class Pipeline;
class Report;
}  // namespace est03::report

namespace est03::ui {

// A file that could not be written; what() is the message for the user (Portuguese, naming the file and why).
using FileWriteError = report::FileError;

// The name of the data sheet.
inline constexpr const char* kDataSheetName = "Relatório";

// The rows of query, from its first, as typed cells: the field names in the first row, then one row per
// record with numbers as numbers (whole ones as integers), dates as date-times and everything else as its
// display text; a null number is 0 and a null date (or the empty date of a date edit) day 0 (30/12/1899). The data
// sheet is named "Relatório"; sheetCount - 1 empty worksheets follow it. Raises FileWriteError when the file
// cannot be written, and DatabaseError (or another runtime error) for a failure of the query or of the writer.
// With standardOutputDash the path "-" is standard output.
void WriteQueryWorkbook(db::Query& query, const QString& path, int sheetCount = 2,
                        bool standardOutputDash = false);

// The rows of query, from its first, in one worksheet with the first `columns` fields (every field when 0), each
// cell typed by its display text: a number when the text reads as one, else a date when it reads as one, else
// the text. The head row is written with the first record (an empty query writes an empty sheet); a column
// widens to its head's length + 3 and to its longest value's length + 10. Raises as WriteQueryWorkbook.
void WriteTextWorkbook(db::Query& query, const QString& path, int columns);

// The sheet of the boxes of a report's box lists: one row per box of every list, in the order the lists print,
// with these columns. A column's value comes from the list's title, the main pipeline on the box's detail row
// and the list's pipeline on the box; its format is a display format of the layouts ("" for none).
struct ListColumn {
  QString head;
  std::string format;
  std::function<Variant(const QString& title, const report::Pipeline& main, const report::Pipeline& list)> value;
};
struct ListSheet {
  QString name;
  std::vector<ListColumn> columns;
};

// The report as its layout prints it, in a sheet named "Relatório": the title, the filter echo, the column heads
// (frozen, with an autofilter over the rows under them), group headers, detail rows, and group footers and
// summary whose totals are SUBTOTAL formulas over their group's rows (a filtered sheet still adds up), each row at
// its group's outline level; numbers and dates typed, in the layout's formats. With `lists`, a second sheet holds
// every box of the box lists. Raises as WriteQueryWorkbook, and ReportError from the report's run. With
// standardOutputDash the path "-" is standard output.
void WriteReportWorkbook(report::Report& report, const QString& path, const ListSheet* lists = nullptr,
                         bool standardOutputDash = false);

}  // namespace est03::ui
