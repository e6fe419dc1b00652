// The localizer of the toolkit's own texts (standard dialog buttons, titles, editor menus), fed by the optional
// file "traducaodevexpress.ini" beside the host's executable. Format (UTF-8):
//   [Português]          one section per language entry, in the file's order (entry 0, 1, ...)
//   &Yes = &Sim          key: the toolkit's text exactly as Qt writes it (with its "&"); value: the translation
//   Cancel = Cancelar
// Comments start with ";" or "#". A text without an entry in the selected section stays as it is.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <vector>

namespace est03::host {

class Localizer : public QTranslator {
  Q_OBJECT
 public:
  explicit Localizer(QObject* parent = nullptr);
  ~Localizer() override;

  // When folder holds "traducaodevexpress.ini": loads it, selects the entry at position 1 and activates.
  // Returns whether the file was there; raises std::runtime_error when it cannot be read or parsed.
  bool loadFromFolder(const QString& folder);
  // Replaces the entries with those of the file; raises std::runtime_error when it cannot be read or parsed.
  void loadFromFile(const QString& path);
  QStringList languageNames() const;
  // Selects an entry by position, clamped to the entries present.
  void setLanguageIndex(int index);
  int languageIndex() const { return index_; }
  // While active the localizer translates the application's texts.
  void setActive(bool active);
  bool active() const { return active_; }

  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override;

 private:
  struct Entry {
    QString name;
    QHash<QString, QString> texts;
  };
  void reinstall();

  std::vector<Entry> entries_;
  int index_ = 0;
  bool active_ = false;
};

}  // namespace est03::host
