// The module's two small configuration files (deployment settings and the toolkit's translations) share one
// plain format: "[section]" lines, "key = value" lines, comments starting with ";" or "#". Read here, with no
// escapes or lists, so that a password or a translated caption is taken exactly as written.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace est03::host {

struct IniSection {
  std::string name;                                          // "" for lines before the first section
  std::vector<std::pair<std::string, std::string>> entries;  // in file order
};

// Keys and values lose the blanks around them; a value wrapped in double quotes keeps what is inside them
// exactly (its own blanks included). A UTF-8 byte order mark is skipped. A line that is neither a section, an
// entry, a comment nor blank raises std::runtime_error naming its line number (never its text).
std::vector<IniSection> ParseIni(std::string_view text);

// The whole file; raises std::runtime_error naming the path when it cannot be read.
std::string ReadTextFile(const std::string& path);

}  // namespace est03::host
