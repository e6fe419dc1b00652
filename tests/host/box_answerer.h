// Answers the next real message box from inside its own event loop: records what the box showed and presses
// the button whose caption is given. Create it before the call that opens the box.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

class BoxAnswerer {
 public:
  explicit BoxAnswerer(QString press) : press_(std::move(press)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
    timer_.start(10);
  }

  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;  // captions, sorted
  QSize size;           // the box's size as shown

 private:
  void answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    timer_.stop();
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    size = box->size();
    QAbstractButton* toPress = nullptr;
    for (QAbstractButton* b : box->buttons()) {
      buttons << b->text();
      if (b->text() == press_) toPress = b;
    }
    buttons.sort();
    if (toPress)
      toPress->click();
    else
      box->reject();
  }

  QString press_;
  QTimer timer_;
};
