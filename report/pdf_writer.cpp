// Each page's content stream starts with one matrix that maps millimetres, y pointing down from the paper's
// top left corner, onto PDF space; everything after it is written in the page model's own millimetres. A text
// is one show operation at its baseline, glyph ids of a Type0 font (two bytes each), with an adjustment only
// where the font kerns a pair. Texts are measured as the page model measured them (text_metrics.h: the
// font's design metrics, kerning included), so a right-aligned number ends on its box's edge.
//
// Texts met again (captions, dates, codes) are encoded once: the glyphs of a text of simple characters come
// from each face's character map, and the kerning of each pair of glyphs is read once from Qt's shaper. A
// text the shaper could change (a ligature, combining marks, a script other than Latin, Greek or Cyrillic) is
// laid out by Qt and written glyph run by glyph run. A character the font lacks is drawn with the face Qt falls
// back to on screen.
#include "report/pdf_writer.h"

#include <zlib.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "report/errors.h"
#include "report/font_subset.h"
#include "report/text_metrics.h"

namespace est03::report {
namespace {

constexpr double kPtPerMm = 72 / 25.4;
constexpr double kMinLineWidth = 0.1;    // mm: a hairline still visible on paper
constexpr double kClipTolerance = 0.05;  // mm a text may pass its box's width before it is clipped
constexpr size_t kMaxEncoded = 16384;    // texts kept encoded; most numbers are met once
constexpr int kPageLevel = 3;            // page streams: 15 % smaller than level 1 for 4 % more time; 6 costs 60 %
constexpr int kObjectLevel = 6;          // fonts and pictures, written once
constexpr size_t kFlushBytes = 1 << 20;

// A number with at most `decimals` decimals, trailing zeros dropped.
void Num(std::string& out, double v, int decimals = 3) {
  static constexpr int64_t kScale[] = {1, 10, 100, 1000, 10000};
  const int64_t scale = kScale[decimals];
  const double scaled = std::round(v * double(scale));
  if (!(std::abs(scaled) < 9e15)) {
    out += '0';
    return;
  }
  int64_t n = int64_t(scaled);
  if (n < 0) {
    out += '-';
    n = -n;
  }
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, n / scale).ptr;
  out.append(buf, end);
  int64_t fraction = n % scale;
  if (!fraction) return;
  int digits = decimals;
  while (fraction % 10 == 0) fraction /= 10, --digits;
  out += '.';
  for (int i = digits - 1; i >= 0; --i, fraction /= 10) buf[i] = char('0' + fraction % 10);
  out.append(buf, size_t(digits));
}

void Int(std::string& out, int64_t v) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void Hex4(std::string& out, uint16_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char b[4] = {kDigits[v >> 12], kDigits[(v >> 8) & 15], kDigits[(v >> 4) & 15], kDigits[v & 15]};
  out.append(b, 4);
}

// Colour components 0..255 as PDF numbers, formatted once.
const std::array<std::string, 256>& Components() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int i = 0; i < 256; ++i) Num(t[size_t(i)], i / 255.0);
    return t;
  }();
  return table;
}

std::string Compress(const char* data, size_t size, int level) {
  uLongf length = compressBound(uLong(size));
  std::string out(length, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data), uLong(size),
            level);
  out.resize(length);
  return out;
}

