// Segment switching works on the whole text: each pass converts the first remaining segment of a tag, from the
// first opening marker to the first closing marker. A malformed text (the first closing marker before the
// first opening one, or a segment nested in another) stops the tag there: the passes already made stay, the
// rest of the text is untouched, and nothing loops.
#include "db/segments.h"

#include <algorithm>

#include "db/query.h"
#include "db/text.h"

namespace est03::db {

namespace {

// The text being switched: the part already passed (`done`, converted stretches included) followed by the rest
// of the input, which is never copied until it is passed.
class SplitText {
 public:
  explicit SplitText(std::string_view input) : rest_(input) {}

  size_t size() const { return done_.size() + rest_.size(); }
  char at(size_t i) const { return i < done_.size() ? done_[i] : rest_[i - done_.size()]; }

  // The first occurrence of pattern starting at or after from.
  size_t find(std::string_view pattern, size_t from) const {
    const size_t d = done_.size();
    if (from < d) {
      size_t hit = std::string_view(done_).find(pattern, from);
      if (hit != std::string_view::npos) return hit;
      for (size_t start = std::max(from, d >= pattern.size() ? d - pattern.size() + 1 : 0); start < d; ++start) {
        if (start + pattern.size() > size()) break;
        size_t k = 0;
        while (k < pattern.size() && at(start + k) == pattern[k]) ++k;
        if (k == pattern.size()) return start;
      }
    }
    size_t hit = rest_.find(pattern, from > d ? from - d : 0);
    return hit == std::string_view::npos ? std::string_view::npos : hit + d;
  }

  // Replaces [begin, end) by what convert makes of it.
  template <typename Convert>
  void replace(size_t begin, size_t end, Convert convert) {
    const size_t d = done_.size();
    std::string middle;
    for (size_t i = begin; i < std::min(end, d); ++i) middle += done_[i];
    size_t restFrom = begin > d ? begin - d : 0, restTo = end > d ? end - d : 0;
    if (restTo > restFrom) middle.append(rest_.substr(restFrom, restTo - restFrom));
    std::string tail = end < d ? done_.substr(end) : std::string();
    if (begin < d)
      done_.resize(begin);
    else
      done_.append(rest_.substr(0, begin - d));
    done_ += convert(std::move(middle));
    done_ += tail;
    rest_.remove_prefix(restTo);
  }

  std::string take() && {
    done_.append(rest_);
    return std::move(done_);
  }

 private:
  std::string done_;
  std::string_view rest_;
};

}  // namespace

// Each pass converts the first segment of the whole text, as if every search started at its beginning. No
// marker lies wholly before the last converted stretch (none lay before the first marker found, and that text
// stays as it was), so a search starts a marker's length before it, in case one straddles its edge. Each part of
// the text is searched a bounded number of times and copied once: the switching is linear in the text.
std::string AlternaSegmentos(std::string text, const std::vector<std::string>& tags, bool switchOn) {
  for (const std::string& tag : tags) {
    const std::string on1 = "/*" + tag + "(I)*/", on2 = "/*" + tag + "(F)*/";
    const std::string off1 = "/*" + tag + "(R)", off2 = tag + "(R)*/";
    const std::string& s1 = switchOn ? off1 : on1;
    const std::string& s2 = switchOn ? off2 : on2;
    const std::string& s3 = switchOn ? on1 : off1;
    const std::string& s4 = switchOn ? on2 : off2;
    const size_t overlap = std::max(s1.size(), s2.size()) - 1;
    SplitText split(text);
    size_t from = 0;
    // Each pass converts one segment; a text of n characters holds fewer than n segments.
    for (size_t guard = 0; guard <= split.size(); ++guard) {
      size_t p1 = split.find(s1, from);
      if (p1 == std::string::npos) break;
      size_t p2 = split.find(s2, from);
      if (p2 == std::string::npos || p2 < p1 + s1.size()) break;
      // A second opening marker before the closing one: nested segments, left as they are.
      size_t nested = split.find(s1, p1 + s1.size());
      if (nested != std::string::npos && nested < p2) break;
      split.replace(p1, p2 + s2.size(), [&](std::string middle) {
        middle = SubstituiTodos(middle, s1, s3);
        middle = SubstituiTodos(middle, s2, s4);
        return switchOn ? SubstituiTodos(middle, "::", ":") : SubstituiTodos(middle, ":", "::");
      });
      from = p1 > overlap ? p1 - overlap : 0;
    }
    text = std::move(split).take();
  }
  return text;
}

void AlternaSegmentosSQL(Query& query, const std::vector<std::string>& tags, bool switchOn) {
  std::string text = query.sql().text();
  if (!text.empty() && text.back() == '\n') text.pop_back();
  query.sql().setText(AlternaSegmentos(std::move(text), tags, switchOn));
}

}  // namespace est03::db
