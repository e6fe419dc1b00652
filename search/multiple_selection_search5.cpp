// Built on the single-value dialog's statement wrapping; the grid's own row selection is what the user
// chooses, so every reopening of the query starts with nothing selected.
#include "search/multiple_selection_search5.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <set>

#include "forms/error_path.h"
#include "forms/messages.h"

using namespace est03::search;

TF_PesquisaMultiplaSelecao5::TF_PesquisaMultiplaSelecao5(QWidget* parent)
    : SearchDialog("F_PesquisaMultiplaSelecao5", SearchOperators(), parent) {
  resize(506, 360);
  // Extended selection lets Ctrl and Shift pick any set of rows; goFirst checks for this mode so
  // that it moves to a row without selecting it.
  DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  B_SelecionarTudo = est03::ui::AddToolButton(ToolBar1, "B_SelecionarTudo", "Selecionar &Tudo", "");
  B_SelecionarTudo->setFixedWidth(120);
  est03::ui::Connect(B_SelecionarTudo, &QToolButton::clicked, this, [this] { B_SelecionarTudoClick(); });
}

std::optional<QStringList> TF_PesquisaMultiplaSelecao5::Open(const QString& SQL, int ResultField, int DefaultField,
                                                             int DefaultOperator, pgStyleMultiplaSelecao Style,
                                                             const QString& OrderField, const SqlParams& params) {
  const est03::db::ClosedAtEnd closeAtEnd(Query);
  openList(SQL, OrderField, params);
  const bool searchBar = Style == pgWordSearchMultiplaSelecao;
  setSearchBarShown(searchBar);
  Tag = searchBar ? 1 : 0;
  if (searchBar) {
    fillColumns();
    // DefaultField counts from 1; a value past the last column leaves no column chosen (index -1).
    ComboBox1->setCurrentIndex(DefaultField - 1 < ComboBox1->count() ? DefaultField - 1 : -1);
    // Walks from the end and removes only the last ROWID entry, so the column list does not offer
    // it while the grid still holds the column.
    for (int i = ComboBox1->count(); i-- > 0;) {
      if (ComboBox1->itemText(i).toUpper() == "ROWID") {
        ComboBox1->removeItem(i);
        break;
      }
    }
    ComboBox2->setCurrentIndex(DefaultOperator - 1);
  }

  // Starts from Rejected, so only a done(Accepted) from OK, Enter, a double click or a one-row
  // search makes Open return values.
  setResult(Rejected);
  if (est03::ui::ShowModal(*this) != Accepted) return std::nullopt;
  QStringList chosen;
  // A result column outside 1..fieldCount gives an empty list rather than nothing, so the caller
  // still sees that the dialog was accepted.
  if (ResultField < 1 || ResultField > rows->fieldCount()) return chosen;
  std::set<int> selected;
  // selectedIndexes holds one index per selected cell, so a row selected across three columns
  // gives three entries; the set keeps each row once, in ascending order.
  for (const QModelIndex& index : DBGrid1->selectionModel()->selectedIndexes()) selected.insert(index.row());
  if (selected.size() == 1) {
    chosen << QString::fromStdString(rows->value(currentRow(), ResultField - 1).toString());
  } else {
    for (int row : selected) chosen << QString::fromStdString(rows->value(row, ResultField - 1).toString());
  }
  return chosen;
}

// Reloading the rows resets the grid's selection, so every new list starts with nothing selected.
void TF_PesquisaMultiplaSelecao5::QueryAfterOpen() { hideRowIdColumns(); }

void TF_PesquisaMultiplaSelecao5::FormShow() { focusSearchOrGrid(Tag == 1); }

void TF_PesquisaMultiplaSelecao5::B_LocalizaClick() {
  SearchDialog::B_LocalizaClick();
  goFirst();
  // goFirst selects nothing in this grid, so the single row is selected here; without this, Open
  // would find no selected row and return an empty list.
  if (rows->rowCount() == 1) {
    DBGrid1->selectRow(0);
    acceptNow();
  }
}

void TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick() {
  if (rows->rowCount() == 0) return;
  DBGrid1->selectAll();
  // NoUpdate makes the last row current without changing the selection that selectAll just made.
  DBGrid1->selectionModel()->setCurrentIndex(rows->index(rows->rowCount() - 1, 0), QItemSelectionModel::NoUpdate);
}
