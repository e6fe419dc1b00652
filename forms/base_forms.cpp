// The form keeps its own notion of the active control because Qt moves the focus away whenever another window
// (a message box, a search dialog) becomes active: only a move to another control of the same window counts
// as leaving a field, as in the toolkit the windows were designed for. Keys are previewed through an
// application event filter, which sees them before the focused widget does.
#include "forms/base_forms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/query.h"
#include "forms/error_path.h"
#include "forms/query_model.h"

namespace est03::ui {
namespace {

// The character a key types, as the window's key-press handlers see it: Enter, Backspace and Esc are
// characters; keys typed with Ctrl or Alt (shortcuts, clipboard) and keys without text are not.
QChar TypedChar(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QChar('\r');
    case Qt::Key_Backspace:
      return QChar('\b');
    case Qt::Key_Escape:
      return QChar(0x1b);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Tab moves the focus and types nothing.
      return {};
    default:
      break;
  }
  // Keys held with Ctrl, Alt or Meta type nothing; Ctrl+C, for instance, reaches no key-press
  // handler.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  const QString text = event.text();
  // Only the first character counts, and only when it is printable.
  return text.isEmpty() || !text.at(0).isPrint() ? QChar() : text.at(0);
}

// Navy text of the tool buttons, and the grey they show when disabled.
constexpr const char* kNavy = "#000080";
constexpr const char* kDisabledText = "#8a8a8a";

}  // namespace

// The body layout is the window's own, with no margins or spacing, so the tool bar frame and the
// form's content sit edge to edge.
Form::Form(QWidget* parent) : QDialog(parent), body_(new QVBoxLayout(this)) {
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(0);
  // Application-wide because key and focus events go to child widgets; eventFilter keeps only
  // those of this window.
  if (qApp) qApp->installEventFilter(this);
}

Form::~Form() {
  if (qApp) qApp->removeEventFilter(this);
}

// One handler per control and event; registering again replaces the previous one.
void Form::setExitHandler(QWidget* control, ControlHandler handler) { events_[control].exit = std::move(handler); }
void Form::setEnterHandler(QWidget* control, ControlHandler handler) {
  events_[control].enter = std::move(handler);
}
void Form::setKeyDownHandler(QWidget* control, KeyDownHandler handler) {
  events_[control].keyDown = std::move(handler);
}
void Form::setKeyPressHandler(QWidget* control, KeyPressHandler handler) {
  events_[control].keyPress = std::move(handler);
}

// Walks up from the widget towards the form to the nearest control that has handlers, so a
// control's inner widget counts as that control; with none, the widget itself.
QWidget* Form::controlOf(QWidget* widget) const {
  for (QWidget* w = widget; w && w != this; w = w->parentWidget())
    if (events_.count(w)) return w;
  return widget;
}

void Form::runExit(QWidget* control) {
  auto it = events_.find(control);
  // A null control, or one without an exit handler, does nothing.
  if (control && it != events_.end() && it->second.exit) it->second.exit();
}

void Form::runEnter(QWidget* control) {
  auto it = events_.find(control);
  if (control && it != events_.end() && it->second.enter) it->second.enter();
}

// Moves the active control from code: the old control's exit runs with changingControl_ set, so
// any focus moves it causes are recorded without running handlers.
void Form::setActiveControl(QWidget* control) {
  if (control == active_) return;
  QWidget* left = active_;
  {
    QScopedValueRollback<bool> changing(changingControl_, true);
    runExit(left);
  }
  // The exit handler sent the focus elsewhere itself (back to the field it refused).
  if (active_ != left) return;
  active_ = control;
  if (control) {
    // The focus is set before enter runs; the FocusIn it raises finds active_ already equal to
    // control and runs nothing.
    control->setFocus(Qt::OtherFocusReason);
    runEnter(control);
  } else if (QWidget* focused = focusWidget()) {
    focused->clearFocus();
  }
}

// Runs when the focus arrives at another control of this window; active_ is updated before the
// exit handler, so a handler that moves the focus itself leaves active_ different from control and
// the enter is skipped.
void Form::focusMovedTo(QWidget* control) {
  if (control == active_) return;
  QWidget* left = active_;
  active_ = control;
  // Inside an exit handler a focus move is only recorded; its handlers do not run.
  if (changingControl_) return;
  {
    QScopedValueRollback<bool> changing(changingControl_, true);
    try {
      runExit(left);
    } catch (...) {
      // An exit handler that refuses keeps the focus in its field, where the user corrects the value.
      if (left && active_ == control) {
        active_ = left;
        left->setFocus(Qt::OtherFocusReason);
      }
      // The refusal still goes on to the caller after the focus is restored.
      throw;
    }
  }
  // The exit handler may have sent the focus back to the field it refused.
  if (active_ == control) runEnter(control);
}

