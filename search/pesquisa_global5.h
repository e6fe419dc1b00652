// The single-value search dialog that the report's filter fields open to choose one code. One shared
// instance lives from module load to LibExit and every lookup reuses it.
#pragma once

#include <QDialog>

class TF_PesquisaGlobal5 : public QDialog {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
};

// The shared instance, from module load to LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
