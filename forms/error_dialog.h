// The application-wide error dialog. Translate is the handler that the host's database handoff installs on the
// error path: it asks the database for the message the user reads, keeps the error's own text as the technical
// message (the pop-up menu copies both to the clipboard) and shows the borderless dialog. An error of the
// database's online accounting check ("CTB_ONLINE") shows the listing of accounting inconsistencies instead.
#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

class TF_Erro : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Erro(QWidget* parent = nullptr);

  // The error path's handler: the error counts as handled when it returns. An error raised while the dialog is
  // open goes to standard error instead of opening the dialog again.
  void Translate(QObject* Sender, const std::exception& E);

  void SpeedButton1Click();
  void Copiarinformaestcnicas1Click();

  QLabel* Image1;
  QLabel* Image2;
  QPlainTextEdit* Memo1;
  QToolButton* SpeedButton1;
  QMenu* PopupMenu1;
  QAction* Copiarinformaestcnicas1;
  QAction* Fechar1;

  // The technical text of the last message shown.
  QString sMensagemTecnica;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The accounting path: records the inconsistencies, lists them when there are any, and empties the table
  // however the listing ends.
  void ProcessaInconsistencias();
  // locked: the error is a lock that outlasted the database driver's wait.
  void ShowMessage(const QString& technical, bool locked = false);

  bool showing_ = false;
};

// The shared instance, from module load to LibExit.
extern TF_Erro* F_Erro;
