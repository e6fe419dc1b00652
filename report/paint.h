// The one paint seam of the engine: the screen viewer, the printer and PDF files all draw a page of the page
// model through PaintPage, with the painter's origin at the paper's top left corner.
#pragma once

#include <QPainter>

#include "report/page.h"

namespace est03::report {

struct PaintOptions {
  int highlightText = -1;  // index of a text item to mark (a search hit)
};

// Paints page `index` of doc at pxPerMm device pixels per millimetre.
void PaintPage(QPainter& painter, const Document& doc, int index, double pxPerMm,
               const PaintOptions& options = {});

}  // namespace est03::report