void Form::selectNext() { focusNextPrevChild(true); }

// Runs the form's key-down preview, then the control's key-down handler, then, for typed
// characters, the form's and the control's key-press handlers; a handler that sets the key to 0 or
// a null character ends the chain, and the true returned makes eventFilter swallow the key.
bool Form::keyPressed(QWidget* control, QKeyEvent* event) {
  auto it = events_.find(control);
  const ControlEvents* handlers = it == events_.end() ? nullptr : &it->second;
  int key = event->key();
  if (keyPreview_) {
    FormKeyDown(key);
    if (!key) return true;
  }
  if (handlers && handlers->keyDown) {
    handlers->keyDown(key);
    if (!key) return true;
  }
  QChar typed = TypedChar(*event);
  // A key that types no character, such as an arrow, passes on to the widget.
  if (typed.isNull()) return false;
  if (keyPreview_) {
    FormKeyPress(typed);
    if (typed.isNull()) return true;
  }
  // The handlers of the control that had the key: the form's own may have moved the focus.
  if (handlers && handlers->keyPress) {
    handlers->keyPress(typed);
    if (typed.isNull()) return true;
  }
  return false;
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Only key presses and focus arrivals of widgets are handled.
  if ((type != QEvent::KeyPress && type != QEvent::FocusIn) || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // Events of other windows, dialogs opened from this one included, pass untouched; each open form
  // filters its own.
  if (widget->window() != this) return false;
  bool swallowed = false;
  if (type == QEvent::FocusIn) {
    // FocusIn is never swallowed, so the widget still receives it.
    Guard(this, [&] { focusMovedTo(controlOf(widget)); });
    return false;
  }
  // A key the focused widget leaves unused travels up to its parents; the window sees it once, at the start.
  QWidget* target = focusWidget() ? focusWidget() : this;
  if (widget != target) return false;
  Guard(this, [&] { swallowed = keyPressed(controlOf(widget), static_cast<QKeyEvent*>(event)); });
  return swallowed;
}

void Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window system's own show events (a minimised window restored) are no show of the window.
  if (!event->spontaneous()) Guard(this, [this] { FormShow(); });
}

void Form::keyPressEvent(QKeyEvent* event) {
  // Esc and Enter mean what the window's own handlers make of them, not the dialog's reject and default button.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Builds the white tool bar strip, 37 pixels high: a 5-pixel gap, the 29-pixel tool bar opening
// with a 1-pixel separator frame, and a 3-pixel sunken line, placed at the top of the form's body.
ToolBarFrame BuildToolBarFrame(Form& form) {
  ToolBarFrame f{};
  f.Panel_ToolBar = new QFrame(&form);
  f.Panel_ToolBar->setObjectName("Panel_ToolBar");
  f.Panel_ToolBar->setFixedHeight(37);
  f.Panel_ToolBar->setAutoFillBackground(true);
  QPalette white = f.Panel_ToolBar->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::Button, Qt::white);
  f.Panel_ToolBar->setPalette(white);
  auto* column = new QVBoxLayout(f.Panel_ToolBar);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  f.Panel_TopToolBar = new QFrame(f.Panel_ToolBar);
  f.Panel_TopToolBar->setObjectName("Panel_TopToolBar");
  f.Panel_TopToolBar->setFixedHeight(5);
  column->addWidget(f.Panel_TopToolBar);

  f.ToolBar1 = new QToolBar(f.Panel_ToolBar);
  f.ToolBar1->setObjectName("ToolBar1");
  f.ToolBar1->setFixedHeight(29);
  f.ToolBar1->setMovable(false);
  f.ToolBar1->setFloatable(false);
  f.ToolBar1->setStyleSheet("QToolBar { background: white; border: none; spacing: 1px; }");
  column->addWidget(f.ToolBar1);

  f.Panel_Separator_1 = new QFrame(f.ToolBar1);
  f.Panel_Separator_1->setObjectName("Panel_Separator_1");
  f.Panel_Separator_1->setFixedWidth(1);
  f.ToolBar1->addWidget(f.Panel_Separator_1);

  f.Bevel_Panel = new QFrame(f.Panel_ToolBar);
  f.Bevel_Panel->setObjectName("Bevel_Panel");
  f.Bevel_Panel->setFrameShape(QFrame::HLine);
  f.Bevel_Panel->setFrameShadow(QFrame::Sunken);
  f.Bevel_Panel->setFixedHeight(3);
  column->addWidget(f.Bevel_Panel);

  form.bodyLayout()->insertWidget(0, f.Panel_ToolBar);
  return f;
}

