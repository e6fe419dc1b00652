// The report window offscreen on the hand-made stock fixture (tests/support): a fresh database file per test,
// the window opened as the host opens it, Visualiza pressed through the window's guard, and the messages and
// errors of the run recorded.
#pragma once

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/datetime.h"
#include "db/hostdb/host_database.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/error_path.h"
#include "forms/messages.h"
#include "stock_report/report_window.h"
#include "tests/support/stock_fixture.h"
#include "tests/support/temporary_files.h"

class FixtureWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    est03::ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors_.push_back(e.what()); });
    est03::testing::CreateStockFixture(path_, today_);
    database_.attach(est03::db::OpenSqliteDatabase(path_.string(), est03::db::HostExtension()));
  }
  void TearDown() override {
    est03::ui::ClearExceptionHandler();
    window_.reset();
    database_.detach();
  }

  TF_REstoqueGeral& Open() {
    window_ = std::make_unique<TF_REstoqueGeral>();
    window_->FormCreate();
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // The fields are set as the cases need them while a list without exit handling has the focus.
    window_->setActiveControl(window_->MemoSIF);
    return *window_;
  }
  // The user's click on Visualiza, through the window's guard.
  void Visualiza() { window_->B_Visualiza->click(); }
  // A date of the fixture as the window shows it.
  std::string Day(int offset) const { return est03::FormatDateTime("dd/mm/yyyy", today_ + offset); }

  const double today_ = est03::DateOf(est03::Now());
  est03::ui::RecordingMessageService messages_;
  std::vector<std::string> errors_;
  est03::db::Database database_{"Data_Base"};
  est03::testing::TemporaryFolder folder_{"fixture_window"};
  std::filesystem::path path_ = folder_.file("host.db");
  std::unique_ptr<TF_REstoqueGeral> window_;
};
