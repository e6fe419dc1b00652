// Exceptions raised by the report engine: layouts that cannot be read, reports that cannot be generated or
// printed, and output files that cannot be written.
#pragma once

#include <QString>
#include <stdexcept>
#include <string>
#include <utility>

namespace est03::report {

// A layout that cannot be read, or a report that cannot be generated or printed as laid out.
class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An output file that could not be written: its path and the system's reason.
class FileError : public ReportError {
 public:
  FileError(const std::string& message, QString path, QString reason)
      : ReportError(message), path(std::move(path)), reason(std::move(reason)) {}
  QString path;
  QString reason;
};

}  // namespace est03::report
