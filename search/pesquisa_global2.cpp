// The window itself: caption and size; its controls and search come with the search dialogs.
#include "search/pesquisa_global2.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : QDialog(parent) {
  setObjectName("F_PesquisaGlobal2");
  setWindowTitle("Pesquisa ");
  resize(540, 438);
}
