// The preview window offscreen with a real report: generated once per showing when the page box takes the
// focus, the page box's keys (a table), the zoom list, the menu shortcuts, the status line, and the viewer's
// outline, thumbnails and search.
#include "forms/preview.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "forms/error_path.h"
#include "forms/language.h"
#include "forms/messages.h"
#include "report/report.h"
#include "report/viewer.h"
#include "tests/support/report_helpers.h"

namespace {

using est03::Variant;
using est03::report::Report;
using est03::report::TablePipeline;
using est03::report::Viewer;
using est03::report::ZoomSetting;

// The stock fixture over `rows` products of one line: 50 fit on a page.
struct StockReport {
  // Loads the stock layout and feeds it `rows` identical products numbered from 1. The tests count
  // on 160 rows giving 4 pages and 400 rows giving 9.
  explicit StockReport(int rows) {
    report = est03::report::testing::LoadFixture("stock");
    std::vector<TablePipeline::Row> data;
    for (int i = 1; i <= rows; ++i)
      data.push_back({Variant("Bovinos"), Variant("Produto " + std::to_string(i)), Variant(1.0), Variant(2.5),
                      Variant("Frigorífico Modelo"), Variant("OPERADOR")});
    // The report keeps the address of this member pipeline, and the header hook captures `this`. A
    // StockReport must therefore stay where it was built: a copy or move would leave both pointing
    // at the old object.
    pipeline.setRows(std::move(data));
    report->setPipeline("estoque", &pipeline);
    // Counts each printing of the page header. The tests compare it with the page count to tell
    // whether the report was generated more than once.
    report->band("ppHeaderBand")->beforePrint = [this](est03::report::Band&) { ++headers; };
  }
  std::unique_ptr<Report> report;
  // Column names, in the same order as the values of each Row above.
  TablePipeline pipeline{{"LINHA", "PRODUTO", "CAIXAS", "PESO", "EMPRESA", "USUARIO"}};
  int headers = 0;
};

// Runs Execute with the window really shown; `script` runs inside the modal show, then the window closes.
class PreviewTest : public ::testing::Test {
 protected:
  // The recording service's onModal hook stands in for the modal loop. A dialog other than the
  // preview, such as the print dialog, is answered Rejected without showing. The preview is shown
  // for real and the script runs inside it. The recorded shows are copied after Execute returns so
  // a test can count them.
  void execute(StockReport& report, const std::function<void(TF_Preview&)>& script) {
    est03::ui::RecordingMessageService service;
    service.onModal = [&](QDialog& dialog) {
      // Only the preview is driven here; comparing the class name keeps the static_cast below
      // limited to a real TF_Preview.
      if (dialog.metaObject()->className() != QLatin1String("TF_Preview")) return int(QDialog::Rejected);
      auto& preview = static_cast<TF_Preview&>(dialog);
      preview.show();
      preview.activateWindow();
      // Waiting until the window is active matters because the page box taking the focus is what
      // starts generation.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&preview));
      // Lets the pending focus, layout and paint events land before the script inspects anything.
      QApplication::processEvents();
      script(preview);
      // A script may already have closed the window, for example with Esc, so it is closed only if
      // still visible.
      if (preview.isVisible()) preview.close();
      // Zero is the same value as QDialog::Rejected.
      return 0;
    };
    TF_Preview preview;
    // A fixed window size gives the scroll-bar tests a known view to measure against.
    preview.resize(900, 700);
    preview.Execute(*report.report);
    modalShows = service.modalShows;
  }
  std::vector<est03::ui::RecordingMessageService::ModalShow> modalShows;
};

TEST_F(PreviewTest, OpensWithThePagesGeneratedOnceAndThePageBoxFocused) {
  StockReport report(160);
  execute(report, [&](TF_Preview& w) {
    EXPECT_TRUE(w.Executed);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Visualização"));
    EXPECT_TRUE(w.NumEdit1->hasFocus());
    EXPECT_EQ(w.ppViewer1->pageCount(), 4);
    // One header per page means the report was generated once when the window opened.
    EXPECT_EQ(report.headers, 4);
    EXPECT_EQ(w.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    EXPECT_EQ(w.ppViewer1->zoomSetting(), ZoomSetting::PageWidth);
    EXPECT_EQ(w.NumEdit1->text(), QStringLiteral("1"));
    EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página 1 de 4"));
    // Leaving and entering the page box again does not generate the report again.
    for (int i = 0; i < 3; ++i) {
      // Each pass moves the focus away from the page box and back. If generation were not limited
      // to once per showing, the header count would grow.
      w.AdrockComboBox1->setFocus();
      QApplication::processEvents();
      w.NumEdit1->setFocus();
      QApplication::processEvents();
    }
    EXPECT_EQ(report.headers, 4);
    // Both side lists hold one row per generated page.
    EXPECT_EQ(w.ppViewer1->outline()->model()->rowCount(), 4);
    EXPECT_EQ(w.ppViewer1->thumbnails()->model()->rowCount(), 4);
  });
  // Only the preview itself was shown modally; no other dialog was opened.
  EXPECT_EQ(modalShows.size(), 1u);
}

// One key test: the page shown and the scroll position before the key, the key with its modifiers,
// then the page expected and where the vertical bar should end up.
struct KeyCase {
  const char* name;
  int startPage;
  // Middle places the bar at half its maximum, leaving room to scroll either way.
  enum Start { Top, Middle, Bottom } start;
  int key;
  Qt::KeyboardModifiers modifiers;
  int page;
  // Down10/Up10 are ten single steps from the start, DownOne/UpOne are one step, and Same means
  // unchanged.
  enum Position { AtTop, AtBottom, Down10, Up10, DownOne, UpOne, Same } position;
};

class PreviewKeys : public PreviewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PreviewKeys, ThePageBoxPagesAndScrollsTheViewer) {
  const KeyCase& c = GetParam();
  StockReport report(160);
  execute(report, [&](TF_Preview& w) {
    // At 150% a page is taller than the view, so keys can scroll within a page before they change
    // page.
    w.ppViewer1->setZoomPercentage(150);
    w.ppViewer1->gotoPage(c.startPage);
    QApplication::processEvents();
    QScrollBar* v = w.ppViewer1->scrollArea()->verticalScrollBar();
    // More than 30 steps of range lets ten steps from the top, middle or bottom stay unclamped.
    // For example, a maximum of 40 steps puts the middle at 20, and 20 ± 10 still fits.
    ASSERT_GT(v->maximum(), 30 * v->singleStep()) << "the page is taller than the view at 150%";
    // With a maximum of 600, Top is 0, Middle 300 and Bottom 600.
    const int start = c.start == KeyCase::Top ? 0 : c.start == KeyCase::Bottom ? v->maximum() : v->maximum() / 2;
    v->setValue(start);
    // The key goes to the page box, which passes paging and scrolling keys on to the viewer.
    ASSERT_TRUE(w.NumEdit1->hasFocus());
    QTest::keyClick(w.NumEdit1, Qt::Key(c.key), c.modifiers);
    EXPECT_EQ(w.ppViewer1->absolutePageNo(), c.page);
    EXPECT_EQ(w.NumEdit1->Value(), c.page) << "the page box follows the viewer";
    const int step = v->singleStep();
    // Worked example: starting at 0 with a step of 20, PageDown within a page expects 200, and Up
    // from a middle of 300 expects 280.
    const int expected = c.position == KeyCase::AtTop      ? 0
                         : c.position == KeyCase::AtBottom ? v->maximum()
                         : c.position == KeyCase::Down10   ? start + 10 * step
                         : c.position == KeyCase::Up10     ? start - 10 * step
                         : c.position == KeyCase::DownOne  ? start + step
                         : c.position == KeyCase::UpOne    ? start - step
                                                           : start;
    EXPECT_EQ(v->value(), expected);
  });
}

// PageDown and PageUp scroll within a page and change page only at its bottom or top edge. At the
// bottom of the last page, PageDown goes to that page's top. Ctrl+Home and Ctrl+End change page,
// adding Shift only scrolls, and an unhandled key such as F5 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, PreviewKeys,
    ::testing::Values(
        KeyCase{"page_down_at_the_bottom_goes_to_the_next_top", 2, KeyCase::Bottom, Qt::Key_PageDown,
                Qt::NoModifier, 3, KeyCase::AtTop},
        KeyCase{"page_down_within_the_page_scrolls", 2, KeyCase::Top, Qt::Key_PageDown, Qt::NoModifier, 2,
                KeyCase::Down10},
        KeyCase{"page_down_at_the_bottom_of_the_last_page_scrolls_to_its_top", 4, KeyCase::Bottom,
                Qt::Key_PageDown, Qt::NoModifier, 4, KeyCase::AtTop},
        KeyCase{"page_up_at_the_top_goes_to_the_prior_bottom", 3, KeyCase::Top, Qt::Key_PageUp, Qt::NoModifier, 2,
                KeyCase::AtBottom},
        KeyCase{"page_up_within_the_page_scrolls", 3, KeyCase::Bottom, Qt::Key_PageUp, Qt::NoModifier, 3,
                KeyCase::Up10},
        KeyCase{"down_scrolls_one_step", 2, KeyCase::Middle, Qt::Key_Down, Qt::NoModifier, 2, KeyCase::DownOne},
        KeyCase{"up_scrolls_one_step", 2, KeyCase::Middle, Qt::Key_Up, Qt::NoModifier, 2, KeyCase::UpOne},
        KeyCase{"ctrl_home_goes_to_the_first_page", 3, KeyCase::Middle, Qt::Key_Home, Qt::ControlModifier, 1,
                KeyCase::AtTop},
        KeyCase{"ctrl_shift_home_only_scrolls_to_the_top", 3, KeyCase::Middle, Qt::Key_Home,
                Qt::ControlModifier | Qt::ShiftModifier, 3, KeyCase::AtTop},
        KeyCase{"home_scrolls_to_the_top", 3, KeyCase::Middle, Qt::Key_Home, Qt::NoModifier, 3, KeyCase::AtTop},
        KeyCase{"ctrl_end_goes_to_the_last_page", 2, KeyCase::Top, Qt::Key_End, Qt::ControlModifier, 4,
                KeyCase::AtTop},
        KeyCase{"end_scrolls_to_the_bottom", 2, KeyCase::Top, Qt::Key_End, Qt::NoModifier, 2, KeyCase::AtBottom},
        KeyCase{"other_keys_do_nothing", 2, KeyCase::Middle, Qt::Key_F5, Qt::NoModifier, 2, KeyCase::Same}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewTest, RightAndLeftScrollAcrossAWidePage) {
  // Ten rows make a single page, which at 150% is wider than the view.
  StockReport report(10);
  execute(report, [&](TF_Preview& w) {
    w.ppViewer1->setZoomPercentage(150);
    QApplication::processEvents();
    QScrollBar* h = w.ppViewer1->scrollArea()->horizontalScrollBar();
    // Needs at least two steps of horizontal range so moving right and back is not clamped.
    ASSERT_GT(h->maximum(), 2 * h->singleStep());
    // Starting one step in: Right gives 2 steps, two Lefts give 0, and a third Left is clamped at
    // 0.
    h->setValue(h->singleStep());
    QTest::keyClick(w.NumEdit1, Qt::Key_Right);
    EXPECT_EQ(h->value(), 2 * h->singleStep());
    QTest::keyClick(w.NumEdit1, Qt::Key_Left);
    QTest::keyClick(w.NumEdit1, Qt::Key_Left);
    EXPECT_EQ(h->value(), 0);
    QTest::keyClick(w.NumEdit1, Qt::Key_Left);
    EXPECT_EQ(h->value(), 0) << "limited by the scroll bar";
  });
}

TEST_F(PreviewTest, EnterAndLeavingGoToTheTypedPageAndEnterStillBeeps) {
  StockReport report(160);
  execute(report, [&](TF_Preview& w) {
    // Counts the page box's beeps, its signal for a key it does not accept.
    QSignalSpy beeps(w.NumEdit1, &TNumEdit::beeped);
    QTest::keyClick(w.NumEdit1, Qt::Key_3);
    // Enter goes to the typed page 3, yet still beeps once because it is not a character the box
    // takes.
    QTest::keyClick(w.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(w.ppViewer1->absolutePageNo(), 3);
    EXPECT_EQ(beeps.count(), 1) << "Enter is not a character the page box takes";
    EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página 3 de 4"));
    // A number past the last page shows the last one.
    w.NumEdit1->selectAll();
    QTest::keyClicks(w.NumEdit1, QStringLiteral("99"));
    // Moving the focus away commits the typed 99. It is limited to the last page, 4, and the box
    // is rewritten to match.
    w.AdrockComboBox1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.ppViewer1->absolutePageNo(), 4);
    EXPECT_EQ(w.NumEdit1->text(), QStringLiteral("4"));
  });
}

// Typing a page and Enter on the last page: the viewer stays there and the box shows the page it is on.
TEST_F(PreviewTest, APageBeyondTheLastShowsTheRealPageNumber) {
  StockReport report(160);
  execute(report, [&](TF_Preview& w) {
    // Goes to the last page, as the assertion after it confirms.
    w.SpeedButton6Click();
    ASSERT_EQ(w.ppViewer1->absolutePageNo(), 4);
    // After a page change the box's text is selected, so these digits replace the 4 instead of
    // following it.
    QTest::keyClicks(w.NumEdit1, QStringLiteral("99"));
    QTest::keyClick(w.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(w.ppViewer1->absolutePageNo(), 4);
    EXPECT_EQ(w.NumEdit1->text(), QStringLiteral("4"));
    // Once the real page is written back, the text is selected again, ready for the next number.
    EXPECT_EQ(w.NumEdit1->selectedText(), QStringLiteral("4"));
  });
}

// Whatever page the box shows is selected whole, also while another window is active: the next digit typed
// starts a new number.
TEST_F(PreviewTest, ThePageBoxSelectsItsTextAtEveryPageChangeEvenWhenInactive) {
  StockReport report(160);
  execute(report, [&](TF_Preview& w) {
    // Activating another window takes the focus away from the page box before the page changes.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(w.NumEdit1->hasFocus());
    // Moves to the next page while the preview is inactive; the box must still show the page and
    // select it.
    w.SpeedButton5Click();
    EXPECT_EQ(w.NumEdit1->text(), QStringLiteral("2"));
    EXPECT_EQ(w.NumEdit1->selectedText(), QStringLiteral("2"));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Because "2" was selected, typing 3 gives "3" rather than "23".
    QTest::keyClick(w.NumEdit1, Qt::Key_3);
    EXPECT_EQ(w.NumEdit1->text(), QStringLiteral("3"));
  });
}

TEST_F(PreviewTest, APageNumberThatIsNoWholeNumberReachesTheErrorHandlerAndChangesNothing) {
  StockReport report(160);
  std::vector<std::string> errors;
  // Collects the messages of exceptions that reach the error handler; the handler is cleared again
  // after the window closes.
  est03::ui::SetExceptionHandler([&](QObject*, const std::exception& e) { errors.push_back(e.what()); });
  execute(report, [&](TF_Preview& w) {
    w.ppViewer1->gotoPage(2);
    // setText bypasses the box's key filtering, which is the only way a decimal value can get in.
    w.NumEdit1->setText(QStringLiteral("2,5"));  // only a paste can put it there
    // Leaving the box makes it parse the text; the parse error goes to the handler, and the viewer
    // stays on page 2.
    w.AdrockComboBox1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.ppViewer1->absolutePageNo(), 2);
  });
  est03::ui::ClearExceptionHandler();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "'2,5' não é um valor inteiro válido");
}

