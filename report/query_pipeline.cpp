// Query objects behind the pipeline interface: fields by name, the query's own cursor.
#include "report/query_pipeline.h"

namespace est03::report {

void QueryPipeline::open() {
  // openedHere_ records that the query was opened here, so close() shuts only that query. It
  // leaves alone a query the caller opened or one that a pipeline with opensQuery false shares.
  if (opensQuery_ && !query_.active()) {
    query_.open();
    openedHere_ = true;
  }
}

void QueryPipeline::close() {
  if (openedHere_) query_.close();
  openedHere_ = false;
}

int QueryPipeline::fieldIndex(std::string_view name) const {
  db::Field* f = query_.findField(name);
  return f ? f->index() : -1;
}

Variant QueryPipeline::value(int index) const {
  if (eof() || index < 0 || index >= query_.fieldCount()) return Variant::Null();
  return query_.field(index).value();
}

size_t QueryPipeline::position() const {
  if (!query_.active()) return 0;
  // recNo() counts from 1, so the number of rows before the cursor is recNo() - 1. For example, on
  // the third record the position is 2, and at eof it is the record count.
  return eof() ? size_t(query_.recordCount()) : size_t(query_.recNo() - 1);
}

void QueryPipeline::moveTo(size_t position) {
  // Going back restarts from the first row and steps forward to the target. A target past the last
  // row stops at eof.
  if (position < this->position()) query_.first();
  while (!eof() && this->position() < position) query_.next();
}

}  // namespace est03::report
