// The listing of the accounting inconsistencies that the database's online accounting check recorded: a grid of
// KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO with its row count, and the same rows as a printed report whose layout
// is a data file of the module.
#pragma once

#include <QString>
#include <memory>

#include "db/query.h"
#include "forms/base_forms.h"
#include "report/query_pipeline.h"

class QLabel;
class QTableView;

namespace est03::report {
class Report;
}
namespace est03::ui {
class QueryTableModel;
}

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
  ~TF_ProcessarContabilizacaoInconsistencia() override;

  // The base step, then the company and the period of the report's head.
  void FormCreate() override;
  void B_ImprimeClick();
  // Fills the report's head with the company and the period.
  void RelatorioBeforePrint();
  // Closes and reopens Q_Inconsistencia and shows its rows in the grid; returns the number of rows.
  int ReabreInconsistencias();

  QAction* ToolButton1;
  QToolButton* B_Imprime;
  QTableView* cxGrid1;
  QLabel* lblTotal;  // the grid's footer under "Empresa": "Total:" and the row count

  est03::db::Query Q_Inconsistencia;
  est03::ui::QueryTableModel* DS_Inconsistencia;
  est03::report::QueryPipeline Q_Relatorio{Q_Inconsistencia};
  std::unique_ptr<est03::report::Report> Relatorio;

  QString sEmpresaContabil;
  QString sPeriodoContabil;
};
