// Session parameter text and the clock tolerance.
#include "host/session.h"

#include <cmath>

#include "db/errors.h"
#include "db/text.h"
#include "db/variant.h"

namespace est03::host {

// Each row gives exactly one line, so for rows {"*BDE*LANGUAGE", "2"} and {"*BDE*DEFAULT COMPANY",
// "7"} the text is "LANGUAGE=2\nDEFAULT COMPANY=7\n".
std::string SessionParameterText(const std::vector<SessionRow>& rows) {
  // The string is taken by value, so the row's own name and value keep their line breaks.
  auto oneLine = [](std::string s) {
    for (char& c : s)
      if (c == '\r' || c == '\n') c = ' ';
    return s;
  };
  std::string text;
  for (const SessionRow& row : rows) {
    text += oneLine(db::SubstituiTodos(row.name, "*BDE*", ""));
    text += '=';
    text += oneLine(row.value);
    text += '\n';
  }
  return text;
}

std::vector<std::string> ParameterLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // A CR followed by LF is skipped as one break and a lone CR or LF as one, so "a\r\nb\rc" gives
    // "a", "b", "c". A text ending in "\r" leaves start equal to the size, and the loop stops
    // without an empty line.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

int LanguageFromParameter(const std::string& value) {
  try {
    return Variant(value).toInt();
  } catch (const ConversionError&) {
    return 1;
  }
}

double CompanyFromParameter(const std::string& value) {
  try {
    return Variant(value).toDouble();
  } catch (const ConversionError&) {
    return 1;
  }
}

bool ServerClockAcceptable(double server, double workstation) {
  constexpr double kMillisecondsPerDay = 86400000.0;
  constexpr double kTolerance = 0.125 * kMillisecondsPerDay;  // three hours
  // The tolerance is 10,800,000 ms. A difference of exactly 0.125 days is accepted; 0.1250001 days
  // is 10,800,008.64 ms, which rounds to 10,800,009 and is refused.
  return std::fabs(std::round((server - workstation) * kMillisecondsPerDay)) <= kTolerance;
}

}  // namespace est03::host