QToolButton* AddToolButton(QToolBar* toolBar, const char* name, const QString& caption, const QString& hint) {
  auto* button = new QToolButton(toolBar);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  // NoFocus so a click on a tool button does not pull the focus from a field, which would count as
  // leaving it.
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setFixedSize(65, 26);
  // A disabled button shows grey text: the style sheet's colour would otherwise hold in every state.
  button->setStyleSheet(
      QStringLiteral("QToolButton { color: %1; font-weight: bold; } QToolButton:disabled { color: %2; }")
          .arg(kNavy, kDisabledText));
  toolBar->addWidget(button);
  return button;
}

// A widget added to a tool bar is shown or hidden through the action that holds it, not through
// the widget itself.
void SetToolBarWidgetVisible(QToolBar* toolBar, QWidget* widget, bool visible) {
  for (QAction* action : toolBar->actions())
    if (toolBar->widgetForAction(action) == widget) action->setVisible(visible);
}

QAction* AddDivider(QToolBar* toolBar, const char* name) {
  QAction* divider = toolBar->addSeparator();
  divider->setObjectName(name);
  return divider;
}

// Shows the wait cursor for the object's lifetime; override cursors stack, so nested instances
// each restore one level.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

// Enter in a grid moves to the next column of the same row, wrapping to the first: with 6 columns,
// column 5 goes to 0. In multi-line editors it stays a line break; elsewhere it is consumed and
// the focus moves to the next field.
void EnterAsNextField(Form& form, QChar& key) {
  if (key != QChar('\r')) return;
  QWidget* focused = form.focusWidget();
  if (auto* grid = qobject_cast<QTableView*>(focused)) {
    QAbstractItemModel* model = grid->model();
    if (model && model->columnCount() > 0 && model->rowCount() > 0) {
      const QModelIndex current = grid->currentIndex();
      const int row = current.isValid() ? current.row() : 0;
      const int column = current.isValid() ? (current.column() + 1) % model->columnCount() : 0;
      grid->setCurrentIndex(model->index(row, column));
    }
    return;
  }
  if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused)) return;
  key = QChar();
  form.selectNext();
}

// Keeps the lines above the last line holding the ORDER BY marker, then appends that marker and an
// ORDER BY of the quoted field. When no line after the first holds the marker, the whole statement
// is kept and a WHERE marker goes first: "SELECT *", "FROM T" with field A gain the WHERE marker,
// the ORDER BY marker and ORDER BY "A".
std::vector<std::string> OrderedStatement(const std::vector<std::string>& lines, const std::string& fieldName) {
  size_t marker = 0;
  for (size_t i = lines.size(); i-- > 0;) {
    if (HoldsMarker(lines[i], "/* Clausula ORDER BY */")) {
      marker = i;
      break;
    }
  }
  std::vector<std::string> result(lines.begin(),
                                  lines.begin() + static_cast<std::ptrdiff_t>(marker ? marker : lines.size()));
  if (!marker) result.push_back("/* Clausula WHERE */");
  result.push_back("/* Clausula ORDER BY */");
  result.push_back("ORDER BY " + QuotedIdentifier(fieldName));
  return result;
}

bool HoldsMarker(std::string_view line, std::string_view marker) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    size_t end;
    if (c == '/' && line.compare(i, 2, "/*") == 0) {
      if (line.compare(i, marker.size(), marker) == 0) return true;
      end = line.find("*/", i + 2);
      end = end == std::string_view::npos ? line.size() : end + 2;
    } else if (c == '-' && line.compare(i, 2, "--") == 0) {
      end = line.find_first_of("\r\n", i);
      end = end == std::string_view::npos ? line.size() : end + 1;
    } else if (c == '\'' || c == '"') {
      end = line.find(c, i + 1);
      end = end == std::string_view::npos ? line.size() : end + 1;
    } else {
      end = i + 1;
    }
    i = end;
  }
  return false;
}

// Doubles each embedded quote: a"b becomes "a""b".
std::string QuotedIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

}  // namespace est03::ui

