// The message and dialog service: the recording service tests install, and the default one with real message
// boxes offscreen, titles and buttons in the module's three languages.
#include "forms/messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>

#include "forms/language.h"
#include "tests/host/box_answerer.h"

namespace est03::ui {
namespace {

// Each test installs its own dispatcher as the main one and clears it afterwards, so the titles
// follow `dispatcher_` and no language change carries over into the next test.
class MessagesTest : public testing::Test {
 protected:
  void SetUp() override { SetMainDispatcher(&dispatcher_); }
  void TearDown() override { SetMainDispatcher(nullptr); }
  LanguageDispatcher dispatcher_;
};

// With no answers queued, the recorder returns OK for an OK-only box and Yes for a Yes/No box.
// Queued answers are used in order.
TEST_F(MessagesTest, RecordingServiceRecordsEachBoxAndAnswersAtOnce) {
  RecordingMessageService recorder;
  EXPECT_EQ(MessageDlg("Aviso.", MsgKind::Warning), kOk);
  recorder.answers = {kNo};
  EXPECT_EQ(MessageBoxWithTitle("Sobrescrever?", ".:: Processo Concluído ::.", MsgKind::Confirmation, kYes | kNo),
            kNo);
  EXPECT_EQ(MessageDlg("Continuar?", MsgKind::Confirmation, kYes | kNo), kYes) << "answers used up: Yes";
  ASSERT_EQ(recorder.boxes.size(), 3u);
  EXPECT_EQ(recorder.boxes[0].kind, MsgKind::Warning);
  // With this dispatcher's language left unchanged, the standard Warning title is filled in for a
  // box that gave none.
  EXPECT_EQ(recorder.boxes[0].title, "Warning") << "the standard title is filled in";
  EXPECT_EQ(recorder.boxes[0].text, "Aviso.");
  EXPECT_EQ(recorder.boxes[0].buttons, kOk);
  EXPECT_EQ(recorder.boxes[1].title, ".:: Processo Concluído ::.");
  EXPECT_EQ(recorder.boxes[1].buttons, kYes | kNo);
  // No top-level widget exists afterwards, so neither recorded box was ever put on screen.
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0) << "nothing was shown";
}

// Without `onModal` a modal show returns Rejected. With it, the callback's return value becomes
// the dialog's result, and the dialog is left hidden either way.
TEST_F(MessagesTest, RecordingServiceAnswersModalShowsWithoutBlocking) {
  RecordingMessageService recorder;
  QDialog dialog;
  dialog.setObjectName("F_Teste");
  dialog.setWindowTitle("Teste");
  EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
  recorder.onModal = [](QDialog& d) {
    d.setWindowTitle("visto");
    return static_cast<int>(QDialog::Accepted);
  };
  EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
  ASSERT_EQ(recorder.modalShows.size(), 2u);
  EXPECT_EQ(recorder.modalShows[0].className, "QDialog");
  EXPECT_EQ(recorder.modalShows[0].objectName, "F_Teste");
  EXPECT_EQ(recorder.modalShows[0].windowTitle, "Teste");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
}

// The inner recorder takes the calls while it lives. Its destruction puts the outer one back, so
// the second box goes to the outer recorder.
TEST_F(MessagesTest, RecordersNestAndRestoreTheServiceBefore) {
  RecordingMessageService outer;
  {
    RecordingMessageService inner;
    MessageDlg("dentro", MsgKind::Information);
    EXPECT_EQ(inner.boxes.size(), 1u);
  }
  MessageDlg("fora", MsgKind::Information);
  EXPECT_EQ(outer.boxes.size(), 1u);
}

// Portuguese and English give the same titles and button texts here; only Spanish differs.
TEST_F(MessagesTest, StandardTitlesAndButtonsFollowTheLanguage) {
  struct Case {
    int language;
    const char* warning;
    const char* information;
    const char* confirm;
    const char* yes;
    const char* help;
  };
  const Case cases[] = {
      {kPortuguese, "Warning", "Information", "Confirm", "&Yes", "&Help"},
      {kSpanish, "Advertencia", "Información", "Confirmar", "&Sí", "&Ayudar"},
      {kEnglish, "Warning", "Information", "Confirm", "&Yes", "&Help"},
  };
  for (const Case& c : cases) {
    dispatcher_.setActiveLanguage(c.language);
    EXPECT_EQ(StandardTitle(MsgKind::Warning), QString::fromUtf8(c.warning)) << c.language;
    EXPECT_EQ(StandardTitle(MsgKind::Information), QString::fromUtf8(c.information)) << c.language;
    EXPECT_EQ(StandardTitle(MsgKind::Confirmation), QString::fromUtf8(c.confirm)) << c.language;
    EXPECT_EQ(StandardButtonText(kYes), QString::fromUtf8(c.yes)) << c.language;
    EXPECT_EQ(StandardButtonText(kHelp), QString::fromUtf8(c.help)) << c.language;
  }
}

// A real box is shown offscreen. The answerer presses the button whose text it was given, and its
// recorded title, text, icon and button texts are then compared. An empty press closes the box
// without a button, which returns No.
TEST_F(MessagesTest, DefaultServiceShowsARealBoxAndReturnsThePressedButton) {
  struct Case {
    int language;
    const char* press;
    MsgButton pressed;
    const char* title;
    QStringList buttons;
  };
  const Case cases[] = {
      {kSpanish, "&No", kNo, "Confirmar", {"&No", QString::fromUtf8("&Sí")}},
      {kPortuguese, "&Yes", kYes, "Confirm", {"&No", "&Yes"}},
      {kEnglish, "", kNo, "Confirm", {"&No", "&Yes"}},  // closed without a button: the refusing answer
  };
  for (const Case& c : cases) {
    dispatcher_.setActiveLanguage(c.language);
    BoxAnswerer answerer(c.press);
    EXPECT_EQ(MessageDlg(QString::fromUtf8("¿Seguro?"), MsgKind::Confirmation, kYes | kNo), c.pressed)
        << c.language;
    EXPECT_EQ(answerer.title, c.title);
    EXPECT_EQ(answerer.text, QString::fromUtf8("¿Seguro?"));
    EXPECT_EQ(answerer.icon, QMessageBox::Question);
    EXPECT_EQ(answerer.buttons, c.buttons);
  }
}

// Each kind maps to its Qt icon. With no buttons given only OK is shown, and pressing it returns
// kOk.
TEST_F(MessagesTest, DefaultServiceUsesTheKindsIcon) {
  struct Case {
    MsgKind kind;
    QMessageBox::Icon icon;
  };
  for (const Case& c : {Case{MsgKind::Warning, QMessageBox::Warning}, Case{MsgKind::Error, QMessageBox::Critical},
                        Case{MsgKind::Information, QMessageBox::Information}}) {
    BoxAnswerer answerer("OK");
    EXPECT_EQ(MessageBoxWithTitle("Almoxarifado não localizado!", "..:: Atenção ::..", c.kind), kOk);
    EXPECT_EQ(answerer.icon, c.icon);
    EXPECT_EQ(answerer.title, "..:: Atenção ::..");
    EXPECT_EQ(answerer.buttons, QStringList{"OK"});
  }
}

// A window manager draws the title in a bold face beside its icon and buttons (about 100 pixels): a box as
// narrow as a short text would show ".:: Proces… ncluído ::.".
TEST_F(MessagesTest, ABoxIsWideEnoughForItsWholeTitle) {
  // The minimum width is the title's advance in the bold application font plus 100 pixels for the
  // title bar's icon and buttons.
  QFont bold = QApplication::font();
  bold.setBold(true);
  for (const char* title : {".:: Processo Concluído ::.", "..:: Atenção ::.."}) {
    SCOPED_TRACE(title);
    BoxAnswerer answerer("&Yes");
    EXPECT_EQ(MessageBoxWithTitle("Sobrescrever?", QString::fromUtf8(title), MsgKind::Confirmation, kYes | kNo),
              kYes);
    EXPECT_GE(answerer.size.width(), QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(title)) + 100);
  }
}

}  // namespace
}  // namespace est03::ui
