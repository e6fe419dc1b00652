// Fuzz target of the dialect layer on statement texts: start it on a corpus of the module's real statements
// (see README.md) and let libFuzzer mutate them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "run_statement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  est03::fuzz::RunStatement(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
