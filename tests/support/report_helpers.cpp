// Engine test helpers.
#include "tests/support/report_helpers.h"

#include <algorithm>

namespace est03::report::testing {

// Builds the path from the EST03_REPORT_FIXTURES folder, the name and ".json", so "stock" loads
// <fixtures>/stock.json, and returns whatever Report::load gives.
std::unique_ptr<Report> LoadFixture(const char* name) {
  return Report::load(QStringLiteral(EST03_REPORT_FIXTURES "/") + QLatin1String(name) + QStringLiteral(".json"));
}

std::vector<Placed> Texts(const Document& doc) {
  std::vector<Placed> out;
  for (int p = 0; p < doc.pageCount(); ++p) {
    const Page& page = doc.pages[size_t(p)];
    for (const TextItem& t : page.texts) out.push_back({p, t.rect, doc.text(page, t)});
  }
  // Tops closer than 0.01 count as one row, which the left edge then orders: tops 10.000 and
  // 10.005 sort by left. Stable sorting keeps the page's own order for items at the same place.
  std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) {
    if (a.page != b.page) return a.page < b.page;
    if (std::abs(a.rect.top() - b.rect.top()) > 0.01) return a.rect.top() < b.rect.top();
    return a.rect.left() < b.rect.left();
  });
  return out;
}

// Pages are counted from zero. Each call runs the whole collection and sort again.
QStringList PageTexts(const Document& doc, int page) {
  QStringList out;
  for (const Placed& p : Texts(doc))
    if (p.page == page) out << p.text;
  return out;
}

QString Joined(const Document& doc) {
  QStringList all;
  for (const Placed& p : Texts(doc)) all << p.text;
  return all.join(QLatin1Char('|'));
}

// A text that is never printed gives page -1 with an empty rectangle and empty text.
Placed Find(const Document& doc, const QString& text) {
  for (const Placed& p : Texts(doc))
    if (p.text == text) return p;
  return {-1, {}, {}};
}

// Each tuple fills the first four columns. EMPRESA and USUARIO are the same in every row.
TablePipeline StockPipeline(const std::vector<std::tuple<const char*, const char*, double, double>>& rows) {
  std::vector<TablePipeline::Row> data;
  for (const auto& [linha, produto, caixas, peso] : rows)
    data.push_back({Variant(linha), Variant(produto), Variant(caixas), Variant(peso),
                    Variant("Frigorífico Modelo"), Variant("OPERADOR")});
  return TablePipeline({"LINHA", "PRODUTO", "CAIXAS", "PESO", "EMPRESA", "USUARIO"}, std::move(data));
}

// Row i goes to line i / perLine + 1. With perLine 2, rows 0..4 fall in Linha 1, 1, 2, 2, 3.
// CAIXAS cycles through 0..6 and PESO through 0, 1.5, ..., 6.
TablePipeline ManyStockRows(int n, int perLine) {
  std::vector<TablePipeline::Row> data;
  for (int i = 0; i < n; ++i) {
    std::string linha = "Linha " + std::to_string(i / perLine + 1);
    data.push_back({Variant(linha), Variant("Produto " + std::to_string(i + 1)), Variant(double(i % 7)),
                    Variant(1.5 * (i % 5)), Variant("Frigorífico Modelo"), Variant("OPERADOR")});
  }
  return TablePipeline({"LINHA", "PRODUTO", "CAIXAS", "PESO", "EMPRESA", "USUARIO"}, std::move(data));
}

