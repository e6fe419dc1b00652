// The export operations of the printable form and their dialog, offscreen on the embedded host database, with
// every file read back by an independent tool: workbooks by Debian's openpyxl, PDF files by pdftotext.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <stdexcept>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/query.h"
#include "forms/accounting_inconsistencies.h"
#include "forms/error_dialog.h"
#include "forms/export_dialog.h"
#include "forms/messages.h"
#include "forms/print_form.h"
#include "forms/workbook.h"
#include "host_fixture.h"
#include "report/report.h"

namespace {

using est03::testing::ReadWorkbook;
using est03::testing::ScratchFolder;
using Rows = std::vector<std::vector<std::string>>;

// The success text that exportar_excel and exportar_pdf show after a completed export.
const QString kExportado = QString::fromUtf8("Relatório exportado com sucesso");
// The overwrite question, with its space before the line break, as both asking exports show it.
const QString kOverwrite =
    QString::fromUtf8("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");

std::string ReadAll(const QString& path) {
  QFile f(path);
  // A missing file reads as "<missing>", which differs from any content a test expects.
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

void WriteAll(const QString& path, const char* text) {
  QFile f(path);
  // An ASSERT in a void helper only returns from the helper; the test itself goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// Three rows of every kind of column the host's tables have: numbers (whole and fractional), dates (with and
// without a time), texts (one of digits only), and a row of nulls.
class ExportTest : public testing::Test {
 protected:
  void SetUp() override {
    // Row 1 has a whole day (45366, read back as 2024-03-15), an integer key, a digits-only
    // document and a description with quotes, angle brackets, an ampersand and a cedilla. Row 2
    // adds a time of day and a fractional key. Row 3 is all nulls.
    db.exec(
        "INSERT INTO \"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO\" VALUES "
        "(1, 45366, 77, 'NF-E', '000123', 'Conta contábil \"ausente\" <CFOP> & ç'), "
        "(2, 45366.6041666667, 78.5, 'Romaneio', 'R-9', 'Centro de custo'), "
        "(NULL, NULL, NULL, NULL, NULL, NULL)");
    // Sorted by CHAVE; in every expected read the null row comes last.
    query.sql().setText(
        "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO\n"
        "FROM KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO\nORDER BY CHAVE");
    query.open();
  }

  est03::testing::HostDatabase db;
  est03::db::Query query;
  est03::ui::RecordingMessageService messages;
  ScratchFolder folder;
  TF_Print_Form5 form;
};

// Cells read back carry a type prefix ("str:", "int:" and so on); the head row is the column names
// as text.
const std::vector<std::string> kHead = {"str:CODIGO_EMPRESA", "str:DATA",      "str:CHAVE",
                                        "str:ESPECIE",        "str:DOCUMENTO", "str:DESCRICAO_ERRO"};

TEST_F(ExportTest, Excel2WritesTypedCellsAndAsksToOpenTheWorkbook) {
  const QString path = folder.path("estoque.xlsx");
  // Each question box takes the next answer; No here keeps the workbook from being opened.
  messages.answers = {est03::ui::kNo};
  form.exportar_excel2(query, path);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].title, QString::fromUtf8(".:: Processo Concluído ::."));
  EXPECT_EQ(messages.boxes[0].text, QString::fromUtf8("Exportação concluída! \nDeseja visualizar a planilha?"));
  EXPECT_EQ(messages.boxes[0].kind, est03::ui::MsgKind::Confirmation);
  EXPECT_EQ(messages.boxes[0].buttons, est03::ui::kYes | est03::ui::kNo);

  const auto book = ReadWorkbook(path);
  ASSERT_EQ(book.error, "");
  // The data sheet is followed by one empty sheet.
  EXPECT_EQ(book.sheets, (std::vector<std::string>{"Relatório", "Sheet2"}));
  // One flag for each sheet after the data sheet.
  EXPECT_EQ(book.emptySheets, std::vector<bool>{true});
  // exportar_excel2 types each cell by its column. "000123" stays text, 77 is an int and 78.5 a
  // float. In the null row, the numbers become 0 and the date becomes day 0.
  const Rows expected = {
      kHead,
      {"int:1", "datetime:2024-03-15T00:00:00", "int:77", "str:NF-E", "str:000123",
       "str:Conta contábil \"ausente\" <CFOP> & ç"},
      {"int:2", "datetime:2024-03-15T14:30:00", "float:78.5", "str:Romaneio", "str:R-9", "str:Centro de custo"},
      // Day 0 in a date format, which openpyxl reads as a time of day.
      {"int:0", "time:00:00:00", "int:0", "", "", ""},
  };
  EXPECT_EQ(book.rows, expected);
  EXPECT_EQ(folder.files(), QStringList{"estoque.xlsx"}) << "no temporary file left behind";

  // The empty date of a date edit is written as a null date.
  db.exec("UPDATE \"KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO\" SET DATA = -700000 WHERE CODIGO_EMPRESA IS NULL");
  query.close();
  // Closed and reopened because a query reads its whole result when it opens.
  query.open();
  messages.answers = {est03::ui::kNo};
  form.exportar_excel2(query, path);
  const auto again = ReadWorkbook(path);
  ASSERT_EQ(again.rows.size(), 4u);
  EXPECT_EQ(again.rows[3][1], "time:00:00:00");
  QFileInfo info(path);
  // The workbook ends up readable by others.
  EXPECT_TRUE(info.permissions() & QFileDevice::ReadOther) << "an ordinary file, not a private temporary one";
}

TEST_F(ExportTest, Excel2OfAnEmptyQueryWritesTheHeadRowOnly) {
  query.close();
  query.sql().setText("SELECT * FROM KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE 1 = 0");
  query.open();
  const QString path = folder.path("vazio.xlsx");
  messages.answers = {est03::ui::kNo};
  // An empty result still writes the head row and still asks the closing question.
  form.exportar_excel2(query, path);
  EXPECT_EQ(ReadWorkbook(path).rows, Rows{kHead});
  EXPECT_EQ(messages.boxes.size(), 1u) << "the closing question";
}

TEST_F(ExportTest, EachExcel2ExportOfTheSameFormAddsOneEmptySheet) {
  messages.answers = {est03::ui::kNo, est03::ui::kNo};
  // The same form is used twice; its second export has one more empty sheet, so the form keeps
  // that count between exports.
  form.exportar_excel2(query, folder.path("um.xlsx"));
  form.exportar_excel2(query, folder.path("dois.xlsx"));
  const auto second = ReadWorkbook(folder.path("dois.xlsx"));
  EXPECT_EQ(second.sheets, (std::vector<std::string>{"Relatório", "Sheet2", "Sheet3"}));
  EXPECT_EQ(second.emptySheets, (std::vector<bool>{true, true}));
  EXPECT_EQ(second.rows.size(), 4u);
}

TEST_F(ExportTest, Excel2OverwritesWithoutAskingAndOnlyOnceTheNewFileIsComplete) {
  const QString path = folder.path("existente.xlsx");
  // An existing file is replaced with no overwrite question, unlike exportar_excel and
  // exportar_pdf.
  WriteAll(path, "antigo");
  messages.answers = {est03::ui::kNo};
  form.exportar_excel2(query, path);
  EXPECT_EQ(messages.boxes.size(), 1u) << "only the closing question";
  EXPECT_EQ(ReadWorkbook(path).rows.size(), 4u);

  // A query reads its whole result when it opens, so a statement that fails on a row fails there, before any
  // export: the existing file stays as it was and nothing else is left behind.
  WriteAll(path, "antigo");
  messages.boxes.clear();
  query.close();
  // The 'R-9' document is not a number, so TO_NUMBER fails on that row.
  query.sql().setText("SELECT CHAVE, TO_NUMBER(DOCUMENTO) N FROM KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
  // The failure comes from open itself, so exportar_excel2 never runs.
  EXPECT_ANY_THROW(query.open());
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(ReadAll(path), "antigo");
  EXPECT_EQ(folder.files(), QStringList{"existente.xlsx"});
}

// A file that cannot be written: one clear message naming the file, nothing written anywhere.
TEST_F(ExportTest, Excel2ToAFolderThatCannotBeWrittenSaysWhy) {
  ASSERT_TRUE(QDir(folder.dir()).mkdir("somente_leitura"));
  // 0555 lets the folder be read and entered but not written.
  ASSERT_EQ(::chmod(folder.path("somente_leitura").toLocal8Bit().constData(), 0555), 0);
  // A folder named like the workbook occupies the file's own path.
  ASSERT_TRUE(QDir(folder.dir()).mkdir("pasta.xlsx"));
  struct Case {
    const char* name;
    QString path;
    QString reason;
  } cases[] = {
      {"missing folder", folder.path("nao_existe/estoque.xlsx"),
       QString::fromUtf8("A pasta \"%1\" não existe.").arg(folder.path("nao_existe"))},
      {"read-only folder", folder.path("somente_leitura/estoque.xlsx"),
       QString::fromUtf8("Verifique se a pasta \"%1\" permite gravação").arg(folder.path("somente_leitura"))},
      {"a folder in the file's place", folder.path("pasta.xlsx"),
       QString::fromUtf8("Já existe uma pasta com esse nome.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.boxes.clear();
    {
      // Held only around the export call, and released before the message checks.
      est03::testing::UnprivilegedFileAccess user;
      form.exportar_excel2(query, c.path);
    }
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].kind, est03::ui::MsgKind::Information);
    // The message begins with the file's path in quotes and a line break, and the case's reason
    // follows it.
    EXPECT_TRUE(messages.boxes[0].text.startsWith(
        QString::fromUtf8("Não foi possível gravar o arquivo \"%1\".\n").arg(c.path)))
        << messages.boxes[0].text.toStdString();
    EXPECT_TRUE(messages.boxes[0].text.contains(c.reason)) << messages.boxes[0].text.toStdString();
  }
  // Only the two folders made above remain; no export created anything.
  EXPECT_EQ(folder.files(), (QStringList{"pasta.xlsx", "somente_leitura"}));
  EXPECT_TRUE(QDir(folder.path("somente_leitura")).isEmpty());
  EXPECT_TRUE(QDir(folder.path("pasta.xlsx")).isEmpty());
}

// A device that takes no data (a full disk): every export says so with the system's reason, and the device
// stays what it was.
TEST_F(ExportTest, ExportsOntoAFullDeviceSayWhy) {
  // Opening /dev/full succeeds, but every write to it fails for lack of space, which gives the
  // system's no-space reason.
  const QString full = "/dev/full";
  const QString expected = QString::fromUtf8(
      "Não foi possível gravar o arquivo \"/dev/full\".\nNão há espaço disponível no dispositivo.");
  // exportar_excel2 reports a failed write in a box, while the two exports below throw.
  form.exportar_excel2(query, full);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, expected);

  TF_ProcessarContabilizacaoInconsistencia listing;
  listing.FormCreate();
  listing.ReabreInconsistencias();
  const std::vector<std::pair<const char*, std::function<void()>>> raising = {
      {"exportar_excel", [&] { form.exportar_excel(query, full, 0); }},
      {"exportar_pdf", [&] { form.exportar_pdf(*listing.Relatorio, full); }},
  };
  for (const auto& [name, run] : raising) {
    SCOPED_TRACE(name);
    messages.boxes.clear();
    // /dev/full already exists, so both exports ask to overwrite first, and the Yes answer lets
    // them try to write.
    messages.answers = {est03::ui::kYes};  // overwrite the existing "file"
    std::string raised;
    try {
      run();
    } catch (const std::exception& e) {
      raised = e.what();
    }
    EXPECT_EQ(QString::fromStdString(raised), expected);
    // The only box is the question; no success message follows the failure.
    ASSERT_EQ(messages.boxes.size(), 1u) << "the question only, no success";
    EXPECT_EQ(messages.boxes[0].text, kOverwrite);
  }
  // The device is still there and is still not a regular file.
  EXPECT_TRUE(QFileInfo(full).exists() && !QFileInfo(full).isFile());
}

TEST_F(ExportTest, ExcelTypesEachCellByItsTextAndWidensTheColumns) {
  const QString path = folder.path("texto.xlsx");
  // The third argument 0 exports every column.
  form.exportar_excel(query, path, 0);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, kExportado);
  const auto book = ReadWorkbook(path);
  ASSERT_EQ(book.error, "");
  EXPECT_EQ(book.sheets.size(), 1u);
  const Rows expected = {
      kHead,
      {"int:1", "datetime:2024-03-15T00:00:00", "int:77", "str:NF-E", "int:123",
       "str:Conta contábil \"ausente\" <CFOP> & ç"},
      {"int:2", "datetime:2024-03-15T14:30:00", "float:78.5", "str:Romaneio", "str:R-9", "str:Centro de custo"},
  };
  ASSERT_GE(book.rows.size(), 3u);
  // Only the first three rows are compared, because the null row writes no cell.
  EXPECT_EQ(Rows(book.rows.begin(), book.rows.begin() + 3), expected);
  // The empty row of nulls writes no cell.
  EXPECT_EQ(book.rows.size(), 3u);
  // Widths: head length + 3 (CODIGO_EMPRESA 14, CHAVE only 5: default), value length + 10 (DESCRICAO_ERRO).
  std::map<std::string, double> widths(book.widths.begin(), book.widths.end());
  EXPECT_NEAR(widths["A"], 17, 1);
  EXPECT_EQ(widths.count("C"), 0u);
  EXPECT_NEAR(widths["F"], 46, 1);
}

