// A report as the rows of a sheet, for the workbook writers: the run goes through the layout's groups and
// bands as printing does (the same before-print events, the same group breaks and calculations), but instead of
// laying bands out on pages it hands a sink the title, the filter echo, the column heads, and then one call per
// group header, detail row, box-list row, group footer and summary, with typed values and their display
// formats. Columns are the detail band's fields; the rest of the layout is placed on them by its position.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "db/variant.h"
#include "report/layout.h"

namespace est03::report {

class Pipeline;
class Report;

// One value of a row, in the column of the detail field it lines up with.
struct SheetCell {
  int column = 0;
  Variant value;       // as the pipeline holds it (number, date, text); Null prints nothing
  std::string format;  // the component's display format ("" the standard conversion)
  bool blankWhenZero = false;
  // A calculated field: the sum or count of its column over the rows since `resetGroup` last broke (every row
  // of the report when -1); `value` holds what the engine computed.
  bool total = false;
  CalcFunction function = CalcFunction::Sum;
  int resetGroup = -1;
};

struct SheetColumn {
  QString head;   // the column head printed above it, or ""
  QString block;  // the caption printed over the run of columns this one belongs to ("Não Endereçadas"), or ""
  std::string field;
  std::string format;
  bool blankWhenZero = false;
  Align align = Align::Left;  // as the detail field prints
};

// What a sheet starts with. The echo is the page header's filter block, line by line, each line as pieces of
// text in the columns they stand over.
struct SheetStart {
  QString title;
  struct Piece {
    int column = 0;
    QString text;
  };
  std::vector<std::vector<Piece>> echo;
  std::vector<SheetColumn> columns;
  // Per group, outermost first: its outline level (the number of groups around it that print a header or
  // footer); details lie at `detailLevel`.
  std::vector<int> groupLevels;
  int detailLevel = 0;
};

class SheetSink {
 public:
  virtual ~SheetSink() = default;
  virtual void start(const SheetStart& start) = 0;
  // Group `group` starts; `text` is what its header prints (empty when the header is hidden or prints nothing).
  virtual void groupHeader(int group, const QString& text) = 0;
  virtual void detail(const std::vector<SheetCell>& cells) = 0;
  // A row of a box list printed under the detail just given: the list's title as printed ("" when it has none),
  // the main pipeline on the detail's row and the list's pipeline on the box's row.
  virtual void listRow(const QString& title, const Pipeline& main, const Pipeline& list) = 0;
  // Group `group` ends; called only when its footer prints. `caption` is the footer's text (its labels).
  virtual void groupFooter(int group, const QString& caption, const std::vector<SheetCell>& cells) = 0;
  virtual void summary(const QString& caption, const std::vector<SheetCell>& cells) = 0;
};

// Runs the report into the sink. Raises ReportError (and whatever the events raise), like a printing run.
void WriteSheet(Report& report, SheetSink& sink);

}  // namespace est03::report
