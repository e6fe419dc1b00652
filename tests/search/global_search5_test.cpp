// The single-value search dialog on a real embedded database: the comparison builder and the statement
// surgery, then Open, every operator and letter case, text that looks like SQL, ordering, keys, auto-accept,
// cancel and what one call leaves to the next.
#include "search/global_search5.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "forms/language.h"
#include "tests/search/fixture.h"

using est03::Variant;
using namespace est03::search;

namespace {

// The operator's name picks where percent signs go around the trimmed value. Any other entry is
// used as the comparison itself. The value is always bound through :pesquisa_texto_ and never
// written into the statement.
TEST(Predicado, BuildsTheComparisonAndTheBoundValue) {
  const struct {
    const char* fault;
    const char* operador;
    const char* valor;
    std::string sql;
    std::string value;
  } cases[] = {
      {"contains needs percent signs on both sides", "Contendo", "abc", "LIKE :pesquisa_texto_", "%abc%"},
      {"starts-with needs one after", "Iniciado", "abc", "LIKE :pesquisa_texto_", "abc%"},
      {"ends-with needs one before", "Finalizado", "abc", "LIKE :pesquisa_texto_", "%abc"},
      {"the value is trimmed", "Iniciado", "  a b  ", "LIKE :pesquisa_texto_", "a b%"},
      {"other entries are the operator itself", "<=", "5", "<= :pesquisa_texto_", "5"},
      {"a quote stays in the bound value, never in the statement", "=", "D'AGUA", "= :pesquisa_texto_", "D'AGUA"},
  };
  for (const auto& c : cases) {
    // The statement fragment and the bound value are checked separately. For example, "  a b  "
    // with Iniciado becomes "a b%".
    const Comparison got = Predicado(c.operador, c.valor);
    EXPECT_EQ(got.sql, c.sql) << c.fault;
    EXPECT_EQ(got.value, c.value) << c.fault;
  }
}

// Only ASCII letters change: "suínos ç" upper-cased keeps í and ç as they are. ColumnExpression
// double-quotes the name and doubles an inner quote, so a"b becomes "a""b". It wraps the name in
// UPPER for upper case.
TEST(Predicado, LetterCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(CaseValue("suínos ç", LetterCase::Upper), "SUíNOS ç");
  EXPECT_EQ(CaseValue("SUÍNOS", LetterCase::Lower), "suÍnos");
  EXPECT_EQ(CaseValue("MiXo", LetterCase::Identical), "MiXo");
  EXPECT_EQ(ColumnExpression("Descrição", LetterCase::Upper), "UPPER(\"Descrição\")");
  EXPECT_EQ(ColumnExpression("a\"b", LetterCase::Identical), "\"a\"\"b\"");
}

// The search line goes directly after kWhereMarker. A second call replaces that line instead of
// adding another, and the lines after kOrderByMarker stay as they are.
TEST(SearchedStatement, ReplacesTheSearchLineAndKeepsTheOrder) {
  const std::vector<std::string> wrapped = {"SELECT * FROM (", "X", ")", kWhereMarker, kOrderByMarker,
                                            "ORDER BY \"A\""};
  const auto once = SearchedStatement(wrapped, "WHERE 1");
  EXPECT_EQ(once, (std::vector<std::string>{"SELECT * FROM (", "X", ")", kWhereMarker, "WHERE 1", kOrderByMarker,
                                            "ORDER BY \"A\""}));
  EXPECT_EQ(SearchedStatement(once, "WHERE 2"),
            (std::vector<std::string>{"SELECT * FROM (", "X", ")", kWhereMarker, "WHERE 2", kOrderByMarker,
                                      "ORDER BY \"A\""}));
}

// The marker counts only as a real comment. It does not count inside a quoted name, a literal,
// another comment or after "--". A doubled quote inside a quoted name does not end that name.
TEST(SearchedStatement, OnlyCommentsAreMarkers) {
  const struct {
    const char* fault;
    const char* line;
    bool marker;
  } cases[] = {
      {"the marker line", "/* Clausula WHERE */", true},
      {"indented, with text after it", "  /* Clausula WHERE */ AND 1 = 1", true},
      {"inside a quoted name", "ORDER BY \"a /* Clausula WHERE */\"", false},
      {"inside a literal", "SELECT '/* Clausula WHERE */' FROM DUAL", false},
      {"inside another comment", "/* old: /* Clausula WHERE */", false},
      {"after a line comment", "-- /* Clausula WHERE */", false},
      {"after a quoted name with a doubled quote", "SELECT 1 \"a\"\"b\" /* Clausula WHERE */", true},
  };
  for (const auto& c : cases) EXPECT_EQ(est03::ui::HoldsMarker(c.line, kWhereMarker), c.marker) << c.fault;

  // A column named with a marker's text: its search and order lines never count as markers.
  const std::string column = "x /* Clausula WHERE */ /* Clausula ORDER BY */";
  const std::string where = "WHERE " + ColumnExpression(column, LetterCase::Identical) + " = :pesquisa_texto_";
  const std::string order = "ORDER BY " + est03::ui::QuotedIdentifier(column);
  std::vector<std::string> lines = {"SELECT * FROM (", "X", ")", kWhereMarker, kOrderByMarker};
  // Searching, ordering and searching again still leave exactly one search line and one order
  // line. The marker text inside the column name is never taken for a marker.
  lines = SearchedStatement(est03::ui::OrderedStatement(SearchedStatement(lines, where), column), where);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"SELECT * FROM (", "X", ")", kWhereMarker, where, kOrderByMarker, order}));
}

