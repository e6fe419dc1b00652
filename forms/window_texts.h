// The module's texts in the host's other languages. The windows are built with their Portuguese texts; when one
// is shown, and whenever the module's language changes, its widget tree is walked and every caption, hint,
// title, placeholder, tab and list item is looked up in the translations embedded from translations/*.ts
// (context: the window's class or one of its base classes, then "Shared"; source: the Portuguese text).
// Message boxes are translated by the message service the same way (context "Messages").
#pragma once

#include <QComboBox>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace est03::ui {

// The translation of a Portuguese text of context into language (2 Spanish, 3 English), or a null QString
// when there is none; Portuguese texts (language 1) are their own translation.
QString TranslatedText(const char* context, const QString& portuguese, int language);

// One text of a window as the walk sees it.
struct WindowText {
  QWidget* widget;   // the widget (or the widget an action belongs to)
  QString where;     // object name and property, "B_Sair.text", "ComboBox1.item 2"
  QString original;  // the Portuguese text the window was built with
  QString shown;     // the text now shown
  bool translated;   // a translation exists for the language last applied (always true in Portuguese)
};

// Shows the texts of window in language; Portuguese brings back the texts the window was built with. A text
// the program changed since the last walk counts as a new Portuguese text.
void TranslateWindow(QWidget& window, int language);
// The same for one widget's own texts, for a text the program set after the window was shown (the module's
// dispatcher calls it before the widget paints); nothing when the widget is in no module window.
void TranslateWidgetTexts(QWidget& widget, int language);
// The texts of window and their state after the last TranslateWindow.
std::vector<WindowText> WindowTexts(QWidget& window);

// A message box's text or title in language: the whole text when it has a translation, else a text built from
// a translated pattern ("Linha de Produto '%1' não cadastrada"), else the text itself.
QString TranslatedMessage(const QString& text, int language);

// The Portuguese text of a list item, for code that acts on the item chosen (the walk may show a translation).
QString OriginalItemText(const QComboBox& combo, int index);

// A widget whose texts are data or statement parts (column names, codes) carries this property set to true and
// is left as it is.
inline constexpr const char* kKeepTextProperty = "est03KeepText";

// Whether widget is one of the module's windows, whose texts the walk translates.
bool IsModuleWindow(const QWidget& widget);

}  // namespace est03::ui
