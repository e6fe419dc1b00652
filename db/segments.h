// Conditional SQL segments. A template holds every optional condition between "/*TAG(I)*/" and "/*TAG(F)*/";
// switching a tag off turns its segment into one comment ("/*TAG(R)" ... "TAG(R)*/") and doubles its colons, so
// that its parameters leave the query's parameter list; switching it on restores the text exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace est03::db {

class Query;

// Switches the segments of each tag, in the order given, on or off. The query's text is read once and written
// back once (which closes the query and rebuilds its parameters), whether or not anything changed.
void AlternaSegmentosSQL(Query& query, const std::vector<std::string>& tags, bool switchOn);

// The same switching on a plain text.
std::string AlternaSegmentos(std::string text, const std::vector<std::string>& tags, bool switchOn);

}  // namespace est03::db
