// The report's readable workbook on the 1,000,000-box demo plant, through est03-report --planilha as a user runs
// it: the line break synthetic (one row per product), analytic (every box in the box sheet, its chamber and
// address looked up by its id) and the analytic chamber-and-address break (one row per box in the report sheet
// itself), each with its time, rows written per second, peak memory and file size, against the same run to CSV
// (the main query alone).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"

namespace {

using est03::bench::Measured;
using est03::bench::RunMeasured;

// The rows of a worksheet of the workbook, counted in its XML.
long SheetRows(const std::string& book, int sheet) {
  const std::string count = "bench-data/workbook_rows.txt";
  const std::string cmd = "unzip -p " + book + " xl/worksheets/sheet" + std::to_string(sheet) +
                          ".xml 2>/dev/null | grep -o '<row ' | wc -l > " + count;
  if (std::system(cmd.c_str()) != 0) return 0;
  long rows = 0;
  std::ifstream(count) >> rows;
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const int boxes = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const std::string db = est03::bench::DemoDatabase(boxes);
  const std::string base =
      std::string(EST03_REPORT_TOOL) + " --db " + db + " --tipos tendal,desossa,miudos,subproduto ";
  std::printf("Readable workbook through est03-report --planilha, %d boxes (one run each):\n", boxes);
  std::printf("  report                       seconds  rows written  rows/s  peak MB  file MB  | csv s\n");
  const struct {
    const char* label;
    const char* args;
  } runs[] = {
      {"line, synthetic", "--quebra 0"},
      {"line, analytic", "--quebra 0 --analitico"},
      {"chamber-address, analytic", "--quebra 14 --analitico"},
  };
  for (const auto& run : runs) {
    const std::string book = "bench-data/workbook.xlsx";
    const Measured m = RunMeasured(base + run.args + " --planilha " + book);
    const long rows = SheetRows(book, 1) + SheetRows(book, 2);
    const double mb = double(std::filesystem::file_size(book)) / 1e6;
    const Measured csv = RunMeasured(base + run.args + " --csv");
    std::printf("  %-27s %8.2f %13ld %7.0f %8.0f %8.1f  | %5.2f\n", run.label, m.seconds, rows,
                double(rows) / m.seconds, double(m.peakKb) / 1024, mb, csv.seconds);
  }
  std::printf("  (csv: the break's main query alone, without the box lists)\n");
  return 0;
}
