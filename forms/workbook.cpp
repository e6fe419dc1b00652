// Both workbook writers stream the rows in order in libxlsxwriter's constant-memory mode, so a large query costs
// no more memory than a small one. Day counts and the workbook's date serials share their epoch (30/12/1899), so
// dates are written as their day count with a date format.
#include "forms/workbook.h"

#include <xlsxwriter.h>
#include <zlib.h>

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/query.h"
#include "report/output_file.h"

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

// The parts libxlsxwriter puts in its temporary files are written without a check, so a full temporary folder
// gives a zip of cut parts that still closes without an error. The closed workbook is therefore read back:
// every member inflates to its recorded size and checksum, every XML part is well-formed, and a worksheet ends
// with the row its dimension names.
class MemberReader {
 public:
  explicit MemberReader(const QByteArray& name)
      : xml_(name.endsWith(".xml") || name.endsWith(".rels")), sheet_(name.startsWith("xl/worksheets/")) {}

  void add(const char* data, size_t size) {
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
    size_ += size;
    if (!xml_) return;
    reader_.addData(QByteArray(data, static_cast<qsizetype>(size)));
    read();
  }

  bool whole(uint32_t crc, uint32_t size) {
    if (crc_ != crc || size_ != size) return false;
    if (!xml_) return true;
    read();
    if (reader_.hasError() || !reader_.atEnd()) return false;
    return !sheet_ || lastRow_ == dimensionRow_;
  }

 private:
  // Reads what has arrived; a document cut short waits for more.
  void read() {
    while (!reader_.atEnd()) {
      if (reader_.readNext() == QXmlStreamReader::StartElement && sheet_) {
        if (reader_.name() == QLatin1String("row")) {
          lastRow_ = reader_.attributes().value("r").toLongLong();
        } else if (reader_.name() == QLatin1String("dimension")) {
          // "A1:F20", or "A1" alone for an empty sheet, which has no row.
          const QStringView ref = reader_.attributes().value("ref");
          const QStringView last = ref.mid(ref.lastIndexOf(':') + 1);
          qsizetype letters = 0;
          while (letters < last.size() && !last[letters].isDigit()) ++letters;
          dimensionRow_ = ref.contains(':') ? last.mid(letters).toLongLong() : 0;
        }
      }
      if (reader_.hasError()) return;
    }
  }

  bool xml_, sheet_;
  QXmlStreamReader reader_;
  uLong crc_ = crc32(0, nullptr, 0);
  uint64_t size_ = 0;
  long long lastRow_ = 0, dimensionRow_ = 0;
};

uint32_t Little(const QByteArray& bytes, qsizetype at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// One member's data, from the file's position: stored or deflated.
bool MemberIsWhole(QFile& file, const QByteArray& name, uint32_t method, uint32_t packed, uint32_t crc,
                   uint32_t size) {
  if (method != 0 && method != Z_DEFLATED) return false;
  MemberReader member(name);
  z_stream z{};
  if (method == Z_DEFLATED && inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  std::vector<char> in(1 << 16), out(1 << 16);
  int status = Z_OK;
  for (uint32_t left = packed; left > 0 && status != Z_STREAM_END;) {
    const qint64 read = file.read(in.data(), std::min<qint64>(left, static_cast<qint64>(in.size())));
    if (read <= 0) break;
    left -= static_cast<uint32_t>(read);
    if (method == 0) {
      member.add(in.data(), static_cast<size_t>(read));
      continue;
    }
    z.next_in = reinterpret_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(read);
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      status = inflate(&z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) break;
      member.add(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0 && status != Z_STREAM_END);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) break;
  }
  if (method == Z_DEFLATED) inflateEnd(&z);
  return (method == 0 || status == Z_STREAM_END) && member.whole(crc, size);
}

bool WorkbookIsWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The end of the central directory: its 22 bytes and a comment of up to 65535.
  const qint64 tailSize = std::min<qint64>(file.size(), 22 + 65535);
  file.seek(file.size() - tailSize);
  const QByteArray tail = file.read(tailSize);
  const qsizetype end = tail.lastIndexOf(QByteArray("PK\x05\x06", 4));
  if (end < 0 || end + 22 > tail.size()) return false;
  const uint32_t entries = Little(tail, end + 10, 2), directorySize = Little(tail, end + 12, 4);
  file.seek(Little(tail, end + 16, 4));
  const QByteArray directory = file.read(directorySize);
  if (directory.size() != static_cast<qsizetype>(directorySize)) return false;
  qsizetype at = 0;
  for (uint32_t i = 0; i < entries; ++i) {
    if (at + 46 > directory.size() || Little(directory, at, 4) != 0x02014b50) return false;
    const uint32_t nameLength = Little(directory, at + 28, 2);
    const QByteArray name = directory.mid(at + 46, nameLength);
    const uint32_t local = Little(directory, at + 42, 4);
    file.seek(local);
    const QByteArray header = file.read(30);
    if (header.size() != 30 || Little(header, 0, 4) != 0x04034b50) return false;
    file.seek(local + 30 + Little(header, 26, 2) + Little(header, 28, 2));
    if (!MemberIsWhole(file, name, Little(directory, at + 10, 2), Little(directory, at + 20, 4),
                       Little(directory, at + 16, 4), Little(directory, at + 24, 4)))
      return false;
    at += 46 + nameLength + Little(directory, at + 30, 2) + Little(directory, at + 32, 2);
  }
  return true;
}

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
  void commit() {
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;
    errno = 0;
    if (workbook_close(workbook) != LXW_NO_ERROR) output_.fail(errno != 0 ? errno : EIO);
    if (!WorkbookIsWhole(output_.temporaryPath()))
      output_.fail(
          QString::fromUtf8("A planilha ficou incompleta: seus arquivos temporários não couberam na pasta "
                            "\"%1\" (sem espaço em disco ou acima do tamanho de arquivo permitido).")
              .arg(QDir::toNativeSeparators(QDir::tempPath())));
    output_.commit();
  }

 private:
  report::OutputFile output_;
  QByteArray temporaryFolder_;
  lxw_workbook* workbook_ = nullptr;
  lxw_format* dateFormat_ = nullptr;
  lxw_format* dateTimeFormat_ = nullptr;
};

}  // namespace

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
