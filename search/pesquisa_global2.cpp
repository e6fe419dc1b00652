// Caption and size of the shared search window; the search dialog work builds its grid and search bar on it.
#include "search/pesquisa_global2.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : QDialog(parent) {
  setObjectName("F_PesquisaGlobal2");
  setWindowTitle("Pesquisa ");
  resize(540, 438);
}
