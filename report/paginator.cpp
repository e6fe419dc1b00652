// Placing laid-out bands on pages. A page starts only when something is placed on it (so no empty page is
// ever left at the end), with the page header at the top margin and the headers of the groups it continues;
// the body ends where the page footer's reserved height begins, so nothing runs into the footer or past the
// bottom margin. A group header waits for the band after it and goes to the next page with it; a group footer
// that would print alone under the reprinted headers takes the group block it closes (when that started on the
// same page) to the next page with it. A band that does not fit goes to the next page whole when it fits there
// and cannot grow, and is split otherwise; every split on an empty page must make the band shorter, so no band
// can make pages forever. A band (or group header) laid out before the page it lands on started is laid out
// again there, so that the page header's event comes before everything below it on every page.
#include <algorithm>

#include "report/engine_p.h"
#include "report/errors.h"

namespace est03::report::detail {
namespace {

std::string TooTall(const BandLayout& band, const ReportLayout& layout) {
  return "Band '" + band.name + "' of report '" + layout.name +
         "' does not fit on a page: a part of it that cannot be split (a text, a picture or a row of a "
         "sub-report) is taller than the page body";
}

// Keeps what starts within the band's designed height (page footers never grow).
void ClipTo(BandLayout& band, double height) {
  auto out = [height](const QRectF& r) { return r.top() >= height - kEps; };
  std::erase_if(band.items.texts, [&](const TextItem& t) { return out(t.rect); });
  std::erase_if(band.items.pictures, [&](const PictureItem& p) { return out(p.rect); });
  std::erase_if(band.items.boxes, [&](const BoxItem& b) { return out(b.rect); });
  std::erase_if(band.items.lines, [&](const LineItem& l) { return std::min(l.line.y1(), l.line.y2()) >= height; });
}

}  // namespace

Paginator::Paginator(Document& doc, const ReportLayout& layout, Hooks hooks)
    : doc_(doc), layout_(layout), hooks_(std::move(hooks)) {}

void Paginator::begin(const RowPtr& row) {
  if (!pageStarted_) startPage(row);
}

void Paginator::openGroup(int group, std::optional<BandLayout> header, bool reprint) {
  process({Unit::OpenGroup, std::move(header), group, reprint});
}
void Paginator::closeGroup(int group, std::optional<BandLayout> footer) {
  process({Unit::CloseGroup, std::move(footer), group, false});
}
void Paginator::band(BandLayout band) { process({Unit::Band, std::move(band), 0, false}); }
void Paginator::newPage(bool restartNumbers) { process({Unit::NewPage, std::nullopt, 0, restartNumbers}); }
void Paginator::beginKeep() { process({Unit::BeginKeep, std::nullopt, 0, false}); }
void Paginator::endKeep() { process({Unit::EndKeep, std::nullopt, 0, false}); }

void Paginator::process(Unit unit) {
  if (keepDepth_ > 0) {
    if (unit.kind == Unit::BeginKeep) ++keepDepth_;
    if (unit.kind == Unit::EndKeep && --keepDepth_ == 0) {
      std::vector<Unit> units = std::move(keepBuffer_);
      keepBuffer_.clear();
      flushKeep(std::move(units));
      return;
    }
    keepBuffer_.push_back(std::move(unit));
    return;
  }
  switch (unit.kind) {
    case Unit::BeginKeep:
      keepDepth_ = 1;
      return;
    case Unit::EndKeep:
      return;
    case Unit::OpenGroup: {
      std::optional<BandLayout> copy;
      if (unit.flag && unit.band) copy = *unit.band;
      open_.push_back({unit.group, std::move(copy), !unit.band, std::nullopt});
      if (unit.band) pending_.push_back(std::move(*unit.band));
      return;
    }
    case Unit::CloseGroup:
      if (unit.band && !moveGroupWithFooter(unit.group, *unit.band)) placeWithPending(std::move(*unit.band));
      std::erase_if(open_, [&](const OpenHeader& o) { return o.group == unit.group; });
      return;
    case Unit::NewPage:
      if (pageStarted_ && hasContent_) finishPage();
      if (unit.flag) restartNumbering();
      return;
    case Unit::Band:
      placeWithPending(std::move(*unit.band));
      return;
  }
}

void Paginator::placeWithPending(BandLayout band) {
  if (!pending_.empty()) {
    if (!pageStarted_) startPage(pending_.front().row);
    double need = 0;
    for (const BandLayout& h : pending_) need += h.height;
    double avail = bodyBottom_ - y_;
    if (hasContent_ && (need > avail + kEps || !firstPartFits(band, avail - need)))
      breakPage(pending_.front().row);
    std::vector<BandLayout> headers = std::move(pending_);
    pending_.clear();
    PageMark mark{serial_,
                  y_,
                  page_.texts.size(),
                  page_.lines.size(),
                  page_.boxes.size(),
                  page_.pictures.size(),
                  page_.bands.size(),
                  copies_.size(),
                  hasContent_,
                  0};
    copying_ = true;
    for (BandLayout& h : headers) placeBand(std::move(h));
    for (OpenHeader& o : open_) {
      if (!o.placed) {
        o.start = mark;
        mark.deepest = std::max(mark.deepest, o.group);
      }
      o.placed = true;
    }
    marks_.push_back(mark);
  }
  placeBand(std::move(band));
}

bool Paginator::moveGroupWithFooter(int group, BandLayout& footer) {
  if (!pending_.empty() || !pageStarted_ || footer.height <= bodyBottom_ - y_ + kEps) return false;
  const auto it = std::find_if(marks_.rbegin(), marks_.rend(), [&](const PageMark& m) {
    return m.page == serial_ && m.deepest >= group && m.afterContent;
  });
  if (it == marks_.rend()) return false;
  const PageMark mark = *it;
  // The groups that move: this one and those opened after it on this page. The next page's body is what the
  // page header and the headers reprinted for the other open groups leave.
  auto moves = [&](const OpenHeader& o) {
    return o.start && o.start->page == serial_ && o.start->copies >= mark.copies;
  };
  double fresh =
      layout_.pageHeight - layout_.margins.top - layout_.margins.bottom - hooks_.footerReserve - lastHeaderHeight_;
  for (const OpenHeader& o : open_)
    if (o.placed && o.header && !moves(o)) fresh -= o.header->height;
  if (y_ - mark.y + footer.height > fresh + kEps) return false;

  std::vector<BandLayout> moved(std::make_move_iterator(copies_.begin() + long(mark.copies)),
                                std::make_move_iterator(copies_.end()));
  copies_.resize(mark.copies);
  auto cut = [](auto& list, size_t n) { list.erase(list.begin() + long(n), list.end()); };
  cut(page_.texts, mark.texts);
  cut(page_.lines, mark.lines);
  cut(page_.boxes, mark.boxes);
  cut(page_.pictures, mark.pictures);
  cut(page_.bands, mark.bands);
  y_ = mark.y;
  for (OpenHeader& o : open_)
    if (moves(o)) {
      o.placed = false;
      o.start.reset();
    }
  finishPage();
  // The group's bands are laid out again on the page they move to, as any band that reaches a page started
  // after it, but for those that print a calculation: theirs has gone on since, so they keep their layout.
  for (BandLayout& b : moved) {
    if (b.origin.band && std::any_of(b.origin.band->comps.begin(), b.origin.band->comps.end(),
                                     [](const BoundComponent& bc) { return bc.c->type == ComponentType::Calc; }))
      b.origin.band = nullptr;
    placeBand(std::move(b));
  }
  for (OpenHeader& o : open_) o.placed = true;
  placeBand(std::move(footer));
  return true;
}

bool Paginator::refresh(BandLayout& band) {
  if (!band.origin.band || band.origin.page == serial_ || !hooks_.relayout) return true;
  std::optional<BandLayout> again = hooks_.relayout(band);
  if (!again) return false;
  band = std::move(*again);
  return true;
}

bool Paginator::firstPartFits(const BandLayout& band, double avail) const {
  if (band.height <= avail + kEps) return true;
  return band.splittable && SplitPoint(band, avail) > kEps;
}

void Paginator::placeBand(BandLayout band) {
  const double body = std::max(freshBodyHeight(), 1.0);
  const size_t bound = 2 * (band.atoms.size() + size_t(band.height / body) + 4);
  bool cut = false;
  for (size_t iteration = 0;; ++iteration) {
    if (iteration > bound) throw ReportError(TooTall(band, layout_));
    if (!pageStarted_) startPage(band.row);
    if (!cut && !refresh(band)) return;
    const double avail = bodyBottom_ - y_;
    if (band.height <= avail + kEps) {
      put(std::move(band));
      return;
    }
    const bool fresh = !hasContent_;
    if (!fresh && !band.splittable && band.height <= freshBodyHeight() + kEps) {
      finishPage();
      continue;
    }
    const double at = SplitPoint(band, avail);
    if (at <= kEps) {
      if (fresh) throw ReportError(TooTall(band, layout_));
      finishPage();
      continue;
    }
    const double before = band.height;
    BandLayout head = SplitOff(band, at);
    put(std::move(head));
    cut = true;
    finishPage();
    if (fresh && band.height >= before - kEps) throw ReportError(TooTall(band, layout_));
  }
}

void Paginator::put(BandLayout&& band) {
  band.dropGiven();
  if (copying_) copies_.push_back(band);
  page_.place(band.name, std::move(band.items), layout_.margins.left, y_, band.height);
  y_ += band.height;
  hasContent_ = true;
  if (band.row) lastRow_ = band.row;
}

void Paginator::startPage(const RowPtr& row) {
  page_ = Page{};
  copies_.clear();
  copying_ = false;
  marks_.clear();
  numberNewPage();
  ++serial_;
  pageStarted_ = true;
  hasContent_ = false;
  if (row) lastRow_ = row;
  y_ = layout_.margins.top;
  lastHeaderHeight_ = 0;
  if (auto header = hooks_.pageHeader(lastRow_)) {
    lastHeaderHeight_ = header->height;
    page_.place(header->name, std::move(header->items), layout_.margins.left, y_, header->height);
    y_ += header->height;
  }
  bodyTop_ = y_;
  bodyBottom_ = layout_.pageHeight - layout_.margins.bottom - hooks_.footerReserve;
  if (bodyBottom_ - bodyTop_ <= kEps)
    throw ReportError("The page header and footer of report '" + layout_.name + "' leave no room for the body");
  for (OpenHeader& o : open_) {
    if (!o.placed || !o.header || !refresh(*o.header)) continue;
    if (y_ + o.header->height > bodyBottom_ + kEps) break;
    PageItems copy = o.header->items;
    page_.place(o.header->name, std::move(copy), layout_.margins.left, y_, o.header->height);
    y_ += o.header->height;
  }
}

void Paginator::finishPage() {
  if (auto footer = hooks_.pageFooter(lastRow_)) {
    ClipTo(*footer, hooks_.footerReserve);
    page_.place(footer->name, std::move(footer->items), layout_.margins.left,
                layout_.pageHeight - layout_.margins.bottom - hooks_.footerReserve, hooks_.footerReserve);
  }
  countFinishedPage();
  if (hooks_.sink) {
    hooks_.sink(std::move(page_));
    ++doc_.pagesGiven;
  } else {
    page_.shrink();
    page_.bands.shrink_to_fit();
    doc_.pages.push_back(std::move(page_));
  }
  page_ = Page{};
  pageStarted_ = false;
  if (hooks_.pageDone) hooks_.pageDone();
}

void Paginator::breakPage(const RowPtr& row) {
  finishPage();
  startPage(row);
}

double Paginator::freshBodyHeight() const {
  double h =
      layout_.pageHeight - layout_.margins.top - layout_.margins.bottom - hooks_.footerReserve - lastHeaderHeight_;
  for (const OpenHeader& o : open_)
    if (o.placed && o.header) h -= o.header->height;
  return h;
}

void Paginator::finish() {
  if (keepDepth_ > 0) {
    keepDepth_ = 0;
    std::vector<Unit> units = std::move(keepBuffer_);
    keepBuffer_.clear();
    flushKeep(std::move(units));
  }
  if (!pending_.empty()) {
    std::vector<BandLayout> headers = std::move(pending_);
    pending_.clear();
    for (BandLayout& h : headers) placeBand(std::move(h));
  }
  if (!pageStarted_ && doc_.pageCount() == 0) startPage(lastRow_);
  if (pageStarted_) finishPage();
}

}  // namespace est03::report::detail
