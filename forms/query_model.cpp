// Rows are copied as display texts when the model is refreshed: the query's cursor moves forward only, and a
// grid repaints rows in any order.
#include "forms/query_model.h"

#include "db/query.h"

namespace est03::ui {

// Only a reference to the query is kept, so the query must outlive the model.
QueryTableModel::QueryTableModel(db::Query& query, QObject* parent) : QAbstractTableModel(parent), query_(query) {}

void QueryTableModel::refresh() {
  // The reset brackets tell attached views to drop all their indexes and row counts before the
  // vectors change.
  beginResetModel();
  fields_.clear();
  rows_.clear();
  // An inactive query leaves the model with no columns and no rows.
  if (query_.active()) {
    for (int i = 0; i < query_.fieldCount(); ++i)
      fields_.push_back(QString::fromStdString(query_.field(i).name()));
    // Reads from the first row to eof, which leaves the query's cursor at eof.
    for (query_.first(); !query_.eof(); query_.next()) {
      std::vector<QString> row;
      row.reserve(fields_.size());
      for (int i = 0; i < query_.fieldCount(); ++i)
        row.push_back(QString::fromStdString(query_.field(i).asString()));
      rows_.push_back(std::move(row));
    }
  }
  endResetModel();
}

QString QueryTableModel::fieldName(int column) const {
  // A column outside the field list gives an empty name.
  return column >= 0 && column < static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(column)]
                                                                  : QString();
}

int QueryTableModel::columnOf(const QString& field) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

void QueryTableModel::setCaption(const QString& field, const QString& caption) {
  // A caption for a field that already has one replaces it. For example, "NOME" and then "nome"
  // update the same entry.
  for (auto& [name, head] : captions_)
    if (name.compare(field, Qt::CaseInsensitive) == 0) {
      head = caption;
      return;
    }
  captions_.emplace_back(field, caption);
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
  // Only the display role returns text. The row and column are used without a bounds check, so the
  // index must come from this model.
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return rows_[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Columns show their caption when they have one, otherwise the field name.
  if (orientation == Qt::Horizontal) {
    const QString field = fieldName(section);
    for (const auto& [name, head] : captions_)
      if (name.compare(field, Qt::CaseInsensitive) == 0) return head;
    return field;
  }
  // Rows are numbered from 1, so section 0 shows 1.
  return section + 1;
}

}  // namespace est03::ui
