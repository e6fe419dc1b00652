// The check-box search dialog (status filter, single and multiple selection, reset parameters) and the
// multiple-selection dialog (grid selection, select all, a search drops the selection) on a real database.
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "search/global_search5_report.h"
#include "search/multiple_selection_search5.h"
#include "tests/search/fixture.h"

using est03::Variant;
using namespace est03::search;

namespace {

// Lists company 1's storerooms through the bound :empresa. With the fixture data this gives 10
// (active), 11 (inactive) and 12 (active). Storeroom 20 belongs to company 2 and never appears.
// The tests expect the ATIVO column, at index 2, to be hidden from the grid and left out of the
// column list.
constexpr const char* kAlmoxarifados =
    "SELECT CODIGO_ALMOXARIFADO \"Código\", NOME \"Descrição\", ATIVO FROM KOLVA_MAT.ALMOXARIFADO WHERE "
    "CODIGO_EMPRESA = :empresa ORDER BY CODIGO_ALMOXARIFADO";

// One report dialog is reused across cases and Open calls. The tests show that Open empties Sql
// and parametros afterwards, so each opening needs Prepare first.
class CheckBoxSearchTest : public est03::testing::SearchFixture {
 protected:
  // Reads column field of every model row as text, in model order, so expectations compare the
  // list exactly as it is shown.
  static QStringList Codes(TF_PesquisaGlobal5Report& d, int field) {
    QStringList codes;
    for (int row = 0; row < d.rows->rowCount(); ++row)
      codes << QString::fromStdString(d.rows->value(row, field).toString());
    return codes;
  }
  // Reloads the statement and binds empresa to 1. It must run before every Open because the
  // previous call leaves Sql and parametros empty.
  void Prepare(const char* sql = kAlmoxarifados) {
    dialog.parametrosPesquisa.Sql = sql;
    dialog.parametrosPesquisa.parametros = {{"empresa", Variant(1)}};
  }
  TF_PesquisaGlobal5Report dialog;
};

// The list first opens with only the active rows, 10 and 12. Each case then sets both boxes, and
// the expected list, row colour, result and message count follow from that choice.
TEST_F(CheckBoxSearchTest, TheStatusBoxesFilterAndPaintTheRows) {
  const struct {
    const char* fault;
    bool ativos;
    bool inativos;
    QStringList codes;  // null: the message, list unchanged
  } cases[] = {
      {"only active rows", true, false, {"10", "12"}},
      {"only inactive rows (one row is accepted at once)", false, true, {"11"}},
      {"both: every row", true, true, {"10", "11", "12"}},
      {"neither: the message, the list stays", false, false, {"10", "12"}},
  };
  // Each case prepares again and clears the recorded boxes, so the count below sees only this
  // case's message.
  for (const auto& c : cases) {
    Prepare();
    QStringList shown;
    bool painted = false;
    messages.boxes.clear();
    OnShow<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
      EXPECT_TRUE(d.pnlAtivo->isVisible());
      EXPECT_EQ(Codes(d, 0), (QStringList{"10", "12"})) << "the list opens with the active rows";
      d.chkAtivos->setChecked(c.ativos);
      d.chkInativos->setChecked(c.inativos);
      // The filter is applied by calling the click handler once, after both boxes hold the case's
      // values.
      d.chkInativosClick();
      shown = Codes(d, 0);
      // painted keeps the verdict of the last red row. With active rows only, no row is red and it
      // stays false. When 11 is listed, it ends true only if 11 is the last red row.
      for (int row = 0; row < d.rows->rowCount(); ++row)
        if (d.rows->data(d.rows->index(row, 1), Qt::ForegroundRole).value<QColor>() == QColor(Qt::red))
          painted = d.rows->value(row, 0).toString() == "11";
    });
    // The show hook leaves a rejected result, so Open returns a value only when exactly one row
    // remained and was accepted at once. For example, inactive-only leaves just 11.
    const auto chosen = dialog.Open();
    EXPECT_EQ(shown, c.codes) << c.fault;
    EXPECT_EQ(painted, c.inativos) << c.fault << ": only the inactive row is red";
    EXPECT_EQ(chosen.has_value(), c.codes.size() == 1) << c.fault;
    // Ticking neither box is expected to raise one message, and the list keeps 10 and 12.
    EXPECT_EQ(messages.boxes.size(), c.ativos || c.inativos ? 0u : 1u) << c.fault;
    if (!c.ativos && !c.inativos) {
      EXPECT_EQ(messages.boxes[0].text,
                QString::fromUtf8("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    }
  }
  // The handler installed in SetUp collects routed exceptions, so an empty list means no case
  // raised one.
  EXPECT_TRUE(errors.empty());
}

TEST_F(CheckBoxSearchTest, SingleSelectionReturnsTheCurrentRowAndResetsTheParameters) {
  Prepare();
  // Operator 2 shows as "Finalizado". After Open the test expects DefaultOperator to be back at 3.
  dialog.parametrosPesquisa.DefaultOperator = 2;
  QStringList columns;
  OnShow<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
    for (int i = 0; i < d.ComboBox1->count(); ++i) columns << d.ComboBox1->itemText(i);
    EXPECT_EQ(d.ComboBox2->currentText(), "Finalizado");
    EXPECT_TRUE(d.DBGrid1->isColumnHidden(2)) << "the status column is hidden";
    EXPECT_FALSE(d.pnlMultiplasSelecao->isVisible());
    // Row index 1 is code 12, because only the active rows 10 and 12 are listed.
    d.DBGrid1->setCurrentIndex(d.rows->index(1, 0));
    d.B_OK->click();
  });
  // Accepting also resets the parameters: Sql and parametros come back empty, the operator returns
  // to 3 and the query is closed.
  EXPECT_EQ(dialog.Open(), QStringList{"12"});
  EXPECT_EQ(columns, (QStringList{"Código", "Descrição"}));
  EXPECT_TRUE(dialog.parametrosPesquisa.Sql.isEmpty());
  EXPECT_TRUE(dialog.parametrosPesquisa.parametros.empty());
  EXPECT_EQ(dialog.parametrosPesquisa.DefaultOperator.toInt(), 3);
  EXPECT_FALSE(dialog.Query.active());

