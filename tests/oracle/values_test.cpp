// Oracle's value semantics on their own: number <-> text, the TO_CHAR and TO_DATE models, decimal rounding,
// character-wise string functions and LIKE patterns as GLOB patterns.
#include "db/oracle/values.h"

#include <gtest/gtest.h>

#include "db/datetime.h"

namespace est03::db::oracle {
namespace {

// Fractions lose their leading zero (.5, -.5) and negative zero prints as 0. Results are rounded
// to 15 significant digits, so 0.1 + 0.2 gives .3 and 2/3 gives .666666666666667, and 1e20 is
// written out in full while 1e40 switches to E notation.
TEST(OracleValues, NumberToText) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "1"},
      {0.5, ".5"},
      {-0.5, "-.5"},
      {0.0, "0"},
      {-0.0, "0"},
      {0.1 + 0.2, ".3"},
      {1e20, "100000000000000000000"},
      {1.5e-5, ".000015"},
      {-1234.25, "-1234.25"},
      {1.0 / 3, ".333333333333333"},
      {2.0 / 3, ".666666666666667"},
      {1e40, "1E+40"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
  // The int64 overload keeps all 18 digits, more than a double holds exactly.
  EXPECT_EQ(NumberToText(int64_t{123456789012345678}), "123456789012345678");
}

TEST(OracleValues, TextToNumber) {
  // Blanks around the number, a leading +, a trailing point and an exponent are accepted; whole
  // results compare equal to an int64 Numeric, and .5 to a double one.
  EXPECT_EQ(TextToNumber(" 42 "), Numeric(int64_t{42}));
  EXPECT_EQ(TextToNumber("+5"), Numeric(int64_t{5}));
  EXPECT_EQ(TextToNumber("5."), Numeric(int64_t{5}));
  EXPECT_EQ(TextToNumber(".5"), Numeric(0.5));
  EXPECT_EQ(TextToNumber("1,5"), Numeric(1.5)) << "the module's decimal separator";
  EXPECT_EQ(TextToNumber("-2E3"), Numeric(int64_t{-2000}));
  // A text that is no number gives an empty optional rather than a throw: empty or blank text, a
  // lone sign, two points, an exponent without digits, trailing letters, inner blanks, a thousands
  // group, a doubled sign and hex all do.
  for (const char* bad : {"", " ", "+", "1.2.3", "1e", "12a", "1 2", "1.000,5", "--1", "0x10"})
    EXPECT_FALSE(TextToNumber(bad).has_value()) << bad;
}

TEST(OracleValues, DecimalRounding) {
  // Rounding goes half away from zero on the decimal as written: 2.675 and 1.005 round up though
  // their doubles lie just below the half, and negative places round left of the point, 1250 to
  // 1300; TruncDecimal cuts toward zero.
  EXPECT_EQ(RoundDecimal(2.675, 2), 2.68);
  EXPECT_EQ(RoundDecimal(-2.675, 2), -2.68);
  EXPECT_EQ(RoundDecimal(0.5, 0), 1);
  EXPECT_EQ(RoundDecimal(1.005, 2), 1.01);
  EXPECT_EQ(RoundDecimal(99.95, 1), 100);
  EXPECT_EQ(RoundDecimal(0.004, 2), 0);
  EXPECT_EQ(RoundDecimal(1250, -2), 1300);
  EXPECT_EQ(TruncDecimal(-1.99, 0), -1);
  EXPECT_EQ(TruncDecimal(1.999, 2), 1.99);
}

// Without FM one leading position holds the sign, so 5 in 09 is " 05" and -5 is "-05". A value too
// wide fills model width plus one with #, so 123 in 09 gives ###, and zero still shows one 0 in
// 99. FM drops the padding and, with 9s, the trailing zeros but not the point (1 gives "1."),
// while 00 keeps them. S and MI put the sign at either end; G and D print , and . here.
TEST(OracleValues, NumberFormats) {
  struct Case {
    double value;
    const char* format;
    const char* text;
  } cases[] = {
      {5, "09", " 05"},
      {-5, "09", "-05"},
      {123, "09", "###"},
      {0, "99", "  0"},
      {0.5, "99.99", "   .50"},
      {-0.5, "90.99", " -0.50"},
      {12, "9,999", "    12"},
      {1234, "9,999", " 1,234"},
      {1.5, "FM99.99", "1.5"},
      {1, "FM99.99", "1."},
      {1.5, "FM99.00", "1.50"},
      {7, "fm999", "7"},
      {12, "S99", "+12"},
      {-12, "99MI", "12-"},
      {12, "99S", "12+"},
      {2.675, "9.99", " 2.68"},
      {1234.5, "FM9G990D00", "1,234.50"},
      {-1234.567, "999G990D00", "  -1,234.57"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.text) << c.value << " " << c.format;
  // An empty model, FM alone, an unknown letter, two points and EEEE throw DatabaseError.
  for (const char* bad : {"", "FM", "X9", "9.9.9", "99EEEE"})
    EXPECT_THROW(FormatNumber(1, bad), DatabaseError) << bad;
}

TEST(OracleValues, DateFormatsBothWays) {
  // d is 5 March 2024 at 14:07:09, so DDD is day 31 + 29 + 5 = 065 of the year and SSSSS is 14 ×
  // 3600 + 7 × 60 + 9 = 50829 seconds past midnight.
  const double d = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9);
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"DD/MM/YYYY HH24:MI:SS", "05/03/2024 14:07:09"},
      {"YYYYMMDD", "20240305"},
      {"DD-MM-YY", "05-03-24"},
      {"HH:MI AM", "02:07 PM"},
      {"hh12:mi am", "02:07 pm"},
      {"FMDD/MM/YYYY", "5/3/2024"},
      {"DDD Q D", "065 1 3"},
      {"\"dia\" DD", "dia 05"},
      {"SSSSS", "50829"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDate(d, c.format), c.text) << c.format;
  // MONTH is not a supported element and throws.
  EXPECT_THROW(FormatDate(d, "MONTH"), DatabaseError);

