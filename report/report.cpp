// The report object: name lookups over the layout and its sub-reports, pipeline binding, and the entry points
// that run the engine and send its pages to a device.
#include "report/report.h"

#include <QApplication>
#include <QPrinter>

#include "db/datetime.h"
#include "report/devices.h"
#include "report/engine_p.h"
#include "report/errors.h"

namespace est03::report {

// Returns the first band of that type in layout order, or nullptr when the layout has none; the
// const overload below does the same.
Band* ReportLayout::band(BandType type) {
  for (Band& b : bands)
    if (b.type == type) return &b;
  return nullptr;
}

const Band* ReportLayout::band(BandType type) const {
  for (const Band& b : bands)
    if (b.type == type) return &b;
  return nullptr;
}

Report::Report(std::shared_ptr<ReportLayout> layout) : layout_(std::move(layout)) {
  // The indexes must be filled before the title label check, because component() only searches the
  // maps that index() builds.
  index(*layout_);
  allowPrintToFile = layout_->settings.allowPrintToFile;
  if (!layout_->titleLabel.empty() && !component(layout_->titleLabel))
    throw ReportError("Report '" + layout_->name + "': its title label '" + layout_->titleLabel + "' is missing");
}

Report::~Report() = default;

// Sub-reports are indexed into the same maps, so one name space covers the whole report. emplace
// keeps the first element of a name, so a later duplicate cannot be found by name.
void Report::index(ReportLayout& layout) {
  auto indexBand = [&](Band& band) {
    if (!band.name.empty()) bands_.emplace(band.name, &band);
    for (Component& c : band.components) {
      if (!c.name.empty()) components_.emplace(c.name, &c);
      if (c.child) index(*c.child);
    }
  };
  for (Band& band : layout.bands) indexBand(band);
  for (Group& group : layout.groups) {
    if (!group.name.empty()) groups_.emplace(group.name, &group);
    indexBand(group.header);
    indexBand(group.footer);
  }
}

Component* Report::component(std::string_view name) {
  auto it = components_.find(name);
  return it == components_.end() ? nullptr : it->second;
}

Band* Report::band(std::string_view name) {
  auto it = bands_.find(name);
  return it == bands_.end() ? nullptr : it->second;
}

Group* Report::group(std::string_view name) {
  auto it = groups_.find(name);
  return it == groups_.end() ? nullptr : it->second;
}

Component& Report::componentByName(std::string_view name) {
  if (Component* c = component(name)) return *c;
  throw ReportError("Report '" + layout_->name + "' has no component '" + std::string(name) + "'");
}

// Binding a name again replaces the earlier pipeline. The report does not own it, so the pipeline
// must outlive every run.
void Report::setPipeline(const std::string& name, Pipeline* pipeline) { pipelines_[name] = pipeline; }

Pipeline* Report::pipeline(const std::string& name) const {
  auto it = pipelines_.find(name);
  return it == pipelines_.end() ? nullptr : it->second;
}

// A zero means no time was set, so each call reads the clock afresh; two runs may therefore show
// different times.
double Report::runDateTime() const { return printDateTime_ != 0 ? printDateTime_ : Now(); }

bool Report::generate(Document& doc, const Progress& progress, const PageSink& sink) {
  // Clearing doc first keeps the pages of an earlier run from mixing with this one.
  doc = Document{};
  doc.paperSize = QSizeF(layout_->pageWidth, layout_->pageHeight);
  doc.title = QString::fromStdString(layout_->name);
  doc.settings = layout_->settings;
  try {
    detail::Generator(*this, doc, progress, sink, runDateTime()).run();
  } catch (const detail::Cancelled&) {
    // A cancelled run skips the title update below, so doc.title stays the layout name.
    return false;
  }
  // The title label's text as the run left it: the before-print events may have set it (type, break).
  if (!layout_->titleLabel.empty()) doc.title = component(layout_->titleLabel)->text;
  return true;
}

void Report::generateForPrint(Document& doc) {
  // The print dialog comes only when the whole report is ready; until then the user sees that it is working.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The destructor restores the cursor even when generate throws, so the wait cursor never stays
  // stuck on.
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  // No progress callback and no sink are given, so every page is kept in doc for the printer.
  generate(doc);
}

bool Report::print(QWidget* parent) {
  switch (deviceType) {
    case DeviceType::Screen:
      throw ReportError("Report '" + layout_->name + "': the screen device shows pages in the preview window");
    case DeviceType::PDFFile: {
      if (outputFileName.isEmpty()) throw ReportError("Report '" + layout_->name + "': no PDF file name given");
      GeneratePdf(*this, outputFileName);
      return true;
    }
    case DeviceType::Printer: {
      Document doc;
      generateForPrint(doc);
      // The dialog's answer becomes the return value, which is false when the user cancelled.
      if (showPrintDialog) return PrintWithDialog(doc, parent, allowPrintToFile, showModal);
      QPrinter printer(QPrinter::HighResolution);
      // The paper comes from the generated document, so the printer takes the layout's page size.
      printer.setPageLayout(PageLayoutOf(doc));
      if (!printerName.isEmpty()) {
        // An unknown name leaves the printer on the system's default: never print there instead.
        printer.setPrinterName(printerName);
        if (printer.printerName() != printerName)
          throw ReportError("A impressora \"" + printerName.toStdString() +
                            "\" não existe no sistema de impressão.");
      }
      if (!outputFileName.isEmpty()) {
        // With a file name, the output goes to that PDF file through the printer's PDF output
        // rather than to the queue.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFileName);
      }
      PrintDocument(doc, printer);
      return true;
    }
  }
  // Reached only for a deviceType value outside the three listed cases.
  return false;
}

}  // namespace est03::report
