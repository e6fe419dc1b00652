// The printable report form offscreen: the guard in front of Visualiza and Imprime (the edited field's exit
// handling first, an error there stops the run, re-entry ignored silently) and the window's texts per language.
#include "forms/print_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

#include "forms/error_path.h"
#include "forms/language.h"
#include "forms/messages.h"
#include "forms/preview.h"
#include "report/report.h"
#include "report/viewer.h"

namespace {

// A form whose field has an exit handler that logs "exit" and throws on the text "bad". Its two
// button handlers log their name and sender, expect BotaoClicado to be set while they run, and
// then call onRun, through which a test acts in the middle of a run.
class ReportWindow : public TF_Print_Form5 {
 public:
  ReportWindow() {
    field = new QLineEdit(this);
    bodyLayout()->addWidget(field);
    setExitHandler(field, [this] {
      log.push_back("exit");
      if (field->text() == "bad") throw std::runtime_error("Campo inválido");
    });
  }
  void B_VisualizaClick(QObject* sender) override { run("visualiza", sender); }
  void B_ImprimeClick(QObject* sender) override { run("imprime", sender); }
  void run(const std::string& what, QObject* sender) {
    log.push_back(what);
    senders.push_back(sender);
    EXPECT_TRUE(BotaoClicado);
    if (onRun) onRun();
  }
  QLineEdit* field;
  std::vector<std::string> log;
  std::vector<QObject*> senders;
  std::function<void()> onRun;
};

class GuardTest : public testing::Test {
 protected:
  void SetUp() override {
    est03::ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors.push_back(e.what()); });
    window.FormCreate();
    window.show();
    window.activateWindow();
    // The field's focus, and with it the exit handling the tests rely on, needs the window to be
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.field->setFocus();
  }
  // The handler captures this fixture, so it is removed before the fixture goes.
  void TearDown() override { est03::ui::ClearExceptionHandler(); }
  est03::ui::RecordingMessageService messages;
  std::vector<std::string> errors;
  ReportWindow window;
};

TEST_F(GuardTest, EachButtonRunsItsHandlerAfterTheFieldsExit) {
  const struct {
    QToolButton* button;
    const char* handler;
  } cases[] = {{window.B_Visualiza, "visualiza"}, {window.B_Imprime, "imprime"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handler);
    window.log.clear();
    window.senders.clear();
    window.field->setFocus();
    c.button->click();
    EXPECT_EQ(window.log, (std::vector<std::string>{"exit", c.handler}));
    EXPECT_EQ(window.senders, std::vector<QObject*>{c.button});
    EXPECT_FALSE(window.BotaoClicado);
  }
}

// The exit error is reported once through the exception handler and the button's handler is
// skipped. The flag must be cleared too, or the next click would be ignored as re-entry.
TEST_F(GuardTest, AnErrorInTheFieldsExitStopsTheRun) {
  window.field->setText("bad");
  window.B_Visualiza->click();
  EXPECT_EQ(window.log, std::vector<std::string>{"exit"});
  EXPECT_EQ(errors, std::vector<std::string>{"Campo inválido"});
  EXPECT_FALSE(window.BotaoClicado);
  EXPECT_EQ(window.focusWidget(), window.field);
}

TEST_F(GuardTest, AClickDuringARunIsIgnoredWithoutAMessage) {
  int runs = 0;
  // During the first run both buttons are clicked again. Those clicks are re-entry, so runs stays
  // 1 with no message box or error; once the run ends, a click on Imprime runs again and makes it
  // 2.
  window.onRun = [&] {
    if (++runs == 1) {
      window.B_Visualiza->click();
      window.B_Imprime->click();
    }
  };
  window.B_Visualiza->click();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_TRUE(errors.empty());
  window.B_Imprime->click();
  EXPECT_EQ(runs, 2);
}

TEST_F(GuardTest, AnErrorInsideTheRunClearsTheFlag) {
  // A throw inside the handler reaches the exception handler. Clicking again afterwards proves the
  // flag was cleared on the error path as well.
  window.onRun = [] { throw std::runtime_error("falhou"); };
  window.B_Imprime->click();
  EXPECT_EQ(errors, std::vector<std::string>{"falhou"});
  EXPECT_FALSE(window.BotaoClicado);
  window.onRun = nullptr;
  window.B_Imprime->click();
  EXPECT_EQ(window.log.back(), "imprime");
}

