// The devices: a report written to a PDF file reads back (pdftotext) with the same pages and texts as the page
// model, its fonts embedded as subsets (pdffonts), and the printer device gives the same page breaks. A file
// that cannot be written raises an error and leaves nothing behind. The files are read by independent tools
// that complain on standard error about anything malformed (poppler's "Syntax Error", qpdf --check); texts end
// where the model placed them (pdftotext -bbox), pictures are stored once (pdfimages), and a page rendered by
// poppler looks like the same page painted on screen.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <set>

#include "db/datetime.h"
#include "report/devices.h"
#include "report/paint.h"
#include "tests/support/report_helpers.h"

namespace est03::report {
namespace {

// A tool's output; it must succeed without a word on standard error (poppler reports a malformed file there
// and still exits with 0).
QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << err.toStdString();
  EXPECT_TRUE(err.trimmed().isEmpty()) << program.toStdString() << ": " << err.toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The strict structural check of qpdf where it is installed, and poppler's reading of every page.
void ExpectWellFormed(const QString& path) {
  if (!QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
    const QString out = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_TRUE(out.contains(QLatin1String("No syntax or stream encoding errors found"))) << out.toStdString();
  }
  RunTool(QStringLiteral("pdfinfo"), {path});
  RunTool(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("20"), path, QFileInfo(path).path() + QStringLiteral("/check")});
}

// pdfinfo's fields by name.
std::map<QString, QString> PdfInfo(const QString& path) {
  std::map<QString, QString> fields;
  for (const QString& line : RunTool(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'))) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon > 0) fields[line.left(colon)] = line.mid(colon + 1).trimmed();
  }
  return fields;
}

// The lines of pdffonts after its two heading lines.
QStringList PdfFonts(const QString& path) {
  return RunTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
}

struct Word {
  int page;
  QRectF box;  // points from the page's top left corner
  QString text;
};

// Words and their boxes as pdftotext -bbox reads them.
std::vector<Word> PdfWords(const QString& path) {
  const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  static const QRegularExpression kTag(QStringLiteral(
      "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  std::vector<Word> words;
  int page = -1;
  for (auto it = kTag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0) == QLatin1String("<page ")) {
      ++page;
      continue;
    }
    const double x1 = m.captured(1).toDouble(), y1 = m.captured(2).toDouble();
    words.push_back({page, QRectF(x1, y1, m.captured(3).toDouble() - x1, m.captured(4).toDouble() - y1),
                     m.captured(5).replace(QLatin1String("&amp;"), QLatin1String("&"))});
  }
  return words;
}

constexpr double kPtPerMm = 72 / 25.4;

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
  const QStringList lines = PdfFonts(path);
  ASSERT_EQ(lines.size(), 2);
  for (const QString& line : lines) {
    EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+LiberationSans"))))
        << line.toStdString();
    EXPECT_TRUE(
        line.contains(QRegularExpression(QStringLiteral("CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes"))))
        << "embedded, a subset, with a map to Unicode: " << line.toStdString();
  }
  EXPECT_LT(QFileInfo(path).size(), 100 * 1024);
  ExpectWellFormed(path);
}

// Every text of the stock report's first page ends where the page model puts it: right-aligned numbers on
// their box's right edge, left-aligned texts from the left edge, centred ones around the centre (the word
// boxes of pdftotext come from the embedded fonts' widths).
TEST_F(PdfTest, TextsEndOnTheEdgesOfTheirBoxes) {
  const QString path = dir.filePath(QStringLiteral("estoque.pdf"));
  WritePdf(doc, path);
  const std::vector<Word> words = PdfWords(path);
  const Page& page = doc.pages[0];
  int rightAligned = 0;
  for (const TextItem& t : page.texts) {
    const QString text = doc.text(page, t);
    if (text.isEmpty() || text.contains(QLatin1Char(' '))) continue;  // one word each
    const double baseline = t.rect.center().y() * kPtPerMm;
    const Word* found = nullptr;
    for (const Word& w : words)
      if (w.page == 0 && w.text == text && std::abs(w.box.center().y() - baseline) <= t.rect.height() * kPtPerMm)
        if (!found || std::abs(w.box.right() - t.rect.right() * kPtPerMm) <
                          std::abs(found->box.right() - t.rect.right() * kPtPerMm))
          found = &w;
    ASSERT_NE(found, nullptr) << text.toStdString();
    SCOPED_TRACE(text.toStdString());
    const double tolerance = 0.1 * kPtPerMm;
    switch (t.align) {
      case Align::Right:
        ++rightAligned;
        EXPECT_NEAR(found->box.right(), t.rect.right() * kPtPerMm, tolerance);
        break;
      case Align::Left:
        EXPECT_NEAR(found->box.left(), t.rect.left() * kPtPerMm, tolerance);
        break;
      case Align::Center:
        EXPECT_NEAR(found->box.center().x(), t.rect.center().x() * kPtPerMm, tolerance);
        break;
    }
  }
  EXPECT_GE(rightAligned, 40) << "the quantities of the rows";
}

// Page 1 as poppler renders the file and as the screen paints the page model, compared by the share of ink in
// cells of 4 mm (both at 200 dpi: at screen resolutions Qt rounds the font's ascent to whole pixels): a
// text missing, or moved by half a millimetre, shows.
TEST_F(PdfTest, TheFirstPageLooksLikeTheScreensPainting) {
  const QString path = dir.filePath(QStringLiteral("estoque.pdf"));
  WritePdf(doc, path);
  constexpr int kDpi = 200;
  RunTool(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-f"), QStringLiteral("1"),
           QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"), path,
           dir.filePath(QStringLiteral("page"))});
  const QImage pdf = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_FALSE(pdf.isNull());
  QImage screen(pdf.size(), QImage::Format_ARGB32);
  screen.fill(Qt::white);
  {
    QPainter painter(&screen);
    PaintPage(painter, doc, 0, kDpi / 25.4);
  }
  screen = screen.convertToFormat(QImage::Format_Grayscale8);

