// Data pipelines: the engine's only view of data. A pipeline walks rows forward and gives field values by
// position after a one-time lookup by name. TablePipeline holds its rows in memory (fixed data, generated data,
// a master row's children); QueryPipeline (query_pipeline.h) reads the module's query objects.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "db/variant.h"

namespace est03::report {

class Pipeline {
 public:
  virtual ~Pipeline() = default;
  // Called before the engine walks the rows; a pipeline over a closed source may open it here.
  virtual void open() {}
  // Called once the report is done with the rows; closes only what open() opened.
  virtual void close() {}
  virtual void first() = 0;
  virtual void next() = 0;
  virtual bool eof() const = 0;
  // The position of a field, or -1 when the pipeline has no field of that name (compared without case).
  virtual int fieldIndex(std::string_view name) const = 0;
  // The current row's value; Null at the end of the rows.
  virtual Variant value(int index) const = 0;
  // Where the cursor stands (the number of rows before it; the row count at the end), and a return there: the
  // engine moves back to a row when it lays out one of that row's bands again.
  virtual size_t position() const = 0;
  virtual void moveTo(size_t position) = 0;
};

class TablePipeline : public Pipeline {
 public:
  using Row = std::vector<Variant>;
  explicit TablePipeline(std::vector<std::string> columns, std::vector<Row> rows = {});

  // Replaces the rows and goes back to the first.
  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const { return rows_; }

  void first() override { pos_ = 0; }
  void next() override {
    if (pos_ < rows_.size()) ++pos_;
  }
  bool eof() const override { return pos_ >= rows_.size(); }
  int fieldIndex(std::string_view name) const override;
  Variant value(int index) const override;
  size_t position() const override { return std::min(pos_, rows_.size()); }
  void moveTo(size_t position) override { pos_ = position; }

 private:
  std::vector<std::string> columns_;
  std::vector<Row> rows_;
  size_t pos_ = 0;
};

}  // namespace est03::report
