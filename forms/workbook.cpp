// Both workbook writers stream the rows in order in libxlsxwriter's constant-memory mode, so a large query costs
// no more memory than a small one. Day counts and the workbook's date serials share their epoch (30/12/1899), so
// dates are written as their day count with a date format.
#include "forms/workbook.h"

#include <sys/stat.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/query.h"

namespace est03::ui {
namespace {

// Excel keeps at most this many characters in a cell.
constexpr size_t kMaxCellText = 32767;
// Excel's default column width, in characters.
constexpr double kDefaultColumnWidth = 8.43;

size_t Utf8Length(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The text cut to what a cell holds, at a character boundary.
std::string CellText(std::string text) {
  if (text.size() <= kMaxCellText) return text;
  size_t cut = kMaxCellText;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

bool IsWholeDay(double days) { return days == std::floor(days); }

// One workbook being written: a temporary file beside the target, renamed over it by commit().
class WorkbookFile {
 public:
  explicit WorkbookFile(const QString& path) : path_(QFileInfo(path).absoluteFilePath()) {
    QFileInfo target(path_);
    temporary_.setFileTemplate(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    if (!temporary_.open()) throw FileWriteError(CannotWriteMessage(path_, temporary_.errorString()));
    temporary_.close();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    workbook_ = workbook_new_opt(QFile::encodeName(temporary_.fileName()).constData(), &options);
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

  // Closes the workbook and puts it in the target's place.
  void commit() {
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;
    lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) throw FileWriteError(CannotWriteMessage(path_, lxw_strerror(error)));
    // The temporary file was made private to its owner; the workbook gets the permissions a new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const QByteArray from = QFile::encodeName(temporary_.fileName());
    ::chmod(from.constData(), 0666 & ~mask);
    if (std::rename(from.constData(), QFile::encodeName(path_).constData()) != 0)
      throw FileWriteError(CannotWriteMessage(path_, QString::fromLocal8Bit(std::strerror(errno))));
    temporary_.setAutoRemove(false);
  }

 private:
  QString path_;
  QTemporaryFile temporary_;
  lxw_workbook* workbook_ = nullptr;
  lxw_format* dateFormat_ = nullptr;
  lxw_format* dateTimeFormat_ = nullptr;
};

}  // namespace

std::string CannotWriteMessage(const QString& path, const QString& reason) {
  const QFileInfo target(QFileInfo(path).absoluteFilePath());
  const QString folder = QDir::toNativeSeparators(target.absolutePath());
  QString why;
  if (!QFileInfo(target.absolutePath()).isDir())
    why = QString::fromUtf8("A pasta \"%1\" não existe.").arg(folder);
  else if (target.isDir())
    why = QString::fromUtf8("Já existe uma pasta com esse nome.");
  else
    why = QString::fromUtf8("Verifique se a pasta \"%1\" permite gravação e se há espaço em disco (%2).")
              .arg(folder, reason);
  return QString::fromUtf8("Não foi possível gravar o arquivo \"%1\".\n%2")
      .arg(QDir::toNativeSeparators(target.absoluteFilePath()), why)
      .toStdString();
}

void WriteQueryWorkbook(db::Query& query, const QString& path, int sheetCount) {
  WorkbookFile file(path);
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
