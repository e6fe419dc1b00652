// The error dialog and the accounting-inconsistency listing offscreen, on the embedded host database: the
// message comes from the database's message function with the whole error text bound, the technical text is
// kept and copied in its exact lines, an accounting error lists the inconsistencies and always empties their
// table, and the dialog never opens twice.
#include "forms/error_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/lookups.h"
#include "db/query.h"
#include "forms/accounting_inconsistencies.h"
#include "forms/messages.h"
#include "forms/query_model.h"
#include "host_fixture.h"
#include "report/report.h"

namespace {

using est03::testing::HostDatabase;

// The inconsistency table that the fixture counts with db.count; every accounting-error test
// expects it to be back at zero rows once Translate returns.
constexpr const char* kInconsistencias = "KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO";

// The company the session works for, as the host sets it at login.
void SetUpCompany(HostDatabase& db) {
  // The company row has to exist before SET_EMPRESA picks it; the listing later reads this name,
  // in upper case, as sEmpresaContabil.
  db.exec("INSERT INTO \"KOLVA_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Boa Carne')");
  est03::db::Query set;
  // An anonymous block returns no rows, so it is run with execSQL rather than opened.
  set.sql().add("BEGIN KOLVA.PKG_KOLVA.SET_EMPRESA(1); END;");
  set.execSQL();
}

// Dialogs are never really shown here: the message service's modal hook records each one and reads
// its state at the moment of showing, while the dialog still holds it.
class ErroTest : public testing::Test {
 protected:
  void SetUp() override {
    SetUpCompany(db);
    // Answering Accepted at once lets Translate run to its end without a user; the hook stays set
    // for the whole test unless a test replaces it.
    messages.onModal = [this](QDialog& dialog) {
      shown.push_back(dialog.objectName());
      // One memo entry per showing of the error dialog, so a test can compare the exact number of
      // showings as well as their text.
      if (auto* erro = qobject_cast<TF_Erro*>(&dialog)) memo.push_back(erro->Memo1->toPlainText());
      if (auto* listing = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&dialog)) {
        // Counted during the show because the table is emptied afterwards; reading it after
        // Translate would always give zero.
        listingRows = listing->DS_Inconsistencia->rowCount();
        // Lets a test act, or throw, from inside the listing's showing, to reach the cleanup that
        // follows a failed listing.
        if (onListing) onListing(*listing);
      }
      return int(QDialog::Accepted);
    };
  }

  // Members are built in declaration order, so the database and the message service exist before
  // the dialog is constructed, and they are destroyed after it.
  HostDatabase db;
  est03::ui::RecordingMessageService messages;
  TF_Erro erro;
  std::vector<QString> shown;  // object names of the windows shown modally
  std::vector<QString> memo;   // the error dialog's text at each showing
  // -1 means the listing was never shown, because a real row count is never negative.
  int listingRows = -1;
  // Empty by default, and the SetUp hook calls it only when a test sets it.
  std::function<void(TF_ProcessarContabilizacaoInconsistencia&)> onListing;
};

