// The numeric edit offscreen, driven by real key events: a table of typed keys with the text, caret and beeps
// they must leave; the reading of values from any text; focus formatting; the range check on leaving.
#include "forms/numedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include "db/datetime.h"

namespace {

// SetUp shows and activates a window holding the edit and a second line edit, so tests can move
// focus between them. It asserts that the window became active and the edit holds focus before any
// test depends on focus events.
class NumEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(300, 80);
    // window is the parent of both widgets and deletes them when the fixture ends, so the raw
    // pointers need no cleanup.
    edit = new TNumEdit(&window);
    edit->setGeometry(10, 10, 120, 24);
    other = new QLineEdit(&window);
    other->setGeometry(10, 40, 120, 24);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    // Pending events are processed so the focus change has taken effect before hasFocus is
    // checked.
    QApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
  }
  QWidget window;
  TNumEdit* edit;
  QLineEdit* other;
};

// Holds the starting state (decimals, text, caret, optional select-all), the keys to click with
// their modifiers, and the text, caret and count of beeped signals expected after them.
struct KeyCase {
  const char* name;
  int decimals;
  const char* text;
  int caret;
  bool selectAll;
  std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
  const char* expected;
  int expectedCaret;
  int beeps;
};

class NumEditKeys : public NumEditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NumEditKeys, FiltersAndEditsTypedCharacters) {
  const KeyCase& c = GetParam();
  // Decimals are set before the text, and the spy starts after setup, so only the clicked keys'
  // beeps are counted.
  edit->setDecimals(c.decimals);
  edit->setText(QString::fromUtf8(c.text));
  edit->setCursorPosition(c.caret);
  if (c.selectAll) edit->selectAll();
  QSignalSpy beeps(edit, &TNumEdit::beeped);
  // keyClick sends press and release through the widget's normal event path, so the edit's own key
  // handling decides each key.
  for (auto [key, modifiers] : c.keys) QTest::keyClick(edit, Qt::Key(key), modifiers);
  EXPECT_EQ(edit->text().toStdString(), c.expected);
  EXPECT_EQ(edit->cursorPosition(), c.expectedCaret);
  EXPECT_EQ(beeps.count(), c.beeps);
}

constexpr auto kNone = Qt::NoModifier;

