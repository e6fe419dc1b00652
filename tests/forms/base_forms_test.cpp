// The base windows offscreen: Enter as next field, Esc, the active control's exit and enter handling, the
// search button of consultation windows and the ordering of a grid by its column title.
#include "forms/base_forms.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <functional>

#include "db/database.h"
#include "db/hostdb/host_database.h"
#include "db/hostdb/host_schema.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/error_path.h"
#include "forms/print_form.h"
#include "forms/query_model.h"
#include "tests/support/temporary_files.h"

namespace {

// ASSERT in a void helper only returns from the helper. The key events that follow need the window
// to be active, so a failure here still shows up in the caller's results.
void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The fields every keyboard test types into, stacked under the tool bar of any window of the module.
struct Fields {
  // Every widget is a child of body, and body is added to the form's layout, so Qt ownership frees
  // them with the form. The members are pointers that do not own.
  explicit Fields(est03::ui::Form& form) {
    auto* body = new QWidget(&form);
    auto* layout = new QVBoxLayout(body);
    first = new QLineEdit("um", body);
    second = new QLineEdit(body);
    memo = new QPlainTextEdit("a", body);
    grid = new QTableView(body);
    // A 2x3 model, so the grid has a row 1 and a last column 2 for the Enter cases.
    auto* model = new QStandardItemModel(2, 3, grid);
    grid->setModel(model);
    check = new QCheckBox("c", body);
    combo = new QComboBox(body);
    combo->addItems({"x", "y"});
    for (QWidget* w : std::initializer_list<QWidget*>{first, second, memo, grid, check, combo})
      layout->addWidget(w);
    form.bodyLayout()->addWidget(body);
  }
  QLineEdit* first;
  QLineEdit* second;
  QPlainTextEdit* memo;
  QTableView* grid;
  QCheckBox* check;
  QComboBox* combo;
};

enum class Kind { Single, Print };

// FormCreate runs before the fields are added. The minimum size leaves room for the stacked
// fields, and the maximum is reset to Qt's unbounded value.
std::unique_ptr<est03::ui::Form> MakeWindow(Kind kind) {
  std::unique_ptr<est03::ui::Form> w;
  if (kind == Kind::Single)
    w = std::make_unique<TF_Single_Form5>();
  else
    w = std::make_unique<TF_Print_Form5>();
  w->FormCreate();
  w->setMinimumSize(300, 400);
  w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  return w;
}

class EnterRule : public testing::TestWithParam<Kind> {};

// Each case starts a fresh window, puts the focus where it says, presses Enter, and checks the
// focused widget and any side effect. The fault text names what would go wrong if the check
// failed.
TEST_P(EnterRule, MovesOnExceptInMemosAndGrids) {
  struct Case {
    const char* fault;
    std::function<QWidget*(Fields&)> focus;
    std::function<void(Fields&, QWidget* focused)> expect;
  } cases[] = {
      {"an edit keeps the Enter or the focus stays", [](Fields& f) { return f.first; },
       [](Fields& f, QWidget* focused) {
         EXPECT_EQ(focused, f.second);
         EXPECT_EQ(f.first->text(), "um");
       }},
      {"a memo loses its new line",
       [](Fields& f) {
         f.memo->moveCursor(QTextCursor::End);
         return f.memo;
       },
       [](Fields& f, QWidget* focused) {
         // In a memo, Enter stays in the memo and inserts a newline at the end: "a" becomes "a\n".
         EXPECT_EQ(focused, f.memo);
         EXPECT_EQ(f.memo->toPlainText(), "a\n");
       }},
      {"a grid does not move to the next column",
       [](Fields& f) {
         f.grid->setCurrentIndex(f.grid->model()->index(1, 1));
         return f.grid;
       },
       [](Fields& f, QWidget* focused) {
         // In a grid, Enter moves from column 1 to column 2 on the same row and keeps the focus.
         EXPECT_EQ(focused, f.grid);
         EXPECT_EQ(f.grid->currentIndex().row(), 1);
         EXPECT_EQ(f.grid->currentIndex().column(), 2);
       }},
      {"a grid on its last column does not wrap to the first",
       [](Fields& f) {
         f.grid->setCurrentIndex(f.grid->model()->index(0, 2));
         return f.grid;
       },
       [](Fields& f, QWidget*) { EXPECT_EQ(f.grid->currentIndex().column(), 0); }},
      {"a check box keeps the focus", [](Fields& f) { return f.check; },
       [](Fields& f, QWidget* focused) {
         // On a check box, Enter moves on to the combo without toggling the box.
         EXPECT_EQ(focused, f.combo);
         EXPECT_FALSE(f.check->isChecked());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    auto window = MakeWindow(GetParam());
    Fields fields(*window);
    ShowActive(*window);
    // Across every case, the first edit's returnPressed is never emitted, so Enter is consumed
    // before the edit sees it.
    QSignalSpy returns(fields.first, &QLineEdit::returnPressed);
    QWidget* start = c.focus(fields);
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    c.expect(fields, window->focusWidget());
    EXPECT_EQ(returns.count(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, EnterRule, testing::Values(Kind::Single, Kind::Print));

// Esc closes the window whichever kind of control has the focus, including the memo, the grid and
// the combo, which might otherwise use the key themselves.
TEST(SingleForm, EscClosesFromEveryKindOfControl) {
  const std::function<QWidget*(Fields&)> controls[] = {
      [](Fields& f) { return f.first; }, [](Fields& f) { return f.memo; }, [](Fields& f) { return f.grid; },
      [](Fields& f) { return f.check; }, [](Fields& f) { return f.combo; }};
  for (const auto& control : controls) {
    TF_Single_Form5 window;
    window.FormCreate();
    Fields fields(window);
    ShowActive(window);
    QWidget* w = control(fields);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible()) << w->metaObject()->className();
  }
}

// The exit handler runs before the next field's enter handler. Clearing the log drops anything
// caused by the initial focus.
TEST(Form, ExitRunsWhenAnotherControlOfTheWindowTakesTheFocus) {
  TF_Single_Form5 window;
  Fields fields(window);
  std::vector<std::string> log;
  window.setExitHandler(fields.first, [&] { log.push_back("exit first"); });
  window.setEnterHandler(fields.second, [&] { log.push_back("enter second"); });
  ShowActive(window);
  fields.first->setFocus();
  log.clear();

  // Another window taking the focus is not leaving the field.
  QWidget other;
  ShowActive(other);
  ShowActive(window);
  EXPECT_TRUE(log.empty());

  QTest::keyClick(fields.first, Qt::Key_Tab);
  EXPECT_EQ(log, (std::vector<std::string>{"exit first", "enter second"}));
}

// The exit handler puts the focus back on the first field. The second field therefore never
// becomes the active control, and its exit handler never runs.
TEST(Form, AnExitHandlerThatSendsTheFocusBackKeepsIt) {
  TF_Single_Form5 window;
  Fields fields(window);
  int exits = 0;
  window.setExitHandler(fields.first, [&] {
    ++exits;
    fields.first->setFocus();
  });
  int secondExits = 0;
  window.setExitHandler(fields.second, [&] { ++secondExits; });
  ShowActive(window);
  fields.first->setFocus();
  fields.second->setFocus();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(secondExits, 0);
  EXPECT_EQ(window.focusWidget(), fields.first);
  EXPECT_EQ(window.activeControl(), fields.first);
}

// Every way of leaving a field meets the same refusal: the focus stays in the field, the error reaches the
// error path once and the next field's enter handler does not run.
TEST(Form, AnExitHandlerThatRefusesKeepsTheFocusInItsField) {
  std::vector<std::string> errors;
  est03::ui::SetExceptionHandler([&](QObject*, const std::exception& e) { errors.push_back(e.what()); });
  struct ClearHandler {
    ~ClearHandler() { est03::ui::ClearExceptionHandler(); }
  } clearHandler;
  TF_Single_Form5 window;
  Fields fields(window);
  int secondEnters = 0;
  window.setExitHandler(fields.first, [] { throw std::runtime_error("'1-2' não é um número válido"); });
  window.setEnterHandler(fields.second, [&] { ++secondEnters; });
  ShowActive(window);
  fields.first->setFocus();
  const std::vector<std::pair<const char*, std::function<void()>>> moves = {
      {"Tab", [&] { QTest::keyClick(fields.first, Qt::Key_Tab); }},
      {"Enter", [&] { QTest::keyClick(fields.first, Qt::Key_Return); }},
      {"click", [&] { QTest::mouseClick(fields.second, Qt::LeftButton); }},
      {"program", [&] { fields.second->setFocus(); }},
  };
  // Every move must leave the focus and the active control on the first field and add exactly one
  // error. The second field's enter handler must never run.
  for (const auto& [how, move] : moves) {
    SCOPED_TRACE(how);
    const size_t before = errors.size();
    move();
    EXPECT_EQ(window.focusWidget(), fields.first);
    EXPECT_EQ(window.activeControl(), fields.first);
    EXPECT_EQ(errors.size(), before + 1);
  }
  EXPECT_EQ(secondEnters, 0);
}

// The show handler runs when the program shows the window, not when the window system restores it.
TEST(Form, RestoringAMinimisedWindowRunsNoShowHandler) {
  // FormShow runs on the program's show only. Minimising and restoring leave the count at 1.
  struct Counting : TF_Single_Form5 {
    void FormShow() override { ++shows; }
    int shows = 0;
  } window;
  ShowActive(window);
  EXPECT_EQ(window.shows, 1);
  window.setWindowState(Qt::WindowMinimized);
  window.setWindowState(Qt::WindowNoState);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.shows, 1);
}

// Clicking Localiza runs the focused field's exit handler once and then leaves no active control.
TEST(ConsultForm, LocalizaRunsTheExitOfTheFocusedField) {
  TF_Consult_Form5 window;
  Fields fields(window);
  int exits = 0;
  window.setExitHandler(fields.first, [&] { ++exits; });
  ShowActive(window);
  fields.first->setFocus();
  window.B_Localiza->click();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(window.activeControl(), nullptr);
}

// Checks caption, hint, visibility and focus policy. With NoFocus, clicking a tool-bar button does
// not take the focus from the field being edited. The graph button is hidden, and a single
// window's close hint differs.
TEST(ConsultForm, ToolBarButtons) {
  TF_Consult_Form5 window;
  const struct {
    QToolButton* button;
    const char* caption;
    const char* hint;
    bool visible;
  } expected[] = {
      {window.B_Sair, "&Sair", "Fechar a janela", true},
      {window.B_Localiza, "&Localizar", "Localiza um registro", true},
      {window.b_detalhe, "&Detalhes", "Exibir detalhes do item selecionado", true},
      {window.b_imprime, "&Imprime", "Imprimir os dados da consulta", true},
      {window.b_grafico, "&Gráfico", "Exibir o gráfico da consulta", false},
  };
  window.show();
  for (const auto& e : expected) {
    SCOPED_TRACE(e.caption);
    EXPECT_EQ(e.button->text(), QString::fromUtf8(e.caption));
    EXPECT_EQ(e.button->toolTip(), QString::fromUtf8(e.hint));
    EXPECT_EQ(e.button->isVisible(), e.visible);
    EXPECT_EQ(e.button->focusPolicy(), Qt::NoFocus);
  }
  TF_Single_Form5 single;
  EXPECT_EQ(single.B_Sair->toolTip(), "Fechar a tela");
}

// A disabled tool-bar button must look disabled: its text is drawn in another colour than when enabled.
TEST(ConsultForm, ADisabledToolBarButtonLooksDisabled) {
  // Each state is grabbed as a picture. The test counts pixels of exactly navy: more than 20 when
  // enabled, none when disabled.
  TF_Consult_Form5 window;
  window.show();
  auto picture = [&](bool enabled) {
    window.B_Localiza->setEnabled(enabled);
    return window.B_Localiza->grab().toImage();
  };
  const QImage enabled = picture(true), disabled = picture(false);
  auto inked = [](const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
    return count;
  };
  const QRgb navy = qRgb(0, 0, 0x80);
  EXPECT_GT(inked(enabled, navy), 20) << "an enabled button's caption is navy";
  EXPECT_EQ(inked(disabled, navy), 0) << "a disabled one's is not";
}

// A line equal to the ORDER BY marker after trimming is replaced, together with everything below
// it, by the bare marker and a new ORDER BY. Without such a line, the WHERE marker, the ORDER BY
// marker and the order line are appended. The field is double-quoted with its quotes doubled, so
// a"b becomes "a""b".
TEST(OrderedStatement, ReplacesOnlyTheOrderLines) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* fault;
    Lines lines;
    std::string field;
    Lines expected;
  } cases[] = {
      {"no marker: both markers and the order line are not added",
       {"SELECT A", "FROM T"},
       "A",
       {"SELECT A", "FROM T", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"A\""}},
      {"ordering again does not replace the previous order",
       {"SELECT A", "FROM T", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"A\""},
       "Código",
       {"SELECT A", "FROM T", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"Código\""}},
      {"the first of two markers is taken",
       {"SELECT A", "/* Clausula ORDER BY */ X", "FROM T", "  /* Clausula ORDER BY */", "ORDER BY 1"},
       "B",
       {"SELECT A", "/* Clausula ORDER BY */ X", "FROM T", "/* Clausula ORDER BY */", "ORDER BY \"B\""}},
      {"a marker on the first line counts as found",
       {"/* Clausula ORDER BY */ SELECT A FROM T"},
       "A",
       {"/* Clausula ORDER BY */ SELECT A FROM T", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
        "ORDER BY \"A\""}},
      {"a double quote in the name is not doubled",
       {"SELECT 1 \"a\"\"b\" FROM DUAL"},
       "a\"b",
       {"SELECT 1 \"a\"\"b\" FROM DUAL", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
        "ORDER BY \"a\"\"b\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(est03::ui::OrderedStatement(c.lines, c.field), c.expected);
  }
}

// Builds the host schema in a temporary file through the Database itself, then inserts three
// product lines with one query, rebinding its parameters for each row.
class CliqueTituloTest : public testing::Test {
 protected:
  void SetUp() override {
    database_.attach(est03::db::OpenSqliteDatabase(path_.string(), est03::db::HostExtension()));
    est03::db::CreateHostSchema(est03::db::SqliteHandle(database_.connection()));
    est03::db::Query insert;
    insert.sql().add(
        "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (:S, :C, :D)");
    // The codes 3,1,2 and the descriptions are in different orders, so sorting by description
    // (Aves, Bovinos, Suinos) gives the codes 2,3,1, which differs from sorting by code.
    for (auto [s, c, d] : {std::tuple{1, "3", "Bovinos"}, {2, "1", "Suinos"}, {3, "2", "Aves"}}) {
      insert.paramByName("S").setAsInteger(s);
      insert.paramByName("C").setAsString(c);
      insert.paramByName("D").setAsString(d);
      insert.execSQL();
    }
  }
  void TearDown() override { database_.detach(); }
  est03::db::Database database_{"Data_Base"};
  est03::testing::TemporaryFolder folder_{"forms"};
  std::filesystem::path path_ = folder_.file("host.db");
};

// Emitting sectionClicked acts like a click on a header title. Each click rewrites the query's
// text with an ORDER BY on that column's title, reopens it, and the model shows the new order.
TEST_F(CliqueTituloTest, OrdersTheGridByTheClickedTitle) {
  TF_Consult_Form5 window;
  est03::db::Query query;
  query.sql().add("SELECT CODIGO_LINHA \"Código\", DESCRICAO \"Linha\"");
  query.sql().add("  FROM KOLVA_VEN.LINHA");
  query.open();
  auto* grid = new QTableView(&window);
  est03::ui::QueryTableModel model(query);
  model.refresh();
  grid->setModel(&model);
  window.bindTitleClick(grid);
  window.bodyLayout()->addWidget(grid);
  window.show();

  auto column = [&](int c) {
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r) values << model.index(r, c).data().toString();
    return values;
  };
  emit grid->horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(column(1), (QStringList{"Aves", "Bovinos", "Suinos"}));
  // Counted after the first click has already appended the markers. A second ordering must replace
  // its ORDER BY line, not add lines, and must leave no override cursor behind.
  const int lines = query.sql().count();
  emit grid->horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(query.sql().count(), lines);
  EXPECT_EQ(query.sql()[lines - 1], "ORDER BY \"Código\"");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
