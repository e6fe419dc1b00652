// A report at run time: a loaded layout, the pipelines bound to it, the before-print events set by its owner,
// and the output device. Generating builds the page model (page.h) page by page; printing sends it to the
// printer (through Qt's print dialog unless told otherwise) or to a PDF file. Layouts are read from the data
// files described in LAYOUT_FORMAT.md.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "report/errors.h"
#include "report/layout.h"
#include "report/page.h"
#include "report/pipeline.h"

class QDialog;
class QWidget;

namespace est03::report {

enum class DeviceType { Screen, Printer, PDFFile };

class Report {
 public:
  explicit Report(std::shared_ptr<ReportLayout> layout);
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Reads a layout file; raises ReportError naming the file and the faulty element.
  static std::unique_ptr<Report> load(const QString& path);
  static std::unique_ptr<Report> fromJson(const QByteArray& json,
                                          const QString& source = QStringLiteral("layout"));

  ReportLayout& layout() { return *layout_; }
  const ReportLayout& layout() const { return *layout_; }

  // Elements by name, sub-reports included; nullptr when absent.
  Component* component(std::string_view name);
  Band* band(std::string_view name);
  Group* group(std::string_view name);
  // As component(), raising ReportError when absent.
  Component& componentByName(std::string_view name);

  // Binds a pipeline (not owned) to the name the layout's reports use.
  void setPipeline(const std::string& name, Pipeline* pipeline);
  Pipeline* pipeline(const std::string& name) const;

  // The print date and time shown by the system variables; 0 (the default) takes the clock when a run starts.
  void setPrintDateTime(double days) { printDateTime_ = days; }
  // The print date and time a run starting now shows.
  double runDateTime() const;

  DeviceType deviceType = DeviceType::Screen;
  QString outputFileName;        // PDFFile: the file; Printer without dialog: print to this PDF file when set
  QString printerName;           // Printer without dialog: the queue (the system's default when empty)
  bool showPrintDialog = true;   // Printer: ask through the print dialog
  bool allowPrintToFile = true;  // the print dialog may print to a file
  // Shows the print dialog (the module's windows show their dialogs through one service); exec() when empty.
  std::function<int(QDialog&)> showModal;

  // Called after every finished page; returning false stops the run.
  using Progress = std::function<bool(const Document&)>;
  // Takes each page as it is finished, so that a report of any size is sent on without keeping its pages.
  using PageSink = std::function<void(Page&&)>;
  // Generates the pages into doc (cleared first); with a sink, the pages go to it instead and doc only counts
  // them. Returns false when progress stopped it; doc then holds the pages finished so far and is not
  // complete. Raises ReportError (and whatever the events raise).
  bool generate(Document& doc, const Progress& progress = {}, const PageSink& sink = {});
  // As generate, with the wait cursor shown while it runs (the pages of a printout come before its dialog).
  void generateForPrint(Document& doc);

  // Generates and sends the pages to the output device. Returns false when the user cancelled the dialog.
  bool print(QWidget* parent = nullptr);

 private:
  void index(ReportLayout& layout);
  std::shared_ptr<ReportLayout> layout_;
  std::map<std::string, Component*, std::less<>> components_;
  std::map<std::string, Band*, std::less<>> bands_;
  std::map<std::string, Group*, std::less<>> groups_;
  std::map<std::string, Pipeline*, std::less<>> pipelines_;
  double printDateTime_ = 0;
};

}  // namespace est03::report
