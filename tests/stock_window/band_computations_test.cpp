// The band computations through the real window offscreen, on the hand-made stock fixture: the page header's
// echo of the filter panel (titles by type, production period, base date, blocked production, codes), the
// product layout's columns by break, and the box lists of the analytic type split by "Agrupar Etiquetas
// Endereçadas", all read from the page model of the printed layout.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "db/database.h"
#include "db/datetime.h"
#include "db/hostdb/host_database.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/filter_controls.h"
#include "forms/messages.h"
#include "forms/preview.h"
#include "report/query_pipeline.h"
#include "report/report.h"
#include "report/viewer.h"
#include "stock_report/report_window.h"
#include "stock_report/stock_layouts.h"
#include "tests/support/stock_fixture.h"
#include "tests/support/temporary_files.h"
#include "tools/demo_db/logo_bmp.h"

namespace {

using est03::report::Document;
using est03::report::Report;

// Every test gets its own hand-made host database file in a temporary folder. The window is built
// by Open, so a test can start again from a fresh panel.
class BandComputationsTest : public testing::Test {
 protected:
  // The fixture is written with today_ as its reference day before the database is attached, so
  // the window's queries find it complete.
  void SetUp() override {
    est03::testing::CreateStockFixture(path_, today_);
    database_.attach(est03::db::OpenSqliteDatabase(path_.string(), est03::db::HostExtension()));
  }
  // The window and its queries are released first, while the connection they use is still
  // attached.
  void TearDown() override {
    window_.reset();
    database_.detach();
  }

  // Each call replaces the previous window, so no setting from an earlier case carries over. The
  // panel starts on company 1, report type index 1 (the synthetic title) and the first break.
  TF_REstoqueGeral& Open() {
    window_ = std::make_unique<TF_REstoqueGeral>();
    window_->FormCreate();
    window_->show();
    window_->edt_empresa->setText("1");
    window_->rgTipoRelatorio->setItemIndex(1);
    window_->cmbQuebra->setCurrentIndex(0);
    return *window_;
  }

  // Opens the main query of the chosen break as a run does, then prints its layout with the computations
  // bound; `after` changes the panel between the two, as the header reads it when the page prints.
  Document Print(const std::function<void(TF_REstoqueGeral&)>& after = {}) {
    TF_REstoqueGeral& w = *window_;
    // openMainQuery gives null when the run cannot start. Any message box recorded on the way
    // fails the test, even when a query did open.
    est03::db::Query* main = w.openMainQuery();
    EXPECT_NE(main, nullptr);
    for (const auto& box : messages_.boxes) ADD_FAILURE() << box.text.toStdString();
    // An empty Document lets Page1 and All return nothing instead of failing.
    if (!main) return {};
    // The change runs after the main query has opened but before PrepareReport. This way it
    // reaches only what the header reads at print time.
    if (after) after(w);
    est03::report::Report& report = w.PrepareReport(*main);
    Document doc;
    EXPECT_NO_THROW(report.generate(doc));
    return doc;
  }

  // Texts go through doc.text, so computed texts such as page numbers come out as they print. A
  // document with no pages gives an empty list.
  static QStringList Page1(const Document& doc) {
    QStringList texts;
    if (doc.pageCount() == 0) return texts;
    for (const est03::report::TextItem& t : doc.pages[0].texts) texts << doc.text(doc.pages[0], t);
    return texts;
  }
  static QStringList All(const Document& doc) {
    QStringList texts;
    for (const est03::report::Page& p : doc.pages)
      for (const est03::report::TextItem& t : p.texts) texts << doc.text(p, t);
    return texts;
  }
  // Compares the stored text, not doc.text, and returns the left edge of the first match on page
  // 0, or -1 when none matches. pages.at throws when there is no page.
  static double LeftOf(const Document& doc, const QString& text) {
    for (const est03::report::TextItem& t : doc.pages.at(0).texts)
      if (t.text == text) return t.rect.left();
    return -1;
  }

