// The sheet's shape comes from the layout's geometry, after the page header's event has set what prints: the
// columns are the detail band's visible fields from left to right; the column heads are the lowest line of
// labels lining up with them, in the page header or, when one holds more of them, a group header (the product
// layouts print their heads under each product); bold labels just above the heads that span several columns
// are block captions; everything else the page header prints, but the title, is the filter echo. A group
// header is one text; footer and summary values go to the column of the detail field they add up (by field,
// else by position). Values printed once per run are given on every row, so that a filtered sheet keeps them.
#include "report/sheet.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "report/engine_p.h"
#include "report/errors.h"
#include "report/report.h"

namespace est03::report {
namespace {

using detail::BoundBand;
using detail::BoundComponent;
using detail::BoundReport;
using detail::Row;
using detail::RowPtr;

constexpr double kSameLine = 1.5;    // mm: texts whose tops differ by less stand on one line
constexpr double kAbutting = 1.5;    // mm: a caption and the value right after it make one piece
constexpr double kBlockAbove = 8.0;  // mm: how far above the heads a block caption may lie

bool PrintsText(const Component& c) {
  switch (c.type) {
    case ComponentType::Label:
    case ComponentType::Field:
    case ComponentType::Calc:
    case ComponentType::Memo:
    case ComponentType::CheckBox:
      return true;
    case ComponentType::SystemVariable:
      return c.variable == SystemVariable::PrintDateTime;
    default:
      return false;
  }
}

bool IsColumn(const Component& c) {
  return c.visible && !c.field.empty() &&
         (c.type == ComponentType::Field || c.type == ComponentType::Memo || c.type == ComponentType::Calc);
}

double Overlap(const Component& a, const Component& b) {
  return std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
}

bool Covers(const Component& c, const Component& column) {
  return Overlap(c, column) >= 0.5 * std::min(c.width, column.width) - detail::kEps;
}

// The column a component lines up with: the one it overlaps most, by at least half of the narrower; -1 for none.
int LinedUpColumn(const Component& c, const std::vector<const Component*>& columns) {
  int best = -1;
  double most = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    const double overlap = Overlap(c, *columns[i]);
    if (Covers(c, *columns[i]) && overlap > most) {
      best = int(i);
      most = overlap;
    }
  }
  return best;
}

// The column whose span a position falls in: the last one starting at or before it.
int ColumnAt(double left, const std::vector<const Component*>& columns) {
  int column = 0;
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i]->left <= left + 0.5) column = int(i);
  return column;
}

// The text a component prints, check boxes as a ticked or empty box.
QString Text(const BoundComponent& bc, const Row& row, double printDateTime) {
  if (bc.c->type == ComponentType::CheckBox) return bc.c->checked ? QStringLiteral("☒") : QStringLiteral("☐");
  return detail::ComponentText(bc, row, printDateTime);
}

// The heads a band holds: per column, the label printed over it on the band's lowest line of such labels.
struct Heads {
  const Band* band = nullptr;
  std::vector<const Component*> labels;
  double top = 0;
  int count() const {
    return int(std::count_if(labels.begin(), labels.end(), [](auto* l) { return l; }));
  }
};

Heads FindHeads(const Band& band, const std::vector<const Component*>& columns) {
  Heads heads;
  heads.band = &band;
  heads.labels.assign(columns.size(), nullptr);
  heads.top = -1;
  for (const Component& c : band.components)
    if (c.type == ComponentType::Label && c.visible && !c.text.isEmpty() && LinedUpColumn(c, columns) >= 0)
      heads.top = std::max(heads.top, c.top);
  for (const Component& c : band.components) {
    if (c.type != ComponentType::Label || !c.visible || c.text.isEmpty() ||
        std::abs(c.top - heads.top) >= kSameLine)
      continue;
    const int column = LinedUpColumn(c, columns);
    if (column >= 0 && !heads.labels[size_t(column)]) heads.labels[size_t(column)] = &c;
  }
  return heads;
}

class SheetRun {
 public:
  SheetRun(Report& report, SheetSink& sink) : report_(report), sink_(sink), printTime_(report.runDateTime()) {}

  void run() {
    Document doc;
    bound_ = detail::Bind(report_.layout(), report_, doc);
    BoundReport& br = *bound_;
    Pipeline* pipeline = br.pipeline;
    const detail::OpenedPipeline opened(br);
    auto empty = std::make_shared<Row>();
    empty->values.assign(br.fields.size(), Variant::Null());
    empty_ = std::move(empty);
    detail::ResetAll(br);
    const RowPtr first = pipeline && !pipeline->eof() ? br.fetch() : empty_;
    if (br.pageHeader && br.pageHeader.band->beforePrint) br.pageHeader.band->beforePrint(*br.pageHeader.band);
    sink_.start(start(*first));

    RowPtr previous;
    const int groups = int(br.groups.size());
    while (pipeline && !pipeline->eof()) {
      const RowPtr row = br.fetch();
      const int level = previous ? detail::BreakLevel(br, *row) : 0;
      if (level < groups) {
        if (previous) closeGroups(level, *previous);
        detail::ResetFromGroup(br, level);
        openGroups(level, *row);
      }
      detail::Accumulate(br, *row);
      printDetail(*row);
      previous = row;
      pipeline->next();
    }
    if (previous) closeGroups(0, *previous);
    if (BoundBand& summary = br.summary; summary && prints(summary)) {
      std::vector<SheetCell> cells;
      sink_.summary(totals(summary, previous ? *previous : *empty_, cells), cells);
    }
  }

