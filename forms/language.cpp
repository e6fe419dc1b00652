// Language switching: the dispatcher signals a change, every linked table rewrites its texts.
#include "forms/language.h"

#include <QVariant>

#include "forms/error_path.h"

namespace est03::ui {
namespace {

LanguageDispatcher* g_mainDispatcher = nullptr;

int Normalized(int language) { return language >= kPortuguese && language <= kEnglish ? language : kPortuguese; }

}  // namespace

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {}

LanguageDispatcher::~LanguageDispatcher() {
  if (g_mainDispatcher == this) g_mainDispatcher = nullptr;
}

QStringList LanguageDispatcher::languageNames() { return {"Portuguese", "Spanish", "English"}; }

void LanguageDispatcher::setActiveLanguage(int language) {
  language = Normalized(language);
  if (language == active_) return;
  active_ = language;
  emit activeLanguageChanged(active_);
}

LanguageDispatcher* MainDispatcher() { return g_mainDispatcher; }

void SetMainDispatcher(LanguageDispatcher* dispatcher) { g_mainDispatcher = dispatcher; }

int ActiveLanguage() { return g_mainDispatcher ? g_mainDispatcher->activeLanguage() : kPortuguese; }

void TranslationTable::add(QObject* target, const char* property, const QString& portuguese,
                           const QString& spanish, const QString& english) {
  entries_.push_back({target, property, {portuguese, spanish, english}});
}

void TranslationTable::apply(int language) const {
  const size_t index = static_cast<size_t>(Normalized(language) - 1);
  for (const Entry& e : entries_)
    if (e.target) e.target->setProperty(e.property, QVariant(e.texts[index]));
}

void TranslationTable::link(QObject* owner, LanguageDispatcher* dispatcher) {
  if (!dispatcher) return;
  apply(dispatcher->activeLanguage());
  Connect(dispatcher, &LanguageDispatcher::activeLanguageChanged, owner,
          [this](int language) { apply(language); });
}

}  // namespace est03::ui
