// The module's windows: the form every window derives from (key preview, the active control with its enter and
// exit handling, per-control key handlers), the white tool-bar frame, and the base window family
// TF_Global_Form5 / TF_Single_Form5 / TF_Consult_Form5 with Enter as next field, Esc to close and the ordering
// of a grid by a click on its column title.
#pragma once

#include <QChar>
#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QAction;
class QFrame;
class QMenu;
class QPrintDialog;
class QPrinter;
class QTableView;
class QToolBar;
class QToolButton;

namespace est03::ui {

// Key handlers get the key (a Qt::Key code) or the typed character and discard it by setting it to 0.
using KeyDownHandler = std::function<void(int& key)>;
using KeyPressHandler = std::function<void(QChar& key)>;
using ControlHandler = std::function<void()>;

// The toolkit's form as the module's windows expect it. The control that has the focus is the active control;
// moving the focus to another control of the window runs the exit handler of the control left, then the enter
// handler of the new one (a focus move made by an exit handler itself runs no further handlers). An exit handler
// refuses by raising an error: the focus stays in (or returns to) its field and the error goes to the error
// path. With key preview on, the window sees every key before the focused control.
class Form : public QDialog {
  Q_OBJECT
 public:
  explicit Form(QWidget* parent = nullptr);
  ~Form() override;

  // The creation handler, run by the creator once the window is built. Derived windows call the base first.
  virtual void FormCreate() {}
  // The show handler, run each time the program shows the window (not when a minimised window is restored).
  virtual void FormShow() {}

  bool keyPreview() const { return keyPreview_; }
  void setKeyPreview(bool on) { keyPreview_ = on; }

  QWidget* activeControl() const { return active_; }
  // Makes control (nullptr: none) the active control. The exit handler of the control left runs first; an
  // error it raises propagates and leaves the focus where it was.
  void setActiveControl(QWidget* control);
  // Moves the focus to the next control in tab order, as Tab does.
  void selectNext();

  void setExitHandler(QWidget* control, ControlHandler handler);
  void setEnterHandler(QWidget* control, ControlHandler handler);
  void setKeyDownHandler(QWidget* control, KeyDownHandler handler);
  void setKeyPressHandler(QWidget* control, KeyPressHandler handler);

  // The layout under the tool bar where a window stacks its panels.
  QVBoxLayout* bodyLayout() const { return body_; }

 protected:
  virtual void FormKeyDown(int& /*key*/) {}
  virtual void FormKeyPress(QChar& /*key*/) {}

  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct ControlEvents {
    ControlHandler exit;
    ControlHandler enter;
    KeyDownHandler keyDown;
    KeyPressHandler keyPress;
  };
  QWidget* controlOf(QWidget* widget) const;
  void focusMovedTo(QWidget* control);
  bool keyPressed(QWidget* control, QKeyEvent* event);
  void runExit(QWidget* control);
  void runEnter(QWidget* control);

  std::unordered_map<const QWidget*, ControlEvents> events_;
  QPointer<QWidget> active_;
  bool keyPreview_ = false;
  bool changingControl_ = false;
  QVBoxLayout* body_;
};

// The white frame across the top of a window and its tool bar.
struct ToolBarFrame {
  QFrame* Panel_ToolBar;
  QFrame* Panel_TopToolBar;
  QToolBar* ToolBar1;
  QFrame* Panel_Separator_1;
  QFrame* Bevel_Panel;
};
ToolBarFrame BuildToolBarFrame(Form& form);
// A flat tool-bar button with a bold navy caption; it never takes the focus, like the toolkit's speed buttons.
QToolButton* AddToolButton(QToolBar* toolBar, const char* name, const QString& caption, const QString& hint);
// A widget in a tool bar is shown and hidden through its action.
void SetToolBarWidgetVisible(QToolBar* toolBar, QWidget* widget, bool visible);
// A divider between tool-bar buttons.
QAction* AddDivider(QToolBar* toolBar, const char* name);

// The busy cursor over the whole application while it lives; the normal cursor comes back however the work ends.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Enter as next field, for windows that preview keys: in a grid the selected column moves right (wrapping) and
// the grid still gets the key; in a memo the key goes on (a new line); anywhere else the key is discarded and
// the focus moves on as Tab would.
void EnterAsNextField(Form& form, QChar& key);

// name as a double-quoted identifier, a double quote inside it doubled.
std::string QuotedIdentifier(const std::string& name);

// Whether a statement line holds marker (a comment such as "/* Clausula WHERE */") as a comment of its own:
// the same text inside a quoted name, a literal or another comment is no marker.
bool HoldsMarker(std::string_view line, std::string_view marker);

// The statement lines after ordering by a column: everything from the last "/* Clausula ORDER BY */" line on
// (a match on the first line does not count) is replaced, or the "/* Clausula WHERE */" marker is added, then
// the order marker and "ORDER BY" the field as a double-quoted identifier.

std::vector<std::string> OrderedStatement(const std::vector<std::string>& lines, const std::string& fieldName);

}  // namespace est03::ui

// The plain window with the tool-bar frame.
class TF_Global_Form5 : public est03::ui::Form {
  Q_OBJECT
 public:
  explicit TF_Global_Form5(QWidget* parent = nullptr);

  est03::ui::ToolBarFrame frame;
  QFrame* Panel_ToolBar;
  QToolBar* ToolBar1;
};

// The window with the exit button, Esc to close and Enter as next field.
class TF_Single_Form5 : public TF_Global_Form5 {
  Q_OBJECT
 public:
  explicit TF_Single_Form5(QWidget* parent = nullptr);

  void FormCreate() override;
  void B_SairClick();
  void Sair1Click();

  QToolButton* B_Sair;
  QMenu* PopupMenu3;
  QAction* Sair1;

 protected:
  void FormKeyPress(QChar& key) override;
};

// The consultation window: search, detail, print and chart buttons, and grids ordered by a click on a title.
class TF_Consult_Form5 : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_Consult_Form5(QWidget* parent = nullptr);
  ~TF_Consult_Form5() override;

  // Takes the focus off the current control, so that its exit handling (validation) runs first.
  virtual void B_LocalizaClick();
  // Orders the grid's query by the field of column and opens it again.
  void CliqueTitulo(QTableView* grid, int column);
  // Binds CliqueTitulo as the title-click event of grid, whose model is a QueryTableModel.
  void bindTitleClick(QTableView* grid);
  // The print set-up dialog of derived windows, made on first use.
  QPrintDialog& PrintDialog1();

  QAction* ToolButton1;
  QToolButton* B_Localiza;
  QToolButton* b_detalhe;
  QToolButton* b_imprime;
  QToolButton* b_grafico;

 private:
  QPrinter* printer_ = nullptr;
  QPrintDialog* printDialog_ = nullptr;
};
