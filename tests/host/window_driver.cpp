// The window driver of the host tests: a list of steps, each waiting for a window and then acting on it. A timer
// looks for the windows; each action runs as an event of its own, because an action may open a modal window
// and stay inside its loop, where the timer (which Qt never fires again inside its own handler) goes on with the
// next steps. A scenario that stops waiting closes whatever modal window is open.
#include "tests/host/window_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Step {
  const char* what;
  std::function<QWidget*()> ready;  // the window the step acts on, or null while it is not there yet
  std::function<void(QWidget&)> act;
};

struct Scenario {
  std::vector<Step> steps;
  size_t next = 0;
  bool acting = false;  // an action posted and not started yet
  bool finished = false;
  int failures = 0;
  std::string text;
  std::chrono::steady_clock::time_point deadline;
  QTimer* timer = nullptr;
};

Scenario g_scenario;

void Check(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "window driver: check failed: %s\n", what.c_str());
  ++g_scenario.failures;
}

// The modal window in front, when it has the object name.
QWidget* Modal(const char* name) {
  QWidget* w = QApplication::activeModalWidget();
  return w && w->isVisible() && w->objectName() == name ? w : nullptr;
}

template <typename T>
T* Child(QWidget& window, const char* name) {
  T* child = window.findChild<T*>(name);
  if (!child) {
    std::fprintf(stderr, "window driver: %s has no %s\n", qPrintable(window.objectName()), name);
    std::abort();
  }
  return child;
}

QStringList Items(QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

void CheckOperators(QWidget& dialog) {
  const QStringList expected = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
  const QStringList items = Items(Child<QComboBox>(dialog, "ComboBox2"));
  Check(items == expected, dialog.objectName().toStdString() + " operators: " + items.join('|').toStdString());
}

void CheckText(QWidget& window, const char* name, const QString& expected) {
  const QWidget* w = Child<QWidget>(window, name);
  QString text;
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) text = edit->text();
  if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
  Check(text == expected,
        std::string(name) + " shows '" + text.toStdString() + "', not '" + expected.toStdString() + "'");
}

void Press(QWidget& window, const char* field, Qt::Key key) {
  QWidget* w = Child<QWidget>(window, field);
  w->setFocus();
  QTest::keyClick(w, key);
}

// The error dialog raised by a company code that is no number.
void RaiseError(QWidget& report) {
  auto* company = Child<QLineEdit>(report, "edt_empresa");
  company->setFocus();
  company->setText("1a");
  QTest::keyClick(company, Qt::Key_Tab);
}

void CloseModal(QWidget& w) {
  if (auto* dialog = qobject_cast<QDialog*>(&w)) dialog->reject();
}

// Closes every modal window, the innermost first.
void Abandon() {
  for (int i = 0; i < 20; ++i)
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
}

void Tick() {
  Scenario& s = g_scenario;
  if (s.acting || s.next == s.steps.size()) return;
  Step& step = s.steps[s.next];
  QWidget* window = step.ready();
  if (!window) {
    if (std::chrono::steady_clock::now() > s.deadline) {
      std::fprintf(stderr, "window driver: gave up waiting: %s\n", step.what);
      s.timer->stop();
      Abandon();
    }
    return;
  }
  ++s.next;
  s.acting = true;
  QMetaObject::invokeMethod(
      s.timer,
      [&step, target = QPointer<QWidget>(window)] {
        Scenario& s = g_scenario;
        s.acting = false;
        const bool last = s.next == s.steps.size();
        if (last) s.timer->stop();
        if (target)
          step.act(*target);
        else
          Check(false, std::string(step.what) + " went before the driver acted on it");
        if (last) s.finished = true;
      },
      Qt::QueuedConnection);
}

