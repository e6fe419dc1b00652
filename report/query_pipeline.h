// A pipeline over one of the module's query objects. By default it opens a closed query when the report
// starts and closes it again when the report ends; a pipeline told not to open its query leaves both to the
// caller (two layouts may then share one query that the caller opened).
#pragma once

#include "db/query.h"
#include "report/pipeline.h"

namespace est03::report {

class QueryPipeline : public Pipeline {
 public:
  explicit QueryPipeline(db::Query& query, bool opensQuery = true) : query_(query), opensQuery_(opensQuery) {}

  void open() override;
  void close() override;
  void first() override { query_.first(); }
  void next() override { query_.next(); }
  bool eof() const override { return !query_.active() || query_.eof(); }
  int fieldIndex(std::string_view name) const override;
  Variant value(int index) const override;
  size_t position() const override;
  void moveTo(size_t position) override;

 private:
  db::Query& query_;
  bool opensQuery_;
  bool openedHere_ = false;
};

}  // namespace est03::report
