// Caption and size of the shared search window; the search dialog work builds its grid and search bar on it.
#include "search/pesquisa_global5.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : QDialog(parent) {
  setObjectName("F_PesquisaGlobal5");
  setWindowTitle("Pesquisa ");
  resize(540, 438);
}
