// Page numbering. Pages are numbered within runs: a report is one run unless a group restarts the numbers,
// and then every value of that group starts a run of its own. The document counts the pages of each run, so a
// page-of-pages text reads its own run's count ("Página 2 de 3" on the second of a group's three pages).
#include "report/engine_p.h"

namespace est03::report::detail {

void Paginator::numberNewPage() {
  if (restartPending_ && nextNumber_ > 1) {
    ++run_;
    nextNumber_ = 1;
  }
  restartPending_ = false;
  page_.run = run_;
  page_.number = nextNumber_++;
}

void Paginator::restartNumbering() {
  if (!pageStarted_) {
    restartPending_ = true;
    return;
  }
  // A started page with nothing in its body yet becomes the first page of the new run.
  if (page_.number > 1) {
    page_.run = ++run_;
    page_.number = 1;
    nextNumber_ = 2;
  }
}

void Paginator::countFinishedPage() {
  if (doc_.runPageCounts.size() <= size_t(page_.run)) doc_.runPageCounts.resize(size_t(page_.run) + 1, 0);
  ++doc_.runPageCounts[size_t(page_.run)];
}

}  // namespace est03::report::detail
