// TrueType tables are big-endian. A subset keeps every glyph id where it was (a PDF file addresses glyphs by
// id) and empties the outlines of the glyphs not shown; the location table is rebuilt in its long form and the
// checksums are computed again. Hinting programs (cvt, fpgm, prep) stay, so small text renders as the font
// designer hinted it.
#include "report/font_subset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "report/errors.h"

namespace est03::report {
namespace {

// Reads a big-endian unsigned 16-bit value; a negative offset or one running past the table's end
// yields 0, so a missing or truncated table reads as zeros instead of failing.
uint16_t U16(const QByteArray& t, qsizetype at) {
  if (at < 0 || at + 2 > t.size()) return 0;
  return uint16_t((uint8_t(t[at]) << 8) | uint8_t(t[at + 1]));
}
// The same two bytes taken as two's complement, e.g. FF FE gives -2.
int16_t S16(const QByteArray& t, qsizetype at) { return int16_t(U16(t, at)); }
// Built from two 16-bit reads, so a value straddling the table's end keeps its high half and reads
// zero for the missing low half.
uint32_t U32(const QByteArray& t, qsizetype at) { return (uint32_t(U16(t, at)) << 16) | U16(t, at + 2); }

// Overwrites bytes in place with no bounds check: the bytes must already exist, as in the copied
// head table and the assembled font.
void Put16(QByteArray& t, qsizetype at, uint16_t v) {
  t[at] = char(v >> 8);
  t[at + 1] = char(v);
}
void Put32(QByteArray& t, qsizetype at, uint32_t v) {
  Put16(t, at, uint16_t(v >> 16));
  Put16(t, at + 2, uint16_t(v));
}
// Unlike Put16, grows the array by two bytes.
void Append16(QByteArray& t, uint16_t v) {
  t.append(char(v >> 8));
  t.append(char(v));
}
void Append32(QByteArray& t, uint32_t v) {
  Append16(t, uint16_t(v >> 16));
  Append16(t, uint16_t(v));
}

// TrueType table checksum: big-endian 32-bit words summed modulo 2^32, a trailing partial word
// padded with zero bytes; e.g. bytes 01 02 03 04 05 sum to 0x01020304 + 0x05000000.
uint32_t Checksum(const QByteArray& data) {
  uint32_t sum = 0;
  const qsizetype n = data.size();
  for (qsizetype i = 0; i < n; i += 4) {
    uint32_t word = 0;
    for (qsizetype k = 0; k < 4; ++k) word = (word << 8) | (i + k < n ? uint8_t(data[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

QByteArray Table(const QRawFont& raw, const char* tag) { return raw.fontTable(tag); }

// Offsets of every glyph's outline in glyf, glyphCount + 1 of them.
std::vector<uint32_t> GlyphOffsets(const QByteArray& head, const QByteArray& loca, int glyphCount) {
  // head offset 50 is indexToLocFormat: nonzero means loca holds 32-bit byte offsets, zero means
  // 16-bit values counted in 2-byte words, hence the doubling (a stored 0x0010 is byte 32).
  const bool longOffsets = S16(head, 50) != 0;
  // Glyph g's outline spans offsets[g] to offsets[g + 1], so an empty glyph has two equal entries.
  std::vector<uint32_t> offsets(size_t(glyphCount) + 1);
  for (int g = 0; g <= glyphCount; ++g)
    offsets[size_t(g)] = longOffsets ? U32(loca, qsizetype(g) * 4) : uint32_t(U16(loca, qsizetype(g) * 2)) * 2;
  return offsets;
}

// The glyphs a composite glyph is built from.
void AddComponents(const QByteArray& glyf, uint32_t start, uint32_t end, std::vector<uint32_t>& out) {
  // A composite glyph has a negative contour count in its first two bytes; simple glyphs and
  // outlines shorter than the 10-byte glyph header add nothing.
  if (end < start + 10 || S16(glyf, start) >= 0) return;
  constexpr uint16_t kWordArgs = 0x0001, kScale = 0x0008, kMore = 0x0020, kXYScale = 0x0040, kTwoByTwo = 0x0080;
  qsizetype at = qsizetype(start) + 10;
  for (;;) {
    // Ends the walk when the next flags and glyph index would run past the outline, so a truncated
    // record list cannot read beyond it.
    if (at + 4 > qsizetype(end)) return;
    const uint16_t flags = U16(glyf, at);
    out.push_back(U16(glyf, at + 2));
    // Skips flags and glyph index (4 bytes) and the two offsets, as words or bytes; then the
    // optional transform of 2-byte values: one scale, x and y scales, or a 2x2 matrix.
    at += 4 + ((flags & kWordArgs) ? 4 : 2);
    if (flags & kScale) at += 2;
    if (flags & kXYScale) at += 4;
    if (flags & kTwoByTwo) at += 8;
    if (!(flags & kMore)) return;
  }
}

std::string PostScriptName(const QRawFont& raw) {
  const QByteArray name = Table(raw, "name");
  // name header: record count at 2, string storage offset at 4; 12-byte records start at 6.
  const uint16_t count = U16(name, 2), strings = U16(name, 4);
  std::string found;
  for (uint16_t i = 0; i < count && found.empty(); ++i) {
    const qsizetype rec = 6 + qsizetype(i) * 12;
    const uint16_t platform = U16(name, rec), id = U16(name, rec + 6);
    const uint16_t length = U16(name, rec + 8), offset = U16(name, rec + 10);
    // Takes only name id 6 from the Macintosh platform (1, single bytes) or Windows (3, UTF-16
    // big-endian); the first record yielding any text ends the search.
    if (id != 6 || (platform != 1 && platform != 3)) continue;
    const qsizetype at = qsizetype(strings) + offset;
    if (at + length > name.size()) continue;
    for (qsizetype k = 0; k < length; k += platform == 3 ? 2 : 1) {
      const uint16_t ch = platform == 3 ? U16(name, at + k) : uint8_t(name[at + k]);
      // Keeps printable ASCII without space and PDF delimiters, so the result can stand as a PDF
      // name; other characters are dropped, not escaped.
      if (ch > 32 && ch < 127 && !std::strchr("()<>[]{}/%", char(ch))) found += char(ch);
    }
  }
  // Falls back to Qt's family and style names filtered the same way, then to "Font", which keeps
  // the result nonempty.
  if (found.empty()) {
    for (QChar ch : raw.familyName() + QLatin1Char('-') + raw.styleName())
      if (ch.unicode() > 32 && ch.unicode() < 127 && !std::strchr("()<>[]{}/%", char(ch.unicode())))
        found += char(ch.unicode());
  }
  return found.empty() ? std::string("Font") : found;
}

// A name table with the family, style, full and PostScript names, in the Windows Unicode form.
QByteArray NameTable(const QRawFont& raw, const std::string& postScriptName) {
  // Name ids 1, 2, 4 and 6: family, subfamily, full name and PostScript name.
  const std::array<std::pair<uint16_t, QString>, 4> names{{
      {1, raw.familyName()},
      {2, raw.styleName()},
      {4, raw.familyName() + QLatin1Char(' ') + raw.styleName()},
      {6, QString::fromLatin1(postScriptName.c_str())},
  }};
  QByteArray table, strings;
  Append16(table, 0);
  Append16(table, uint16_t(names.size()));
  // Strings start right after the 6-byte header and the four 12-byte records, at 54.
  Append16(table, uint16_t(6 + 12 * names.size()));
  for (const auto& [id, text] : names) {
    const qsizetype offset = strings.size();
    // Each QChar becomes one big-endian UTF-16 code unit, so lengths below are twice the character
    // count.
    for (QChar ch : text) Append16(strings, ch.unicode());
    // Record fields: platform 3 (Windows), encoding 1 (Unicode), language 0x409, name id, byte
    // length, offset into storage.
    for (uint16_t v :
         {uint16_t(3), uint16_t(1), uint16_t(0x409), id, uint16_t(strings.size() - offset), uint16_t(offset)})
      Append16(table, v);
  }
  return table + strings;
}

}  // namespace

TrueTypeFacts ReadTrueTypeFacts(const QRawFont& raw) {
  const QByteArray head = Table(raw, "head"), hhea = Table(raw, "hhea"), hmtx = Table(raw, "hmtx");
  const QByteArray maxp = Table(raw, "maxp");
  // Sizes reach the last field read from each table: head up to offset 51, hhea's metrics count at
  // 34, maxp's glyph count at 4.
  if (Table(raw, "glyf").isEmpty() || Table(raw, "loca").isEmpty() || head.size() < 54 || hhea.size() < 36 ||
      maxp.size() < 6)
    throw ReportError("The font '" + raw.familyName().toStdString() + " " + raw.styleName().toStdString() +
                      "' has no TrueType outlines and cannot be embedded in a PDF file");
  TrueTypeFacts f;
  f.unitsPerEm = std::max<int>(16, U16(head, 18));
  f.xMin = S16(head, 36);
  f.yMin = S16(head, 38);
  f.xMax = S16(head, 40);
  f.yMax = S16(head, 42);
  f.glyphCount = U16(maxp, 4);
  // hmtx holds numberOfHMetrics 4-byte pairs; glyphs past the last pair reuse its advance, e.g.
  // with 3 pairs glyph 7 reads offset 8. The clamp to 1 keeps the index from reaching -1.
  const int metrics = std::max<int>(1, U16(hhea, 34));
  f.advances.resize(size_t(f.glyphCount));
  for (int g = 0; g < f.glyphCount; ++g)
    f.advances[size_t(g)] = U16(hmtx, qsizetype(std::min(g, metrics - 1)) * 4);
  f.ascent = S16(hhea, 4);
  f.descent = S16(hhea, 6);
  const QByteArray os2 = Table(raw, "OS/2");
  // usWeightClass at OS/2 offset 4; 400 when OS/2 is missing or short.
  f.weight = os2.size() >= 6 ? U16(os2, 4) : 400;
  // sCapHeight exists from OS/2 version 2, at offset 88; otherwise 70% of ascent, e.g. ascent 1900
  // gives 1330.
  f.capHeight = os2.size() >= 90 && U16(os2, 0) >= 2 ? S16(os2, 88) : int(f.ascent * 0.7);
  const QByteArray post = Table(raw, "post");
  // italicAngle is 16.16 fixed point: 0xFFF40000 gives -12.0; a missing post table reads 0.
  f.italicAngle = int32_t(U32(post, 4)) / 65536.0;
  f.fixedPitch = U32(post, 12) != 0;
  f.postScriptName = PostScriptName(raw);
  return f;
}

QByteArray SubsetTrueType(const QRawFont& raw, std::vector<bool> keep) {
  QByteArray head = Table(raw, "head");
  const QByteArray loca = Table(raw, "loca"), glyf = Table(raw, "glyf"), maxp = Table(raw, "maxp");
  const int glyphCount = U16(maxp, 4);
  const std::vector<uint32_t> offsets = GlyphOffsets(head, loca, glyphCount);
  // Clamps both ends to glyf's size and start to end, so a bad loca entry gives an empty range
  // rather than a read outside glyf.
  auto bounds = [&](uint32_t g) {
    const uint32_t end = std::min<uint32_t>(offsets[g + 1], uint32_t(glyf.size()));
    return std::pair(std::min(offsets[g], end), end);
  };

  // Glyph 0 (drawn for what has no glyph) and everything composites are made of.
  keep.resize(size_t(glyphCount));
  if (glyphCount > 0) keep[0] = true;
  // Worklist of glyphs whose components are still to be added; a glyph is queued only when first
  // marked, so repeated or cyclic references end.
  std::vector<uint32_t> pending;
  for (int g = 0; g < glyphCount; ++g)
    if (keep[size_t(g)]) pending.push_back(uint32_t(g));
  while (!pending.empty()) {
    const uint32_t g = pending.back();
    pending.pop_back();
    std::vector<uint32_t> parts;
    const auto [start, end] = bounds(g);
    AddComponents(glyf, start, end, parts);
    for (uint32_t part : parts)
      if (part < keep.size() && !keep[part]) {
        keep[part] = true;
        pending.push_back(part);
      }
  }

  QByteArray newGlyf, newLoca;
  for (int g = 0; g < glyphCount; ++g) {
    // Every id gets an entry; a dropped glyph's entry equals the next one, an empty outline, so
    // kept glyphs keep their ids.
    Append32(newLoca, uint32_t(newGlyf.size()));
    if (!keep[size_t(g)]) continue;
    const auto [start, end] = bounds(uint32_t(g));
    // Outlines are padded to 4 bytes, keeping each offset aligned.
    newGlyf.append(glyf.constData() + start, end - start);
    while (newGlyf.size() % 4) newGlyf.append('\0');
  }
  // The closing entry gives loca glyphCount + 1 entries.
  Append32(newLoca, uint32_t(newGlyf.size()));
  Put32(head, 8, 0);   // checkSumAdjustment, set once the file is complete
  Put16(head, 50, 1);  // long location offsets

  QByteArray post = Table(raw, "post").left(32);  // the header alone: no glyph names
  // Version 3.0 declares no glyph names; set only when the whole 32-byte header was present.
  if (post.size() == 32) Put32(post, 0, 0x00030000);
  const std::string psName = PostScriptName(raw);

  std::vector<std::pair<std::string, QByteArray>> tables = {{"OS/2", Table(raw, "OS/2")},
                                                            {"cvt ", Table(raw, "cvt ")},
                                                            {"fpgm", Table(raw, "fpgm")},
                                                            {"glyf", newGlyf},
                                                            {"head", head},
                                                            {"hhea", Table(raw, "hhea")},
                                                            {"hmtx", Table(raw, "hmtx")},
                                                            {"loca", newLoca},
                                                            {"maxp", maxp},
                                                            {"name", NameTable(raw, psName)},
                                                            {"post", post},
                                                            {"prep", Table(raw, "prep")}};
  // Tables the face lacks, such as hinting programs, are left out rather than written empty.
  std::erase_if(tables, [](const auto& t) { return t.second.isEmpty(); });
  // The directory is sorted by tag bytes, so "OS/2" precedes "cvt ": uppercase sorts before
  // lowercase.
  std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  const uint16_t count = uint16_t(tables.size());
  // power is the largest power of two not above count: with 12 tables power 8 and log2 3, so
  // searchRange 128 and rangeShift 192 - 128 = 64.
  uint16_t power = 1, log2 = 0;
  while (power * 2 <= count) power *= 2, ++log2;
  QByteArray font;
  Append32(font, 0x00010000);
  Append16(font, count);
  Append16(font, uint16_t(power * 16));
  Append16(font, log2);
  Append16(font, uint16_t(count * 16 - power * 16));
  // Table data starts after the 12-byte header and 16-byte directory entries; each offset advances
  // by the length rounded up to 4, matching the padding appended below.
  uint32_t offset = uint32_t(12 + 16 * count);
  qsizetype headAt = 0;
  for (const auto& [tag, data] : tables) {
    font.append(tag.data(), 4);
    Append32(font, Checksum(data));
    Append32(font, offset);
    Append32(font, uint32_t(data.size()));
    if (tag == "head") headAt = offset;
    offset += uint32_t((data.size() + 3) & ~qsizetype(3));
  }
  for (const auto& t : tables) {
    font += t.second;
    while (font.size() % 4) font.append('\0');
  }
  // The file is summed while checkSumAdjustment is zero, as it also was for head's own directory
  // checksum; the field then gets the difference to the TrueType format's fixed constant.
  Put32(font, headAt + 8, 0xB1B0AFBAu - Checksum(font));
  return font;
}

}  // namespace est03::report
