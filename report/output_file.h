// Files the module writes for the user (PDF files, workbooks): the whole file is first written to a private
// temporary file and only a complete one reaches the target. A regular target is replaced by a rename (a
// symbolic link is followed, never replaced); a FIFO, a device or standard output is written in place once the
// file is complete; an existing file without write permission is refused. Failures raise FileError with the
// user's message (Portuguese, naming the file and the system's reason).
#pragma once

#include <sys/types.h>

#include <QIODevice>
#include <QString>
#include <string>

namespace est03::report {

// The system's reason for a failed file operation (an errno value), in Portuguese.
QString SystemReason(int error);

// Removes the temporary files of the writes in progress. Only async-signal-safe calls: a program's handler of
// SIGTERM or SIGINT calls it before it ends, so that a killed run leaves nothing behind.
void RemoveUnfinishedFiles() noexcept;

class OutputFile : public QIODevice {
 public:
  // The file to write; with standardOutputDash the path "-" stands for standard output. Raises FileError when
  // the target cannot be written (missing folder, a folder in the way, a read-only file, no temporary file).
  OutputFile(const QString& path, bool standardOutputDash = false);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The temporary file, for writers that open a file by name (its content so far is replaced by theirs).
  QString temporaryPath() const { return temporary_; }
  // Raises FileError for the failure with the system's reason error (an errno value), or with the sentence why.
  [[noreturn]] void fail(int error) const;
  [[noreturn]] void fail(const QString& why) const;
  // Puts the complete file in the target's place; raises FileError when a write or the final close failed.
  void commit();

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  enum class Kind { Replace, InPlace, StandardOutput };
  void copyInto(int target);
  void discard() noexcept;

  QString path_;       // as given, for the messages
  QString target_;     // the file written: symbolic links resolved
  QString temporary_;  // the complete file before it reaches the target
  Kind kind_ = Kind::Replace;
  mode_t mode_ = 0;  // the permissions of the replaced or new file
  int fd_ = -1;
  int slot_ = -1;
  int writeError_ = 0;  // the first failed write's errno
};

}  // namespace est03::report
