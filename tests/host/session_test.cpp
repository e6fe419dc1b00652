// The session handoff's text rules and the server clock tolerance, as tables of cases.
#include "host/session.h"

#include <gtest/gtest.h>

#include "db/datetime.h"

namespace est03::host {
namespace {

// Each row turns into one name=value line in the rows' order, with every "*BDE*" removed from the
// name (even inside it: "*BDE*A*BDE*B" gives "AB") and each line ended by '\n'. A line break
// inside a name or value becomes a blank, so "x\nPASSWORD=y" stays within USER NAME, and "L\r"
// becomes "L ".
TEST(SessionParameterText, RowsBecomeLinesInTheirOrder) {
  struct Case {
    const char* what;
    std::vector<SessionRow> rows;
    const char* text;
  };
  const Case cases[] = {
      {"no rows give an empty text", {}, ""},
      {"prefix removed, one line per row",
       {{"*BDE*LANGUAGE", "3"}, {"*BDE*USER NAME", "joao"}},
       "LANGUAGE=3\nUSER NAME=joao\n"},
      {"every occurrence of the prefix goes", {{"*BDE*A*BDE*B", "x"}}, "AB=x\n"},
      {"equal names both stay", {{"*BDE*X", "1"}, {"*BDE*X", "2"}}, "X=1\nX=2\n"},
      {"empty and '=' values kept", {{"*BDE*P", ""}, {"*BDE*Q", "a=b"}}, "P=\nQ=a=b\n"},
      {"a line break cannot add a parameter",
       {{"*BDE*USER NAME", "x\nPASSWORD=y"}, {"*BDE*L\r", "1"}},
       "USER NAME=x PASSWORD=y\nL =1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(SessionParameterText(c.rows), c.text) << c.what;
}

// Any of "\r\n", "\r" or "\n" ends a line. A final terminator adds no empty line, but an inner
// empty line stays, so "A=1\rB=2\n\nC=3\n" gives four lines with the third one empty.
TEST(ParameterLines, SplitsLikeAStringList) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"A=1\n", {"A=1"}},
      {"A=1\r\nB=2", {"A=1", "B=2"}},
      {"A=1\rB=2\n\nC=3\n", {"A=1", "B=2", "", "C=3"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParameterLines(c.text), c.lines) << c.text;
}

// Language is 1 unless the trimmed value is a whole number that fits an int, so "2,5" and
// "99999999999" both give 1. Company reads a comma as the decimal point and keeps large values,
// giving 2.5 and 99999999999.
TEST(ParameterValues, LanguageAndCompanyFallBackToOne) {
  struct Case {
    const char* value;
    int language;
    double company;
  };
  const Case cases[] = {
      {"3", 3, 3}, {" 2 ", 2, 2}, {"", 1, 1}, {"abc", 1, 1}, {"2,5", 1, 2.5}, {"99999999999", 1, 99999999999.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageFromParameter(c.value), c.language) << c.value;
    EXPECT_DOUBLE_EQ(CompanyFromParameter(c.value), c.company) << c.value;
  }
}

TEST(ServerClock, ThreeHoursEitherWayIsAcceptedInclusive) {
  // Encoded dates count days, so an hour is 1/24 and a second 1/86400. The 1 ms case shows the
  // three hours are not rounded to whole seconds, and crossing midnight works because date and
  // time add into one number.
  const double hour = 1.0 / 24, second = 1.0 / 86400;
  const double local = EncodeDate(2024, 3, 10) + EncodeTime(10, 17, 23, 456);
  const double lateEvening = EncodeDate(2024, 3, 10) + EncodeTime(23, 0, 0);
  struct Case {
    const char* what;
    double workstation;
    double server;
    bool accepted;
  };
  const Case cases[] = {
      {"same time", local, local, true},
      {"server exactly 3 h ahead", local, local + 3 * hour, true},
      {"server exactly 3 h behind", local, local - 3 * hour, true},
      {"server 3 h 1 s ahead", local, local + 3 * hour + second, false},
      {"server 3 h 1 s behind", local, local - 3 * hour - second, false},
      {"server 3 h 1 ms ahead", local, local + 3 * hour + second / 1000, false},
      {"server a day behind", local, local - 1, false},
      {"exactly 3 h ahead across midnight", lateEvening, EncodeDate(2024, 3, 11) + EncodeTime(2, 0, 0), true},
      {"3 h 1 s ahead across midnight", lateEvening, EncodeDate(2024, 3, 11) + EncodeTime(2, 0, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerClockAcceptable(c.server, c.workstation), c.accepted) << c.what;
}

}  // namespace
}  // namespace est03::host
