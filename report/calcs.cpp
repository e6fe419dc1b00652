// Calculated fields and runs of repeated values: sums and counts grow with every row of their report and
// restart when their group breaks (or never); a value printed once per run forgets its last text when its
// group breaks, so the first row of the new group prints it again.
#include "report/engine_p.h"

namespace est03::report::detail {

void Accumulate(BoundReport& report, const Row& row) {
  for (BoundComponent* bc : report.calcs) {
    if (bc->slot < 0) {
      bc->count += 1;  // a count without a field counts rows
      continue;
    }
    const Variant& v = row.values[size_t(bc->slot)];
    if (v.isNull()) continue;
    bc->count += 1;
    if (bc->c->function == CalcFunction::Sum) bc->sum += v.toDouble();
  }
}

void ResetFromGroup(BoundReport& report, int level) {
  for (BoundComponent* bc : report.calcs)
    if (bc->resetGroup >= level) bc->sum = bc->count = 0;
  for (BoundComponent* bc : report.repeaters)
    if (bc->repeatResetGroup >= level) bc->hasLast = false;
}

void ResetAll(BoundReport& report) {
  for (BoundComponent* bc : report.calcs) bc->sum = bc->count = 0;
  for (BoundComponent* bc : report.repeaters) bc->hasLast = false;
}

}  // namespace est03::report::detail
