// The save button is the consultation window's search button with a new caption; its base step takes the
// focus off the path, so what the user typed last is in the edit when the export starts.
#include "forms/export_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "forms/error_path.h"
#include "forms/messages.h"
#include "forms/print_form.h"

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent) {
  setObjectName("F_RelatorioExportar");
  setWindowTitle("Exportar");
  resize(489, 168);

  B_Localiza->setText("&Salvar");
  B_Localiza->setToolTip("Salvar");
  // Detail and print are hidden through their tool-bar actions; the chart button stays as the
  // consultation window leaves it.
  est03::ui::SetToolBarWidgetVisible(ToolBar1, b_detalhe, false);
  est03::ui::SetToolBarWidgetVisible(ToolBar1, b_imprime, false);

  auto* panel = new QWidget(this);
  panel->setObjectName("Panel1");
  bodyLayout()->addWidget(panel, 1);
  Label1 = new QLabel("Formato", panel);
  Label1->setObjectName("Label1");
  Label1->setGeometry(16, 14, 120, 16);
  cxComboFormaExportar = new QComboBox(panel);
  cxComboFormaExportar->setObjectName("cxComboFormaExportar");
  // B_LocalizaClick reads this order by index: 0 workbook of the rows, 1 PDF, 2 workbook of the
  // report's layout.
  cxComboFormaExportar->addItems({"Excel", "PDF", QString::fromUtf8("Excel (relatório formatado)")});
  cxComboFormaExportar->setGeometry(16, 31, 145, 23);
  Label11 = new QLabel("Caminho", panel);
  Label11->setObjectName("Label11");
  Label11->setGeometry(16, 62, 120, 16);
  caminho = new QLineEdit(panel);
  caminho->setObjectName("caminho");
  caminho->setGeometry(16, 79, 428, 23);
  b_arquivo = new QToolButton(panel);
  b_arquivo->setObjectName("b_arquivo");
  b_arquivo->setAutoRaise(true);
  b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  b_arquivo->setGeometry(448, 79, 25, 23);
  // A click on the chooser leaves the focus where it is.
  b_arquivo->setFocusPolicy(Qt::NoFocus);

  SaveDialog1 = new QFileDialog(this);
  SaveDialog1->setObjectName("SaveDialog1");
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setDefaultSuffix("xlsx");

  est03::ui::Connect(b_arquivo, &QToolButton::clicked, this, [this] { b_arquivoClick(); });
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::FormCreate() {
  TF_Consult_Form5::FormCreate();
  // B_LocalizaClick uses the exporter, so FormCreate must have run before the first save.
  exporter_ = std::make_unique<TF_Print_Form5>();
}

void TF_RelatorioExportar::FormShow() {
  TF_Consult_Form5::FormShow();
  // Each showing starts again on the first format.
  cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick() {
  // A cancelled chooser leaves the typed path untouched.
  if (est03::ui::ShowModal(*SaveDialog1) != QDialog::Accepted) return;
  const QStringList chosen = SaveDialog1->selectedFiles();
  if (!chosen.isEmpty()) caminho->setText(chosen.first());
}

void TF_RelatorioExportar::B_LocalizaClick() {
  // Runs first so the focused field's exit handling ends before the path is read; an error it
  // raises stops the save.
  TF_Consult_Form5::B_LocalizaClick();
  if (caminho->text().isEmpty()) {
    est03::ui::MessageDlg(
        QString::fromUtf8("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
        est03::ui::MsgKind::Information, est03::ui::kOk);
    // The focus goes back to the empty path.
    setActiveControl(caminho);
    return;
  }
  if (cxComboFormaExportar->currentIndex() == 0) {
    // The rows need only Q_Registro; with none set the save does nothing.
    if (Q_Registro) exporter_->exportar_excel2(*Q_Registro, caminho->text());
  } else if (!ppRelatorio) {
    // Both report formats need ppRelatorio; without one the save does nothing.
    return;
  } else if (cxComboFormaExportar->currentIndex() == 1) {
    // The suffix is added to the typed path as is: "C:/out/rel" becomes "C:/out/rel.pdf".
    exporter_->exportar_pdf(*ppRelatorio, caminho->text() + ".pdf");
  } else {
    // Listas may be null when the report has no box lists.
    exporter_->exportar_planilha(*ppRelatorio, caminho->text(), Listas);
  }
}
