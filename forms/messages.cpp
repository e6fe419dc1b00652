// Default and recording message services. The standard titles and buttons follow the module's language: the
// toolkit's English texts for Portuguese and English (which the localizer of the deployment may translate), the
// module's own table for Spanish. The windows ask in Portuguese; both services show the module's translation
// of the text and title in the active language.
#include "forms/messages.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <utility>

#include "forms/language.h"
#include "forms/window_texts.h"

namespace est03::ui {
namespace {

struct ButtonInfo {
  MsgButton button;
  QMessageBox::ButtonRole role;
  const char* english;
  const char* spanish;
};

// In the order the buttons stand in a box.
constexpr std::array<ButtonInfo, 11> kButtons = {{
    {kYes, QMessageBox::YesRole, "&Yes", "&Sí"},
    {kNo, QMessageBox::NoRole, "&No", "&No"},
    {kOk, QMessageBox::AcceptRole, "OK", "OK"},
    {kCancel, QMessageBox::RejectRole, "Cancel", "Cancelar"},
    {kAbort, QMessageBox::RejectRole, "&Abort", "&Abortar"},
    {kRetry, QMessageBox::AcceptRole, "&Retry", "&Reintente"},
    {kIgnore, QMessageBox::AcceptRole, "&Ignore", "&Pasar por alto"},
    {kAll, QMessageBox::YesRole, "&All", "&Todo"},
    {kNoToAll, QMessageBox::NoRole, "N&o to All", "N&o a todo"},
    {kYesToAll, QMessageBox::YesRole, "Yes to &All", "Sí &a todo"},
    {kHelp, QMessageBox::HelpRole, "&Help", "&Ayudar"},
}};

// The window manager's share of a title bar: an icon and three buttons, with their gaps.
constexpr int kTitleBarDecorations = 120;

QString Localized(const char* english) { return QCoreApplication::translate("MessageService", english); }

MessageRequest InActiveLanguage(MessageRequest request) {
  request.text = TranslatedMessage(request.text, ActiveLanguage());
  request.title = TranslatedMessage(request.title, ActiveLanguage());
  return request;
}

MsgButton DefaultAnswer(MsgButtons buttons) {
  if (buttons & kOk) return kOk;
  if (buttons & kYes) return kYes;
  for (const ButtonInfo& b : kButtons)
    if (buttons & b.button) return b.button;
  return kOk;
}

// The dialogs whose modal loops the default service runs, the innermost last, and whether they must end.
struct ModalLoops {
  std::vector<QPointer<QDialog>> running;
  bool ending = false;
};

ModalLoops& Loops() {
  static ModalLoops loops;
  return loops;
}

int RunModal(QDialog& dialog) {
  ModalLoops& loops = Loops();
  if (loops.ending) return QDialog::Rejected;
  loops.running.emplace_back(&dialog);
  const int result = dialog.exec();
  loops.running.pop_back();
  return result;
}

// A box sizes itself to its text; a short text under a long title (".:: Processo Concluído ::.") would leave
// the window manager too narrow a title bar, and it cuts the title. The box is made wide enough for the title in
// a bold face (window managers draw titles bold), its icon and three title-bar buttons.
void KeepTitleWhole(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  QFont bold = box.font();
  bold.setBold(true);
  const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarDecorations;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
}

class DefaultMessageService : public MessageService {
 public:
  MsgButton showMessage(const MessageRequest& asked) override {
    const MessageRequest request = InActiveLanguage(asked);
    MsgButtons buttons = request.buttons ? request.buttons : kOk;
    QMessageBox box;
    switch (request.kind) {
      case MsgKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
      case MsgKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
      case MsgKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
      case MsgKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    box.setWindowTitle(request.title.isEmpty() ? StandardTitle(request.kind) : request.title);
    box.setText(request.text);
    std::vector<std::pair<QAbstractButton*, MsgButton>> added;
    for (const ButtonInfo& b : kButtons)
      if (buttons & b.button) added.emplace_back(box.addButton(StandardButtonText(b.button), b.role), b.button);
    QAbstractButton* preferred = nullptr;
    for (auto& [widget, button] : added)
      if (button == DefaultAnswer(buttons)) preferred = widget;
    box.setDefaultButton(qobject_cast<QPushButton*>(preferred));
    KeepTitleWhole(box);
    RunModal(box);
    for (auto& [widget, button] : added)
      if (box.clickedButton() == widget) return button;
    // Closed without a button (Esc or the window's close box): the cancelling answer when there is one.
    for (MsgButton b : {kCancel, kNo, kOk})
      if (buttons & b) return b;
    return DefaultAnswer(buttons);
  }

  int showModal(QDialog& dialog) override { return RunModal(dialog); }
};

MessageService*& Installed() {
  static MessageService* service = nullptr;
  return service;
}

}  // namespace

MessageService& Messages() {
  static DefaultMessageService standard;
  MessageService* s = Installed();
  return s ? *s : standard;
}

void SetMessageService(MessageService* service) { Installed() = service; }

void EndModalLoops() {
  ModalLoops& loops = Loops();
  loops.ending = true;
  for (auto it = loops.running.rbegin(); it != loops.running.rend(); ++it)
    if (QDialog* dialog = it->data()) dialog->done(QDialog::Rejected);
}

void AllowModalLoops() { Loops().ending = false; }

QString StandardTitle(MsgKind kind) {
  const bool spanish = ActiveLanguage() == kSpanish;
  switch (kind) {
    case MsgKind::Warning:
      return spanish ? QStringLiteral("Advertencia") : Localized("Warning");
    case MsgKind::Error:
      return spanish ? QStringLiteral("Error") : Localized("Error");
    case MsgKind::Information:
      return spanish ? QStringLiteral("Información") : Localized("Information");
    case MsgKind::Confirmation:
      return spanish ? QStringLiteral("Confirmar") : Localized("Confirm");
  }
  return {};
}

QString StandardButtonText(MsgButton button) {
  for (const ButtonInfo& b : kButtons)
    if (b.button == button)
      return ActiveLanguage() == kSpanish ? QString::fromUtf8(b.spanish) : Localized(b.english);
  return {};
}

MsgButton MessageDlg(const QString& text, MsgKind kind, MsgButtons buttons) {
  return Messages().showMessage({kind, QString(), text, buttons});
}

MsgButton MessageBoxWithTitle(const QString& text, const QString& title, MsgKind kind, MsgButtons buttons) {
  return Messages().showMessage({kind, title, text, buttons});
}

int ShowModal(QDialog& dialog) { return Messages().showModal(dialog); }

RecordingMessageService::RecordingMessageService() : previous_(Installed()) { SetMessageService(this); }

RecordingMessageService::~RecordingMessageService() { SetMessageService(previous_); }

MsgButton RecordingMessageService::showMessage(const MessageRequest& asked) {
  const MessageRequest request = InActiveLanguage(asked);
  MsgButtons buttons = request.buttons ? request.buttons : kOk;
  boxes.push_back({request.kind, request.title.isEmpty() ? StandardTitle(request.kind) : request.title,
                   request.text, buttons});
  if (answers.empty()) return DefaultAnswer(buttons);
  MsgButton answer = answers.front();
  answers.pop_front();
  return answer;
}

int RecordingMessageService::showModal(QDialog& dialog) {
  modalShows.push_back(
      {QString::fromLatin1(dialog.metaObject()->className()), dialog.objectName(), dialog.windowTitle()});
  int result = onModal ? onModal(dialog) : QDialog::Rejected;
  dialog.setResult(result);
  return result;
}

}  // namespace est03::ui