std::vector<Step> Steps(const std::string& scenario, Est03HostCall hostCall) {
  // Focus moves, and a field's exit check runs, only in the active window.
  auto report = []() -> QWidget* {
    QWidget* w = Modal("F_REstoqueGeral");
    if (!w || w->isActiveWindow()) return w;
    w->activateWindow();
    return nullptr;
  };
  auto search = [] { return Modal("F_PesquisaGlobal5"); };
  auto checkBoxes = [] { return Modal("F_PesquisaGlobal5Report"); };
  auto error = [] { return Modal("F_Erro"); };
  auto callHost = [hostCall](QWidget&) { hostCall(); };
  if (scenario == "search")
    return {
        {"the report window", report, [](QWidget& w) { Press(w, "edLinha", Qt::Key_F3); }},
        {"the single-value search", search,
         [](QWidget& d) {
           CheckOperators(d);
           QTest::keyClicks(Child<QWidget>(d, "Word_Search"), "subp");
           QTest::keyClick(Child<QWidget>(d, "Word_Search"), Qt::Key_Return);
         }},
        {"the report window after the search", report,
         [](QWidget& w) {
           CheckText(w, "edLinha", "50");
           CheckText(w, "lblLinha", "SUBPRODUTOS E GRAXARIA");
           Press(w, "Edt_Almoxarifado", Qt::Key_F3);
         }},
        {"the check-box search", checkBoxes,
         [](QWidget& d) {
           CheckOperators(d);
           auto* grid = Child<QTableView>(d, "cxGrid1DBTableView1");
           Check(grid->model()->rowCount() == 7,
                 "active warehouses listed: " + std::to_string(grid->model()->rowCount()));
           grid->setFocus();
           QTest::keyClick(grid, Qt::Key_Down);
           QTest::keyClick(grid, Qt::Key_Return);
         }},
        {"the report window after the pick", report,
         [](QWidget& w) {
           CheckText(w, "Edt_Almoxarifado", "11");
           CheckText(w, "lbl_AlmoxarifadoDescricao", QString::fromUtf8("EXPEDIÇÃO - MATRIZ"));
           RaiseError(w);
         }},
        {"the error dialog", error,
         [](QWidget& d) {
           for (const char* name : {"Image1", "Image2"})
             Check(!Child<QLabel>(d, name)->pixmap().isNull(), std::string("the error dialog's ") + name);
           Check(!Child<QPlainTextEdit>(d, "Memo1")->toPlainText().isEmpty(), "the error dialog's message");
           Child<QToolButton>(d, "SpeedButton1")->click();
         }},
        {"the report window after the error", report, CloseModal},
    };
  if (scenario == "host_in_report") return {{"the report window", report, callHost}};
  if (scenario == "host_in_error")
    return {{"the report window", report, RaiseError}, {"the error dialog", error, callHost}};
  if (scenario == "host_in_search")
    return {{"the report window", report, [](QWidget& w) { Press(w, "edLinha", Qt::Key_F3); }},
            {"the single-value search", search, callHost}};
  auto readError = [](QWidget& d) {
    g_scenario.text = Child<QPlainTextEdit>(d, "Memo1")->toPlainText().toStdString();
    Child<QToolButton>(d, "SpeedButton1")->click();
  };
  if (scenario == "refused_call")
    return {{"the report window", report, callHost},
            {"the error dialog", error, readError},
            {"the report window after the error", report, CloseModal}};
  if (scenario == "read_error") return {{"the error dialog", error, readError}};
  std::fprintf(stderr, "window driver: unknown scenario %s\n", scenario.c_str());
  std::abort();
}

}  // namespace

extern "C" {

void est03_driver_start(const char* scenario, Est03HostCall host_call) {
  Scenario& s = g_scenario;
  s.steps = Steps(scenario, host_call);
  // Longer under a slow checker: EST03_DRIVER_PATIENCE seconds.
  const char* patience = std::getenv("EST03_DRIVER_PATIENCE");
  s.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(patience ? std::atoi(patience) : 60);
  s.timer = new QTimer;
  QObject::connect(s.timer, &QTimer::timeout, Tick);
  s.timer->start(20);
}

int est03_driver_finish(void) {
  Scenario& s = g_scenario;
  delete s.timer;
  s.timer = nullptr;
  s.steps.clear();
  return s.finished ? s.failures : -1;
}

const char* est03_driver_text(void) { return g_scenario.text.c_str(); }

}  // extern "C"
