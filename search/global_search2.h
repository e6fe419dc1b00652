// The older search dialog with the search bar (column, operator, text, letter case). Created once at module
// load and kept, hidden, until LibExit. Unlike the newer one it adds no first order, shows every column and
// never closes by itself after a search.
#pragma once

#include <QString>

#include "search/search_dialog.h"

class TF_PesquisaGlobal2 : public est03::search::SearchDialog {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

  // As the newer dialog's Open, without the first order.
  est03::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                      est03::search::pgStyle Style, const est03::search::SqlParams& params = {});
  void FormShow() override;

  QToolButton* B_Pesquisa;
};

// The shared instance, from module load to LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