TEST_F(ExportTest, ExcelExportsTheFirstColumnsAndNothingOfAnEmptyQuery) {
  // With 2, only the first two columns are written.
  form.exportar_excel(query, folder.path("duas.xlsx"), 2);
  const auto two = ReadWorkbook(folder.path("duas.xlsx"));
  ASSERT_FALSE(two.rows.empty());
  EXPECT_EQ(two.rows[0], (std::vector<std::string>{"str:CODIGO_EMPRESA", "str:DATA"}));

  query.close();
  query.sql().setText("SELECT * FROM KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE 1 = 0");
  query.open();
  messages.boxes.clear();
  form.exportar_excel(query, folder.path("vazia.xlsx"), 0);
  // An empty result writes no row at all, not even the head row, yet still reports success.
  EXPECT_EQ(ReadWorkbook(folder.path("vazia.xlsx")).rows, Rows{});
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, kExportado);
}

// The two exports that ask before overwriting an existing file.
TEST_F(ExportTest, ExcelAndPdfAskBeforeOverwriting) {
  TF_ProcessarContabilizacaoInconsistencia listing;
  // The listing is built and filled only to provide the report that exportar_pdf writes.
  listing.FormCreate();
  listing.ReabreInconsistencias();
  const QString path = folder.path("existente");
  const std::vector<std::pair<const char*, std::function<void()>>> exports = {
      {"exportar_excel", [&] { form.exportar_excel(query, path, 0); }},
      {"exportar_pdf", [&] { form.exportar_pdf(*listing.Relatorio, path); }},
  };
  for (const auto& [name, run] : exports) {
    SCOPED_TRACE(name);
    WriteAll(path, "antigo");
    messages.boxes.clear();
    // No leaves the old file as it was and shows no success.
    messages.answers = {est03::ui::kNo};
    run();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, kOverwrite);
    EXPECT_EQ(messages.boxes[0].kind, est03::ui::MsgKind::Warning);
    EXPECT_EQ(ReadAll(path), "antigo");

    messages.boxes.clear();
    // Yes writes over the file and is followed by the success message.
    messages.answers = {est03::ui::kYes};
    run();
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[1].text, kExportado);
    EXPECT_NE(ReadAll(path), "antigo");
  }
}

