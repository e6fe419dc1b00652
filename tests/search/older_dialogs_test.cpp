// The two older search dialogs and the ordering by a column title that the first one uses.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "search/global_search.h"
#include "search/global_search2.h"
#include "tests/search/fixture.h"
#include "tests/support/snapshot.h"

using est03::Variant;
using namespace est03::search;

namespace {

class OlderDialogsTest : public est03::testing::SearchFixture {
 protected:
  // Reads the first column of every row in row order, so a test can compare what the grid shows
  // with an expected list. A model with no rows gives an empty list.
  static QStringList Codes(RowsModel& rows) {
    QStringList codes;
    for (int row = 0; row < rows.rowCount(); ++row) codes << QString::fromStdString(rows.value(row, 0).toString());
    return codes;
  }
};

// Each case runs the same dialog once. The callback checks that the word panel is shown and that
// all seven rows are listed, because the search text is emptied on showing. It then picks a mode,
// types the text and presses Return to filter, and records the codes. Return in the grid then
// closes the dialog on the current row, which is the first one shown.
TEST_F(OlderDialogsTest, PesquisaGlobalBindsTheSearchModeToItsParameter) {
  TF_PesquisaGlobal dialog;
  const struct {
    const char* fault;
    const char* radio;
    const char* text;
    QStringList codes;
  } cases[] = {
      {"contents, upper-cased and trimmed", "RadioButton1", "  carne ", {"5", "7"}},
      {"started by", "RadioButton2", "bov", {"1", "2"}},
      {"ended by", "RadioButton3", "nos", {"1", "3"}},
      {"a quote is searched for", "RadioButton1", "'1'='1", {"6"}},
  };
  // One dialog object serves every case. The statement, ResultField and WordSearch are set again
  // before each Open, so nothing depends on the case before.
  for (const auto& c : cases) {
    QStringList shown;
    OnShow<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) {
      EXPECT_TRUE(d.Panel1->isVisible());
      EXPECT_EQ(d.rows->rowCount(), 7) << "the text is emptied on showing";
      d.findChild<QRadioButton*>(c.radio)->setChecked(true);
      d.Word_Search->setText(c.text);
      QTest::keyClick(d.Word_Search, Qt::Key_Return);
      est03::testing::Snapshot(d, "global_search");
      shown = Codes(*d.rows);
      d.DBGrid1->setFocus();
      QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    // The typed text is bound to :WordSearch according to the chosen mode. In the last case the
    // quote has to reach the parameter as plain text and match only row 6, rather than change the
    // statement.
    dialog.Query.sql().setText(
        "SELECT CODIGO_LINHA, DESCRICAO FROM KOLVA_VEN.LINHA WHERE UPPER(DESCRICAO) LIKE "
        ":WordSearch ORDER BY SEQUENCIAL_LINHA");
    // Column 2 (DESCRICAO) is the value Open returns, which is why the result is compared with
    // GetResults(2).
    dialog.ResultField = 2;
    dialog.WordSearch = true;
    const Variant result = dialog.Open();
    EXPECT_EQ(shown, c.codes) << c.fault;
    // GetResults(1) is the first column of the chosen row, so it must be the first code the search
    // left.
    EXPECT_EQ(dialog.GetResults(1).toString(), c.codes[0].toStdString()) << c.fault;
    EXPECT_EQ(result, dialog.GetResults(2)) << c.fault;
  }
  // With WordSearch off the panel stays hidden. Escape closes the dialog without a choice, so Open
  // returns a null Variant.
  OnShow<TF_PesquisaGlobal>([](TF_PesquisaGlobal& d) {
    EXPECT_FALSE(d.Panel1->isVisible());
    QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
  });
  dialog.WordSearch = false;
  EXPECT_TRUE(dialog.Open().isNull());
  EXPECT_TRUE(errors.empty());
}

// Three clicks on the "Linha" title inside one showing sort by it ascending, then descending, then
// ascending again. Each click rewrites the statement on one line, with an order clause that names
// the column title and a marker comment.
TEST_F(OlderDialogsTest, OrdenaPorColunaAlternatesAndRestoresABrokenStatement) {
  TF_PesquisaGlobal dialog;
  std::vector<std::string> texts;
  std::vector<QStringList> orders;
  OnShow<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) {
    for (int click = 0; click < 3; ++click) {
      OrdenaPorColuna(d.DBGrid1, 1);
      texts.push_back(d.Query.sql().text());
      orders.push_back(Codes(*d.rows));
    }
  });
  dialog.Query.sql().setText(
      "SELECT CODIGO_LINHA \"C\", DESCRICAO \"Linha\"\nFROM KOLVA_VEN.LINHA\nWHERE SEQUENCIAL_LINHA <= :ate\n");
  // The :ate value of 3 keeps three rows, so each order can be checked in full as 1, 2, 3 or 3, 2,
  // 1.
  dialog.Query.paramByName("ate").setAsFloat(3);
  dialog.WordSearch = false;
  dialog.Open();
  ASSERT_EQ(texts.size(), 3u);
  // The newlines become spaces, the WHERE comes back in lower case and the order clause uses the
  // quoted title rather than the field name.
  EXPECT_EQ(texts[0],
            "SELECT CODIGO_LINHA \"C\", DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA  where SEQUENCIAL_LINHA <= :ate "
            "order by \"Linha\" ASC /* ORDER ASC */\n");
  EXPECT_EQ(orders, (std::vector<QStringList>{{"1", "2", "3"}, {"3", "2", "1"}, {"1", "2", "3"}}));
  EXPECT_NE(texts[1].find("DESC /* ORDER DESC */"), std::string::npos);

  // The first "order by" stands in the sub-select: the cut breaks the statement, which is put back.
  const std::string broken =
      "SELECT * FROM (SELECT CODIGO_LINHA \"C\", DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA ORDER BY 1) X\nWHERE "
      "X.\"C\" <> '9'\n";
  std::string after;
  QStringList shown;
  // The statement is cut at its first "order by", which sits inside the sub-select. The broken
  // text fails, the "Erro no filtro!" box is shown, and the original text is put back and reopened
  // with all seven rows.
  OnShow<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) {
    OrdenaPorColuna(d.DBGrid1, 1);
    after = d.Query.sql().text();
    shown = Codes(*d.rows);
  });
  dialog.Query.sql().setText(broken);
  dialog.Open();
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "Erro no filtro!");
  EXPECT_EQ(after, broken);
  EXPECT_EQ(shown.size(), 7);
}

