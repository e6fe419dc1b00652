// The preview window. Its handlers are connected through the module's error path, so an error (a report that
// cannot be generated, a page box value that is no whole number) reaches the error dialog and leaves the
// window as it was.
#include "forms/preview.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/variant.h"
#include "forms/base_forms.h"
#include "forms/error_path.h"
#include "forms/messages.h"
#include "forms/window_texts.h"
#include "report/viewer.h"

using est03::ui::Connect;

namespace {

// Builds one paging button. NoFocus means a click leaves the keyboard focus where it was, so the
// page box keeps the focus and its exit handling does not run on every click.
QToolButton* PageButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(hint);
  b->setFixedSize(24, 24);
  return b;
}

// A lowered box with its title on top, as the tool bar's paging and zoom boxes are.
QFrame* TitledBox(QWidget* parent, const char* name, QLabel*& title, const char* titleName, const QString& text) {
  // The title label goes back through the reference `title` so the caller can store it. The box's
  // layout is a QVBoxLayout that callers add to below the title: the paging box adds a row of
  // buttons and the zoom box adds its list.
  auto* box = new QFrame(parent);
  box->setObjectName(QLatin1String(name));
  box->setFrameShape(QFrame::StyledPanel);
  box->setFrameShadow(QFrame::Sunken);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(4, 1, 4, 2);
  layout->setSpacing(1);
  title = new QLabel(text, box);
  title->setObjectName(QLatin1String(titleName));
  title->setAlignment(Qt::AlignHCenter);
  layout->addWidget(title);
  // As wide as its contents: a tool bar would otherwise stretch it and spread the page buttons apart.
  box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return box;
}

}  // namespace

