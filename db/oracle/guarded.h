// SQLite calls the module's SQL functions from C, so no C++ exception may cross back into it: Guarded wraps a
// function body and turns whatever it raises into the function's error result (the exception's text, which is
// an Oracle error text wherever the body raises one).
#pragma once

#include <sqlite3.h>

#include <exception>
#include <new>

namespace est03::db::oracle {

using SqlFunctionBody = void (*)(sqlite3_context*, int, sqlite3_value**);

template <SqlFunctionBody F>
void Guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
  try {
    F(ctx, argc, argv);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "ORA-06502: PL/SQL: numeric or value error", -1);
  }
}

}  // namespace est03::db::oracle