  // The date part of the current moment, as a day number. Periods and the base date are built from
  // it.
  const double today_ = est03::DateOf(est03::Now());
  est03::ui::RecordingMessageService messages_;
  est03::db::Database database_{"Data_Base"};
  // folder_ is declared before path_ because path_ is built from it, and members are initialised
  // in declaration order.
  est03::testing::TemporaryFolder folder_{"bands"};
  std::filesystem::path path_ = folder_.file("host.db");
  std::unique_ptr<TF_REstoqueGeral> window_;
};

TEST_F(BandComputationsTest, TheHeaderEchoesThePanel) {
  const double t = today_;
  // The expected echo of a period that starts 400 days before today: both days in dd/mm/yyyy form,
  // joined by " a ".
  const QString period = QString::fromStdString(est03::FormatDateTime("dd/mm/yyyy", t - 400)) +
                         QStringLiteral(" a ") + QString::fromStdString(est03::FormatDateTime("dd/mm/yyyy", t));
  const struct {
    const char* name;
    std::function<void(TF_REstoqueGeral&)> set;
    QStringList shown, hidden;
  } cases[] = {
      {"stock date, synthetic title and days by default",
       {},
       {"Estoque Físico por Linha de Produto (Sintético)", "Estoque em:", "0 à 9999",
        "Listar Caixas com produção \"Bloqueada\""},
       {"Produção:", "Data Base:", "Embalagem:", "Mix de Produto:"}},
      {"analytic title",
       [](TF_REstoqueGeral& w) { w.rgTipoRelatorio->setItemIndex(0); },
       {"Estoque Físico por Linha de Produto (Analítico)"},
       {"Estoque Físico por Linha de Produto (Sintético)"}},
      {"a production period replaces the stock date",
       [t](TF_REstoqueGeral& w) {
         w.Chk_Periodo->setChecked(true);
         w.DT_Inicial->setDate(t - 400);
         w.DT_Final->setDate(t);
       },
       {"Produção:", period},
       {"Estoque em:"}},
      {"a base date hides the stock date",
       [t](TF_REstoqueGeral& w) {
         w.ckbDataBase->setChecked(true);
         w.edtDataBase->setDate(t);
       },
       {"Data Base:", QString::fromStdString(est03::FormatDateTime("dd/mm/yyyy", t))},
       {"Estoque em:"}},
      {"blocked production not listed",
       [](TF_REstoqueGeral& w) { w.grpbxProducaoBloqueada->setItemIndex(1); },
       {},
       {"Listar Caixas com produção \"Bloqueada\""}},
      {"blocked production only",
       [](TF_REstoqueGeral& w) { w.grpbxProducaoBloqueada->setItemIndex(2); },
       {"Listar Caixas somente com produção \"Bloqueada\""},
       {"Listar Caixas com produção \"Bloqueada\""}},
      {"a code echoes with its description",
       [](TF_REstoqueGeral& w) {
         // A code set with its label text prints as "code - label".
         w.edCamara->setText("0");
         w.lblCamara->setText("<Todas>");
       },
       {"0 - <Todas>"},
       {}},
  };
  // Each case opens a fresh window. A case with an empty function prints the defaults.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    const QStringList page = Page1(Print(c.set));
    for (const QString& s : c.shown) EXPECT_TRUE(page.contains(s)) << s.toStdString();
    for (const QString& s : c.hidden) EXPECT_FALSE(page.contains(s)) << s.toStdString();
  }
}

