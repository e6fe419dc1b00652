// The session handoff's text rules, apart from the database: how the host's session rows become the
// connection's parameter lines, and how the module reads a number out of a parameter value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace est03::host {

struct SessionRow {
  std::string name;   // as stored, "*BDE*" + parameter name
  std::string value;  // C_VALUE as text
};

// One line per row, in the rows' order: the name with every "*BDE*" removed, "=", the value; each line ended
// by a line break. A line break inside a name or value becomes a blank, so that a row can never add a line.
std::string SessionParameterText(const std::vector<SessionRow>& rows);

// The lines of a parameter text, split at CR LF, LF or CR; a final line break ends the last line and adds no
// empty one; an empty text gives no lines.
std::vector<std::string> ParameterLines(std::string_view text);

// The active language a LANGUAGE value selects: its integer, or 1 when it is missing or not an integer.
int LanguageFromParameter(const std::string& value);
// The company a DEFAULT COMPANY value selects: its number, or 1 when it is missing or not a number.
double CompanyFromParameter(const std::string& value);

// Whether the server's clock is close enough to the workstation's to show the report: at most three hours
// apart either way, inclusive. Both are day counts; they are compared in whole milliseconds, so that a
// difference of exactly three hours is accepted whatever rounding the day counts carry.
bool ServerClockAcceptable(double server, double workstation);

}  // namespace est03::host