  const int cell = int(4 * kDpi / 25.4 + 0.5);
  auto ink = [cell](const QImage& image, int cx, int cy) {
    double sum = 0;
    for (int y = cy * cell; y < std::min(image.height(), (cy + 1) * cell); ++y)
      for (int x = cx * cell; x < std::min(image.width(), (cx + 1) * cell); ++x)
        sum += 255 - image.constScanLine(y)[x];
    return sum / (255.0 * cell * cell);
  };
  double worst = 0, total = 0, inked = 0;
  for (int cy = 0; cy * cell < pdf.height(); ++cy)
    for (int cx = 0; cx * cell < pdf.width(); ++cx) {
      const double a = ink(pdf, cx, cy), b = ink(screen, cx, cy);
      worst = std::max(worst, std::abs(a - b));
      total += std::abs(a - b);
      inked += b;
    }
  EXPECT_GT(inked, 50) << "the page has ink";
  // As written they differ by about 0.03 in the worst cell and 0.05 overall (antialiasing, hinting); texts
  // half a millimetre low, or one text missing, pass one of these bounds.
  EXPECT_LT(worst, 0.07) << "one cell of 4 mm differs";
  EXPECT_LT(total / inked, 0.08) << "the ink differs overall";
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

// A document built by hand: three pages, each with a rounded box, the same picture (its right half
// transparent), a line, texts with accents, and one with a character Liberation Sans lacks (Qt draws it with
// DejaVu Sans).
Document SmallDocument(QSizeF paper, const QImage& logo) {
  Document doc;
  doc.paperSize = paper;
  doc.title = QStringLiteral("Estoque Físico – Câmaras");
  FontSpec plain;
  plain.size = 10;
  FontSpec heading = plain;
  heading.bold = heading.underline = true;
  const uint16_t body = doc.fontIndex(plain), head = doc.fontIndex(heading);
  for (int p = 0; p < 3; ++p) {
    Page page;
    page.number = p + 1;
    page.boxes.push_back({QRectF(10, 10, 70, 12), ShapeType::RoundRect, 0xFFE0E0E0, 0xFF000000, 0.3});
    page.pictures.push_back({QRectF(150, 10, 40, 20), logo});
    page.lines.push_back({QLineF(10, 40, 200, 40), 0.2, 0xFF000000});
    page.texts.push_back(
        {.rect = QRectF(12, 12, 66, 8), .text = QStringLiteral("Câmara de Miúdos"), .font = head});
    page.texts.push_back({.rect = QRectF(10, 50, 100, 6), .text = QStringLiteral("Coração"), .font = body});
    page.texts.push_back(
        {.rect = QRectF(10, 60, 100, 6), .text = QStringLiteral("Conferido \u2713 por OPERADOR"), .font = body});
    page.texts.push_back({.rect = QRectF(100, 70, 100, 6),
                          .text = QStringLiteral("Página %1 de %2"),
                          .font = body,
                          .align = Align::Right,
                          .pageText = PageText::PageOfPages});
    doc.pages.push_back(std::move(page));
  }
  doc.runPageCounts = {3};
  doc.complete = true;
  return doc;
}

// Red on its left half, transparent on its right half.
QImage Logo() {
  QImage logo(40, 20, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  for (int y = 0; y < logo.height(); ++y)
    for (int x = 0; x < logo.width() / 2; ++x) logo.setPixel(x, y, qRgb(200, 0, 0));
  return logo;
}

TEST(PdfFile, AccentsAndACharacterTheFontLacksReadBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("small.pdf"));
  WritePdf(SmallDocument(QSizeF(210, 297), Logo()), path);
  ExpectWellFormed(path);
  const std::vector<std::string> pages = PdfPages(path);
  ASSERT_EQ(pages.size(), 3u);
  for (const QString& text : {QStringLiteral("Câmara de Miúdos"), QStringLiteral("Coração"),
                              QStringLiteral("Conferido \u2713 por OPERADOR"), QStringLiteral("Página 2 de 3")})
    EXPECT_TRUE(Contains(pages[1], text)) << text.toStdString() << " in " << pages[1];
  // The check mark comes from the face Qt falls back to, embedded like the others: not an empty box.
  const QStringList fonts = PdfFonts(path);
  ASSERT_EQ(fonts.size(), 3) << fonts.join(QLatin1Char('\n')).toStdString();
  for (const char* face : {"LiberationSans ", "LiberationSans-Bold ", "DejaVuSans "})
    EXPECT_EQ(fonts
                  .filter(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+") + QLatin1String(face) +
                                             QStringLiteral(".*yes\\s+yes\\s+yes")))
                  .size(),
              1)
        << face << " in\n"
        << fonts.join(QLatin1Char('\n')).toStdString();
}

