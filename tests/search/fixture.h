// A small embedded host database for the search dialogs, and a way to act inside their modal shows: the
// recorded show makes the dialog visible, runs the test's steps and returns the dialog's result.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/hostdb/host_database.h"
#include "db/hostdb/host_schema.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/error_path.h"
#include "forms/messages.h"

namespace est03::testing {

class SearchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors.push_back(e.what()); });
    database_.attach(db::OpenSqliteDatabase(":memory:", db::HostExtension()));
    db::CreateHostSchema(db::SqliteHandle(database_.connection()));
    for (
        const char* statement : {
            "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, '1', 'BOVINOS')",
            "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (2, '2', "
            "'Bovinos Especial')",
            "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (3, '3', 'suínos')",
            "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (4, '4', 'D''AGUA')",
            "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (5, '5', "
            "'100% CARNE')",
            "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (6, '6', "
            "'AVES'' OR ''1''=''1')",
            "INSERT INTO KOLVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (7, '7', "
            "'10 CARNE')",
            "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (10, 1, "
            "'Central', 1)",
            "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (11, 1, "
            "'Antigo', 0)",
            "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (12, 1, "
            "'Norte', 1)",
            "INSERT INTO KOLVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (20, 2, "
            "'Filial', 1)",
        }) {
      db::Query q;
      q.sql().add(statement);
      q.execSQL();
    }
  }
  void TearDown() override {
    ui::ClearExceptionHandler();
    database_.detach();
  }

  // Every modal show of the dialogs runs steps on the visible dialog and ends with the dialog's result.
  template <typename Dialog>
  void OnShow(std::function<void(Dialog&)> steps) {
    messages.onModal = [steps](QDialog& d) {
      auto& dialog = static_cast<Dialog&>(d);
      dialog.setResult(QDialog::Rejected);
      dialog.show();
      dialog.activateWindow();
      // A list of one row may accept itself as the window shows.
      (void)QTest::qWaitFor(
          [&] { return !dialog.isVisible() || (dialog.windowHandle() && dialog.windowHandle()->isActive()); });
      QApplication::processEvents();
      if (dialog.isVisible()) steps(dialog);
      QApplication::processEvents();
      const int result = dialog.result();
      dialog.hide();
      return result;
    };
  }

  int Count(const std::string& sql) {
    db::Query q;
    q.sql().add(sql);
    q.open();
    return q.field(0).asInteger();
  }

  ui::RecordingMessageService messages;
  std::vector<std::string> errors;
  db::Database database_{"Data_Base"};
};

}  // namespace est03::testing
