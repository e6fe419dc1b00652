// Printing through a real print system: a private CUPS scheduler started for these tests (cups_server.sh) with
// Debian's cups-pdf driver. Accepted jobs carry the report's title and the pages asked for, on the paper of the
// layout or the one chosen; a queue that rejects jobs, a printer removed while the print dialog is open, a
// stopped or missing queue are refused with the system's reason, from the window's path and from est03-report.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "db/datetime.h"
#include "report/devices.h"
#include "report/report.h"
#include "tests/support/report_helpers.h"
#include "tests/support/stock_fixture.h"
#include "tests/support/temporary_files.h"

namespace est03::report {
namespace {

namespace fs = std::filesystem;

// The title label's text, set in SetUp. Jobs are expected to carry this title.
const QString kTitle = QStringLiteral("Estoque Físico por Linha de Produto (Sintético)");

// The scheduler script's folder, taken from the environment. If the variable is unset, the path is
// empty.
fs::path ServerDir() { return fs::path(qEnvironmentVariable("EST03_CUPS_DIR").toStdString()); }

// Reads the whole file in binary; a file that cannot be opened gives an empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The command's exit code, or -1 if it did not exit normally, for example when killed by a signal.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Id 0 stands for no job; LastJob and EndedJob return it when they find none.
struct Job {
  int id = 0;
  QString title;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
};

// The newest job of the queue.
Job LastJob(const char* queue) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
  Job last;
  for (int i = 0; i < count; ++i)
    if (jobs[i].id > last.id) last = {jobs[i].id, QString::fromUtf8(jobs[i].title), jobs[i].state};
  cupsFreeJobs(count, jobs);
  return last;
}

// Waits until the queue's newest job after `after` has ended.
Job EndedJob(const char* queue, int after) {
  // Polls up to 600 times, 100 ms apart, for about a minute. Canceled, aborted and completed come
  // last in the IPP job states, so `>= IPP_JSTATE_CANCELED` means the job has ended. On a timeout
  // it returns an empty Job, and the tests' state checks then fail.
  for (int i = 0; i < 600; ++i) {
    const Job job = LastJob(queue);
    if (job.id > after && job.state >= IPP_JSTATE_CANCELED) return job;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

// What the file queue printed: its pages and their size in points, from the PostScript it wrote.
struct Printed {
  int pages = 0;
  std::string size;  // "612 792"
};
Printed PrintedFile() {
  // The file queue's output. Pages are counted by the "%%Page: " marks, and the size comes from
  // the first page's bounding box. Letter, at 8.5 by 11 inches and 72 points to the inch, gives
  // "612 792".
  const std::string ps = Read(ServerDir() / "out" / "impresso.ps");
  Printed printed;
  std::smatch m;
  for (auto it = ps.cbegin(); std::regex_search(it, ps.cend(), m, std::regex("%%Page: ")); it = m.suffix().first)
    ++printed.pages;
  if (std::regex_search(ps, m, std::regex("%%PageBoundingBox: 0 0 ([0-9]+) ([0-9]+)")))
    printed.size = m[1].str() + " " + m[2].str();
  return printed;
}

class PrintTest : public ::testing::Test {
 protected:
  // A "skipped" file left by the scheduler script skips these tests, giving its content as the
  // reason.
  void SetUp() override {
    const fs::path skipped = ServerDir() / "skipped";
    if (fs::exists(skipped)) GTEST_SKIP() << "CUPS cannot run here: " << Read(skipped);
    ASSERT_TRUE(fs::exists(ServerDir() / "cups.sock")) << "the print system's scheduler was not started";
    // The socket itself (the folder's name is a link when the build folder's path is too long for a socket);
    // est03-report and the print system's commands inherit it.
    setenv("CUPS_SERVER", fs::canonical(ServerDir() / "cups.sock").c_str(), 1);
    // Makes the CUPS library take the server again from the environment variable set just above.
    cupsSetServer(nullptr);
    unsetenv("PRINTER");  // the user's own default queue would win over the scheduler's
    unsetenv("LPDEST");
    report_ = testing::LoadFixture("stock");
    // Makes the document's title come from this label, whose text is set below.
    report_->layout().titleLabel = "lblTitulo";
    rows_ = std::make_unique<TablePipeline>(testing::ManyStockRows(150, 20));
    report_->setPipeline("estoque", rows_.get());
    report_->componentByName("lblTitulo").text = kTitle;
  }

  // Letter is 215.9 × 279.4 mm; landscape swaps width and height. Both settings change report_'s
  // layout in place, so they stay in effect until SetUp reloads the fixture.
  Document Generate(bool letter = false, bool landscape = false) {
    if (letter) {
      report_->layout().pageWidth = 215.9;
      report_->layout().pageHeight = 279.4;
    }
    if (landscape) std::swap(report_->layout().pageWidth, report_->layout().pageHeight);
    Document doc;
    report_->generate(doc);
    return doc;
  }

  std::unique_ptr<Report> report_;
  std::unique_ptr<TablePipeline> rows_;
};

TEST_F(PrintTest, AJobCarriesTheReportsTitleAndThePagesAskedFor) {
  const Document doc = Generate(true);
  // Pages 2 to 3 are printed below, so at least three pages are needed.
  ASSERT_GE(doc.pageCount(), 3);
  EXPECT_EQ(doc.title, kTitle) << "the title label's text, not the layout's name";
  const int before = LastJob("est03-arquivo").id;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(QStringLiteral("est03-arquivo"));
  printer.setPageLayout(PageLayoutOf(doc));
  // Prints pages 2 through 3 of the document, two pages in all.
  PrintDocument(doc, printer, 2, 3);
  const Job job = EndedJob("est03-arquivo", before);
  EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
  EXPECT_EQ(job.title, kTitle);
  const Printed printed = PrintedFile();
  EXPECT_EQ(printed.pages, 2);
  EXPECT_EQ(printed.size, "612 792") << "Letter, as the layout";
}

TEST_F(PrintTest, ThePaperChosenIsTheOnePrinted) {
  const Document doc = Generate(true);
  const int before = LastJob("est03-arquivo").id;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(QStringLiteral("est03-arquivo"));
  // A4 chosen on the printer replaces the layout's Letter size.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  PrintDocument(doc, printer, 1, 1);
  EXPECT_EQ(EndedJob("est03-arquivo", before).state, IPP_JSTATE_COMPLETED);
  const Printed printed = PrintedFile();
  EXPECT_EQ(printed.pages, 1);
  EXPECT_EQ(printed.size, "595 842") << "A4, as chosen, not the layout's Letter";
}

TEST_F(PrintTest, TheDialogOpensOnTheLayoutsPaperAndOrientation) {
  for (bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    // Loads the report afresh for each orientation, so the second pass does not start from the
    // first one's layout.
    SetUp();
    const Document doc = Generate(true, landscape);
    const int before = LastJob("est03-arquivo").id;
    QPageLayout shown;
    // The user prints at once, as the dialog opened.
    ASSERT_TRUE(PrintWithDialog(doc, nullptr, true, [&](QDialog& dialog) {
      shown = static_cast<QPrintDialog&>(dialog).printer()->pageLayout();
      dialog.accept();
      return dialog.result();
    }));
    EXPECT_EQ(shown.orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    EXPECT_EQ(shown.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(EndedJob("est03-arquivo", before).state, IPP_JSTATE_COMPLETED);
    // Letter, not the printer's default A4 (the print system turns a landscape page onto the portrait sheet).
    EXPECT_EQ(PrintedFile().size, "612 792");
  }
}

// As "Imprime" prints without the dialog.
TEST_F(PrintTest, AJobTheSystemDoesNotAcceptIsAnErrorWithItsReason) {
  const struct {
    const char* queue;
    const char* message;
  } cases[] = {
      {"est03-recusa", "A impressora \"est03-recusa\" não aceitou a impressão: "},
      {"est03-inexistente", "A impressora \"est03-inexistente\" não existe no sistema de impressão."},
  };
  // The settings under which print goes straight to the named queue without the dialog.
  report_->deviceType = DeviceType::Printer;
  report_->showPrintDialog = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    const int before = LastJob("est03-arquivo").id;
    report_->printerName = QString::fromLatin1(c.queue);
    try {
      report_->print();
      // Reached only if print returned without throwing.
      ADD_FAILURE() << "the job was taken as printed";
    } catch (const ReportError& e) {
      // Only the message's start is fixed; the system's reason follows it.
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message) << e.what();
    }
    // A refused or unknown queue must not send the job to the default queue instead.
    EXPECT_EQ(LastJob("est03-arquivo").id, before) << "nothing went to the default printer";
  }
  // The queue's own reason, with the message its operator left.
  report_->printerName = QStringLiteral("est03-recusa");
  try {
    report_->print();
  } catch (const ReportError& e) {
    EXPECT_NE(std::string(e.what()).find("not accepting jobs"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("(Sem papel na bandeja)"), std::string::npos) << e.what();
  }
}

// The printer goes while the user looks at the dialog.
TEST_F(PrintTest, APrinterRemovedWhileTheDialogIsOpenIsAnError) {
  // Adds a temporary queue, enabled and accepting jobs, for the dialog to select.
  ASSERT_EQ(Shell("lpadmin -p est03-efemera -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd "
                  ">/dev/null 2>&1"),
            0);
  const Document doc = Generate();
  try {
    PrintWithDialog(doc, nullptr, true, [&](QDialog& dialog) {
      // Selects the temporary queue in whichever of the dialog's lists contains it.
      for (QComboBox* list : dialog.findChildren<QComboBox*>()) {
        const int at = list->findText(QStringLiteral("est03-efemera"));
        if (at >= 0) list->setCurrentIndex(at);
      }
      // The queue is removed while the dialog is open, after it has been chosen and before
      // printing.
      EXPECT_EQ(Shell("lpadmin -x est03-efemera"), 0);
      dialog.accept();
      return dialog.result();
    });
    ADD_FAILURE() << "the job was taken as printed";
  } catch (const ReportError& e) {
    EXPECT_NE(std::string(e.what()).find("\"est03-efemera\" não aceitou a impressão"), std::string::npos)
        << e.what();
  }
}

TEST_F(PrintTest, TheWaitCursorShowsWhileAReportIsGeneratedForPrint) {
  std::vector<bool> waiting;
  // Records, once for each detail band printed, whether the wait cursor is showing.
  report_->band("ppDetailBand")->beforePrint = [&](Band&) {
    const QCursor* cursor = QApplication::overrideCursor();
    waiting.push_back(cursor && cursor->shape() == Qt::WaitCursor);
  };
  report_->deviceType = DeviceType::Printer;
  report_->showPrintDialog = false;
  report_->printerName = QStringLiteral("est03-arquivo");
  const int before = LastJob("est03-arquivo").id;
  ASSERT_TRUE(report_->print());
  ASSERT_FALSE(waiting.empty());
  // Every detail band was printed under the wait cursor.
  EXPECT_EQ(std::count(waiting.begin(), waiting.end(), false), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is restored";
  EXPECT_EQ(EndedJob("est03-arquivo", before).title, kTitle);
}

TEST_F(PrintTest, QueuesThatWouldNotPrintAreNamedWithTheirReason) {
  const struct {
    const char* queue;
    const char* refusal;  // empty: it prints
  } cases[] = {
      {"", ""},
      {"est03-pdf", ""},
      {"est03-recusa", "\"est03-recusa\" não está aceitando trabalhos (Sem papel na bandeja)"},
      {"est03-parada", "\"est03-parada\" está parada (Em manutenção)"},
      {"est03-inexistente", "\"est03-inexistente\" não existe no sistema de impressão"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    const std::optional<QString> refusal = QueueRefusal(QString::fromLatin1(c.queue));
    // An empty expected refusal means the queue must print. The empty queue name stands for the
    // default queue.
    if (!*c.refusal)
      EXPECT_FALSE(refusal) << refusal->toStdString();
    else
      EXPECT_TRUE(refusal && refusal->contains(QString::fromUtf8(c.refusal)))
          << (refusal ? refusal->toStdString() : "");
  }
}

// est03-report --imprimir, as a scheduled printout runs it.
class ScheduledPrintTest : public PrintTest {
 protected:
  // One temporary folder and database, dated today, shared by every test of the suite and removed
  // after the last one.
  static void SetUpTestSuite() {
    folder_.emplace("print_test");
    est03::testing::CreateStockFixture(folder_->file("fixture.db"), est03::DateOf(est03::Now()));
  }
  static void TearDownTestSuite() { folder_.reset(); }

  struct Outcome {
    int status;
    std::string err;
  };
  // Runs the est03-report program on the fixture database. Standard output is discarded and
  // standard error is kept in err.txt, which is returned with the exit code.
  Outcome Run(const std::string& args) {
    const std::string cmd = std::string(EST03_REPORT) + " --db " + folder_->file("fixture.db").string() +
                            " --quebra 0 " + args + " >/dev/null 2>" + folder_->file("err.txt").string();
    return {Shell(cmd), Read(folder_->file("err.txt"))};
  }

  // Optional, so the folder exists only between suite set-up and tear-down.
  static inline std::optional<est03::testing::TemporaryFolder> folder_;
};

TEST_F(ScheduledPrintTest, PrintsOnTheNamedOrTheDefaultQueue) {
  // The empty name leaves the choice to the scheduler, and the job is expected on est03-arquivo,
  // which must therefore be the scheduler's default queue.
  for (const char* queue : {"est03-arquivo", ""}) {
    SCOPED_TRACE(queue);
    const int before = LastJob("est03-arquivo").id;
    const Outcome r = Run(std::string("--imprimir ") + queue);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Job job = EndedJob("est03-arquivo", before);
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(job.title, kTitle);
    EXPECT_GE(PrintedFile().pages, 1);
  }
}

TEST_F(ScheduledPrintTest, AQueueThatWouldNotPrintIsARefusal) {
  const struct {
    const char* queue;
    const char* message;
  } cases[] = {
      {"est03-parada", "A impressora \"est03-parada\" está parada (Em manutenção)\n"},
      {"est03-recusa", "A impressora \"est03-recusa\" não está aceitando trabalhos (Sem papel na bandeja)\n"},
      {"est03-inexistente", "A impressora \"est03-inexistente\" não existe no sistema de impressão: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    // Taken per queue, so a job left waiting on the refusing queue itself would show up.
    const int before = LastJob(c.queue).id;
    const Outcome r = Run(std::string("--imprimir ") + c.queue);
    // Exit code 1 marks a refusal; the message then starts the error output.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(LastJob(c.queue).id, before) << "no job was left waiting";
  }
}

}  // namespace
}  // namespace est03::report