TEST_F(ErroTest, AnOrdinaryErrorShowsTheDatabasesMessageAndKeepsTheTechnicalText) {
  struct Case {
    const char* name;
    const char* raw;
    const char* shown;
  } cases[] = {
      {"a known Oracle error", "ORA-00001: unique constraint (KOLVA.PK_EMPRESA) violated",
       "Registro já cadastrado: a chave informada já existe (KOLVA.PK_EMPRESA)."},
      {"quotes in the text are bound, not spliced into the statement",
       "ORA-20001: O produto 'Picanha' d'Ouro não tem preço\nORA-06512: at \"KOLVA.PKG_X\", line 12",
       "O produto 'Picanha' d'Ouro não tem preço"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case, so each case must produce exactly one showing of its own.
    shown.clear();
    memo.clear();
    erro.Translate(nullptr, std::runtime_error(c.raw));
    EXPECT_EQ(shown, std::vector<QString>{"F_Erro"});
    ASSERT_EQ(memo.size(), 1u);
    EXPECT_EQ(memo[0], QString::fromUtf8(c.shown));
    EXPECT_EQ(erro.sMensagemTecnica, QString::fromUtf8(c.raw));
    // The error goes through the modal dialog alone; no message box is raised alongside it.
    EXPECT_TRUE(messages.boxes.empty());
  }
}

TEST_F(ErroTest, TheCopiedTextHoldsBothMessagesInItsLines) {
  erro.Translate(nullptr, std::runtime_error("ORA-00001: unique constraint (KOLVA.PK_EMPRESA) violated"));
  // Cleared first, so a text left over from an earlier copy cannot make the check pass.
  QApplication::clipboard()->clear();
  // Action 0 is "Copiar informações técnicas", as the dialog test below checks.
  erro.PopupMenu1->actions().at(0)->trigger();
  // Two headed blocks split by a blank line; each line, the last one included, ends in a newline.
  EXPECT_EQ(QApplication::clipboard()->text(),
            QString::fromUtf8("****** Mensagem Exibida ******\n"
                              "Registro já cadastrado: a chave informada já existe (KOLVA.PK_EMPRESA).\n"
                              "\n"
                              "****** Mensagem Técnica ******\n"
                              "ORA-00001: unique constraint (KOLVA.PK_EMPRESA) violated\n"));
}

TEST_F(ErroTest, WhenTheMessageLookupFailsTheErrorsOwnTextIsShown) {
  // With the database detached, the message function cannot be called, so the lookup fails and the
  // dialog falls back to the raw text.
  db.base.detach();
  erro.Translate(nullptr, std::runtime_error("ORA-03113: end-of-file on communication channel"));
  EXPECT_EQ(memo, std::vector<QString>{"ORA-03113: end-of-file on communication channel"});
  EXPECT_EQ(erro.sMensagemTecnica, "ORA-03113: end-of-file on communication channel");
}

TEST_F(ErroTest, ALockThatOutlastedTheWaitReadsAsALockedRecordWhenTheLookupFailsToo) {
  db.base.detach();
  // The locked-record text is chosen by the exception's type, not its text. The runtime_error
  // below carries the same words and still shows them raw.
  erro.Translate(nullptr, est03::DatabaseLocked("database is locked"));
  EXPECT_EQ(memo, std::vector<QString>{QString::fromUtf8(
                      "O registro está bloqueado por outro usuário. Tente novamente em alguns instantes.")});
  EXPECT_EQ(erro.sMensagemTecnica, "database is locked");
  erro.Translate(nullptr, std::runtime_error("database is locked"));
  EXPECT_EQ(memo.back(), "database is locked") << "any other failed lookup shows the error's own text";
}

TEST_F(ErroTest, AnErrorRaisedWhileTheDialogIsOpenDoesNotOpenItAgain) {
  int nested = 0;
  messages.onModal = [&](QDialog& dialog) {
    shown.push_back(dialog.objectName());
    // The hook runs once, for the first showing. nested becomes 1 and one nested Translate runs,
    // which shows nothing and so never re-enters the hook. The bound of 5 only stops runaway
    // recursion if a second showing did happen.
    if (++nested < 5) erro.Translate(nullptr, std::runtime_error("durante o diálogo"));
    return int(QDialog::Accepted);
  };
  testing::internal::CaptureStderr();
  erro.Translate(nullptr, std::runtime_error("primeiro"));
  // The nested error goes to stderr with the "est03: " prefix instead of a second dialog.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "est03: durante o diálogo\n");
  EXPECT_EQ(shown, std::vector<QString>{"F_Erro"});
  // The nested error does not overwrite the technical text of the dialog already open.
  EXPECT_EQ(erro.sMensagemTecnica, "primeiro");
  // Once the first showing returns, the guard is released and the next error opens the dialog
  // again.
  erro.Translate(nullptr, std::runtime_error("depois"));
  EXPECT_EQ(shown.size(), 2u) << "closed again: the next error shows";
}

TEST_F(ErroTest, AnAccountingErrorListsTheInconsistenciesAndEmptiesTheirTable) {
  const double day = est03::EncodeDate(2024, 3, 15);
  struct Case {
    const char* name;
    int recorded;
    std::vector<QString> shown;
  } cases[] = {
      {"two recorded: the listing shows them", 2, {"F_ProcessarContabilizacaoInconsistencia"}},
      {"none recorded: nothing at all is shown", 0, {}},
  };
  // An ordinary error sets the technical text first, so the test can show that the accounting path
  // leaves it untouched.
  erro.Translate(nullptr, std::runtime_error("ORA-00001: unique constraint (A.B) violated"));
  const QString earlier = erro.sMensagemTecnica;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    listingRows = -1;
    for (int i = 0; i < c.recorded; ++i)
      db.registraInconsistencia(1, day, 100 + i, "NF-E", "00012" + std::to_string(i), "Conta não informada");
    // The text contains CTB_ONLINE, which sends it to the listing path instead of the error
    // dialog.
    erro.Translate(nullptr, std::runtime_error("ORA-20100: CTB_ONLINE: lançamento com inconsistências"));
    EXPECT_EQ(shown, c.shown);
    // With nothing recorded the listing never shows, and listingRows stays at -1.
    if (c.recorded) {
      EXPECT_EQ(listingRows, c.recorded);
    }
    // Emptied in both cases, whether the listing showed or not.
    EXPECT_EQ(db.count(kInconsistencias), 0);
    EXPECT_EQ(erro.sMensagemTecnica, earlier) << "the copy still gives the previous ordinary error";
  }
}

