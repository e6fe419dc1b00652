// The message and dialog service every window of the module goes through for its message boxes (warning,
// error, information, confirmation; title; buttons) and its modal shows. The default service shows QMessageBox
// and runs exec(); a test installs a RecordingMessageService, which records each box and each modal show and
// answers them at once, so that every window runs offscreen without blocking.
#pragma once

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace est03::ui {

// The icon of a box and, without an explicit title, its standard title.
enum class MsgKind { Warning, Error, Information, Confirmation };

enum MsgButton : unsigned {
  kNoButton = 0,
  kYes = 1u << 0,
  kNo = 1u << 1,
  kOk = 1u << 2,
  kCancel = 1u << 3,
  kAbort = 1u << 4,
  kRetry = 1u << 5,
  kIgnore = 1u << 6,
  kAll = 1u << 7,
  kNoToAll = 1u << 8,
  kYesToAll = 1u << 9,
  kHelp = 1u << 10,
};
using MsgButtons = unsigned;  // a set of MsgButton

struct MessageRequest {
  MsgKind kind = MsgKind::Information;
  QString title;  // empty: the standard title of the kind in the active language
  QString text;
  MsgButtons buttons = kOk;
};

class MessageService {
 public:
  virtual ~MessageService() = default;
  // Shows one box and returns the button that closed it.
  virtual MsgButton showMessage(const MessageRequest& request) = 0;
  // Shows dialog modally until it closes; returns its result code.
  virtual int showModal(QDialog& dialog) = 0;
};

// The service in force: the one installed last, or the default one.
MessageService& Messages();
// Installs service (not owned) until it is removed; nullptr restores the default.
void SetMessageService(MessageService* service);

// Standard titles ("Warning", "Error", "Information", "Confirm") and button captions ("&Yes", "OK", ...) of
// the active language: English texts for Portuguese and English (through the toolkit's localizer), Spanish
// for Spanish.
QString StandardTitle(MsgKind kind);
QString StandardButtonText(MsgButton button);

// Shortcuts for the windows: one box with the standard title.
MsgButton MessageDlg(const QString& text, MsgKind kind, MsgButtons buttons = kOk);
// One box with the given title.
MsgButton MessageBoxWithTitle(const QString& text, const QString& title, MsgKind kind, MsgButtons buttons = kOk);
int ShowModal(QDialog& dialog);

// The module being released under its own windows: the modal loops the default service runs end as if the
// user cancelled them, and later ones end at once without showing anything, until AllowModalLoops.
void EndModalLoops();
void AllowModalLoops();

// For tests: records boxes and modal shows and answers them without showing anything.
class RecordingMessageService : public MessageService {
 public:
  struct Box {
    MsgKind kind;
    QString title;  // as it would be shown (the standard title filled in)
    QString text;
    MsgButtons buttons;
  };
  struct ModalShow {
    QString className;
    QString objectName;
    QString windowTitle;
  };

  // Installs itself for its lifetime.
  RecordingMessageService();
  ~RecordingMessageService() override;

  MsgButton showMessage(const MessageRequest& request) override;
  int showModal(QDialog& dialog) override;

  std::vector<Box> boxes;
  std::vector<ModalShow> modalShows;
  // Answers to the next boxes, in order; without one, a box is answered with OK, Yes or its first button.
  std::deque<MsgButton> answers;
  // Runs a modal show (the dialog is not shown); its result is the show's result. Without it a modal show is
  // rejected.
  std::function<int(QDialog&)> onModal;

 private:
  MessageService* previous_;
};

}  // namespace est03::ui
