// PDF files and printers. PDF files are written from the page model by the report's own writer (pdf_writer.h);
// printers paint it through a PagePainter at their own resolution, with the page size and orientation of the
// layout and no printer margins (the layout has its own).
#include "report/devices.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include "report/errors.h"
#include "report/output_file.h"
#include "report/paint.h"
#include "report/pdf_writer.h"
#include "report/report.h"

namespace est03::report {
namespace {

QPageLayout LayoutOf(const Document& doc) {
  const QSizeF size = doc.paperSize;
  const bool landscape = size.width() > size.height();
  QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter);
  return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

void PaintPages(const Document& doc, QPagedPaintDevice& device, QPainter& painter, int first, int last) {
  PagePainter pages(painter, doc, device.logicalDpiX() / 25.4);
  for (int i = first; i <= last; ++i) {
    if (i > first) device.newPage();
    pages.paint(i - 1);
  }
}

}  // namespace

void WritePdf(const Document& doc, const QString& path, bool standardOutputDash) {
  OutputFile file(path, standardOutputDash);
  // The file keeps the reason of a failed write, and commit raises it.
  WritePdfFile(doc, file);
  file.commit();
}

void PrintDocument(const Document& doc, QPrinter& printer, int first, int last) {
  const int count = doc.pageCount();
  if (last <= 0 || last > count) last = count;
  first = std::max(first, 1);
  if (first > last) return;
  printer.setFullPage(true);
  printer.setPageLayout(LayoutOf(doc));
  printer.setDocName(doc.title);
  QPainter painter;
  if (!painter.begin(&printer)) throw ReportError("The printer could not start printing");
  PaintPages(doc, printer, painter, first, last);
  painter.end();
}

bool PrintWithDialog(const Document& doc, QWidget* parent, bool allowPrintToFile,
                     const std::function<int(QDialog&)>& showModal) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(LayoutOf(doc));
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, std::max(1, doc.pageCount()));
  if ((showModal ? showModal(dialog) : dialog.exec()) != QDialog::Accepted) return false;
  int first = 1, last = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    first = printer.fromPage();
    last = printer.toPage();
  }
  PrintDocument(doc, printer, first, last);
  return true;
}

}  // namespace est03::report
