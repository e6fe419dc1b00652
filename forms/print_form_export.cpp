// The export operations of the printable report form. Workbooks are written by the module itself (workbook.h);
// a written workbook is opened for the user through the desktop: its default application for workbooks
// (freedesktop's xdg-mime and xdg-open), else LibreOffice.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

#include "forms/export_dialog.h"
#include "forms/messages.h"
#include "forms/print_form.h"
#include "forms/workbook.h"
#include "report/report.h"

using est03::ui::kNo;
using est03::ui::kOk;
using est03::ui::kYes;
using est03::ui::MessageBoxWithTitle;
using est03::ui::MessageDlg;
using est03::ui::MsgKind;

namespace {

// The MIME type of an xlsx workbook, which is what xdg-mime is asked about.
constexpr const char* kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Asks before overwriting an existing file; false when the user says no.
bool MayOverwrite(const QString& path) {
  // A path that does not exist yet needs no question.
  if (!QFileInfo::exists(path)) return true;
  return MessageDlg(QString::fromUtf8("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"),
                    MsgKind::Warning, kYes | kNo) == kYes;
}

void ExportedMessage() {
  MessageDlg(QString::fromUtf8("Relatório exportado com sucesso"), MsgKind::Information, kOk);
}

// The desktop's default application for workbooks, when it has one.
bool OpenWithDesktopApplication(const QString& file) {
  const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
  const QString xdgOpen = QStandardPaths::findExecutable("xdg-open");
  // Both tools are needed: one to find the default application and one to start it.
  if (xdgMime.isEmpty() || xdgOpen.isEmpty()) return false;
  QProcess query;
  query.start(xdgMime, {"query", "default", kWorkbookType});
  // The query gets 5000 ms. On a timeout the process is killed and waited for, then false lets
  // LibreOffice be tried.
  if (!query.waitForFinished(5000)) {
    query.kill();
    query.waitForFinished();
    return false;
  }
  // Empty output means the desktop has no default application for workbooks.
  if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0 ||
      query.readAllStandardOutput().trimmed().isEmpty())
    return false;
  // The application is started detached and is not waited for.
  return QProcess::startDetached(xdgOpen, {file});
}

bool OpenWithLibreOffice(const QString& file) {
  // Tries "libreoffice" first, then "soffice". The first one found that starts ends the search.
  for (const char* program : {"libreoffice", "soffice"}) {
    const QString path = QStandardPaths::findExecutable(program);
    if (!path.isEmpty() && QProcess::startDetached(path, {"--calc", file})) return true;
  }
  return false;
}

}  // namespace

void TF_Print_Form5::exportar_excel2(est03::db::Query& Q_Registro, const QString& caminho) {
  try {
    XLS.fileName = caminho;
    // The count grows before each write. For example, the first call on this window writes with 2
    // sheets and the next call with 3.
    ++XLS.sheetCount;
    est03::ui::WriteQueryWorkbook(Q_Registro, XLS.fileName, XLS.sheetCount);
  } catch (const est03::ui::FileWriteError& e) {
    // A write failure shows its own text. Any other exception gets the generic message below, and
    // the workbook is not offered for opening.
    MessageDlg(QString::fromUtf8(e.what()), MsgKind::Information, kOk);
    return;
  } catch (...) {
    MessageDlg(QString::fromUtf8("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office "
                                 "ou OpenOffice."),
               MsgKind::Information, kOk);
    return;
  }
  OfferToOpenWorkbook(XLS.fileName);
}

void TF_Print_Form5::exportar_excel(est03::db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas) {
  // Nothing is caught here, so write errors go to the error path. The busy cursor's block ends
  // before the success message is shown.
  if (!MayOverwrite(caminho)) return;
  {
    est03::ui::WaitCursor busy;
    est03::ui::WriteTextWorkbook(Q_Registro, caminho, NumeroTotalColunas);
  }
  ExportedMessage();
}

void TF_Print_Form5::exportar_planilha(est03::report::Report& ppRelatorio, const QString& caminho,
                                       const est03::ui::ListSheet* Listas) {
  if (!MayOverwrite(caminho)) return;
  try {
    // The wait cursor lives inside the try, so it is restored before the catch shows its message.
    est03::ui::WaitCursor busy;
    est03::ui::WriteReportWorkbook(ppRelatorio, caminho, Listas);
  } catch (const est03::ui::FileWriteError& e) {
    MessageDlg(QString::fromUtf8(e.what()), MsgKind::Information, kOk);
    return;
  }
  OfferToOpenWorkbook(caminho);
}

void TF_Print_Form5::OfferToOpenWorkbook(const QString& fileName) {
  if (MessageBoxWithTitle(QString::fromUtf8("Exportação concluída! \nDeseja visualizar a planilha?"),
                          QString::fromUtf8(".:: Processo Concluído ::."), MsgKind::Confirmation,
                          kYes | kNo) == kYes)
    AbrirPlanilha(fileName);
}

void TF_Print_Form5::exportar_pdf(est03::report::Report& ppRelatorio, const QString& caminho) {
  if (!MayOverwrite(caminho)) return;
  // The device, file name and no-dialog setting are left on the report after printing.
  ppRelatorio.deviceType = est03::report::DeviceType::PDFFile;
  ppRelatorio.outputFileName = caminho;
  ppRelatorio.showPrintDialog = false;
  ppRelatorio.print(this);
  ExportedMessage();
}

void TF_Print_Form5::exportar_relatorio(est03::db::Query& Q_Registro, est03::report::Report& ppRelatorio,
                                        int NumeroTotalColunas, const est03::ui::ListSheet* Listas) {
  // The dialog's fields are set before its FormCreate is called and before it is shown. It is
  // deleted when ShowModal returns.
  auto dialog = std::make_unique<TF_RelatorioExportar>();
  dialog->Listas = Listas;
  dialog->Q_Registro = &Q_Registro;
  dialog->ppRelatorio = &ppRelatorio;
  dialog->NumeroTotalColunas = NumeroTotalColunas;
  dialog->FormCreate();
  est03::ui::ShowModal(*dialog);
}

void TF_Print_Form5::AbrirPlanilha(const QString& fileName) {
  // An absolute path lets a program with another working directory find the file.
  const QString file = QFileInfo(fileName).absoluteFilePath();
  if (OpenWithDesktopApplication(file) || OpenWithLibreOffice(file)) return;
  MessageBoxWithTitle(
      QString::fromUtf8("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se "
                        "algum destes softwares estão instalado!"),
      QString::fromUtf8(".:: Advertência ::."), MsgKind::Warning, kOk);
}
