// Caption and size of the shared search window; the search dialog work builds its grid and search bar on it.
#include "search/pesquisa_global.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent) {
  setObjectName("F_PesquisaGlobal");
  setWindowTitle("Pesquisa ");
  resize(540, 438);
}
