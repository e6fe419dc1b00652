// Internals of the engine shared by its files: the bound form of a layout (fields resolved to row slots,
// formats read, fonts interned), the laid-out form of one band before it is placed on a page, and the two
// workers: the Renderer turns bands into laid-out bands, the Paginator places them on pages.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/format.h"
#include "report/layout.h"
#include "report/page.h"
#include "report/pipeline.h"
#include "report/report.h"
#include "report/text_metrics.h"

namespace est03::report::detail {

constexpr double kEps = 1e-6;

// The values a report reads from its pipeline for one row, by slot.
struct Row {
  std::vector<Variant> values;
};
using RowPtr = std::shared_ptr<const Row>;

struct Span {
  double top, bottom;
};

// A block (a sub-report's column header) printed again at the top of the continuation when a band splits
// between `from` and `to`; its items are relative to the block's own top. The lead (what the band holds above
// the sub-report: the product line of a box list) is printed again above it, so that a continued list says
// whose it is.
struct RepeatBlock {
  double from, to, height;
  PageItems items;
  double leadHeight = 0;
  PageItems lead;
  double listTop = 0;  // where the sub-report starts (its title)
};

// A component printed again at the top of the continuation when its band overflows to the next page: beside
// the continued content, or, for one inside a sub-report (`inList`), above the list's repeated column header.
// Of the prints of one component above the cut, the last one is printed again.
struct Reprint {
  double top;
  PageItems items;  // relative to the component's top
  std::string name;
  double height = 0;
  bool inList = false;
};

struct BoundBand;

// Where a band was laid out from, so that it can be laid out again on a page that started after it: the bound
// band, the page current at the time, the pipeline's position and the band's runs of repeated values as they
// stood before (component, last text printed).
struct Origin {
  BoundBand* band = nullptr;
  int page = 0;
  size_t cursor = 0;
  std::vector<std::pair<size_t, QString>> runs;
};

// One band laid out at its final height, items relative to the band's top left corner (the page's margin).
struct BandLayout {
  std::string name;
  double height = 0;
  bool splittable = false;  // grew past its designed height: it may continue on the next page
  PageItems items;
  std::vector<Span> atoms;  // ranges a page break may not cut (a text, a picture, a row of a sub-report)
  std::vector<RepeatBlock> repeats;
  std::vector<Reprint> reprints;
  RowPtr row;  // the main report's row this band printed with
  Origin origin;
  // A band split page after page gives its items to the pages from the front of its lists: the first `given`
  // items of each list have been moved out (their places hold moved-from items), so that the items that stay
  // are not moved up at every cut. Dropped before the band's items are placed.
  struct Given {
    size_t texts = 0, lines = 0, boxes = 0, pictures = 0;
  } given;
  // The texts kept by the cuts so far that are not shifted yet: texts[given.texts, end) still move down by each
  // of `dys` in turn, and `highest[i]` is the top of the highest of texts[i, end) before those moves; a cut that
  // reaches none of them only adds its move to `dys`.
  struct PendingTexts {
    size_t end = 0;
    std::vector<double> dys;
    std::vector<double> highest;
  } pending;

  void append(BandLayout&& inner, double dx, double dy);
  // Makes the items what they would be without `given` and `pending`.
  void dropGiven();
};

// band_split.cpp
double SplitPoint(const BandLayout& band, double avail);
BandLayout SplitOff(BandLayout& band, double at);

struct BoundReport;

struct BoundComponent {
  Component* c = nullptr;
  int slot = -1;  // position of the component's field in its report's row
  DisplayFormat format;
  uint16_t font = 0;
  int resetGroup = -1;  // calculations: the group whose break restarts them
  double sum = 0, count = 0;
  int repeatResetGroup = -1;  // repeated values: the group whose break restarts the run
  bool hasLast = false;
  QString last;
  QString printed;   // the text last printed
  std::string blob;  // pictures from a field: the bytes last decoded, and their picture
  QImage blobImage;
  std::unique_ptr<BoundReport> child;  // sub-reports
};

struct BoundBand {
  Band* band = nullptr;
  std::vector<BoundComponent> comps;
  // Stretching: components that may grow (memos, sub-reports) by ascending top, the nearest stretchers above each
  // component, and the stretchers no other stretcher lies below (they decide the band's bottom).
  std::vector<int> stretchers;
  std::vector<std::vector<int>> above;
  std::vector<int> lowest;
  explicit operator bool() const { return band != nullptr; }
};

struct BoundGroup {
  Group* group = nullptr;
  BoundBand header, footer;
  int keySlot = -1;                        // break on a field
  BoundComponent* keyComponent = nullptr;  // break on a component's printed text
  Variant key;
};

struct BoundReport {
  ReportLayout* layout = nullptr;
  Pipeline* pipeline = nullptr;
  std::vector<std::string> fields;  // by slot
  std::vector<int> pipeIndex;       // by slot: position in the pipeline
  BoundBand pageHeader, title, columnHeader, detail, columnFooter, summary, pageFooter;
  std::vector<BoundGroup> groups;
  std::vector<BoundComponent*> calcs;
  std::vector<BoundComponent*> repeaters;