TEST_F(ErroTest, TheTableIsEmptiedEvenWhenTheListingFails) {
  db.registraInconsistencia(1, est03::EncodeDate(2024, 3, 15), 7, "NF-E", "1", "Sem conta");
  // Thrown inside the listing's showing. The table is still emptied, and the failure then goes the
  // ordinary way, with the thrown text as its technical text.
  onListing = [](TF_ProcessarContabilizacaoInconsistencia&) {
    throw std::runtime_error("ORA-12170: TNS timeout");
  };
  erro.Translate(nullptr, std::runtime_error("CTB_ONLINE"));
  EXPECT_EQ(db.count(kInconsistencias), 0);
  EXPECT_EQ(shown, (std::vector<QString>{"F_ProcessarContabilizacaoInconsistencia", "F_Erro"}))
      << "the failure is shown as an ordinary error";
  EXPECT_EQ(erro.sMensagemTecnica, "ORA-12170: TNS timeout");
}

TEST_F(ErroTest, OnlyTheTextCTB_ONLINEAsWrittenLeadsToTheListing) {
  // The match is case-sensitive, so lower-case ctb_online takes the ordinary error path.
  erro.Translate(nullptr, std::runtime_error("ctb_online em minúsculas"));
  EXPECT_EQ(shown, std::vector<QString>{"F_Erro"});
}

// The dialog as the user meets it: OK, Enter in the memo and the menu's Fechar close it.
TEST(ErroDialog, ClosesThroughOkEnterAndFechar) {
  // Built outside the fixture. show() is not modal, so it does not pass through the message
  // service, and the input events reach a real window.
  TF_Erro erro;
  EXPECT_TRUE(erro.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(erro.size(), QSize(479, 208));
  EXPECT_FALSE(erro.Image1->pixmap().isNull());
  EXPECT_EQ(erro.Image2->pixmap().size(), QSize(53, 57));
  EXPECT_EQ(erro.Memo1->size(), QSize(305, 90));
  const QStringList entries = {erro.PopupMenu1->actions().at(0)->text(), erro.PopupMenu1->actions().at(1)->text()};
  EXPECT_EQ(entries, (QStringList{QString::fromUtf8("Copiar informações técnicas"), "Fechar"}));
  // Each way closes the same dialog; the loop shows it again before each one.
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"OK", [&] { QTest::mouseClick(erro.SpeedButton1, Qt::LeftButton); }},
      {"Enter in the memo", [&] { QTest::keyClick(erro.Memo1, Qt::Key_Return); }},
      {"Fechar", [&] { erro.Fechar1->trigger(); }},
  };
  for (const auto& [name, close] : ways) {
    SCOPED_TRACE(name);
    erro.show();
    erro.activateWindow();
    // Key and mouse events need an active window; the ASSERT stops this case if activation never
    // comes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&erro));
    // Focus is put on the memo before every way, so in the Enter case Return goes to the memo
    // itself.
    erro.Memo1->setFocus();
    close();
    EXPECT_FALSE(erro.isVisible());
  }
}

