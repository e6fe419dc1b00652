// The report window in the host's three languages: every text of every widget (captions, hints, list items,
// titles) walked after the window is shown in Spanish and in English must have its translation, keep no
// Portuguese and fit its widget; the messages follow the language; Portuguese brings back the window's texts.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <functional>
#include <memory>

#include "forms/accounting_inconsistencies.h"
#include "forms/error_dialog.h"
#include "forms/export_dialog.h"
#include "forms/language.h"
#include "forms/preview.h"
#include "forms/window_texts.h"
#include "search/global_search.h"
#include "search/global_search2.h"
#include "search/global_search5.h"
#include "search/global_search5_report.h"
#include "search/multiple_selection_search5.h"
#include "tests/stock_window/fixture_window.h"

namespace {

using est03::ui::LanguageDispatcher;
using est03::ui::WindowText;
using est03::ui::WindowTexts;

// Letters and words that Spanish and English never write.
bool LooksPortuguese(const QString& text) {
  static const QRegularExpression portuguese(R"([ãõçÃÕÇ]|\bnão\b|\bNão\b|ção\b|ções\b|\bde Produto\b)");
  return portuguese.match(text).hasMatch();
}

// A translation is cut when its widget shows less of it than the Portuguese text needed: the caption needs
// more room than the widget has and more than the Portuguese caption took.
bool Cut(const WindowText& t) {
  QWidget* widget = t.widget;
  if (!widget->isVisible() || t.where.endsWith(".toolTip")) return false;
  const QFontMetrics metrics = widget->fontMetrics();
  const auto advance = [&](QString text) { return metrics.horizontalAdvance(text.remove(QLatin1Char('&'))); };
  if (advance(t.shown) <= advance(t.original)) return false;
  if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap())
    return label->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored &&
           label->width() < label->minimumSizeHint().width();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->width() < button->sizeHint().width();
  return false;
}

// Every text of a window walked in Spanish or English: translated, no Portuguese left, not cut.
void ExpectTranslatedAndWhole(const std::vector<WindowText>& texts) {
  for (const WindowText& t : texts) {
    EXPECT_TRUE(t.translated) << t.where.toStdString() << ": " << t.original.toStdString();
    EXPECT_FALSE(LooksPortuguese(t.shown)) << t.where.toStdString() << ": " << t.shown.toStdString();
    EXPECT_FALSE(Cut(t)) << t.where.toStdString() << ": " << t.shown.toStdString();
  }
}

class WindowLanguageTest : public FixtureWindowTest {
 protected:
  void SetUp() override {
    FixtureWindowTest::SetUp();
    est03::ui::SetMainDispatcher(&dispatcher_);
  }
  void TearDown() override {
    FixtureWindowTest::TearDown();
    est03::ui::SetMainDispatcher(nullptr);
  }
  LanguageDispatcher dispatcher_;
};

TEST_F(WindowLanguageTest, EveryTextOfTheWindowIsTranslatedAndFits) {
  for (int language : {est03::ui::kSpanish, est03::ui::kEnglish}) {
    SCOPED_TRACE(language);
    dispatcher_.setActiveLanguage(language);
    TF_REstoqueGeral& w = Open();
    const std::vector<WindowText> texts = WindowTexts(w);
    EXPECT_GT(texts.size(), 60u);
    ExpectTranslatedAndWhole(texts);
    window_.reset();
  }
}

