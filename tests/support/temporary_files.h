// Files of the tests in the system's temporary folder, named after this program's process (and the running test)
// so that test programs running side by side never meet.
#pragma once

#include <filesystem>
#include <string>

namespace est03::testing {

// A folder of its own, empty when made and removed with its contents when it goes; its name holds the kind,
// the process, a serial number and the test running when it is made (a suite-wide folder is made before any).
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& kind);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A file of the folder (not created).
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace est03::testing
