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

// Moves the items above the cut to `head` and keeps the others in order, moved by `dy`: a band continued over
// many pages passes each of its items once per page, without copying them into new storage. The items above
// the cut at the front of the list are only counted as given (their places stay), so that the kept ones after
// them do not move up in the list at every cut.
template <typename Item, typename Above, typename Move>
void Partition(std::vector<Item>& all, size_t& given, std::vector<Item>& head, Above above, Move move) {
  size_t kept = given;
  bool front = true;
  for (size_t i = given; i < all.size(); ++i) {
    Item& item = all[i];
    if (above(item)) {
      head.push_back(std::move(item));
      if (front) given = kept = i + 1;
      continue;
    }
    front = false;
    move(item);
    if (kept != i) all[kept] = std::move(item);
    ++kept;
  }
  all.erase(all.begin() + long(kept), all.end());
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
  Partition(
      band.items.texts, band.given.texts, head.items.texts,
      [&](const TextItem& t) { return t.rect.top() < at - kEps; }, [&](TextItem& t) { t.rect.translate(0, dy); });
  Partition(
      band.items.pictures, band.given.pictures, head.items.pictures,
      [&](const PictureItem& p) { return p.rect.top() < at - kEps; },
      [&](PictureItem& p) { p.rect.translate(0, dy); });
  Partition(
      band.items.boxes, band.given.boxes, head.items.boxes,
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
  Partition(
      band.items.lines, band.given.lines, head.items.lines,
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
