// TNumEdit: a one-line edit for a decimal number. It filters the keys typed into it, keeps a fixed number of
// decimals, shows the plain number while it has the focus and the number with thousands separators when it
// has not, and can check a range when the focus leaves it. The separators are the module's format settings.
#pragma once

#include <QLineEdit>
#include <functional>

class TNumEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TNumEdit(QWidget* parent = nullptr);

  // The number the text holds: its digits and first decimal separator, negative when the text starts with "-".
  double Value() const;
  // Rewrites the text with Decimals decimals (no thousands separators); selects it all when it is the focus of
  // its window, active or not.
  void setValue(double value);
  int Decimals() const { return decimals_; }
  void setDecimals(int decimals);
  Qt::Alignment Alignment() const { return alignment(); }
  void setAlignment(Qt::Alignment alignment);
  bool ShowSeparator() const { return showSeparator_; }
  void setShowSeparator(bool on);

  // Allowed range, checked when the focus leaves; both 0 means no check.
  double MinValue = 0;
  double MaxValue = 0;
  // Runs instead of the beep when the range check fails.
  std::function<void(TNumEdit&)> OnOutOfRange;
  // The control's key events: a key-down handler sees every key first and discards it by setting it to 0; a
  // key-press handler sees a typed character before the filter and discards it by setting it to null.
  std::function<void(int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
  std::function<void(QChar& key)> OnKeyPress;

  // The text painted while the control does not have the focus.
  QString paintedText() const;

 signals:
  void entered();
  void exited();
  void beeped();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool isFocusOfItsWindow() const;
  void type(QChar c);
  void toggleSign();
  void beep();
  QString fixed(double value) const;

  int decimals_ = 2;
  bool showSeparator_ = true;
  bool inside_ = false;           // entered and not yet left (a switch to another window is no exit)
  bool selectOnRelease_ = false;  // the click that gave the focus selects the whole text
};