TEST(PrintForm, ToolBarAndTextsFollowTheLanguage) {
  est03::ui::LanguageDispatcher dispatcher;
  est03::ui::SetMainDispatcher(&dispatcher);
  TF_Print_Form5 window;
  window.FormCreate();
  window.show();
  // After FormCreate, Exportar and Envia are hidden, though their texts and hints are already set.
  EXPECT_FALSE(window.B_Exportar->isVisible());
  EXPECT_FALSE(window.B_Envia->isVisible());
  EXPECT_TRUE(window.B_Visualiza->isVisible());
  EXPECT_EQ(window.B_Exportar->text(), "E&xportar");
  EXPECT_EQ(window.B_Envia->toolTip(), "Enviar E-mail");

  using est03::ui::MsgKind;
  const struct {
    int language;
    const char* caption;
    const char* visualiza;
    const char* imprime;
    const char* envia;
    const char* sair;
    const char* visualizaHint;
    const char* sairHint;
    const char* warningTitle;
  } cases[] = {
      {est03::ui::kSpanish, "Reporte", "&Ver", "&Imprime", "&Envia", "&Salir", "Vea el informe en video",
       "Cierre la ventana", "Advertencia"},
      {est03::ui::kEnglish, "Report", "&View", "&Print", "&Send", "E&xit", "View the report on video",
       "Close the window", "Warning"},
      {est03::ui::kPortuguese, "Relatorio", "&Visualiza", "&Imprime", "&Envia", "&Sair",
       "Exibir o relatório em vídeo", "Fechar a janela", "Warning"},
  };
  // Each language switch on the dispatcher retitles the window and its buttons at once. The
  // warning title is read from a dialog raised through MessageDlg, and in Portuguese it stays
  // "Warning".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    dispatcher.setActiveLanguage(c.language);
    EXPECT_EQ(window.windowTitle(), c.caption);
    EXPECT_EQ(window.B_Visualiza->text(), c.visualiza);
    EXPECT_EQ(window.B_Imprime->text(), c.imprime);
    EXPECT_EQ(window.B_Envia->text(), c.envia);
    EXPECT_EQ(window.B_Sair->text(), c.sair);
    // The Portuguese hint has accented letters, so the expected text is built from UTF-8.
    EXPECT_EQ(window.B_Visualiza->toolTip(), QString::fromUtf8(c.visualizaHint));
    EXPECT_EQ(window.B_Sair->toolTip(), c.sairHint);
    // A new recorder for each language, so that boxes.at(0) is this language's dialog.
    est03::ui::RecordingMessageService messages;
    est03::ui::MessageDlg("x", MsgKind::Warning);
    EXPECT_EQ(messages.boxes.at(0).title, c.warningTitle);
  }
  // The dispatcher is a local, so the main dispatcher is reset before the dispatcher goes.
  est03::ui::SetMainDispatcher(nullptr);
}

TEST(PrintForm, SairClosesTheWindow) {
  TF_Print_Form5 window;
  window.FormCreate();
  window.show();
  window.B_Sair->click();
  EXPECT_FALSE(window.isVisible());
}

}  // namespace

TEST(PrintForm, PreviewShowsTheReportAndReleasesItsWindow) {
  auto report = est03::report::Report::fromJson(R"({
    "name": "vazio", "paper": "A4", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10},
    "bands": [{"type": "summary", "name": "ppSummaryBand", "height": 10, "components": [
      {"type": "label", "name": "lblTexto", "left": 0, "top": 0, "width": 60, "height": 6, "text": "Sem dados"}]}]})");
  est03::ui::RecordingMessageService messages;
  // A QPointer turns null once the dialog is deleted, which is how the test sees the preview
  // released after closing.
  QPointer<QDialog> shown;
  int pages = 0;
  // Called when a dialog is shown modally. It shows the preview so that it generates its pages,
  // processes events, reads the page count, closes the preview and returns 0 as the dialog's
  // result.
  messages.onModal = [&](QDialog& dialog) {
    shown = &dialog;
    if (auto* preview = qobject_cast<TF_Preview*>(&dialog)) {
      preview->show();  // the preview generates its pages once it is on screen
      QApplication::processEvents();
      pages = preview->ppViewer1->pageCount();
      preview->close();
    }
    return 0;
  };
  TF_Print_Form5 window;
  window.FormCreate();
  window.Preview(&window, *report);
  // There is one modal show, of the preview class, with one page for the single summary band.
  ASSERT_EQ(messages.modalShows.size(), 1u);
  EXPECT_EQ(messages.modalShows[0].className, "TF_Preview");
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(shown.isNull()) << "the preview window is released after it closes";
}
