// Qt's date edit cannot be empty, so the date edit is a masked line edit that keeps the last accepted day
// count; the icons are drawn here rather than shipped as files.
#include "forms/filter_controls.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/datetime.h"
#include "forms/error_path.h"

namespace est03::ui {
namespace {

// Parses the trimmed text and keeps only its day part through DateOf, so a value read back from
// the edit carries no time of day; a text that does not parse yields nullopt and the caller falls
// back.
std::optional<double> ParseDay(const QString& text) {
  std::optional<double> parsed = ParseDateTime(text.trimmed().toStdString());
  if (parsed) return DateOf(*parsed);
  return std::nullopt;
}

// Under the input mask an untouched edit still holds its slashes and blanks, so emptiness is
// judged by the absence of any digit: "  /  /    " is blank, "1 /  /    " is not.
bool BlankDate(const QString& text) {
  for (QChar c : text)
    if (c.isDigit()) return false;
  return true;
}

QIcon MagnifierIcon() {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 128), 2));
  p.drawEllipse(QRectF(2, 2, 8, 8));
  p.setPen(QPen(QColor(0, 0, 128), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14, 14));
  return QIcon(picture);
}

QIcon CalendarIcon() {
  QPixmap picture(14, 14);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setPen(QColor(0, 0, 128));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 11, 10);
  p.fillRect(1, 2, 12, 3, QColor(0, 0, 128));
  // Three rows of dots (y 7, 9, 11) by three columns (x 3, 6, 9) under the filled header band
  // stand for the days.
  for (int y = 7; y < 12; y += 2)
    for (int x = 3; x < 12; x += 3) p.drawPoint(x, y);
  return QIcon(picture);
}

}  // namespace

// Each 9 in the mask is an optional digit and the blank shows as a space; value_ starts as the
// null date, and clear() leaves only the separators, which BlankDate reads as empty.
DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent), value_(kNullDate) {
  setInputMask("99/99/9999; ");
  calendar_ = addAction(CalendarIcon(), QLineEdit::TrailingPosition);
  Connect(calendar_, &QAction::triggered, this, [this] { showCalendar(); });
  clear();
}

// A text that fails to parse does not become a new value: it reads as value_, the last day
// accepted through setDate.
double DateEdit::date() const {
  if (BlankDate(text())) return kNullDate;
  std::optional<double> parsed = ParseDay(text());
  return parsed ? *parsed : value_;
}

// value_ changes only here, so it always holds the last accepted day; a non-null day is rewritten
// as dd/mm/yyyy, which also normalises what the user typed.
void DateEdit::setDate(double days) {
  value_ = days == kNullDate ? kNullDate : DateOf(days);
  if (value_ == kNullDate)
    clear();
  else
    setText(QString::fromStdString(FormatDateTime("dd/mm/yyyy", value_)));
}

bool DateEdit::isEmpty() const { return date() == kNullDate; }

// Reading and writing back either reformats a valid text or, when it fails to parse, restores the
// text of the last accepted day; this is how a bad entry is refused on leaving.
void DateEdit::commit() { setDate(date()); }

void DateEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Losing the focus to another window (a message box) is not leaving the field.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) commit();
}

void DateEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  // Keeps the calendar action in step with the edit, so a disabled edit cannot open the popup.
  if (event->type() == QEvent::EnabledChange) calendar_->setEnabled(isEnabled());
}

// The popup is parented to the edit and deleted when it closes, so each opening builds a fresh
// calendar, placed just below the edit and opened on the current day when there is one.
void DateEdit::showCalendar() {
  auto* popup = new QCalendarWidget(this);
  popup->setWindowFlags(Qt::Popup);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->setGridVisible(true);
  if (!isEmpty()) {
    int year = 0, month = 0, day = 0;
    DecodeDate(date(), year, month, day);
    popup->setSelectedDate(QDate(year, month, day));
  }
  // A click goes through setDate, so value_ follows; closing the popup also deletes it.
  Connect(popup, &QCalendarWidget::clicked, this, [this, popup](QDate picked) {
    setDate(EncodeDate(picked.year(), picked.month(), picked.day()));
    popup->close();
  });
  popup->move(mapToGlobal(QPoint(0, height())));
  popup->show();
}

// Items fill each column top to bottom: 5 items in 2 columns give rows = 3, so items 0 to 2 stand
// in column 0 and 3 to 4 in column 1; each button's id is its item index.
RadioGroup::RadioGroup(const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setVerticalSpacing(0);
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
    buttons_.push_back(button);
    grid->addWidget(button, i % rows, i / rows);
  }
  // idToggled fires for both the button losing the check and the one gaining it; only the checked
  // one emits, so one choice gives one clicked().
  Connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) emit clicked();
  });
}

int RadioGroup::itemIndex() const { return group_->checkedId(); }

// An index out of range clears the choice; an exclusive group will not uncheck its checked button,
// so exclusivity is lifted around the uncheck, after which itemIndex returns -1.
void RadioGroup::setItemIndex(int index) {
  if (index >= 0 && index < count()) {
    buttons_[static_cast<size_t>(index)]->setChecked(true);
  } else if (QAbstractButton* checked = group_->checkedButton()) {
    group_->setExclusive(false);
    checked->setChecked(false);
    group_->setExclusive(true);
  }
}

void ComboBox::hidePopup() {
  // Qt also calls this whenever the box itself is hidden (a window closing or being destroyed); only a list
  // that was open closes up.
  const bool open = view()->window()->isVisible();
  // The list's visibility is read before the base class hides it.
  QComboBox::hidePopup();
  if (open) emit closedUp();
}

// Without focus, a click on the button leaves the focus in the code field beside it.
QToolButton* NewSearchButton(QWidget* parent, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(MagnifierIcon());
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(22, 22);
  return button;
}

}  // namespace est03::ui
