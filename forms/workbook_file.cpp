// The read-back of a closed workbook: libxlsxwriter does not check the writes to its own temporary files.
#include "forms/workbook_file.h"

#include <zlib.h>

#include <QXmlStreamReader>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace est03::ui::xlsx {
namespace {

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
    // An autofilter widens the dimension to its own range, which may end on a row without cells.
    return !sheet_ || lastRow_ == dimensionRow_ || (filterRow_ == dimensionRow_ && lastRow_ <= filterRow_);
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
          dimensionRow_ = LastRowOf(reader_.attributes().value("ref"));
        } else if (reader_.name() == QLatin1String("autoFilter")) {
          filterRow_ = LastRowOf(reader_.attributes().value("ref"));
        }
      }
      if (reader_.hasError()) return;
    }
  }

  bool xml_, sheet_;
  QXmlStreamReader reader_;
  uLong crc_ = crc32(0, nullptr, 0);
  uint64_t size_ = 0;
  static long long LastRowOf(QStringView ref) {
    const QStringView last = ref.mid(ref.lastIndexOf(':') + 1);
    qsizetype letters = 0;
    while (letters < last.size() && !last[letters].isDigit()) ++letters;
    return ref.contains(':') ? last.mid(letters).toLongLong() : 0;
  }

  long long lastRow_ = 0, dimensionRow_ = 0, filterRow_ = -1;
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

}  // namespace

void WorkbookFile::commit() {
  lxw_workbook* workbook = workbook_;
  workbook_ = nullptr;
  errno = 0;
  if (workbook_close(workbook) != LXW_NO_ERROR) output_.fail(errno != 0 ? errno : EIO);
  if (!WorkbookIsWhole(output_.temporaryPath()))
    output_.fail(QString::fromUtf8("A planilha ficou incompleta: seus arquivos temporários não couberam na pasta "
                                   "\"%1\" (sem espaço em disco ou acima do tamanho de arquivo permitido).")
                     .arg(QDir::toNativeSeparators(QDir::tempPath())));
  output_.commit();
}

}  // namespace est03::ui::xlsx
