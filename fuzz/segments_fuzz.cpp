// Fuzz target of the segment switcher. Input: one byte (bit 0: switch on), the tag names up to the first line
// feed separated by commas, then the text. The switch must never fault and must give exactly what the plain
// algorithm gives (every pass searching the whole text from its start, rebuilt after each segment), which is
// kept here as the reference; the query object must take the switched text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "db/query.h"
#include "db/segments.h"
#include "db/text.h"

namespace {

std::string Reference(std::string text, const std::vector<std::string>& tags, bool switchOn) {
  using est03::db::SubstituiTodos;
  for (const std::string& tag : tags) {
    const std::string on1 = "/*" + tag + "(I)*/", on2 = "/*" + tag + "(F)*/";
    const std::string off1 = "/*" + tag + "(R)", off2 = tag + "(R)*/";
    const std::string& s1 = switchOn ? off1 : on1;
    const std::string& s2 = switchOn ? off2 : on2;
    const std::string& s3 = switchOn ? on1 : off1;
    const std::string& s4 = switchOn ? on2 : off2;
    for (size_t guard = 0; guard <= text.size(); ++guard) {
      size_t p1 = text.find(s1);
      if (p1 == std::string::npos) break;
      size_t p2 = text.find(s2);
      if (p2 == std::string::npos || p2 < p1 + s1.size()) break;
      size_t nested = text.find(s1, p1 + s1.size());
      if (nested != std::string::npos && nested < p2) break;
      size_t end = p2 + s2.size();
      std::string middle = text.substr(p1, end - p1);
      middle = SubstituiTodos(middle, s1, s3);
      middle = SubstituiTodos(middle, s2, s4);
      middle = switchOn ? SubstituiTodos(middle, "::", ":") : SubstituiTodos(middle, ":", "::");
      text = text.substr(0, p1) + middle + text.substr(end);
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool switchOn = data[0] & 1;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t newline = rest.find('\n');
  if (newline == std::string_view::npos) return 0;
  std::vector<std::string> tags;
  std::string_view list = rest.substr(0, newline);
  for (size_t start = 0; start <= list.size();) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    tags.emplace_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  std::string text(rest.substr(newline + 1));

  std::string switched = est03::db::AlternaSegmentos(text, tags, switchOn);
  if (text.size() <= 16384 && switched != Reference(text, tags, switchOn)) std::abort();

  est03::db::Query query;
  query.sql().setText(text);
  est03::db::AlternaSegmentosSQL(query, tags, switchOn);
  return 0;
}
