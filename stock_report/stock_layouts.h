// The sixteen layouts of the stock report: one data file per layout in stock_report/layouts, embedded in the
// library as Qt resources (":/layouts/<Name>.json") and read by the report engine (report/LAYOUT_FORMAT.md).
// The window, est03-report, the tests and the benchmarks all load them from here.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/report.h"

namespace est03::layouts {

// The report of the embedded layout of that name; raises report::ReportError when there is none or it is
// malformed.
std::unique_ptr<report::Report> LoadStockLayout(std::string_view name);

// The names of every embedded layout, sorted.
std::vector<std::string> StockLayoutNames();

// The layout a break position prints with (the chamber-and-address break by report type; the product layout
// for a position outside the list).
std::string LayoutOfBreak(int quebra, bool analytic);

}  // namespace est03::layouts
