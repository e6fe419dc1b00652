// The localizer is a translator installed on the application object: Qt asks every installed translator for
// each of its own texts, whatever the context, so one table per language covers all of them.
#include "host/localizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "host/ini_file.h"

namespace est03::host {

Localizer::Localizer(QObject* parent) : QTranslator(parent) {}

Localizer::~Localizer() { setActive(false); }

bool Localizer::loadFromFolder(const QString& folder) {
  const QString path = QDir(folder).filePath("traducaodevexpress.ini");
  if (!QFileInfo::exists(path)) return false;
  loadFromFile(path);
  setLanguageIndex(1);
  setActive(true);
  return true;
}

void Localizer::loadFromFile(const QString& path) {
  std::vector<IniSection> sections;
  try {
    sections = ParseIni(ReadTextFile(path.toStdString()));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path.toStdString() + ": " + e.what());
  }
  std::vector<Entry> entries;
  for (const IniSection& s : sections) {
    Entry entry{QString::fromStdString(s.name), {}};
    for (const auto& [key, value] : s.entries)
      entry.texts.insert(QString::fromStdString(key), QString::fromStdString(value));
    entries.push_back(std::move(entry));
  }
  entries_ = std::move(entries);
  index_ = std::clamp(index_, 0, std::max(0, static_cast<int>(entries_.size()) - 1));
  reinstall();
}

QStringList Localizer::languageNames() const {
  QStringList names;
  for (const Entry& e : entries_) names << e.name;
  return names;
}

void Localizer::setLanguageIndex(int index) {
  index_ = std::clamp(index, 0, std::max(0, static_cast<int>(entries_.size()) - 1));
  reinstall();
}

void Localizer::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (!QCoreApplication::instance()) return;
  if (active_)
    QCoreApplication::installTranslator(this);
  else
    QCoreApplication::removeTranslator(this);
}

// Installing again makes the application send the language-change event, so open windows retranslate.
void Localizer::reinstall() {
  if (!active_ || !QCoreApplication::instance()) return;
  QCoreApplication::removeTranslator(this);
  QCoreApplication::installTranslator(this);
}

QString Localizer::translate(const char*, const char* sourceText, const char*, int) const {
  if (!sourceText || entries_.empty()) return {};
  const auto& texts = entries_[static_cast<size_t>(index_)].texts;
  auto it = texts.constFind(QString::fromUtf8(sourceText));
  return it == texts.constEnd() ? QString() : *it;
}

bool Localizer::isEmpty() const { return entries_.empty(); }

}  // namespace est03::host