// The header's logo is the session company's picture when the host keeps a BMP for it; a company without a
// picture, or with bytes that are no picture, prints without one.
TEST_F(BandComputationsTest, TheHeaderShowsTheCompanyLogo) {
  // The picture is matched by its decoded size, so the expected size comes from QImage reading the
  // same bytes.
  const std::string bmp = est03::demo::DrawLogoBmp(0x2E7D32, "UM");
  const QSize logoSize = QImage::fromData(reinterpret_cast<const uchar*>(bmp.data()), int(bmp.size())).size();
  ASSERT_FALSE(logoSize.isEmpty());
  const struct {
    const char* name;
    std::optional<std::string> logo;
    int shown;
  } cases[] = {{"a BMP picture", bmp, 1}, {"no picture", std::nullopt, 0}, {"bytes that are no picture", "xx", 0}};
  est03::db::Query session;
  // The session company is set once; every case then changes that company's stored picture.
  session.sql().add("BEGIN KOLVA.PKG_KOLVA.SET_EMPRESA(1); END;");
  session.execSQL();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    est03::db::Query update;
    update.sql().add("UPDATE KOLVA_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 1");
    // The Blob type is set before the value. In the no-picture case no value is bound at all.
    update.paramByName("logo").setDataType(est03::db::ParamType::Blob);
    if (c.logo) update.paramByName("logo").setAsBlob(*c.logo);
    update.execSQL();
    Open();
    const Document doc = Print();
    ASSERT_GT(doc.pageCount(), 0);
    int shown = 0;
    // Only pictures of the logo's exact size count, so other pictures on the page are ignored.
    for (const est03::report::PictureItem& p : doc.pages[0].pictures) shown += p.image.size() == logoSize;
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(BandComputationsTest, TheProductLayoutPlacesItsColumnsByBreak) {
  // The left margin, added to each expected offset. EXPECT_DOUBLE_EQ allows only rounding-level
  // differences, so the layout's positions must add up exactly.
  const double margin = 6.35;
  const struct {
    int quebra;
    const char* title;
    bool sif, validade;
    double diasProducao, diasValidade;
  } cases[] = {
      {7, "Estoque Físico Produto, Data Produção e Validade (Sintético)", false, true, 126.6, 149.9},
      {8, "Estoque Físico Produto, Data Produção e SIF (Sintético)", true, false, 119.8, 143.2},
      {4, "Estoque Físico por Produto e Data de Produção (Sintético)", false, false, 104.9, 126.9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quebra);
    TF_REstoqueGeral& w = Open();
    // The break is chosen after Open, which puts the combo on index 0.
    w.cmbQuebra->setCurrentIndex(c.quebra);
    const Document doc = Print();
    const QStringList page = Page1(doc);
    EXPECT_TRUE(page.contains(c.title));
    // contains matches whole texts, so this looks for the "SIF" column head itself.
    EXPECT_EQ(page.contains("SIF"), c.sif);
    EXPECT_EQ(page.contains("Data Validade"), c.validade);
    EXPECT_DOUBLE_EQ(LeftOf(doc, "Dias Produção"), margin + c.diasProducao);
    EXPECT_DOUBLE_EQ(LeftOf(doc, "Dias Validade"), margin + c.diasValidade);
  }
}

// Every case sets the break, the report type and the grouping box together, because Open resets
// all three.
TEST_F(BandComputationsTest, AnalyticListsSplitByGroupingTheAddressedBoxes) {
  // List titles, counted apart from the header's block captions (one "Não Endereçadas" and "Endereçadas" on
  // every page of the layouts with the three blocks).
  const struct {
    const char* name;
    int quebra;
    int tipo;
    bool agrupar;
    bool etiquetas, naoEnderecadas, enderecadas;
  } cases[] = {
      {"synthetic: no list", 0, 1, true, false, false, false},
      {"analytic: every box under Etiquetas", 0, 0, false, true, false, false},
      {"analytic, grouped: two lists", 0, 0, true, false, true, true},
      {"chamber: one list whatever the grouping", 5, 0, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TF_REstoqueGeral& w = Open();
    w.cmbQuebra->setCurrentIndex(c.quebra);
    w.rgTipoRelatorio->setItemIndex(c.tipo);
    w.chkAgruparEnderecadas->setChecked(c.agrupar);
    const Document doc = Print();
    const QStringList all = All(doc);
    const qsizetype pages = doc.pageCount();
    EXPECT_EQ(all.contains("Etiquetas"), c.etiquetas);
    // The layouts with three blocks print "Não Endereçadas" and "Endereçadas" once per page as
    // captions. A count above the page count means a list title was printed as well.
    EXPECT_EQ(all.count("Não Endereçadas") > pages, c.naoEnderecadas);
    EXPECT_EQ(all.count("Endereçadas") > pages, c.enderecadas);
  }
}

// The tool-bar buttons: Visualiza shows the pages in the preview window, modally, on the screen device with
// printing to a file allowed; Imprime prints through the printer's dialog. The dialogs are recorded, not shown.
TEST_F(BandComputationsTest, VisualizaPreviewsAndImprimePrints) {
  TF_REstoqueGeral& w = Open();
  int pages = -1;
  // Every modal dialog goes through this hook instead of being shown. For the preview, the viewer
  // is generated here so its page count can be read, and Rejected closes the dialog at once.
  messages_.onModal = [&](QDialog& dialog) {
    if (auto* preview = qobject_cast<TF_Preview*>(&dialog)) {
      preview->ppViewer1->generate();
      pages = preview->ppViewer1->document().pageCount();
    }
    return int(QDialog::Rejected);
  };
  w.B_Visualiza->click();
  ASSERT_EQ(messages_.modalShows.size(), 1u);
  EXPECT_EQ(messages_.modalShows[0].className, "TF_Preview");
  EXPECT_GT(pages, 0);
  // The preview run leaves the report set up for the screen, with printing to a file allowed.
  ASSERT_TRUE(w.ppReport);
  EXPECT_EQ(w.ppReport->deviceType, est03::report::DeviceType::Screen);
  EXPECT_TRUE(w.ppReport->allowPrintToFile);
  EXPECT_EQ(w.findChildren<TF_Preview*>().size(), 0) << "the preview window is released when it closes";

  // The printer's dialog is the second modal one. The hook rejects it too, yet the report is
  // already set for the printer device.
  w.B_Imprime->click();
  ASSERT_EQ(messages_.modalShows.size(), 2u);
  EXPECT_EQ(messages_.modalShows[1].className, "QPrintDialog");
  EXPECT_EQ(w.ppReport->deviceType, est03::report::DeviceType::Printer);
  EXPECT_TRUE(messages_.boxes.empty());
}

}  // namespace
