// PDF files written straight from the page model, with no painter in between: each page becomes one compressed
// content stream that draws what a PagePainter draws (paint.h), in the same order and at the same places. Each
// face is embedded once as a TrueType subset of the glyphs the document shows, with a map back to the
// characters so that the text can be searched and copied; each picture is stored once however many pages show
// it.
#pragma once

#include <QIODevice>
#include <memory>

#include "report/page.h"

namespace est03::report {

// Writes doc as a PDF file to out, open for writing. False when out does not take the bytes (its errorString
// says why); raises ReportError for a font that cannot be embedded.
bool WritePdfFile(const Document& doc, QIODevice& out);

// The same file written page by page while doc is generated (Report::generate with a page sink): each page is
// written as it comes and can be dropped; the page counts it prints are written by finish(), once doc is
// complete, as a second content stream of each page that shows one.
class PdfStream {
 public:
  PdfStream(const Document& doc, QIODevice& out);
  ~PdfStream();
  PdfStream(const PdfStream&) = delete;
  PdfStream& operator=(const PdfStream&) = delete;
  void page(const Page& page);
  // False when out does not take the bytes.
  bool finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace est03::report
