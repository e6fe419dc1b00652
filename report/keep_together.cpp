// Keeping a group together: its bands, from header to footer, are gathered before any is placed. When they
// do not fit in what is left of the page they start on a new page, where they either fit or, being taller
// than a page, continue band by band (the split is then at band boundaries, with the usual reprinted headers).
// Groups kept together inside the group are gathered again when the bands are replayed.
#include "report/engine_p.h"

namespace est03::report::detail {

void Paginator::flushKeep(std::vector<Unit> units) {
  bool forcedBreak = false;
  double total = 0;
  RowPtr firstRow;
  for (const Unit& u : units) {
    if (u.kind == Unit::NewPage) forcedBreak = true;
    if (u.band) {
      total += u.band->height;
      if (!firstRow) firstRow = u.band->row;
    }
  }
  if (!forcedBreak && total > 0) {
    for (const BandLayout& h : pending_) total += h.height;
    if (!pageStarted_) startPage(pending_.empty() ? firstRow : pending_.front().row);
    if (hasContent_ && total > bodyBottom_ - y_ + kEps) finishPage();
  }
  for (Unit& u : units) process(std::move(u));
}

}  // namespace est03::report::detail
