// The application-wide error path with real widgets: errors raised by handlers the module connects, and by a
// window's own event code, reach the installed handler; before one is installed they go to standard error;
// nothing ever escapes into Qt's event loop.
#include "forms/error_path.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <stdexcept>

#include "db/errors.h"

namespace est03::ui {
namespace {

// One call of the installed handler: the object it was given and the exception's what() text.
struct Reported {
  QObject* sender;
  std::string message;
};

// Every test starts with a handler that only records calls. TearDown clears the handler and
// removes the event guard, so neither carries over into the next test.
class ErrorPathTest : public testing::Test {
 protected:
  void SetUp() override {
    SetExceptionHandler([this](QObject* sender, const std::exception& e) {
      reported_.push_back({sender, e.what()});
    });
  }
  void TearDown() override {
    ClearExceptionHandler();
    RemoveEventGuard();
  }
  std::vector<Reported> reported_;
};

TEST_F(ErrorPathTest, AnErrorInAClickHandlerReachesTheHandlerWithItsSender) {
  struct Case {
    const char* what;
    std::function<void()> raise;
    const char* message;
  };
  // The third case throws an int. The handler still gets a std::exception, whose text is the fixed
  // "Erro desconhecido."
  const Case cases[] = {
      {"standard error", [] { throw std::runtime_error("falhou"); }, "falhou"},
      {"database error", [] { throw DatabaseError("ORA-00942: table or view does not exist"); },
       "ORA-00942: table or view does not exist"},
      {"not a standard exception", [] { throw 42; }, "Erro desconhecido."},
  };
  for (const Case& c : cases) {
    reported_.clear();
    // A fresh button per case, so handlers connected in an earlier pass never fire again.
    QPushButton button("&Visualiza");
    // The context object passed here, the button, is what the handler receives as sender.
    Connect(&button, &QPushButton::clicked, &button, c.raise);
    QTest::mouseClick(&button, Qt::LeftButton);
    // ASSERT rather than EXPECT, so reported_[0] is never read from an empty vector.
    ASSERT_EQ(reported_.size(), 1u) << c.what;
    EXPECT_EQ(reported_[0].message, c.message) << c.what;
    EXPECT_EQ(reported_[0].sender, &button) << c.what;
  }
}

TEST_F(ErrorPathTest, HandlersReceiveTheLeadingSignalArgumentsTheyAsk) {
  QSpinBox box;
  int seen = -1, calls = 0;
  // valueChanged carries one int. This handler takes it, and the next takes nothing, and both must
  // connect and run.
  Connect(&box, &QSpinBox::valueChanged, &box, [&](int value) { seen = value; });
  Connect(&box, &QSpinBox::valueChanged, &box, [&] { ++calls; });
  box.setValue(7);
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(reported_.empty());
}

TEST_F(ErrorPathTest, BeforeAHandlerIsInstalledErrorsGoToStandardError) {
  // With no handler installed, the error goes to standard error as "est03: " followed by what().
  ClearExceptionHandler();
  QPushButton button;
  Connect(&button, &QPushButton::clicked, &button, [] { throw std::runtime_error("sem manipulador"); });
  testing::internal::CaptureStderr();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "est03: sem manipulador\n");
}

TEST_F(ErrorPathTest, AFailingHandlerLeavesBothMessagesOnStandardError) {
  // The handler itself throws. The original message is printed first, then the handler's own.
  SetExceptionHandler([](QObject*, const std::exception&) { throw std::runtime_error("o diálogo falhou"); });
  QPushButton button;
  Connect(&button, &QPushButton::clicked, &button, [] { throw std::runtime_error("erro original"); });
  testing::internal::CaptureStderr();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "est03: erro original\nest03: o diálogo falhou\n");
}

// A window whose own event code fails, as an overridden handler might.
class FailingWidget : public QWidget {
 public:
  bool event(QEvent* e) override {
    // Only User events throw, so the widget's construction and ordinary events go through
    // QWidget::event.
    if (e->type() == QEvent::User) throw std::runtime_error("evento da janela");
    return QWidget::event(e);
  }
};

TEST_F(ErrorPathTest, TheEventGuardCatchesWhatAWindowLetThrough) {
  // With a null filter the guard still covered this window.
  InstallEventGuard(nullptr);
  FailingWidget window;
  QEvent event(QEvent::User);
  // The guard swallows the throw, and sendEvent returns true.
  EXPECT_TRUE(QCoreApplication::sendEvent(&window, &event));
  ASSERT_EQ(reported_.size(), 1u);
  EXPECT_EQ(reported_[0].message, "evento da janela");
  EXPECT_EQ(reported_[0].sender, &window);
}

TEST_F(ErrorPathTest, TheEventGuardLeavesObjectsThatAreNotTheModulesAlone) {
  FailingWidget ours;
  QPushButton theirs;
  int asked = 0;
  // The filter is asked about objects as events arrive. Only &ours counts as the module's.
  InstallEventGuard([&](const QObject* o) {
    ++asked;
    return o == &ours;
  });
  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(&theirs, &event);
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(reported_.empty());
  QCoreApplication::sendEvent(&ours, &event);
  EXPECT_EQ(reported_.size(), 1u);
  // Removing it here and again in TearDown is expected to be harmless.
  RemoveEventGuard();
  asked = 0;
  QCoreApplication::sendEvent(&theirs, &event);
  EXPECT_EQ(asked, 0) << "removed: no longer consulted";
}

}  // namespace
}  // namespace est03::ui
