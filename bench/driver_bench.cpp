// What the report run itself costs, on the 1,000,000-box demo plant: for each break, est03-report --csv from
// start to last row against the same final statement (as the before-open handler leaves it, with the same
// values) run through est03-sql, both as programs a user starts; the cost of one detail re-open (closing
// and opening a box list for the next master row), against the bare statement it runs; and the report as a
// PDF: each break synthetic and the line break analytic with addressed boxes apart through est03-report
// (time, pages per second, peak memory) against its bare statements, the analytic report's stages (page
// model, PDF file, both in one pass with no page kept) in this process, and each break's first page.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "db/database.h"
#include "db/datetime.h"
#include "db/hostdb/host_database.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/filter_controls.h"
#include "forms/messages.h"
#include "report/devices.h"
#include "report/pdf_writer.h"
#include "report/report.h"
#include "stock_report/report_window.h"

namespace {

using est03::bench::DemoDatabase;
using est03::bench::Measured;
using est03::bench::Median;
using est03::bench::RunMeasured;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
// Processor seconds of this process since `from`: on a shared machine, what the work itself took.
double CpuSeconds(std::clock_t from) { return double(std::clock() - from) / CLOCKS_PER_SEC; }

// The median of three runs of a command, its output discarded.
double TimeCommand(const std::string& command) {
  std::vector<double> times;
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    if (std::system((command + " > /dev/null 2>&1").c_str()) != 0) {
      std::fprintf(stderr, "failed: %s\n", command.c_str());
      std::exit(1);
    }
    times.push_back(Seconds(start));
  }
  return Median(times);
}

int PdfPages(const std::string& path) {
  const std::string out = path + ".pages";
  if (std::system(("pdfinfo " + path + " | sed -n 's/^Pages: *//p' > " + out).c_str()) != 0) return 0;
  int pages = 0;
  std::ifstream(out) >> pages;
  return pages;
}

// A copy of a query's final text and values, to run as the database alone would.
void CopyStatement(est03::db::Query& from, est03::db::Query& to) {
  if (to.sql().text() != from.sql().text()) to.sql().setText(from.sql().text());
  for (int i = 0; i < from.paramCount(); ++i) {
    const est03::db::Param& p = from.param(i);
    est03::db::Param& b = to.paramByName(p.name());
    b.setDataType(p.dataType());
    if (p.bound()) b.setValue(p.value());
  }
}

// A digest of a page model (every item's place, text, colours and font), to tell whether two runs built the
// same pages; taken page by page, so that pages written as they are finished can be digested too.
class Digest {
 public:
  void add(const est03::report::Page& page);
  uint64_t value() const { return h; }

 private:
  uint64_t h = 1469598103934665603ull;
};

uint64_t DigestOf(const est03::report::Document& doc) {
  Digest d;
  for (const est03::report::Page& page : doc.pages) d.add(page);
  return d.value();
}

void Digest::add(const est03::report::Page& page) {
  auto mix = [&](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  };
  auto value = [&](auto v) { mix(&v, sizeof v); };
  auto rect = [&](const QRectF& r) {
    for (double v : {r.x(), r.y(), r.width(), r.height()}) value(v);
  };
  {
    value(page.number);
    for (const est03::report::TextItem& t : page.texts) {
      rect(t.rect);
      mix(t.text.constData(), size_t(t.text.size()) * sizeof(QChar));
      value(t.color);
      value(t.font);
      value(t.align);
      value(t.valign);
      value(t.pageText);
    }
    for (const est03::report::LineItem& l : page.lines) {
      for (double v : {l.line.x1(), l.line.y1(), l.line.x2(), l.line.y2(), l.width}) value(v);
      value(l.color);
    }
    for (const est03::report::BoxItem& b : page.boxes) {
      rect(b.rect);
      value(b.shape);
      value(b.fill);
      value(b.pen);
      value(b.penWidth);
    }
    for (const est03::report::PictureItem& p : page.pictures) {
      rect(p.rect);
      value(p.image.cacheKey() != 0);
    }
  }
}

// est03-sql's bindings for the parameters a query holds bound.
std::string Bindings(est03::db::Query& q) {
  std::string args;
  char buf[64];
  for (int i = 0; i < q.paramCount(); ++i) {
    est03::db::Param& p = q.param(i);
    if (!p.bound() || p.value().isNull()) continue;
    const bool date = p.dataType() == est03::db::ParamType::Date || p.dataType() == est03::db::ParamType::DateTime;
    if (date && p.value().toDateTime() > 0) {
      args += " --date " + p.name() + "=" + est03::FormatDateTime("yyyy-mm-ddThh:nn:ss", p.value().toDateTime());
    } else if (p.value().isText()) {
      args += " --text '" + p.name() + "=" + p.value().toString() + "'";
    } else {
      std::snprintf(buf, sizeof buf, "%.17g", p.value().toDouble());
      args += " --num " + p.name() + "=" + buf;
    }
  }
  return args;
}

