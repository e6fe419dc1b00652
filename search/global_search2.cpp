/*
 * Builds the older search dialog on SearchDialog with its own operator list, renaming the base
 * search button to B_Pesquisa. Open loads the caller's statement with no first order and shows the
 * search bar only for pgWordSearch. It returns the chosen row's ResultField value (1-based), or
 * null on cancel, with no current row or with ResultField out of range. FormShow puts focus on the
 * search text when the bar is visible, else on the grid.
 */
#include "search/global_search2.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "forms/messages.h"

using est03::Variant;
using namespace est03::search;

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {

// Made on each call, like the newer dialogs' list (the shared dialogs are built while the library loads).
QStringList Operators() { return {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}; }

}  // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : SearchDialog("F_PesquisaGlobal2", Operators(), parent) {
  B_Pesquisa = B_Localiza;
  B_Pesquisa->setObjectName("B_Pesquisa");
  B_Pesquisa->setText("&Pesquisar");
}

Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const SqlParams& params) {
  const est03::db::ClosedAtEnd closeAtEnd(Query);
  openList(SQL, QString(), params);
  setSearchBarShown(Style == pgWordSearch);
  if (Style == pgWordSearch) {
    fillColumns();
    // DefaultField 0, or one past the last column, gives index -1 and no column selected.
    ComboBox1->setCurrentIndex(DefaultField - 1 < ComboBox1->count() ? DefaultField - 1 : -1);
    ComboBox2->setCurrentIndex(DefaultOperator - 1);
  }
  setResult(Rejected);
  if (est03::ui::ShowModal(*this) != Accepted) return Variant::Null();
  const int row = currentRow();
  if (row < 0 || ResultField < 1 || ResultField > rows->fieldCount()) return Variant::Null();
  return rows->value(row, ResultField - 1);
}

void TF_PesquisaGlobal2::FormShow() {
  if (Panel1->isVisibleTo(this)) {
    Word_Search->setFocus();
    Word_Search->selectAll();
  } else {
    DBGrid1->setFocus();
  }
}
