// PDF files and printers. PDF files are written from the page model by the report's own writer (pdf_writer.h);
// printers paint it through a PagePainter at their own resolution, with no printer margins (the layout has its
// own). A printer of the print system gets the pages painted into a temporary PDF file, submitted as one job
// under the report's title; the system's answer (job accepted, or its reason for refusing) is the printout's.
#include "report/devices.h"

#include <cups/cups.h>

#include <QChildEvent>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <memory>

#include "report/errors.h"
#include "report/output_file.h"
#include "report/paint.h"
#include "report/pdf_writer.h"
#include "report/report.h"

namespace est03::report {
namespace {

void PaintPages(const Document& doc, QPagedPaintDevice& device, QPainter& painter, int first, int last) {
  // The paper chosen may be smaller than the layout's: the page shrinks to fit it, never grows.
  const QSizeF paper = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
  const double fit =
      std::min({1.0, paper.width() / doc.paperSize.width(), paper.height() / doc.paperSize.height()});
  PagePainter pages(painter, doc, device.logicalDpiX() / 25.4 * fit);
  for (int i = first; i <= last; ++i) {
    if (i > first) device.newPage();
    pages.paint(i - 1);
  }
}

void PaintInto(const Document& doc, QPrinter& printer, int first, int last) {
  printer.setFullPage(true);
  printer.setDocName(doc.title);
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
      throw FileError("Não foi possível gravar o arquivo \"" + printer.outputFileName().toStdString() + "\".",
                      printer.outputFileName(), QString());
    throw ReportError("A impressora \"" + printer.printerName().toStdString() +
                      "\" não pôde iniciar a impressão.");
  }
  PaintPages(doc, printer, painter, first, last);
  if (!painter.end())
    throw FileError("Não foi possível gravar o arquivo \"" + printer.outputFileName().toStdString() + "\".",
                    printer.outputFileName(), QString());
}

using DestPtr = std::unique_ptr<cups_dest_t, decltype([](cups_dest_t* d) { cupsFreeDests(1, d); })>;

QString Utf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

// The message a printer's operator left with its state ("cupsreject -r" / "cupsdisable -r"), if any.
QString StateMessage(const cups_dest_t& dest) {
  const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
  if (!uri) return {};
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-state-message");
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  QString message;
  if (ipp_attribute_t* a = response ? ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT) : nullptr)
    message = Utf8(ippGetString(a, 0, nullptr)).trimmed();
  ippDelete(response);
  return message;
}

QString WithStateMessage(const QString& reason, const cups_dest_t* dest) {
  const QString message = dest ? StateMessage(*dest) : QString();
  return message.isEmpty() ? reason : reason + " (" + message + ")";
}

void Submit(const Document& doc, QPrinter& printer, int first, int last) {
  const QString queue = printer.printerName();
  QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("est03-print-XXXXXX.pdf")));
  if (!file.open())
    throw ReportError("Não foi possível preparar a impressão: " + file.errorString().toStdString());
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(file.fileName());
  pdf.setPageLayout(printer.pageLayout());
  PaintInto(doc, pdf, first, last);

  int count = 0;
  cups_option_t* options = nullptr;
  count = cupsAddOption("copies", std::to_string(std::max(1, printer.copyCount())).c_str(), count, &options);
  count = cupsAddOption("collate", printer.collateCopies() ? "true" : "false", count, &options);
  const char* sides = printer.duplex() == QPrinter::DuplexLongSide    ? "two-sided-long-edge"
                      : printer.duplex() == QPrinter::DuplexShortSide ? "two-sided-short-edge"
                                                                      : "one-sided";
  count = cupsAddOption("sides", sides, count, &options);
  const QString media = printer.pageLayout().pageSize().key();
  if (!media.isEmpty()) count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
  const int job =
      cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), file.fileName().toUtf8().constData(),
                     doc.title.toUtf8().constData(), count, options);
  cupsFreeOptions(count, options);
  if (job > 0) return;
  const QString reason = Utf8(cupsLastErrorString());
  DestPtr dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr));
  throw ReportError(
      ("A impressora \"" + queue + "\" não aceitou a impressão: " + WithStateMessage(reason, dest.get()))
          .toStdString());
}

