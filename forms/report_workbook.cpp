// The readable workbook of a report: the report engine runs the layout as the rows of a sheet (report/sheet.h)
// and this writer puts them in cells. Totals are SUBTOTAL formulas (9 a sum, 3 a count of values) over the
// rows from their group's header down, which leaves out the rows a filter hides and the inner groups' own
// SUBTOTAL rows; the engine's value is stored as the formula's result for readers that do not calculate. The
// layouts' formats become the workbook's: "#,0.000;-#,0.000" is "#,##0.000;-#,##0.000", blank when zero adds an
// empty zero section, and the Brazilian locale (LCID 416) marks them so that an office suite in another locale
// still shows "1.234,567". Column widths follow the longest text a column prints in the table.
#include <QHash>
#include <algorithm>
#include <map>
#include <memory>

#include "db/datetime.h"
#include "forms/workbook.h"
#include "forms/workbook_file.h"
#include "report/format.h"
#include "report/report.h"
#include "report/sheet.h"

namespace est03::ui {
namespace {

using report::SheetCell;
using report::SheetStart;

// Put before the first section only, so the locale marker applies to the whole code; e.g. "0.00"
// becomes "[$-416]0.00".
constexpr const char* kBrazil = "[$-416]";
// Column widths in characters: each column starts at 6, and text can widen it to at most 60.
constexpr double kMinWidth = 6, kMaxWidth = 60;
constexpr uint8_t kMaxOutlineLevel = 7;  // the deepest outline a workbook has

// Any "yy" marks a date layout, so "dd/mm/yy" and "dd/mm/yyyy hh:nn" both qualify, while a number
// format never does.
bool IsDateFormat(const std::string& format) { return format.find("yy") != std::string::npos; }

// A layout's number format in the workbook's terms.
std::string NumberFormatCode(const std::string& format, bool blankWhenZero) {
  // Splits on semicolons outside double quotes, so a quoted ";" stays inside its section.
  std::vector<std::string> sections;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i <= format.size(); ++i) {
    if (i < format.size() && format[i] == '"') quoted = !quoted;
    if (i == format.size() || (format[i] == ';' && !quoted)) {
      std::string section = format.substr(start, i - start);
      // Only the first "#,0" of each section is widened; e.g. "#,0.000;-#,0.000" gives "#,##0.000"
      // and "-#,##0.000".
      if (size_t grouping = section.find("#,0"); grouping != std::string::npos)
        section.replace(grouping, 3, "#,##0");
      sections.push_back(std::move(section));
      start = i + 1;
    }
  }
  // An empty layout format still yields one empty section from the loop, which is replaced here.
  if (format.empty()) sections = {"General"};
  // Forces exactly a positive, a negative and an empty zero section; e.g. "0.00" becomes
  // "0.00;-0.00;", and a layout's own third or later sections are dropped by the resize.
  if (blankWhenZero) {
    if (sections.size() == 1) sections.push_back("-" + sections[0]);
    sections.resize(2);
    sections.push_back("");
  }
  std::string code = kBrazil;
  for (size_t i = 0; i < sections.size(); ++i) code += (i ? ";" : "") + sections[i];
  return code;
}

// A layout's date format in the workbook's terms (minutes are "nn" in the layouts).
std::string DateFormatCode(std::string format) {
  // The search resumes at the replaced spot, which now holds "mm", so "hh:nn" becomes "hh:mm"
  // without looping.
  for (size_t at = format.find("nn"); at != std::string::npos; at = format.find("nn", at))
    format.replace(at, 2, "mm");
  return format;
}

// Receives the rows from report::WriteSheet through start, then header, detail, footer, list and
// summary calls; finish is not part of the sink and must be called last to set filters and widths.
class Writer : public report::SheetSink {
 public:
  Writer(xlsx::WorkbookFile& file, const ListSheet* lists) : file_(file), lists_(lists) {
    // Both sheets are added up front, so the data sheet is always first and the list sheet exists
    // only when lists is given.
    sheet_ = file_.addSheet(kDataSheetName);
    if (lists_) listSheet_ = file_.addSheet(lists_->name.toUtf8().constData());
  }