// The zoom list shows the host's language and each entry still sets its zoom.
TEST_F(PreviewTest, ZoomEntriesActTheSameInEveryLanguage) {
  // For each language, the texts expected at list index 1 (whole page) and index 0 (page width).
  const struct {
    int language;
    const char* wholePage;
    const char* pageWidth;
  } cases[] = {{est03::ui::kSpanish, "Página Entera", "Ancho de la Página"},
               {est03::ui::kEnglish, "Whole Page", "Page Width"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // A dispatcher for each language. It is unset before it goes out of scope so no pointer to it
    // is left behind.
    est03::ui::LanguageDispatcher dispatcher;
    est03::ui::SetMainDispatcher(&dispatcher);
    dispatcher.setActiveLanguage(c.language);
    StockReport report(10);
    execute(report, [&](TF_Preview& w) {
      EXPECT_EQ(w.AdrockComboBox1->itemText(1).toStdString(), c.wholePage);
      // setCurrentIndex does not emit activated, which Qt sends only on user choice, so it is
      // emitted by hand.
      w.AdrockComboBox1->setCurrentIndex(1);
      emit w.AdrockComboBox1->activated(1);
      EXPECT_EQ(w.ppViewer1->zoomSetting(), ZoomSetting::WholePage);
      EXPECT_EQ(w.AdrockComboBox1->itemText(0).toStdString(), c.pageWidth);
      w.AdrockComboBox1->setCurrentIndex(0);
      emit w.AdrockComboBox1->activated(0);
      EXPECT_EQ(w.ppViewer1->zoomSetting(), ZoomSetting::PageWidth);
    });
    est03::ui::SetMainDispatcher(nullptr);
  }
}

TEST_F(PreviewTest, ZoomEntriesSetTheViewerAndLeaveTheFocusInThePageBox) {
  StockReport report(10);
  execute(report, [&](TF_Preview& w) {
    // Gives the combo box the focus first, so each choice checks that the focus goes back to the
    // page box.
    auto choose = [&](const QString& entry) {
      w.AdrockComboBox1->setFocus();
      w.AdrockComboBox1->setCurrentText(entry);
      emit w.AdrockComboBox1->activated(w.AdrockComboBox1->currentIndex());
      QApplication::processEvents();
      EXPECT_TRUE(w.NumEdit1->hasFocus()) << entry.toStdString();
    };
    QScrollArea* area = w.ppViewer1->scrollArea();
    choose(QStringLiteral("Tamanho Normal"));
    EXPECT_EQ(w.ppViewer1->zoomPercentage(), 100);
    // The page widget's size at the named normal zoom, compared later with the size at "100%".
    const QSize normal = area->widget()->size();
    choose(QStringLiteral("150%"));
    EXPECT_EQ(w.ppViewer1->zoomPercentage(), 150);
    choose(QStringLiteral("100%"));
    EXPECT_EQ(area->widget()->size(), normal) << "\"Tamanho Normal\" and \"100%\" are the same zoom";
    choose(QStringLiteral("10%"));
    EXPECT_EQ(w.ppViewer1->zoomPercentage(), 10);
    choose(QStringLiteral("Página Inteira"));
    EXPECT_EQ(w.ppViewer1->zoomSetting(), ZoomSetting::WholePage);
    // A maximum of 0 means the vertical bar has nothing to scroll.
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "the whole page is in view";
    choose(QStringLiteral("Largura da Página"));
    EXPECT_EQ(w.ppViewer1->zoomSetting(), ZoomSetting::PageWidth);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "the page's width is in view";
    // At page width the page is still taller than the view, so only the vertical bar scrolls.
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
  });
}

// On a wide screen the tool bar has room to spare: the paging box keeps its own width and its buttons together.
TEST_F(PreviewTest, ThePagingBoxKeepsItsButtonsTogetherOnAWideToolBar) {
  // Sixty rows give more than one page, so the paging buttons have somewhere to go.
  StockReport report(60);
  execute(report, [&](TF_Preview& w) {
    w.resize(1600, 700);
    QApplication::processEvents();
    // The paging panel is not stretched past its size hint, even though the wider window gives the
    // tool bar spare room.
    EXPECT_LE(w.Panel2->width(), w.Panel2->sizeHint().width());
    // The paging widgets in left-to-right order. Each gap is measured from the end of one to the
    // start of the next: a button at x 100 with width 24 needs the next one at 128 or less.
    const QWidget* row[] = {w.SpeedButton3, w.SpeedButton4, w.NumEdit1, w.SpeedButton5, w.SpeedButton6};
    for (size_t i = 1; i < std::size(row); ++i)
      EXPECT_LE(row[i]->x() - (row[i - 1]->x() + row[i - 1]->width()), 4) << row[i]->objectName().toStdString();
  });
}

TEST_F(PreviewTest, MenuShortcutsPrintMoveTheFocusAndClose) {
  StockReport report(60);
  bool closedByEsc = false;
  execute(report, [&](TF_Preview& w) {
    // Ctrl+Z is typed into the page box itself, checking that the menu shortcut is not swallowed
    // there.
    QTest::keyClick(w.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w.AdrockComboBox1->hasFocus()) << "Ctrl+Z works from inside the page box";
    QTest::keyClick(w.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(w.NumEdit1->hasFocus());
    // Ctrl+P opens the print dialog, which the onModal hook in execute rejects without showing it.
    QTest::keyClick(w.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(w.NumEdit1, Qt::Key_Escape);
    QApplication::processEvents();
    // The window is no longer visible only if Esc closed it.
    closedByEsc = !w.isVisible();
  });
  EXPECT_TRUE(closedByEsc);
  // The second recorded show is the print dialog that Ctrl+P opened.
  ASSERT_EQ(modalShows.size(), 2u) << "the preview and the print dialog";
  EXPECT_EQ(modalShows[1].className, QStringLiteral("QPrintDialog"));
  const std::vector<QKeySequence> keys = {QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::Key_G),
                                          QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_Escape)};
  // A fresh window is enough to check the menu's key table; the actions are listed in the same
  // order as the keys.
  TF_Preview w;
  const std::vector<QAction*> actions = {w.Imprime1, w.Irparapgina1, w.Zoom1, w.Sair1};
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(actions[i]->shortcut(), keys[i]);
  EXPECT_EQ(w.PopupMenu1->actions().size(), 6);
}

TEST(Viewer, ShowsTheFirstPageWhileGeneratingAndFindsTextOnAnyPage) {
  StockReport report(400);
  Viewer viewer;
  viewer.resize(800, 600);
  viewer.show();
  viewer.setReport(report.report.get());
  QStringList statuses;
  bool firstShownWhileGenerating = false;
  // Records every status text the viewer reports, in order.
  QObject::connect(&viewer, &Viewer::statusChanged, [&] { statuses << viewer.status(); });
  QObject::connect(&viewer, &Viewer::pageChanged, [&] {
    // Notes whether page 1 was shown while generation was still running.
    if (viewer.generating()) firstShownWhileGenerating = viewer.absolutePageNo() == 1;
  });
  // The assertions follow at once, so generate returns only after the run has ended.
  viewer.generate();
  EXPECT_TRUE(firstShownWhileGenerating);
  ASSERT_FALSE(statuses.isEmpty());
  // The first status comes after the first page is generated, and the last one after all 9.
  EXPECT_EQ(statuses.first(), QStringLiteral("Páginas geradas: 1"));
  EXPECT_EQ(statuses.last(), QStringLiteral("Página 1 de 9"));

  // The lowercase search still finds "Produto 333", so matching ignores case.
  EXPECT_TRUE(viewer.find(QStringLiteral("produto 333")));
  EXPECT_EQ(viewer.absolutePageNo(), 7);
  // Searching again wraps around and lands on the same single match.
  EXPECT_TRUE(viewer.find(QStringLiteral("produto 333")));
  EXPECT_EQ(viewer.absolutePageNo(), 7) << "the only occurrence, found again";
  // A missed search leaves a status naming the text.
  EXPECT_FALSE(viewer.find(QStringLiteral("Suínos")));
  EXPECT_EQ(viewer.status(), QStringLiteral("Texto não encontrado: Suínos"));
  // A click on the outline goes to the page.
  QListView* outline = viewer.outline();
  // Row 4 of the outline, counting from zero, is labelled page 5.
  EXPECT_EQ(outline->model()->data(outline->model()->index(4, 0)).toString(), QStringLiteral("Página 5"));
  // The clicked signal is emitted directly, just as a mouse click on the row would emit it.
  emit outline->clicked(outline->model()->index(4, 0));
  EXPECT_EQ(viewer.absolutePageNo(), 5);
  const QVariant thumbnail =
      viewer.thumbnails()->model()->data(viewer.thumbnails()->model()->index(0, 0), Qt::DecorationRole);
  // Thumbnails carry a rendered pixmap in the decoration role.
  EXPECT_FALSE(thumbnail.value<QPixmap>().isNull());
}

TEST(Viewer, ArrowKeysInThePageListsChangeThePageShown) {
  StockReport report(400);
  Viewer viewer;
  viewer.resize(800, 600);
  viewer.show();
  viewer.setReport(report.report.get());
  viewer.generate();
  // The tab widget that holds both side lists; each list is brought to the front in turn.
  auto* side = viewer.findChild<QTabWidget*>();
  ASSERT_NE(side, nullptr);
  for (QListView* list : {viewer.outline(), viewer.thumbnails()}) {
    SCOPED_TRACE(list == viewer.outline() ? "outline" : "thumbnails");
    side->setCurrentWidget(list);
    // Each list starts from page 3, so Down, Up and End are measured from the same place.
    viewer.gotoPage(3);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(viewer.absolutePageNo(), 4);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(viewer.absolutePageNo(), 2);
    QTest::keyClick(list, Qt::Key_End);
    // End jumps to the last of the 9 pages.
    EXPECT_EQ(viewer.absolutePageNo(), 9);
  }
}

TEST(Viewer, ClosingWhileGeneratingStopsTheRun) {
  // Five thousand rows make generation long enough to be interrupted early.
  StockReport report(5000);
  Viewer viewer;
  viewer.show();
  viewer.setReport(report.report.get());
  QObject::connect(&viewer, &Viewer::statusChanged, [&] {
    // Hiding the viewer at the first status during the run stops generation.
    if (viewer.generating()) viewer.hide();
  });
  viewer.generate();
  // The run ended short: the document is incomplete, has fewer than 100 pages, and its status says
  // it was interrupted.
  EXPECT_FALSE(viewer.document().complete);
  EXPECT_LT(viewer.pageCount(), 100);
  EXPECT_TRUE(viewer.status().startsWith(QStringLiteral("Interrompido")));
}

}  // namespace