constexpr const char* kLinhas = "SELECT CODIGO_LINHA \"Código\", DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA";

// One dialog is reused for every case. The tests show it keeps some settings from one Open to the
// next.
class PesquisaGlobal5Test : public est03::testing::SearchFixture {
 protected:
  // The codes the list shows, in order.
  static QStringList Codes(TF_PesquisaGlobal5& d) {
    QStringList codes;
    for (int row = 0; row < d.rows->rowCount(); ++row)
      codes << QString::fromStdString(d.rows->value(row, 0).toString());
    return codes;
  }
  TF_PesquisaGlobal5 dialog;
};

// Operators by position: 1 starts with, 2 ends with, 3 contains, 4 equal, 5 less, 6 less or equal,
// 7 greater, 8 greater or equal, 9 different. Comparisons follow byte order, so "less than B"
// finds 100% CARNE, AVES… and 10 CARNE, because digits and A sort before B. Contains "100%" binds
// "%100%%", which misses 10 CARNE. Contains "" binds "%%", which matches all seven rows.
TEST_F(PesquisaGlobal5Test, EveryOperatorAndLetterCaseFiltersTheList) {
  const struct {
    const char* fault;
    int operador;  // 1-based position in the operator list
    const char* radio;
    const char* text;
    QStringList codes;
  } cases[] = {
      {"upper case compares upper-cased column and text", 1, "RadioMaiuscula", "bov", {"1", "2"}},
      {"identical keeps the letter case", 1, "RadioIdentico", "Bov", {"2"}},
      {"lower case compares lower-cased column and text", 1, "RadioMinuscula", "BOV", {"1", "2"}},
      {"ends with, the column upper-cased with its accents", 2, "RadioMaiuscula", "nos", {"1", "3"}},
      {"contains", 3, "RadioMaiuscula", "carne", {"5", "7"}},
      {"a typed percent sign keeps its pattern meaning", 3, "RadioIdentico", "100%", {"5"}},
      {"a typed accented lower-case letter is compared unchanged", 1, "RadioMaiuscula", "suín", {}},
      {"a quote is searched for", 4, "RadioIdentico", "D'AGUA", {"4"}},
      {"SQL in the text is searched for, not run", 4, "RadioIdentico", "AVES' OR '1'='1", {"6"}},
      {"SQL that would end the statement is searched for",
       3,
       "RadioIdentico",
       "'; DELETE FROM KOLVA_VEN.LINHA; --",
       {}},
      {"equal to an empty text matches nothing", 4, "RadioIdentico", "", {}},
      {"contains an empty text matches every row", 3, "RadioIdentico", "", {"1", "2", "3", "4", "5", "6", "7"}},
      {"less than", 5, "RadioIdentico", "B", {"5", "6", "7"}},
      {"less or equal", 6, "RadioIdentico", "BOVINOS", {"1", "5", "6", "7"}},
      {"greater than", 7, "RadioIdentico", "D", {"3", "4"}},
      {"greater or equal", 8, "RadioIdentico", "D'AGUA", {"3", "4"}},
      {"greater or equal excludes the smaller", 8, "RadioIdentico", "E", {"3"}},
      {"different", 9, "RadioIdentico", "BOVINOS", {"2", "3", "4", "5", "6", "7"}},
  };
  // The radio button is found by its object name. The codes are captured inside the show, because
  // the dialog's list closes once Open returns.
  for (const auto& c : cases) {
    QStringList shown;
    OnShow<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
      d.findChild<QRadioButton*>(c.radio)->setChecked(true);
      d.ComboBox2->setCurrentIndex(c.operador - 1);
      d.Word_Search->setText(c.text);
      d.B_LocalizaClick();
      shown = Codes(d);
    });
    // The hook leaves a rejected result, so the result is null unless a single remaining row was
    // accepted at once.
    const Variant result = dialog.Open(kLinhas, 1, 2, 1, pgWordSearch, "");
    EXPECT_EQ(shown, c.codes) << c.fault;
    // One row left is accepted at once; otherwise the window waits.
    EXPECT_EQ(result.isNull(), c.codes.size() != 1) << c.fault;
    if (c.codes.size() == 1) {
      EXPECT_EQ(result.toString(), c.codes[0].toStdString()) << c.fault;
    }
  }
  EXPECT_TRUE(errors.empty());
  // The statement-like texts were only bound as values, so the table still holds seven rows.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KOLVA_VEN.LINHA"), 7);
}