// With 2 decimals, 12345 with the caret at 1 and a comma becomes 1,23, cut to two decimals. 1,23
// with the caret at 2 and a 9 becomes 1,92, dropping the last decimal, and the same 9 at the end
// beeps. Minus toggles the sign and the caret follows its digit (12 caret 1 becomes -12 caret 2).
// It leaves 0,00 alone, and before the sign only minus is allowed. The last argument names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Keys, NumEditKeys,
    ::testing::Values(
        KeyCase{"digit_typed_at_the_caret", 2, "12", 1, false, {{Qt::Key_5, kNone}}, "152", 2, 0},
        KeyCase{"full_stop_becomes_the_decimal_comma",
                2,
                "1",
                1,
                false,
                {{Qt::Key_Period, kNone}, {Qt::Key_5, kNone}},
                "1,5",
                3,
                0},
        KeyCase{"separator_refused_without_decimals", 0, "12", 2, false, {{Qt::Key_Comma, kNone}}, "12", 2, 1},
        KeyCase{"letter_refused", 2, "12", 2, false, {{Qt::Key_A, kNone}}, "12", 2, 1},
        KeyCase{"blank_refused", 2, "12", 2, false, {{Qt::Key_Space, kNone}}, "12", 2, 1},
        KeyCase{"enter_refused", 0, "12", 2, false, {{Qt::Key_Return, kNone}}, "12", 2, 1},
        KeyCase{"ctrl_letter_refused", 0, "12", 2, false, {{Qt::Key_B, Qt::ControlModifier}}, "12", 2, 1},
        KeyCase{
            "minus_makes_negative_caret_follows_digits", 0, "12", 1, false, {{Qt::Key_Minus, kNone}}, "-12", 2, 0},
        KeyCase{"minus_again_makes_positive", 0, "-12", 2, false, {{Qt::Key_Minus, kNone}}, "12", 1, 0},
        KeyCase{"minus_leaves_zero_alone", 2, "0,00", 4, false, {{Qt::Key_Minus, kNone}}, "0,00", 4, 0},
        KeyCase{"minus_replaces_a_whole_selection", 0, "12", 2, true, {{Qt::Key_Minus, kNone}}, "-", 1, 0},
        KeyCase{"nothing_but_minus_before_the_sign", 0, "-12", 0, false, {{Qt::Key_5, kNone}}, "-12", 0, 1},
        KeyCase{
            "backspace_before_the_sign_refused", 0, "-12", 0, false, {{Qt::Key_Backspace, kNone}}, "-12", 0, 1},
        KeyCase{"separator_jumps_after_the_existing_one",
                2,
                "12,34",
                0,
                false,
                {{Qt::Key_Comma, kNone}},
                "12,34",
                3,
                0},
        KeyCase{"separator_cuts_a_long_tail_to_the_decimals",
                2,
                "12345",
                1,
                false,
                {{Qt::Key_Comma, kNone}},
                "1,23",
                2,
                0},
        KeyCase{"separator_replaces_a_whole_selection", 2, "12,34", 5, true, {{Qt::Key_Comma, kNone}}, ",", 1, 0},
        KeyCase{
            "digit_into_full_decimals_drops_the_last", 2, "1,23", 2, false, {{Qt::Key_9, kNone}}, "1,92", 3, 0},
        KeyCase{"digit_after_full_decimals_at_the_end_refused",
                2,
                "1,23",
                4,
                false,
                {{Qt::Key_9, kNone}},
                "1,23",
                4,
                1},
        KeyCase{"digit_before_the_separator_is_free", 2, "1,23", 0, false, {{Qt::Key_9, kNone}}, "91,23", 1, 0},
        KeyCase{"backspace_at_the_end_of_full_decimals",
                2,
                "1,23",
                4,
                false,
                {{Qt::Key_Backspace, kNone}},
                "1,2",
                3,
                0},
        KeyCase{"backspace_inside_full_decimals_removes_one",
                2,
                "1,23",
                3,
                false,
                {{Qt::Key_Backspace, kNone}},
                "1,3",
                2,
                0},
        KeyCase{"navigation_keys_move_the_caret",
                2,
                "1,23",
                4,
                false,
                {{Qt::Key_Home, kNone}, {Qt::Key_1, kNone}},
                "11,23",
                1,
                0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ValueCase {
  const char* text;
  double value;
};

class NumEditValues : public NumEditTest, public ::testing::WithParamInterface<ValueCase> {};

// Value keeps digits, takes the first separator and ignores later ones, and makes the number
// negative for a minus before the first digit. So x1y2,5,6z reads 12,56 as 12.56, 1.5 reads 15
// because the full stop is skipped like any other non-digit, 5- stays 5, and "", "-" and "-0" give
// 0.
TEST_P(NumEditValues, ReadsDigitsAndTheFirstSeparatorOnly) {
  edit->setText(QString::fromUtf8(GetParam().text));
  EXPECT_DOUBLE_EQ(edit->Value(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, NumEditValues,
                         ::testing::Values(ValueCase{"1.234,56", 1234.56}, ValueCase{"-12", -12},
                                           ValueCase{"--5", -5}, ValueCase{"-0", 0}, ValueCase{"", 0},
                                           ValueCase{"-", 0}, ValueCase{"x1y2,5,6z", 12.56}, ValueCase{"1.5", 15},
                                           ValueCase{"5-", 5}));

// Pasted text keeps its letters and second comma, unlike typed keys, and Value still reads it as
// 12.59.
TEST_F(NumEditTest, PastedLettersAreKeptButOnlyDigitsCount) {
  edit->setDecimals(2);
  edit->clear();
  QApplication::clipboard()->setText(QStringLiteral("a1b2,5c,9"));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("a1b2,5c,9"));
  EXPECT_DOUBLE_EQ(edit->Value(), 12.59);
}

TEST_F(NumEditTest, FocusShowsThePlainNumberSelectedAndLeavingPaintsItGrouped) {
  edit->setDecimals(0);
  edit->setValue(1234567);
  other->setFocus();
  QApplication::processEvents();
  // paintedText is what shows without focus: digits grouped by three with the thousands separator,
  // padded to the decimals, ungrouped when setShowSeparator is off, and the sign kept in front.
  EXPECT_EQ(edit->paintedText(), QStringLiteral("1.234.567"));
  edit->setShowSeparator(false);
  EXPECT_EQ(edit->paintedText(), QStringLiteral("1234567"));
  edit->setShowSeparator(true);
  edit->setDecimals(2);
  EXPECT_EQ(edit->paintedText(), QStringLiteral("1.234.567,00"));
  edit->setText(QStringLiteral("-1234,5"));
  EXPECT_EQ(edit->paintedText(), QStringLiteral("-1.234,50"));

  // The spy starts before the focus returns, so entered counts only this entry; entering rewrites
  // 7,5 to two decimals and selects all of it.
  QSignalSpy entered(edit, &TNumEdit::entered);
  edit->setText(QStringLiteral("7,5"));
  edit->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(entered.count(), 1);
  EXPECT_EQ(edit->text(), QStringLiteral("7,50"));
  EXPECT_EQ(edit->selectedText(), QStringLiteral("7,50"));
  // The unfocused painting differs from the focused one: what the widget shows changes with the focus.
  QImage focused = edit->grab().toImage();
  other->setFocus();
  QApplication::processEvents();
  EXPECT_NE(edit->grab().toImage(), focused);
}

TEST_F(NumEditTest, TheClickThatGivesTheFocusSelectsAllAndLaterClicksPlaceTheCaret) {
  edit->setValue(1234.5);
  other->setFocus();
  QApplication::processEvents();
  // Clicking at x = 5 hits near the left edge of the text; this one click both gives focus and
  // selects, showing the value with two decimals, the edit's setting when none is set.
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
  QApplication::processEvents();
  ASSERT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
  // The second click arrives with the focus already held, so it only places the caret.
  EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, DecimalsRewriteTheTextFromTheValue) {
  // Decimals rewrite the text from the held value: 1.5 gives 1,50 and 1,500, and 0 decimals round
  // 1.5 up to 2.
  edit->setDecimals(2);
  edit->setValue(1.5);
  EXPECT_EQ(edit->text(), QStringLiteral("1,50"));
  edit->setDecimals(3);
  EXPECT_EQ(edit->text(), QStringLiteral("1,500"));
  edit->setDecimals(0);
  EXPECT_EQ(edit->text(), QStringLiteral("2"));
  EXPECT_EQ(edit->selectedText(), QStringLiteral("2")) << "focused: selected after a write";
}

TEST_F(NumEditTest, TheDecimalSeparatorIsTheModulesSetting) {
  // formatSettings() hands out shared, writable settings; only EXPECT checks stand between the
  // change and the restore at the end, so even a failure restores the saved settings for later
  // tests.
  est03::FormatSettings saved = est03::formatSettings();
  est03::formatSettings().decimalSeparator = '.';
  est03::formatSettings().thousandSeparator = ',';
  edit->setDecimals(2);
  edit->setText(QStringLiteral("1"));
  edit->setCursorPosition(1);
  // With the full stop as decimal separator the comma key enters it, just as the full-stop key
  // enters the comma under the default setting.
  QTest::keyClick(edit, Qt::Key_Comma);
  QTest::keyClick(edit, Qt::Key_5);
  EXPECT_EQ(edit->text(), QStringLiteral("1.5"));
  EXPECT_DOUBLE_EQ(edit->Value(), 1.5);
  // Grouping follows the setting too, so 1234.5 paints as 1,234.50.
  edit->setValue(1234.5);
  EXPECT_EQ(edit->paintedText(), QStringLiteral("1,234.50"));
  est03::formatSettings() = saved;
}

struct RangeCase {
  const char* name;
  double min, max, value;
  bool leaves;
};

class NumEditRange : public NumEditTest, public ::testing::WithParamInterface<RangeCase> {};

// A range of 0 and 0 imposes none, so -5 leaves. Otherwise a value outside min to max, bounds
// included, keeps the focus on leaving, beeps once and selects the whole text, and min above max
// refuses every value.
TEST_P(NumEditRange, LeavingChecksTheRange) {
  const RangeCase& c = GetParam();
  edit->MinValue = c.min;
  edit->MaxValue = c.max;
  edit->setValue(c.value);
  // outOfRange counts calls of the handler set in the refused branch.
  int outOfRange = 0;
  QSignalSpy exited(edit, &TNumEdit::exited);
  QSignalSpy beeps(edit, &TNumEdit::beeped);
  other->setFocus();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(exited.count(), c.leaves ? 1 : 0);
  EXPECT_EQ(edit->hasFocus(), !c.leaves);
  EXPECT_EQ(beeps.count(), c.leaves ? 0 : 1);
  if (!c.leaves) {
    EXPECT_EQ(edit->selectedText(), edit->text());
    // With a handler the handler runs instead of the beep.
    edit->OnOutOfRange = [&](TNumEdit&) { ++outOfRange; };
    other->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    // The handler runs once and the beep count stays at its earlier 1, so the handler replaces the
    // beep rather than adding to it, and the focus still stays.
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(edit->hasFocus());
  }
}

// Each case name becomes the instance's test name.
INSTANTIATE_TEST_SUITE_P(Ranges, NumEditRange,
                         ::testing::Values(RangeCase{"no_range", 0, 0, -5, true},
                                           RangeCase{"inside", 1, 10, 5, true},
                                           RangeCase{"on_the_bounds", 1, 10, 10, true},
                                           RangeCase{"above", 1, 10, 11, false},
                                           RangeCase{"below", 1, 10, 0, false},
                                           RangeCase{"inverted_range_refuses_everything", 1, 0, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