// The listing window over real rows.
class ListingTest : public testing::Test {
 protected:
  void SetUp() override { SetUpCompany(db); }
  HostDatabase db;
  est03::ui::RecordingMessageService messages;
};

QString LongDescription() {
  QString text;
  // The first nine parts are 20 characters each and the other 31 are 21, so the text is 180 + 651
  // + 4 = 835 characters, well past the grid's 250.
  for (int i = 1; i <= 40; ++i) text += QString("parte%1 da descrição ").arg(i);
  return text + "fim.";
}

TEST_F(ListingTest, TheGridShowsSixColumnsInOrderWithTheRowCount) {
  const double day = est03::EncodeDate(2024, 3, 15);
  // Inserted out of order. Sorting by date, then kind, puts key 1 (NF-E) before key 2 (Romaneio),
  // both on day, and key 3 on day + 1 after them.
  db.registraInconsistencia(1, day + 1, 3, "NF-E", "000300", "terceira");
  db.registraInconsistencia(1, day, 2, "Romaneio", "000200", LongDescription().toStdString());
  db.registraInconsistencia(1, day, 1, "NF-E", "000100", "primeira");
  // One transaction adds 1231 rows with keys 1001 to 2231, so with the three above the listing
  // reads 3 + 1231 = 1234 rows.
  db.exec(
      "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1231) "
      "INSERT INTO \"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO\" SELECT 1, 45500, 1000 + i, 'Z', 'D', 'x' FROM n; "
      "COMMIT;");
  db.gravaInconsistencias();
  TF_ProcessarContabilizacaoInconsistencia listing;
  // FormCreate comes before ReabreInconsistencias, which reopens the grid's query and returns its
  // row count.
  listing.FormCreate();
  EXPECT_EQ(listing.ReabreInconsistencias(), 1234);
  // The total is grouped with a period: 1234 shows as "1.234".
  EXPECT_EQ(listing.lblTotal->text(), "Total: 1.234");
  EXPECT_EQ(listing.windowTitle(), QString::fromUtf8("Inconsistências Contábeis"));

  QHeaderView* header = listing.cxGrid1->horizontalHeader();
  QStringList heads;
  std::vector<int> widths;
  // Walks the visual positions and maps each to its logical column, skipping hidden ones, so heads
  // and widths follow the on-screen order.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (header->isSectionHidden(column)) continue;
    heads << listing.DS_Inconsistencia->headerData(column, Qt::Horizontal).toString();
    widths.push_back(header->sectionSize(column));
  }
  EXPECT_EQ(heads, (QStringList{"Empresa", "Data", "Chave", QString::fromUtf8("Espécie"), "Documento",
                                QString::fromUtf8("Descrição")}));
  // The designed widths, widened where this font needs more room for the texts (the date, at least).
  const std::vector<int> designed = {76, 74, 69, 126, 146};
  // Only the first five columns have a designed width; the description column's width is not
  // checked.
  for (size_t i = 0; i < designed.size(); ++i) EXPECT_GE(widths[i], designed[i]) << heads[int(i)].toStdString();
  EXPECT_EQ(widths[3], 126);
  EXPECT_EQ(widths[4], 146);
  // The date column must be wider than a formatted date drawn in the grid's own font.
  EXPECT_GT(widths[1], listing.cxGrid1->fontMetrics().horizontalAdvance("15/03/2024"));
  EXPECT_EQ(header->defaultAlignment() & Qt::AlignHCenter, Qt::AlignHCenter);

  // Ordered by date, then kind; the grid's description is cut at 250 characters.
  auto* model = listing.DS_Inconsistencia;
  // Looked up by field name, so the checks do not depend on the model's column positions.
  const int chave = model->columnOf("CHAVE"), descricao = model->columnOf("DESCRICAO");
  EXPECT_EQ(model->index(0, chave).data().toString(), "1");
  EXPECT_EQ(model->index(1, chave).data().toString(), "2");
  // The grid keeps the first 250 of the description's 835 characters.
  EXPECT_EQ(model->index(1, descricao).data().toString(), LongDescription().left(250));
}