namespace {

// No two bands of a page overlap, and every item of a band lies within the band.
void ExpectBandsApart(const Page& page, int p) {
  const double eps = 1e-6;
  // Works on a copy because the overlap check below re-sorts the spans.
  std::vector<BandSpan> spans = page.bands;
  for (size_t i = 0; i < spans.size(); ++i) {
    const BandSpan& b = spans[i];
    const bool last = i + 1 == spans.size();
    // A band owns its items from its own start index up to the next band's start index in page
    // order; the last band owns up to the end of the list. With bands starting at texts 0 and 3 of
    // 5 texts, the first owns 0..2 and the second 3..4.
    auto end = [&](size_t BandSpan::*first, size_t size) { return last ? size : spans[i + 1].*first; };
    auto inside = [&](const QRectF& r, const char* what) {
      EXPECT_TRUE(r.top() >= b.top - eps && r.bottom() <= b.bottom + eps)
          << "page " << p + 1 << ": a " << what << " of band '" << b.name << "' (" << b.top << ".." << b.bottom
          << ") lies at " << r.top() << ".." << r.bottom();
    };
    for (size_t t = b.texts; t < end(&BandSpan::texts, page.texts.size()); ++t) inside(page.texts[t].rect, "text");
    for (size_t x = b.boxes; x < end(&BandSpan::boxes, page.boxes.size()); ++x) inside(page.boxes[x].rect, "box");
    for (size_t x = b.pictures; x < end(&BandSpan::pictures, page.pictures.size()); ++x)
      inside(page.pictures[x].rect, "picture");
    for (size_t x = b.lines; x < end(&BandSpan::lines, page.lines.size()); ++x)
      inside(QRectF(page.lines[x].line.p1(), page.lines[x].line.p2()).normalized(), "line");
  }
  // An empty band (a group without header) may sit where the band before it ends.
  std::sort(spans.begin(), spans.end(), [](const BandSpan& a, const BandSpan& b) {
    return a.top != b.top ? a.top < b.top : a.bottom < b.bottom;
  });
  // After the sort by top, each band must begin no higher than 1e-6 above where the one before it
  // ends.
  for (size_t i = 1; i < spans.size(); ++i)
    EXPECT_GE(spans[i].top, spans[i - 1].bottom - eps)
        << "page " << p + 1 << ": band '" << spans[i].name << "' at " << spans[i].top << " overlaps band '"
        << spans[i - 1].name << "' ending at " << spans[i - 1].bottom;
}

}  // namespace

void ExpectPaginationInvariants(const Document& doc, const ReportLayout& layout, double headerHeight,
                                double footerHeight) {
  // ASSERT returns from this function, so an incomplete or empty document skips every per-page
  // check.
  ASSERT_TRUE(doc.complete);
  ASSERT_GT(doc.pageCount(), 0);
  const double eps = 1e-6;
  // With pageHeight 842, bottom margin 20 and footerHeight 30, the printable bottom is 822 and the
  // footer strip starts at 792.
  const double top = layout.margins.top, bottom = layout.pageHeight - layout.margins.bottom;
  const double footerTop = bottom - footerHeight;
  const double bodyTop = top + headerHeight;
  for (int p = 0; p < doc.pageCount(); ++p) {
    const Page& page = doc.pages[size_t(p)];
    std::vector<QRectF> rects;
    for (const TextItem& t : page.texts) rects.push_back(t.rect);
    for (const BoxItem& b : page.boxes) rects.push_back(b.rect);
    for (const PictureItem& i : page.pictures) rects.push_back(i.rect);
    // A line is checked as the normalized rectangle spanned by its two ends, so its direction does
    // not matter.
    for (const LineItem& l : page.lines) rects.push_back(QRectF(l.line.p1(), l.line.p2()).normalized());
    bool body = false;
    for (const QRectF& r : rects) {
      EXPECT_GE(r.top(), top - eps) << "page " << p + 1 << ": above the top margin";
      EXPECT_LE(r.bottom(), bottom + eps) << "page " << p + 1 << ": below the bottom margin";
      // An item belongs to the footer when its top is at or below footerTop. Any other item must
      // end above it, so an item straddling the boundary fails.
      const bool inFooter = r.top() >= footerTop - eps;
      EXPECT_TRUE(inFooter || r.bottom() <= footerTop + eps)
          << "page " << p + 1 << ": an item at " << r.top() << ".." << r.bottom() << " runs into the footer at "
          << footerTop;
      // Body content means an item outside the footer that starts at or below the page header's
      // strip.
      if (!inFooter && r.top() >= bodyTop - eps) body = true;
    }
    EXPECT_TRUE(body) << "page " << p + 1 << " of " << doc.pageCount() << " has no body content";
    ExpectBandsApart(page, p);
    for (const TextItem& t : page.texts)
      if (t.pageText != PageText::None) {
        EXPECT_FALSE(doc.text(page, t).contains(QLatin1Char('?')));
      }
  }
}

}  // namespace est03::report::testing
