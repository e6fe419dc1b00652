// The caller's statement becomes an inline view followed by the two marker lines, so that a search and an
// ordering each replace one line of their own and a ROWID column can be kept for the result but not shown.
#include "search/global_search5.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "forms/messages.h"

using est03::Variant;
using namespace est03::search;

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : SearchDialog("F_PesquisaGlobal5", SearchOperators(), parent) {}

Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const QString& OrderField, const SqlParams& params) {
  const est03::db::ClosedAtEnd closeAtEnd(Query);
  openList(SQL, OrderField, params);

  setSearchBarShown(Style == pgWordSearch);
  if (Style == pgWordSearch) {
    fillColumns();
    ComboBox1->setCurrentIndex(DefaultField - 1 < ComboBox1->count() ? DefaultField - 1 : -1);
    for (int i = ComboBox1->count(); i-- > 0;) {
      if (ComboBox1->itemText(i).toUpper() == "ROWID") {
        ComboBox1->removeItem(i);
        break;
      }
    }
    ComboBox2->setCurrentIndex(DefaultOperator - 1);
    Tag = 1;
  } else {
    Tag = 0;
  }

  setResult(Rejected);
  if (est03::ui::ShowModal(*this) != Accepted) return Variant::Null();
  const int row = currentRow();
  if (row < 0 || ResultField < 1 || ResultField > rows->fieldCount()) return Variant::Null();
  return rows->value(row, ResultField - 1);
}

void TF_PesquisaGlobal5::QueryAfterOpen() { hideRowIdColumns(); }

void TF_PesquisaGlobal5::FormShow() { focusSearchOrGrid(Tag == 1); }

void TF_PesquisaGlobal5::B_LocalizaClick() {
  SearchDialog::B_LocalizaClick();
  if (rows->rowCount() == 1) {
    goFirst();
    acceptNow();
  } else {
    goFirst();
  }
}
