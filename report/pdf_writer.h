// PDF files written straight from the page model, with no painter in between: each page becomes one compressed
// content stream that draws what a PagePainter draws (paint.h), in the same order and at the same places. Each
// face is embedded once as a TrueType subset of the glyphs the document shows, with a map back to the
// characters so that the text can be searched and copied; each picture is stored once however many pages show
// it.
#pragma once

#include <QIODevice>

#include "report/page.h"

namespace est03::report {

// Writes doc as a PDF file to out, open for writing. False when out does not take the bytes (its errorString
// says why); raises ReportError for a font that cannot be embedded.
bool WritePdfFile(const Document& doc, QIODevice& out);

}  // namespace est03::report
