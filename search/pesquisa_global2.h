// The older search dialog with the search bar (column, operator, text, letter case). Created once at module
// load and kept, hidden, until LibExit.
#pragma once

#include <QDialog>

class TF_PesquisaGlobal2 : public QDialog {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
};

// The shared instance, from module load to LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