  void start(const SheetStart& start) override {
    start_ = start;
    // At least one column, so finish never computes a last column of -1.
    columnCount_ = std::max<int>(1, int(start.columns.size()));
    widths_.assign(size_t(columnCount_), kMinWidth);
    write(sheet_, row_, 0, Variant(start.title.toStdString()), style({}, false, Style::Title));
    ++row_;
    for (const auto& line : start.echo) {
      for (const SheetStart::Piece& piece : line)
        write(sheet_, row_, piece.column, Variant(piece.text.toStdString()), nullptr);
      ++row_;
    }
    // Leaves one empty row between the echoed filters and the table.
    ++row_;
    const bool blocks =
        std::any_of(start.columns.begin(), start.columns.end(), [](auto& c) { return !c.block.isEmpty(); });
    if (blocks) {
      for (size_t i = 0; i < start.columns.size(); ++i) {
        const QString& block = start.columns[i].block;
        // The first column of a run with the same block name gets the text; the rest of the run
        // get blank cells with the same center-across format, so the name centers over the run.
        const bool first = i == 0 || start.columns[i - 1].block != block;
        lxw_format* format = block.isEmpty() ? nullptr : style({}, false, Style::Block);
        if (first && !block.isEmpty())
          write(sheet_, row_, int(i), Variant(block.toStdString()), format);
        else if (format)
          file_.check(worksheet_write_blank(sheet_, row_, lxw_col_t(i), format));
      }
      ++row_;
    }
    // With two echo lines and blocks the rows are title 0, echo 1-2, blank 3, blocks 4, heads 5,
    // body from 6; the freeze below keeps rows 0-5 in view.
    headRow_ = row_;
    for (size_t i = 0; i < start.columns.size(); ++i) {
      const Style head = start.columns[i].align == report::Align::Right ? Style::RightHead : Style::Head;
      write(sheet_, row_, int(i), Variant(start.columns[i].head.toStdString()), style({}, false, head));
      fit(int(i), start.columns[i].head);
    }
    ++row_;
    bodyStart_ = row_;
    // Every group's totals start at the first body row until its header moves them.
    groupStart_.assign(start.groupLevels.size(), row_);
    worksheet_freeze_panes(sheet_, row_, 0);
    if (lists_) startLists();
  }

  void groupHeader(int group, const QString& text) override {
    // An empty header writes no row, but the group's range still restarts here.
    if (!text.isEmpty()) {
      outline(start_.groupLevels[size_t(group)]);
      write(sheet_, row_, 0, Variant(text.toStdString()), style({}, true, Style::Plain));
      ++row_;
    }
    // Points after the header row, so the group's SUBTOTAL covers only its details and inner rows.
    groupStart_[size_t(group)] = row_;
  }

  void detail(const std::vector<SheetCell>& cells) override {
    outline(start_.detailLevel);
    for (const SheetCell& cell : cells) value(cell, false);
    ++row_;
  }

  void listRow(const QString& title, const report::Pipeline& main, const report::Pipeline& list) override {
    // List rows are dropped when no list sheet was requested.
    if (!listSheet_) return;
    for (size_t i = 0; i < lists_->columns.size(); ++i) {
      const ListColumn& column = lists_->columns[i];
      const Variant v = column.value(title, main, list);
      write(listSheet_, listRow_, int(i), v, valueStyle(v, column.format, false, false));
      fitList(int(i), v, column.format);
    }
    ++listRow_;
  }

  void groupFooter(int group, const QString& caption, const std::vector<SheetCell>& cells) override {
    outline(start_.groupLevels[size_t(group)]);
    totals(caption, cells);
  }

  void summary(const QString& caption, const std::vector<SheetCell>& cells) override {
    // The summary is unindented and, with no reset group, totals from the body's first row.
    outline(0);
    totals(caption, cells);
  }

  void finish() {
    const lxw_col_t lastColumn = lxw_col_t(columnCount_ - 1);
    // The filter spans the head row to the last written row, and is only set when at least one
    // body row exists.
    if (row_ > headRow_ + 1) file_.check(worksheet_autofilter(sheet_, headRow_, 0, row_ - 1, lastColumn));
    for (int i = 0; i < columnCount_; ++i)
      file_.check(worksheet_set_column(sheet_, lxw_col_t(i), lxw_col_t(i), widths_[size_t(i)], nullptr));
    if (!listSheet_) return;
    // Guards against an empty column list making the last column negative.
    const lxw_col_t lastList = lxw_col_t(std::max<size_t>(1, lists_->columns.size()) - 1);
    if (listRow_ > 1) file_.check(worksheet_autofilter(listSheet_, 0, 0, listRow_ - 1, lastList));
    for (size_t i = 0; i < lists_->columns.size(); ++i)
      file_.check(worksheet_set_column(listSheet_, lxw_col_t(i), lxw_col_t(i), listWidths_[i], nullptr));
  }

