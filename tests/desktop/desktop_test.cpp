// The module's windows on a real X display with a window manager (openbox, started by run_desktop_tests.sh on
// a private Xvfb): the error dialog opens centred on the screen every time it is shown, its message's menu opens
// at the mouse, and when a field's exit check refuses as the user clicks another control, the dialog takes the
// keyboard (Enter closes it).
// Mouse and keys come from xdotool, as a user's would: through the X server and the window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

#include "forms/base_forms.h"
#include "forms/error_dialog.h"
#include "forms/error_path.h"
#include "forms/messages.h"

namespace {

void Xdotool(const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

// Waits, with events processed, until done() holds or the time is up.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QTest::qWait(20);
  return done();
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X display with a window manager (run_desktop_tests.sh)";
    dialog_ = std::make_unique<TF_Erro>();
    est03::ui::SetExceptionHandler(
        [this](QObject* sender, const std::exception& e) { dialog_->Translate(sender, e); });
  }
  void TearDown() override { est03::ui::ClearExceptionHandler(); }

  // Runs check while the dialog is up (once the window manager has placed it), then closes it if still open.
  void WhileShown(const std::function<void()>& check) {
    QTimer::singleShot(0, [this, check] {
      EXPECT_TRUE(WaitUntil([this] { return dialog_->isVisible(); })) << "the dialog is shown";
      QTest::qWait(300);
      check();
      if (dialog_->isVisible()) dialog_->reject();
    });
  }

  std::unique_ptr<TF_Erro> dialog_;
};

TEST_F(DesktopTest, TheErrorDialogIsCentredOnTheScreenEveryTime) {
  const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
  for (int shown = 1; shown <= 3; ++shown) {
    SCOPED_TRACE(shown);
    WhileShown([&] {
      auto off = [&] { return dialog_->frameGeometry().center() - screen; };
      // The window manager's placement and the dialog's own move take their time on a busy machine.
      WaitUntil([&] { return std::abs(off().x()) <= 2 && std::abs(off().y()) <= 2; }, 3000);
      EXPECT_LE(std::abs(off().x()), 2) << off().x();
      EXPECT_LE(std::abs(off().y()), 2) << off().y();
    });
    dialog_->Translate(nullptr, std::runtime_error("Comando SQL inválido."));
  }
}

// A right click on the message opens its menu where the mouse is.
TEST_F(DesktopTest, TheMessagesMenuOpensAtTheMouse) {
  for (const QPoint offset : {QPoint(-100, -20), QPoint(120, 30)}) {
    WhileShown([&] {
      const QPoint at = dialog_->Memo1->mapToGlobal(dialog_->Memo1->rect().center() + offset);
      Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3"});
      ASSERT_TRUE(WaitUntil([&] { return dialog_->PopupMenu1->isVisible(); }));
      QTest::qWait(200);
      const QPoint corner = dialog_->PopupMenu1->geometry().topLeft(), mouse = QCursor::pos();
      EXPECT_LE((corner - mouse).manhattanLength(), 4) << corner.x() << "," << corner.y();
      dialog_->PopupMenu1->hide();
    });
    dialog_->Translate(nullptr, std::runtime_error("Comando SQL inválido."));
  }
}

// The exit check refuses either by raising an error (the error dialog) or with a message box of its own; the
// user's button is still down on the other control when the dialog comes up.
TEST_F(DesktopTest, AFieldsExitCheckTakesTheKeyboardWhenTheUserClicksElsewhere) {
  for (const bool raises : {true, false}) {
    SCOPED_TRACE(raises ? "error dialog" : "message box");
    TF_Single_Form5 window;
    auto* body = new QWidget(&window);
    auto* layout = new QVBoxLayout(body);
    auto* first = new QLineEdit(QStringLiteral("9999"), body);
    auto* second = new QLineEdit(body);
    layout->addWidget(first);
    layout->addWidget(second);
    window.bodyLayout()->addWidget(body);
    int refusals = 0;
    window.setExitHandler(first, [&] {
      ++refusals;
      if (raises) throw std::runtime_error("Linha de Produto não cadastrada");
      est03::ui::MessageDlg(QStringLiteral("Linha de Produto não cadastrada"), est03::ui::MsgKind::Warning);
    });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTest::qWait(300);

    // The dialog's steps run from a timer: the click below opens it inside its own modal loop.
    enum { Waiting, Shown, EnterSent, Done } step = Waiting;
    bool activeWhenShown = false, closedByEnter = false;
    QElapsedTimer since;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (step == Waiting && modal && modal != &window) {
        step = Shown;
        since.start();
        Xdotool({"mouseup", "1"});  // the user lets go of the button once the dialog is up
      } else if (step == Shown && ((modal && modal->isActiveWindow() && (!raises || dialog_->Memo1->hasFocus())) ||
                                   since.elapsed() > 3000)) {
        activeWhenShown = modal && modal->isActiveWindow() && (!raises || dialog_->Memo1->hasFocus());
        step = EnterSent;
        since.restart();
        Xdotool({"key", "Return"});
      } else if (step == EnterSent && (!modal || since.elapsed() > 3000)) {
        closedByEnter = !modal;
        if (auto* open = qobject_cast<QDialog*>(modal)) open->reject();
        step = Done;
      }
    });
    poll.start(20);
    const QPoint at = second->mapToGlobal(second->rect().center());
    Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "mousedown", "1"});
    WaitUntil([&] { return step == Done; }, 15000);
    EXPECT_TRUE(activeWhenShown) << "the dialog has the keyboard";
    EXPECT_TRUE(closedByEnter) << "Enter closed the dialog";
    EXPECT_EQ(refusals, 1);
  }
}

}  // namespace
