// Group breaks. A group breaks when its key (a field's value, or the text its header component prints)
// differs from the previous row's; every group inside it breaks too. Footers close the broken groups from the
// innermost outwards with the previous row's values, then the headers open them again from the outermost
// inwards with the new row's values. Footers print for every group, a group of one row included.
#include "report/engine_p.h"

namespace est03::report::detail {

Variant GroupKey(const BoundGroup& group, const Row& row) {
  if (group.keySlot >= 0) return row.values[size_t(group.keySlot)];
  const BoundComponent& bc = *group.keyComponent;
  if (bc.slot < 0) return Variant(bc.c->text.toStdString());
  return Variant(bc.format.apply(row.values[size_t(bc.slot)]).toStdString());
}

int BreakLevel(const BoundReport& report, const Row& row) {
  for (size_t g = 0; g < report.groups.size(); ++g)
    if (!(GroupKey(report.groups[g], row) == report.groups[g].key)) return int(g);
  return int(report.groups.size());
}

void Generator::openGroups(int level, const RowPtr& row, bool firstRow) {
  for (size_t g = size_t(level); g < bound_->groups.size(); ++g) {
    BoundGroup& bg = bound_->groups[g];
    const Group& group = *bg.group;
    bg.key = GroupKey(bg, *row);
    if (!firstRow && (group.newPage || group.resetPageNumbers)) paginator_->newPage(group.resetPageNumbers);
    if (group.keepTogether) paginator_->beginKeep();
    std::optional<BandLayout> header = render(bg.header, row);
    paginator_->openGroup(int(g), std::move(header), group.reprintHeader);
  }
}

void Generator::closeGroups(int level, const RowPtr& previous) {
  for (size_t g = bound_->groups.size(); g-- > size_t(level);) {
    BoundGroup& bg = bound_->groups[g];
    std::optional<BandLayout> footer;
    if (bg.footer) footer = render(bg.footer, previous);
    paginator_->closeGroup(int(g), std::move(footer));
    if (bg.group->keepTogether) paginator_->endKeep();
  }
}

}  // namespace est03::report::detail
