// Text measurement for laying out memos. Every device gets its lines already broken, measured here once at a
// fixed reference resolution with unhinted metrics, so that a memo wraps the same way on screen, on paper and
// in a PDF file. Needs a QGuiApplication, like all font work in Qt.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <memory>
#include <vector>

#include "report/layout.h"

namespace est03::report {

// The font a device paints a FontSpec with (size still in points; the paint seam scales it).
QFont MakeFont(const FontSpec& spec);

// The resolution texts are measured at, and a device of that resolution to measure and lay out texts on.
constexpr double kMeasureDpi = 720;
constexpr double kMmPerMeasureUnit = 25.4 / kMeasureDpi;
QImage MeasureDevice();

class TextMetrics {
 public:
  TextMetrics();
  double lineHeight(const FontSpec& font);  // millimetres
  // Widths of texts met before (dates, captions, repeated quantities) are kept, not measured again.
  double width(const FontSpec& font, const QString& text);
  // Whether text is no wider than widthMm. Most values are plainly narrower than their box: the advances of
  // their characters, each read once per font, settle it without laying the text out.
  bool fits(const FontSpec& font, const QString& text, double widthMm);
  // Lines of text that fit widthMm: broken at blanks where possible, inside a word when it alone is too wide;
  // line breaks in the text are kept. An empty text gives no line. Texts wrapped before (descriptions and
  // names printed on row after row) are not wrapped again.
  QStringList wrap(const FontSpec& font, const QString& text, double widthMm);

 private:
  struct Measured {
    FontSpec spec;
    std::unique_ptr<QFontMetricsF> metrics;
    QHash<QString, double> widths;  // device units
    std::vector<double> advances;   // of the first characters alone, device units; negative until read
    QHash<std::pair<double, QString>, QStringList> wrapped;  // by width in millimetres and text
  };
  Measured& measured(const FontSpec& font);
  double widthUnits(Measured& m, const QString& text);
  bool fitsUnits(Measured& m, const QString& text, double limit);
  void wrapParagraph(Measured& m, const QString& paragraph, double limit, QStringList& lines);
  QFontMetricsF& metrics(const FontSpec& font) { return *measured(font).metrics; }
  QImage device_;
  std::vector<Measured> cache_;
  qsizetype widthCount_ = 0;
  qsizetype wrappedCount_ = 0;
};

}  // namespace est03::report