// Searching twice and ordering twice keep a single WHERE line and a single ORDER BY line. A
// repeated title click still gives a plain ascending ORDER BY. The last search replaces "o" with
// "n". Rows containing N, ordered by Linha, are 7 and 5 ("10 " sorts before "100"), then 1 and 2
// ("O" before "o"), then 3.
TEST_F(PesquisaGlobal5Test, SearchingAndOrderingEachKeepOneLineAndCombine) {
  std::vector<std::string> statement;
  QStringList shown;
  OnShow<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
    d.RadioMaiuscula->setChecked(true);
    d.ComboBox2->setCurrentIndex(2);  // Contendo
    d.Word_Search->setText("o");
    d.B_LocalizaClick();
    d.B_LocalizaClick();
    d.DBGrid1TitleClick(1);
    d.DBGrid1TitleClick(1);
    d.Word_Search->setText("n");
    d.B_LocalizaClick();
    for (int i = 0; i < d.Query.sql().count(); ++i) statement.push_back(d.Query.sql()[i]);
    shown = Codes(d);
  });
  dialog.Open(kLinhas, 1, 2, 1, pgWordSearch, "");
  EXPECT_EQ(statement, (std::vector<std::string>{"SELECT * FROM (", kLinhas, ")", kWhereMarker,
                                                 "WHERE UPPER(\"Linha\") LIKE :pesquisa_texto_", kOrderByMarker,
                                                 "ORDER BY \"Linha\""}));
  EXPECT_EQ(shown, (QStringList{"7", "5", "1", "2", "3"}));
}