 private:
  // Runs the band's event; false when the band is hidden.
  static bool prints(BoundBand& band) {
    if (band.band->beforePrint) band.band->beforePrint(*band.band);
    return band.band->visible;
  }

  SheetStart start(const Row& first) {
    BoundReport& br = *bound_;
    SheetStart start;
    for (BoundComponent& bc : br.detail.comps)
      if (IsColumn(*bc.c)) columns_.push_back(bc.c);
    std::stable_sort(columns_.begin(), columns_.end(), [](auto* a, auto* b) { return a->left < b->left; });
    for (const Component* c : columns_)
      start.columns.push_back({{}, {}, c->field, c->format, c->blankWhenZero, c->align});

    // The heads: the page header's, unless a group header lines up more of them.
    Heads heads;
    if (br.pageHeader) heads = FindHeads(*br.pageHeader.band, columns_);
    for (detail::BoundGroup& bg : br.groups)
      if (bg.header) {
        Heads inGroup = FindHeads(*bg.header.band, columns_);
        if (inGroup.count() > heads.count()) heads = std::move(inGroup);
      }
    if (heads.count() < 2) heads = Heads{};
    for (size_t i = 0; i < heads.labels.size(); ++i)
      if (heads.labels[i]) {
        start.columns[i].head = heads.labels[i]->text;
        taken_.push_back(heads.labels[i]);
      }
    if (heads.band) {
      for (const Component& c : heads.band->components) {
        if (c.type != ComponentType::Label || !c.visible || !c.font.bold || c.top >= heads.top - detail::kEps ||
            c.top < heads.top - kBlockAbove || std::find(taken_.begin(), taken_.end(), &c) != taken_.end())
          continue;
        std::vector<size_t> spanned;
        for (size_t i = 0; i < columns_.size(); ++i)
          if (Overlap(c, *columns_[i]) >= 0.5 * columns_[i]->width - detail::kEps) spanned.push_back(i);
        if (spanned.size() < 2) continue;
        for (size_t i : spanned) start.columns[i].block = c.text;
        taken_.push_back(&c);
      }
    }

    for (detail::BoundGroup& bg : br.groups) {
      const bool shows =
          (bg.header && !bg.header.band->components.empty()) || (bg.footer && !bg.footer.band->components.empty());
      start.groupLevels.push_back(start.detailLevel);
      if (shows) ++start.detailLevel;
    }

    if (!br.pageHeader) return start;
    // The title: the page header's label in the largest type.
    const Component* title = nullptr;
    for (const Component& c : br.pageHeader.band->components)
      if (c.type == ComponentType::Label && c.visible && (!title || c.font.size > title->font.size)) title = &c;
    start.title = title ? title->text : QString::fromStdString(report_.layout().name);
    if (title) taken_.push_back(title);

    // The echo: the rest of the page header, by lines, the texts of a line in pieces of abutting texts.
    std::vector<const BoundComponent*> echo;
    for (const BoundComponent& bc : br.pageHeader.comps)
      if (bc.c->visible && PrintsText(*bc.c) && std::find(taken_.begin(), taken_.end(), bc.c) == taken_.end())
        echo.push_back(&bc);
    std::stable_sort(echo.begin(), echo.end(), [](auto* a, auto* b) { return a->c->top < b->c->top; });
    for (size_t i = 0; i < echo.size();) {
      size_t end = i;
      while (end < echo.size() && echo[end]->c->top - echo[i]->c->top < kSameLine) ++end;
      std::stable_sort(echo.begin() + long(i), echo.begin() + long(end),
                       [](auto* a, auto* b) { return a->c->left < b->c->left; });
      std::vector<SheetStart::Piece> line;
      double right = -1e9;
      for (size_t k = i; k < end; ++k) {
        const Component& c = *echo[k]->c;
        const QString text = Text(*echo[k], first, printTime_);
        if (!line.empty() && c.left - right < kAbutting) {
          if (!text.isEmpty()) line.back().text += (line.back().text.isEmpty() ? "" : " ") + text;
        } else {
          int column = ColumnAt(c.left, columns_);
          if (!line.empty()) column = std::max(column, line.back().column + 1);
          line.push_back({column, text});
        }
        right = std::max(right, c.left + c.width);
      }
      std::erase_if(line, [](const SheetStart::Piece& p) { return p.text.trimmed().isEmpty(); });
      if (!line.empty()) start.echo.push_back(std::move(line));
      i = end;
    }
    return start;
  }

