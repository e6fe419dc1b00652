// Private parts of the viewer: the widget that paints the current page, and the list model behind the page
// outline and the thumbnails (thumbnails are painted when first shown and kept in a small cache).
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>
#include <QWidget>

#include "report/viewer.h"

namespace est03::report {

class PageCanvas : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDeadSpace = 30;
  explicit PageCanvas(Viewer* viewer);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Viewer* viewer_;
};

class PageListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  PageListModel(const Document& doc, bool thumbnails, QObject* parent);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Follows the document's page count (pages are only ever added, or all removed).
  void sync();

 private:
  const Document& doc_;
  bool thumbnails_;
  int rows_ = 0;
  mutable QCache<int, QPixmap> cache_{200};
};

}  // namespace est03::report
