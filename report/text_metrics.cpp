// Reference text measurement: 720 dots per inch, ten device units per point, no hinting.
#include "report/text_metrics.h"

namespace est03::report {

QFont MakeFont(const FontSpec& spec) {
  QFont f(spec.family);
  f.setPointSizeF(spec.size);
  f.setBold(spec.bold);
  f.setItalic(spec.italic);
  f.setUnderline(spec.underline);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

QImage MeasureDevice() {
  QImage device(1, 1, QImage::Format_ARGB32);
  const int dpm = static_cast<int>(kMeasureDpi / 0.0254 + 0.5);
  device.setDotsPerMeterX(dpm);
  device.setDotsPerMeterY(dpm);
  return device;
}

TextMetrics::TextMetrics() : device_(MeasureDevice()) {}

TextMetrics::Measured& TextMetrics::measured(const FontSpec& font) {
  for (Measured& m : cache_)
    if (m.spec == font) return m;
  cache_.push_back(
      {font, std::make_unique<QFontMetricsF>(MakeFont(font), &device_), {}, std::vector<double>(256, -1), {}});
  return cache_.back();
}

double TextMetrics::lineHeight(const FontSpec& font) { return metrics(font).lineSpacing() * kMmPerMeasureUnit; }

double TextMetrics::widthUnits(Measured& m, const QString& text) {
  auto found = m.widths.constFind(text);
  if (found != m.widths.cend()) return *found;
  // Kept within bounds: most numbers are met once, and a long report would otherwise keep them all.
  constexpr qsizetype kMaxWidths = 16384;
  if (widthCount_ >= kMaxWidths) {
    for (Measured& other : cache_) other.widths.clear();
    widthCount_ = 0;
  }
  ++widthCount_;
  return *m.widths.insert(text, m.metrics->horizontalAdvance(text));
}

double TextMetrics::width(const FontSpec& font, const QString& text) {
  return widthUnits(measured(font), text) * kMmPerMeasureUnit;
}

bool TextMetrics::fitsUnits(Measured& m, const QString& text, double limit) {
  double sum = 0;
  for (QChar ch : text) {
    if (ch.unicode() >= m.advances.size()) return widthUnits(m, text) <= limit;
    double& advance = m.advances[ch.unicode()];
    if (advance < 0) advance = m.metrics->horizontalAdvance(ch);
    sum += advance;
  }
  // Kerning moves a character by a small part of its width: a sum well inside the room settles it.
  if (sum <= limit * 0.97) return true;
  return widthUnits(m, text) <= limit;
}

bool TextMetrics::fits(const FontSpec& font, const QString& text, double widthMm) {
  return fitsUnits(measured(font), text, widthMm / kMmPerMeasureUnit);
}

QStringList TextMetrics::wrap(const FontSpec& font, const QString& text, double widthMm) {
  if (text.isEmpty()) return {};
  Measured& m = measured(font);
  const std::pair<double, QString> key(widthMm, text);
  auto found = m.wrapped.constFind(key);
  if (found != m.wrapped.cend()) return *found;
  const double limit = widthMm / kMmPerMeasureUnit;
  QStringList lines;
  QString normalized = text;
  normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) wrapParagraph(m, paragraph, limit, lines);
  constexpr qsizetype kMaxWrapped = 4096;
  if (wrappedCount_ >= kMaxWrapped) {
    for (Measured& other : cache_) other.wrapped.clear();
    wrappedCount_ = 0;
  }
  ++wrappedCount_;
  return *m.wrapped.insert(key, lines);
}

void TextMetrics::wrapParagraph(Measured& m, const QString& paragraph, double limit, QStringList& lines) {
  // Words keep the blanks written between them ("50  FORNECEDOR A" stays with two); the blanks where a line
  // breaks, and those before the first word and after the last, are dropped.
  qsizetype first = 0, last = paragraph.size();
  while (first < last && paragraph[first] == QLatin1Char(' ')) ++first;
  while (last > first && paragraph[last - 1] == QLatin1Char(' ')) --last;
  const QString whole = paragraph.mid(first, last - first);
  // Most paragraphs fit on one line: settled without measuring each word.
  if (fitsUnits(m, whole, limit)) {
    lines << whole;
    return;
  }
  QFontMetricsF& metrics = *m.metrics;
  QString line;
  qsizetype at = first;
  while (at < last) {
    const qsizetype start = at;
    while (at < last && paragraph[at] == QLatin1Char(' ')) ++at;
    const qsizetype wordStart = at;
    while (at < last && paragraph[at] != QLatin1Char(' ')) ++at;
    const QString word = paragraph.mid(wordStart, at - wordStart);
    QString candidate = line.isEmpty() ? word : line + paragraph.mid(start, at - start);
    if (metrics.horizontalAdvance(candidate) <= limit) {
      line = candidate;
      continue;
    }
    if (!line.isEmpty()) lines << line;
    line = word;
    // A word wider than the memo is cut where it no longer fits (at least one character per line).
    while (metrics.horizontalAdvance(line) > limit && line.size() > 1) {
      int n = 1;
      while (n < line.size() && metrics.horizontalAdvance(line.left(n + 1)) <= limit) ++n;
      lines << line.left(n);
      line = line.mid(n);
    }
  }
  lines << line;
}

}  // namespace est03::report