 private:
  enum class Style { Plain, Title, Block, Head, RightHead };

  void startLists() {
    listWidths_.assign(lists_->columns.size(), kMinWidth);
    for (size_t i = 0; i < lists_->columns.size(); ++i) {
      write(listSheet_, 0, int(i), Variant(lists_->columns[i].head.toStdString()), style({}, false, Style::Head));
      // Widens for the head only; values widen the column later through fitList.
      listWidths_[i] = std::max(listWidths_[i], double(lists_->columns[i].head.size()) + 2);
    }
    listRow_ = 1;
    worksheet_freeze_panes(listSheet_, 1, 0);
  }

  // The workbook's format for a number code, a date code or a text style, made once.
  lxw_format* style(const std::string& code, bool bold, Style kind) {
    // The unit separator keeps the code apart from the two flag digits, so each code, boldness and
    // kind combination creates one workbook format and reuses it.
    const std::string key = code + '\x1f' + char('0' + bold) + char('0' + int(kind));
    auto [it, added] = formats_.try_emplace(key, nullptr);
    if (!added) return it->second;
    lxw_format* format = workbook_add_format(file_.workbook());
    if (!code.empty()) format_set_num_format(format, code.c_str());
    // Every kind other than Plain is bold, as are bold plain cells such as totals and group
    // headers.
    if (bold || kind != Style::Plain) format_set_bold(format);
    if (kind == Style::Title) format_set_font_size(format, 14);
    if (kind == Style::Block) format_set_align(format, LXW_ALIGN_CENTER_ACROSS);
    if (kind == Style::Head || kind == Style::RightHead) format_set_bottom(format, LXW_BORDER_THIN);
    if (kind == Style::RightHead) format_set_align(format, LXW_ALIGN_RIGHT);
    it->second = format;
    return format;
  }

  lxw_format* valueStyle(const Variant& v, const std::string& format, bool blankWhenZero, bool bold) {
    if (v.type() == VarType::Date) {
      const double days = v.toDateTime();
      // A date without a layout date format shows the time only when it has one; e.g. 45000.5 gets
      // "dd/mm/yyyy hh:mm:ss", 45000 gets "dd/mm/yyyy".
      std::string code = IsDateFormat(format)     ? DateFormatCode(format)
                         : xlsx::IsWholeDay(days) ? "dd/mm/yyyy"
                                                  : "dd/mm/yyyy hh:mm:ss";
      return style(code, bold, Style::Plain);
    }
    // Numbers without a layout format keep the workbook's default display unless blank-when-zero
    // needs a format.
    if (v.isNumber() && !IsDateFormat(format) && (!format.empty() || blankWhenZero))
      return style(NumberFormatCode(format, blankWhenZero), bold, Style::Plain);
    return bold ? style({}, true, Style::Plain) : nullptr;
  }

  void write(lxw_worksheet* sheet, lxw_row_t row, int column, const Variant& v, lxw_format* format) {
    const lxw_col_t col = lxw_col_t(column);
    // A null or empty value writes a blank only when it carries a format, so unformatted empty
    // cells stay unwritten.
    if (v.isNull()) {
      if (format) file_.check(worksheet_write_blank(sheet, row, col, format));
    } else if (v.type() == VarType::Date) {
      const double days = v.toDateTime();
      // The null date leaves the cell unwritten, format included.
      if (days != kNullDate) file_.check(worksheet_write_number(sheet, row, col, days, format));
    } else if (v.isNumber()) {
      file_.check(worksheet_write_number(sheet, row, col, v.toDouble(), format));
    } else if (v.type() == VarType::Boolean) {
      file_.check(worksheet_write_boolean(sheet, row, col, v.toInt(), format));
    } else {
      const std::string text = v.toString();
      if (!text.empty())
        file_.check(worksheet_write_string(sheet, row, col, xlsx::CellText(text).c_str(), format));
      else if (format)
        file_.check(worksheet_write_blank(sheet, row, col, format));
    }
  }

