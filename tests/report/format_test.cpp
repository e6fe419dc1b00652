// Display formats: the host's number format strings with Brazilian separators, dates, blank-when-zero.
#include "report/format.h"

#include <gtest/gtest.h>

#include "db/datetime.h"

namespace est03::report {
namespace {

// fault names the rule a case covers and is printed when its check fails.
struct NumberCase {
  const char* format;
  double value;
  const char* expected;
  const char* fault;
};

class NumberFormatTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormatTest, PrintsWithTheModuleSeparators) {
  const NumberCase& c = GetParam();
  // The format string uses ',' for grouping and '.' for the decimal point, but the output uses '.'
  // between thousands and ',' before decimals.
  EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << c.fault;
}

// Sections split by ';' are positive, negative and zero. For example, 999.5 under "#,0" rounds to
// 1000 before grouping, giving "1.000". The value -0.004 at two decimals rounds to zero and takes
// no sign.
INSTANTIATE_TEST_SUITE_P(
    Formats, NumberFormatTest,
    ::testing::Values(
        NumberCase{"#,0;-#,0", 1234567, "1.234.567", "thousands grouped with dots"},
        NumberCase{"#,0;-#,0", -1234, "-1.234", "negative section used"},
        NumberCase{"#,0;-#,0", 999.5, "1.000", "rounding carries into a new group"},
        NumberCase{"#,0.000;-#,0.000", 1234.567, "1.234,567", "decimal comma and three decimals"},
        NumberCase{"#,0.000;-#,0.000", 0.5, "0,500", "leading zero and trailing zeros kept"},
        NumberCase{"#,0.00;-#,0.00", 12.345, "12,35", "half rounds away from zero on the decimal form"},
        NumberCase{"#,0.00;-#,0.00", -12.345, "-12,35", "negative half rounds away from zero"},
        NumberCase{"#,0.00;-#,0.00", -0.004, "0,00", "a negative that rounds to zero prints unsigned"},
        NumberCase{"#,0.0;-#,0.0", 999.95, "1.000,0", "one decimal with carry"},
        NumberCase{"#,0.0;-#,0.0", 1e12, "1.000.000.000.000,0", "large values keep every digit"},
        NumberCase{"0.##", 1.5, "1,5", "optional decimals dropped when zero"},
        NumberCase{"0.##", 2, "2", "no decimal separator without decimals"},
        NumberCase{"#,0.00", -3.5, "-3,50", "no negative section: minus before the positive form"},
        NumberCase{"#,0;(#,0);'zero'", 0, "zero", "zero section"},
        NumberCase{"'R$ '#,0.00", 1234.5, "R$ 1.234,50", "quoted prefix literal"},
        NumberCase{"#,0 kg", 2500, "2.500 kg", "suffix literal"}));

// blankWhenZero is passed to the DisplayFormat constructor together with the format string.
struct DisplayCase {
  const char* format;
  bool blankWhenZero;
  Variant value;
  const char* expected;
  const char* fault;
};

class DisplayFormatTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayFormatTest, TurnsValuesIntoPrintedText) {
  const DisplayCase& c = GetParam();
  // A new DisplayFormat is built for each case and applied to a Variant, so null values, text and
  // dates all pass through the same call.
  EXPECT_EQ(DisplayFormat(c.format, c.blankWhenZero).apply(c.value).toStdString(), c.expected) << c.fault;
}

// Blanking applies only to an exact zero: 0.0004 prints "0,000". A null prints nothing whatever
// the flag. Numeric text is parsed and formatted as a number. In the date formats "nn" stands for
// minutes. With no format, a date-time prints with its seconds.
INSTANTIATE_TEST_SUITE_P(
    Values, DisplayFormatTest,
    ::testing::Values(
        DisplayCase{"#,0.000;-#,0.000", true, Variant(0.0), "", "blank when zero"},
        DisplayCase{"#,0.000;-#,0.000", false, Variant(0.0), "0,000", "zero printed when not blanked"},
        DisplayCase{"#,0.000;-#,0.000", true, Variant(0.0004), "0,000", "only an exact zero is blanked"},
        DisplayCase{"#,0;-#,0", true, Variant::Null(), "", "null prints nothing"},
        DisplayCase{"", false, Variant(1234.5), "1234,5", "no format: the standard conversion"},
        DisplayCase{"#,0;-#,0", false, Variant("1500"), "1.500", "numeric text takes the number format"},
        DisplayCase{"#,0;-#,0", false, Variant("Câmara 1"), "Câmara 1", "other text prints as it is"},
        DisplayCase{"dd/mm/yyyy", false, Variant::Date(EncodeDate(2024, 3, 7) + EncodeTime(14, 5, 0)),
                    "07/03/2024", "date format drops the time"},
        DisplayCase{"dd/mm/yyyy hh:nn", false, Variant::Date(EncodeDate(2024, 12, 31) + EncodeTime(23, 59, 0)),
                    "31/12/2024 23:59", "date and time"},
        DisplayCase{"", false, Variant::Date(EncodeDate(2024, 1, 2) + EncodeTime(8, 30, 15)),
                    "02/01/2024 08:30:15", "unformatted date-time in the short date format"}));

}  // namespace
}  // namespace est03::report
