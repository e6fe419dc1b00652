// A picture of a window for a person to look at, written only when EST03_SCREENSHOTS names a folder.
#pragma once

#include <QDir>
#include <QWidget>

namespace est03::testing {

inline void Snapshot(QWidget& window, const char* name) {
  const QString folder = qEnvironmentVariable("EST03_SCREENSHOTS");
  if (!folder.isEmpty()) window.grab().save(QDir(folder).filePath(QString(name) + ".png"));
}

}  // namespace est03::testing
