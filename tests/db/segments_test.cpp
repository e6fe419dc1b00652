// Switching conditional segments on and off, and the replace-all they rely on.
#include "db/segments.h"

#include <gtest/gtest.h>

#include "db/sql_scan.h"
#include "db/text.h"

namespace est03::db {
namespace {

// One SubstituiTodos case: what the case checks, the text, the search text, its replacement and
// the expected result.
struct ReplaceCase {
  const char* what;
  const char* text;
  const char* oldText;
  const char* newText;
  const char* expected;
};

class SubstituiTodosTest : public testing::TestWithParam<ReplaceCase> {};

// Matches are replaced left to right, without overlap, and the inserted text is not searched
// again. For "a:::b", the "::" at index 1 becomes ":", and the remaining ":b" has no match, giving
// "a::b". An empty search text returns the text unchanged.
TEST_P(SubstituiTodosTest, ReplacesLeftToRight) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(SubstituiTodos(c.text, c.oldText, c.newText), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, SubstituiTodosTest,
                         testing::Values(ReplaceCase{"three colons leave two", "a:::b", "::", ":", "a::b"},
                                         ReplaceCase{"inserted text is not searched", "aa", "a", "aa", "aaaa"},
                                         ReplaceCase{"empty old leaves the text", "abc", "", "x", "abc"},
                                         ReplaceCase{"no occurrence", "abc", "z", "x", "abc"},
                                         ReplaceCase{"whole text", "ab", "ab", "", ""},
                                         ReplaceCase{"doubling", "a:b:c", ":", "::", "a::b::c"}));

// P_DATA marks a segment in both union branches. P_DATA_BASE begins with the same letters, so a
// tag must match as a whole name.
const char* kTemplate =
    "SELECT :P_LINHA FROM V WHERE 1=1\n"
    "/*P_LINHA(I)*/ AND V.SEQUENCIAL_LINHA = :P_LINHA /*P_LINHA(F)*/\n"
    "/*P_DATA(I)*/ AND V.DATA_PRODUCAO BETWEEN :P_DATA_INICIAL AND :P_DATA_FINAL /*P_DATA(F)*/\n"
    "/*P_DATA_BASE(I)*/ AND V.DATA_ETIQUETA <= :DATA_BASE /*P_DATA_BASE(F)*/\n"
    "UNION ALL SELECT :P_LINHA FROM V WHERE 2=2\n"
    "/*P_DATA(I)*/ AND V.DATA_PRODUCAO BETWEEN :P_DATA_INICIAL AND :P_DATA_FINAL /*P_DATA(F)*/\n"
    "/*P_DATA_BASE(I)*/ AND V.DATA_ETIQUETA <= :DATA_BASE /*P_DATA_BASE(F)*/";

TEST(AlternaSegmentos, OffTurnsEverySegmentOfTheTagIntoOneComment) {
  std::string off = AlternaSegmentos(kTemplate, {"P_DATA"}, false);
  EXPECT_EQ(off.find("/*P_DATA(I)*/"), std::string::npos);
  EXPECT_NE(off.find("/*P_DATA(R) AND V.DATA_PRODUCAO BETWEEN ::P_DATA_INICIAL AND ::P_DATA_FINAL P_DATA(R)*/"),
            std::string::npos);
  EXPECT_EQ(ParameterNames(off), (std::vector<std::string>{"P_LINHA", "DATA_BASE"}))
      << "both union branches lose the parameters; P_DATA_BASE is untouched";
}

// With every tag off, only the :P_LINHA of the two select lists is left. Switching them back on
// restores the template exactly.
TEST(AlternaSegmentos, OnAfterOffGivesTheTextBack) {
  const std::vector<std::string> all = {"P_LINHA", "P_DATA", "P_DATA_BASE"};
  std::string off = AlternaSegmentos(kTemplate, all, false);
  EXPECT_EQ(ParameterNames(off), (std::vector<std::string>{"P_LINHA"}));
  EXPECT_EQ(AlternaSegmentos(off, all, true), kTemplate);
}

// Each of these calls returns its input unchanged: a tag that is already on, an empty tag list, a
// tag that does not occur, and a tag that is already off.
TEST(AlternaSegmentos, TextsThatDoNotChange) {
  EXPECT_EQ(AlternaSegmentos(kTemplate, {"P_DATA"}, true), kTemplate) << "already on";
  EXPECT_EQ(AlternaSegmentos(kTemplate, {}, false), kTemplate) << "no tags";
  EXPECT_EQ(AlternaSegmentos(kTemplate, {"P_CAMARA"}, false), kTemplate) << "tag absent";
  const std::string off = AlternaSegmentos(kTemplate, {"P_LINHA"}, false);
  EXPECT_EQ(AlternaSegmentos(off, {"P_LINHA"}, false), off) << "already off";
}

// The literal's "::" becomes "::::" when switched off and is halved again when switched on, so the
// round trip is exact.
TEST(AlternaSegmentos, EscapedColonsDoubleAndComeBack) {
  const std::string text = "X /*T(I)*/ AND A = 'a::b' /*T(F)*/ Y";
  std::string off = AlternaSegmentos(text, {"T"}, false);
  EXPECT_NE(off.find("'a::::b'"), std::string::npos);
  EXPECT_EQ(AlternaSegmentos(off, {"T"}, true), text);
}

// Unpaired, reversed or nested markers leave the text as given. Below, the complete pair is
// switched off while the stray opening marker after it, and :B, stay as they are.
TEST(AlternaSegmentos, MalformedTextsNeitherLoopNorSpill) {
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"only the opening marker", "A /*T(I)*/ :X B"},
      {"only the closing marker", "A :X /*T(F)*/ B"},
      {"closing before opening", "A /*T(F)*/ :X /*T(I)*/ B"},
      {"nested", "A /*T(I)*/ :X /*T(I)*/ :Y /*T(F)*/ /*T(F)*/ B"},
  };
  for (const Case& c : cases) {
    std::string out = AlternaSegmentos(c.text, {"T"}, false);
    EXPECT_EQ(out, c.text) << c.what;
  }
  std::string partly = AlternaSegmentos("/*T(I)*/ :A /*T(F)*/ tail :B /*T(I)*/", {"T"}, false);
  EXPECT_EQ(partly, "/*T(R) ::A T(R)*/ tail :B /*T(I)*/") << "a stray marker keeps the rest untouched";
}

}  // namespace
}  // namespace est03::db
