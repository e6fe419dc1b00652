// The error dialog: a borderless box with the message and an OK button.
#include "forms/erro.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/error_path.h"
#include "forms/messages.h"

TF_Erro* F_Erro = nullptr;

// Frameless, so the dialog has no title bar to close it by; the OK button, wired below through
// Connect so that an error in its handler reaches the error path, accepts it.
TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
  setObjectName("F_Erro");
  setWindowTitle("Mensagem");
  resize(479, 208);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  SpeedButton1 = new QPushButton("&OK", this);
  SpeedButton1->setObjectName("SpeedButton1");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1);
  layout->addWidget(SpeedButton1, 0, Qt::AlignHCenter);
  est03::ui::Connect(SpeedButton1, &QPushButton::clicked, this, [this] { accept(); });
}

// The sender is ignored. E.what() is read as UTF-8, kept as the technical message and shown as is;
// the modal run means Translate returns only once the user closes the dialog.
void TF_Erro::Translate(QObject*, const std::exception& E) {
  sMensagemTecnica = QString::fromUtf8(E.what());
  Memo1->setPlainText(sMensagemTecnica);
  est03::ui::ShowModal(*this);
}
