// Painting the page model. Millimetres are scaled to the device here; font sizes are scaled so that a point
// is a point at 100 per cent whatever the device's own resolution. A text wider than its box is clipped to the
// box's width, as the layout designer drew it; other texts are drawn unclipped, which is cheaper in PDF files.
#include "report/paint.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include "report/text_metrics.h"

namespace est03::report {
namespace {

QPen PenOf(QRgb color, double width) {
  if (!qAlpha(color) || width <= 0) return Qt::NoPen;
  QPen pen(QColor::fromRgba(color), width);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

}  // namespace

void PaintPage(QPainter& painter, const Document& doc, int index, double s, const PaintOptions& options) {
  const Page& page = doc.pages.at(size_t(index));
  auto px = [s](const QRectF& r) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

  for (const BoxItem& b : page.boxes) {
    painter.setPen(PenOf(b.pen, b.penWidth * s));
    painter.setBrush(qAlpha(b.fill) ? QBrush(QColor::fromRgba(b.fill)) : QBrush(Qt::NoBrush));
    const QRectF r = px(b.rect);
    switch (b.shape) {
      case ShapeType::Rectangle:
        painter.drawRect(r);
        break;
      case ShapeType::RoundRect:
        painter.drawRoundedRect(r, 2 * s, 2 * s);
        break;
      case ShapeType::Ellipse:
        painter.drawEllipse(r);
        break;
    }
  }
  for (const PictureItem& p : page.pictures) painter.drawImage(px(p.rect), p.image);
  painter.setBrush(Qt::NoBrush);
  for (const LineItem& l : page.lines) {
    painter.setPen(PenOf(l.color, std::max(l.width * s, 1.0)));
    painter.drawLine(QLineF(l.line.p1() * s, l.line.p2() * s));
  }

  const double fontScale = s / (painter.device()->logicalDpiY() / 25.4);
  std::vector<QFont> fonts;
  std::vector<std::unique_ptr<QFontMetricsF>> metrics;
  for (const FontSpec& spec : doc.fonts) {
    QFont f = MakeFont(spec);
    f.setPointSizeF(spec.size * fontScale);
    fonts.push_back(f);
    metrics.push_back(std::make_unique<QFontMetricsF>(f, painter.device()));
  }
  // Font and pen changes cost the PDF engine a state change each: set them only when they change.
  int font = -1;
  QRgb color = 0;
  for (size_t i = 0; i < page.texts.size(); ++i) {
    const TextItem& t = page.texts[i];
    const QRectF r = px(t.rect);
    if (int(i) == options.highlightText) painter.fillRect(r, QColor(255, 230, 0, 160));
    QString text = doc.text(page, t);
    // A single line: line breaks of a field's value show as spaces.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
      text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (t.font != font) {
      font = t.font;
      painter.setFont(fonts.at(t.font));
    }
    if (t.color != color || i == 0) {
      color = t.color;
      painter.setPen(QColor::fromRgba(t.color));
    }
    const QFontMetricsF& m = *metrics[t.font];
    const double width = m.horizontalAdvance(text);
    const bool wide = width > r.width() + 0.5;
    if (wide) {
      painter.save();
      painter.setClipRect(r.adjusted(0, -r.height(), 0, r.height()), Qt::IntersectClip);
    }
    // One line placed by hand from the width measured above: the rectangle form of drawText lays the text out
    // again as a paragraph, which doubles the cost of every text of a long report.
    const double x = t.align == Align::Right    ? r.right() - width
                     : t.align == Align::Center ? r.center().x() - width / 2
                                                : r.left();
    const double y = t.valign == VAlign::Bottom   ? r.bottom() - m.descent()
                     : t.valign == VAlign::Center ? r.center().y() + (m.ascent() - m.descent()) / 2
                                                  : r.top() + m.ascent();
    painter.drawText(QPointF(x, y), text);
    if (wide) painter.restore();
  }
  painter.restore();
}

}  // namespace est03::report
