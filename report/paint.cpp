// Painting the page model. Millimetres are scaled to the device here; font sizes are scaled so that a point
// is a point at 100 per cent whatever the device's own resolution. A text wider than its box is clipped to the
// box's width, as the layout designer drew it; other texts are drawn unclipped, which is cheaper on printers.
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

PagePainter::PagePainter(QPainter& painter, const Document& doc, double pxPerMm)
    : painter_(painter),
      doc_(doc),
      scale_(pxPerMm),
      fontScale_(pxPerMm / (painter.device()->logicalDpiY() / 25.4)) {}

const PagePainter::Shaped& PagePainter::shape(Font& font, const QString& text) {
  auto found = font.shaped.find(text);
  if (found != font.shaped.end()) return found->second;
  // Kept within bounds: numbers seldom repeat, and a long report would otherwise keep them all.
  constexpr size_t kMaxShaped = 4096;
  if (shapedCount_ >= kMaxShaped) {
    for (Font& f : fonts_) f.shaped.clear();
    shapedCount_ = 0;
  }
  auto layout = std::make_unique<QTextLayout>(text, font.font, painter_.device());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);  // drawn again without being shaped again
  layout->beginLayout();
  QTextLine line = layout->createLine();
  layout->endLayout();
  ++shapedCount_;
  Shaped shaped{nullptr, line.horizontalAdvance(), line.ascent()};
  shaped.layout = std::move(layout);
  return font.shaped.emplace(text, std::move(shaped)).first->second;
}

void PagePainter::paint(int index, const PaintOptions& options) {
  const Page& page = doc_.pages.at(size_t(index));
  const double s = scale_;
  auto px = [s](const QRectF& r) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); };
  QPainter& painter = painter_;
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

  // The document gains fonts while it generates (a value shrunk to fit takes a smaller one).
  for (size_t i = fonts_.size(); i < doc_.fonts.size(); ++i) {
    QFont f = MakeFont(doc_.fonts[i]);
    f.setPointSizeF(doc_.fonts[i].size * fontScale_);
    fonts_.push_back({f, std::make_unique<QFontMetricsF>(f, painter.device()), {}});
  }
  // Pen changes cost the PDF engine a state change each: set them only when they change.
  QRgb color = 0;
  for (size_t i = 0; i < page.texts.size(); ++i) {
    const TextItem& t = page.texts[i];
    const QRectF r = px(t.rect);
    if (int(i) == options.highlightText) painter.fillRect(r, QColor(255, 230, 0, 160));
    QString text = doc_.text(page, t);
    // A single line: line breaks of a field's value show as spaces.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
      text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (t.color != color || i == 0) {
      color = t.color;
      painter.setPen(QColor::fromRgba(t.color));
    }
    Font& font = fonts_.at(t.font);
    const QFontMetricsF& m = *font.metrics;
    const Shaped& shaped = shape(font, text);
    const double width = shaped.width;
    const bool wide = width > r.width() + 0.5;
    if (wide) {
      painter.save();
      painter.setClipRect(r.adjusted(0, -r.height(), 0, r.height()), Qt::IntersectClip);
    }
    // One line placed by hand from its own width: the rectangle form of drawText lays the text out again as a
    // paragraph, and the point form shapes it again.
    const double x = t.align == Align::Right    ? r.right() - width
                     : t.align == Align::Center ? r.center().x() - width / 2
                                                : r.left();
    const double baseline = t.valign == VAlign::Bottom   ? r.bottom() - m.descent()
                            : t.valign == VAlign::Center ? r.center().y() + (m.ascent() - m.descent()) / 2
                                                         : r.top() + m.ascent();
    shaped.layout->draw(&painter, QPointF(x, baseline - shaped.ascent));
    if (wide) painter.restore();
  }
  painter.restore();
}

void PaintPage(QPainter& painter, const Document& doc, int index, double pxPerMm, const PaintOptions& options) {
  PagePainter(painter, doc, pxPerMm).paint(index, options);
}

}  // namespace est03::report
