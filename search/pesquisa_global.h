// The older search dialog driven by a statement with a search parameter. Created once at module load and
// kept, hidden, until LibExit.
#pragma once

#include <QDialog>

class TF_PesquisaGlobal : public QDialog {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
};

// The shared instance, from module load to LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
