// The window itself: caption and size; its controls and search come with the search dialogs.
#include "search/pesquisa_global.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent) {
  setObjectName("F_PesquisaGlobal");
  setWindowTitle("Pesquisa ");
  resize(540, 438);
}
