// The page model: what a generated report is before any device sees it. Every page holds positioned texts,
// lines, boxes and pictures in millimetres from the paper's top left corner; the screen and the printer only
// paint it (paint.h) and PDF files are written from it (pdf_writer.h), so all three show the same pages. Page
// numbers and counts are resolved when a text is read, since the number of pages is known only once the report
// is complete.
#pragma once

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/layout.h"

namespace est03::report {

enum class PageText : uint8_t { None, PageNumber, PageCount, PageOfPages };

struct TextItem {
  QRectF rect;
  QString text;  // for a page text, the pattern ("%1" the page number, "%2" the page count)
  QRgb color = 0xFF000000;
  uint16_t font = 0;  // index into Document::fonts
  Align align = Align::Left;
  VAlign valign = VAlign::Top;
  PageText pageText = PageText::None;
};

struct LineItem {
  QLineF line;
  double width = 0.2;
  QRgb color = 0xFF000000;
};

struct BoxItem {
  QRectF rect;
  ShapeType shape = ShapeType::Rectangle;
  QRgb fill = 0;
  QRgb pen = 0xFF000000;
  double penWidth = 0.2;
};

struct PictureItem {
  QRectF rect;
  QImage image;  // shared with the layout's picture: no copy per page
};

// Items of a page or of a band being laid out; painted boxes first, then pictures, lines and texts.
struct PageItems {
  std::vector<TextItem> texts;
  std::vector<LineItem> lines;
  std::vector<BoxItem> boxes;
  std::vector<PictureItem> pictures;

  bool empty() const { return texts.empty() && lines.empty() && boxes.empty() && pictures.empty(); }
  void clear();
  // Moves the items of other in, shifted by (dx, dy).
  void append(PageItems&& other, double dx, double dy);
  // Shifts every item by (dx, dy).
  void translate(double dx, double dy);
  // Gives back the room kept for items to come: a finished page keeps only its own items.
  void shrink();
};

// Where one band landed on a page: its vertical extent and the first of its items (a band's items follow each
// other in the page's lists, up to the next band's first ones).
struct BandSpan {
  std::string name;
  double top = 0, bottom = 0;
  size_t texts = 0, lines = 0, boxes = 0, pictures = 0;
};

struct Page : PageItems {
  int number = 1;  // within its numbering run (a group that restarts page numbers starts a new run)
  int run = 0;
  std::vector<BandSpan> bands;  // in the order they were placed
  // Moves a band's items in at (dx, dy) and records its span of `height`.
  void place(const std::string& name, PageItems&& items, double dx, double dy, double height);
};

class Document {
 public:
  QSizeF paperSize{210, 297};  // millimetres
  QString title;
  OutputSettings settings;
  std::vector<FontSpec> fonts;
  std::vector<Page> pages;
  // Pages handed on as they were finished (Report::generate with a page sink) and not kept in `pages`.
  int pagesGiven = 0;
  std::vector<int> runPageCounts;  // pages per numbering run
  bool complete = false;

  uint16_t fontIndex(const FontSpec& font);
  // The pages finished so far, kept or handed on.
  int pageCount() const { return pagesGiven + static_cast<int>(pages.size()); }
  // The text a page shows for an item (page numbers resolved; "?" stands for a count not yet known).
  QString text(const Page& page, const TextItem& item) const;

  struct Hit {
    int page = 0;
    int item = 0;
  };
  // The next text item after `after` (or from the start) that contains `needle`, ignoring case; wraps around.
  std::optional<Hit> find(const QString& needle, std::optional<Hit> after = std::nullopt) const;
};

}  // namespace est03::report
