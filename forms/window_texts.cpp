// The walk keeps, per object and text, the Portuguese original and the text it last showed (as dynamic
// properties), so that switching back and forth never translates a translation and a text the program set in
// the meantime is taken as the new original.
#include "forms/window_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTranslator>
#include <QVariant>
#include <algorithm>
#include <array>
#include <memory>

#include "forms/language.h"

namespace est03::ui {
namespace {

constexpr const char* kSharedContext = "Shared";
constexpr const char* kMessagesContext = "Messages";

// Messages built from a fixed text and values; their translations keep the same %N markers.
constexpr std::array<const char*, 2> kMessagePatterns = {
    "Campo Inválido: %1",
    "Linha de Produto '%1' não cadastrada",
};

QTranslator* Translator(int language) {
  static std::array<std::unique_ptr<QTranslator>, 2> translators;
  if (language != kSpanish && language != kEnglish) return nullptr;
  std::unique_ptr<QTranslator>& t = translators[language == kSpanish ? 0 : 1];
  if (!t) {
    t = std::make_unique<QTranslator>();
    if (!t->load(language == kSpanish ? ":/translations/est03_es.qm" : ":/translations/est03_en.qm"))
      qCritical("est03: the module's translations are missing");
  }
  return t.get();
}

// One translatable text of an object: how to read and write it.
struct Slot {
  QString key;
  std::function<QString()> get;
  std::function<void(const QString&)> set;
};

template <class Getter, class Setter>
void AddSlot(std::vector<Slot>& entries, const QString& key, Getter get, Setter set) {
  entries.push_back({key, get, set});
}

// A text that a window's own translation table switches is left to that table.
bool TableManaged(const QObject& object, const char* property) {
  return object.property((QByteArray("_est03_table_") + property).constData()).toBool();
}

void AddProperty(std::vector<Slot>& entries, QObject* o, const char* property) {
  if (TableManaged(*o, property)) return;
  AddSlot(
      entries, QString::fromLatin1(property), [o, property] { return o->property(property).toString(); },
      [o, property](const QString& text) { o->setProperty(property, text); });
}

std::vector<Slot> SlotsOf(QObject* o, bool isWindow) {
  std::vector<Slot> entries;
  if (o->property(kKeepTextProperty).toBool()) return entries;
  if (isWindow) AddProperty(entries, o, "windowTitle");
  if (o->isWidgetType()) AddProperty(entries, o, "toolTip");
  if (qobject_cast<QLabel*>(o) || qobject_cast<QAbstractButton*>(o)) AddProperty(entries, o, "text");
  if (qobject_cast<QGroupBox*>(o)) AddProperty(entries, o, "title");
  if (qobject_cast<QLineEdit*>(o)) AddProperty(entries, o, "placeholderText");
  if (auto* action = qobject_cast<QAction*>(o)) {
    AddProperty(entries, action, "text");
    AddProperty(entries, action, "toolTip");
  }
  if (auto* combo = qobject_cast<QComboBox*>(o); combo && !combo->isEditable()) {
    for (int i = 0; i < combo->count(); ++i)
      AddSlot(
          entries, QString("item %1").arg(i), [combo, i] { return combo->itemText(i); },
          [combo, i](const QString& text) { combo->setItemText(i, text); });
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
    for (int i = 0; i < tabs->count(); ++i)
      AddSlot(
          entries, QString("tab %1").arg(i), [tabs, i] { return tabs->tabText(i); },
          [tabs, i](const QString& text) { tabs->setTabText(i, text); });
  }
  return entries;
}

// The contexts a window's texts are looked up in: its class, its base classes, then the shared one.
std::vector<QByteArray> Contexts(const QWidget& window) {
  std::vector<QByteArray> contexts;
  for (const QMetaObject* m = window.metaObject(); m; m = m->superClass()) contexts.emplace_back(m->className());
  contexts.emplace_back(kSharedContext);
  return contexts;
}

QString Lookup(const std::vector<QByteArray>& contexts, const QString& portuguese, int language) {
  for (const QByteArray& context : contexts) {
    QString text = TranslatedText(context.constData(), portuguese, language);
    if (!text.isNull()) return text;
  }
  return {};
}

// Texts that carry no words (numbers, punctuation, "...") need no translation.
bool HasWords(const QString& text) {
  for (QChar c : text)
    if (c.isLetter()) return true;
  return false;
}

QByteArray OriginalKey(const Slot& s) { return "_est03_pt_" + s.key.toUtf8(); }
QByteArray ShownKey(const Slot& s) { return "_est03_shown_" + s.key.toUtf8(); }

// Calls visit(object, the widget it belongs to, its entries) for o and everything under it, down to the windows of
// their own (dialogs owned by a window are walked when they are shown).
template <class Visit>
void WalkObject(QObject* o, QWidget* owner, bool isWindow, Visit& visit) {
  visit(o, owner, SlotsOf(o, isWindow));
  for (QObject* child : o->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && widget->isWindow()) continue;
    WalkObject(child, widget ? widget : owner, false, visit);
  }
}

template <class Visit>
void Walk(QWidget& window, Visit visit) {
  WalkObject(&window, &window, true, visit);
}

}  // namespace

