// The search dialog with check-box selection and active/inactive filtering. One shared instance lives from
// module load to LibExit. The caller writes its statement into parametrosPesquisa and calls Open; after every
// call the parameters are back at their reset values.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "search/search_dialog.h"

class QCheckBox;
class QFrame;
class QToolButton;

struct TParametrosPesquisa {
  QString Sql;
  est03::Variant ResultField = 1;
  est03::Variant DefaultField = 2;
  est03::Variant DefaultOperator = 3;
  // The status column (1 active, 0 inactive); empty: ATIVO when the statement mentions it.
  QString nomeCampoAtivo;
  est03::search::pgStyle Style = est03::search::pgWordSearch;
  // Rows can be ticked in the first column, named SEL, and every ticked value is returned.
  bool utilizaMultiplasSelecao = false;
  // Values of Sql's own parameters, bound before every opening.
  est03::search::SqlParams parametros;
};

class TF_PesquisaGlobal5Report : public est03::search::SearchDialog {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

  // The chosen values as texts (one in single selection, the ticked ones in multiple selection), or nothing
  // on cancel or when the list cannot be prepared or read; such an error is not shown.
  std::optional<QStringList> Open();
  void LimpaParametros();
  // Opens the caller's statement, wrapped with the marker lines.
  void MontaConsulta();

  void FormShow() override;
  // Needs a status ticked when the status filter is shown; always starts from the caller's statement; a
  // search that leaves exactly one row accepts it.
  void B_LocalizaClick() override;
  void chkAtivosClick();
  void chkInativosClick();
  void cxGrid1DBTableView1DblClick();
  void b_SelecionarTodosClick();
  void b_DesmarcarTodosClick();
  void b_InverterSelecaoClick();
  void QueryAfterOpen() override;

  TParametrosPesquisa parametrosPesquisa;

  QFrame* pnlAtivo;
  QCheckBox* chkAtivos;
  QCheckBox* chkInativos;
  QFrame* pnlMultiplasSelecao;
  QToolButton* b_SelecionarTodos;
  QToolButton* b_DesmarcarTodos;
  QToolButton* b_InverterSelecao;
  int Tag = 0;

 private:
  std::vector<std::string> wrappedStatement() const;
  // Sets every row's tick from its current one; keeps the current row.
  void tickAll(const std::function<bool(bool)>& tick);
  QString statusField_;
};

// The shared instance, from module load to LibExit.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