// Right-aligned words end on their box's edge and read back whole: words with kerned pairs, glyphs of a
// fallback face, DejaVu Sans's ligatures ("fi", "ffi": one glyph for several characters) and a word written
// with combining accents (both laid out by Qt's shaper).
TEST(PdfFile, KernedLigatedAndFallbackWordsEndOnTheRightEdge) {
  struct Case {
    QString text;
    const char* family;
    QString reads;  // as pdftotext gives it back, composed
  };
  const std::vector<Case> cases = {
      {QStringLiteral("AVATAR"), "Arial", QStringLiteral("AVATAR")},
      {QStringLiteral("Tôo"), "Arial", QStringLiteral("Tôo")},
      {QStringLiteral("WAVY"), "Arial", QStringLiteral("WAVY")},
      {QStringLiteral("\u2713\u2713"), "Arial", QStringLiteral("\u2713\u2713")},
      {QStringLiteral("Yo\u2713"), "Arial", QStringLiteral("Yo\u2713")},
      {QStringLiteral("Coofinanciado"), "DejaVu Sans", QStringLiteral("Coofinanciado")},  // "oo": two glyphs
      {QStringLiteral("Confirmado"), "DejaVu Sans", QStringLiteral("Confirmado")},
      {QStringLiteral("Suffixo"), "DejaVu Sans", QStringLiteral("Suffixo")},
      {QStringLiteral("Cora\u0063\u0327a\u0303o"), "Arial", QStringLiteral("Coração")},
  };
  Document doc;
  Page page;
  for (size_t i = 0; i < cases.size(); ++i) {
    FontSpec font;
    font.family = QLatin1String(cases[i].family);
    font.size = 12;
    page.texts.push_back({.rect = QRectF(20, 20 + 10 * double(i), 100, 8),
                          .text = cases[i].text,
                          .font = doc.fontIndex(font),
                          .align = Align::Right});
  }
  doc.pages.push_back(page);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("words.pdf"));
  WritePdf(doc, path);
  ExpectWellFormed(path);
  const std::vector<Word> found = PdfWords(path);
  ASSERT_EQ(found.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].reads.toStdString());
    EXPECT_EQ(found[i].text.normalized(QString::NormalizationForm_C), cases[i].reads);
    EXPECT_NEAR(found[i].box.right(), 120 * kPtPerMm, 0.1 * kPtPerMm);
  }
}

