// In-memory rows behind the pipeline interface.
#include "report/pipeline.h"

#include "db/sql_scan.h"

namespace est03::report {

TablePipeline::TablePipeline(std::vector<std::string> columns, std::vector<Row> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

void TablePipeline::setRows(std::vector<Row> rows) {
  rows_ = std::move(rows);
  // Without the rewind, a cursor left past the end of the old rows would stand beyond the new
  // ones, and position() would clamp it to the new row count.
  pos_ = 0;
}

int TablePipeline::fieldIndex(std::string_view name) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (db::SameName(columns_[i], name)) return static_cast<int>(i);
  return -1;
}

Variant TablePipeline::value(int index) const {
  if (pos_ >= rows_.size()) return Variant::Null();
  const Row& row = rows_[pos_];
  // A negative index turns into a huge size_t, so it fails this test just like an index past a
  // short row, and both give Null.
  return static_cast<size_t>(index) < row.size() ? row[static_cast<size_t>(index)] : Variant::Null();
}

}  // namespace est03::report
