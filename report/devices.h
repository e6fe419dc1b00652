// Output devices that take a finished page model: PDF files (written by the report's own writer, pdf_writer.h:
// selectable text, TrueType font subsets embedded, pictures stored once) and printers, directly or through Qt's
// print dialog.
#pragma once

#include <QString>
#include <functional>

#include "report/page.h"

class QDialog;
class QPrinter;
class QWidget;

namespace est03::report {

// Writes doc to path, all or nothing, as an OutputFile (output_file.h; with standardOutputDash "-" is standard
// output): a file that cannot be written raises FileError (errors.h) and leaves no partial file behind; an
// existing file is replaced only once the new one is complete.
void WritePdf(const Document& doc, const QString& path, bool standardOutputDash = false);

// Prints pages first..last (1-based, inclusive; 0 for "to the end") of doc on printer.
void PrintDocument(const Document& doc, QPrinter& printer, int first = 1, int last = 0);

// Asks through the print dialog (printing to a file offered only when allowed); false when cancelled. The
// dialog runs through showModal when given (the module's windows show their dialogs through one service).
bool PrintWithDialog(const Document& doc, QWidget* parent, bool allowPrintToFile,
                     const std::function<int(QDialog&)>& showModal = {});

}  // namespace est03::report