  int slot(const std::string& field);
  // Finds the slots' fields in the pipeline; raises ReportError naming a missing field.
  void resolve();
  RowPtr fetch() const;
};

// The report's pipeline for one run: opened on its first row, its fields found there when it has rows, and closed
// when the run ends, however it ends.
class OpenedPipeline {
 public:
  explicit OpenedPipeline(BoundReport& report) : pipeline_(report.pipeline) {
    if (!pipeline_) return;
    try {
      pipeline_->open();
      pipeline_->first();
      if (!pipeline_->eof()) report.resolve();
    } catch (...) {
      pipeline_->close();
      throw;
    }
  }
  ~OpenedPipeline() {
    if (pipeline_) pipeline_->close();
  }
  OpenedPipeline(const OpenedPipeline&) = delete;
  OpenedPipeline& operator=(const OpenedPipeline&) = delete;

 private:
  Pipeline* pipeline_;
};

// binding.cpp: binds a layout and its sub-reports to their pipelines, fonts and formats.
std::unique_ptr<BoundReport> Bind(ReportLayout& layout, Report& report, Document& doc);

// groups.cpp: a group's key for a row (its field's value, or the text its header component prints), and the
// outermost group the row breaks (the group count when it breaks none).
Variant GroupKey(const BoundGroup& group, const Row& row);
int BreakLevel(const BoundReport& report, const Row& row);

// bands.cpp: the text a component prints for a row before runs of repeated values are left out (labels, fields,
// calculations, memos and the print date; nothing for the others).
QString ComponentText(const BoundComponent& bc, const Row& row, double printDateTime);

// calcs.cpp
void Accumulate(BoundReport& report, const Row& row);
// Restarts the calculations and runs of repeated values tied to group `level` or any group inside it.
void ResetFromGroup(BoundReport& report, int level);
void ResetAll(BoundReport& report);

class Renderer {
 public:
  Renderer(Document& doc, double printDateTime) : doc_(doc), printDateTime_(printDateTime) {}
  // Runs the band's before-print event, then lays it out; nothing when the band is hidden.
  std::optional<BandLayout> render(BoundBand& band, const Row& row);
  // The same without stretching: page footers keep their designed height.
  std::optional<BandLayout> renderFixed(BoundBand& band, const Row& row);

 private:
  std::optional<BandLayout> layOut(BoundBand& band, const Row& row, bool stretch);
  // Lays out one component at (0, 0) of its own box; returns its height (stretching components may differ
  // from the designed one).
  double component(BoundComponent& bc, const Row& row, bool stretch, BandLayout& out);
  // A value (`whole`) wider than its box is printed in a font small enough to show every digit.
  void text(BoundComponent& bc, const QString& text, BandLayout& out, bool whole = false);
  double memo(BoundComponent& bc, const QString& text, bool stretch, BandLayout& out);
  double subReport(BoundComponent& bc, BandLayout& out);
  Document& doc_;
  double printDateTime_;
  TextMetrics metrics_;
};

// Receives the laid-out bands in print order and places them on pages.
class Paginator {
 public:
  struct Hooks {
    std::function<std::optional<BandLayout>(const RowPtr&)> pageHeader;
    std::function<std::optional<BandLayout>(const RowPtr&)> pageFooter;
    double footerReserve = 0;
    std::function<void()> pageDone;
    // Takes the finished pages instead of the document, when set.
    Report::PageSink sink;
    // Lays a band out again as it was first laid out; nothing when it is hidden now.
    std::function<std::optional<BandLayout>(BandLayout&)> relayout;
  };
  Paginator(Document& doc, const ReportLayout& layout, Hooks hooks);

