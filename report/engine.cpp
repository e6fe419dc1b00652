// The run of a report, one row at a time in a fixed order: read the row, find the outermost group it breaks,
// print the footers of the broken groups with the previous row's values, restart the calculations tied to
// them, print their headers with the new row, count the row into the calculations, print the detail. After
// the last row the footers of all groups and the summary follow. The Paginator places every band as it comes.
#include "report/engine_p.h"

namespace est03::report::detail {

Generator::Generator(Report& report, Document& doc, const Report::Progress& progress, const Report::PageSink& sink,
                     double printDateTime)
    : report_(report), doc_(doc), progress_(progress), sink_(sink), renderer_(doc, printDateTime) {}

std::optional<BandLayout> Generator::render(BoundBand& band, const RowPtr& row) {
  Origin origin{&band, paginator_->currentPage(), bound_->pipeline ? bound_->pipeline->position() : 0, {}};
  for (size_t i = 0; i < band.comps.size(); ++i)
    if (band.comps[i].hasLast) origin.runs.emplace_back(i, band.comps[i].last);
  std::optional<BandLayout> laid = renderer_.render(band, *row);
  if (laid) {
    laid->row = row;
    laid->origin = std::move(origin);
  }
  return laid;
}

// The band's event runs again with the pipeline where it stood the first time, and its values printed once
// per run start from where they stood then.
std::optional<BandLayout> Generator::relayout(BandLayout& stale) {
  Origin& origin = stale.origin;
  Pipeline* pipeline = bound_->pipeline;
  const size_t here = pipeline ? pipeline->position() : 0;
  if (pipeline && origin.cursor != here) pipeline->moveTo(origin.cursor);
  BoundBand& band = *origin.band;
  for (BoundComponent& bc : band.comps) bc.hasLast = false;
  for (auto& [i, last] : origin.runs) {
    band.comps[i].hasLast = true;
    band.comps[i].last = last;
  }
  std::optional<BandLayout> laid = render(band, stale.row);
  if (pipeline && origin.cursor != here) pipeline->moveTo(here);
  return laid;
}

void Generator::printBand(BoundBand& band, const RowPtr& row) {
  if (!band) return;
  if (std::optional<BandLayout> laid = render(band, row)) paginator_->band(std::move(*laid));
}

void Generator::run() {
  ReportLayout& layout = report_.layout();
  bound_ = Bind(layout, report_, doc_);
  BoundReport& br = *bound_;
  auto empty = std::make_shared<Row>();

  Paginator::Hooks hooks;
  hooks.pageHeader = [&](const RowPtr& row) -> std::optional<BandLayout> {
    if (!br.pageHeader) return std::nullopt;
    return renderer_.render(br.pageHeader, row ? *row : *empty);
  };
  hooks.pageFooter = [&](const RowPtr& row) -> std::optional<BandLayout> {
    if (!br.pageFooter) return std::nullopt;
    return renderer_.renderFixed(br.pageFooter, row ? *row : *empty);
  };
  if (br.pageFooter && br.pageFooter.band->visible) hooks.footerReserve = br.pageFooter.band->height;
  hooks.relayout = [&](BandLayout& stale) { return relayout(stale); };
  hooks.sink = sink_;
  hooks.pageDone = [&] {
    if (progress_ && !progress_(doc_)) throw Cancelled{};
  };
  paginator_ = std::make_unique<Paginator>(doc_, layout, std::move(hooks));

  Pipeline* pipeline = br.pipeline;
  const OpenedPipeline opened(br);
  empty->values.assign(br.fields.size(), Variant::Null());
  ResetAll(br);

  RowPtr first = pipeline && !pipeline->eof() ? br.fetch() : RowPtr(empty);
  paginator_->begin(first);
  printBand(br.title, first);
  RowPtr previous;
  while (pipeline && !pipeline->eof()) {
    RowPtr row = br.fetch();
    const int groups = int(br.groups.size());
    const int level = previous ? BreakLevel(br, *row) : 0;
    if (level < groups) {
      if (previous) closeGroups(level, previous);
      ResetFromGroup(br, level);
      openGroups(level, row, !previous);
    }
    Accumulate(br, *row);
    printBand(br.detail, row);
    previous = row;
    pipeline->next();
  }
  if (previous) closeGroups(0, previous);
  printBand(br.summary, previous ? previous : RowPtr(empty));
  paginator_->finish();
  doc_.complete = true;
}

}  // namespace est03::report::detail