TEST_F(ExportTest, PdfIsWrittenByTheReportEngine) {
  TF_ProcessarContabilizacaoInconsistencia listing;
  listing.FormCreate();
  listing.ReabreInconsistencias();
  const QString path = folder.path("relatorio.pdf");
  // No overwrite question arises because the file does not exist yet.
  form.exportar_pdf(*listing.Relatorio, path);
  const QString text = est03::testing::PdfText(path);
  for (const char* expected : {"Relação Inconsistências Contabilização", "15/03/2024",
                               "Conta contábil \"ausente\" <CFOP> & ç", "Romaneio"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // After the export, the report stays set to a PDF file device with its print dialog turned off.
  EXPECT_EQ(listing.Relatorio->deviceType, est03::report::DeviceType::PDFFile);
  EXPECT_FALSE(listing.Relatorio->showPrintDialog);
}

// The PDF export lets its errors reach the error path; a file that cannot be written is told in Portuguese,
// which the error dialog shows as it stands.
TEST_F(ExportTest, APdfThatCannotBeWrittenReachesTheErrorDialogWithAClearMessage) {
  TF_ProcessarContabilizacaoInconsistencia listing;
  listing.FormCreate();
  // The parent folder does not exist, so the write fails.
  const QString path = folder.path("nao_existe/relatorio.pdf");
  std::string raised;
  try {
    form.exportar_pdf(*listing.Relatorio, path);
  } catch (const std::exception& e) {
    raised = e.what();
  }
  // The same wording that exportar_excel2 puts in its box, here carried by the exception.
  const QString expected =
      QString::fromUtf8("Não foi possível gravar o arquivo \"%1\".\nA pasta \"%2\" não existe.")
          .arg(path, folder.path("nao_existe"));
  EXPECT_EQ(QString::fromStdString(raised), expected);
  EXPECT_TRUE(messages.boxes.empty()) << "no success message";
  TF_Erro erro;
  QString shown;
  // Captures the memo at the moment of showing.
  messages.onModal = [&](QDialog&) {
    shown = erro.Memo1->toPlainText();
    return int(QDialog::Accepted);
  };
  // The raised text, passed to Translate with the database attached, appears in the memo
  // unchanged.
  erro.Translate(nullptr, std::runtime_error(raised));
  EXPECT_EQ(shown, expected);
}

// The export dialog as exportar_relatorio shows it.
class ExportDialogTest : public ExportTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so the query is open before the listing reads the table.
    ExportTest::SetUp();
    listing.FormCreate();
    listing.ReabreInconsistencias();
  }
  // Runs exportar_relatorio; inside the dialog's modal show, `drive` works the dialog. The save dialog chooses
  // `browsed`.
  void Show(const std::function<void(TF_RelatorioExportar&)>& drive) {
    // The save dialog is given browsed and accepted. The export dialog is shown non-modally so
    // that real input events reach it, then hidden and answered Rejected, as if closed. Any other
    // dialog is rejected.
    messages.onModal = [&](QDialog& dialog) {
      if (auto* save = qobject_cast<QFileDialog*>(&dialog)) {
        saveDialogs << save->objectName();
        save->selectFile(browsed);
        return int(QDialog::Accepted);
      }
      auto* exportar = qobject_cast<TF_RelatorioExportar*>(&dialog);
      if (!exportar) return int(QDialog::Rejected);
      exportar->show();
      drive(*exportar);
      exportar->hide();
      return int(QDialog::Rejected);
    };
    form.exportar_relatorio(query, *listing.Relatorio, 0);
  }
  TF_ProcessarContabilizacaoInconsistencia listing;
  QString browsed;
  QStringList saveDialogs;
};

