// Caption and size of the shared search window; the search dialog work builds its grid and search bar on it.
#include "search/pesquisa_global5_report.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : QDialog(parent) {
  setObjectName("F_PesquisaGlobal5Report");
  setWindowTitle("Pesquisa ");
  resize(526, 380);
}