  // A second opening is cancelled with Escape. It gives no value, and Sql is cleared on cancel as
  // well.
  Prepare();
  OnShow<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_FALSE(dialog.Open().has_value());
  EXPECT_TRUE(dialog.parametrosPesquisa.Sql.isEmpty());
}

// Among company 1's active rows, "nor" leaves only Norte (12), which is returned as soon as the
// search runs. The reopened dialog keeps that text, so its list is filtered to the same single
// row.
TEST_F(CheckBoxSearchTest, TheKeptSearchTextFiltersTheNextListAndOneRowReturnsAtOnce) {
  Prepare();
  OnShow<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report& d) {
    d.Word_Search->setText("nor");
    d.B_LocalizaClick();
  });
  EXPECT_EQ(dialog.Open(), QStringList{"12"});
  Prepare();
  // The fixture runs steps only if the dialog is still visible after its wait. Reaching them means
  // the one-row list did not accept itself.
  OnShow<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report&) { ADD_FAILURE() << "the window waited"; });
  EXPECT_EQ(dialog.Open(), QStringList{"12"});
  EXPECT_TRUE(errors.empty());
}

// No show steps are registered here. The statement names a missing table, Open gives no value and
// no message box is recorded, yet Sql is still cleared.
TEST_F(CheckBoxSearchTest, ErrorsWhilePreparingAreNotShown) {
  dialog.parametrosPesquisa.Sql = "SELECT X FROM TABELA_INEXISTENTE";
  EXPECT_FALSE(dialog.Open().has_value());
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_TRUE(dialog.parametrosPesquisa.Sql.isEmpty());
}

// The constant SEL column comes first and acts as the tick column. SEQUENCIAL_LINHA <= 4 keeps
// codes 1 to 4, in sequence order.
constexpr const char* kMarcaveis =
    "SELECT 0 SEL, CODIGO_LINHA \"Código\", DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA WHERE SEQUENCIAL_LINHA <= 4 "
    "ORDER BY SEQUENCIAL_LINHA";

