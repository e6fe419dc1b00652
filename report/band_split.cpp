// Splitting a band that continues on the next page. The cut goes at the lowest point that falls in no atom
// (a text line, a picture, a row of sub-report cells); shapes and lines crossing the cut are drawn in two
// parts. The continuation starts with the sub-report column headers the cut fell under and with the
// components marked to be printed again when their band overflows.
#include <algorithm>

#include "report/engine_p.h"

namespace est03::report::detail {

double SplitPoint(const BandLayout& band, double avail) {
  double s = std::min(avail, band.height);
  // Each pass moves the cut up to the top of an atom it falls in; an atom can move it only once.
  for (size_t pass = 0; pass <= band.atoms.size(); ++pass) {
    bool moved = false;
    for (const Span& a : band.atoms) {
      if (a.top < s - kEps && a.bottom > s + kEps) {
        s = a.top;
        moved = true;
      }
    }
    if (!moved) break;
  }
  return std::max(s, 0.0);
}

namespace {

// Moves the items of all[from, end) above the cut to `head` and keeps the others in order, moved by `dy`: a band
// continued over many pages passes each of its items once per page, without copying them into new storage.
// With `countFront`, the items above the cut at the front of the range are only counted (their places stay,
// holding moved-from items), so that the kept ones after them do not move up in the list at every cut; the
// result is where the kept items start.
template <typename Item, typename Above, typename Move>
size_t Partition(std::vector<Item>& all, size_t from, bool countFront, std::vector<Item>& head, Above above,
                 Move move) {
  size_t kept = from, start = from;
  bool front = countFront;
  for (size_t i = from; i < all.size(); ++i) {
    Item& item = all[i];
    if (above(item)) {
      head.push_back(std::move(item));
      if (front) start = kept = i + 1;
      continue;
    }
    front = false;
    move(item);
    if (kept != i) all[kept] = std::move(item);
    ++kept;
  }
  all.erase(all.begin() + long(kept), all.end());
  return start;
}

// The moves a pending text still has to make, in the order the cuts made them.
double Settled(double top, const std::vector<double>& dys) {
  for (double d : dys) top += d;
  return top;
}

void Settle(TextItem& t, const std::vector<double>& dys) {
  for (double d : dys) t.rect.translate(0, d);
}

// The texts' part of a cut. Texts a cut keeps wait as pending instead of being moved at every cut: each is
// moved by all the cuts' moves in turn when a cut reaches it (the same sums in the same order as moving it at
// every cut), and the highest top among those after it tells whether the cut can reach past it.
void CutTexts(BandLayout& band, std::vector<TextItem>& head, double at, double dy) {
  std::vector<TextItem>& all = band.items.texts;
  size_t& given = band.given.texts;
  BandLayout::PendingTexts& pending = band.pending;
  const double limit = at - kEps;
  bool waiting = false;
  if (pending.end > given) {
    size_t i = given;
    for (; i < pending.end && Settled(all[i].rect.top(), pending.dys) < limit; ++i) {
      Settle(all[i], pending.dys);
      head.push_back(std::move(all[i]));
    }
    given = i;
    waiting = i < pending.end;
    if (waiting && Settled(pending.highest[i], pending.dys) < limit) {
      // A text further down reaches above the cut: all of them are moved now and cut one by one.
      for (size_t k = i; k < pending.end; ++k) Settle(all[k], pending.dys);
      waiting = false;
    }
  }
  if (!waiting) pending = {};
  const size_t from = waiting ? pending.end : given;
  const size_t start = Partition(
      all, from, !waiting, head, [&](const TextItem& t) { return t.rect.top() < limit; },
      [&](TextItem& t) { t.rect.translate(0, dy); });
  if (waiting) {
    pending.dys.push_back(dy);
    return;
  }
  given = start;
  if (all.size() <= given) return;
  // The texts this cut kept (moved already) wait for the next cuts.
  pending.end = all.size();
  pending.highest.assign(all.size(), 0);
  double highest = all.back().rect.top();
  for (size_t k = all.size(); k-- > given;) pending.highest[k] = highest = std::min(highest, all[k].rect.top());
}

}  // namespace

BandLayout SplitOff(BandLayout& band, double at) {
  BandLayout head, tail;
  head.name = tail.name = band.name;
  head.row = tail.row = band.row;
  head.height = at;
  tail.splittable = true;

  for (const Span& a : band.atoms) {
    if (a.top < at - kEps)
      head.atoms.push_back({a.top, std::min(a.bottom, at)});
    else
      tail.atoms.push_back({a.top - at, a.bottom - at});
  }

  // What the continuation starts with, top to bottom: the lines above the lists cut in their rows, the list
  // components marked to be printed again, the column headers of those lists; then the continued content.
  // Components of the band marked to be printed again go beside it, at the top.
  double leadHeight = 0, headerHeight = 0, listReprintHeight = 0;
  const PageItems* lead = nullptr;
  std::vector<RepeatBlock*> cut;
  for (RepeatBlock& r : band.repeats) {
    if (r.from < at - kEps && r.to > at + kEps) {
      cut.push_back(&r);
      headerHeight = std::max(headerHeight, r.height);
      if (r.leadHeight > leadHeight) {
        leadHeight = r.leadHeight;
        lead = &r.lead;
      }
    } else if (r.from >= at - kEps) {
      tail.repeats.push_back(
          {r.from - at, r.to - at, r.height, std::move(r.items), r.leadHeight, std::move(r.lead), r.listTop - at});
    }
  }
  std::vector<Reprint*> last;  // the last print above the cut of each component marked for it
  for (Reprint& r : band.reprints) {
    if (r.top >= at - kEps) continue;
    if (!r.inList && r.top < leadHeight - kEps) continue;  // printed again with the lead
    // A list's component prints again only above that list's continued rows.
    if (r.inList && std::none_of(cut.begin(), cut.end(), [&](const RepeatBlock* b) {
          return r.top >= b->listTop - kEps && r.top < b->to - kEps;
        }))
      continue;
    auto same = std::find_if(last.begin(), last.end(), [&](const Reprint* o) { return o->name == r.name; });
    if (same == last.end())
      last.push_back(&r);
    else if (r.top >= (*same)->top)
      *same = &r;
  }
  for (const Reprint* r : last)
    if (r->inList) listReprintHeight = std::max(listReprintHeight, r->height);
  const double pushDown = cut.empty() ? 0 : leadHeight + listReprintHeight + headerHeight;

  PageItems top;
  if (lead) {
    PageItems copy = *lead;
    top.append(std::move(copy), 0, 0);
  }
  for (const Reprint* r : last) {
    PageItems copy = r->items;
    top.append(std::move(copy), 0, r->inList ? leadHeight : 0);
  }
  for (RepeatBlock* r : cut) {
    PageItems copy = r->items;
    top.append(std::move(copy), 0, leadHeight + listReprintHeight);
  }
  std::vector<Reprint> reprinted;
  for (const Reprint* r : last)
    reprinted.push_back({r->inList ? leadHeight : 0, r->items, r->name, r->height, r->inList});
  for (Reprint& r : band.reprints)
    if (r.top >= at - kEps)
      tail.reprints.push_back({r.top - at, std::move(r.items), std::move(r.name), r.height, r.inList});
  // The items: the ones above the cut go to the head, the others stay, moved up by the cut and down by what
  // the continuation starts with; shapes and lines crossing the cut are drawn in two parts.
  const double dy = pushDown - at;
  CutTexts(band, head.items.texts, at, dy);
  band.given.pictures = Partition(
      band.items.pictures, band.given.pictures, true, head.items.pictures,
      [&](const PictureItem& p) { return p.rect.top() < at - kEps; },
      [&](PictureItem& p) { p.rect.translate(0, dy); });
  band.given.boxes = Partition(
      band.items.boxes, band.given.boxes, true, head.items.boxes,
      [&](const BoxItem& b) {
        if (b.rect.bottom() <= at + kEps) return true;
        if (b.rect.top() < at - kEps) {
          BoxItem upper = b;
          upper.rect.setBottom(at);
          head.items.boxes.push_back(upper);
        }
        return false;
      },
      [&](BoxItem& b) {
        const double from = b.rect.top() < at - kEps ? at : b.rect.top();
        b.rect = QRectF(b.rect.left(), from + dy, b.rect.width(), b.rect.bottom() - from);
      });
  band.given.lines = Partition(
      band.items.lines, band.given.lines, true, head.items.lines,
      [&](const LineItem& l) {
        const double high = std::min(l.line.y1(), l.line.y2()), low = std::max(l.line.y1(), l.line.y2());
        if (low <= at + kEps && high < at - kEps) return true;
        if (high < at - kEps) {
          const QPointF cut = l.line.pointAt((at - l.line.y1()) / (l.line.y2() - l.line.y1()));
          const QPointF upperEnd = l.line.y1() < l.line.y2() ? l.line.p1() : l.line.p2();
          head.items.lines.push_back({QLineF(upperEnd, cut), l.width, l.color});
        }
        return false;
      },
      [&](LineItem& l) {
        if (std::min(l.line.y1(), l.line.y2()) < at - kEps) {
          const QPointF cut = l.line.pointAt((at - l.line.y1()) / (l.line.y2() - l.line.y1()));
          const QPointF lowerEnd = l.line.y1() < l.line.y2() ? l.line.p2() : l.line.p1();
          l.line = QLineF(cut, lowerEnd);
        }
        l.line.translate(0, dy);
      });
  tail.items = std::move(band.items);
  tail.given = band.given;
  tail.pending = std::move(band.pending);
  if (pushDown > 0) {
    for (Span& a : tail.atoms) {
      a.top += pushDown;
      a.bottom += pushDown;
    }
    for (RepeatBlock& r : tail.repeats) {
      r.from += pushDown;
      r.to += pushDown;
      r.listTop += pushDown;
    }
    for (Reprint& r : tail.reprints) r.top += pushDown;
    tail.atoms.push_back({0, pushDown});
  }
  // The lists cut keep repeating their heads (and lead) on every further page they continue on.
  for (RepeatBlock* r : cut)
    tail.repeats.push_back(
        {0, r->to - at + pushDown, r->height, std::move(r->items), r->leadHeight, std::move(r->lead), 0});
  for (Reprint& r : reprinted) tail.reprints.push_back(std::move(r));
  tail.items.append(std::move(top), 0, 0);
  tail.height = band.height - at + pushDown;
  band = std::move(tail);
  return head;
}

}  // namespace est03::report::detail