void PrepareRun(TF_REstoqueGeral& w, int quebra, bool analitico) {
  w.chkTendal->setChecked(true);
  if (quebra == 11)
    for (QCheckBox* outro : {w.chkDesossa, w.chkMiudos, w.chkSubProduto}) outro->setChecked(false);
  w.cmbQuebra->setCurrentIndex(quebra);
  if (analitico) w.rgTipoRelatorio->setItemIndex(0);
}

// The analytic line report with addressed boxes apart: its bare statements (the main one, then both box lists
// of every master row, each prepared once and run with the values the report gives it), then the report's own
// stages in this process. Returns the seconds of the bare statements. With modelOnly, the page model alone (for
// a profiler): no bare statements, no PDF.
double AnalyticStages(bool modelOnly) {
  TF_REstoqueGeral a;
  a.FormCreate();
  PrepareRun(a, 0, true);
  a.chkAgruparEnderecadas->setChecked(true);
  a.B_Visualiza->click();
  est03::db::Query& aMain = *a.mainQueryOf(0);
  est03::db::Query* lists[] = {&a.Q_LinhaAna, &a.Q_LinhaAnaEnderecadas};
  est03::db::Query bareMain, bareLists[2];
  CopyStatement(aMain, bareMain);
  std::vector<std::vector<est03::Variant>> values[2];
  if (modelOnly) {
    est03::report::Report& report = a.PrepareReport(aMain);
    report.setPrintDateTime(est03::EncodeDate(2026, 1, 2) + 0.5);  // the same pages from run to run
    est03::report::Document doc;
    const auto start = Clock::now();
    report.generate(doc);
    const double model = Seconds(start);
    std::printf(
        "Analytic line report, addressed boxes apart (%d pages): page model %.3f s (%.0f pages/s), digest "
        "%016llx\n",
        doc.pageCount(), model, doc.pageCount() / model, static_cast<unsigned long long>(DigestOf(doc)));
    return 0;
  }
  for (aMain.first(); !aMain.eof(); aMain.next()) {
    for (int k = 0; k < 2; ++k) {
      lists[k]->close();
      lists[k]->open();
      CopyStatement(*lists[k], bareLists[k]);
      std::vector<est03::Variant> v;
      for (int i = 0; i < lists[k]->paramCount(); ++i) v.push_back(lists[k]->param(i).value());
      values[k].push_back(std::move(v));
    }
  }
  auto start = Clock::now();
  size_t listed = 0;
  for (bareMain.open(); !bareMain.eof(); bareMain.next()) {
  }
  for (size_t row = 0; row < values[0].size(); ++row) {
    for (int k = 0; k < 2; ++k) {
      est03::db::Query& b = bareLists[k];
      b.close();
      for (int i = 0; i < b.paramCount(); ++i) b.param(i).setValue(values[k][row][size_t(i)]);
      for (b.open(); !b.eof(); b.next()) ++listed;
    }
  }
  const double bareAll = Seconds(start);
  est03::report::Report& report = a.PrepareReport(aMain);
  report.setPrintDateTime(est03::EncodeDate(2026, 1, 2) + 0.5);  // the same pages in both runs below
  est03::report::Document doc;
  start = Clock::now();
  std::clock_t cpu = std::clock();
  report.generate(doc);
  const double model = Seconds(start), modelCpu = CpuSeconds(cpu);
  QTemporaryDir dir;
  start = Clock::now();
  cpu = std::clock();
  est03::report::WritePdf(doc, dir.filePath(QStringLiteral("linha.pdf")));
  const double file = Seconds(start), fileCpu = CpuSeconds(cpu);
  std::printf("Analytic line report, addressed boxes apart (%zu master rows, %zu boxes listed, %d pages):\n",
              values[0].size(), listed, doc.pageCount());
  std::printf("  bare statements %.3f s; page model %.3f s (%.0f pages/s), PDF file %.3f s (%.0f pages/s)\n",
              bareAll, model, doc.pageCount() / model, file, doc.pageCount() / file);
  std::printf("  processor time: page model %.3f s (%.0f pages/s), PDF file %.3f s (%.0f pages/s)\n", modelCpu,
              doc.pageCount() / modelCpu, fileCpu, doc.pageCount() / fileCpu);
  // The same report written while it generates, its pages digested as they go by: the pages must be the ones
  // kept above.
  const uint64_t kept = DigestOf(doc);
  const int keptPages = doc.pageCount();
  doc = {};
  Digest streamed;
  QFile streamedFile(dir.filePath(QStringLiteral("linha_streamed.pdf")));
  streamedFile.open(QIODevice::WriteOnly);
  est03::report::Document live;
  est03::report::PdfStream writer(live, streamedFile);
  start = Clock::now();
  cpu = std::clock();
  report.generate(live, {}, [&](est03::report::Page&& page) {
    streamed.add(page);
    writer.page(page);
  });
  writer.finish();
  const double both = Seconds(start), bothCpu = CpuSeconds(cpu);
  std::printf(
      "  written while generated (model and file in one pass, no page kept): %.3f s (%.0f pages/s), processor "
      "%.3f s;\n  digest %016llx, %s the kept pages' (%d pages)\n",
      both, live.pageCount() / both, bothCpu, static_cast<unsigned long long>(streamed.value()),
      streamed.value() == kept && live.pageCount() == keptPages ? "the same as" : "DIFFERENT from", keptPages);
  std::printf("  targets: at least 1000 pages/s into the page model, 500 pages/s into PDF\n");
  return bareAll;
}