  // The width a column needs for a value as the layout prints it.
  const report::DisplayFormat& display(const std::string& format, bool blankWhenZero) {
    // Keyed by format and blank flag; the object lives in the map, so the returned reference stays
    // valid for the writer's lifetime.
    auto [it, added] = displays_.try_emplace(format + char('0' + blankWhenZero));
    if (added) it->second = std::make_unique<report::DisplayFormat>(format, blankWhenZero);
    return *it->second;
  }
  void fit(int column, const QString& text) {
    // Cells past the table's columns are written but do not widen any column.
    if (column >= columnCount_) return;
    double& width = widths_[size_t(column)];
    // The text length plus two, kept between the current width and 60; e.g. a 10-character value
    // in a column at 6 makes it 12.
    width = std::min(kMaxWidth, std::max(width, double(text.size()) + 2));
  }
  void fitList(int column, const Variant& v, const std::string& format) {
    double& width = listWidths_[size_t(column)];
    width = std::min(kMaxWidth, std::max(width, double(display(format, false).apply(v).size()) + 2));
  }

  void outline(int level) {
    lxw_row_col_options options{};
    // Levels beyond 7 are clamped; level 0 sets no row options, leaving the row outside any
    // outline.
    options.level = uint8_t(std::min<int>(level, kMaxOutlineLevel));
    if (options.level > 0) file_.check(worksheet_set_row_opt(sheet_, row_, LXW_DEF_ROW_HEIGHT, nullptr, &options));
  }

  void value(const SheetCell& cell, bool bold) {
    const report::DisplayFormat& shown = display(cell.format, cell.blankWhenZero);
    fit(cell.column, shown.apply(cell.value));
    lxw_format* format = valueStyle(cell.value, cell.format, cell.blankWhenZero, bold);
    // A total resets either with its group, from that group's first row, or never, from the body's
    // first row.
    const lxw_row_t first = cell.resetGroup >= 0 ? groupStart_[size_t(cell.resetGroup)] : bodyStart_;
    // A total with no rows above it in its range is written as its plain value instead of an
    // empty-range formula.
    if (!cell.total || first >= row_) {
      write(sheet_, row_, cell.column, cell.value, format);
      return;
    }
    char range[24];
    // Rows are 0-based here; a group from row 6 with its footer at row 10 in column 2 gives
    // "C7:C10", and the formula becomes "=SUBTOTAL(9,C7:C10)" for a sum; every function other than
    // Sum uses 3.
    lxw_rowcol_to_range(range, first, lxw_col_t(cell.column), row_ - 1, lxw_col_t(cell.column));
    const std::string formula =
        std::string("=SUBTOTAL(") + (cell.function == report::CalcFunction::Sum ? "9," : "3,") + range + ")";
    file_.check(worksheet_write_formula_num(sheet_, row_, lxw_col_t(cell.column), formula.c_str(), format,
                                            cell.value.toDouble()));
  }

  void totals(const QString& caption, const std::vector<SheetCell>& cells) {
    // The caption is dropped when a total occupies column 0, so the two never share a cell.
    const bool firstTaken = std::any_of(cells.begin(), cells.end(), [](auto& c) { return c.column == 0; });
    if (!caption.isEmpty() && !firstTaken)
      write(sheet_, row_, 0, Variant(caption.toStdString()), style({}, true, Style::Plain));
    for (const SheetCell& cell : cells) value(cell, true);
    ++row_;
  }

  xlsx::WorkbookFile& file_;
  const ListSheet* lists_;
  lxw_worksheet* sheet_ = nullptr;
  lxw_worksheet* listSheet_ = nullptr;
  SheetStart start_;
  int columnCount_ = 1;
  lxw_row_t row_ = 0, headRow_ = 0, bodyStart_ = 0, listRow_ = 0;
  std::vector<lxw_row_t> groupStart_;
  std::vector<double> widths_, listWidths_;
  std::map<std::string, lxw_format*> formats_;
  std::map<std::string, std::unique_ptr<report::DisplayFormat>> displays_;
};

}  // namespace

void WriteReportWorkbook(report::Report& report, const QString& path, const ListSheet* lists,
                         bool standardOutputDash) {
  // Construct, stream, finish, then commit: the sheets exist before the rows arrive, and widths
  // and filters are set only after the last row is known.
  xlsx::WorkbookFile file(path, standardOutputDash);
  Writer writer(file, lists);
  report::WriteSheet(report, writer);
  writer.finish();
  file.commit();
}

}  // namespace est03::ui