  // The texts of a band's visible components (but the heads it holds), top to bottom, left to right.
  QString bandText(BoundBand& band, const Row& row, bool labelsOnly) {
    std::vector<const BoundComponent*> parts;
    for (const BoundComponent& bc : band.comps)
      if (bc.c->visible && PrintsText(*bc.c) && (!labelsOnly || bc.c->type == ComponentType::Label) &&
          std::find(taken_.begin(), taken_.end(), bc.c) == taken_.end())
        parts.push_back(&bc);
    std::stable_sort(parts.begin(), parts.end(), [](auto* a, auto* b) {
      if (std::abs(a->c->top - b->c->top) >= kSameLine) return a->c->top < b->c->top;
      return a->c->left < b->c->left;
    });
    QStringList texts;
    for (const BoundComponent* bc : parts)
      if (QString text = Text(*bc, row, printTime_).trimmed(); !text.isEmpty()) texts << text;
    return texts.join(' ');
  }

  int columnOf(const Component& c) const {
    for (size_t i = 0; i < columns_.size(); ++i)
      if (columns_[i]->field == c.field) return int(i);
    const int lined = LinedUpColumn(c, columns_);
    return lined >= 0 ? lined : ColumnAt(c.left, columns_);
  }

  // A footer's or the summary's values; returns its caption (its labels).
  QString totals(BoundBand& band, const Row& row, std::vector<SheetCell>& cells) {
    for (const BoundComponent& bc : band.comps) {
      const Component& c = *bc.c;
      if (!c.visible || (c.type != ComponentType::Calc && !IsColumn(c))) continue;
      SheetCell cell{columnOf(c), {}, c.format, c.blankWhenZero};
      if (c.type == ComponentType::Calc) {
        cell.total = true;
        cell.function = c.function;
        cell.resetGroup = bc.resetGroup;
        cell.value = Variant(c.function == CalcFunction::Sum ? bc.sum : bc.count);
      } else {
        cell.value = row.values[size_t(bc.slot)];
      }
      cells.push_back(std::move(cell));
    }
    return bandText(band, row, true);
  }

  void openGroups(int level, const Row& row) {
    for (size_t g = size_t(level); g < bound_->groups.size(); ++g) {
      detail::BoundGroup& bg = bound_->groups[g];
      bg.key = detail::GroupKey(bg, row);
      QString text;
      if (bg.header && prints(bg.header)) text = bandText(bg.header, row, false);
      sink_.groupHeader(int(g), text);
    }
  }

  void closeGroups(int level, const Row& previous) {
    for (size_t g = bound_->groups.size(); g-- > size_t(level);) {
      BoundBand& footer = bound_->groups[g].footer;
      if (!footer || !prints(footer)) continue;
      std::vector<SheetCell> cells;
      const QString caption = totals(footer, previous, cells);
      sink_.groupFooter(int(g), caption, cells);
    }
  }

  void printDetail(const Row& row) {
    BoundBand& band = bound_->detail;
    if (!band || !prints(band)) return;
    std::vector<SheetCell> cells;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const Component& c = *columns_[i];
      for (const BoundComponent& bc : band.comps)
        if (bc.c == &c) {
          SheetCell cell{int(i), {}, c.format, c.blankWhenZero};
          cell.value = c.type == ComponentType::Calc ? Variant(c.function == CalcFunction::Sum ? bc.sum : bc.count)
                                                     : row.values[size_t(bc.slot)];
          cells.push_back(std::move(cell));
        }
    }
    sink_.detail(cells);
    for (BoundComponent& bc : band.comps) {
      if (bc.c->type != ComponentType::SubReport || !bc.c->visible) continue;
      BoundReport& list = *bc.child;
      if (!list.pipeline) throw ReportError("Sub-report '" + bc.c->name + "' has no pipeline");
      QString title;
      if (list.title && list.title.band->visible) title = bandText(list.title, *empty_, true);
      list.pipeline->open();
      for (list.pipeline->first(); !list.pipeline->eof(); list.pipeline->next())
        sink_.listRow(title, *bound_->pipeline, *list.pipeline);
    }
  }

  Report& report_;
  SheetSink& sink_;
  double printTime_;
  std::unique_ptr<BoundReport> bound_;
  RowPtr empty_;
  std::vector<const Component*> columns_;
  std::vector<const Component*> taken_;  // the title, heads and block captions: not part of the echo or a header
};

}  // namespace

void WriteSheet(Report& report, SheetSink& sink) { SheetRun(report, sink).run(); }

}  // namespace est03::report
