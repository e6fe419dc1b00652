// The translation dispatcher and the windows' text tables, with real widgets.
#include "forms/language.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>

namespace est03::ui {
namespace {

// A window with a text table linked to a dispatcher, as the report windows link theirs.
class TranslatedWindow : public QDialog {
 public:
  explicit TranslatedWindow(LanguageDispatcher* dispatcher) {
    label = new QLabel(this);
    table.add(this, "windowTitle", "Relatorio", "Reporte", "Report");
    table.add(label, "text", "&Sair", "&Salir", "E&xit");
    table.add(label, "toolTip", "Fechar a janela", "Cierre la ventana", "Close the window");
    table.link(this, dispatcher);
  }
  QLabel* label;
  TranslationTable table;
};

// The cases run in sequence on one dispatcher, so each row also checks the switch away from the
// row before it. The table rows are given in Portuguese, Spanish, English order, and each case
// expects the text in the matching position.
TEST(Language, LinkedWindowsFollowTheActiveLanguage) {
  LanguageDispatcher dispatcher;
  TranslatedWindow window(&dispatcher);
  struct Case {
    int language;
    const char* title;
    const char* caption;
    const char* hint;
  };
  const Case cases[] = {
      {kPortuguese, "Relatorio", "&Sair", "Fechar a janela"},
      {kEnglish, "Report", "E&xit", "Close the window"},
      {kSpanish, "Reporte", "&Salir", "Cierre la ventana"},
      {7, "Relatorio", "&Sair", "Fechar a janela"},  // out of range: Portuguese
      {0, "Relatorio", "&Sair", "Fechar a janela"},
  };
  for (const Case& c : cases) {
    dispatcher.setActiveLanguage(c.language);
    EXPECT_EQ(window.windowTitle(), c.title) << c.language;
    EXPECT_EQ(window.label->text(), c.caption) << c.language;
    EXPECT_EQ(window.label->toolTip(), c.hint) << c.language;
  }
}

// The language is set before the window exists, so `link` itself must apply the active language
// and not wait for the next change.
TEST(Language, AWindowLinkedLaterShowsTheActiveLanguageAtOnce) {
  LanguageDispatcher dispatcher;
  dispatcher.setActiveLanguage(kEnglish);
  TranslatedWindow window(&dispatcher);
  EXPECT_EQ(window.windowTitle(), "Report");
}

// The window is destroyed before the language changes, so this passes only if destroying the
// window unlinks its table from the dispatcher.
TEST(Language, AClosedWindowNoLongerListens) {
  LanguageDispatcher dispatcher;
  auto* window = new TranslatedWindow(&dispatcher);
  delete window;
  dispatcher.setActiveLanguage(kSpanish);  // would touch the freed window's table
  EXPECT_EQ(dispatcher.activeLanguage(), kSpanish);
}

// This depends on no main dispatcher being set when the test starts. It also depends on the
// dispatcher's destructor clearing the main pointer when the inner scope ends.
TEST(Language, TheMainDispatcherGivesTheModulesLanguage) {
  EXPECT_EQ(ActiveLanguage(), kPortuguese) << "no dispatcher yet";
  {
    LanguageDispatcher dispatcher;
    SetMainDispatcher(&dispatcher);
    dispatcher.setActiveLanguage(kSpanish);
    EXPECT_EQ(ActiveLanguage(), kSpanish);
  }
  EXPECT_EQ(MainDispatcher(), nullptr) << "a destroyed dispatcher is forgotten";
  EXPECT_EQ(ActiveLanguage(), kPortuguese);
}

}  // namespace
}  // namespace est03::ui
