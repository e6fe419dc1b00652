// The paint seam of the engine: the screen viewer and the printer draw a page of the page model through a
// PagePainter, with the painter's origin at the paper's top left corner. PDF files are written from the model
// directly (pdf_writer.h), drawing what a PagePainter draws, in the same order and at the same places.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <memory>
#include <unordered_map>
#include <vector>

#include "report/page.h"

namespace est03::report {

struct PaintOptions {
  int highlightText = -1;  // index of a text item to mark (a search hit)
};

// Paints pages of one document on one painter. Each text is laid out once, and the layouts of the texts met
// again on later pages (captions, dates, names) are kept, so a long report lays out each distinct text about
// once; fonts are made once for the whole run.
class PagePainter {
 public:
  // pxPerMm: device pixels per millimetre.
  PagePainter(QPainter& painter, const Document& doc, double pxPerMm);
  void paint(int index, const PaintOptions& options = {});

 private:
  struct Shaped {
    std::unique_ptr<QTextLayout> layout;  // one line, its top at 0
    double width = 0;
    double ascent = 0;
  };
  struct Font {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    std::unordered_map<QString, Shaped> shaped;
  };
  const Shaped& shape(Font& font, const QString& text);

  QPainter& painter_;
  const Document& doc_;
  double scale_;
  double fontScale_;
  std::vector<Font> fonts_;  // by Document::fonts index, made as the document gains fonts
  size_t shapedCount_ = 0;
};

// Paints page `index` of doc at pxPerMm device pixels per millimetre.
void PaintPage(QPainter& painter, const Document& doc, int index, double pxPerMm,
               const PaintOptions& options = {});

}  // namespace est03::report
