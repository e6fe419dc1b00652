// The dialog's pictures are resources of the module. The message lookup runs on the same connection as the
// failed statement; when it fails too (the connection is gone) the error's own text is the message, so the user
// always reads something, and a database still locked reads as the host's message for a locked record.
#include "forms/error_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <optional>

#include "db/errors.h"
#include "db/hostdb/host_objects.h"
#include "db/query.h"
#include "forms/accounting_inconsistencies.h"
#include "forms/error_path.h"
#include "forms/messages.h"

TF_Erro* F_Erro = nullptr;

namespace {

constexpr const char* kNavy = "#000080";

// The message for the user: what the database's message function makes of the error's text. After a lock
// that outlasted the driver's wait the lookup does not wait for it again.
QString UserMessage(const QString& technical, bool locked) {
  try {
    std::optional<est03::db::NoLockWait> noWait;
    if (locked) noWait.emplace();
    est03::db::Query query;
    query.sql().add("select kolva.pkg_erro.mensagem_erro(:1) mensagem from dual");
    query.paramByName("1").setAsString(technical.toStdString());
    query.open();
    const QString message = QString::fromStdString(query.fieldByName("mensagem").asString());
    if (!message.isEmpty()) return message;
  } catch (...) {
  }
  // A database still locked cannot be asked: the host's table of messages, which the function reads too, says
  // what a locked record means.
  return locked ? QString::fromStdString(est03::db::MensagemErro(technical.toStdString())) : technical;
}

bool IsLock(const std::exception& e) { return dynamic_cast<const est03::DatabaseLocked*>(&e) != nullptr; }

void RunBlock(const char* block) {
  est03::db::Query query;
  query.sql().add(block);
  query.execSQL();
}

}  // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("F_Erro");
  setWindowTitle("Mensagem");
  setFixedSize(479, 208);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 479, 208);
  Image1->setPixmap(QPixmap(":/forms/images/error_background.png"));
  Image1->setScaledContents(true);

  Image2 = new QLabel(this);
  Image2->setObjectName("Image2");
  Image2->setGeometry(20, 7, 53, 57);
  Image2->setPixmap(QPixmap(":/forms/images/error_icon.png"));

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(87, 75, 305, 90);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setStyleSheet(QString("QPlainTextEdit { color: %1; background: transparent; }").arg(kNavy));
  Memo1->viewport()->setAutoFillBackground(false);
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setText("&OK");
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setCursor(Qt::PointingHandCursor);
  SpeedButton1->setGeometry(383, 173, 84, 26);
  SpeedButton1->setStyleSheet(QString("QToolButton { color: %1; font-weight: bold; }").arg(kNavy));

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Copiarinformaestcnicas1 = PopupMenu1->addAction(QString::fromUtf8("Copiar informações técnicas"));
  Copiarinformaestcnicas1->setObjectName("Copiarinformaestcnicas1");
  Fechar1 = PopupMenu1->addAction("Fechar");
  Fechar1->setObjectName("Fechar1");
  Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  Fechar1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  Memo1->addAction(Fechar1);

  using est03::ui::Connect;
  // At the mouse when the menu comes from a click (the window manager may have placed the borderless dialog
  // elsewhere than the toolkit knows), at the memo's point otherwise (the menu key).
  Connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QPoint cursor = QCursor::pos();
    const bool mouse = Memo1->viewport()->rect().contains(Memo1->viewport()->mapFromGlobal(cursor));
    PopupMenu1->popup(mouse ? cursor : Memo1->viewport()->mapToGlobal(at));
  });
  Connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  Connect(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
  Connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
}

void TF_Erro::Translate(QObject*, const std::exception& E) {
  if (showing_) {
    est03::ui::WriteToStandardError(E.what());
    return;
  }
  const QString message = QString::fromUtf8(E.what());
  if (!message.contains("CTB_ONLINE")) {
    ShowMessage(message, IsLock(E));
    return;
  }
  // A failure of the accounting path itself is shown as an ordinary error.
  try {
    ProcessaInconsistencias();
  } catch (const std::exception& failure) {
    ShowMessage(QString::fromUtf8(failure.what()), IsLock(failure));
  } catch (...) {
    ShowMessage(QString::fromUtf8("Erro desconhecido."));
  }
}

// The dialog takes the keyboard as it shows, with the memo focused (Enter closes it): shown from a field's exit
// check while the user clicks another control, it would otherwise open behind the click, without the focus.
void TF_Erro::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  activateWindow();
  raise();
  Memo1->setFocus(Qt::ActiveWindowFocusReason);
  // Centred on the screen once the window manager has placed the window: a window manager may place a window
  // shown again by its own rule (openbox: the top-left corner), and the toolkit's own placement allows for a
  // title bar this dialog has not.
  QTimer::singleShot(0, this, [this] {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    move(screen->availableGeometry().center() - rect().center());
  });
}

void TF_Erro::ShowMessage(const QString& technical, bool locked) {
  sMensagemTecnica = technical;
  Memo1->setPlainText(UserMessage(technical, locked));
  QScopedValueRollback<bool> showing(showing_, true);
  est03::ui::ShowModal(*this);
}

void TF_Erro::ProcessaInconsistencias() {
  RunBlock("BEGIN  KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  // The table is emptied whatever happens to the listing; an error of the listing is raised once it is.
  std::exception_ptr listingError;
  try {
    auto listing = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
    listing->FormCreate();
    if (listing->ReabreInconsistencias() > 0) est03::ui::ShowModal(*listing);
  } catch (...) {
    listingError = std::current_exception();
  }
  RunBlock(
      "BEGIN  KOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
      "KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
  if (listingError) std::rethrow_exception(listingError);
}

void TF_Erro::SpeedButton1Click() { accept(); }

void TF_Erro::Copiarinformaestcnicas1Click() {
  const QString text = QString::fromUtf8("****** Mensagem Exibida ******\n") + Memo1->toPlainText() +
                       QString::fromUtf8("\n\n****** Mensagem Técnica ******\n") + sMensagemTecnica + "\n";
  QApplication::clipboard()->setText(text);
}
