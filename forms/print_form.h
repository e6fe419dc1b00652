// The base of the module's report windows: the Visualiza / Imprime / Sair tool bar, Enter as next field, the
// window's texts in Portuguese, Spanish and English following the module's language, the guard that runs
// the derived window's Visualiza and Imprime handlers one at a time, after the field being edited has been
// validated, and the export operations offered to report windows (workbook files, PDF files, the export
// dialog, opening a written workbook for the user).
#pragma once

#include <functional>

#include "forms/base_forms.h"
#include "forms/language.h"

namespace est03::db {
class Query;
}
namespace est03::report {
class Report;
}
namespace est03::ui {
struct ListSheet;
}

class TF_Print_Form5 : public est03::ui::Form {
  Q_OBJECT
 public:
  explicit TF_Print_Form5(QWidget* parent = nullptr);

  // Saves the handlers bound to B_Visualiza and B_Imprime and puts the guard in front of them.
  void FormCreate() override;
  void FormShow() override {}
  void B_SairClick();

  // Shows the report in a preview window of its own, released however the preview ends.
  void Preview(QObject* Sender, est03::report::Report& Report);

  // Writes the query's rows to a workbook file with typed cells; asks whether to open it. Any failure ends in
  // one information message.
  void exportar_excel2(est03::db::Query& Q_Registro, const QString& caminho);
  // Writes the first NumeroTotalColunas fields (all when 0) of the query's rows to a workbook file, each cell
  // typed by its text, after asking before overwriting a file; errors reach the error path.
  void exportar_excel(est03::db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas);
  // Writes the report as its layout prints it to a workbook file (with the sheet of its box lists when given),
  // after asking before overwriting a file; asks whether to open it. A file that cannot be written ends in one
  // information message; other errors reach the error path.
  void exportar_planilha(est03::report::Report& ppRelatorio, const QString& caminho,
                         const est03::ui::ListSheet* Listas = nullptr);
  // Has the report engine write the report as a PDF file, after asking before overwriting a file.
  void exportar_pdf(est03::report::Report& ppRelatorio, const QString& caminho);
  // Shows the export dialog for these values.
  // Listas, when given, is the box sheet the readable workbook adds.
  void exportar_relatorio(est03::db::Query& Q_Registro, est03::report::Report& ppRelatorio, int NumeroTotalColunas,
                          const est03::ui::ListSheet* Listas = nullptr);
  // Opens a written workbook for the user: the desktop's application for workbooks, else LibreOffice, else a
  // warning.
  void AbrirPlanilha(const QString& fileName);
  // Says the workbook was exported and opens it when the user asks to.
  void OfferToOpenWorkbook(const QString& fileName);

  // The guarded clicks: the field being edited runs its exit handling first (an error there stops the run);
  // a click while a run is in progress is ignored.
  void VisualizaProtegido(QObject* Sender);
  void ImprimeProtegido(QObject* Sender);

  // The handlers the window binds to its two report buttons; the derived window's own.
  virtual void B_VisualizaClick(QObject* /*Sender*/) {}
  virtual void B_ImprimeClick(QObject* /*Sender*/) {}

  est03::ui::ToolBarFrame frame;
  QToolButton* B_Visualiza;
  QToolButton* B_Imprime;
  QToolButton* B_Exportar;
  QToolButton* B_Envia;
  QAction* ToolButton1;
  QToolButton* B_Sair;
  est03::ui::TranslationTable translations;

  // The spreadsheet writer's workbook: its file name and its number of worksheets, which grows by one empty
  // sheet with every exportar_excel2 of this window.
  struct Workbook {
    QString fileName;
    int sheetCount = 1;
  } XLS;

  bool BotaoClicado = false;
  std::function<void(QObject*)> EventoVisualizaFilho;
  std::function<void(QObject*)> EventoImprimeFilho;

 protected:
  void FormKeyPress(QChar& key) override;

 private:
  void runGuarded(const std::function<void(QObject*)>& handler, QObject* sender);
};