TEST(PdfFile, APictureIsStoredOnceHoweverManyPagesShowIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("small.pdf"));
  WritePdf(SmallDocument(QSizeF(210, 297), Logo()), path);
  // pdfimages lists every showing of an image with the object it reads: page, number, type, ..., object.
  std::map<QString, int> shown;
  std::map<QString, std::set<QString>> objects;
  for (const QString& line : RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                 .mid(2)) {
    const QStringList f = line.simplified().split(QLatin1Char(' '));
    ASSERT_GE(f.size(), 12) << line.toStdString();
    ++shown[f[2]];
    objects[f[2]].insert(f[10]);
  }
  EXPECT_EQ(shown[QStringLiteral("image")], 3);
  EXPECT_EQ(objects[QStringLiteral("image")].size(), 1u);
  EXPECT_EQ(shown[QStringLiteral("smask")], 3) << "the transparent half is kept";
  EXPECT_EQ(objects[QStringLiteral("smask")].size(), 1u);

  // Drawn where the page model has it: red on the left half, the white page through the right half.
  RunTool(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("50.8"), QStringLiteral("-f"), QStringLiteral("2"),
           QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-png"), QStringLiteral("-singlefile"), path,
           dir.filePath(QStringLiteral("page"))});
  const QImage page(dir.filePath(QStringLiteral("page.png")));
  ASSERT_FALSE(page.isNull());
  const double px = 50.8 / 25.4;
  EXPECT_EQ(page.pixelColor(int(160 * px), int(20 * px)), QColor(200, 0, 0));
  EXPECT_EQ(page.pixelColor(int(180 * px), int(20 * px)), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(int(140 * px), int(20 * px)), QColor(Qt::white)) << "nothing left of the picture";
}

// What poppler draws of a translucent fill, a text wider than its box (clipped at the box's edges, as the
// screen clips it), an underlined text and an ellipse, at 200 dpi.
TEST(PdfFile, TranslucentFillsClippedAndUnderlinedTexts) {
  Document doc;
  FontSpec plain;
  plain.size = 10;
  FontSpec underlined = plain;
  underlined.underline = true;
  Page page;
  page.boxes.push_back({QRectF(10, 10, 30, 10), ShapeType::Rectangle, 0x80FF0000, 0, 0});
  page.boxes.push_back({QRectF(60, 10, 30, 20), ShapeType::Ellipse, 0xFF0000FF, 0, 0});
  page.texts.push_back({.rect = QRectF(10, 40, 20, 6),
                        .text = QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM"),
                        .font = doc.fontIndex(plain)});
  page.texts.push_back(
      {.rect = QRectF(10, 60, 80, 6), .text = QStringLiteral("Sublinhado"), .font = doc.fontIndex(underlined)});
  page.texts.push_back(
      {.rect = QRectF(10, 70, 80, 6), .text = QStringLiteral("Comum"), .font = doc.fontIndex(plain)});
  doc.pages.push_back(page);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("drawn.pdf"));
  WritePdf(doc, path);
  ExpectWellFormed(path);
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                       QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("page"))});
  const QImage image = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());
  const double px = 200 / 25.4;
  auto at = [&](double x, double y) { return image.pixelColor(int(x * px), int(y * px)); };
  // Dark pixels in a rectangle of millimetres.
  auto ink = [&](const QRectF& mm) {
    int dark = 0;
    for (int y = int(mm.top() * px); y < int(mm.bottom() * px); ++y)
      for (int x = int(mm.left() * px); x < int(mm.right() * px); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  };
  const QColor half = at(25, 15);
  EXPECT_EQ(half.red(), 255);
  EXPECT_NEAR(half.green(), 127, 3) << "half of the red over white";
  EXPECT_EQ(at(75, 20), QColor(Qt::blue)) << "the ellipse's centre";
  EXPECT_EQ(at(61, 11), QColor(Qt::white)) << "outside the ellipse, inside its box";
  for (QPointF inside : {QPointF(61, 20), QPointF(89, 20), QPointF(75, 11), QPointF(75, 29)})
    EXPECT_EQ(at(inside.x(), inside.y()), QColor(Qt::blue)) << "within a millimetre of its ends";

  EXPECT_GT(ink(QRectF(10, 40, 20, 6)), 0);
  EXPECT_EQ(ink(QRectF(30.5, 35, 60, 16)), 0) << "the wide text is cut at its box's right edge";

  // The row of the underline: dark along the whole word, where a plain word has only gaps.
  auto underlineRow = [&](double top) {
    int best = 0;
    for (double y = top + 3; y < top + 6; y += 0.5 / px) best = std::max(best, ink(QRectF(10, y, 15, 0.5 / px)));
    return best;
  };
  EXPECT_GE(underlineRow(60), int(15 * px) - 2);
  EXPECT_LT(underlineRow(70), int(10 * px));
}