using est03::ui::AddDivider;
using est03::ui::AddToolButton;
using est03::ui::Connect;

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : Form(parent),
      frame(est03::ui::BuildToolBarFrame(*this)),
      Panel_ToolBar(frame.Panel_ToolBar),
      ToolBar1(frame.ToolBar1) {
  setObjectName("F_Global_Form5");
  setWindowTitle(QString::fromUtf8("<Inserir um Título>"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(398, 210);
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
  setObjectName("F_Single_Form5");
  // Single forms lift the base's fixed size so they can be resized.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(398, 210);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QPalette black = palette();
  black.setColor(QPalette::WindowText, Qt::black);
  black.setColor(QPalette::Text, Qt::black);
  setPalette(black);
  // Key preview on, so FormKeyPress sees each typed key first and turns Enter into a move to the
  // next field.
  setKeyPreview(true);

  B_Sair = AddToolButton(ToolBar1, "B_Sair", "&Sair", "Fechar a tela");
  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName("PopupMenu3");
  Sair1 = PopupMenu3->addAction("&Sair");
  Sair1->setObjectName("Sair1");
  // Esc closes the window through this shortcut, since keyPressEvent keeps Esc from rejecting the
  // dialog; the action is added to the window so the shortcut works without the menu open.
  Sair1->setShortcut(Qt::Key_Escape);
  Sair1->setShortcutContext(Qt::WindowShortcut);
  addAction(Sair1);
  setContextMenuPolicy(Qt::CustomContextMenu);
  Connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); });
  Connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
  Connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
}

// Lets pending events run, so the window can paint before the derived form's step goes on.
void TF_Single_Form5::FormCreate() { QCoreApplication::processEvents(); }

void TF_Single_Form5::B_SairClick() { close(); }

// Goes through the button, so the menu and Esc do exactly what clicking Sair does.
void TF_Single_Form5::Sair1Click() { B_Sair->click(); }

void TF_Single_Form5::FormKeyPress(QChar& key) { est03::ui::EnterAsNextField(*this, key); }

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent) {
  setObjectName("F_Consult_Form5");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  B_Sair->setToolTip("Fechar a janela");
  ToolButton1 = AddDivider(ToolBar1, "ToolButton1");
  B_Localiza = AddToolButton(ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro");
  b_detalhe = AddToolButton(ToolBar1, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado");
  b_imprime = AddToolButton(ToolBar1, "b_imprime", "&Imprime", "Imprimir os dados da consulta");
  b_grafico = AddToolButton(ToolBar1, "b_grafico", QString::fromUtf8("&Gráfico"), "Exibir o gráfico da consulta");
  est03::ui::SetToolBarWidgetVisible(ToolBar1, b_grafico, false);
  Connect(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(); });
}

TF_Consult_Form5::~TF_Consult_Form5() {
  // The dialog is deleted before the printer it uses.
  delete printDialog_;
  delete printer_;
}

// Runs the active field's exit handler and takes the focus off the fields.
void TF_Consult_Form5::B_LocalizaClick() { setActiveControl(nullptr); }

// Sorts the grid by the clicked column by rewriting the query's text through OrderedStatement and
// reopening it; a later click on another column replaces the earlier ORDER BY, because the rewrite
// cuts at the marker the first click added.
void TF_Consult_Form5::CliqueTitulo(QTableView* grid, int column) {
  auto* model = qobject_cast<est03::ui::QueryTableModel*>(grid->model());
  if (!model) return;
  est03::ui::WaitCursor busy;
  est03::db::Query& query = model->query();
  std::vector<std::string> lines;
  // The lines are copied out first, as the text is cleared before it is rebuilt.
  for (int i = 0; i < query.sql().count(); ++i) lines.push_back(query.sql()[i]);
  query.close();
  query.sql().clear();
  for (std::string& line : est03::ui::OrderedStatement(lines, model->fieldName(column).toStdString()))
    query.sql().add(std::move(line));
  query.open();
  model->refresh();
}

void TF_Consult_Form5::bindTitleClick(QTableView* grid) {
  Connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this, grid](int column) { CliqueTitulo(grid, column); });
}

// The printer and its dialog are created on first use and reused by later calls.
QPrintDialog& TF_Consult_Form5::PrintDialog1() {
  if (!printDialog_) {
    printer_ = new QPrinter();
    printDialog_ = new QPrintDialog(printer_, this);
    printDialog_->setObjectName("PrintDialog1");
  }
  return *printDialog_;
}
