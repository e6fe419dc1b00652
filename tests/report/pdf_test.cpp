// The devices: a report written to a PDF file reads back (pdftotext) with the same pages and texts as the page
// model, its fonts embedded as subsets (pdffonts), and the printer device gives the same page breaks. A file
// that cannot be written raises an error and leaves nothing behind.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "db/datetime.h"
#include "report/devices.h"
#include "tests/support/report_helpers.h"

namespace est03::report {
namespace {

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF file as pdftotext reads them, blanks squeezed.
std::vector<std::string> PdfPages(const QString& path) {
  QStringList pages = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                          .split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  std::vector<std::string> out;
  for (const QString& page : pages) out.push_back(page.simplified().toStdString());
  return out;
}

bool Contains(const std::string& page, const QString& text) {
  return page.find(text.toStdString()) != std::string::npos;
}

class PdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    report = testing::LoadFixture("stock");
    report->setPrintDateTime(EncodeDate(2024, 6, 3) + EncodeTime(7, 30, 0));
    std::vector<std::tuple<const char*, const char*, double, double>> rows;
    for (int i = 0; i < 130; ++i)
      rows.emplace_back(i < 70 ? "Bovinos" : "Câmara de Miúdos", "Coração", 1, 1234.567);
    data = std::make_unique<TablePipeline>(testing::StockPipeline(rows));
    report->setPipeline("estoque", data.get());
    ASSERT_TRUE(report->generate(doc));
    ASSERT_TRUE(dir.isValid());
  }
  std::unique_ptr<Report> report;
  std::unique_ptr<TablePipeline> data;
  Document doc;
  QTemporaryDir dir;
};

TEST_F(PdfTest, ReadsBackWithTheModelsPagesTextsAndEmbeddedFontSubsets) {
  const QString path = dir.filePath(QStringLiteral("estoque.pdf"));
  WritePdf(doc, path);
  std::vector<std::string> pages = PdfPages(path);
  ASSERT_EQ(int(pages.size()), doc.pageCount());
  ASSERT_EQ(doc.pageCount(), 3);
  for (int p = 0; p < doc.pageCount(); ++p) {
    SCOPED_TRACE(p + 1);
    EXPECT_TRUE(Contains(pages[p], QStringLiteral("Estoque Físico por Linha de Produto (Sintético)")));
    EXPECT_TRUE(Contains(pages[p], QStringLiteral("Página %1 de 3").arg(p + 1)));
    EXPECT_TRUE(Contains(pages[p], QStringLiteral("Usuário: OPERADOR")));
  }
  EXPECT_TRUE(Contains(pages[0], QStringLiteral("Coração 1 1.234,567")));
  EXPECT_TRUE(Contains(pages[1], QStringLiteral("Total Bovinos 70 70 86.419,690")));
  EXPECT_TRUE(Contains(pages[2], QStringLiteral("TOTAL 130 160.493,710")));
  auto count = [](const std::string& page, const std::string& text) {
    size_t n = 0;
    for (size_t at = page.find(text); at != std::string::npos; at = page.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(pages[1], "Câmara de Miúdos"), 1u) << "the group's header";
  EXPECT_EQ(count(pages[2], "Câmara de Miúdos"), 2u) << "the header reprinted, and the footer";
  EXPECT_TRUE(Contains(pages[0], QStringLiteral("Estoque em: 03/06/2024 07:30:00")));

  // Arial is Liberation Sans here; both faces embedded. Each face's full file is about 400 kB: a whole
  // three-page report far smaller than one of them carries subsets only.
  QString fonts = RunTool(QStringLiteral("pdffonts"), {path});
  QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
  ASSERT_EQ(lines.size(), 2);
  for (const QString& line : lines) {
    EXPECT_TRUE(line.startsWith(QLatin1String("LiberationSans"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes"))))
        << "embedded: " << line.toStdString();
  }
  EXPECT_LT(QFileInfo(path).size(), 100 * 1024);
}

TEST_F(PdfTest, ThePrinterDeviceBreaksPagesTheSameWay) {
  const QString direct = dir.filePath(QStringLiteral("direct.pdf"));
  const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
  WritePdf(doc, direct);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(printed);
  PrintDocument(doc, printer);
  EXPECT_EQ(PdfPages(printed), PdfPages(direct));

  // Through the report's own print entry, as the run driver prints without a dialog.
  const QString viaReport = dir.filePath(QStringLiteral("report.pdf"));
  report->deviceType = DeviceType::Printer;
  report->showPrintDialog = false;
  report->outputFileName = viaReport;
  ASSERT_TRUE(report->print());
  EXPECT_EQ(PdfPages(viaReport), PdfPages(direct));
  report->deviceType = DeviceType::PDFFile;
  report->outputFileName = dir.filePath(QStringLiteral("device.pdf"));
  ASSERT_TRUE(report->print());
  EXPECT_EQ(PdfPages(report->outputFileName), PdfPages(direct));
}

TEST_F(PdfTest, AFileThatCannotBeWrittenRaisesAndLeavesNothing) {
  const QString path = dir.filePath(QStringLiteral("missing/folder/estoque.pdf"));
  EXPECT_THROW(WritePdf(doc, path), ReportError);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  report->deviceType = DeviceType::PDFFile;
  report->outputFileName.clear();
  EXPECT_THROW(report->print(), ReportError);
}

}  // namespace
}  // namespace est03::report