// Every text of a generated document, in page order.
QStringList DocumentTexts(const est03::report::Document& doc) {
  QStringList texts;
  for (const auto& page : doc.pages)
    for (const auto& item : page.texts) texts << doc.text(page, item);
  return texts;
}

TEST_F(ListingTest, TheReportPrintsHeadRowsWholeDescriptionAndFoot) {
  db.registraInconsistencia(1, est03::EncodeDate(2024, 3, 15), 77, "NF-E", "000123",
                            LongDescription().toStdString());
  db.gravaInconsistencias();
  TF_ProcessarContabilizacaoInconsistencia listing;
  listing.FormCreate();
  listing.ReabreInconsistencias();
  // The period uses the server's date in dd/mm/yyyy form, running from today to today.
  const QString today = QString::fromStdString(est03::FormatDateTime("dd/mm/yyyy", est03::db::DataHoraServidor()));
  // The name that SetUpCompany inserted, in upper case.
  EXPECT_EQ(listing.sEmpresaContabil, QString::fromUtf8("FRIGORÍFICO BOA CARNE"));
  EXPECT_EQ(listing.sPeriodoContabil, today + " a " + today);

  est03::report::Document doc;
  listing.Relatorio->generate(doc);
  // One page, even though the description runs over several lines.
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.paperSize, QSizeF(210, 297));
  const QString all = DocumentTexts(doc).join("|");
  // A "|" inside an expected string means the label and its value are consecutive text items.
  for (const QString& expected :
       {QString::fromUtf8("Relação Inconsistências Contabilização"),
        QString("Empresa:|") + listing.sEmpresaContabil, QString::fromUtf8("Período:|") + listing.sPeriodoContabil,
        QString::fromUtf8("Empresa|Data|Chave|Espécie|Documento|Descrição"),
        QString("1|15/03/2024|77|NF-E|000123"), QString("fim."), QString("Kolva - Sistemas Corporativos - RB"),
        QString::fromUtf8("Emissão:|") + today, QString("Pag.:|1")})
    EXPECT_TRUE(all.contains(expected)) << expected.toStdString() << "\n in " << all.toStdString();
  // More than 20 of the 40 parts appear, so the report prints past the grid's 250-character cut.
  EXPECT_GT(all.count("parte"), 20) << "the whole description, over several lines";
}

TEST_F(ListingTest, ImprimePrintsThroughThePrintDialog) {
  est03::testing::ScratchFolder folder;
  const QString pdf = folder.path("inconsistencias.pdf");
  db.registraInconsistencia(1, est03::EncodeDate(2024, 3, 15), 77, "NF-E", "000123", "Conta contábil ausente");
  db.gravaInconsistencias();
  TF_ProcessarContabilizacaoInconsistencia listing;
  listing.FormCreate();
  listing.ReabreInconsistencias();
  QStringList dialogs;
  // Only the print dialog is accepted, after its printer is pointed at a PDF file; any other
  // dialog is recorded and rejected.
  messages.onModal = [&](QDialog& dialog) {
    dialogs << dialog.metaObject()->className();
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    if (!print) return int(QDialog::Rejected);
    print->printer()->setOutputFileName(pdf);
    return int(QDialog::Accepted);
  };
  QTest::mouseClick(listing.B_Imprime, Qt::LeftButton);
  // Exactly one dialog opens, and it is the print dialog.
  EXPECT_EQ(dialogs, QStringList{"QPrintDialog"});
  const QString text = est03::testing::PdfText(pdf);
  EXPECT_TRUE(text.contains(QString::fromUtf8("Relação Inconsistências Contabilização"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Conta contábil ausente"))) << text.toStdString();
}

}  // namespace
