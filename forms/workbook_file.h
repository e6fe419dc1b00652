// One workbook file being written through libxlsxwriter (constant-memory mode: rows go out in order) into an
// OutputFile (report/output_file.h): the closed workbook is read back whole before it reaches the target, so a
// failure leaves an existing file as it was and no partial file behind. Shared by the module's workbook writers.
#pragma once

#include <xlsxwriter.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "report/output_file.h"

namespace est03::ui::xlsx {

// Excel keeps at most this many characters in a cell.
constexpr size_t kMaxCellText = 32767;
// Excel's default column width, in characters.
constexpr double kDefaultColumnWidth = 8.43;

inline size_t Utf8Length(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The text cut to what a cell holds, at a character boundary.
inline std::string CellText(std::string text) {
  if (text.size() <= kMaxCellText) return text;
  size_t cut = kMaxCellText;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

inline bool IsWholeDay(double days) { return days == std::floor(days); }

// One workbook being written into an OutputFile (report/output_file.h); libxlsxwriter's own temporary files go
// to the system's temporary folder.
class WorkbookFile {
 public:
  explicit WorkbookFile(const QString& path, bool standardOutputDash = false)
      : output_(path, standardOutputDash), temporaryFolder_(QFile::encodeName(QDir::tempPath())) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = temporaryFolder_.data();
    workbook_ = workbook_new_opt(QFile::encodeName(output_.temporaryPath()).constData(), &options);
    if (!workbook_) throw std::runtime_error("A planilha não pôde ser criada.");
    dateFormat_ = workbook_add_format(workbook_);
    format_set_num_format(dateFormat_, "dd/mm/yyyy");
    dateTimeFormat_ = workbook_add_format(workbook_);
    format_set_num_format(dateTimeFormat_, "dd/mm/yyyy hh:mm:ss");
  }
  ~WorkbookFile() {
    if (workbook_) workbook_close(workbook_);
  }
  WorkbookFile(const WorkbookFile&) = delete;
  WorkbookFile& operator=(const WorkbookFile&) = delete;

  lxw_workbook* workbook() { return workbook_; }

  lxw_worksheet* addSheet(const char* name) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name);
    if (!sheet) throw std::runtime_error("A planilha não pôde ser criada.");
    return sheet;
  }

  void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
      throw std::runtime_error(std::string("Erro ao gravar a planilha: ") + lxw_strerror(error));
  }

  void writeText(lxw_worksheet* sheet, int row, int column, const std::string& text) {
    if (text.empty()) return;
    check(worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 CellText(text).c_str(), nullptr));
  }
  void writeNumber(lxw_worksheet* sheet, int row, int column, double value) {
    check(worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value,
                                 nullptr));
  }
  void writeDate(lxw_worksheet* sheet, int row, int column, double days) {
    check(worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), days,
                                 IsWholeDay(days) ? dateFormat_ : dateTimeFormat_));
  }

  // Closes the workbook, reads it back and puts it in the target's place.
  void commit();

 private:
  report::OutputFile output_;
  QByteArray temporaryFolder_;
  lxw_workbook* workbook_ = nullptr;
  lxw_format* dateFormat_ = nullptr;
  lxw_format* dateTimeFormat_ = nullptr;
};


}  // namespace est03::ui::xlsx