// One zlib stream reused for every page.
class Deflater {
 public:
  Deflater() { deflateInit(&z_, kPageLevel); }
  ~Deflater() { deflateEnd(&z_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  void compress(const std::string& in, std::string& out) {
    deflateReset(&z_);
    out.resize(deflateBound(&z_, uLong(in.size())));
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z_.avail_in = uInt(in.size());
    z_.next_out = reinterpret_cast<Bytef*>(out.data());
    z_.avail_out = uInt(out.size());
    deflate(&z_, Z_FINISH);
    out.resize(out.size() - z_.avail_out);
  }

 private:
  z_stream z_{};
};

// Characters whose glyphs Qt's shaper takes one by one from the character map (kerning aside).
bool SimpleCharacter(char16_t c) {
  if (c < 0x20) return false;
  if (c < 0x7F) return true;
  if (c < 0xA0 || c == 0xAD) return false;  // controls; the soft hyphen is not shown
  if (c < 0x300) return true;
  const QChar ch(c);
  if (ch.isSurrogate() || ch.isMark()) return false;
  switch (ch.category()) {
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return false;
    default:
      break;
  }
  const QChar::Script script = ch.script();
  return script == QChar::Script_Common || script == QChar::Script_Latin || script == QChar::Script_Greek ||
         script == QChar::Script_Cyrillic;
}

// The glyph ids of one show operation, with adjustments (thousandths of the font size) between them.
class ShowBuilder {
 public:
  void glyph(uint16_t g) { Hex4(hex_, g); }
  void adjust(double thousandths) {
    parts_ += '<';
    parts_ += hex_;
    parts_ += '>';
    hex_.clear();
    Num(parts_, thousandths, 2);
    adjusted_ = true;
  }
  std::string finish() {
    std::string show;
    if (adjusted_) {
      show.reserve(parts_.size() + hex_.size() + 6);
      show += '[';
      show += parts_;
      show += '<';
      show += hex_;
      show += ">]TJ";
    } else {
      show.reserve(hex_.size() + 4);
      show += '<';
      show += hex_;
      show += ">Tj";
    }
    return show;
  }

 private:
  std::string hex_, parts_;
  bool adjusted_ = false;
};

struct Face {
  QRawFont raw;
  TrueTypeFacts facts;
  std::optional<QFont> pairFont;              // the face at one pixel per design unit, to read kerning pairs with
  int object = 0;                             // the Type0 font, once a page uses the face
  int resource = 0;                           // its name in the pages' resources: /F<resource>
  std::vector<bool> used;                     // by glyph id
  std::vector<QString> unicode;               // by glyph id: the characters the glyph shows
  std::vector<int32_t> glyphs;                // by UTF-16 code unit, -1 until read
  std::unordered_map<uint32_t, float> pairs;  // kerning by glyph pair (first << 16 | second), design units

  uint16_t glyph(char16_t c) {
    int32_t& g = glyphs[c];
    if (g < 0) {
      const QChar ch(c);
      quint32 index = 0;
      int count = 1;
      g = raw.glyphIndexesForChars(&ch, 1, &index, &count) && count == 1 && index < used.size() ? int32_t(index)
                                                                                                : 0;
    }
    return uint16_t(g);
  }
  double advance(uint16_t g) const { return facts.advances[g]; }
  void use(uint16_t g, QChar ch) {
    used[g] = true;
    if (g && unicode[g].isEmpty()) unicode[g] = ch;
  }
};

struct Run {
  int face = 0;
  double dx = 0, dy = 0;  // mm from the text's origin on its baseline
  std::string show;       // the show operation
};

struct Encoded {
  double width = 0;  // mm
  std::vector<Run> runs;
};

// A document font: its face, size and metrics, and the texts already encoded in it.
struct FontUse {
  QFont font;
  int face = 0;
  double size = 0;  // mm per em
  double ascent = 0, descent = 0, underlinePos = 0, underlineWidth = 0;
  bool underline = false;
  std::unordered_map<QString, Encoded> encoded;
  std::unordered_map<char16_t, std::pair<int, uint16_t>> fallbacks;  // face -1: no face has the character
};

// What the content stream has set: set again only when it changes.
struct GraphicsState {
  QRgb fill = 0xFF000000, stroke = 0xFF000000;
  double lineWidth = -1;
  int font = -1;
  double fontSize = -1;
  bool inText = false;
};

class Writer {
 public:
  // A streaming writer takes the pages while `doc` is still being generated: the page counts they print are
  // written once the document is complete, as a second content stream of each page that shows one.
  Writer(const Document& doc, QIODevice& out, bool streaming = false)
      : doc_(doc), out_(out), reference_(MeasureDevice()), streaming_(streaming) {}
  bool write();
  void page(const Page& page);
  bool finish();

 private:
  void begin();
  // The file.
  int newObject() {
    offsets_.push_back(0);
    return int(offsets_.size()) - 1;
  }
  void beginObject(int n) {
    offsets_[size_t(n)] = written_ + int64_t(buf_.size());
    Int(buf_, n);
    buf_ += " 0 obj\n";
  }
  void endObject() {
    buf_ += "endobj\n";
    if (buf_.size() >= kFlushBytes) flush();
  }
  void streamObject(int n, const std::string& dict, const std::string& data) {
    beginObject(n);
    buf_ += "<<";
    buf_ += dict;
    buf_ += "/Length ";
    Int(buf_, int64_t(data.size()));
    buf_ += ">>\nstream\n";
    buf_ += data;
    buf_ += "\nendstream\n";
    endObject();
  }
  void flush() {
    if (!failed_ && out_.write(buf_.data(), qint64(buf_.size())) != qint64(buf_.size())) failed_ = true;
    written_ += int64_t(buf_.size());
    buf_.clear();
  }

  // Pages.
  void writePage(const Page* page);
  void writeBox(const BoxItem& b);
  void writePicture(const PictureItem& p);
  void writeLine(const LineItem& l);
  void writeText(const Page& page, const TextItem& t);
  void setFill(QRgb color);
  void setStroke(QRgb color);
  void setColor(QRgb color, QRgb& current, const char* op, const char* opacity);
  void setLineWidth(double width);
  void beginText();
  void endText();
  void point(double x, double y) {
    Num(content_, x);
    content_ += ' ';
    Num(content_, y);
    content_ += ' ';
  }

  // Fonts and texts.
  FontUse& fontUse(uint16_t index);
  int faceOf(const QRawFont& raw);
  const Encoded& encode(FontUse& use, const QString& text);
  bool encodeSimple(FontUse& use, const QString& text, Encoded& e);
  void encodeShaped(FontUse& use, const QString& text, Encoded& e);
  std::pair<int, uint16_t> fallback(FontUse& use, char16_t c);
  float kerning(Face& face, char16_t first, char16_t second, uint16_t g1, uint16_t g2);
  void writeFonts();
  void writeFont(Face& face);

  int image(const QImage& image);

  const Document& doc_;
  QIODevice& out_;
  QImage reference_;  // the reference device texts are measured on
  bool streaming_;
  bool begun_ = false;
  // The texts of a streamed page that print the page count, and the content stream they go to.
  struct Deferred {
    int number, run, object;
    std::vector<TextItem> texts;
  };
  std::vector<Deferred> deferred_;
  std::string buf_;
  int64_t written_ = 0;
  bool failed_ = false;
  std::vector<int64_t> offsets_{0};
  std::vector<int> pageObjects_;
  int catalog_ = 0, pages_ = 0, resources_ = 0, info_ = 0;

  std::string pageStart_;  // the matrix from millimetres to PDF space, and the line join
  std::string content_, compressed_;
  Deflater deflater_;
  GraphicsState state_;
  std::set<int> alphas_;  // opacities set: ExtGState /A<alpha> (fill) and /a<alpha> (stroke)

  std::deque<Face> faces_;
  std::unordered_map<QString, int> faceIndex_;
  std::vector<std::unique_ptr<FontUse>> uses_;
  size_t encodedCount_ = 0;
  int fontCount_ = 0;
  std::vector<uint16_t> scratch_;
  std::vector<int> scratchFaces_;
  std::vector<float> scratchKerns_;

  std::unordered_map<qint64, int> images_;  // by QImage::cacheKey(): the resource, /I<resource>
  std::vector<int> imageObjects_;           // by resource - 1
};

// ---- Pages ----

// The colour of fills (rg, opacity /A) or strokes (RG, opacity /a), written only when it changes.
void Writer::setColor(QRgb color, QRgb& current, const char* op, const char* opacity) {
  if ((color & 0xFFFFFF) != (current & 0xFFFFFF)) {
    const auto& c = Components();
    content_ += c[qRed(color)];
    content_ += ' ';
    content_ += c[qGreen(color)];
    content_ += ' ';
    content_ += c[qBlue(color)];
    content_ += ' ';
    content_ += op;
    content_ += '\n';
  }
  if (qAlpha(color) != qAlpha(current)) {
    content_ += opacity;
    Int(content_, qAlpha(color));
    content_ += " gs\n";
    alphas_.insert(qAlpha(color));
  }
  current = color;
}

void Writer::setFill(QRgb color) { setColor(color, state_.fill, "rg", "/A"); }

void Writer::setStroke(QRgb color) { setColor(color, state_.stroke, "RG", "/a"); }

void Writer::setLineWidth(double width) {
  if (width == state_.lineWidth) return;
  Num(content_, width);
  content_ += " w\n";
  state_.lineWidth = width;
}

void Writer::beginText() {
  if (state_.inText) return;
  content_ += "BT\n";
  state_.inText = true;
}

void Writer::endText() {
  if (!state_.inText) return;
  content_ += "ET\n";
  state_.inText = false;
}

void Writer::writeBox(const BoxItem& b) {
  const bool fill = qAlpha(b.fill) != 0, stroke = qAlpha(b.pen) != 0 && b.penWidth > 0;
  const QRectF r = b.rect.normalized();
  if ((!fill && !stroke) || r.isEmpty()) return;
  if (fill) setFill(b.fill);
  if (stroke) {
    setStroke(b.pen);
    setLineWidth(b.penWidth);
  }
  const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
  constexpr double kKappa = 0.5522847498;  // control points of a quarter circle
  // A quarter ellipse from the current point: control points from the tangents, then the end.
  auto curve = [this](double x1, double y1, double x2, double y2, double x3, double y3) {
    point(x1, y1);
    point(x2, y2);
    point(x3, y3);
    content_ += "c\n";
  };
  switch (b.shape) {
    case ShapeType::Rectangle:
      point(x, y);
      point(w, h);
      content_ += "re\n";
      break;
    case ShapeType::RoundRect: {
      const double rx = std::min(2.0, w / 2), ry = std::min(2.0, h / 2);
      const double kx = rx * kKappa, ky = ry * kKappa;
      point(x + rx, y);
      content_ += "m\n";
      point(x + w - rx, y);
      content_ += "l\n";
      curve(x + w - rx + kx, y, x + w, y + ry - ky, x + w, y + ry);
      point(x + w, y + h - ry);
      content_ += "l\n";
      curve(x + w, y + h - ry + ky, x + w - rx + kx, y + h, x + w - rx, y + h);
      point(x + rx, y + h);
      content_ += "l\n";
      curve(x + rx - kx, y + h, x, y + h - ry + ky, x, y + h - ry);
      point(x, y + ry);
      content_ += "l\n";
      curve(x, y + ry - ky, x + rx - kx, y, x + rx, y);
      content_ += "h\n";
      break;
    }
    case ShapeType::Ellipse: {
      const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry, kx = rx * kKappa, ky = ry * kKappa;
      point(cx + rx, cy);
      content_ += "m\n";
      curve(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
      curve(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
      curve(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
      curve(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
      content_ += "h\n";
      break;
    }
  }
  content_ += fill && stroke ? "B\n" : fill ? "f\n" : "S\n";
}

void Writer::writePicture(const PictureItem& p) {
  const QRectF r = p.rect.normalized();
  if (p.image.isNull() || r.isEmpty()) return;
  const int resource = image(p.image);
  content_ += "q ";
  Num(content_, r.width());
  content_ += " 0 0 ";
  Num(content_, -r.height());
  content_ += ' ';
  point(r.x(), r.bottom());
  content_ += "cm /I";
  Int(content_, resource);
  content_ += " Do Q\n";
}

void Writer::writeLine(const LineItem& l) {
  if (!qAlpha(l.color)) return;
  setStroke(l.color);
  setLineWidth(std::max(l.width, kMinLineWidth));
  point(l.line.x1(), l.line.y1());
  content_ += "m ";
  point(l.line.x2(), l.line.y2());
  content_ += "l S\n";
}

void Writer::writeText(const Page& page, const TextItem& t) {
  if (!qAlpha(t.color)) return;
  QString text = doc_.text(page, t);
  // A single line: line breaks of a field's value show as spaces.
  if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  if (text.isEmpty()) return;
  FontUse& use = fontUse(t.font);
  const Encoded& e = encode(use, text);
  if (e.runs.empty()) return;
  const QRectF& r = t.rect;
  const double x = t.align == Align::Right    ? r.right() - e.width
                   : t.align == Align::Center ? r.center().x() - e.width / 2
                                              : r.left();
  const double baseline = t.valign == VAlign::Bottom   ? r.bottom() - use.descent
                          : t.valign == VAlign::Center ? r.center().y() + (use.ascent - use.descent) / 2
                                                       : r.top() + use.ascent;
  // A text wider than its box is clipped to the box's width, as the layout designer drew it.
  const bool wide = e.width > r.width() + kClipTolerance;
  GraphicsState saved;
  if (wide) {
    endText();
    saved = state_;
    content_ += "q ";
    point(r.x(), r.y() - r.height());
    point(r.width(), 3 * r.height());
    content_ += "re W n\n";
  }
  beginText();
  setFill(t.color);
  for (const Run& run : e.runs) {
    Face& face = faces_[size_t(run.face)];
    if (!face.object) {
      face.object = newObject();
      face.resource = ++fontCount_;
    }
    if (state_.font != run.face || state_.fontSize != use.size) {
      content_ += "/F";
      Int(content_, face.resource);
      content_ += ' ';
      Num(content_, use.size, 4);
      content_ += " Tf\n";
      state_.font = run.face;
      state_.fontSize = use.size;
    }
    content_ += "1 0 0 -1 ";
    point(x + run.dx, baseline + run.dy);
    content_ += "Tm ";
    content_ += run.show;
    content_ += '\n';
  }
  if (use.underline) {
    endText();
    setStroke(t.color);
    setLineWidth(use.underlineWidth);
    point(x, baseline + use.underlinePos);
    content_ += "m ";
    point(x + e.width, baseline + use.underlinePos);
    content_ += "l S\n";
  }
  if (wide) {
    endText();
    content_ += "Q\n";
    state_ = saved;
  }
}

void Writer::writePage(const Page* page) {
  content_.clear();
  content_ += pageStart_;
  state_ = {};
  Deferred later{0, 0, 0, {}};
  if (page) {
    // As the screen paints a page: boxes, pictures, lines, then texts.
    for (const BoxItem& b : page->boxes) writeBox(b);
    for (const PictureItem& p : page->pictures) writePicture(p);
    for (const LineItem& l : page->lines) writeLine(l);
    for (const TextItem& t : page->texts) {
      if (streaming_ && (t.pageText == PageText::PageCount || t.pageText == PageText::PageOfPages))
        later.texts.push_back(t);
      else
        writeText(*page, t);
    }
    endText();
  }
  if (!later.texts.empty()) {
    // The second stream starts from the page's first state again.
    content_.insert(0, "q\n");
    content_ += "Q\n";
    later.number = page->number;
    later.run = page->run;
    later.object = newObject();
  }
  deflater_.compress(content_, compressed_);
  const int pageObject = newObject(), contentObject = newObject();
  pageObjects_.push_back(pageObject);
  beginObject(pageObject);
  buf_ += "<</Type/Page/Parent ";
  Int(buf_, pages_);
  buf_ += " 0 R/MediaBox[0 0 ";
  Num(buf_, doc_.paperSize.width() * kPtPerMm);
  buf_ += ' ';
  Num(buf_, doc_.paperSize.height() * kPtPerMm);
  buf_ += "]/Resources ";
  Int(buf_, resources_);
  buf_ += " 0 R/Contents ";
  if (later.texts.empty()) {
    Int(buf_, contentObject);
    buf_ += " 0 R>>\n";
  } else {
    buf_ += '[';
    Int(buf_, contentObject);
    buf_ += " 0 R ";
    Int(buf_, later.object);
    buf_ += " 0 R]>>\n";
    later.texts.shrink_to_fit();
    deferred_.push_back(std::move(later));
  }
  endObject();
  streamObject(contentObject, "/Filter/FlateDecode", compressed_);
}

// ---- Fonts and texts ----

int Writer::faceOf(const QRawFont& raw) {
  const QString key = raw.familyName() + QLatin1Char('\n') + raw.styleName();
  const auto found = faceIndex_.find(key);
  if (found != faceIndex_.end()) return found->second;
  Face face;
  face.raw = raw;
  face.facts = ReadTrueTypeFacts(raw);
  face.used.assign(size_t(face.facts.glyphCount), false);
  face.unicode.resize(size_t(face.facts.glyphCount));
  face.glyphs.assign(0x10000, -1);
  faces_.push_back(std::move(face));
  faceIndex_.emplace(key, int(faces_.size()) - 1);
  return int(faces_.size()) - 1;
}

FontUse& Writer::fontUse(uint16_t index) {
  if (uses_.size() <= index) uses_.resize(size_t(index) + 1);
  std::unique_ptr<FontUse>& use = uses_[index];
  if (use) return *use;
  const FontSpec& spec = doc_.fonts.at(index);
  use = std::make_unique<FontUse>();
  use->font = MakeFont(spec);
  const QFontMetricsF m(use->font, &reference_);
  use->size = spec.size * 25.4 / 72;
  use->ascent = m.ascent() * kMmPerMeasureUnit;
  use->descent = m.descent() * kMmPerMeasureUnit;
  use->underlinePos = m.underlinePos() * kMmPerMeasureUnit;
  use->underlineWidth = m.lineWidth() * kMmPerMeasureUnit;
  use->underline = spec.underline;
  use->face = faceOf(QRawFont::fromFont(use->font));
  Face& face = faces_[size_t(use->face)];
  if (!face.pairFont) {
    QFont pairFont = use->font;
    pairFont.setUnderline(false);
    pairFont.setPixelSize(face.facts.unitsPerEm);
    face.pairFont = pairFont;
  }
  return *use;
}

float Writer::kerning(Face& face, char16_t first, char16_t second, uint16_t g1, uint16_t g2) {
  const uint32_t key = uint32_t(g1) << 16 | g2;
  const auto found = face.pairs.find(key);
  if (found != face.pairs.end()) return found->second;
  float kern = 0;
  if (face.pairFont) {
    const QChar pair[] = {QChar(first), QChar(second)};
    QTextLayout layout(QString(pair, 2), *face.pairFont);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    const bool plain = runs.size() == 1 && runs[0].glyphIndexes() == QList<quint32>{g1, g2};
    // At one pixel per design unit the second glyph's position is the first's advance plus the kerning.
    kern = plain ? float(runs[0].positions()[1].x() - runs[0].positions()[0].x() - face.advance(g1))
                 : std::numeric_limits<float>::quiet_NaN();
  }
  face.pairs.emplace(key, kern);
  return kern;
}

std::pair<int, uint16_t> Writer::fallback(FontUse& use, char16_t c) {
  const auto found = use.fallbacks.find(c);
  if (found != use.fallbacks.end()) return found->second;
  std::pair<int, uint16_t> result{-1, 0};
  QTextLayout layout(QString(QChar(c)), use.font, &reference_);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() == 1 && runs[0].glyphIndexes().size() == 1 && runs[0].glyphIndexes()[0] != 0) {
    const int face = faceOf(runs[0].rawFont());
    const quint32 glyph = runs[0].glyphIndexes()[0];
    if (face != use.face && glyph < uint32_t(faces_[size_t(face)].facts.glyphCount))
      result = {face, uint16_t(glyph)};
  }
  use.fallbacks.emplace(c, result);
  return result;
}

bool Writer::encodeSimple(FontUse& use, const QString& text, Encoded& e) {
  scratch_.clear();
  scratchFaces_.clear();
  Face& primary = faces_[size_t(use.face)];
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    if (!SimpleCharacter(c)) return false;
    uint16_t g = primary.glyph(c);
    int face = use.face;
    if (!g) {
      std::tie(face, g) = fallback(use, c);
      if (face < 0) return false;
    }
    scratch_.push_back(g);
    scratchFaces_.push_back(face);
  }
  // Kerning between neighbours of the document font's own face; a pair the shaper would replace (a ligature)
  // sends the whole text to the shaper.
  std::vector<float>& kerns = scratchKerns_;
  kerns.assign(scratch_.size(), 0.f);
  for (size_t i = 1; i < scratch_.size(); ++i) {
    if (scratchFaces_[i] != use.face || scratchFaces_[i - 1] != use.face) continue;
    kerns[i] = kerning(primary, text[qsizetype(i) - 1].unicode(), text[qsizetype(i)].unicode(), scratch_[i - 1],
                       scratch_[i]);
    if (std::isnan(kerns[i])) return false;
  }
  double x = 0;  // mm
  ShowBuilder show;
  for (size_t i = 0; i < scratch_.size(); ++i) {
    Face& face = faces_[size_t(scratchFaces_[i])];
    const double em = use.size / face.facts.unitsPerEm;
    if (i == 0 || scratchFaces_[i] != scratchFaces_[i - 1]) {
      if (i) e.runs.back().show = show.finish();
      show = ShowBuilder();
      e.runs.push_back({scratchFaces_[i], x, 0, {}});
    } else if (kerns[i] != 0) {
      show.adjust(-kerns[i] * 1000.0 / face.facts.unitsPerEm);
      x += kerns[i] * em;
    }
    show.glyph(scratch_[i]);
    face.use(scratch_[i], text[qsizetype(i)]);
    x += face.advance(scratch_[i]) * em;
  }
  e.runs.back().show = show.finish();
  e.width = x;
  return true;
}

void Writer::encodeShaped(FontUse& use, const QString& text, Encoded& e) {
  QTextLayout layout(text, use.font, &reference_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  e.width = line.horizontalAdvance() * kMmPerMeasureUnit;
  const double baseline = line.ascent();
  bool unmapped = false;
  for (const QGlyphRun& glyphRun : layout.glyphRuns()) {
    const int faceIndex = faceOf(glyphRun.rawFont());
    Face& face = faces_[size_t(faceIndex)];
    const QList<quint32> glyphs = glyphRun.glyphIndexes();
    const QList<QPointF> positions = glyphRun.positions();
    const double pxPerUnit = glyphRun.rawFont().pixelSize() / face.facts.unitsPerEm;
    ShowBuilder show;
    bool open = false;
    double penX = 0, y = 0;  // px
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      if (glyphs[i] >= uint32_t(face.facts.glyphCount)) continue;
      const uint16_t g = uint16_t(glyphs[i]);
      const QPointF p = positions[i];
      if (!open || p.y() != y) {
        // A new run where the glyphs leave the baseline (marks placed above or below).
        if (open) e.runs.back().show = show.finish();
        show = ShowBuilder();
        e.runs.push_back({faceIndex, p.x() * kMmPerMeasureUnit, (p.y() - baseline) * kMmPerMeasureUnit, {}});
        open = true;
        penX = p.x();
        y = p.y();
      } else {
        const double thousandths = -(p.x() - penX) / pxPerUnit * 1000.0 / face.facts.unitsPerEm;
        if (std::abs(thousandths) >= 0.5) {
          show.adjust(thousandths);
          penX = p.x();
        }
      }
      show.glyph(g);
      face.used[g] = true;
      if (g && face.unicode[g].isEmpty()) unmapped = true;
      penX += face.advance(g) * pxPerUnit;
    }
    if (open) e.runs.back().show = show.finish();
  }
  if (!unmapped) return;
  // The characters of glyphs met for the first time, read character by character: a ligature's glyph gets the
  // run of characters it stands for, any other glyph the characters where it first shows.
  struct Characters {
    QString text;
    qsizetype end;  // just after the last character given to the glyph
    double x;       // where that glyph stands: the same glyph again elsewhere is another one
  };
  std::map<std::pair<int, uint16_t>, Characters> found;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    for (const QGlyphRun& glyphRun : layout.glyphRuns(int(i), int(n))) {
      const int faceIndex = faceOf(glyphRun.rawFont());
      Face& face = faces_[size_t(faceIndex)];
      const QList<quint32> glyphs = glyphRun.glyphIndexes();
      const QList<QPointF> positions = glyphRun.positions();
      for (qsizetype k = 0; k < glyphs.size(); ++k) {
        const quint32 g = glyphs[k];
        if (!g || g >= uint32_t(face.facts.glyphCount) || !face.unicode[g].isEmpty()) continue;
        const double x = positions[k].x();
        const auto [at, added] = found.try_emplace({faceIndex, uint16_t(g)}, Characters{text.mid(i, n), i + n, x});
        if (!added && at->second.end == i && at->second.x == x) {
          at->second.text += text.mid(i, n);
          at->second.end = i + n;
        }
      }
    }
    i += n;
  }
  for (const auto& [key, characters] : found) faces_[size_t(key.first)].unicode[key.second] = characters.text;
}

const Encoded& Writer::encode(FontUse& use, const QString& text) {
  const auto found = use.encoded.find(text);
  if (found != use.encoded.end()) return found->second;
  // Kept within bounds: numbers seldom repeat, and a long report would otherwise keep them all.
  if (encodedCount_ >= kMaxEncoded) {
    for (auto& u : uses_)
      if (u) u->encoded.clear();
    encodedCount_ = 0;
  }
  Encoded e;
  if (!encodeSimple(use, text, e)) {
    e = Encoded();
    encodeShaped(use, text, e);
  }
  ++encodedCount_;
  return use.encoded.emplace(text, std::move(e)).first->second;
}

// A six-letter tag naming the glyph set, as subset fonts are named ("ABCDEF+Name").
std::string SubsetTag(const Face& face) {
  uint64_t hash = 1469598103934665603ull;
  for (size_t g = 0; g < face.used.size(); ++g)
    if (face.used[g]) hash = (hash ^ g) * 1099511628211ull;
  for (char c : face.facts.postScriptName) hash = (hash ^ uint8_t(c)) * 1099511628211ull;
  std::string tag;
  for (int i = 0; i < 6; ++i, hash /= 26) tag += char('A' + hash % 26);
  return tag;
}

void Writer::writeFont(Face& face) {
  const TrueTypeFacts& f = face.facts;
  const double scale = 1000.0 / f.unitsPerEm;
  const std::string name = SubsetTag(face) + '+' + f.postScriptName;
  const int cidFont = newObject(), descriptor = newObject(), program = newObject(), toUnicode = newObject();

  beginObject(face.object);
  buf_ += "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding/Identity-H/DescendantFonts[";
  Int(buf_, cidFont);
  buf_ += " 0 R]/ToUnicode ";
  Int(buf_, toUnicode);
  buf_ += " 0 R>>\n";
  endObject();

  beginObject(cidFont);
  buf_ += "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
          "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ";
  Int(buf_, descriptor);
  buf_ += " 0 R/CIDToGIDMap/Identity/W[";
  for (size_t g = 0; g < face.used.size();) {
    if (!face.used[g]) {
      ++g;
      continue;
    }
    Int(buf_, int64_t(g));
    buf_ += '[';
    for (bool first = true; g < face.used.size() && face.used[g]; ++g, first = false) {
      if (!first) buf_ += ' ';
      Num(buf_, f.advances[g] * scale);
    }
    buf_ += ']';
  }
  buf_ += "]>>\n";
  endObject();

  const int stemV = int(10 + 220 * std::pow(std::max(0, f.weight - 50) / 900.0, 2));
  beginObject(descriptor);
  buf_ += "<</Type/FontDescriptor/FontName/" + name + "/Flags ";
  Int(buf_, 4 + (f.fixedPitch ? 1 : 0) + (f.italicAngle != 0 ? 64 : 0));
  buf_ += "/FontBBox[";
  for (int v : {f.xMin, f.yMin, f.xMax, f.yMax}) {
    Num(buf_, v * scale, 0);
    buf_ += ' ';
  }
  buf_ += "]/ItalicAngle ";
  Num(buf_, f.italicAngle, 2);
  buf_ += "/Ascent ";
  Num(buf_, f.ascent * scale, 0);
  buf_ += "/Descent ";
  Num(buf_, f.descent * scale, 0);
  buf_ += "/CapHeight ";
  Num(buf_, f.capHeight * scale, 0);
  buf_ += "/StemV ";
  Int(buf_, stemV);
  buf_ += "/FontFile2 ";
  Int(buf_, program);
  buf_ += " 0 R>>\n";
  endObject();

  const QByteArray subset = SubsetTrueType(face.raw, face.used);
  streamObject(program, "/Length1 " + std::to_string(subset.size()) + "/Filter/FlateDecode",
               Compress(subset.constData(), size_t(subset.size()), kObjectLevel));

  std::string cmap =
      "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
      "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
  std::vector<uint16_t> mapped;
  for (size_t g = 1; g < face.used.size(); ++g)
    if (face.used[g] && !face.unicode[g].isEmpty()) mapped.push_back(uint16_t(g));
  for (size_t at = 0; at < mapped.size(); at += 100) {
    const size_t n = std::min<size_t>(100, mapped.size() - at);
    Int(cmap, int64_t(n));
    cmap += " beginbfchar\n";
    for (size_t k = at; k < at + n; ++k) {
      cmap += '<';
      Hex4(cmap, mapped[k]);
      cmap += "><";
      for (QChar ch : face.unicode[mapped[k]]) Hex4(cmap, ch.unicode());
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
  streamObject(toUnicode, "/Filter/FlateDecode", Compress(cmap.data(), cmap.size(), kObjectLevel));
}

// ---- Pictures ----

int Writer::image(const QImage& picture) {
  const auto found = images_.find(picture.cacheKey());
  if (found != images_.end()) return found->second;
  const bool alpha = picture.hasAlphaChannel();
  const QImage pixels = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  const int w = pixels.width(), h = pixels.height();
  std::string rgb, mask;
  rgb.reserve(size_t(w) * size_t(h) * 3);
  bool translucent = false;
  for (int y = 0; y < h; ++y) {
    const uchar* line = pixels.constScanLine(y);
    if (!alpha) {
      rgb.append(reinterpret_cast<const char*>(line), size_t(w) * 3);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      rgb.append(reinterpret_cast<const char*>(line + 4 * x), 3);
      mask += char(line[4 * x + 3]);
      translucent = translucent || line[4 * x + 3] != 255;
    }
  }
  std::string dict = "/Type/XObject/Subtype/Image/Width " + std::to_string(w) + "/Height " + std::to_string(h) +
                     "/BitsPerComponent 8/Filter/FlateDecode";
  if (translucent) {
    const int smask = newObject();
    streamObject(smask, dict + "/ColorSpace/DeviceGray", Compress(mask.data(), mask.size(), kObjectLevel));
    dict += "/SMask " + std::to_string(smask) + " 0 R";
  }
  const int object = newObject();
  streamObject(object, dict + "/ColorSpace/DeviceRGB/Interpolate true",
               Compress(rgb.data(), rgb.size(), kObjectLevel));
  imageObjects_.push_back(object);
  const int resource = int(imageObjects_.size());
  images_.emplace(picture.cacheKey(), resource);
  return resource;
}

// ---- The file ----

void Writer::writeFonts() {
  for (Face& face : faces_)
    if (face.object) writeFont(face);
}

std::string Utf16Hex(const QString& text) {
  std::string out = "<FEFF";
  for (QChar ch : text) Hex4(out, ch.unicode());
  return out + '>';
}

bool Writer::write() {
  for (const Page& p : doc_.pages) page(p);
  return finish();
}

void Writer::page(const Page& page) {
  if (!begun_) begin();
  writePage(&page);
}

void Writer::begin() {
  begun_ = true;
  buf_.reserve(kFlushBytes + (kFlushBytes >> 2));
  content_.reserve(1 << 16);
  buf_ += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  catalog_ = newObject();
  pages_ = newObject();
  resources_ = newObject();
  info_ = newObject();

  const double heightPt = doc_.paperSize.height() * kPtPerMm;
  pageStart_.clear();
  Num(pageStart_, kPtPerMm, 4);
  pageStart_ += " 0 0 ";
  Num(pageStart_, -kPtPerMm, 4);
  pageStart_ += " 0 ";
  Num(pageStart_, heightPt);
  pageStart_ += " cm 2 j\n";  // bevelled corners, as Qt's pens draw them
}

bool Writer::finish() {
  // A document without pages still makes a valid file: one blank page.
  if (!begun_) begin();
  if (pageObjects_.empty()) writePage(nullptr);
  for (Deferred& d : deferred_) {
    Page numbered;
    numbered.number = d.number;
    numbered.run = d.run;
    content_.clear();
    content_ += pageStart_;
    state_ = {};
    for (const TextItem& t : d.texts) writeText(numbered, t);
    endText();
    deflater_.compress(content_, compressed_);
    streamObject(d.object, "/Filter/FlateDecode", compressed_);
  }
  deferred_.clear();
  writeFonts();

  beginObject(resources_);
  buf_ += "<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<";
  for (const Face& face : faces_) {
    if (!face.object) continue;
    buf_ += "/F";
    Int(buf_, face.resource);
    buf_ += ' ';
    Int(buf_, face.object);
    buf_ += " 0 R";
  }
  buf_ += ">>/XObject<<";
  for (size_t i = 0; i < imageObjects_.size(); ++i) {
    buf_ += "/I";
    Int(buf_, int64_t(i + 1));
    buf_ += ' ';
    Int(buf_, imageObjects_[i]);
    buf_ += " 0 R";
  }
  buf_ += ">>/ExtGState<<";
  for (int alpha : alphas_) {
    for (const char* op : {"/A", "/a"}) {
      buf_ += op;
      Int(buf_, alpha);
      buf_ += op[1] == 'A' ? "<</ca " : "<</CA ";
      buf_ += Components()[size_t(alpha)];
      buf_ += ">>";
    }
  }
  buf_ += ">>>>\n";
  endObject();

  beginObject(pages_);
  buf_ += "<</Type/Pages/Count ";
  Int(buf_, int64_t(pageObjects_.size()));
  buf_ += "/Kids[";
  for (size_t i = 0; i < pageObjects_.size(); ++i) {
    if (i) buf_ += (i % 16) ? " " : "\n";
    Int(buf_, pageObjects_[i]);
    buf_ += " 0 R";
  }
  buf_ += "]>>\n";
  endObject();

  beginObject(catalog_);
  buf_ += "<</Type/Catalog/Pages ";
  Int(buf_, pages_);
  buf_ += " 0 R>>\n";
  endObject();

  const QDateTime now = QDateTime::currentDateTime();
  const int offset = now.offsetFromUtc() / 60;
  const QString date = now.toString(QStringLiteral("yyyyMMddHHmmss")) + (offset < 0 ? u'-' : u'+') +
                       QStringLiteral("%1'%2'")
                           .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                           .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
  beginObject(info_);
  buf_ += "<</Title" + Utf16Hex(doc_.title) +
          "/Creator(EST03)/Producer(EST03 report engine)/CreationDate(D:" + date.toStdString() + ")>>\n";
  endObject();

  const int64_t xref = written_ + int64_t(buf_.size());
  buf_ += "xref\n0 ";
  Int(buf_, int64_t(offsets_.size()));
  buf_ += "\n0000000000 65535 f \n";
  char entry[21];
  for (size_t i = 1; i < offsets_.size(); ++i) {
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets_[i]));
    buf_.append(entry, 20);
    if (buf_.size() >= kFlushBytes) flush();
  }
  const QByteArray id = QCryptographicHash::hash(
      (doc_.title + date + QString::number(written_ + qint64(buf_.size()))).toUtf8(), QCryptographicHash::Md5);
  const std::string idHex = '<' + id.toHex().toUpper().toStdString() + '>';
  buf_ += "trailer\n<</Size ";
  Int(buf_, int64_t(offsets_.size()));
  buf_ += "/Root ";
  Int(buf_, catalog_);
  buf_ += " 0 R/Info ";
  Int(buf_, info_);
  buf_ += " 0 R/ID[" + idHex + idHex + "]>>\nstartxref\n";
  Int(buf_, xref);
  buf_ += "\n%%EOF\n";
  flush();
  return !failed_;
}

}  // namespace

bool WritePdfFile(const Document& doc, QIODevice& out) { return Writer(doc, out).write(); }

struct PdfStream::Impl {
  Impl(const Document& doc, QIODevice& out) : writer(doc, out, true) {}
  Writer writer;
};

PdfStream::PdfStream(const Document& doc, QIODevice& out) : impl_(std::make_unique<Impl>(doc, out)) {}

PdfStream::~PdfStream() = default;

void PdfStream::page(const Page& page) { impl_->writer.page(page); }

bool PdfStream::finish() { return impl_->writer.finish(); }

}  // namespace est03::report
