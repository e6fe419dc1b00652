// The report run through the real window offscreen, on the hand-made stock fixture: every refusal of the run
// (its one message, where the focus goes, nothing opened, nothing staged before the lists are rebuilt), the
// lists staged in KOLVA.CLAUSULA_IN with the run state, the product line, the base-date check, and errors that
// reach the application-wide error path while the window stays usable.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

#include "db/datetime.h"
#include "db/query.h"
#include "forms/filter_controls.h"
#include "forms/messages.h"
#include "stock_report/report_window.h"
#include "tests/stock_window/fixture_window.h"
#include "tests/support/stock_fixture.h"

namespace {

using est03::ui::MsgKind;

// Adds to the window fixture direct reads and writes of KOLVA.CLAUSULA_IN, where the run stages
// its lists. As the staging test reads them, key 1 holds the slaughter lots, 2 the SIF codes, 3
// the movement kinds and 4 the mix products.
class RunDriverTest : public FixtureWindowTest {
 protected:
  // The list staged under a key, each value as text, in the order staged.
  QStringList Staged(int chave) {
    est03::db::Query q;
    // NVL takes CARACTER when it is set and NUMERO as text otherwise, so numeric and text values
    // compare as the same strings. Rows come back ordered by ROWID.
    q.sql().add(
        "SELECT NVL(CARACTER, TO_CHAR(NUMERO)) FROM KOLVA.CLAUSULA_IN WHERE CHAVE = :chave ORDER BY ROWID");
    q.paramByName("chave").setAsInteger(chave);
    QStringList values;
    for (q.open(); !q.eof(); q.next()) values << QString::fromStdString(q.field(0).asString());
    return values;
  }
  // Puts value 999 under SIF key 2 before a run. If the run clears and restages its lists, the
  // value is gone afterwards; this is how the refusal test tells whether the lists were rebuilt.
  void StageSentinel() {
    est03::db::Query q;
    q.sql().add("INSERT INTO KOLVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 999)");
    q.execSQL();
  }
};

TEST_F(RunDriverTest, EveryRefusalShowsItsOneMessageMovesTheFocusAndOpensNothing) {
  // Each case holds its filter changes, the one message text and kind expected, the objectName of
  // the control that must get the focus, and whether the lists were already rebuilt when the
  // refusal came.
  const double t = today_;
  const struct {
    const char* name;
    std::function<void(TF_REstoqueGeral&)> set;
    const char* message;
    MsgKind kind;
    const char* focus;
    bool listsRebuilt;  // the refusal comes after the lists were cleared and staged again
  } cases[] = {
      {"mix ticked without its code", [](TF_REstoqueGeral& w) { w.ckbMixProduto->setChecked(true); },
       "ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique.", MsgKind::Warning,
       "edtEspecieMovimento", false},
      {"slaughter break with the opening classes", [](TF_REstoqueGeral& w) { w.cmbQuebra->setCurrentIndex(11); },
       "ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal.", MsgKind::Warning,
       "edtEspecieMovimento", false},
      {"slaughter break with Tendal and Desossa",
       [](TF_REstoqueGeral& w) {
         // Desossa keeps its opening tick here. With Tendal added, the classes are still not
         // Tendal alone, so the break is refused.
         w.cmbQuebra->setCurrentIndex(11);
         w.chkTendal->setChecked(true);
         w.chkMiudos->setChecked(false);
         w.chkSubProduto->setChecked(false);
       },
       "ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal.", MsgKind::Warning,
       "edtEspecieMovimento", false},
      {"production period reversed",
       [t](TF_REstoqueGeral& w) {
         // A start five days back and an end ten days back put the start after the end; this is
         // refused with the focus on the start date.
         w.Chk_Periodo->setChecked(true);
         w.DT_Inicial->setDate(t - 5);
         w.DT_Final->setDate(t - 10);
       },
       "Período de Produção inválido!", MsgKind::Error, "DT_Inicial", false},
      {"production period without its start",
       [t](TF_REstoqueGeral& w) {
         // Only the end is set and the start is not; the same message and focus follow, as they do
         // when only the end is missing.
         w.Chk_Periodo->setChecked(true);
         w.DT_Final->setDate(t);
       },
       "Período de Produção inválido!", MsgKind::Error, "DT_Inicial", false},
      {"production period without its end",
       [t](TF_REstoqueGeral& w) {
         w.Chk_Periodo->setChecked(true);
         w.DT_Inicial->setDate(t - 3);
       },
       "Período de Produção inválido!", MsgKind::Error, "DT_Inicial", false},
      {"packing period without its end",
       [t](TF_REstoqueGeral& w) {
         w.chk_dataEmbalagem->setChecked(true);
         w.DT_EmbalagemInicio->setDate(t - 5);
       },
       "Período de Embalagem inválido!", MsgKind::Error, "DT_EmbalagemInicio", false},
      {"packing period reversed",
       [t](TF_REstoqueGeral& w) {
         w.chk_dataEmbalagem->setChecked(true);
         w.DT_EmbalagemInicio->setDate(t - 1);
         w.DT_EmbalagemFim->setDate(t - 2);
       },
       "Período de Embalagem inválido!", MsgKind::Error, "DT_EmbalagemInicio", false},
      {"initial stock days empty", [](TF_REstoqueGeral& w) { w.EdtDiasEstoqueIni->setText(" "); },
       "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique.",
       MsgKind::Warning, "EdtDiasEstoqueIni", false},
      {"final stock days empty", [](TF_REstoqueGeral& w) { w.EdtDiasEstoqueFim->setText(""); },
       "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique.", MsgKind::Warning,
       "EdtDiasEstoqueFim", false},
      {"final stock days below the initial",
       [](TF_REstoqueGeral& w) {
         // Final days of 9 below initial days of 10 are refused on the final-days field.
         w.EdtDiasEstoqueIni->setText("10");
         w.EdtDiasEstoqueFim->setText("9");
       },
       "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. "
       "Por favor verifique.",
       MsgKind::Warning, "EdtDiasEstoqueFim", false},
      {"production period of 30 days with 31 initial days",
       [t](TF_REstoqueGeral& w) {
         // A 30-day production period turns the final stock days into 30, which the 31 initial
         // days exceed. The refusal is therefore the final-below-initial one, on
         // EdtDiasEstoqueFim.
         w.Chk_Periodo->setChecked(true);
         w.DT_Inicial->setDate(t - 30);
         w.DT_Final->setDate(t);
         w.EdtDiasEstoqueIni->setText("31");
       },
       "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. "
       "Por favor verifique.",
       MsgKind::Warning, "EdtDiasEstoqueFim", false},
      {"base date over the warehouse with a missing exit",
       [](TF_REstoqueGeral& w) {
         // kWarehouseWithMissingExit is the fixture's warehouse whose shipped or cancelled labels
         // lack an exit date. This check comes after the lists were staged.
         w.ckbDataBase->setChecked(true);
         w.Edt_Almoxarifado->setText(QString::number(est03::testing::kWarehouseWithMissingExit));
       },
       "OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem etiquetas "
       "expedidas ou canceladas sem registro no campo data movimentação saída",
       MsgKind::Warning, "edtEspecieMovimento", true},
      {"base date over every warehouse",
       [](TF_REstoqueGeral& w) {
         // Warehouse 0 covers every warehouse, including that one, so the base date is refused the
         // same way.
         w.ckbDataBase->setChecked(true);
         w.Edt_Almoxarifado->setText("0");
       },
       "OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem etiquetas "
       "expedidas ou canceladas sem registro no campo data movimentação saída",
       MsgKind::Warning, "edtEspecieMovimento", true},
      {"nomenclature break without rows",
       [](TF_REstoqueGeral& w) {
         // 5000 initial days leave no row. Breaks 12 and 14 report the empty result after their
         // query has run, each with its own wording and kind.
         w.cmbQuebra->setCurrentIndex(12);
         w.EdtDiasEstoqueIni->setText("5000");
       },
       "Não existe dados para Impressão", MsgKind::Warning, "edtEspecieMovimento", true},
      {"chamber-and-address break without rows",
       [](TF_REstoqueGeral& w) {
         w.cmbQuebra->setCurrentIndex(14);
         w.EdtDiasEstoqueIni->setText("5000");
       },
       "Atenção! Para os parâmetros informados não existe dados para ser impresso!", MsgKind::Information,
       "edtEspecieMovimento", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TF_REstoqueGeral& w = Open();
    // A window whose break combo has no selection is put on break 0 before the case's own changes.
    if (w.cmbQuebra->currentIndex() < 0) w.cmbQuebra->setCurrentIndex(0);
    c.set(w);
    // The sentinel is staged after the case's changes, and the message list is emptied just before
    // the run, so only this run's boxes and staging are checked.
    StageSentinel();
    messages_.boxes.clear();
    Visualiza();
    // Expects exactly one box, of the given kind with the OK button only, and the named control
    // both active and holding the focus.
    ASSERT_EQ(messages_.boxes.size(), 1u);
    EXPECT_EQ(messages_.boxes[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(messages_.boxes[0].kind, c.kind);
    EXPECT_EQ(messages_.boxes[0].buttons, est03::ui::kOk);
    ASSERT_NE(w.activeControl(), nullptr);
    EXPECT_EQ(w.activeControl()->objectName(), c.focus);
    EXPECT_EQ(w.focusWidget(), w.activeControl());
    const int quebra = w.cmbQuebra->currentIndex();
    // Breaks 12 and 14 refuse only after their main query opened empty, so the check that nothing
    // was opened applies to the other refusals only.
    const bool emptyResult = quebra == 12 || quebra == 14;
    if (!emptyResult) {
      EXPECT_FALSE(w.mainQueryOf(quebra)->active());
    }
    // The sentinel survives exactly when the refusal came before the lists were rebuilt.
    EXPECT_EQ(Staged(2).contains("999"), !c.listsRebuilt);
    EXPECT_TRUE(errors_.empty());
    // BotaoClicado stays false after every refusal.
    EXPECT_FALSE(w.BotaoClicado);
  }
}

// With a period from 30 days back to today, the run sets the final stock days to 30 and raises no
// message.
TEST_F(RunDriverTest, TheProductionPeriodSetsTheFinalStockDaysFromTheServersDay) {
  TF_REstoqueGeral& w = Open();
  w.Chk_Periodo->setChecked(true);
  w.DT_Inicial->setDate(today_ - 30);
  w.DT_Final->setDate(today_);
  Visualiza();
  EXPECT_EQ(w.EdtDiasEstoqueFim->text(), "30");
  EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(RunDriverTest, ListsAreStagedUnderTheirKeysWithTheRunState) {
  // Each case holds the text typed in the lot, SIF and movement-kind fields, the values each key
  // must hold, the three use flags, the SIF and kind headers, and the warnings in order.
  const struct {
    const char* name;
    const char* lots;
    const char* sifs;
    const char* kinds;
    QStringList lotRows, sifRows, kindRows;
    double lotFlag, sifFlag, kindFlag;
    const char* sifHeader;
    const char* kindHeader;
    QStringList warnings;
  } cases[] = {
      {"values with a blank line between",
       "12\n",
       "5\n\n 7 ",
       "PRO  \n DEV",
       {"12"},
       {"5", "7"},
       {"PRO", "DEV"},
       1,
       1,
       1,
       "5, 7",
       "PRO, DEV",
       {}},
      {"lists of blanks only", "  ", " \n\n ", "", {}, {}, {}, 0, 0, 0, "<Todos>", "<Todos>", {}},
      {"a line that is no number",
       "",
       "5\nabc\n7",
       "",
       {},
       {"5", "7"},
       {},
       0,
       1,
       0,
       "5, 7",
       "<Todos>",
       {"Campo Inválido: abc"}},
      {"every line invalid",
       "x1",
       "x",
       "",
       {},
       {},
       {},
       1,
       1,
       0,
       "",
       "<Todos>",
       {"Campo Inválido: x1", "Campo Inválido: x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TF_REstoqueGeral& w = Open();
    w.memoLoteAbate->setPlainText(c.lots);
    w.MemoSIF->setPlainText(c.sifs);
    w.edtEspecieMovimento->setPlainText(c.kinds);
    messages_.boxes.clear();
    Visualiza();
    EXPECT_TRUE(errors_.empty());
    QStringList warnings;
    // Warnings are compared as the box texts, in the order shown.
    for (const auto& box : messages_.boxes) warnings << box.text;
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(Staged(1), c.lotRows);
    EXPECT_EQ(Staged(2), c.sifRows);
    EXPECT_EQ(Staged(3), c.kindRows);
    EXPECT_EQ(w.vUtilizaFiltroLote, c.lotFlag);
    EXPECT_EQ(w.vUtilizaFiltroSIF, c.sifFlag);
    EXPECT_EQ(w.vUtilizaFiltroEspecieMovimento, c.kindFlag);
    EXPECT_EQ(w.cabecalhoSIF, c.sifHeader);
    EXPECT_EQ(w.cabecalhoEspecieMovimento, c.kindHeader);
    // No mix is ticked in these cases, so its flag stays 0, its header stays empty and key 4 stays
    // unstaged.
    EXPECT_EQ(w.vUtilizaFiltroMixProduto, 0);
    EXPECT_EQ(w.cabecalhoMixProduto, "");
    EXPECT_TRUE(Staged(4).isEmpty());
  }
}

// Mix 1 stages its one product, 215, under key 4 and fills the mix name field and header. The SIF
// filter keeps working beside it.
TEST_F(RunDriverTest, TheMixStagesItsProductsAndTheNextRunStartsClean) {
  TF_REstoqueGeral& w = Open();
  w.ckbMixProduto->setChecked(true);
  w.edtMixProduto->setFocus();
  w.edtMixProduto->setText("1");
  w.MemoSIF->setPlainText("700");
  Visualiza();
  EXPECT_TRUE(messages_.boxes.empty());
  EXPECT_EQ(w.txtMixProduto->text(), "MIX TESTE");
  EXPECT_EQ(Staged(4), QStringList{"215"});
  EXPECT_EQ(w.vUtilizaFiltroMixProduto, 1);
  EXPECT_EQ(w.cabecalhoMixProduto, "1 - MIX TESTE");
  EXPECT_EQ(w.vUtilizaFiltroSIF, 1);

  w.ckbMixProduto->setChecked(false);
  w.MemoSIF->clear();
  Visualiza();
  EXPECT_TRUE(Staged(4).isEmpty());
  EXPECT_TRUE(Staged(2).isEmpty());
  EXPECT_EQ(w.vUtilizaFiltroMixProduto, 0);
  EXPECT_EQ(w.vUtilizaFiltroSIF, 0);
  EXPECT_EQ(w.cabecalhoMixProduto, "");
  EXPECT_EQ(w.cabecalhoSIF, "<Todos>");
}

TEST_F(RunDriverTest, TheProductLineResolvesToItsInternalNumber) {
  TF_REstoqueGeral& w = Open();
  // Line code 20 resolves to internal number 2, while code 0 and a blank code both give 0; none of
  // them raises a message or an error.
  for (auto [code, sequencial] : {std::pair{"20", 2.0}, std::pair{"0", 0.0}, std::pair{" ", 0.0}}) {
    SCOPED_TRACE(code);
    w.edLinha->setText(code);
    Visualiza();
    EXPECT_EQ(w.v_sequencialLinha, sequencial);
  }
  EXPECT_TRUE(messages_.boxes.empty());
  EXPECT_TRUE(errors_.empty());
}

// Warehouse 20 has every exit recorded, so the base date passes and its flag is 1.
TEST_F(RunDriverTest, TheBaseDateIsAllowedOverAWarehouseWhoseExitsAreRecorded) {
  TF_REstoqueGeral& w = Open();
  w.ckbDataBase->setChecked(true);
  w.Edt_Almoxarifado->setText("20");
  Visualiza();
  EXPECT_TRUE(messages_.boxes.empty()) << messages_.boxes[0].text.toStdString();
  EXPECT_EQ(w.vUtilizaFiltroDataBase, 1);

  // A warehouse that is no number is checked as every warehouse and shown as "0".
  w.Edt_Almoxarifado->setText("x");
  Visualiza();
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_TRUE(messages_.boxes[0].text.startsWith(QString::fromUtf8("OPERAÇÃO NÃO PERMITIDA!")));
  EXPECT_EQ(w.Edt_Almoxarifado->text(), "0");
}

// Each case leaves a field in a state the run does not refuse with a message. Its error text
// reaches errors_, no box appears and BotaoClicado stays false.
TEST_F(RunDriverTest, UnforeseenErrorsReachTheErrorPathAndTheWindowStaysUsable) {
  const struct {
    const char* name;
    std::function<void(TF_REstoqueGeral&)> set;
    const char* error;
  } cases[] = {
      {"a line code that does not exist", [](TF_REstoqueGeral& w) { w.edLinha->setText("99"); },
       "Linha de Produto '99' não cadastrada"},
      {"stock days that are no number", [](TF_REstoqueGeral& w) { w.EdtDiasEstoqueFim->setText("9-9"); },
       "'9-9' não é um valor de ponto flutuante válido"},
      {"a conservation code that is no number",
       [](TF_REstoqueGeral& w) {
         w.cmbQuebra->setCurrentIndex(0);
         w.edtConservacao->setText("a");
       },
       "'a' não é um valor de ponto flutuante válido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TF_REstoqueGeral& w = Open();
    c.set(w);
    // errors_ is emptied after the setter so that only the run's own errors count.
    errors_.clear();
    Visualiza();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], c.error);
    EXPECT_TRUE(messages_.boxes.empty());
    EXPECT_FALSE(w.BotaoClicado);

    // The next run, with the field mended, runs to its end.
    w.edLinha->setText("0");
    w.EdtDiasEstoqueFim->setText("9999");
    w.edtConservacao->setText("0");
    w.cmbQuebra->setCurrentIndex(0);
    errors_.clear();
    Visualiza();
    EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_[0]);
    EXPECT_TRUE(messages_.boxes.empty());
    EXPECT_TRUE(w.mainQueryOf(0)->active());
  }
}

}  // namespace

namespace {

// The values the run binds on each break's main query before its handler switches the segments; the
// chamber-and-address template binds everything itself and is left to its handler's tests.
TEST_F(RunDriverTest, EachBreakGetsTheParametersOfTheRun) {
  // Runs breaks 0 through 16 with the same filters, skipping the chamber-and-address break, and
  // checks the parameters bound on each main query.
  for (int quebra = 0; quebra <= 16; ++quebra) {
    if (quebra == TF_REstoqueGeral::kQuebraCamaraEndereco) continue;
    SCOPED_TRACE(quebra);
    TF_REstoqueGeral& w = Open();
    w.cmbQuebra->setCurrentIndex(quebra);
    w.edt_empresa->setText("1");
    w.Edt_Almoxarifado->setText("10");
    w.edCamara->setText("1");
    w.edContrato->setText("7");
    // A product typed as 0101 is bound as 101.
    w.EdtProduto->setText("0101");
    w.edtConservacao->setText("1");
    w.chkTendal->setChecked(true);
    w.chkMiudos->setChecked(false);
    w.chkSubProduto->setChecked(false);
    // Break 11 needs Tendal alone, so Desossa is also unticked there. On every other break Desossa
    // keeps its opening tick, which is why P_DESOSSA is expected as 1.
    if (quebra == 11) w.chkDesossa->setChecked(false);
    w.grpbxProducaoBloqueada->setItemIndex(1);
    w.MemoSIF->setPlainText("100");
    w.ckbDataBase->setChecked(true);
    w.edtDataBase->setDate(today_ - 3);
    w.Chk_Periodo->setChecked(true);
    w.DT_Inicial->setDate(today_ - 30);
    w.DT_Final->setDate(today_);
    Visualiza();
    EXPECT_TRUE(errors_.empty());
    est03::db::Query& q = *w.mainQueryOf(quebra);
    // Break 11 leaves P_DESOSSA, P_MIUDO, P_SUBPRODUTO and FILTRA_DATA_BASE unbound. Breaks 4, 7,
    // 8 and 13 bind AGRUPA_SIF and AGRUPA_VALIDADE: AGRUPA_SIF is 1 only on break 8 and
    // AGRUPA_VALIDADE only on break 7, with 0 elsewhere.
    const bool classificacao = quebra == 11;
    const bool agrupa = quebra == 4 || quebra == 7 || quebra == 8 || quebra == 13;
    // Values are compared as doubles and dates as day counts. P_DIA_ESTOQUE_FIM is 30 from the
    // 30-day production period, P_LINHA is 0 from the untouched line field, and P_MIUDO and
    // P_SUBPRODUTO are 0 from their unticked boxes.
    const struct {
      const char* name;
      bool bound;
      double value;
    } expected[] = {
        {"P_CODIGO_EMPRESA", true, 1},
        {"P_CODIGO_PRODUTO", true, 101},
        {"P_LINHA", true, 0},
        {"P_CAMARA", true, 1},
        {"P_CONTRATO", true, 7},
        {"P_DATA_INICIAL", true, today_ - 30},
        {"P_DATA_FINAL", true, today_},
        {"P_DIA_ESTOQUE_INI", true, 0},
        {"P_DIA_ESTOQUE_FIM", true, 30},
        {"P_TENDAL", true, 1},
        {"P_DESOSSA", !classificacao, 1},
        {"P_MIUDO", !classificacao, 0},
        {"P_SUBPRODUTO", !classificacao, 0},
        {"FILTRA_SIF", true, 1},
        {"FILTRA_PROD_BLOQ", true, 1},
        {"DATA_BASE", true, today_ - 3},
        {"P_ID_TIPO_CONSERVACAO", true, 1},
        // The slaughter classification keeps its 'G' rows to the released ones even at a base date.
        {"FILTRA_DATA_BASE", !classificacao, 1},
        {"AGRUPA_SIF", agrupa, quebra == 8 ? 1.0 : 0.0},
        {"AGRUPA_VALIDADE", agrupa, quebra == 7 ? 1.0 : 0.0},
    };
    for (const auto& e : expected) {
      SCOPED_TRACE(e.name);
      est03::db::Param* p = q.findParam(e.name);
      if (!e.bound) {
        // A name that should be unbound may be missing from the query or present but left unbound;
        // either passes.
        EXPECT_TRUE(!p || !p->bound());
        continue;
      }
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->bound());
      EXPECT_EQ(p->value().toDouble(), e.value);
    }
    // The base date is bound as a date-time and the period start as a plain date.
    EXPECT_EQ(q.findParam("DATA_BASE")->dataType(), est03::db::ParamType::DateTime);
    EXPECT_EQ(q.findParam("P_DATA_INICIAL")->dataType(), est03::db::ParamType::Date);
  }
}

// With the base date ticked but empty, the run over warehouse 10 still goes through. Q_Linha, read
// directly here, gets a null DATA_BASE while FILTRA_DATA_BASE is still 1.
TEST_F(RunDriverTest, ABaseDateTickedButEmptyIsSentAsNull) {
  TF_REstoqueGeral& w = Open();
  w.cmbQuebra->setCurrentIndex(0);
  w.ckbDataBase->setChecked(true);
  w.Edt_Almoxarifado->setText("10");
  Visualiza();
  EXPECT_TRUE(messages_.boxes.empty());
  est03::db::Query& q = w.Q_Linha;
  ASSERT_TRUE(q.active());
  EXPECT_TRUE(q.findParam("DATA_BASE")->value().isNull());
  EXPECT_EQ(q.findParam("FILTRA_DATA_BASE")->value().toDouble(), 1);
}

}  // namespace
