// The configuration file format and the localizer of the toolkit's own texts, read back from real files and
// checked on Qt's own dialog buttons.
#include "host/localizer.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "host/ini_file.h"
#include "tests/support/temporary_files.h"

namespace est03::host {
namespace {

// Sections and entries keep file order. Lines starting with ';' or '#', blank lines, and both CRLF
// and LF endings are skipped. Names and keys are trimmed, and values are trimmed unless quoted;
// quotes are removed but the spaces inside them are kept. Only the first '=' splits a line, so "a
// = b" stays whole, and an empty value is allowed.
TEST(IniFile, SectionsAndEntriesInFileOrder) {
  const std::string text =
      "\xEF\xBB\xBF; comment\r\n"
      "[Português]\r\n"
      "&Yes = &Sim\r\n"
      "# another comment\n"
      "\n"
      "Cancel=Cancelar\n"
      "[ Español ]\n"
      "OK = \"  Aceptar  \"\n"
      "Empty =\n"
      "Key = a = b\n";
  std::vector<IniSection> s = ParseIni(text);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].name, "Português");
  EXPECT_EQ(s[0].entries,
            (std::vector<std::pair<std::string, std::string>>{{"&Yes", "&Sim"}, {"Cancel", "Cancelar"}}));
  EXPECT_EQ(s[1].name, "Español");
  EXPECT_EQ(s[1].entries, (std::vector<std::pair<std::string, std::string>>{
                              {"OK", "  Aceptar  "}, {"Empty", ""}, {"Key", "a = b"}}));
}

// A line without '=' is reported by its number, here 3, and its text is never copied into the
// message.
TEST(IniFile, AMalformedLineIsRefusedByNumberNotByText) {
  try {
    ParseIni("[A]\nx=1\nsegredo-sem-igual\n");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("linha 3"), std::string::npos) << message;
    EXPECT_EQ(message.find("segredo"), std::string::npos) << "the line's text may be a secret";
  }
}

// The file is written in binary mode so its bytes and line endings reach the parser exactly as
// given.
class LocalizerTest : public ::testing::Test {
 protected:
  void write(const std::string& text) {
    std::ofstream(folder_ / "traducaodevexpress.ini", std::ios::binary) << text;
  }
  QString folder() const { return QString::fromStdString(folder_.string()); }
  // A new button box is built on each call, so it reads the texts Qt gives its standard buttons
  // right now.
  static QStringList Captions() {
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    return {box.button(QDialogButtonBox::Ok)->text(), box.button(QDialogButtonBox::Cancel)->text(),
            box.button(QDialogButtonBox::Yes)->text()};
  }
  est03::testing::TemporaryFolder temporary_{"loc"};
  std::filesystem::path folder_ = temporary_.path();
};

// Position one is the second section, Portuguese here. Index 2 is Spanish, which only has OK, so
// Cancel and Yes keep Qt's texts. Turning the localizer off restores all of Qt's own texts.
TEST_F(LocalizerTest, TheEntryAtPositionOneTranslatesQtsOwnButtons) {
  write("[English]\nOK=OK\n[Português]\nOK=Confirmar\nCancel=Cancelar\n&Yes=&Sim\n[Español]\nOK=Aceptar\n");
  Localizer localizer;
  ASSERT_TRUE(localizer.loadFromFolder(folder()));
  EXPECT_EQ(localizer.languageNames(),
            (QStringList{"English", QString::fromUtf8("Português"), QString::fromUtf8("Español")}));
  EXPECT_EQ(localizer.languageIndex(), 1);
  EXPECT_TRUE(localizer.active());
  EXPECT_EQ(Captions(), (QStringList{"Confirmar", "Cancelar", "&Sim"}));
  localizer.setLanguageIndex(2);
  EXPECT_EQ(Captions(), (QStringList{"Aceptar", "Cancel", "&Yes"})) << "a text without an entry stays";
  localizer.setActive(false);
  EXPECT_EQ(Captions(), (QStringList{"OK", "Cancel", "&Yes"}));
}

// With only one section, the default position one is clamped to index 0.
TEST_F(LocalizerTest, PositionOneIsClampedToTheEntriesPresent) {
  write("[Único]\nCancel=Cancelar\n");
  Localizer localizer;
  ASSERT_TRUE(localizer.loadFromFolder(folder()));
  EXPECT_EQ(localizer.languageIndex(), 0);
  EXPECT_EQ(Captions()[1], "Cancelar");
}

// A missing file makes `loadFromFolder` return false rather than throw, and the localizer stays
// off.
TEST_F(LocalizerTest, AMissingFileIsNoErrorAndChangesNothing) {
  Localizer localizer;
  EXPECT_FALSE(localizer.loadFromFolder(folder()));
  EXPECT_FALSE(localizer.active());
  EXPECT_EQ(Captions(), (QStringList{"OK", "Cancel", "&Yes"}));
}

// A file with only a comment loads, but it has no entries, so no caption changes.
TEST_F(LocalizerTest, AnEmptyFileActivatesNothingVisible) {
  write("; nothing here\n");
  Localizer localizer;
  ASSERT_TRUE(localizer.loadFromFolder(folder()));
  EXPECT_TRUE(localizer.isEmpty());
  EXPECT_EQ(Captions(), (QStringList{"OK", "Cancel", "&Yes"}));
}

// The parse error propagates out of `loadFromFolder` and the localizer is never switched on.
TEST_F(LocalizerTest, ABrokenFileIsRefusedAndLeavesTheLocalizerInactive) {
  write("[A]\nnot an entry\n");
  Localizer localizer;
  EXPECT_THROW(localizer.loadFromFolder(folder()), std::runtime_error);
  EXPECT_FALSE(localizer.active());
}

}  // namespace
}  // namespace est03::host
