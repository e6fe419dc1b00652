// The host's table of readable error messages (error_messages.tsv, embedded as a resource), read once.
#pragma once

#include <string>
#include <vector>

namespace est03::db {

// What of an error's raw text its message adds in parentheses.
enum class ErrorDetail { None, Parenthesized, Quoted, PlsIdentifier, AfterColon };

struct KnownError {
  int code = 0;         // Oracle error number; 0 for an SQLite pattern
  std::string pattern;  // SQLite: text the message contains
  std::string message;
  ErrorDetail detail = ErrorDetail::None;
};

// The known errors in the order they are tried. A malformed table raises std::logic_error.
const std::vector<KnownError>& KnownErrors();

}  // namespace est03::db
