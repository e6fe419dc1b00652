// Temporary files of the tests; see temporary_files.h.
#include "tests/support/temporary_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

namespace est03::testing {

TemporaryFolder::TemporaryFolder(const std::string& kind) {
  // The process-wide counter keeps two folders of the same kind made during one test apart.
  static int serial = 0;
  std::string name = "est03_" + kind + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
  if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string("_") + test->name();
  std::replace(name.begin(), name.end(), '/', '_');  // a parameterised test's name holds slashes
  path_ = std::filesystem::temp_directory_path() / name;
  // Clears anything left at that path by an earlier process with the same id, so the folder starts
  // empty.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace est03::testing
