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
      {font, std::make_unique<QFontMetricsF>(MakeFont(font), &device_), {}, std::vector<double>(256, -1)});
  return cache_.back();
}

double TextMetrics::lineHeight(const FontSpec& font) { return metrics(font).lineSpacing() * kMmPerMeasureUnit; }

double TextMetrics::width(const FontSpec& font, const QString& text) {
  Measured& m = measured(font);
  auto found = m.widths.constFind(text);
  if (found != m.widths.cend()) return *found * kMmPerMeasureUnit;
  // Kept within bounds: most numbers are met once, and a long report would otherwise keep them all.
  constexpr qsizetype kMaxWidths = 16384;
  if (widthCount_ >= kMaxWidths) {
    for (Measured& other : cache_) other.widths.clear();
    widthCount_ = 0;
  }
  ++widthCount_;
  return *m.widths.insert(text, m.metrics->horizontalAdvance(text)) * kMmPerMeasureUnit;
}

bool TextMetrics::fits(const FontSpec& font, const QString& text, double widthMm) {
  Measured& m = measured(font);
  double sum = 0;
  for (QChar ch : text) {
    if (ch.unicode() >= m.advances.size()) return width(font, text) <= widthMm;
    double& advance = m.advances[ch.unicode()];
    if (advance < 0) advance = m.metrics->horizontalAdvance(ch);
    sum += advance;
  }
  // Kerning moves a character by a small part of its width: a sum well inside the room settles it.
  if (sum * kMmPerMeasureUnit <= widthMm * 0.97) return true;
  return width(font, text) <= widthMm;
}

QStringList TextMetrics::wrap(const FontSpec& font, const QString& text, double widthMm) {
  QStringList lines;
  if (text.isEmpty()) return lines;
  QFontMetricsF& m = metrics(font);
  const double limit = widthMm / kMmPerMeasureUnit;
  QString normalized = text;
  normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
    QString line;
    // Words keep the blanks written between them ("50  FORNECEDOR A" stays with two); the blanks where a line
    // breaks, and those before the first word and after the last, are dropped.
    qsizetype at = 0;
    while (at < paragraph.size()) {
      const qsizetype start = at;
      while (at < paragraph.size() && paragraph[at] == QLatin1Char(' ')) ++at;
      const qsizetype wordStart = at;
      while (at < paragraph.size() && paragraph[at] != QLatin1Char(' ')) ++at;
      if (wordStart == at) break;
      const QString word = paragraph.mid(wordStart, at - wordStart);
      QString candidate = line.isEmpty() ? word : line + paragraph.mid(start, at - start);
      if (m.horizontalAdvance(candidate) <= limit) {
        line = candidate;
        continue;
      }
      if (!line.isEmpty()) lines << line;
      line = word;
      // A word wider than the memo is cut where it no longer fits (at least one character per line).
      while (m.horizontalAdvance(line) > limit && line.size() > 1) {
        int n = 1;
        while (n < line.size() && m.horizontalAdvance(line.left(n + 1)) <= limit) ++n;
        lines << line.left(n);
        line = line.mid(n);
      }
    }
    lines << line;
  }
  return lines;
}

}  // namespace est03::report
