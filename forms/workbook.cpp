// Both workbook writers stream the rows in order in libxlsxwriter's constant-memory mode, so a large query costs
// no more memory than a small one. Day counts and the workbook's date serials share their epoch (30/12/1899), so
// dates are written as their day count with a date format.
#include "forms/workbook.h"

#include <vector>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/query.h"
#include "forms/workbook_file.h"

namespace est03::ui {

using xlsx::kDefaultColumnWidth;
using xlsx::Utf8Length;
using xlsx::WorkbookFile;

void WriteQueryWorkbook(db::Query& query, const QString& path, int sheetCount, bool standardOutputDash) {
  WorkbookFile file(path, standardOutputDash);
  lxw_worksheet* sheet = file.addSheet(kDataSheetName);
  for (int i = 1; i < sheetCount; ++i) file.addSheet(nullptr);
  query.first();
  for (int i = 0; i < query.fieldCount(); ++i) file.writeText(sheet, 0, i, query.field(i).name());
  for (int row = 1; !query.eof(); query.next(), ++row) {
    for (int i = 0; i < query.fieldCount(); ++i) {
      db::Field& field = query.field(i);
      switch (field.dataType()) {
        case db::FieldType::Number:
          file.writeNumber(sheet, row, i, field.isNull() ? 0.0 : field.asFloat());
          break;
        case db::FieldType::DateTime: {
          // The empty date of a date edit is a null date too (a workbook has no day before its first).
          const double days = field.isNull() ? 0.0 : field.asDateTime();
          file.writeDate(sheet, row, i, days == kNullDate ? 0.0 : days);
          break;
        }
        case db::FieldType::Blob:
          if (!field.isNull()) file.writeText(sheet, row, i, "(BLOB)");
          break;
        default:
          file.writeText(sheet, row, i, field.asString());
          break;
      }
    }
  }
  file.commit();
}

void WriteTextWorkbook(db::Query& query, const QString& path, int columns) {
  WorkbookFile file(path);
  lxw_worksheet* sheet = file.addSheet(nullptr);
  const int count = columns > 0 ? std::min(columns, query.fieldCount()) : query.fieldCount();
  std::vector<double> widths(static_cast<size_t>(count), kDefaultColumnWidth);
  query.first();
  for (int row = 1; !query.eof(); query.next(), ++row) {
    // Rows are written in order: the head row goes first, with the first record.
    for (int c = 0; c < count && row == 1; ++c) {
      const std::string& name = query.field(c).name();
      double& width = widths[static_cast<size_t>(c)];
      const double headLength = static_cast<double>(Utf8Length(name));
      if (width < headLength) width = headLength + 3;
      file.writeText(sheet, 0, c, name);
    }
    for (int c = 0; c < count; ++c) {
      db::Field& field = query.field(c);
      double& width = widths[static_cast<size_t>(c)];
      const std::string text = field.asString();
      const double length = static_cast<double>(Utf8Length(text));
      if (!field.isNull() && width < length) width = length + 10;
      double number = 0;
      bool isNumber = true;
      try {
        number = Variant(text).toDouble();
      } catch (const ConversionError&) {
        isNumber = false;
      }
      if (isNumber)
        file.writeNumber(sheet, row, c, number);
      else if (std::optional<double> date = ParseDateTime(text))
        file.writeDate(sheet, row, c, *date);
      else
        file.writeText(sheet, row, c, text);
    }
  }
  for (int c = 0; c < count; ++c)
    if (widths[static_cast<size_t>(c)] != kDefaultColumnWidth)
      file.check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                      widths[static_cast<size_t>(c)], nullptr));
  file.commit();
}

}  // namespace est03::ui
