// Reference text measurement: 720 dots per inch, ten device units per point, no hinting.
#include "report/text_metrics.h"

namespace est03::report {
namespace {

constexpr double kDpi = 720;
constexpr double kMmPerUnit = 25.4 / kDpi;

}  // namespace

QFont MakeFont(const FontSpec& spec) {
  QFont f(spec.family);
  f.setPointSizeF(spec.size);
  f.setBold(spec.bold);
  f.setItalic(spec.italic);
  f.setUnderline(spec.underline);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

TextMetrics::TextMetrics() : device_(1, 1, QImage::Format_ARGB32) {
  int dpm = static_cast<int>(kDpi / 0.0254 + 0.5);
  device_.setDotsPerMeterX(dpm);
  device_.setDotsPerMeterY(dpm);
}

QFontMetricsF& TextMetrics::metrics(const FontSpec& font) {
  for (auto& [spec, m] : cache_)
    if (spec == font) return *m;
  cache_.emplace_back(font, std::make_unique<QFontMetricsF>(MakeFont(font), &device_));
  return *cache_.back().second;
}

double TextMetrics::lineHeight(const FontSpec& font) { return metrics(font).lineSpacing() * kMmPerUnit; }

double TextMetrics::width(const FontSpec& font, const QString& text) {
  return metrics(font).horizontalAdvance(text) * kMmPerUnit;
}

QStringList TextMetrics::wrap(const FontSpec& font, const QString& text, double widthMm) {
  QStringList lines;
  if (text.isEmpty()) return lines;
  QFontMetricsF& m = metrics(font);
  const double limit = widthMm / kMmPerUnit;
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
