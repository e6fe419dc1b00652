// Laying out one band: its before-print event runs, every visible component becomes page items at its
// position, memos and sub-reports take the height their content needs, and what lies below a grown (or
// shrunk) component moves with it. The band's height follows its lowest stretching component.
#include <algorithm>
#include <cmath>

#include "report/engine_p.h"

namespace est03::report::detail {
namespace {

struct Mark {
  size_t texts, lines, boxes, pictures, atoms, repeats, reprints;
};

Mark MarkOf(const BandLayout& b) {
  return {b.items.texts.size(), b.items.lines.size(), b.items.boxes.size(), b.items.pictures.size(),
          b.atoms.size(),       b.repeats.size(),     b.reprints.size()};
}

// Moves everything added between two marks down by dy.
void Shift(BandLayout& b, const Mark& from, const Mark& to, double dy) {
  for (size_t i = from.texts; i < to.texts; ++i) b.items.texts[i].rect.translate(0, dy);
  for (size_t i = from.lines; i < to.lines; ++i) b.items.lines[i].line.translate(0, dy);
  for (size_t i = from.boxes; i < to.boxes; ++i) b.items.boxes[i].rect.translate(0, dy);
  for (size_t i = from.pictures; i < to.pictures; ++i) b.items.pictures[i].rect.translate(0, dy);
  for (size_t i = from.atoms; i < to.atoms; ++i) {
    b.atoms[i].top += dy;
    b.atoms[i].bottom += dy;
  }
  for (size_t i = from.repeats; i < to.repeats; ++i) {
    b.repeats[i].from += dy;
    b.repeats[i].to += dy;
    b.repeats[i].listTop += dy;
  }
  for (size_t i = from.reprints; i < to.reprints; ++i) b.reprints[i].top += dy;
}

// A copy of the items added between two marks, moved up by top.
PageItems CopyItems(const BandLayout& b, const Mark& from, const Mark& to, double top) {
  PageItems out;
  out.texts.assign(b.items.texts.begin() + long(from.texts), b.items.texts.begin() + long(to.texts));
  out.lines.assign(b.items.lines.begin() + long(from.lines), b.items.lines.begin() + long(to.lines));
  out.boxes.assign(b.items.boxes.begin() + long(from.boxes), b.items.boxes.begin() + long(to.boxes));
  out.pictures.assign(b.items.pictures.begin() + long(from.pictures),
                      b.items.pictures.begin() + long(to.pictures));
  PageItems moved;
  moved.append(std::move(out), 0, -top);
  return moved;
}

}  // namespace

void BandLayout::append(BandLayout&& inner, double dx, double dy) {
  items.append(std::move(inner.items), dx, dy);
  for (const Span& a : inner.atoms) atoms.push_back({a.top + dy, a.bottom + dy});
  for (RepeatBlock& r : inner.repeats) {
    PageItems moved, lead;
    moved.append(std::move(r.items), dx, 0);
    lead.append(std::move(r.lead), dx, 0);
    repeats.push_back(
        {r.from + dy, r.to + dy, r.height, std::move(moved), r.leadHeight, std::move(lead), r.listTop + dy});
  }
  for (Reprint& r : inner.reprints) {
    PageItems moved;
    moved.append(std::move(r.items), dx, 0);
    reprints.push_back({r.top + dy, std::move(moved), std::move(r.name), r.height, r.inList});
  }
}

void BandLayout::dropGiven() {
  for (size_t i = given.texts; i < pending.end; ++i)
    for (double d : pending.dys) items.texts[i].rect.translate(0, d);
  pending = {};
  auto drop = [](auto& list, size_t& n) {
    list.erase(list.begin(), list.begin() + long(n));
    n = 0;
  };
  drop(items.texts, given.texts);
  drop(items.lines, given.lines);
  drop(items.boxes, given.boxes);
  drop(items.pictures, given.pictures);
}

std::optional<BandLayout> Renderer::render(BoundBand& band, const Row& row) { return layOut(band, row, true); }

std::optional<BandLayout> Renderer::renderFixed(BoundBand& band, const Row& row) {
  return layOut(band, row, false);
}

std::optional<BandLayout> Renderer::layOut(BoundBand& bb, const Row& row, bool stretch) {
  Band& band = *bb.band;
  if (band.beforePrint) band.beforePrint(band);
  if (!band.visible) return std::nullopt;
  BandLayout out;
  out.name = band.name;
  out.height = band.height;
  const size_t n = bb.comps.size();
  const bool dynamic = stretch && !bb.stretchers.empty();
  if (!dynamic) {
    // A band is at least as tall as what it holds.
    for (BoundComponent& bc : bb.comps) {
      if (!bc.c->visible) continue;
      double h = component(bc, row, false, out);
      out.height = std::max(out.height, bc.c->top + std::max(h, 0.0));
    }
    return out;
  }
  std::vector<Mark> marks(n + 1);
  std::vector<double> delta(n, 0), shift(n, 0);
  for (size_t i = 0; i < n; ++i) {
    marks[i] = MarkOf(out);
    BoundComponent& bc = bb.comps[i];
    double h = bc.c->visible ? component(bc, row, true, out) : 0;
    delta[i] = h - bc.c->height;
  }
  marks[n] = MarkOf(out);
  auto shiftOf = [&](size_t i) {
    double s = 0;
    bool any = false;
    for (int t : bb.above[i]) {
      double v = shift[size_t(t)] + delta[size_t(t)];
      s = any ? std::max(s, v) : v;
      any = true;
    }
    return s;
  };
  for (int s : bb.stretchers) shift[size_t(s)] = shiftOf(size_t(s));
  double bottom = 0;
  for (size_t i = 0; i < n; ++i) {
    const Component& c = *bb.comps[i].c;
    bool isStretcher = c.type == ComponentType::Memo || c.type == ComponentType::SubReport;
    if (!isStretcher) shift[i] = shiftOf(i);
    if (shift[i] != 0) Shift(out, marks[i], marks[i + 1], shift[i]);
    // A memo or list drawn reaching below the band's designed height still ends inside the band.
    if (c.visible) bottom = std::max(bottom, c.top + shift[i] + (isStretcher ? c.height + delta[i] : c.height));
  }
  // A shape that grows with its row (the shading behind a row's values) reaches down to the lowest memo that
  // starts beside it.
  for (size_t i = 0; i < n; ++i) {
    const Component& c = *bb.comps[i].c;
    if (c.type != ComponentType::Shape || !c.growWithRow || !c.visible) continue;
    const double designedBottom = c.top + shift[i] + c.height;
    double reach = designedBottom;
    for (size_t j = 0; j < n; ++j) {
      const Component& m = *bb.comps[j].c;
      if (m.type == ComponentType::Memo && m.visible && m.top > c.top - kEps && m.top < c.top + c.height - kEps)
        reach = std::max(reach, m.top + shift[j] + m.height + delta[j]);
    }
    if (reach > designedBottom + kEps)
      for (size_t b = marks[i].boxes; b < marks[i + 1].boxes; ++b) out.items.boxes[b].rect.setBottom(reach);
  }
  double growth = 0;
  bool any = false;
  for (int s : bb.lowest) {
    double v = shift[size_t(s)] + delta[size_t(s)];
    growth = any ? std::max(growth, v) : v;
    any = true;
  }
  out.height = std::max({band.height + growth, bottom, 0.0});
  out.splittable = out.height > band.height + kEps;
  // A list continued on the next page repeats what the band holds above it (the product line) above its
  // column header.
  for (int s : bb.stretchers) {
    const Component& list = *bb.comps[size_t(s)].c;
    if (list.type != ComponentType::SubReport || marks[size_t(s)].repeats == marks[size_t(s) + 1].repeats)
      continue;
    // The components above the list, memos with the lines they printed (not the lists above it: they do not
    // repeat).
    PageItems lead;
    double leadHeight = 0;
    for (size_t i = 0; i < n; ++i) {
      const Component& c = *bb.comps[i].c;
      if (i == size_t(s) || !c.visible || c.top + c.height > list.top + kEps) continue;
      if (c.type == ComponentType::SubReport) continue;
      lead.append(CopyItems(out, marks[i], marks[i + 1], 0), 0, 0);
      const double grown = c.type == ComponentType::Memo ? delta[i] : 0;
      leadHeight = std::max(leadHeight, c.top + shift[i] + c.height + grown);
    }
    for (size_t r = marks[size_t(s)].repeats; r < marks[size_t(s) + 1].repeats; ++r) {
      out.repeats[r].lead = lead;
      out.repeats[r].leadHeight = leadHeight;
    }
  }
  // What is above the first memo stays with its first line, and what is above the first list with the list's
  // title, column header and first row: a product never ends a page without the start of its box list,
  // whatever else stretches in its row.
  bool memoKept = false, listKept = false;
  for (int s : bb.stretchers) {
    const bool list = bb.comps[size_t(s)].c->type == ComponentType::SubReport;
    if (list ? listKept : memoKept) continue;
    const size_t first = marks[size_t(s)].atoms, end = marks[size_t(s) + 1].atoms;
    if (first == end) continue;
    // The atoms that start where the stretcher's first one does: a memo's first line; a list's title texts and
    // the piece that holds its title, column header and first row.
    double bottom = out.atoms[first].bottom;
    for (size_t a = first + 1; a < end; ++a)
      if (out.atoms[a].top <= out.atoms[first].top + kEps) bottom = std::max(bottom, out.atoms[a].bottom);
    out.atoms.push_back({0, bottom});
    (list ? listKept : memoKept) = true;
  }
  return out;
}

void Renderer::text(BoundComponent& bc, const QString& str, BandLayout& out, bool whole) {
  const Component& c = *bc.c;
  QRectF rect(c.left, c.top, c.width, c.height);
  if (qAlpha(c.background)) out.items.boxes.push_back({rect, ShapeType::Rectangle, c.background, 0, 0});
  uint16_t font = bc.font;
  if (whole && !str.isEmpty()) {
    // Devices measure a little differently from the reference: keep some room so that none clips a digit.
    const double room = c.width * 0.96;
    if (!metrics_.fits(c.font, str, room)) {
      const double width = metrics_.width(c.font, str);
      FontSpec smaller = c.font;
      smaller.size = std::floor(c.font.size * room / width * 10) / 10;
      while (smaller.size > 1 && metrics_.width(smaller, str) > room) smaller.size -= 0.1;
      font = doc_.fontIndex(smaller);
    }
  }
  // Equal texts printed again by one component (a date down a list) share their characters.
  if (str != bc.printed) bc.printed = str;
  if (!str.isEmpty())
    out.items.texts.push_back({rect, bc.printed, c.color, font, c.align, c.valign, PageText::None});
  out.atoms.push_back({c.top, c.top + c.height});
}

double Renderer::memo(BoundComponent& bc, const QString& str, bool stretch, BandLayout& out) {
  const Component& c = *bc.c;
  QStringList lines = metrics_.wrap(c.font, str, c.width);
  const double lineHeight = metrics_.lineHeight(c.font);
  double height = c.height;
  if (stretch) {
    height = std::max(c.height, lineHeight * double(lines.size()));
  } else {
    qsizetype fit = std::max<qsizetype>(1, qsizetype((c.height + kEps) / lineHeight));
    if (lines.size() > fit) lines.resize(fit);
  }
  if (qAlpha(c.background))
    out.items.boxes.push_back({QRectF(c.left, c.top, c.width, height), ShapeType::Rectangle, c.background, 0, 0});
  double y = c.top;
  for (QString& line : lines) {
    QRectF rect(c.left, y, c.width, lineHeight);
    if (!line.isEmpty())
      out.items.texts.push_back({rect, std::move(line), c.color, bc.font, c.align, VAlign::Top, PageText::None});
    out.atoms.push_back({y, y + lineHeight});
    y += lineHeight;
  }
  return height;
}

QString ComponentText(const BoundComponent& bc, const Row& row, double printDateTime) {
  const Component& c = *bc.c;
  const Variant value = bc.slot >= 0 ? row.values[size_t(bc.slot)] : Variant::Null();
  switch (c.type) {
    case ComponentType::Label:
      return c.text;
    case ComponentType::Field:
      return bc.format.apply(value);
    case ComponentType::Calc:
      return bc.format.apply(Variant(c.function == CalcFunction::Sum ? bc.sum : bc.count));
    case ComponentType::Memo:
      return bc.slot >= 0 ? bc.format.apply(value) : c.text;
    case ComponentType::SystemVariable:
      return c.variable == SystemVariable::PrintDateTime ? bc.format.apply(Variant::Date(printDateTime))
                                                         : QString();
    default:
      return {};
  }
}

double Renderer::component(BoundComponent& bc, const Row& row, bool stretch, BandLayout& out) {
  const Component& c = *bc.c;
  const Mark before = MarkOf(out);
  double height = c.height;
  auto value = [&]() -> Variant { return bc.slot >= 0 ? row.values[size_t(bc.slot)] : Variant::Null(); };
  // A value printed once per run: the same text as the last one printed is left out.
  auto once = [&](QString str) {
    if (!c.suppressRepeated) return str;
    if (bc.hasLast && bc.last == str) return QString();
    bc.last = str;
    bc.hasLast = true;
    return str;
  };
  switch (c.type) {
    case ComponentType::Label:
      text(bc, once(ComponentText(bc, row, printDateTime_)), out);
      break;
    case ComponentType::Field: {
      const Variant v = value();
      text(bc, once(ComponentText(bc, row, printDateTime_)), out, v.isNumber() || v.type() == VarType::Date);
      break;
    }
    case ComponentType::Calc:
      text(bc, once(ComponentText(bc, row, printDateTime_)), out, true);
      break;
    case ComponentType::Memo:
      height = memo(bc, once(ComponentText(bc, row, printDateTime_)), stretch, out);
      break;
    case ComponentType::SystemVariable:
      if (c.variable == SystemVariable::PrintDateTime) {
        text(bc, ComponentText(bc, row, printDateTime_), out);
      } else {
        text(bc, QString(), out);
        PageText kind = c.variable == SystemVariable::PageNumber  ? PageText::PageNumber
                        : c.variable == SystemVariable::PageCount ? PageText::PageCount
                                                                  : PageText::PageOfPages;
        out.items.texts.push_back(
            {QRectF(c.left, c.top, c.width, c.height), c.text, c.color, bc.font, c.align, c.valign, kind});
      }
      break;
    case ComponentType::Picture: {
      QImage image = c.picture;
      if (image.isNull() && bc.slot >= 0) {
        Variant v = value();
        if (!v.isNull() && v.bytes() != bc.blob) {
          bc.blob = v.bytes();
          bc.blobImage = QImage::fromData(reinterpret_cast<const uchar*>(bc.blob.data()), int(bc.blob.size()));
        }
        if (!v.isNull()) image = bc.blobImage;
      }
      if (!image.isNull()) out.items.pictures.push_back({QRectF(c.left, c.top, c.width, c.height), image});
      out.atoms.push_back({c.top, c.top + c.height});
      break;
    }
    case ComponentType::Line:
      out.items.lines.push_back({QLineF(c.left, c.top, c.left + c.width, c.top + c.height), c.penWidth, c.pen});
      break;
    case ComponentType::Shape:
      out.items.boxes.push_back({QRectF(c.left, c.top, c.width, c.height), c.shape, c.fill, c.pen, c.penWidth});
      break;
    case ComponentType::CheckBox: {
      double side = std::min(c.width, c.height);
      QRectF box(c.left, c.top, side, side);
      out.items.boxes.push_back({box, ShapeType::Rectangle, c.fill, c.pen, c.penWidth});
      if (c.checked) {
        QRectF in = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
        out.items.lines.push_back({QLineF(in.topLeft(), in.bottomRight()), c.penWidth * 1.5, c.color});
        out.items.lines.push_back({QLineF(in.bottomLeft(), in.topRight()), c.penWidth * 1.5, c.color});
      }
      out.atoms.push_back({c.top, c.top + side});
      break;
    }
    case ComponentType::SubReport:
      height = subReport(bc, out);
      break;
  }
  if (c.reprintOnOverflow)
    out.reprints.push_back({c.top, CopyItems(out, before, MarkOf(out), c.top), c.name, c.height, false});
  return height;
}

}  // namespace est03::report::detail
