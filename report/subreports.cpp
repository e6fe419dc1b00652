// Sub-reports: a child layout printed inside a band of its parent, over its own pipeline, restarted for every
// parent row. Title and column header print first, then the detail band fills `columns` cells across before
// starting the next row of cells, and the column footer closes the list. Every row of cells is one piece a
// page break may not cut, the first one together with the title and column header above it; when a break
// falls between rows the column header is printed again on the next page.
#include <algorithm>

#include "report/engine_p.h"
#include "report/errors.h"

namespace est03::report::detail {

double Renderer::subReport(BoundComponent& bc, BandLayout& out) {
  const Component& c = *bc.c;
  BoundReport& child = *bc.child;
  Pipeline* pipeline = child.pipeline;
  if (!pipeline) throw ReportError("Sub-report '" + c.name + "' has no pipeline");
  pipeline->open();
  pipeline->first();
  if (pipeline->eof()) return 0;
  child.resolve();
  ResetAll(child);

  // The list's pieces go into `body` at their place in the list; their items go straight on into the band, at
  // the list's place in it, so that a list of many rows is not moved into the band again at the end.
  BandLayout body;
  double y = 0;
  auto place = [&](BandLayout&& piece, double dx, double dy) {
    PageItems items = std::move(piece.items);
    items.translate(dx, dy);
    out.items.append(std::move(items), c.left, c.top);
    body.append(std::move(piece), dx, dy);
  };
  auto whole = [&](BoundBand& bb, const Row& row) -> std::optional<BandLayout> {
    if (!bb) return std::nullopt;
    auto laid = render(bb, row);
    if (!laid) return std::nullopt;
    laid->repeats.clear();
    for (Reprint& r : laid->reprints) r.inList = true;
    return laid;
  };
  RowPtr row = child.fetch();
  if (auto title = whole(child.title, *row)) {
    double h = title->height;
    place(std::move(*title), 0, y);
    y += h;
  }
  std::optional<BandLayout> header = whole(child.columnHeader, *row);
  double headerHeight = 0;
  PageItems headerItems;
  if (header) {
    headerHeight = header->height;
    headerItems = header->items;
    place(std::move(*header), 0, y);
    y += headerHeight;
  }
  const double detailTop = y;
  const int columns = std::max(1, child.layout->columns);
  const double columnWidth = child.layout->columnWidth > 0 ? child.layout->columnWidth : c.width / columns;
  while (!pipeline->eof()) {
    double rowHeight = 0;
    for (int column = 0; column < columns && !pipeline->eof();) {
      row = child.fetch();
      Accumulate(child, *row);
      if (auto cell = whole(child.detail, *row)) {
        rowHeight = std::max(rowHeight, cell->height);
        cell->atoms.clear();
        place(std::move(*cell), column * columnWidth, y);
        ++column;
      }
      pipeline->next();
    }
    // The title and the column header stay with the first row of cells.
    if (rowHeight > 0) body.atoms.push_back({y == detailTop ? 0 : y, y + rowHeight});
    y += rowHeight;
  }
  if (header && y > detailTop) {
    RepeatBlock& block = body.repeats.emplace_back();
    block.from = detailTop;
    block.to = y;
    block.height = headerHeight;
    block.items = std::move(headerItems);
  }
  if (auto footer = whole(child.columnFooter, *row)) {
    double h = footer->height;
    place(std::move(*footer), 0, y);
    body.atoms.push_back({y, y + h});
    y += h;
  }
  body.height = y;
  out.append(std::move(body), c.left, c.top);
  return y;
}

}  // namespace est03::report::detail