// Whether the print dialog's properties (paper, orientation) were shown: a child dialog of the print dialog
// is polished when it first shows.
class PaperChoiceWatch : public QObject {
 public:
  bool opened = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ChildPolished)
      if (auto* child = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child());
          child && child->isWindow())
        opened = true;
    return false;
  }
};

}  // namespace

QPageLayout PageLayoutOf(const Document& doc) {
  const QSizeF size = doc.paperSize;
  const bool landscape = size.width() > size.height();
  QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter);
  return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

void WritePdf(const Document& doc, const QString& path, bool standardOutputDash) {
  OutputFile file(path, standardOutputDash);
  // The file keeps the reason of a failed write, and commit raises it.
  WritePdfFile(doc, file);
  file.commit();
}

bool GeneratePdf(Report& report, const QString& path, const Report::Progress& progress, bool standardOutputDash) {
  OutputFile file(path, standardOutputDash);
  Document doc;
  PdfStream stream(doc, file);
  if (!report.generate(doc, progress, [&stream](Page&& page) { stream.page(page); })) return false;
  // The file keeps the reason of a failed write, and commit raises it.
  stream.finish();
  file.commit();
  return true;
}

void PrintDocument(const Document& doc, QPrinter& printer, int first, int last) {
  const int count = doc.pageCount();
  if (last <= 0 || last > count) last = count;
  first = std::max(first, 1);
  if (first > last) return;
  if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
    Submit(doc, printer, first, last);
  else
    PaintInto(doc, printer, first, last);
}

bool PrintWithDialog(const Document& doc, QWidget* parent, bool allowPrintToFile,
                     const std::function<int(QDialog&)>& showModal) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(doc.title);  // the dialog names the file it offers after it
  QPrintDialog dialog(&printer, parent);
  // Selecting its printer, the dialog sets the printer's own default paper: the layout's comes after.
  printer.setPageLayout(PageLayoutOf(doc));
  dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, std::max(1, doc.pageCount()));
  PaperChoiceWatch paperChoice;
  dialog.installEventFilter(&paperChoice);
  if ((showModal ? showModal(dialog) : dialog.exec()) != QDialog::Accepted) return false;
  // Paper and orientation are chosen in the printer's properties; a printer with a driver file gives back
  // the driver's default paper when they were never opened.
  if (!paperChoice.opened) printer.setPageLayout(PageLayoutOf(doc));
  int first = 1, last = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    first = printer.fromPage();
    last = printer.toPage();
  }
  PrintDocument(doc, printer, first, last);
  return true;
}

std::optional<QString> QueueRefusal(const QString& queue) {
  const QByteArray name = queue.toUtf8();
  DestPtr dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.isEmpty() ? nullptr : name.constData(), nullptr));
  if (!dest) {
    const QString reason = Utf8(cupsLastErrorString());
    if (queue.isEmpty()) return "O sistema de impressão não tem impressora padrão: " + reason;
    return "A impressora \"" + queue + "\" não existe no sistema de impressão: " + reason;
  }
  const QString shown = Utf8(dest->name);
  auto option = [&](const char* key) { return Utf8(cupsGetOption(key, dest->num_options, dest->options)); };
  if (option("printer-is-accepting-jobs") == QLatin1String("false"))
    return WithStateMessage("A impressora \"" + shown + "\" não está aceitando trabalhos", dest.get());
  if (option("printer-state") == QString::number(IPP_PSTATE_STOPPED))
    return WithStateMessage("A impressora \"" + shown + "\" está parada", dest.get());
  return std::nullopt;
}

}  // namespace est03::report
