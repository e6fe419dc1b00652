// Language switching: the dispatcher signals a change, every linked table rewrites its texts.
#include "forms/language.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QVariant>
#include <QWidget>
#include <memory>

#include "forms/error_path.h"
#include "forms/window_texts.h"

namespace est03::ui {
namespace {

// Only this dispatcher installs the toolkit translation, retranslates module windows and acts in
// the event filter; any other dispatcher only emits its signal.
LanguageDispatcher* g_mainDispatcher = nullptr;

// Keeps apply's index language - 1 within 0..2: both 0 and 7 become Portuguese, index 0.
int Normalized(int language) { return language >= kPortuguese && language <= kEnglish ? language : kPortuguese; }

// Qt's own translations of its texts (standard dialogs, edit menus) for Spanish; English is the toolkit's own
// language and Portuguese keeps the deployment's localizer.
void InstallToolkitTranslation(int language) {
  // One translator lives across calls and is removed and freed before any new one, so switching
  // Spanish, English, Spanish never leaves two installed.
  static std::unique_ptr<QTranslator> toolkit;
  if (toolkit) QCoreApplication::removeTranslator(toolkit.get());
  toolkit.reset();
  if (language != kSpanish) return;
  toolkit = std::make_unique<QTranslator>();
  if (toolkit->load("qtbase_es", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(toolkit.get());
}

void TranslateModuleWindows(int language) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsModuleWindow(*w)) TranslateWindow(*w, language);
}

}  // namespace

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {
  // A filter on the application object sees every object's events; eventFilter narrows them to the
  // main dispatcher and to widgets.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

LanguageDispatcher::~LanguageDispatcher() {
  // Unregistering here means MainDispatcher never returns this dispatcher after it is destroyed.
  if (g_mainDispatcher == this) SetMainDispatcher(nullptr);
}

QStringList LanguageDispatcher::languageNames() { return {"Portuguese", "Spanish", "English"}; }

// A request that normalises to the active language does nothing and emits nothing (9 while
// Portuguese is active). The main dispatcher retranslates the toolkit and the windows before
// linked tables hear the signal.
void LanguageDispatcher::setActiveLanguage(int language) {
  language = Normalized(language);
  if (language == active_) return;
  active_ = language;
  if (g_mainDispatcher == this) {
    InstallToolkitTranslation(active_);
    TranslateModuleWindows(active_);
  }
  emit activeLanguageChanged(active_);
}

// A window is translated whole when it is shown; a text that a handler sets afterwards is translated before its
// widget paints it.
bool LanguageDispatcher::eventFilter(QObject* watched, QEvent* event) {
  if (g_mainDispatcher != this || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (event->type() == QEvent::Show && IsModuleWindow(*widget))
    TranslateWindow(*widget, active_);
  else if (event->type() == QEvent::Paint && active_ != kPortuguese)
    TranslateWidgetTexts(*widget, active_);
  // Returning false lets every event reach its widget unchanged.
  return false;
}

LanguageDispatcher* MainDispatcher() { return g_mainDispatcher; }

void SetMainDispatcher(LanguageDispatcher* dispatcher) {
  g_mainDispatcher = dispatcher;
  // Registering or clearing the main dispatcher also switches the toolkit translation, to
  // Portuguese when there is none.
  InstallToolkitTranslation(dispatcher ? dispatcher->activeLanguage() : kPortuguese);
}

int ActiveLanguage() { return g_mainDispatcher ? g_mainDispatcher->activeLanguage() : kPortuguese; }

void TranslationTable::add(QObject* target, const char* property, const QString& portuguese,
                           const QString& spanish, const QString& english) {
  entries_.push_back({target, property, {portuguese, spanish, english}});
  // The marker property, "_est03_table_" followed by the property name, is what the module's
  // window translation checks to leave that property to this table.
  target->setProperty((QByteArray("_est03_table_") + property).constData(), true);
}

void TranslationTable::apply(int language) const {
  // Spanish (2) reads texts[1]; targets already destroyed read as null through QPointer and are
  // skipped.
  const size_t index = static_cast<size_t>(Normalized(language) - 1);
  for (const Entry& e : entries_)
    if (e.target) e.target->setProperty(e.property, QVariant(e.texts[index]));
}

// Without a dispatcher nothing is applied. The connection ends with owner, and its lambda captures
// this table, so the table must live as long as owner.
void TranslationTable::link(QObject* owner, LanguageDispatcher* dispatcher) {
  if (!dispatcher) return;
  apply(dispatcher->activeLanguage());
  Connect(dispatcher, &LanguageDispatcher::activeLanguageChanged, owner,
          [this](int language) { apply(language); });
}

}  // namespace est03::ui
