// Exceptions raised by the database layer and the runtime conversions. Every failure of the module is an
// exception; the windows let them reach the application-wide error handler.
#pragma once

#include <stdexcept>
#include <string>

namespace est03 {

// An error of the database or of the dialect layer; what() is the server's (or the layer's) message.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The database stayed locked by another program through the driver's wait (SQLite's "database is locked"):
// the host's locked-record error.
class DatabaseLocked : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

// A text that is not a number or date where one was needed.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace est03