// The operator list offers nine choices and starts on "Contendo". A search that leaves one row
// keeps the dialog open and moves focus to the grid; only Return in the grid closes it and gives
// the result.
TEST_F(OlderDialogsTest, PesquisaGlobal2NeverClosesByItself) {
  TF_PesquisaGlobal2 dialog;
  QStringList operators;
  OnShow<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& d) {
    for (int i = 0; i < d.ComboBox2->count(); ++i) operators << d.ComboBox2->itemText(i);
    EXPECT_EQ(d.ComboBox2->currentText(), "Contendo");
    d.Word_Search->setText("AGUA");
    QTest::keyClick(d.Word_Search, Qt::Key_Return);
    est03::testing::Snapshot(d, "global_search2");
    EXPECT_TRUE(d.isVisible()) << "one row left: still open";
    EXPECT_EQ(d.focusWidget(), d.DBGrid1);
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
  });
  const Variant result = dialog.Open("SELECT SEQUENCIAL_LINHA \"RowId\", DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA",
                                     1, 2, 1, pgWordSearch);
  EXPECT_EQ(operators, (QStringList{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
  EXPECT_EQ(result.toInt(), 4);
  // The search button keeps its caption after a run; the ampersand marks its keyboard mnemonic.
  EXPECT_EQ(dialog.B_Pesquisa->text(), "&Pesquisar");
  EXPECT_TRUE(errors.empty());
}

}  // namespace