  EXPECT_EQ(ParseDate("05/03/2024 14:07:09", "DD/MM/YYYY HH24:MI:SS"), d);
  EXPECT_EQ(ParseDate("5-3-2024 2:07:09 PM", "DD/MM/YYYY HH:MI:SS AM"), d) << "separators are lenient";
  EXPECT_EQ(ParseDate("05/03/2024", "DD/MM/YYYY HH24:MI"), EncodeDate(2024, 3, 5)) << "missing time is midnight";
  // The two-digit RR year is read as 2024, a leap year, so 29 February is valid.
  EXPECT_EQ(ParseDate("29/02/24", "DD/MM/RR"), EncodeDate(2024, 2, 29));
  struct Bad {
    const char* text;
    const char* format;
    const char* code;
  } bad[] = {
      {"30/02/2024", "DD/MM/YYYY", "ORA-01839"},         {"01/13/2024", "DD/MM/YYYY", "ORA-01843"},
      {"01/01/2024 25", "DD/MM/YYYY HH24", "ORA-01850"}, {"01/01/2024x", "DD/MM/YYYY", "ORA-01830"},
      {"aa/01/2024", "DD/MM/YYYY", "ORA-01858"},         {"29/02/2023", "DD/MM/YYYY", "ORA-01839"},
      {"31/04/2024", "DD/MM/YYYY", "ORA-01839"},         {"32/01/2024", "DD/MM/YYYY", "ORA-01847"},
      {"00/01/2024", "DD/MM/YYYY", "ORA-01847"},
  };
  // Each bad text must throw DatabaseError carrying its code: a day past the month's end gives
  // 01839, month 13 gives 01843, hour 25 gives 01850, trailing text 01830, letters for digits
  // 01858, and day 32 or 00 gives 01847. A throw of another type escapes the catch and fails the
  // test.
  for (const Bad& b : bad) {
    try {
      ParseDate(b.text, b.format);
      ADD_FAILURE() << b.text << " was accepted";
    } catch (const DatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(b.code), std::string::npos) << b.text << ": " << e.what();
    }
  }
  // The default model takes a date with hours and minutes and refuses trailing text.
  EXPECT_EQ(ParseDateDefault("15/03/2024 10:30"), EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0));
  EXPECT_THROW(ParseDateDefault("15.03.2024x"), DatabaseError);
}

