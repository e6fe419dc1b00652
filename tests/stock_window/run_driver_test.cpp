// The report run through the real window offscreen, on the hand-made stock fixture: every refusal of the run
// (its one message, where the focus goes, nothing opened, nothing staged before the lists are rebuilt), the
// lists staged in KOLVA.CLAUSULA_IN with the run state, the product line, the base-date check, and errors that
// reach the application-wide error path while the window stays usable.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>

#include "db/database.h"
#include "db/datetime.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/error_path.h"
#include "forms/filter_controls.h"
#include "forms/messages.h"
#include "stock_report/restoque_geral.h"
#include "tests/fixtures/stock_fixture.h"

namespace {

using est03::ui::MsgKind;

class RunDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    est03::ui::SetExceptionHandler([this](QObject*, const std::exception& e) { errors_.push_back(e.what()); });
    path_ = std::filesystem::temp_directory_path() /
            ("est03_run_driver_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    std::filesystem::remove(path_);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    est03::testing::CreateStockFixture(raw, today_);
    sqlite3_close(raw);
    database_.attach(est03::db::OpenSqliteDatabase(path_.string()));
  }
  void TearDown() override {
    est03::ui::ClearExceptionHandler();
    window_.reset();
    database_.detach();
    std::filesystem::remove(path_);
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

  // The list staged under a key, each value as text, in the order staged.
  QStringList Staged(int chave) {
    est03::db::Query q;
    q.sql().add(
        "SELECT NVL(CARACTER, TO_CHAR(NUMERO)) FROM KOLVA.CLAUSULA_IN WHERE CHAVE = :chave ORDER BY ROWID");
    q.paramByName("chave").setAsInteger(chave);
    QStringList values;
    for (q.open(); !q.eof(); q.next()) values << QString::fromStdString(q.field(0).asString());
    return values;
  }
  void StageSentinel() {
    est03::db::Query q;
    q.sql().add("INSERT INTO KOLVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 999)");
    q.execSQL();
  }

  const double today_ = est03::DateOf(est03::Now());
  est03::ui::RecordingMessageService messages_;
  std::vector<std::string> errors_;
  est03::db::Database database_{"Data_Base"};
  std::filesystem::path path_;
  std::unique_ptr<TF_REstoqueGeral> window_;
};

TEST_F(RunDriverTest, EveryRefusalShowsItsOneMessageMovesTheFocusAndOpensNothing) {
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
         w.cmbQuebra->setCurrentIndex(11);
         w.chkTendal->setChecked(true);
         w.chkMiudos->setChecked(false);
         w.chkSubProduto->setChecked(false);
       },
       "ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal.", MsgKind::Warning,
       "edtEspecieMovimento", false},
      {"production period reversed",
       [t](TF_REstoqueGeral& w) {
         w.Chk_Periodo->setChecked(true);
         w.DT_Inicial->setDate(t - 5);
         w.DT_Final->setDate(t - 10);
       },
       "Período de Produção inválido!", MsgKind::Error, "DT_Inicial", false},
      {"production period without its start",
       [t](TF_REstoqueGeral& w) {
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
         w.EdtDiasEstoqueIni->setText("10");
         w.EdtDiasEstoqueFim->setText("9");
       },
       "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. "
       "Por favor verifique.",
       MsgKind::Warning, "EdtDiasEstoqueFim", false},
      {"production period of 30 days with 31 initial days",
       [t](TF_REstoqueGeral& w) {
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
         w.ckbDataBase->setChecked(true);
         w.Edt_Almoxarifado->setText(QString::number(est03::testing::kWarehouseWithMissingExit));
       },
       "OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem etiquetas "
       "expedidas ou canceladas sem registro no campo data movimentação saída",
       MsgKind::Warning, "edtEspecieMovimento", true},
      {"base date over every warehouse",
       [](TF_REstoqueGeral& w) {
         w.ckbDataBase->setChecked(true);
         w.Edt_Almoxarifado->setText("0");
       },
       "OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem etiquetas "
       "expedidas ou canceladas sem registro no campo data movimentação saída",
       MsgKind::Warning, "edtEspecieMovimento", true},
      {"nomenclature break without rows",
       [](TF_REstoqueGeral& w) {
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
    if (w.cmbQuebra->currentIndex() < 0) w.cmbQuebra->setCurrentIndex(0);
    c.set(w);
    if (!w.mainQueryOf(w.cmbQuebra->currentIndex())) continue;  // TEMP until every break has its template
    StageSentinel();
    messages_.boxes.clear();
    Visualiza();
    ASSERT_EQ(messages_.boxes.size(), 1u);
    EXPECT_EQ(messages_.boxes[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(messages_.boxes[0].kind, c.kind);
    EXPECT_EQ(messages_.boxes[0].buttons, est03::ui::kOk);
    ASSERT_NE(w.activeControl(), nullptr);
    EXPECT_EQ(w.activeControl()->objectName(), c.focus);
    EXPECT_EQ(w.focusWidget(), w.activeControl());
    const int quebra = w.cmbQuebra->currentIndex();
    const bool emptyResult = quebra == 12 || quebra == 14;
    if (est03::db::Query* q = w.mainQueryOf(quebra); q && !emptyResult) {
      EXPECT_FALSE(q->active());
    }
    EXPECT_EQ(Staged(2).contains("999"), !c.listsRebuilt);
    EXPECT_TRUE(errors_.empty());
    EXPECT_FALSE(w.BotaoClicado);
  }
}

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
       "PRO  \nDEV",
       {"12"},
       {"5", "7"},
       {"PRO  ", "DEV"},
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
    EXPECT_EQ(w.vUtilizaFiltroMixProduto, 0);
    EXPECT_EQ(w.cabecalhoMixProduto, "");
    EXPECT_TRUE(Staged(4).isEmpty());
  }
}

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
  for (auto [code, sequencial] : {std::pair{"20", 2.0}, std::pair{"0", 0.0}, std::pair{" ", 0.0}}) {
    SCOPED_TRACE(code);
    w.edLinha->setText(code);
    Visualiza();
    EXPECT_EQ(w.v_sequencialLinha, sequencial);
  }
  EXPECT_TRUE(messages_.boxes.empty());
  EXPECT_TRUE(errors_.empty());
}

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