TEST_F(CheckBoxSearchTest, MultipleSelectionReturnsTheTickedRowsInOrder) {
  const struct {
    const char* fault;
    std::function<void(TF_PesquisaGlobal5Report&)> ticks;
    QStringList codes;
  } cases[] = {
      {"no tick, several rows: an empty list", [](TF_PesquisaGlobal5Report&) {}, {}},
      {"select all", [](TF_PesquisaGlobal5Report& d) { d.b_SelecionarTodos->click(); }, {"1", "2", "3", "4"}},
      {"select all, then none",
       [](TF_PesquisaGlobal5Report& d) {
         d.b_SelecionarTodos->click();
         d.b_DesmarcarTodos->click();
       },
       {}},
      {"a tick, then invert",
       [](TF_PesquisaGlobal5Report& d) {
         // Row index 2 is code 3. Inverting leaves every other row ticked, so the result is 1, 2
         // and 4.
         d.rows->setData(d.rows->index(2, 0), Qt::Checked, Qt::CheckStateRole);
         d.b_InverterSelecao->click();
       },
       {"1", "2", "4"}},
      {"ticks in any order come back in the list's order",
       [](TF_PesquisaGlobal5Report& d) {
         // Ticks are set on rows 3 and then 0, but the result follows the list's order: 1, then 4.
         d.rows->setTicked(3, true);
         d.rows->setTicked(0, true);
       },
       {"1", "4"}},
  };
  // Both parameters are set again before every Open, because a finished call leaves Sql empty.
  for (const auto& c : cases) {
    dialog.parametrosPesquisa.Sql = kMarcaveis;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    OnShow<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
      EXPECT_TRUE(d.pnlMultiplasSelecao->isVisible());
      EXPECT_FALSE(d.pnlAtivo->isVisible());
      EXPECT_EQ(d.ComboBox1->findText("SEL"), -1);
      EXPECT_EQ(d.ComboBox1->currentText(), "Linha");
      // An empty search shows all four rows, so each case's ticks start from the full list
      // whatever text an earlier case kept.
      d.Word_Search->clear();
      d.B_LocalizaClick();
      c.ticks(d);
      d.B_OK->click();
    });
    EXPECT_EQ(dialog.Open(), c.codes) << c.fault;
  }
  // A one-row list returns its row without a tick; a double click ticks and accepts.
  dialog.parametrosPesquisa.Sql = kMarcaveis;
  dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
  OnShow<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report& d) {
    // Row index 1 is code 2. The double click ticks it and accepts, so the result is 2.
    d.DBGrid1->setCurrentIndex(d.rows->index(1, 1));
    d.cxGrid1DBTableView1DblClick();
  });
  EXPECT_EQ(dialog.Open(), QStringList{"2"});
  EXPECT_TRUE(errors.empty());
  // Seven rows remain in the table, so no case wrote to it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KOLVA_VEN.LINHA"), 7);
}

// Each case below builds its own dialog, so nothing carries over between them.
class MultipleSelectionTest : public est03::testing::SearchFixture {};

// The statement lists all seven fixture rows ordered by code, so row index n is code n+1.
TEST_F(MultipleSelectionTest, TheSelectedRowsAreReturned) {
  const char* sql = "SELECT CODIGO_LINHA \"Código\", DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA ORDER BY 1";
  const struct {
    const char* fault;
    std::function<void(TF_PesquisaMultiplaSelecao5&)> steps;
    std::optional<QStringList> codes;
  } cases[] = {
      {"OK with nothing selected: an empty list", [](TF_PesquisaMultiplaSelecao5& d) { d.B_OK->click(); },
       QStringList{}},
      {"one selected row",
       [](TF_PesquisaMultiplaSelecao5& d) {
         // Row index 2 is code 3.
         d.DBGrid1->selectRow(2);
         d.B_OK->click();
       },
       QStringList{"3"}},
      {"select all returns every row in order",
       [](TF_PesquisaMultiplaSelecao5& d) {
         d.B_SelecionarTudo->click();
         d.B_OK->click();
       },
       QStringList{"1", "2", "3", "4", "5", "6", "7"}},
      {"rows selected with Ctrl",
       [](TF_PesquisaMultiplaSelecao5& d) {
         // Select with Rows adds each row to the current selection. Selecting 6 and then 2 still
         // returns them in list order.
         d.DBGrid1->selectionModel()->select(d.rows->index(5, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
         d.DBGrid1->selectionModel()->select(d.rows->index(1, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
         d.B_OK->click();
       },
       QStringList{"2", "6"}},
      {"a search drops the selection",
       [](TF_PesquisaMultiplaSelecao5& d) {
         // After select all, a search reloads the list and the selection is dropped, so OK returns
         // an empty list.
         d.B_SelecionarTudo->click();
         d.Word_Search->setText("o");
         d.B_LocalizaClick();
         d.B_OK->click();
       },
       QStringList{}},
      {"an ordering drops the selection",
       [](TF_PesquisaMultiplaSelecao5& d) {
         d.B_SelecionarTudo->click();
         // Ordering by a column title also reloads the list and drops the selection.
         d.DBGrid1TitleClick(1);
         d.B_OK->click();
       },
       QStringList{}},
      {"a search that leaves one row returns it",
       [](TF_PesquisaMultiplaSelecao5& d) {
         // Only D'AGUA (4) contains AGUA. Return runs the search, and the one remaining row is
         // returned without pressing OK.
         d.Word_Search->setText("AGUA");
         QTest::keyClick(d.Word_Search, Qt::Key_Return);
       },
       QStringList{"4"}},
      {"cancel", [](TF_PesquisaMultiplaSelecao5& d) { QTest::keyClick(d.DBGrid1, Qt::Key_Escape); }, std::nullopt},
  };
  for (const auto& c : cases) {
    // The steps are registered before the fresh dialog opens. Cancelling with Escape yields no
    // list, which is different from an empty one.
    OnShow<TF_PesquisaMultiplaSelecao5>(c.steps);
    TF_PesquisaMultiplaSelecao5 dialog;
    EXPECT_EQ(dialog.Open(sql, 1, 2, 3, pgWordSearchMultiplaSelecao, ""), c.codes) << c.fault;
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