// The analytic line report with addressed boxes apart as PDF through est03-report: pages, time and the
// program's peak memory at this plant's size.
void AnalyticMemory(const std::string& db, int boxes) {
  const std::string pdf = "bench-data/report.pdf";
  const Measured m = RunMeasured(std::string(EST03_REPORT_TOOL) + " --db " + db +
                                 " --quebra 0 --tipos tendal,desossa,miudos,subproduto --analitico"
                                 " --agrupar-enderecadas --pdf " +
                                 pdf);
  std::printf(
      "Analytic line report as PDF, %d boxes: %d pages in %.3f s, peak memory %.1f MB (target: under 150)\n",
      boxes, PdfPages(pdf), m.seconds, m.peakKb / 1024.0);
}

// How soon each break and type has its first page: the main statement (Visualiza up to the preview), then the
// report from its start to its first finished page (the run stopped there).
void FirstPages() {
  std::printf("First page, each break and type (seconds):\n  break  type        statement  first page\n");
  for (int quebra = 0; quebra <= 16; ++quebra)
    for (bool analitico : {false, true}) {
      TF_REstoqueGeral w;
      w.FormCreate();
      PrepareRun(w, quebra, analitico);
      auto start = Clock::now();
      w.B_Visualiza->click();
      const double statement = Seconds(start);
      est03::report::Report& report = w.PrepareReport(*w.mainQueryOf(quebra));
      est03::report::Document doc;
      double first = -1;
      start = Clock::now();
      report.generate(doc, [&](const est03::report::Document&) {
        first = Seconds(start);
        return false;
      });
      std::printf("  %5d  %-10s %10.3f %11.3f\n", quebra, analitico ? "analytic" : "synthetic", statement, first);
    }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  const int boxes = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const std::string db = DemoDatabase(boxes);
  est03::db::Database database("Data_Base");
  database.attach(est03::db::OpenSqliteDatabase(db, est03::db::HostExtension()));
  est03::ui::RecordingMessageService messages;
  // After the box count: "stages", the analytic report's stages alone; "model", its page model alone;
  // "memory", its peak memory as PDF through est03-report; "first", each break's first page.
  const std::string mode = argc > 2 ? argv[2] : "";
  if (mode == "stages" || mode == "model") {
    AnalyticStages(mode == "model");
    return 0;
  }
  if (mode == "memory") {
    AnalyticMemory(db, boxes);
    return 0;
  }
  if (mode == "first") {
    FirstPages();
    return 0;
  }

  std::printf("Report run against its bare statement, %d boxes (median of 3, seconds from start to last row):\n",
              boxes);
  std::printf("  break  est03-report  est03-sql  overhead\n");
  double worst = 0;
  std::vector<double> bareOf;
  std::vector<std::string> runOf;  // est03-report's options for the break's synthetic run
  for (int quebra = 0; quebra <= 16; ++quebra) {
    TF_REstoqueGeral w;
    w.FormCreate();
    PrepareRun(w, quebra, false);
    w.B_Visualiza->click();
    est03::db::Query& q = *w.mainQueryOf(quebra);
    const std::string statement = "bench-data/statement_" + std::to_string(quebra) + ".sql";
    std::ofstream(statement) << q.sql().text();
    const std::string tipos = quebra == 11 ? "tendal" : "tendal,desossa,miudos,subproduto";
    runOf.push_back(std::string(EST03_REPORT_TOOL) + " --db " + db + " --quebra " + std::to_string(quebra) +
                    " --tipos " + tipos);
    const double report = TimeCommand(runOf.back() + " --csv");
    const double bare =
        TimeCommand(std::string(EST03_SQL_TOOL) + " --db " + db + " --file " + statement + Bindings(q));
    bareOf.push_back(bare);
    const double overhead = 100 * (report - bare) / bare;
    worst = std::max(worst, overhead);
    std::printf("  %5d  %12.3f  %9.3f  %+7.1f %%\n", quebra, report, bare, overhead);
  }
  std::printf("  worst overhead %+.1f %% (target: no more than +10 %%)\n", worst);

  // One detail re-open per master row of the analytic line report, against the bare statement it leaves.
  TF_REstoqueGeral w;
  w.FormCreate();
  PrepareRun(w, 0, true);
  w.B_Visualiza->click();
  est03::db::Query& master = w.Q_Linha;
  est03::db::Query& detail = w.Q_LinhaAna;
  std::vector<double> reopen, fetchedBare;
  size_t rows = 0;
  for (master.first(); !master.eof(); master.next()) {
    auto start = Clock::now();
    detail.close();
    detail.open();
    int n = 0;
    for (; !detail.eof(); detail.next()) ++n;
    reopen.push_back(Seconds(start));
    rows += static_cast<size_t>(n);
    // The same text with the same values, prepared once and run again: what the database alone needs.
    est03::db::Query bare;
    bare.sql().setText(detail.sql().text());
    for (int i = 0; i < detail.paramCount(); ++i) {
      const est03::db::Param& p = detail.param(i);
      est03::db::Param& b = bare.paramByName(p.name());
      b.setDataType(p.dataType());
      if (p.bound()) b.setValue(p.value());
    }
    bare.open();
    bare.close();
    start = Clock::now();
    bare.open();
    while (!bare.eof()) bare.next();
    fetchedBare.push_back(Seconds(start));
  }
  const double medianReopen = Median(reopen), medianBare = Median(fetchedBare);
  std::printf(
      "Detail re-open (Q_LinhaAna, %zu master rows, %zu boxes listed): median %.3f ms per re-open and fetch,\n",
      reopen.size(), rows, 1000 * medianReopen);
  std::printf("  the bare statement alone %.3f ms: handler, segment switching and preparation add %.3f ms\n",
              1000 * medianBare, 1000 * (medianReopen - medianBare));

  const double bareAll = AnalyticStages(false);

  // Each break as a PDF through est03-report, as a user runs it, against its bare statement(s).
  // The median of three runs, like the bare statements it is set against: a single run on a shared machine
  // can be a second off.
  std::printf("PDF through est03-report, %d boxes (median of 3; peak memory the largest of the 3):\n", boxes);
  std::printf("  report                 seconds   bare  times  pages  pages/s  peak MB\n");
  const std::string pdf = "bench-data/report.pdf";
  auto line = [&](const std::string& label, const std::string& run, double bare, double target) {
    std::vector<double> times;
    Measured m{0, 0};
    for (int i = 0; i < 3; ++i) {
      const Measured one = RunMeasured(run + " --pdf " + pdf);
      times.push_back(one.seconds);
      m.peakKb = std::max(m.peakKb, one.peakKb);
    }
    m.seconds = Median(times);
    const int pages = PdfPages(pdf);
    std::printf("  %-21s %8.3f %7.3f %5.2f%s %6d %8.0f %8.0f\n", label.c_str(), m.seconds, bare, m.seconds / bare,
                m.seconds / bare > target ? "!" : " ", pages, pages / m.seconds, m.peakKb / 1024.0);
  };
  for (int quebra = 0; quebra <= 16; ++quebra)
    line("break " + std::to_string(quebra) + " synthetic", runOf[size_t(quebra)], bareOf[size_t(quebra)], 1.3);
  line("break 0 analytic", runOf[0] + " --analitico --agrupar-enderecadas", bareOf[0] + bareAll, 2.0);
  FirstPages();
  std::printf(
      "  targets: synthetic within 1.3 times its bare statement, analytic within 2 times its bare\n"
      "  statements (the main one through est03-sql, the box lists as above); '!' marks a miss\n");
  return 0;
}