QString TranslatedText(const char* context, const QString& portuguese, int language) {
  if (language != kSpanish && language != kEnglish) return portuguese;
  QTranslator* t = Translator(language);
  const QString text = t ? t->translate(context, portuguese.toUtf8().constData()) : QString();
  return text.isEmpty() ? QString() : text;
}

namespace {

// A caption or label placed by position (no layout manages it), or given a fixed width, grows to show a longer
// translation (a positioned one as far as its parent's width allows); a layout gives its other widgets their
// room by itself.
void MakeRoom(QObject* o) {
  auto* widget = qobject_cast<QWidget*>(o);
  if (!widget || !(qobject_cast<QLabel*>(o) || qobject_cast<QAbstractButton*>(o))) return;
  const int needed = qobject_cast<QLabel*>(o) ? widget->minimumSizeHint().width() : widget->sizeHint().width();
  if (widget->minimumWidth() == widget->maximumWidth()) {
    if (widget->maximumWidth() < needed) widget->setFixedWidth(needed);
    return;
  }
  QWidget* parent = widget->parentWidget();
  if (!parent || parent->layout()) return;
  const int room = parent->width() - widget->x();
  if (widget->width() < needed)
    widget->resize(std::min(needed, std::max(room, widget->width())), widget->height());
}

void TranslateObject(QObject* o, const std::vector<Slot>& entries, const std::vector<QByteArray>& contexts,
                     int language) {
  for (const Slot& s : entries) {
    const QString current = s.get();
    const QVariant original = o->property(OriginalKey(s).constData());
    const QString portuguese = original.isValid() && current == o->property(ShownKey(s).constData()).toString()
                                   ? original.toString()
                                   : current;
    QString text = portuguese;
    if (language != kPortuguese && HasWords(portuguese)) {
      const QString translated = Lookup(contexts, portuguese, language);
      if (!translated.isNull()) text = translated;
    }
    if (text != current) {
      s.set(text);
      if (text.size() > current.size()) MakeRoom(o);
    }
    o->setProperty(OriginalKey(s).constData(), portuguese);
    o->setProperty(ShownKey(s).constData(), text);
    o->setProperty("_est03_language", language);
  }
}

}  // namespace

void TranslateWindow(QWidget& window, int language) {
  const std::vector<QByteArray> contexts = Contexts(window);
  Walk(window, [&](QObject* o, QWidget*, const std::vector<Slot>& entries) {
    TranslateObject(o, entries, contexts, language);
  });
}

void TranslateWidgetTexts(QWidget& widget, int language) {
  QWidget* window = widget.window();
  if (!window || !IsModuleWindow(*window)) return;
  TranslateObject(&widget, SlotsOf(&widget, widget.isWindow()), Contexts(*window), language);
}

std::vector<WindowText> WindowTexts(QWidget& window) {
  std::vector<WindowText> texts;
  const std::vector<QByteArray> contexts = Contexts(window);
  Walk(window, [&](QObject* o, QWidget* owner, const std::vector<Slot>& entries) {
    for (const Slot& s : entries) {
      const QString shown = s.get();
      const QVariant original = o->property(OriginalKey(s).constData());
      const QString portuguese = original.isValid() ? original.toString() : shown;
      if (!HasWords(portuguese)) continue;
      const int language = o->property("_est03_language").isValid() ? o->property("_est03_language").toInt()
                                                                    : static_cast<int>(kPortuguese);
      texts.push_back({owner, o->objectName() + "." + s.key, portuguese, shown,
                       language == kPortuguese || !Lookup(contexts, portuguese, language).isNull()});
    }
  });
  return texts;
}

QString TranslatedMessage(const QString& text, int language) {
  if ((language != kSpanish && language != kEnglish) || !HasWords(text)) return text;
  const QString whole = TranslatedText(kMessagesContext, text, language);
  if (!whole.isNull()) return whole;
  for (const char* pattern : kMessagePatterns) {
    const QString source = QString::fromUtf8(pattern);
    QString expression = QRegularExpression::escape(source);
    expression.replace(QRegularExpression(R"(\\%(\d))"), R"((?<v\1>.*))");
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(text);
    if (!match.hasMatch()) continue;
    QString translated = TranslatedText(kMessagesContext, source, language);
    if (translated.isNull()) return text;
    for (int n = 1; n <= 9; ++n) {
      const QString group = QString("v%1").arg(n);
      if (match.capturedStart(group) >= 0) translated.replace(QString("%%1").arg(n), match.captured(group));
    }
    return translated;
  }
  return text;
}

QString OriginalItemText(const QComboBox& combo, int index) {
  const QVariant original = combo.property(("_est03_pt_item " + QString::number(index)).toUtf8().constData());
  const QString shown = combo.itemText(index);
  return original.isValid() &&
                 shown == combo.property(("_est03_shown_item " + QString::number(index)).toUtf8().constData())
                              .toString()
             ? original.toString()
             : shown;
}

bool IsModuleWindow(const QWidget& widget) {
  return widget.isWindow() && QByteArray(widget.metaObject()->className()).startsWith("TF_");
}

}  // namespace est03::ui
