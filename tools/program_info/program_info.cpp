// --version and --help, answered before a program sets anything up (no display, no database needed).
#include "tools/program_info/program_info.h"

#include <cstdio>
#include <cstring>

namespace est03::tools {

const char* Version() { return EST03_VERSION; }

bool AnswerProgramInfo(int argc, char** argv, const char* program, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", program, Version());
      return true;
    }
    if (usage && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) {
      std::fputs(usage, stdout);
      return true;
    }
  }
  return false;
}

}  // namespace est03::tools