// The comparison chosen acts the same whatever language its list shows, and the column list keeps the rows'
// column names (they become part of the statement).
TEST_F(PesquisaGlobal5Test, SearchesTheSameInEveryLanguage) {
  for (int language : {est03::ui::kPortuguese, est03::ui::kSpanish, est03::ui::kEnglish}) {
    SCOPED_TRACE(language);
    est03::ui::LanguageDispatcher dispatcher;
    est03::ui::SetMainDispatcher(&dispatcher);
    dispatcher.setActiveLanguage(language);
    std::vector<std::string> statement;
    QStringList shown, operators;
    QString column;
    OnShow<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
      for (int i = 0; i < d.ComboBox2->count(); ++i) operators << d.ComboBox2->itemText(i);
      d.RadioMaiuscula->setChecked(true);
      d.ComboBox2->setCurrentIndex(2);
      d.Word_Search->setText("o");
      d.B_LocalizaClick();
      column = d.ComboBox1->currentText();
      for (int i = 0; i < d.Query.sql().count(); ++i) statement.push_back(d.Query.sql()[i]);
      shown = Codes(d);
    });
    dialog.Open(kLinhas, 1, 2, 1, pgWordSearch, "");
    // The dispatcher is a local variable, so it is detached before this iteration ends and
    // destroys it.
    est03::ui::SetMainDispatcher(nullptr);
    const char* contendo[] = {"Contendo", "Conteniendo", "Containing"};
    // The lookup assumes the language constants count from 1, in the order of the array.
    EXPECT_EQ(operators.at(2).toStdString(), contendo[language - 1]);
    EXPECT_EQ(column, "Linha");
    EXPECT_EQ(statement.at(4), "WHERE UPPER(\"Linha\") LIKE :pesquisa_texto_");
    EXPECT_EQ(shown, (QStringList{"1", "2", "3", "6"}));
  }
}

// The alias holds marker text. The local errors vector hides the fixture's one and collects any
// exception the click throws directly.
TEST_F(PesquisaGlobal5Test, AColumnNamedWithAMarkerSearchesAfterOrdering) {
  const std::string marked =
      "SELECT CODIGO_LINHA \"Código\", DESCRICAO \"Linha /* Clausula WHERE */\" FROM KOLVA_VEN.LINHA";
  std::vector<std::string> statement;
  QStringList shown;
  std::vector<std::string> errors;
  OnShow<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
    d.RadioMaiuscula->setChecked(true);
    d.ComboBox2->setCurrentIndex(2);  // Contendo
    d.Word_Search->setText("o");
    d.B_LocalizaClick();
    d.DBGrid1TitleClick(1);
    d.Word_Search->setText("n");
    try {
      d.B_LocalizaClick();
    } catch (const std::exception& e) {
      errors.push_back(e.what());
    }
    for (int i = 0; i < d.Query.sql().count(); ++i) statement.push_back(d.Query.sql()[i]);
    shown = Codes(d);
  });
  dialog.Open(QString::fromStdString(marked), 1, 2, 1, pgWordSearch, "");
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(statement,
            (std::vector<std::string>{"SELECT * FROM (", marked, ")", kWhereMarker,
                                      "WHERE UPPER(\"Linha /* Clausula WHERE */\") LIKE :pesquisa_texto_",
                                      kOrderByMarker, "ORDER BY \"Linha /* Clausula WHERE */\""}));
  EXPECT_EQ(shown, (QStringList{"7", "5", "1", "2", "3"}));
}

// The trimmed order field sorts the first list by Linha: 7, 5, 6, 1, 2, 4, 3. Row index 1 is
// therefore 5, and the result stays numeric because Seq is an integer column.
TEST_F(PesquisaGlobal5Test, OrderFieldOrdersTheFirstListAndTheResultKeepsItsType) {
  QStringList shown;
  OnShow<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
    shown = Codes(d);
    d.DBGrid1->setCurrentIndex(d.rows->index(1, 0));
    d.B_OK->click();
  });
  const Variant result = dialog.Open("SELECT SEQUENCIAL_LINHA \"Seq\", DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA",
                                     1, 2, 1, pgWordSearch, "  Linha ");
  EXPECT_EQ(shown, (QStringList{"7", "5", "6", "1", "2", "4", "3"}));
  EXPECT_TRUE(result.isNumber());
  EXPECT_EQ(result.toInt(), 5);
  EXPECT_FALSE(dialog.Query.active());
}

