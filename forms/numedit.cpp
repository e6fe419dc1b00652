// The numeric edit. Typed characters go through one filter (type()); everything else (navigation keys, the
// clipboard keys, mouse editing) is the line edit's own. A refused character beeps and is not typed.
#include "forms/numedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <cmath>

#include "db/datetime.h"
#include "forms/error_path.h"
#include "report/format.h"

namespace {

QChar DecimalSeparator() { return QLatin1Char(est03::formatSettings().decimalSeparator); }

bool IsClipboardKey(QKeyEvent* e) {
  return e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut);
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
  QLineEdit::setAlignment(Qt::AlignRight);
  setText(fixed(0));
}

double TNumEdit::Value() const {
  const QChar ds = DecimalSeparator();
  QString digits = QStringLiteral("0");
  bool separator = false;
  for (QChar c : text()) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      digits += c;
    } else if (c == ds && !separator) {
      digits += QLatin1Char('.');
      separator = true;
    }
  }
  double value = digits.toDouble();
  if (digits != QLatin1String("0") && text().startsWith(QLatin1Char('-'))) value = -value;
  return value == 0 ? 0.0 : value;
}

QString TNumEdit::fixed(double value) const {
  QString s = QString::number(value == 0 ? 0.0 : value, 'f', decimals_);
  s.replace(QLatin1Char('.'), DecimalSeparator());
  return s;
}

void TNumEdit::setValue(double value) {
  setText(fixed(value));
  if (isFocusOfItsWindow()) selectAll();
  update();
}

// The control the keys of its window go to, whether that window is active yet or not: what the user types next
// replaces the whole text.
bool TNumEdit::isFocusOfItsWindow() const { return window()->focusWidget() == this; }

void TNumEdit::setDecimals(int decimals) {
  const double value = Value();
  decimals_ = std::clamp(decimals, 0, 18);
  setValue(value);
}

void TNumEdit::setAlignment(Qt::Alignment alignment) {
  QLineEdit::setAlignment(alignment);
  if (hasFocus()) selectAll();
}

void TNumEdit::setShowSeparator(bool on) {
  showSeparator_ = on;
  update();
}

QString TNumEdit::paintedText() const {
  if (!showSeparator_) return fixed(Value());
  std::string format = "#,0";
  if (decimals_ > 0) format.append(1, '.').append(size_t(decimals_), '0');
  return QString::fromStdString(est03::report::FormatFloat(format, Value()));
}

void TNumEdit::beep() {
  QApplication::beep();
  emit beeped();
}

bool TNumEdit::event(QEvent* e) {
  // Undo, redo and select-all are not keys this control takes: they stay shortcuts of the window.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->matches(QKeySequence::SelectAll))
      return QWidget::event(e);
  }
  return QLineEdit::event(e);
}

void TNumEdit::keyPressEvent(QKeyEvent* e) {
  est03::ui::Guard(this, [&] {
    int key = e->key();
    if (OnKeyDown) {
      OnKeyDown(key, e->modifiers());
      if (key == 0) {
        e->accept();
        return;
      }
    }
    if (isReadOnly() || IsClipboardKey(e)) {
      QLineEdit::keyPressEvent(e);
      return;
    }
    QString typed = e->text();
    if (typed.isEmpty()) {  // navigation and deletion keys
      QLineEdit::keyPressEvent(e);
      return;
    }
    e->accept();
    QChar c = typed.front();
    // With Ctrl held a letter is a control character, as the keyboard sends it.
    if ((e->modifiers() & Qt::ControlModifier) && c.isLetter()) c = QChar(c.toUpper().unicode() - 'A' + 1);
    if (OnKeyPress) OnKeyPress(c);
    if (!c.isNull()) type(c);
  });
}

void TNumEdit::type(QChar c) {
  const QChar ds = DecimalSeparator();
  if (c == QLatin1Char(',') || c == QLatin1Char('.')) c = ds;
  const QString t = text();
  const int pos = cursorPosition();
  const bool selected = hasSelectedText();
  const bool all = selected && selectedText().size() == t.size();
  const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  const bool backspace = c == QLatin1Char('\b');
  bool accepted = digit || c == ds || c == QLatin1Char('-') || backspace;
  if (!selected && pos == 0 && t.startsWith(QLatin1Char('-')) && c != QLatin1Char('-')) accepted = false;
  if (c == ds && decimals_ == 0) accepted = false;
  if (!accepted) {
    beep();
    return;
  }
  if (c == QLatin1Char('-') && !all) {
    toggleSign();
    return;
  }
  if (c == ds && !all) {
    const int at = int(t.indexOf(ds));
    if (at >= 0) {
      setCursorPosition(at + 1);
      return;
    }
    if (t.size() - pos > decimals_) {
      setText(t.left(pos + decimals_));
      setCursorPosition(pos);
    }
    insert(QString(ds));
    return;
  }
  // A digit after a full decimal part: room is made by dropping the last character, except at the end.
  if (digit && !selected) {
    const int at = int(t.indexOf(ds));
    if (at >= 0 && pos > at && t.size() - at - 1 >= decimals_) {
      if (pos >= t.size()) {
        beep();
        return;
      }
      setText(t.left(t.size() - 1));
      setCursorPosition(pos);
    }
  }
  if (backspace)
    QLineEdit::backspace();
  else
    insert(QString(c));
}

void TNumEdit::toggleSign() {
  const double value = Value();
  const QString t = text();
  const int pos = cursorPosition();
  if (value > 0) {
    setText(QLatin1Char('-') + t);
    setCursorPosition(pos + 1);
  } else if (value < 0) {
    setText(t.mid(1));
    setCursorPosition(std::max(pos - 1, 0));
  }
}

void TNumEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (inside_) return;  // back from another window: no new entry
  inside_ = true;
  selectOnRelease_ = e->reason() == Qt::MouseFocusReason;
  setText(fixed(Value()));
  selectAll();
  emit entered();
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* e) {
  QLineEdit::mouseReleaseEvent(e);
  if (selectOnRelease_) selectAll();
  selectOnRelease_ = false;
}

void TNumEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
  const double value = Value();
  if ((MinValue == 0 && MaxValue == 0) || (value >= MinValue && value <= MaxValue)) {
    inside_ = false;
    update();
    emit exited();
    return;
  }
  est03::ui::Guard(this, [&] {
    if (OnOutOfRange)
      OnOutOfRange(*this);
    else
      beep();
  });
  selectAll();
  // The focus is already on its way elsewhere; it comes back once that move is over.
  QTimer::singleShot(0, this, [this] {
    setFocus(Qt::OtherFocusReason);
    selectAll();
  });
}

void TNumEdit::paintEvent(QPaintEvent* e) {
  if (hasFocus()) {
    QLineEdit::paintEvent(e);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame option;
  initStyleOption(&option);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
  QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  area = area.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  painter.setClipRect(area);
  painter.drawText(area, int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::AlignVCenter,
                   paintedText());
}
