// The older search dialog driven by a statement with a search parameter: the caller puts into Query a
// statement with the text parameter WordSearch, sets ResultField and WordSearch and calls Open. Created once at
// module load and kept, hidden, until LibExit. OrdenaPorColuna orders any search grid by a column title.
#pragma once

#include <QString>
#include <vector>

#include "search/search_dialog.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace est03::search {
// Orders the query behind grid by column: ascending, then descending on a second click, ascending again on a
// third. A statement the ordering breaks gives "Erro no filtro!" and is put back as it was.
void OrdenaPorColuna(QTableView* grid, int column);
}  // namespace est03::search

class TF_PesquisaGlobal : public TF_Global_Form5 {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

  // The chosen row's value in column ResultField, or null on cancel; Results receives every column of it.
  est03::Variant Open();
  // Entry index (1-based) of Results.
  est03::Variant GetResults(int index) const;

  void FormShow() override;
  void B_PesquisaClick();
  void B_OKClick();
  void B_CancelaClick();

  int ResultField = 1;
  bool WordSearch = false;
  std::vector<est03::Variant> Results;
  QWidget* TableForm = nullptr;

  est03::db::Query Query;
  est03::search::RowsModel* rows;
  QToolButton* B_OK;
  QToolButton* B_Cancela;
  QToolButton* B_Tabela;
  QFrame* Panel1;
  QLineEdit* Word_Search;
  QToolButton* B_Pesquisa;
  QLabel* Label1;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QRadioButton* RadioButton3;
  QTableView* DBGrid1;
  QMenu* PopupMenu1;
  QAction* Pesquisar1;
  QAction* OK1;
  QAction* Cancela1;
  QMenu* PopupMenu2;
  QAction* Localizar1;

 protected:
  void FormKeyDown(int& key) override;

 private:
  void reopen();
};

// The shared instance, from module load to LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
