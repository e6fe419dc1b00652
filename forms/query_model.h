// A read-only table model over a query object, for the grids of consultation windows: one column per field
// (headed by its caption, or by the field name when it has none), the rows read from the open query when the
// model is refreshed.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <utility>
#include <vector>

namespace est03::db {
class Query;
}

namespace est03::ui {

class QueryTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // query is not owned and must outlive the model.
  explicit QueryTableModel(db::Query& query, QObject* parent = nullptr);

  db::Query& query() const { return query_; }
  // Reads the fields and every row of the query (nothing when it is closed).
  void refresh();
  // The name of the field shown in column, or empty.
  QString fieldName(int column) const;
  // The column of a field (compared without regard to case), or -1.
  int columnOf(const QString& field) const;
  // The head of the field's column (kept across refreshes).
  void setCaption(const QString& field, const QString& caption);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  db::Query& query_;
  std::vector<QString> fields_;
  std::vector<std::pair<QString, QString>> captions_;  // field, head
  std::vector<std::vector<QString>> rows_;
};

}  // namespace est03::ui
