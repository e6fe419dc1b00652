// Page model containers and the reading of page texts.
#include "report/page.h"

#include <algorithm>

namespace est03::report {

// Moves, shifts and trims the item lists of pages and bands, records where each band lands on a
// page, and resolves page texts when they are read. Page::place records a band's span before
// append moves the band's items in. Document::text puts in page numbers and counts at read time.
// find reads every text through text(), so searches match what the page shows.
void PageItems::clear() {
  texts.clear();
  lines.clear();
  boxes.clear();
  pictures.clear();
}

void PageItems::append(PageItems&& other, double dx, double dy) {
  // Grows geometrically: a band takes its cells a few items at a time, and an exact reserve would copy the
  // whole band again for every cell.
  if (texts.capacity() < texts.size() + other.texts.size())
    texts.reserve(std::max(texts.size() + other.texts.size(), 2 * texts.capacity()));
  for (TextItem& t : other.texts) {
    t.rect.translate(dx, dy);
    texts.push_back(std::move(t));
  }
  for (LineItem& l : other.lines) {
    l.line.translate(dx, dy);
    lines.push_back(l);
  }
  for (BoxItem& b : other.boxes) {
    b.rect.translate(dx, dy);
    boxes.push_back(b);
  }
  for (PictureItem& p : other.pictures) {
    p.rect.translate(dx, dy);
    pictures.push_back(std::move(p));
  }
  // Empties other of the moved-from items, so it can take the next band's items.
  other.clear();
}

void PageItems::translate(double dx, double dy) {
  for (TextItem& t : texts) t.rect.translate(dx, dy);
  for (LineItem& l : lines) l.line.translate(dx, dy);
  for (BoxItem& b : boxes) b.rect.translate(dx, dy);
  for (PictureItem& p : pictures) p.rect.translate(dx, dy);
}

void PageItems::shrink() {
  texts.shrink_to_fit();
  lines.shrink_to_fit();
  boxes.shrink_to_fit();
  pictures.shrink_to_fit();
}

void Page::place(const std::string& name, PageItems&& items, double dx, double dy, double height) {
  // The list sizes are read before append runs, so they are the indices of this band's first
  // items.
  bands.push_back({name, dy, dy + height, texts.size(), lines.size(), boxes.size(), pictures.size()});
  append(std::move(items), dx, dy);
}

// A linear search, so an equal font already present gives back its existing index and is not added
// again.
uint16_t Document::fontIndex(const FontSpec& font) {
  for (size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i] == font) return static_cast<uint16_t>(i);
  fonts.push_back(font);
  return static_cast<uint16_t>(fonts.size() - 1);
}

QString Document::text(const Page& page, const TextItem& item) const {
  if (item.pageText == PageText::None) return item.text;
  QString count = QStringLiteral("?");
  // The count is known only once the document is complete and the page's run has a count;
  // otherwise it stays "?".
  if (complete && static_cast<size_t>(page.run) < runPageCounts.size())
    count = QString::number(runPageCounts[static_cast<size_t>(page.run)]);
  QString number = QString::number(page.number);
  switch (item.pageText) {
    case PageText::PageNumber:
      return number;
    case PageText::PageCount:
      return count;
    case PageText::PageOfPages:
    case PageText::None:
      break;
  }
  // PageOfPages fills the pattern: "%1 de %2" on page 2 of a run of 3 reads "2 de 3".
  QString out = item.text;
  out.replace(QLatin1String("%1"), number);
  out.replace(QLatin1String("%2"), count);
  return out;
}

std::optional<Document::Hit> Document::find(const QString& needle, std::optional<Hit> after) const {
  if (needle.isEmpty() || pages.empty()) return std::nullopt;
  int startPage = after ? after->page : 0;
  int startItem = after ? after->item + 1 : 0;
  const int n = static_cast<int>(pages.size());
  // k reaches n so that the start page is read a second time for the items before startItem. With
  // 3 pages and after = {1, 4}, the search reads page 1 from item 5, then pages 2 and 0, then page
  // 1 items 0 to 4. The item of after is checked last, so a single match is found again.
  for (int k = 0; k <= n; ++k) {
    int p = (startPage + k) % n;
    const Page& page = pages[static_cast<size_t>(p)];
    int from = k == 0 ? startItem : 0;
    int to = static_cast<int>(page.texts.size());
    if (k == n) to = std::min(to, startItem);  // back where the search began
    for (int i = from; i < to; ++i)
      if (text(page, page.texts[static_cast<size_t>(i)]).contains(needle, Qt::CaseInsensitive)) return Hit{p, i};
  }
  return std::nullopt;
}

}  // namespace est03::report
