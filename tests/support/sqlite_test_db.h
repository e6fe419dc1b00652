// A thin SQLite connection for the host-database tests: runs statements with bound values and reads one value
// back with its storage class, or the error SQLite reports.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace est03::testing {

using Arg = std::variant<std::nullptr_t, int64_t, double, std::string>;

struct Cell {
  int type = SQLITE_NULL;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
  std::string text;
  std::string error;  // the statement's error, empty when it ran
  bool isNull() const { return type == SQLITE_NULL; }
};

class TestDb {
 public:
  explicit TestDb(const std::string& path = ":memory:") {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  ~TestDb() { sqlite3_close(db_); }
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;

  sqlite3* get() const { return db_; }

  void exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "";
      sqlite3_free(error);
      throw std::runtime_error(message + " in " + sql);
    }
  }

  // The first column of the first row (null when there is none).
  Cell one(const std::string& sql, const std::vector<Arg>& args = {}) {
    Cell cell;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      cell.error = sqlite3_errmsg(db_);
      return cell;
    }
    for (size_t i = 0; i < args.size(); ++i) {
      int n = static_cast<int>(i + 1);
      if (auto* v = std::get_if<int64_t>(&args[i])) sqlite3_bind_int64(st, n, *v);
      if (auto* v = std::get_if<double>(&args[i])) sqlite3_bind_double(st, n, *v);
      if (auto* v = std::get_if<std::string>(&args[i]))
        sqlite3_bind_text(st, n, v->data(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      cell.type = sqlite3_column_type(st, 0);
      if (const unsigned char* p = sqlite3_column_text(st, 0))
        cell.text.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      }
    }
    if (rc != SQLITE_DONE) cell.error = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    return cell;
  }

  int64_t integer(const std::string& sql, const std::vector<Arg>& args = {}) {
    Cell cell = one(sql, args);
    if (!cell.error.empty()) throw std::runtime_error(cell.error + " in " + sql);
    return cell.isNull() ? 0 : std::stoll(cell.text);
  }

  // Every row, each column as text ("<null>" for null), joined by '|'.
  std::vector<std::string> rows(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (c) row += '|';
        const unsigned char* p = sqlite3_column_text(st, c);
        row += p ? reinterpret_cast<const char*>(p) : "<null>";
      }
      out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace est03::testing