TEST_F(ExportDialogTest, ShowsWithExcelSelectedAndTheSaveButton) {
  Show([](TF_RelatorioExportar& d) {
    EXPECT_EQ(d.windowTitle(), "Exportar");
    EXPECT_EQ(d.cxComboFormaExportar->currentText(), "Excel");
    EXPECT_EQ(d.cxComboFormaExportar->count(), 3);
    EXPECT_EQ(d.cxComboFormaExportar->itemText(1), "PDF");
    EXPECT_EQ(d.cxComboFormaExportar->itemText(2), QString::fromUtf8("Excel (relatório formatado)"));
    EXPECT_EQ(d.B_Localiza->text(), "&Salvar");
    EXPECT_EQ(d.B_Localiza->toolTip(), "Salvar");
    EXPECT_TRUE(d.B_Sair->isVisible());
    EXPECT_FALSE(d.b_detalhe->isVisible());
    EXPECT_FALSE(d.b_imprime->isVisible());
    EXPECT_FALSE(d.b_grafico->isVisible());
    // The export dialog already holds its exporter when it is shown.
    EXPECT_NE(d.exporter(), nullptr);
  });
  // Exactly one modal show, and it is the export dialog.
  ASSERT_EQ(messages.modalShows.size(), 1u);
  EXPECT_EQ(messages.modalShows[0].className, "TF_RelatorioExportar");
}

