// Binding a layout for one run: every field a component or group reads gets a slot in the report's row and
// is looked up in the pipeline once, formats are read once, fonts are interned in the document, and the
// stretching order of each band is worked out from the components' designed positions.
#include <algorithm>

#include "report/engine_p.h"
#include "report/errors.h"

namespace est03::report::detail {
namespace {

bool PrintsText(const Component& c) {
  return c.type == ComponentType::Label || c.type == ComponentType::Field || c.type == ComponentType::Calc ||
         c.type == ComponentType::Memo;
}

bool Stretches(const Component& c) { return c.type == ComponentType::Memo || c.type == ComponentType::SubReport; }

int GroupIndex(const ReportLayout& layout, const std::string& name, const Component& c) {
  if (name.empty()) return -1;
  for (size_t i = 0; i < layout.groups.size(); ++i)
    if (layout.groups[i].name == name) return static_cast<int>(i);
  throw ReportError("Component '" + c.name + "' names an unknown group '" + name + "'");
}

// Fills out with one BoundComponent per component, in the same order, so an index into comps,
// stretchers or above is also an index into band.components; a sub-report is bound on its own, so
// its fields get slots in the child's row, not in br's.
void BindBand(Band& band, BoundBand& out, BoundReport& br, Report& report, Document& doc) {
  out.band = &band;
  out.comps.resize(band.components.size());
  for (size_t i = 0; i < band.components.size(); ++i) {
    Component& c = band.components[i];
    BoundComponent& bc = out.comps[i];
    bc.c = &c;
    bc.font = doc.fontIndex(c.font);
    // Components reading the same field share one slot, so each field is read from the pipeline
    // once per row.
    if (!c.field.empty()) bc.slot = br.slot(c.field);
    bc.format = DisplayFormat(c.format, c.blankWhenZero);
    // Only calculations have a reset group; every component gets a repeat reset group, and an
    // empty name leaves -1.
    if (c.type == ComponentType::Calc) bc.resetGroup = GroupIndex(*br.layout, c.resetGroup, c);
    bc.repeatResetGroup = GroupIndex(*br.layout, c.repeatResetGroup, c);
    if (c.type == ComponentType::SubReport) {
      if (!c.child) throw ReportError("Sub-report '" + c.name + "' has no layout");
      bc.child = Bind(*c.child, report, doc);
    }
  }
  for (size_t i = 0; i < band.components.size(); ++i)
    if (Stretches(band.components[i])) out.stretchers.push_back(static_cast<int>(i));
  // Ties in top keep the band's own order, as stable_sort does not reorder equal elements.
  std::stable_sort(out.stretchers.begin(), out.stretchers.end(),
                   [&](int a, int b) { return band.components[size_t(a)].top < band.components[size_t(b)].top; });
  out.above.resize(band.components.size());
  std::vector<bool> hasBelow(band.components.size(), false);
  for (size_t i = 0; i < band.components.size(); ++i) {
    const Component& c = band.components[i];
    for (int s : out.stretchers) {
      const Component& sc = band.components[size_t(s)];
      // A stretcher lies above a component when its designed bottom is at or above the component's
      // top, within kEps: a memo at top 10, height 5 ends at 15 and lies above a component at top
      // 15, but not above one at top 14.9.
      if (size_t(s) != i && sc.top + sc.height <= c.top + kEps) {
        out.above[i].push_back(s);
        // Only a stretcher below marks s, so lowest holds the stretchers with no other stretcher
        // under them, whatever plain components lie below.
        if (Stretches(c)) hasBelow[size_t(s)] = true;
      }
    }
  }
  for (int s : out.stretchers)
    if (!hasBelow[size_t(s)]) out.lowest.push_back(s);
  // Only the nearest stretchers move a component: one lying above another of them moves it through that one
  // already, so that a list hidden under a memo still lets what is below it move up.
  std::vector<std::vector<int>> nearest(out.above.size());
  // Example: memo A spans 0..10, list B spans 20..30, text C is at top 40; above[C] is {A, B} and
  // above[B] is {A}, so A is dropped for C and nearest[C] is {B}.
  for (size_t i = 0; i < out.above.size(); ++i)
    for (int s : out.above[i])
      if (std::none_of(out.above[i].begin(), out.above[i].end(), [&](int t) {
            const std::vector<int>& over = out.above[size_t(t)];
            return std::find(over.begin(), over.end(), s) != over.end();
          }))
        nearest[i].push_back(s);
  // Replaced only after the loop, since the lambda reads the unfiltered lists of other components.
  out.above = std::move(nearest);
}

// Keeps pointers into band.comps, so it must run only once no comps vector or groups will be
// resized again.
void Collect(BoundBand& band, BoundReport& br) {
  for (BoundComponent& bc : band.comps) {
    if (bc.c->type == ComponentType::Calc) br.calcs.push_back(&bc);
    // Events may switch the suppression of repeated values on at any time: every text keeps its run.
    if (PrintsText(*bc.c)) br.repeaters.push_back(&bc);
  }
}

// Group headers and footers get no slot here; Bind binds them through layout.groups.
BoundBand* Slot(BoundReport& br, BandType type) {
  switch (type) {
    case BandType::PageHeader:
      return &br.pageHeader;
    case BandType::Title:
      return &br.title;
    case BandType::ColumnHeader:
      return &br.columnHeader;
    case BandType::Detail:
      return &br.detail;
    case BandType::ColumnFooter:
      return &br.columnFooter;
    case BandType::Summary:
      return &br.summary;
    case BandType::PageFooter:
      return &br.pageFooter;
    case BandType::GroupHeader:
    case BandType::GroupFooter:
      break;
  }
  return nullptr;
}

}  // namespace

// A linear search: the first reader of a field appends it, and later readers get the same index,
// so slots never move.
int BoundReport::slot(const std::string& field) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i] == field) return static_cast<int>(i);
  fields.push_back(field);
  return static_cast<int>(fields.size() - 1);
}

