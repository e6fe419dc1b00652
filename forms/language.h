// The module's translation dispatcher and the per-window text tables linked to it. The data module holds the one
// dispatcher (languages numbered from 1: Portuguese, Spanish, English); a window keeps its texts in the three
// languages in a table and, once linked, shows the dispatcher's active language and follows every change. The
// module's dispatcher also translates every module window when it is shown and when the language changes
// (forms/window_texts.h), and gives the toolkit's own texts Qt's translations of the language.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace est03::ui {

enum Language { kPortuguese = 1, kSpanish = 2, kEnglish = 3 };

class LanguageDispatcher : public QObject {
  Q_OBJECT
 public:
  explicit LanguageDispatcher(QObject* parent = nullptr);
  ~LanguageDispatcher() override;

  // "Portuguese", "Spanish", "English": entry i is language i + 1.
  static QStringList languageNames();

  int activeLanguage() const { return active_; }
  // A number outside 1..3 selects Portuguese.
  void setActiveLanguage(int language);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void activeLanguageChanged(int language);

 private:
  int active_ = kPortuguese;
};

// The module's dispatcher while the data module lives (the windows link to it), or nullptr.
LanguageDispatcher* MainDispatcher();
void SetMainDispatcher(LanguageDispatcher* dispatcher);
// The active language of the module's dispatcher; Portuguese when there is none.
int ActiveLanguage();

// One window's texts: each entry is a property of one of the window's objects (a caption, a hint, the window
// title) with its Portuguese, Spanish and English text.
class TranslationTable {
 public:
  // The target's property is then left to this table by the module's window translation.
  void add(QObject* target, const char* property, const QString& portuguese, const QString& spanish,
           const QString& english);
  // Shows the texts of language (1 to 3; anything else shows Portuguese).
  void apply(int language) const;
  // Shows the dispatcher's active language now and at every change, while owner and dispatcher live.
  void link(QObject* owner, LanguageDispatcher* dispatcher);

 private:
  struct Entry {
    QPointer<QObject> target;
    const char* property;
    std::array<QString, 3> texts;
  };
  std::vector<Entry> entries_;
};

}  // namespace est03::ui