TEST_F(ExportDialogTest, SaveWithoutAPathAsksForIt) {
  Show([&](TF_RelatorioExportar& d) {
    // Focus starts elsewhere, so the check below shows that the empty-path case moves it to
    // caminho.
    d.cxComboFormaExportar->setFocus();
    QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text,
              QString::fromUtf8("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
    EXPECT_EQ(messages.boxes[0].kind, est03::ui::MsgKind::Information);
    EXPECT_EQ(d.activeControl(), d.caminho);
  });
  // Nothing is written when the path is missing.
  EXPECT_EQ(folder.files(), QStringList{});
}

TEST_F(ExportDialogTest, SaveExportsInTheChosenFormatAndStaysOpen) {
  browsed = folder.path("escolhido.xlsx");
  Show([&](TF_RelatorioExportar& d) {
    // The browse button opens the save dialog, whose chosen path lands in caminho.
    QTest::mouseClick(d.b_arquivo, Qt::LeftButton);
    EXPECT_EQ(saveDialogs, QStringList{"SaveDialog1"});
    EXPECT_EQ(d.caminho->text(), browsed);

    // Two closing questions, one for each of the two clicks, are both answered No.
    messages.answers = {est03::ui::kNo, est03::ui::kNo};
    QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
    QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
    EXPECT_EQ(ReadWorkbook(browsed).sheets, (std::vector<std::string>{"Relatório", "Sheet2", "Sheet3"}))
        << "the second export of the dialog adds one more empty sheet";

    // Index 1 is PDF, written to the browsed path with ".pdf" after it.
    d.cxComboFormaExportar->setCurrentIndex(1);
    messages.boxes.clear();
    QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, kExportado);
    // The dialog stays open after an export.
    EXPECT_TRUE(d.isVisible());

    // The report as its layout prints it, over the workbook written before: asked, then asked to open it.
    d.cxComboFormaExportar->setCurrentIndex(2);
    messages.boxes.clear();
    messages.answers = {est03::ui::kYes, est03::ui::kNo};
    QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[0].text, kOverwrite);
    EXPECT_EQ(messages.boxes[1].text, QString::fromUtf8("Exportação concluída! \nDeseja visualizar a planilha?"));
  });
  EXPECT_TRUE(est03::testing::PdfText(browsed + ".pdf").contains(QString::fromUtf8("Relação Inconsistências")))
      << "the path as browsed, with .pdf after its extension";
  EXPECT_EQ(folder.files(), (QStringList{"escolhido.xlsx", "escolhido.xlsx.pdf"}));
  // In the formatted workbook, the first cell of the first row holds the report's title.
  const QJsonObject book = est03::testing::ReadReportWorkbook(browsed);
  const QJsonArray title =
      book["sheet"].toObject()[QString::fromUtf8("Relatório")].toObject()["rows"].toArray()[0].toArray();
  EXPECT_EQ(title[0].toObject()["v"].toString(), QString::fromUtf8("str:Relação Inconsistências Contabilização"));
}