// A document without pages still makes a valid file: one blank page.
TEST(PdfFile, ADocumentWithoutPagesGivesOneBlankPage) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("empty.pdf"));
  WritePdf(Document(), path);
  ExpectWellFormed(path);
  EXPECT_EQ(PdfInfo(path)[QStringLiteral("Pages")], QStringLiteral("1"));
}

TEST(PdfFile, PageSizeTitleAndCreatorReadBack) {
  struct Case {
    QSizeF paper;      // mm
    const char* size;  // as pdfinfo gives it, in points
  };
  for (const Case& c :
       {Case{{210, 297}, "595.276 x 841.89 pts (A4)"}, Case{{297, 210}, "841.89 x 595.276 pts (A4)"},
        Case{{215.9, 279.4}, "612 x 792 pts (letter)"}}) {
    SCOPED_TRACE(c.size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("small.pdf"));
    const Document doc = SmallDocument(c.paper, Logo());
    WritePdf(doc, path);
    ExpectWellFormed(path);
    std::map<QString, QString> info = PdfInfo(path);
    EXPECT_EQ(info[QStringLiteral("Page size")].toStdString(), c.size);
    EXPECT_EQ(info[QStringLiteral("Pages")], QStringLiteral("3"));
    EXPECT_EQ(info[QStringLiteral("Title")], doc.title);
    EXPECT_EQ(info[QStringLiteral("Creator")], QStringLiteral("EST03"));
    EXPECT_FALSE(info[QStringLiteral("CreationDate")].isEmpty());
  }
}

// A report written while it generates (each page written and dropped as it is finished, the page counts
// written at the end) reads back as the same report written from its kept pages: every word at the same place,
// page by page, the counts of each numbering run included.
TEST(PdfFile, AReportWrittenWhileItGeneratesReadsBackAsItsKeptPages) {
  const struct {
    const char* name;
    std::function<void(Report&)> setUp;
    int pages;
    const char* lastCount;  // the last page's page-of-pages text
  } cases[] = {
      {"one_numbering_run", [](Report&) {}, 3, "Página 3 de 3"},
      {"numbers_restarted_per_line", [](Report& r) { r.group("grpLinha")->resetPageNumbers = true; }, 3,
       "Página 1 de 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto report = testing::LoadFixture("stock");
    report->setPrintDateTime(EncodeDate(2024, 6, 3) + EncodeTime(7, 30, 0));
    c.setUp(*report);
    TablePipeline data = testing::ManyStockRows(110, 80);
    report->setPipeline("estoque", &data);
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.pdf")),
                  streamed = dir.filePath(QStringLiteral("s.pdf"));
    Document doc;
    ASSERT_TRUE(report->generate(doc));
    WritePdf(doc, kept);
    int seen = 0;
    ASSERT_TRUE(GeneratePdf(*report, streamed, [&seen](const Document& d) {
      // Nothing is kept: each page has gone to the file.
      EXPECT_TRUE(d.pages.empty());
      seen = d.pageCount();
      return true;
    }));
    ExpectWellFormed(streamed);
    EXPECT_EQ(seen, c.pages);
    EXPECT_EQ(PdfInfo(streamed)[QStringLiteral("Pages")], QString::number(c.pages));
    const std::vector<std::string> pages = PdfPages(streamed);
    EXPECT_EQ(pages, PdfPages(kept));
    ASSERT_EQ(pages.size(), size_t(c.pages));
    EXPECT_TRUE(Contains(pages.back(), QString::fromUtf8(c.lastCount))) << pages.back();
    const std::vector<Word> a = PdfWords(kept), b = PdfWords(streamed);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(a[i].text.toStdString());
      EXPECT_EQ(a[i].page, b[i].page);
      EXPECT_EQ(a[i].text, b[i].text);
      EXPECT_EQ(a[i].box, b[i].box);
    }
  }
}

TEST_F(PdfTest, AReportStoppedWhileWrittenLeavesNoFile) {
  const QString path = dir.filePath(QStringLiteral("estoque.pdf"));
  EXPECT_FALSE(GeneratePdf(*report, path, [](const Document& d) { return d.pageCount() < 2; }));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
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
