// TF_RelatorioExportar: the export dialog of the report windows. It asks for a format (a workbook of the rows, a
// PDF file of the report, or a workbook of the report as its layout prints it) and a path, and exports through a
// hidden printable form of its own, which keeps its workbook between the exports of one showing.
#pragma once

#include <memory>

#include "forms/base_forms.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class TF_Print_Form5;

namespace est03::db {
class Query;
}
namespace est03::report {
class Report;
}
namespace est03::ui {
struct ListSheet;
}

class TF_RelatorioExportar : public TF_Consult_Form5 {
  Q_OBJECT
 public:
  explicit TF_RelatorioExportar(QWidget* parent = nullptr);
  // Releases the hidden printable form.
  ~TF_RelatorioExportar() override;

  void FormCreate() override;
  void FormShow() override;
  void b_arquivoClick();
  // Saves: refuses an empty path; otherwise exports in the chosen format. The dialog stays open.
  void B_LocalizaClick() override;

  QLabel* Label1;
  QComboBox* cxComboFormaExportar;
  QLabel* Label11;
  QLineEdit* caminho;
  QToolButton* b_arquivo;
  QFileDialog* SaveDialog1;

  est03::db::Query* Q_Registro = nullptr;
  est03::report::Report* ppRelatorio = nullptr;
  int NumeroTotalColunas = 0;
  // The sheet of the report's box lists for its workbook, when the report has one.
  const est03::ui::ListSheet* Listas = nullptr;

  // The hidden printable form that carries out the exports, from FormCreate on.
  TF_Print_Form5* exporter() const { return exporter_.get(); }

 private:
  std::unique_ptr<TF_Print_Form5> exporter_;
};
