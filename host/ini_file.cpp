// Line-oriented reading of the configuration format.
#include "host/ini_file.h"

#include <fstream>
#include <sstream>

namespace est03::host {
namespace {

// Only spaces and tabs count as blanks; the caller strips a trailing '\r' first. A line of blanks
// alone yields an empty view.
std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::vector<IniSection> ParseIni(std::string_view text) {
  // The byte order mark is skipped only at the very start of the text.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // An unnamed first section collects the entries that come before any "[...]" header.
  std::vector<IniSection> sections(1);
  size_t lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // On the last line without a newline, find returns npos, so all the remaining text is
    // consumed.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank and comment lines are counted too, so the number in an error matches the physical line
    // in the file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // The inner name is trimmed, so "[ a ]" gives "a" and "[]" gives "".
    if (line.front() == '[' && line.back() == ']') {
      sections.push_back({std::string(Trim(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || Trim(line.substr(0, eq)).empty())
      throw std::runtime_error("linha " + std::to_string(lineNumber) + " não é \"[seção]\" nem \"chave = valor\"");
    std::string_view value = Trim(line.substr(eq + 1));
    // A lone quote is kept as it is, since the size must be at least 2. The value "\" a \"" keeps
    // " a ", inner blanks included.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    sections.back().entries.emplace_back(std::string(Trim(line.substr(0, eq))), std::string(value));
  }
  // The unnamed section is dropped only when it has no entries.
  if (sections.front().entries.empty()) sections.erase(sections.begin());
  return sections;
}

std::string ReadTextFile(const std::string& path) {
  // The file is read in binary mode, so '\r' bytes reach ParseIni, which removes them line by
  // line.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Não foi possível ler o arquivo '" + path + "'.");
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw std::runtime_error("Não foi possível ler o arquivo '" + path + "'.");
  return content.str();
}

}  // namespace est03::host
