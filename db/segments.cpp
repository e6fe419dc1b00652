// Segment switching works on the whole text: each pass converts the first remaining segment of a tag, from the
// first opening marker to the first closing marker. A malformed text (the first closing marker before the
// first opening one, or a segment nested in another) stops the tag there: the passes already made stay, the
// rest of the text is untouched, and nothing loops.
#include "db/segments.h"

#include "db/query.h"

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
    pos = hit + oldText.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string AlternaSegmentos(std::string text, const std::vector<std::string>& tags, bool switchOn) {
  for (const std::string& tag : tags) {
    const std::string on1 = "/*" + tag + "(I)*/", on2 = "/*" + tag + "(F)*/";
    const std::string off1 = "/*" + tag + "(R)", off2 = tag + "(R)*/";
    const std::string& s1 = switchOn ? off1 : on1;
    const std::string& s2 = switchOn ? off2 : on2;
    const std::string& s3 = switchOn ? on1 : off1;
    const std::string& s4 = switchOn ? on2 : off2;
    // Each pass converts one segment; a text of n characters holds fewer than n segments.
    for (size_t guard = 0; guard <= text.size(); ++guard) {
      size_t p1 = text.find(s1);
      if (p1 == std::string::npos) break;
      size_t p2 = text.find(s2);
      if (p2 == std::string::npos || p2 < p1 + s1.size()) break;
      // A second opening marker before the closing one: nested segments, left as they are.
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

void AlternaSegmentosSQL(Query& query, const std::vector<std::string>& tags, bool switchOn) {
  std::string text = query.sql().text();
  if (!text.empty() && text.back() == '\n') text.pop_back();
  query.sql().setText(AlternaSegmentos(std::move(text), tags, switchOn));
}

}  // namespace est03::db
