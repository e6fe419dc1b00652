// The application-wide error dialog. Translate is the handler that the host's database handoff installs on the
// error path; it keeps the error's own text as the technical message and shows the message in the dialog.
#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <exception>

class QPlainTextEdit;
class QPushButton;

class TF_Erro : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Erro(QWidget* parent = nullptr);

  // The error path's handler: the error counts as handled when it returns.
  void Translate(QObject* Sender, const std::exception& E);

  QPlainTextEdit* Memo1;
  QPushButton* SpeedButton1;
  QString sMensagemTecnica;
};

// The shared instance, from module load to LibExit.
extern TF_Erro* F_Erro;
