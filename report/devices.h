// Output devices that take a finished page model: PDF files (written by the report's own writer, pdf_writer.h:
// selectable text, TrueType font subsets embedded, pictures stored once) and printers, directly or through Qt's
// print dialog. Printers of the print system (CUPS) get each printout as one job the module submits itself, so
// that a job the system refuses is an error with the system's reason, never a printout lost without a word.
#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>
#include <optional>

#include "report/page.h"
#include "report/report.h"

class QDialog;
class QPrinter;
class QWidget;

namespace est03::report {

// Writes doc to path, all or nothing, as an OutputFile (output_file.h; with standardOutputDash "-" is standard
// output): a file that cannot be written raises FileError (errors.h) and leaves no partial file behind; an
// existing file is replaced only once the new one is complete.
void WritePdf(const Document& doc, const QString& path, bool standardOutputDash = false);

// Generates report straight into a PDF file at path: each page is written as it is finished and dropped, so
// that a report of any size takes bounded memory; the page counts it prints are filled in at the end. All or
// nothing like WritePdf; false (and no file) when progress stopped the run. With standardOutputDash the path
// "-" is standard output.
bool GeneratePdf(Report& report, const QString& path, const Report::Progress& progress = {},
                 bool standardOutputDash = false);

// The paper and orientation of doc's layout, without margins (the layout has its own).
QPageLayout PageLayoutOf(const Document& doc);

// Prints pages first..last (1-based, inclusive; 0 for "to the end") of doc on printer, on the paper the printer
// is set to (pages of a larger paper are scaled down to fit). Raises ReportError with the reason when the print
// system does not accept the job (a queue rejecting jobs, a printer that no longer exists) or the printer's file
// cannot be written.
void PrintDocument(const Document& doc, QPrinter& printer, int first = 1, int last = 0);

// Asks through the print dialog, which opens on the layout's paper and orientation (printing to a file offered
// only when allowed); false when cancelled. The dialog runs through showModal when given (the module's windows
// show their dialogs through one service).
bool PrintWithDialog(const Document& doc, QWidget* parent, bool allowPrintToFile,
                     const std::function<int(QDialog&)>& showModal = {});

// Why the print system would not print on queue now (the default queue when empty): it does not exist, rejects
// jobs or is stopped, with the system's reason; nothing when it would print.
std::optional<QString> QueueRefusal(const QString& queue);

}  // namespace est03::report