// The RowId column at index 0 is hidden and left out of the column list, but it still counts in
// the column positions passed to Open. The result comes from the first row.
TEST_F(PesquisaGlobal5Test, ARowidColumnIsHiddenButCounted) {
  QStringList columns;
  QString chosen;
  bool hidden = false;
  OnShow<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
    for (int i = 0; i < d.ComboBox1->count(); ++i) columns << d.ComboBox1->itemText(i);
    chosen = d.ComboBox1->currentText();
    hidden = d.DBGrid1->isColumnHidden(0);
    d.B_OK->click();
  });
  const Variant result = dialog.Open(
      "SELECT SEQUENCIAL_LINHA \"RowId\", CODIGO_LINHA \"Código\", DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA", 2, 3,
      1, pgWordSearch, "");
  EXPECT_EQ(columns, (QStringList{"Código", "Linha"}));
  EXPECT_EQ(chosen, "Linha");
  EXPECT_TRUE(hidden);
  EXPECT_EQ(result.toString(), "1");
}

TEST_F(PesquisaGlobal5Test, KeysAcceptCancelAndSearch) {
  const struct {
    const char* fault;
    std::function<void(TF_PesquisaGlobal5&)> steps;
    pgStyle style;
    const char* result;  // nullptr: null
  } cases[] = {
      {"Esc cancels", [](TF_PesquisaGlobal5& d) { QTest::keyClick(d.Word_Search, Qt::Key_Escape); }, pgWordSearch,
       nullptr},
      {"Cancela cancels", [](TF_PesquisaGlobal5& d) { d.B_Cancela->click(); }, pgWordSearch, nullptr},
      {"Enter in the list accepts the current row",
       [](TF_PesquisaGlobal5& d) {
         d.DBGrid1->setFocus();
         d.DBGrid1->setCurrentIndex(d.rows->index(2, 0));
         QTest::keyClick(d.DBGrid1, Qt::Key_Return);
       },
       pgWordSearch, "3"},
      {"Enter in the search text searches once and moves to the list, which a second Enter accepts",
       [](TF_PesquisaGlobal5& d) {
         d.Word_Search->setFocus();
         d.Word_Search->setText("bov");
         QTest::keyClick(d.Word_Search, Qt::Key_Return);
         EXPECT_TRUE(d.isVisible());
         EXPECT_EQ(d.rows->rowCount(), 2);
         EXPECT_EQ(d.focusWidget(), d.DBGrid1);
         QTest::keyClick(d.DBGrid1, Qt::Key_Return);
       },
       pgWordSearch, "1"},
      {"F3 searches",
       [](TF_PesquisaGlobal5& d) {
         d.Word_Search->setText("AVES");
         QTest::keyClick(d.Word_Search, Qt::Key_F3);
       },
       pgWordSearch, "6"},
      {"F3 does nothing without the search bar",
       [](TF_PesquisaGlobal5& d) {
         // Without the search bar, focus starts on the grid and F3 does not search, so all seven
         // rows remain.
         EXPECT_FALSE(d.Panel1->isVisible());
         EXPECT_EQ(d.focusWidget(), d.DBGrid1);
         d.Word_Search->setText("AVES");
         QTest::keyClick(d.DBGrid1, Qt::Key_F3);
         EXPECT_EQ(d.rows->rowCount(), 7);
         d.B_Cancela->click();
       },
       pgSingle, nullptr},
      {"a double click accepts", [](TF_PesquisaGlobal5& d) { d.DBGrid1DblClick(); }, pgWordSearch, "1"},
      {"OK on an empty list gives null",
       [](TF_PesquisaGlobal5& d) {
         // "nada" leaves no rows, so OK returns null instead of a code.
         d.Word_Search->setText("nada");
         d.B_LocalizaClick();
         d.B_OK->click();
       },
       pgWordSearch, nullptr},
  };
  for (const auto& c : cases) {
    OnShow<TF_PesquisaGlobal5>(c.steps);
    // The search text is kept across calls, as the next test shows, so it is cleared here to keep
    // one case's text from filtering the next.
    dialog.Word_Search->clear();
    const Variant result = dialog.Open(kLinhas, 1, 2, 1, c.style, "");
    if (c.result)
      EXPECT_EQ(result.toString(), c.result) << c.fault;
    else
      EXPECT_TRUE(result.isNull()) << c.fault;
  }
  EXPECT_TRUE(errors.empty());
}