  // Starts the first page, so that the page header's event runs before any band below it is laid out.
  void begin(const RowPtr& row);
  // The page bands laid out now would go on; a band laid out before its page started is laid out again there,
  // after the page header's event.
  int currentPage() const { return serial_; }
  void openGroup(int group, std::optional<BandLayout> header, bool reprint);
  // Closes a group after its footer (nothing when it has none or the footer is hidden).
  void closeGroup(int group, std::optional<BandLayout> footer);
  void band(BandLayout band);
  void newPage(bool restartNumbers);
  void beginKeep();
  void endKeep();
  void finish();

 private:
  struct Unit {
    enum Kind { Band, OpenGroup, CloseGroup, NewPage, BeginKeep, EndKeep } kind;
    std::optional<BandLayout> band;
    int group = 0;
    bool flag = false;  // OpenGroup: reprint; NewPage: restart numbers
  };
  // Where the body of the current page stood before a block of group headers was placed: what a group moved
  // whole to the next page is cut from.
  struct PageMark {
    int page = 0;
    double y = 0;
    size_t texts = 0, lines = 0, boxes = 0, pictures = 0, bands = 0;
    size_t copies = 0;  // copies_ placed before it
    bool afterContent = false;
    int deepest = 0;  // the innermost group whose header the block holds
  };
  struct OpenHeader {
    int group;
    std::optional<BandLayout> header;  // kept for reprinting
    bool placed;
    std::optional<PageMark> start;  // set when its header was placed on the page current then
  };
  void process(Unit unit);
  // A footer that does not fit below its group's last row takes the last group block that started on this page
  // inside the group (the group itself, or the last group nested in it) to the next page when it all fits there,
  // rather than print alone under the reprinted headers; true when it did.
  bool moveGroupWithFooter(int group, BandLayout& footer);
  void placeWithPending(BandLayout band);
  void placeBand(BandLayout band);
  bool firstPartFits(const BandLayout& band, double avail) const;
  // Lays out again a band laid out before the current page started; false when it is hidden now.
  bool refresh(BandLayout& band);
  void put(BandLayout&& band);
  void startPage(const RowPtr& row);
  void finishPage();
  void breakPage(const RowPtr& row);
  double freshBodyHeight() const;
  // keep_together.cpp
  void flushKeep(std::vector<Unit> units);
  // page_numbers.cpp
  void numberNewPage();
  void restartNumbering();
  void countFinishedPage();

  Document& doc_;
  const ReportLayout& layout_;
  Hooks hooks_;
  bool pageStarted_ = false;
  bool hasContent_ = false;  // the body holds more than reprinted headers
  Page page_;
  double y_ = 0, bodyTop_ = 0, bodyBottom_ = 0, lastHeaderHeight_ = 0;
  RowPtr lastRow_;
  std::vector<BandLayout> pending_;  // group headers waiting for the band they must stay with
  std::vector<OpenHeader> open_;
  // Copies of the bands placed on this page since its first group header mark, as they were placed.
  std::vector<BandLayout> copies_;
  bool copying_ = false;
  std::vector<PageMark> marks_;  // the blocks of group headers placed on this page
  int keepDepth_ = 0;
  std::vector<Unit> keepBuffer_;
  bool restartPending_ = false;
  int run_ = 0, nextNumber_ = 1;
  int serial_ = 0;  // pages started so far
};

// Thrown out of a run when the progress callback asks to stop.
struct Cancelled {};

// One run of a report: the per-row loop and the group breaks.
class Generator {
 public:
  Generator(Report& report, Document& doc, const Report::Progress& progress, const Report::PageSink& sink,
            double printDateTime);
  void run();

 private:
  // groups.cpp
  void openGroups(int level, const RowPtr& row, bool firstRow);
  void closeGroups(int level, const RowPtr& previous);
  void printBand(BoundBand& band, const RowPtr& row);
  // Runs the band's event and lays it out, noting where from (Origin).
  std::optional<BandLayout> render(BoundBand& band, const RowPtr& row);
  std::optional<BandLayout> relayout(BandLayout& stale);

  Report& report_;
  Document& doc_;
  const Report::Progress& progress_;
  const Report::PageSink& sink_;
  Renderer renderer_;
  std::unique_ptr<BoundReport> bound_;
  std::unique_ptr<Paginator> paginator_;
};

}  // namespace est03::report::detail