// Opening a written workbook: the desktop's application for workbooks, else LibreOffice, else the warning. The
// desktop's programs are stand-ins on PATH that record how they were called.
class AbrirPlanilhaTest : public testing::Test {
 protected:
  // Each case replaces PATH, so the original is restored after the test.
  void SetUp() override { savedPath_ = qgetenv("PATH"); }
  void TearDown() override { qputenv("PATH", savedPath_); }
  // Writes a shell script into the folder and makes it executable with 0755, so it can be found
  // through PATH.
  void Program(const QString& name, const QString& body) {
    const QString path = folder.path(name);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    f.close();
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0755), 0);
  }
  QString Log() {
    // Waits up to 500 × 10 ms = 5 s for the log, because the program runs apart from the test,
    // then 20 ms more for its write to finish.
    for (int i = 0; i < 500 && !QFile::exists(folder.path("log")); ++i) QTest::qWait(10);
    QTest::qWait(20);
    return QString::fromStdString(ReadAll(folder.path("log"))).trimmed();
  }
  ScratchFolder folder;
  est03::ui::RecordingMessageService messages;
  TF_Print_Form5 form;
  QByteArray savedPath_;
};

TEST_F(AbrirPlanilhaTest, TriesTheDesktopThenLibreOfficeThenWarns) {
  const QString log = folder.path("log");
  const QString record = "echo \"${0##*/} $*\" >> " + log;
  struct Case {
    const char* name;
    std::vector<std::pair<QString, QString>> programs;
    QString opened;  // the recorded call; empty: nothing runs and the warning shows
  } cases[] = {
      {"desktop default",
       {{"xdg-mime", "echo calc.desktop"}, {"xdg-open", record}, {"libreoffice", record}},
       "xdg-open /planilhas/estoque.xlsx"},
      {"no default application",
       {{"xdg-mime", "exit 0"}, {"xdg-open", record}, {"libreoffice", record}},
       "libreoffice --calc /planilhas/estoque.xlsx"},
      {"no desktop tools", {{"soffice", record}}, "soffice --calc /planilhas/estoque.xlsx"},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, with no scripts and no log from the case before it.
    for (const QString& name : folder.files()) QFile::remove(folder.path(name));
    for (const auto& [name, body] : c.programs) Program(name, body);
    // PATH holds only the folder, so only this case's scripts can be found.
    qputenv("PATH", folder.dir().toLocal8Bit());
    messages.boxes.clear();
    // The workbook path need not exist; only the recorded call is compared.
    form.AbrirPlanilha("/planilhas/estoque.xlsx");
    if (c.opened.isEmpty()) {
      ASSERT_EQ(messages.boxes.size(), 1u);
      EXPECT_EQ(messages.boxes[0].title, QString::fromUtf8(".:: Advertência ::."));
      EXPECT_EQ(messages.boxes[0].kind, est03::ui::MsgKind::Warning);
      EXPECT_EQ(
          messages.boxes[0].text,
          QString::fromUtf8("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum "
                            "destes softwares estão instalado!"));
    } else {
      EXPECT_EQ(Log(), c.opened);
      EXPECT_TRUE(messages.boxes.empty());
    }
  }
}

}  // namespace