// The first call cancels after a lower-case search for "bov". The second call is expected to list
// all seven rows again, with "bov" selected in a focused search box and the lower-case choice
// still set.
TEST_F(PesquisaGlobal5Test, TheSearchTextAndLetterCaseStayForTheNextCallWhichStartsUnfiltered) {
  OnShow<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& d) {
    d.RadioMinuscula->setChecked(true);
    d.Word_Search->setText("bov");
    d.B_LocalizaClick();
    d.B_Cancela->click();
  });
  dialog.Open(kLinhas, 1, 2, 1, pgWordSearch, "");
  int rows = 0;
  QString selected;
  bool lower = false;
  OnShow<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
    rows = d.rows->rowCount();
    selected = d.Word_Search->selectedText();
    lower = d.RadioMinuscula->isChecked();
    EXPECT_EQ(d.focusWidget(), d.Word_Search);
    EXPECT_TRUE(d.B_Localiza->isEnabled());
  });
  dialog.Open(kLinhas, 1, 2, 3, pgWordSearch, "");
  EXPECT_EQ(rows, 7);
  EXPECT_EQ(selected, "bov");
  EXPECT_TRUE(lower);
  EXPECT_EQ(dialog.ComboBox2->currentText(), "Contendo");
}

// :ate bound to 3 limits the list to codes 1 to 3. After a search for "o" and an ordering, the
// list still holds only those codes, so the parameter is bound again whenever the statement
// reopens.
TEST_F(PesquisaGlobal5Test, StatementParametersAreBoundOnEveryOpening) {
  QStringList first;
  QStringList searched;
  OnShow<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
    first = Codes(d);
    d.ComboBox2->setCurrentIndex(2);
    d.Word_Search->setText("o");
    d.B_LocalizaClick();
    d.DBGrid1TitleClick(1);
    searched = Codes(d);
  });
  dialog.Open(
      "SELECT CODIGO_LINHA \"Código\", DESCRICAO \"Linha\" FROM KOLVA_VEN.LINHA WHERE SEQUENCIAL_LINHA "
      "<= :ate",
      1, 2, 1, pgWordSearch, "", {{"ate", Variant(3.0)}});
  EXPECT_EQ(first, (QStringList{"1", "2", "3"}));
  EXPECT_EQ(searched, (QStringList{"1", "2", "3"}));
}

TEST_F(PesquisaGlobal5Test, FailuresReachTheErrorHandlerOrTheCaller) {
  // A failing statement throws to the caller before any modal show is recorded.
  EXPECT_ANY_THROW(dialog.Open("SELECT NADA FROM TABELA_INEXISTENTE", 1, 1, 1, pgWordSearch, ""));
  EXPECT_TRUE(messages.modalShows.empty());

  bool open = false;
  int rows = -1;
  OnShow<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
    // With no column chosen, the F3 search fails. The test expects the error to reach the handler
    // once while the dialog stays open with an empty list.
    d.ComboBox1->setCurrentIndex(-1);
    d.Word_Search->setText("x");
    QTest::keyClick(d.Word_Search, Qt::Key_F3);
    open = d.isVisible();
    rows = d.rows->rowCount();
  });
  dialog.Open(kLinhas, 1, 2, 1, pgWordSearch, "");
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(open);
  EXPECT_EQ(rows, 0);
}

}  // namespace
