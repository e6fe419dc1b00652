// The single-value search dialog that the report's filter fields open to choose one code. One shared
// instance lives from module load to LibExit and every lookup reuses it; between calls it keeps only the
// search text, the letter-case choice and the state of its search button.
#pragma once

#include <QString>

#include "search/search_dialog.h"

class TF_PesquisaGlobal5 : public est03::search::SearchDialog {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

  // Shows the rows of SQL and returns the value of column ResultField (1-based, every column counted) of the
  // row accepted: null on cancel, on an empty list, or when that value is null. DefaultField and
  // DefaultOperator (1-based) preselect the search column and operator; OrderField names the first order.
  // params are the values of SQL's own parameters. A failing statement raises before the window shows.
  est03::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                      est03::search::pgStyle Style, const QString& OrderField,
                      const est03::search::SqlParams& params = {});

  void FormShow() override;
  // A search that leaves exactly one row accepts it.
  void B_LocalizaClick() override;
  void QueryAfterOpen() override;

  // 1 after an Open with the search bar, 0 otherwise.
  int Tag = 0;
};

// The shared instance, from module load to LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
