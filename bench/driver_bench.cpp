// What the report run itself costs, on the 1,000,000-box demo plant: for each break, est03-report --csv from
// start to last row against the same final statement (as the before-open handler leaves it, with the same
// values) run through est03-sql, both as programs a user starts; and the cost of one detail re-open (closing
// and opening a box list for the next master row), against the bare statement it runs.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/datetime.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/filter_controls.h"
#include "forms/messages.h"
#include "stock_report/restoque_geral.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string DemoDatabase(int boxes) {
  std::filesystem::create_directories("bench-data");
  std::string path = "bench-data/demo_" + std::to_string(boxes) + ".db";
  if (!std::filesystem::exists(path)) {
    std::string cmd = std::string(EST03_DEMO_DB_TOOL) + " --out " + path + " --boxes " + std::to_string(boxes);
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "could not create %s\n", path.c_str());
      std::exit(1);
    }
  }
  return path;
}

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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QApplication app(argc, argv);
  const int boxes = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const std::string db = DemoDatabase(boxes);
  est03::db::Database database("Data_Base");
  database.attach(est03::db::OpenSqliteDatabase(db));
  est03::ui::RecordingMessageService messages;

  std::printf("Report run against its bare statement, %d boxes (median of 3, seconds from start to last row):\n",
              boxes);
  std::printf("  break  est03-report  est03-sql  overhead\n");
  double worst = 0;
  for (int quebra = 0; quebra <= 16; ++quebra) {
    TF_REstoqueGeral w;
    w.FormCreate();
    PrepareRun(w, quebra, false);
    w.B_Visualiza->click();
    est03::db::Query& q = *w.mainQueryOf(quebra);
    const std::string statement = "bench-data/statement_" + std::to_string(quebra) + ".sql";
    std::ofstream(statement) << q.sql().text();
    const std::string tipos = quebra == 11 ? "tendal" : "tendal,desossa,miudos,subproduto";
    const double report = TimeCommand(std::string(EST03_REPORT_TOOL) + " --db " + db + " --quebra " +
                                      std::to_string(quebra) + " --tipos " + tipos + " --csv");
    const double bare =
        TimeCommand(std::string(EST03_SQL_TOOL) + " --db " + db + " --file " + statement + Bindings(q));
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
  return 0;
}
