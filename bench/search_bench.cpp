// Search dialog figures on the demo plant: opening the product search and the address search until their
// rows are on screen, one search keystroke until the list is redrawn, and the same statements opened and read
// through the query layer alone (what est03-sql does). Usage: bench_search [plant.db] (default: a new plant of
// 1,000,000 boxes in the temporary folder).
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "db/database.h"
#include "db/hostdb/host_database.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/messages.h"
#include "search/global_search5.h"
#include "search/global_search5_report.h"
#include "stock_report/lookup_statements.h"
#include "tools/demo_db/demo_plant.h"

namespace {

using Clock = std::chrono::steady_clock;
// The result is a double, so differences smaller than one millisecond are kept.
double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Opens and reads every row of the wrapped statement through the query layer; the row count.
int ReadAll(const std::string& sql, const est03::search::SqlParams& params) {
  est03::db::Query q;
  q.sql().setText(sql);
  est03::search::BindParams(q, params);
  // A new Query is opened on each call, and recordCount after open gives the count returned to the
  // caller.
  q.open();
  return q.recordCount();
}

}  // namespace

int main(int argc, char** argv) {
  // Always offscreen, so the dialogs can be shown and repainted with no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::string path;
  // When a path is given, that database is used as it is. Otherwise a fresh demo plant is
  // generated.
  if (argc > 1) {
    path = argv[1];
  } else {
    path = (std::filesystem::temp_directory_path() / "est03_bench_search.db").string();
    // The file left by an earlier run is removed so the plant is built on an empty database.
    // Removing a file that does not exist does nothing.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    est03::demo::PlantOptions options;
    options.boxes = 1000000;
    est03::demo::GenerateDemoPlant(db, options);
    sqlite3_close(db);
  }
  // attach counts as connected at once, so this database needs no connect handler.
  est03::db::Database database("Data_Base");
  database.attach(est03::db::OpenSqliteDatabase(path, est03::db::HostExtension()));
  // Each Open below reaches messages.onModal rather than waiting for a user. The handler measures
  // the dialog, searches in it, hides it and returns Rejected.
  est03::ui::RecordingMessageService messages;
  // These globals are created once, reused across all three rounds and deleted at the end.
  F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
  F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;

  // The same parameter sets are given to the dialog and to ReadAll, so both run the statement with
  // the same bindings.
  const est03::search::SqlParams produto = {{"codigo_linha", est03::Variant("0")},
                                            {"id_tipo_conservacao", est03::Variant(0.0)}};
  const est03::search::SqlParams endereco = {{"codigo_almoxarifado", est03::Variant(0)},
                                             {"codigo_camara", est03::Variant(0)}};
  const QString produtoSql = QString::fromStdString(est03::stock::Lookup("produto").sql);
  const QString enderecoSql = QString::fromStdString(est03::stock::Lookup("endereco").sql);

  // Three rounds print three pairs of lines, so the first round can be compared with the repeated
  // ones.
  for (int run = 0; run < 3; ++run) {
    double shownMs = 0;
    double keystrokeMs = 0;
    int rows = 0;
    int searched = 0;
    auto start = Clock::now();
    // Everything is captured by reference. The handler runs inside Open, so shownMs, rows and the
    // other values are set before the printf reads them.
    messages.onModal = [&](QDialog& d) {
      auto& dialog = static_cast<TF_PesquisaGlobal5&>(d);
      dialog.show();
      // repaint paints at once rather than queueing an update, so the time includes drawing the
      // rows.
      dialog.DBGrid1->viewport()->repaint();
      shownMs = Ms(start);
      rows = dialog.rows->rowCount();
      // The first letter of the last product's description: a search that keeps some rows.
      const QString typed = QString::fromStdString(dialog.rows->value(rows - 1, 1).toString()).left(1);
      auto key = Clock::now();
      dialog.Word_Search->setText(typed);
      // The search handler is called directly after setting the text, as a single keystroke would
      // trigger it.
      dialog.B_LocalizaClick();
      dialog.DBGrid1->viewport()->repaint();
      keystrokeMs = Ms(key);
      searched = dialog.rows->rowCount();
      dialog.hide();
      return int(QDialog::Rejected);
    };
    // The word is cleared so a word left from the previous round does not filter the opening list.
    F_PesquisaGlobal5->Word_Search->clear();
    F_PesquisaGlobal5->Open(produtoSql, 1, 2, 1, est03::search::pgWordSearch, "", produto);
    auto direct = Clock::now();
    // The wrapper puts a newline before the closing parenthesis, so a "--" comment at the end of
    // the lookup cannot swallow it.
    const int directRows = ReadAll("SELECT * FROM (\n" + produtoSql.toStdString() + "\n)", produto);
    const double directMs = Ms(direct);
    std::printf(
        "product search: %d rows shown in %.1f ms (query layer alone %.1f ms, %d rows); one keystroke "
        "to redrawn list (%d rows) %.1f ms\n",
        rows, shownMs, directMs, directRows, searched, keystrokeMs);

    // start is reset before the second dialog. The handler reads it by reference.
    start = Clock::now();
    messages.onModal = [&](QDialog& d) {
      auto& dialog = static_cast<TF_PesquisaGlobal5Report&>(d);
      dialog.show();
      // Events still pending after show are handled before the forced repaint and the measurement.
      QApplication::processEvents();
      dialog.DBGrid1->viewport()->repaint();
      shownMs = Ms(start);
      rows = dialog.rows->rowCount();
      auto key = Clock::now();
      dialog.Word_Search->setText("1");
      dialog.B_LocalizaClick();
      dialog.DBGrid1->viewport()->repaint();
      keystrokeMs = Ms(key);
      searched = dialog.rows->rowCount();
      dialog.hide();
      return int(QDialog::Rejected);
    };
    F_PesquisaGlobal5Report->Word_Search->clear();
    // This dialog takes its statement and parameters through parametrosPesquisa before an Open
    // that has no arguments.
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql = enderecoSql;
    F_PesquisaGlobal5Report->parametrosPesquisa.parametros = endereco;
    F_PesquisaGlobal5Report->Open();
    direct = Clock::now();
    const int directAddresses =
        ReadAll("SELECT T.*  FROM (\n" + enderecoSql.toStdString() + "\n) T WHERE T.\"ATIVO\" = 1", endereco);
    std::printf(
        "address search: %d rows shown in %.1f ms (query layer alone %.1f ms, %d rows); keystroke \"1\" "
        "to redrawn list (%d rows) %.1f ms\n",
        rows, shownMs, Ms(direct), directAddresses, searched, keystrokeMs);
  }
  delete F_PesquisaGlobal5;
  delete F_PesquisaGlobal5Report;
  return 0;
}
