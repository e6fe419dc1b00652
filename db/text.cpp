/*
 * Replaces every occurrence left to right, copying unmatched stretches and replacements into a
 * buffer presized to the source.
 */
#include "db/text.h"

namespace est03::db {

std::string SubstituiTodos(std::string_view text, std::string_view oldText, std::string_view newText) {
  if (oldText.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    size_t hit = text.find(oldText, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(newText);
    // Skipping the whole match: "aa" in "aaa" hits once, at 0, leaving "a".
    pos = hit + oldText.size();
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace est03::db
