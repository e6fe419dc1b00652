// The kinds of control that filter panels are made of beyond Qt's own: a date edit that can be empty (the null
// date), a radio group addressed by item index, a drop-down list that reports its closing, and the flat search
// button that stands beside a code field.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStringList>
#include <vector>

#include "db/datetime.h"

class QButtonGroup;
class QRadioButton;
class QToolButton;

namespace est03::ui {

// A date typed as dd/mm/yyyy or picked from a calendar. It holds a day count or nothing; an empty edit reads as
// the null date. A text that is no date is refused when the edit is left: the previous value comes back.
class DateEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateEdit(QWidget* parent = nullptr);

  // The day count shown, or kNullDate when the edit is empty.
  double date() const;
  // Shows the day of days (its time of day dropped); kNullDate empties the edit.
  void setDate(double days);
  void clearDate() { setDate(kNullDate); }
  bool isEmpty() const;

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void commit();
  void showCalendar();

  double value_;
  QAction* calendar_;
};

// Radio buttons in columns, one of them chosen (or none: item index -1). Choosing an item, by a click or by
// setItemIndex, emits clicked().
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QStringList& items, int columns, QWidget* parent = nullptr);

  int itemIndex() const;
  void setItemIndex(int index);
  QRadioButton* button(int index) const { return buttons_.at(static_cast<size_t>(index)); }
  int count() const { return static_cast<int>(buttons_.size()); }

 signals:
  void clicked();

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

// A drop-down list that also tells when its list closes.
class ComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void hidePopup() override;

 signals:
  void closedUp();
};

// The flat search button of a code field: a magnifier; it never takes the focus.
QToolButton* NewSearchButton(QWidget* parent, const char* name);

}  // namespace est03::ui
