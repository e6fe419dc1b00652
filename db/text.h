// Small text helpers shared by the database layer and the Oracle-dialect layer.
#pragma once

#include <string>
#include <string_view>

namespace est03::db {

// Every occurrence of oldText replaced by newText, left to right, never searching the inserted text again. An
// empty oldText leaves the text unchanged.
std::string SubstituiTodos(std::string_view text, std::string_view oldText, std::string_view newText);

}  // namespace est03::db