// The other windows of the module as they open: the preview, the error dialog with its listing of accounting
// inconsistencies, the export dialog and the search dialogs.
TEST_F(WindowLanguageTest, EveryOtherWindowIsTranslatedAndFits) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
  } windows[] = {
      {"TF_Preview", [] { return std::make_unique<TF_Preview>(); }},
      {"TF_Erro", [] { return std::make_unique<TF_Erro>(); }},
      {"TF_ProcessarContabilizacaoInconsistencia",
       [] { return std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(); }},
      {"TF_RelatorioExportar", [] { return std::make_unique<TF_RelatorioExportar>(); }},
      {"TF_PesquisaGlobal", [] { return std::make_unique<TF_PesquisaGlobal>(); }},
      {"TF_PesquisaGlobal2", [] { return std::make_unique<TF_PesquisaGlobal2>(); }},
      {"TF_PesquisaGlobal5", [] { return std::make_unique<TF_PesquisaGlobal5>(); }},
      {"TF_PesquisaGlobal5Report", [] { return std::make_unique<TF_PesquisaGlobal5Report>(); }},
      {"TF_PesquisaMultiplaSelecao5", [] { return std::make_unique<TF_PesquisaMultiplaSelecao5>(); }},
  };
  for (int language : {est03::ui::kSpanish, est03::ui::kEnglish}) {
    dispatcher_.setActiveLanguage(language);
    for (const auto& window : windows) {
      SCOPED_TRACE(std::string(window.name) + " in language " + std::to_string(language));
      std::unique_ptr<QWidget> w = window.make();
      w->show();
      QCoreApplication::processEvents();  // the layouts give the translated captions their room
      const std::vector<WindowText> texts = WindowTexts(*w);
      EXPECT_FALSE(texts.empty());
      ExpectTranslatedAndWhole(texts);
    }
  }
}

TEST_F(WindowLanguageTest, TextsFollowTheLanguageBothWays) {
  TF_REstoqueGeral& w = Open();
  const struct {
    int language;
    const char* label;
    const char* item;
    const char* check;
  } cases[] = {
      {est03::ui::kSpanish, "Almacén", "por Fecha de Producción", "Menudencias"},
      {est03::ui::kEnglish, "Warehouse", "by Production Date", "Offal"},
      {est03::ui::kPortuguese, "Almoxarifado", "por Data de Produção", "Miúdos"},
      {est03::ui::kEnglish, "Warehouse", "by Production Date", "Offal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    dispatcher_.setActiveLanguage(c.language);
    EXPECT_EQ(w.lblAlmoxarifado->text().toStdString(), c.label);
    EXPECT_EQ(w.cmbQuebra->itemText(2).toStdString(), c.item);
    EXPECT_EQ(w.chkMiudos->text().toStdString(), c.check);
  }
  // A text a handler sets while the window shows is translated before it is painted.
  w.lblCamara->setText(QString::fromUtf8("<Sem Câmara>"));
  w.lblCamara->repaint();
  EXPECT_EQ(w.lblCamara->text().toStdString(), "<No Chamber>");
  dispatcher_.setActiveLanguage(est03::ui::kPortuguese);
  for (const WindowText& t : WindowTexts(w))
    EXPECT_EQ(t.shown.toStdString(), t.original.toStdString()) << t.where.toStdString();
}

TEST_F(WindowLanguageTest, MessagesFollowTheLanguage) {
  const struct {
    int language;
    const char* days;
    const char* field;
  } cases[] = {
      {est03::ui::kPortuguese,
       "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. "
       "Por favor verifique.",
       "Campo Inválido: 12x"},
      {est03::ui::kSpanish,
       "¡ATENCIÓN! La cantidad de Días Stock Final no puede ser menor que la cantidad de Días Stock Inicial. "
       "Por favor verifique.",
       "Campo Inválido: 12x"},
      {est03::ui::kEnglish,
       "ATTENTION! The final Days in Stock cannot be less than the initial Days in Stock. Please check.",
       "Invalid Field: 12x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    dispatcher_.setActiveLanguage(c.language);
    messages_.boxes.clear();
    TF_REstoqueGeral& w = Open();
    w.EdtDiasEstoqueIni->setText("5");
    w.EdtDiasEstoqueFim->setText("3");
    Visualiza();
    ASSERT_EQ(messages_.boxes.size(), 1u);
    EXPECT_EQ(messages_.boxes[0].text.toStdString(), c.days);
    est03::ui::MessageDlg(QString::fromUtf8("Campo Inválido: 12x"), est03::ui::MsgKind::Warning);
    EXPECT_EQ(messages_.boxes.back().text.toStdString(), c.field);
    window_.reset();
  }
}

}  // namespace
