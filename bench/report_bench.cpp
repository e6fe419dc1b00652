// Report engine figures on the box-list layout (a product row with a four-across list of its boxes under
// it): pages per second into the page model and into a PDF file (the report's own writer, and for comparison
// the same pages painted through Qt's PDF engine), the time until the viewer has the first page of a
// 5,000-page report on screen, and memory against page count (the model keeps only the pages' own items:
// texts share the layout's strings, pictures the layout's image).
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "db/datetime.h"
#include "report/devices.h"
#include "report/paint.h"
#include "report/report.h"
#include "report/viewer.h"
#include "tests/support/report_helpers.h"

namespace {

using namespace est03;
using namespace est03::report;

constexpr int kBoxesPerProduct = 8;
constexpr int kProductsPerPage = 12;  // 22 mm per product on a 267.3 mm body

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The report and its data: `pages` pages of products, each product's boxes set when its row prints.
struct BoxReport {
  explicit BoxReport(int pages) {
    report = est03::report::testing::LoadFixture("boxes");
    report->setPrintDateTime(EncodeDate(2024, 6, 3) + EncodeTime(7, 30, 0));
    std::vector<TablePipeline::Row> rows;
    for (int p = 1; p <= pages * kProductsPerPage; ++p)
      rows.push_back({Variant(double(p)), Variant("Produto " + std::to_string(p))});
    products.setRows(std::move(rows));
    report->setPipeline("produtos", &products);
    report->setPipeline("caixas", &boxes);
    const double day = EncodeDate(2024, 5, 1);
    report->band("ppDetailBand")->beforePrint = [this, day](Band&) {
      const double product = products.value(0).toDouble();
      std::vector<TablePipeline::Row> list;
      for (int n = 0; n < kBoxesPerProduct; ++n)
        list.push_back({Variant::Date(day + n % 20), Variant(product * 100 + n)});
      boxes.setRows(std::move(list));
    };
  }
  std::unique_ptr<Report> report;
  TablePipeline products{{"CODIGO", "DESCRICAO"}};
  TablePipeline boxes{{"DATA_PRODUCAO", "NUMERO_CAIXA"}};
};

// Bytes the pages' items hold: the items themselves and the characters of strings not shared with the layout.
double ContentBytesPerPage(const Document& doc) {
  double bytes = 0;
  for (const Page& page : doc.pages) {
    bytes += double(page.texts.capacity() * sizeof(TextItem) + page.lines.capacity() * sizeof(LineItem) +
                    page.boxes.capacity() * sizeof(BoxItem) + page.pictures.capacity() * sizeof(PictureItem));
    for (const TextItem& t : page.texts)
      if (t.text.isDetached()) bytes += double(16 + t.text.capacity() * 2);
  }
  return bytes / doc.pageCount();
}

void Model(int pages) {
  BoxReport data(pages);
  const long before = PeakRssKb();
  Document doc;
  QElapsedTimer timer;
  timer.start();
  data.report->generate(doc);
  const double seconds = timer.nsecsElapsed() / 1e9;
  const long after = PeakRssKb();
  size_t texts = 0;
  for (const Page& p : doc.pages) texts += p.texts.size();
  std::printf(
      "model  %5d pages: %6.2f s, %7.0f pages/s, %4.0f texts/page, peak RSS +%ld MB (%.1f kB/page), "
      "items %.1f kB/page\n",
      doc.pageCount(), seconds, doc.pageCount() / seconds, double(texts) / doc.pageCount(),
      (after - before) / 1024, double(after - before) / doc.pageCount(), ContentBytesPerPage(doc) / 1024);
}

// The pages painted through Qt's PDF engine by a PagePainter, as PDF files were once written: the comparison
// for the report's own writer.
void WriteThroughQt(const Document& doc, const QString& path) {
  QPdfWriter writer(path);
  const bool landscape = doc.paperSize.width() > doc.paperSize.height();
  writer.setPageLayout(
      QPageLayout(QPageSize(landscape ? doc.paperSize.transposed() : doc.paperSize, QPageSize::Millimeter),
                  landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
  writer.setTitle(doc.title);
  writer.setCreator(QStringLiteral("EST03"));
  QPainter painter(&writer);
  PagePainter pages(painter, doc, writer.logicalDpiX() / 25.4);
  for (int i = 0; i < doc.pageCount(); ++i) {
    if (i > 0) writer.newPage();
    pages.paint(i);
  }
}

void Pdf(int pages) {
  BoxReport data(pages);
  QTemporaryDir dir;
  Document doc;
  QElapsedTimer timer;
  timer.start();
  data.report->generate(doc);
  const double model = timer.nsecsElapsed() / 1e9;
  std::printf("pdf    %5d pages: model %.2f s (%.0f pages/s), then the file:\n", doc.pageCount(), model,
              doc.pageCount() / model);
  struct Writer {
    const char* name;
    std::function<void(const Document&, const QString&)> write;
  };
  for (const Writer& w : {Writer{"own writer", [](const Document&d, const QString&path) { WritePdf(d, path); }},
                          Writer{"Qt QPdfWriter", WriteThroughQt}}) {
    const QString path = dir.filePath(QStringLiteral("boxes.pdf"));
    timer.restart();
    w.write(doc, path);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("  %-13s %6.2f s, %7.0f pages/s, %.2f MB file\n", w.name, seconds, doc.pageCount() / seconds,
                QFileInfo(path).size() / 1048576.0);
  }
}

// Time from the start of the viewer's generation to the end of the first page's painting.
void FirstPage(int pages) {
  BoxReport data(pages);
  Viewer viewer;
  viewer.resize(1000, 800);
  viewer.show();
  viewer.setReport(data.report.get());
  QElapsedTimer timer;
  double firstPage = -1;
  struct PaintWatch : QObject {
    std::function<void()> painted;
    bool eventFilter(QObject*, QEvent* e) override {
      // A zero timer posted from the paint runs as soon as the painting is over.
      if (e->type() == QEvent::Paint && painted) QTimer::singleShot(0, this, std::exchange(painted, {}));
      return false;
    }
  } watch;
  watch.painted = [&] { firstPage = timer.nsecsElapsed() / 1e6; };
  viewer.scrollArea()->widget()->installEventFilter(&watch);
  timer.start();
  viewer.generate();
  const double total = timer.nsecsElapsed() / 1e9;
  std::printf("screen %5d pages: first page painted after %.0f ms, all pages after %.2f s (%.0f pages/s)\n",
              viewer.pageCount(), firstPage, total, viewer.pageCount() / total);
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::printf("report engine: box-list layout, %d products of %d boxes (four across) per page\n", kProductsPerPage,
              kBoxesPerProduct);
  Model(1000);
  Model(5000);
  Pdf(1000);
  FirstPage(5000);
  return 0;
}