// Must run with the pipeline open, before fetch; pipeIndex[i] is the pipeline's position of the
// field in slot i.
void BoundReport::resolve() {
  pipeIndex.assign(fields.size(), -1);
  for (size_t i = 0; i < fields.size(); ++i) {
    pipeIndex[i] = pipeline->fieldIndex(fields[i]);
    if (pipeIndex[i] < 0)
      throw ReportError("Pipeline '" + layout->pipeline + "' has no field '" + fields[i] + "' (report '" +
                        layout->name + "')");
  }
}

// Builds a new row in slot order from the pipeline's current record, so rows kept for footers and
// relayouts stay unchanged as the pipeline moves on.
RowPtr BoundReport::fetch() const {
  auto row = std::make_shared<Row>();
  row->values.reserve(pipeIndex.size());
  for (int index : pipeIndex) row->values.push_back(pipeline->value(index));
  return row;
}

std::unique_ptr<BoundReport> Bind(ReportLayout& layout, Report& report, Document& doc) {
  auto br = std::make_unique<BoundReport>();
  br->layout = &layout;
  if (!layout.pipeline.empty()) {
    br->pipeline = report.pipeline(layout.pipeline);
    if (!br->pipeline)
      throw ReportError("No pipeline is bound under '" + layout.pipeline + "' (report '" + layout.name + "')");
  }
  for (Band& band : layout.bands)
    if (BoundBand* slot = Slot(*br, band.type)) BindBand(band, *slot, *br, report, doc);
  br->groups.resize(layout.groups.size());
  for (size_t g = 0; g < layout.groups.size(); ++g) {
    Group& group = layout.groups[g];
    BoundGroup& bg = br->groups[g];
    bg.group = &group;
    BindBand(group.header, bg.header, *br, report, doc);
    BindBand(group.footer, bg.footer, *br, report, doc);
    // A break field takes a slot like any field; a break component is searched by name in the
    // bound header, and when several share that name the last one is kept.
    if (!group.breakField.empty()) {
      bg.keySlot = br->slot(group.breakField);
    } else {
      for (BoundComponent& bc : bg.header.comps)
        if (bc.c->name == group.breakComponent) bg.keyComponent = &bc;
      if (!bg.keyComponent)
        throw ReportError("Group '" + group.name + "' breaks on '" + group.breakComponent +
                          "', which is not a component of its header");
    }
  }
  // Collection comes after every band and group is bound, so the pointers it stores no longer
  // move.
  for (BoundBand* b : {&br->pageHeader, &br->title, &br->columnHeader, &br->detail, &br->columnFooter,
                       &br->summary, &br->pageFooter})
    Collect(*b, *br);
  for (BoundGroup& bg : br->groups) {
    Collect(bg.header, *br);
    Collect(bg.footer, *br);
  }
  // Checked last, since group break fields and every component may have added slots.
  if (!br->fields.empty() && !br->pipeline)
    throw ReportError("Report '" + layout.name + "' reads field '" + br->fields.front() + "' but has no pipeline");
  return br;
}

}  // namespace est03::report::detail
