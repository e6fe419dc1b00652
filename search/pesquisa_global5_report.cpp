// The window itself: caption and size; its controls and search come with the search dialogs.
#include "search/pesquisa_global5_report.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : QDialog(parent) {
  setObjectName("F_PesquisaGlobal5Report");
  setWindowTitle("Pesquisa ");
  resize(526, 380);
}