TEST(OracleValues, DateArithmetic) {
  const double t = EncodeTime(6, 0, 0);
  // TRUNC to MM, Q and yyyy drops the 6:00 time and reads format letters without regard to case.
  EXPECT_EQ(TruncDate(EncodeDate(2024, 5, 17) + t, "MM"), EncodeDate(2024, 5, 1));
  EXPECT_EQ(TruncDate(EncodeDate(2024, 5, 17) + t, "Q"), EncodeDate(2024, 4, 1));
  EXPECT_EQ(TruncDate(EncodeDate(2024, 5, 17) + t, "yyyy"), EncodeDate(2024, 1, 1));
  // An empty format rounds to the day, and noon rounds up.
  EXPECT_EQ(RoundDate(EncodeDate(2024, 5, 17) + EncodeTime(12, 0, 0), ""), EncodeDate(2024, 5, 18));
  // ADD_MONTHS keeps the time and clamps to the target month's end: 31 January plus one gives 29
  // February 2024, and 29 February minus twelve gives 28 February 2023.
  EXPECT_EQ(AddMonths(EncodeDate(2024, 1, 31) + t, 1), EncodeDate(2024, 2, 29) + t);
  EXPECT_EQ(AddMonths(EncodeDate(2024, 2, 29), -12), EncodeDate(2023, 2, 28));
  EXPECT_EQ(AddMonths(EncodeDate(2024, 4, 30), 1), EncodeDate(2024, 5, 31)) << "a month end stays a month end";
  EXPECT_EQ(AddMonths(EncodeDate(2024, 12, 15), 1), EncodeDate(2025, 1, 15));
  EXPECT_EQ(LastDay(EncodeDate(2023, 2, 3) + t), EncodeDate(2023, 2, 28) + t);
}

TEST(OracleValues, CharacterFunctions) {
  // Case mapping reaches letters beyond ASCII, while Upper leaves ß as it is; lengths, positions
  // and pad widths count characters, not UTF-8 bytes, so Coração has 7 and -3 starts at its ç.
  EXPECT_EQ(Upper("ação ÿ œ ñ ß"), "AÇÃO Ÿ Œ Ñ ß");
  EXPECT_EQ(Lower("ÁÉÍÓÚ Ç ŒĀ"), "áéíóú ç œā");
  EXPECT_EQ(CharLength("Coração"), 7);
  EXPECT_EQ(Substr("Coração", -3, 2), "çã");
  EXPECT_EQ(Substr("abc", 4, std::nullopt), "");
  EXPECT_EQ(Substr("abc", -4, std::nullopt), "");
  EXPECT_EQ(Instr("açaçaç", "ç", 1, 3), 6);
  // A negative start searches backwards: -2 in abcabc begins at position 5 and finds the c at 3; a
  // start of 0 finds nothing, and occurrence 0 throws.
  EXPECT_EQ(Instr("abcabc", "c", -2, 1), 3);
  EXPECT_EQ(Instr("abc", "a", 0, 1), 0);
  EXPECT_THROW(Instr("abc", "a", 1, 0), DatabaseError);
  // Padding repeats the pad text from its start, and a target shorter than the text cuts it.
  EXPECT_EQ(Pad("ã", 3, "çx", true), "çxã");
  EXPECT_EQ(Pad("ãbc", 2, " ", false), "ãb");
  EXPECT_EQ(Pad("a", 0, " ", true), "");
  // The flags pick the sides to trim: leading only here, both below, where all-blank text trims to
  // empty.
  EXPECT_EQ(TrimSet("xxçxx", "x", true, false), "çxx");
  EXPECT_EQ(TrimSet("  ", " ", true, true), "");
}

TEST(OracleValues, LikePatternsAsGlob) {
  // % and _ become * and ?, and GLOB's own *, ? and [ are wrapped in brackets so they match
  // literally.
  EXPECT_EQ(LikeToGlob("%a_b%", ""), "*a?b*");
  EXPECT_EQ(LikeToGlob("*?[x]", ""), "[*][?][[]x]");
  // An escaped %, _ or escape becomes a literal character, and the escape may be multi-byte like
  // ç. It must be one character, may precede only %, _ or itself, and may not end the pattern.
  EXPECT_EQ(LikeToGlob("10\\%\\_\\\\", "\\"), "10%_\\");
  EXPECT_EQ(LikeToGlob("ç%", "ç"), "%");
  EXPECT_THROW(LikeToGlob("a\\", "\\"), DatabaseError);
  EXPECT_THROW(LikeToGlob("a\\b", "\\"), DatabaseError);
  EXPECT_THROW(LikeToGlob("a", "ab"), DatabaseError);
}

}  // namespace
}  // namespace est03::db::oracle
