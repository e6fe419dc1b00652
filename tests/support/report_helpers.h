// Helpers of the report engine's tests and benchmarks: the fixture layouts (tests/support/report_layouts), rows
// of stock data, and readings of the page model (texts in reading order, the pagination invariants every
// generated report must keep).
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

#include "report/page.h"
#include "report/pipeline.h"
#include "report/report.h"

namespace est03::report::testing {

std::unique_ptr<Report> LoadFixture(const char* name);

struct Placed {
  int page;
  QRectF rect;
  QString text;
};
// Every text of the document, page by page, top to bottom, left to right.
std::vector<Placed> Texts(const Document& doc);
// The texts of one page in reading order.
QStringList PageTexts(const Document& doc, int page);
// The texts in reading order, joined by "|" (one table cell per expectation).
QString Joined(const Document& doc);
// Where a text is printed (first occurrence); page -1 when it is not.
Placed Find(const Document& doc, const QString& text);

// Rows of the stock fixture: LINHA, PRODUTO, CAIXAS, PESO, EMPRESA, USUARIO.
TablePipeline StockPipeline(const std::vector<std::tuple<const char*, const char*, double, double>>& rows);
// n products spread over lines of `perLine` products each.
TablePipeline ManyStockRows(int n, int perLine);

// Checks what every generated report must keep: nothing outside the margins, nothing crossing into the page
// footer's reserved strip, no page without body content, no two bands of a page overlapping and every item
// within its band, page texts resolved.
void ExpectPaginationInvariants(const Document& doc, const ReportLayout& layout, double headerHeight,
                                double footerHeight);

}  // namespace est03::report::testing
