// The options every command answers the same way: --version prints the program's name and the project's
// version (the one number the build sets), so that a plant's IT can tell which release is installed.
#pragma once

namespace est03::tools {

// The project's version, "MAJOR.MINOR".
const char* Version();

// When the arguments hold --version, or --help and usage is given, prints "PROGRAM VERSION" or the usage on
// standard output and returns true: the program then ends with status 0.
bool AnswerProgramInfo(int argc, char** argv, const char* program, const char* usage = nullptr);

}  // namespace est03::tools