// Builds the window top to bottom in one vertical layout: the tool bar, then the viewer, then the
// status line. The handlers are connected through Connect.
TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Preview"));
  setWindowTitle(QStringLiteral("Visualização"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  resize(979, 692);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setFixedHeight(55);
  ToolBar1->setMovable(false);
  B_Sair =
      est03::ui::AddToolButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
  B_Imprime = est03::ui::AddToolButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"),
                                       QStringLiteral("Imprimir o relatório"));
  // The two text buttons fill almost all of the 55-pixel bar, while the page buttons stay at 24
  // pixels inside their titled box.
  for (QToolButton* b : {B_Sair, B_Imprime}) b->setFixedHeight(50);
  ToolButton7 = est03::ui::AddDivider(ToolBar1, "ToolButton7");

  Panel2 = TitledBox(ToolBar1, "Panel2", Label2, "Label2", QStringLiteral("Paginação"));
  auto* paging = new QHBoxLayout;
  paging->setSpacing(1);
  SpeedButton3 =
      PageButton(Panel2, "SpeedButton3", QStyle::SP_MediaSkipBackward, QStringLiteral("Primeira página"));
  SpeedButton4 =
      PageButton(Panel2, "SpeedButton4", QStyle::SP_MediaSeekBackward, QStringLiteral("Página anterior"));
  NumEdit1 = new TNumEdit(Panel2);
  NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
  NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
  NumEdit1->setAlignment(Qt::AlignHCenter);
  // With no decimals the box holds whole page numbers. Setting it to 1 shows page 1 before the
  // report has been generated.
  NumEdit1->setDecimals(0);
  NumEdit1->setShowSeparator(true);
  NumEdit1->setValue(1);
  NumEdit1->setFixedWidth(60);
  SpeedButton5 = PageButton(Panel2, "SpeedButton5", QStyle::SP_MediaSeekForward, QStringLiteral("Próxima página"));
  SpeedButton6 = PageButton(Panel2, "SpeedButton6", QStyle::SP_MediaSkipForward, QStringLiteral("Última página"));
  for (QWidget* w :
       std::initializer_list<QWidget*>{SpeedButton3, SpeedButton4, NumEdit1, SpeedButton5, SpeedButton6})
    paging->addWidget(w);
  // TitledBox gives every box a QVBoxLayout, and this cast relies on that. The button row goes
  // under the "Paginação" title.
  static_cast<QVBoxLayout*>(Panel2->layout())->addLayout(paging);
  ToolBar1->addWidget(Panel2);

  Panel3 = TitledBox(ToolBar1, "Panel3", Label3, "Label3", QStringLiteral("Zoom"));
  AdrockComboBox1 = new QComboBox(Panel3);
  AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
  AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
  // Index 0, "Largura da Página", matches the page-width zoom the viewer is given below. FormShow
  // relies on this when it selects index 0.
  AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                             QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                             QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                             QStringLiteral("150%")});
  Panel3->layout()->addWidget(AdrockComboBox1);
  ToolBar1->addWidget(Panel3);
  root->addWidget(ToolBar1);

  ppViewer1 = new est03::report::Viewer(this);
  ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
  ppViewer1->setZoomSetting(est03::report::ZoomSetting::PageWidth);
  // The viewer shows its own dialogs through the module's ShowModal, the same way this window is
  // shown.
  ppViewer1->showModal = [](QDialog& dialog) { return est03::ui::ShowModal(dialog); };
  // A stretch of 1 gives the viewer all the spare height, so the tool bar and status line keep
  // their fixed heights.
  root->addWidget(ppViewer1, 1);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(15);
  auto* status = new QHBoxLayout(Panel1);
  status->setContentsMargins(4, 0, 4, 0);
  L_Status = new QLabel(QStringLiteral("..."), Panel1);
  L_Status->setObjectName(QStringLiteral("L_Status"));
  QFont bold = L_Status->font();
  bold.setBold(true);
  L_Status->setFont(bold);
  status->addWidget(L_Status);
  root->addWidget(Panel1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // Each action goes into the popup menu and is also added to the window itself. That is what
  // makes its shortcut work anywhere in the window while the menu is closed.
  auto action = [this](const char* name, const QString& text, const QKeySequence& key) {
    QAction* a = PopupMenu1->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    return a;
  };
  Imprime1 = action("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
  PopupMenu1->addSeparator();
  Irparapgina1 = action("Irparapgina1", QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
  Zoom1 = action("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
  PopupMenu1->addSeparator();
  // Escape runs Sair1, which clicks B_Sair and closes the window.
  Sair1 = action("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
  // A right click that no child handles emits customContextMenuRequested with a point in window
  // coordinates. The popup is mapped to screen coordinates before it opens.
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

  Connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  Connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  Connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
  Connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
  Connect(NumEdit1, &TNumEdit::entered, this, [this] { NumEdit1Enter(); });
  Connect(NumEdit1, &TNumEdit::exited, this, [this] { NumEdit1Exit(); });
  // This is the box's key-down callback, not a signal. NumEdit1KeyDown never sets the key to 0, so
  // every key still reaches the box after the viewer has acted on it.
  NumEdit1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { NumEdit1KeyDown(key, shift); };
  Connect(ppViewer1, &est03::report::Viewer::pageChanged, this, [this] { ppViewer1PageChange(); });
  Connect(ppViewer1, &est03::report::Viewer::statusChanged, this, [this] { ppViewer1StatusChange(); });
  Connect(AdrockComboBox1, &QComboBox::activated, this, [this] { AdrockComboBox1Change(); });
  Connect(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(); });
  Connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
  Connect(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(); });
  Connect(Irparapgina1, &QAction::triggered, this, [this] { Irparapgina1Click(); });
  Connect(Zoom1, &QAction::triggered, this, [this] { Zoom1Click(); });
  Connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
  setTabOrder(NumEdit1, AdrockComboBox1);
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::Execute(est03::report::Report& Report) {
  // The report is attached before the window is shown. Generation waits until FormShow gives the
  // page box the focus.
  ppViewer1->setReport(&Report);
  setWindowState(windowState() | Qt::WindowMaximized);
  // ShowModal blocks until the window closes.
  est03::ui::ShowModal(*this);
}

void TF_Preview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when the window is restored
  // after being minimised. Only the show that Qt itself sends runs FormShow, so Executed is reset
  // once per showing.
  if (event->spontaneous()) return;
  est03::ui::Guard(this, [this] { FormShow(); });
}

void TF_Preview::closeEvent(QCloseEvent* event) {
  // The viewer's cancel runs before the close goes ahead.
  ppViewer1->cancel();
  QDialog::closeEvent(event);
}

void TF_Preview::FormShow() {
  // Resetting Executed lets the next time the page box is entered generate the report again.
  Executed = false;
  AdrockComboBox1->setCurrentIndex(0);  // no zoom change: the viewer starts at page width on its own
  // Giving the page box the focus is what starts generation, through its entered signal and
  // NumEdit1Enter.
  NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::NumEdit1Enter() {
  if (Executed) return;
  // Executed is set only after generate returns. If generate raises an error, the flag stays false
  // and the next time the box is entered generation is tried again.
  ppViewer1->generate();
  Executed = true;
}

void TF_Preview::NumEdit1Exit() {
  // The box's double is converted to an int through Variant's text. With no decimals the text is a
  // whole number, such as 12 for 12.0.
  const int page = est03::Variant(est03::Variant(NumEdit1->Value()).toString()).toInt();
  ppViewer1->gotoPage(page);
  // A page beyond the last leaves the viewer where it was, without a page change: the box shows where it is.
  ppViewer1PageChange();
}

void TF_Preview::NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift) {
  QScrollBar* vertical = ppViewer1->scrollArea()->verticalScrollBar();
  QScrollBar* horizontal = ppViewer1->scrollArea()->horizontalScrollBar();
  // True only for Control with no other modifier. For example, Ctrl+Shift+Home gives false, so
  // Home then just scrolls to the top.
  const bool ctrlOnly = (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                        Qt::ControlModifier;
  // The bottom of the page: the range less the visible height, which is the scroll bar's maximum.
  switch (key) {
    // Enter goes to the typed page at once, without moving the focus out of the box.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      NumEdit1Exit();
      break;
    case Qt::Key_Down:
      // QScrollBar::setValue clamps the value to its range, so stepping past either end stops
      // there.
      vertical->setValue(vertical->value() + vertical->singleStep());
      break;
    case Qt::Key_Up:
      vertical->setValue(vertical->value() - vertical->singleStep());
      break;
    case Qt::Key_Right:
      horizontal->setValue(horizontal->value() + horizontal->singleStep());
      break;
    case Qt::Key_Left:
      horizontal->setValue(horizontal->value() - horizontal->singleStep());
      break;
    case Qt::Key_PageDown:
      // At the bottom, PageDown turns to the next page and shows its top. Otherwise it scrolls ten
      // single steps, for example 200 with a single step of 20.
      if (vertical->value() == vertical->maximum()) {
        ppViewer1->nextPage();
        vertical->setValue(0);
      } else {
        vertical->setValue(vertical->value() + 10 * vertical->singleStep());
      }
      break;
    case Qt::Key_PageUp:
      // At the top, PageUp turns to the prior page and shows its bottom. Otherwise it scrolls back
      // ten single steps.
      if (vertical->value() == 0) {
        ppViewer1->priorPage();
        vertical->setValue(vertical->maximum());
      } else {
        vertical->setValue(vertical->value() - 10 * vertical->singleStep());
      }
      break;
    case Qt::Key_Home:
      // Ctrl+Home goes to the first page and Ctrl+End to the last. Without Control, these keys
      // only scroll within the page.
      if (ctrlOnly)
        ppViewer1->firstPage();
      else
        vertical->setValue(0);
      break;
    case Qt::Key_End:
      if (ctrlOnly)
        ppViewer1->lastPage();
      else
        vertical->setValue(vertical->maximum());
      break;
    default:
      break;
  }
}

// The page buttons only move the viewer. The page box follows through the viewer's pageChanged
// signal and ppViewer1PageChange.
void TF_Preview::SpeedButton3Click() { ppViewer1->firstPage(); }
void TF_Preview::SpeedButton4Click() { ppViewer1->priorPage(); }
void TF_Preview::SpeedButton5Click() { ppViewer1->nextPage(); }
void TF_Preview::SpeedButton6Click() { ppViewer1->lastPage(); }

// setValue rewrites the box without decimals and selects all of it when it has the focus, so the
// next digit typed replaces the page number.
void TF_Preview::ppViewer1PageChange() { NumEdit1->setValue(ppViewer1->absolutePageNo()); }

void TF_Preview::ppViewer1StatusChange() { L_Status->setText(ppViewer1->status()); }

void TF_Preview::AdrockComboBox1Change() {
  using est03::report::ZoomSetting;
  // The match uses the text OriginalItemText returns, checked against the Portuguese item texts
  // set in the constructor. For example, "75%" has its last character chopped off to give 75. An
  // entry that matches nothing leaves the zoom unchanged.
  const QString entry = est03::ui::OriginalItemText(*AdrockComboBox1, AdrockComboBox1->currentIndex());
  if (entry == QStringLiteral("Largura da Página")) {
    ppViewer1->setZoomSetting(ZoomSetting::PageWidth);
  } else if (entry == QStringLiteral("Página Inteira")) {
    ppViewer1->setZoomSetting(ZoomSetting::WholePage);
  } else if (entry == QStringLiteral("Tamanho Normal")) {
    ppViewer1->setZoomPercentage(100);
  } else if (entry.endsWith(QLatin1Char('%'))) {
    ppViewer1->setZoomPercentage(entry.chopped(1).toInt());
  }
  // The focus goes back to the page box so keyboard paging works again after a zoom choice.
  NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_ImprimeClick() { ppViewer1->print(); }
void TF_Preview::B_SairClick() { close(); }
// The menu items click the buttons, so both paths go through the buttons' clicked connections.
void TF_Preview::Imprime1Click() { B_Imprime->click(); }
void TF_Preview::Irparapgina1Click() { NumEdit1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Zoom1Click() { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Sair1Click() { B_Sair->click(); }
