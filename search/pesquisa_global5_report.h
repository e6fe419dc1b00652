// The search dialog with check-box selection and active/inactive filtering. One shared instance lives from
// module load to LibExit.
#pragma once

#include <QDialog>

class TF_PesquisaGlobal5Report : public QDialog {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
};

// The shared instance, from module load to LibExit.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
