// The grid shows the first 250 characters of each description; the printed report gives the whole text in a
// memo that grows with it.
#include "forms/accounting_inconsistencies.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "db/datetime.h"
#include "db/lookups.h"
#include "forms/error_path.h"
#include "forms/messages.h"
#include "forms/query_model.h"
#include "report/format.h"
#include "report/report.h"

using est03::ui::AddToolButton;

namespace {

// One grid column: the query field it shows, its header text and its designed width in pixels.
struct GridColumn {
  const char* field;
  const char* head;
  int width;  // 0: the rest of the grid
};

// The grid's columns in display order; ReabreInconsistencias hides every other column the query
// returns.
constexpr GridColumn kColumns[] = {
    {"CODIGO_EMPRESA", "Empresa", 76},
    {"DATA", "Data", 74},
    {"CHAVE", "Chave", 69},
    {"ESPECIE", "Espécie", 126},
    {"DOCUMENTO", "Documento", 146},
    {"DESCRICAO", "Descrição", 0},
};

// The date part of a day count in the module's short date format, without the time.
QString DateText(double days) {
  return QString::fromStdString(
      est03::FormatDateTime(est03::formatSettings().shortDateFormat, est03::DateOf(days)));
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
  setObjectName("F_ProcessarContabilizacaoInconsistencia");
  setWindowTitle(QString::fromUtf8("Inconsistências Contábeis"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  resize(885, 560);

  ToolButton1 = est03::ui::AddDivider(ToolBar1, "ToolButton1");
  B_Imprime = AddToolButton(ToolBar1, "B_Imprime", "&Imprime", QString::fromUtf8("Imprimir o relatório"));

  Q_Inconsistencia.name = "Q_Inconsistencia";
  // I.* keeps the whole DESCRICAO_ERRO beside the shortened DESCRICAO; rows come ordered by DATA,
  // then ESPECIE.
  Q_Inconsistencia.sql().setText(
      "SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO\n"
      "FROM KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO I\n"
      "ORDER BY I.DATA, I.ESPECIE");

  DS_Inconsistencia = new est03::ui::QueryTableModel(Q_Inconsistencia, this);
  // Captions are keyed by field name, so they follow the field to whatever position it takes once
  // the query opens.
  for (const GridColumn& c : kColumns) DS_Inconsistencia->setCaption(c.field, QString::fromUtf8(c.head));
  cxGrid1 = new QTableView(this);
  cxGrid1->setObjectName("cxGrid1");
  cxGrid1->setModel(DS_Inconsistencia);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->verticalHeader()->hide();
  // One text line per row, since word wrap is off.
  cxGrid1->verticalHeader()->setDefaultSectionSize(cxGrid1->fontMetrics().height() + 6);
  cxGrid1->setWordWrap(false);
  cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  bodyLayout()->addWidget(cxGrid1, 1);

  auto* footer = new QFrame(this);
  footer->setObjectName("cxGrid1Footer");
  footer->setFrameShape(QFrame::StyledPanel);
  auto* footerLayout = new QHBoxLayout(footer);
  footerLayout->setContentsMargins(4, 2, 4, 2);
  lblTotal = new QLabel(footer);
  lblTotal->setObjectName("lblTotal");
  footerLayout->addWidget(lblTotal);
  footerLayout->addStretch(1);
  bodyLayout()->addWidget(footer);

  Relatorio = est03::report::Report::load(":/forms/layouts/accounting_inconsistencies.json");
  // The report reads the grid's own query through Q_Relatorio.
  Relatorio->setPipeline(Relatorio->layout().pipeline, &Q_Relatorio);
  // The header band's labels are filled just before that band prints.
  Relatorio->band("ppHeaderBand1")->beforePrint = [this](est03::report::Band&) { RelatorioBeforePrint(); };
  Relatorio->showModal = [](QDialog& dialog) { return est03::ui::ShowModal(dialog); };

  est03::ui::Connect(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(); });
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
  TF_Single_Form5::FormCreate();
  sEmpresaContabil = QString::fromStdString(est03::db::NomeEmpresa(est03::db::EmpresaAtual()));
  const QString from = DateText(est03::db::DataHoraServidor());
  // Both ends of the period come from the server's current date, so the same day stands on both
  // sides of "a".
  sPeriodoContabil = from + " a " + DateText(est03::db::DataHoraServidor());
}

int TF_ProcessarContabilizacaoInconsistencia::ReabreInconsistencias() {
  // Closed and opened so the rows are read again; the model is then refreshed to show the new
  // result.
  Q_Inconsistencia.close();
  Q_Inconsistencia.open();
  DS_Inconsistencia->refresh();
  QHeaderView* header = cxGrid1->horizontalHeader();
  // Sized while no section stretches: a stretched section forgets a width given to it.
  header->setStretchLastSection(false);
  // Every column is hidden first; only the fields of kColumns are shown again and moved into their
  // order.
  for (int i = 0; i < DS_Inconsistencia->columnCount(); ++i) header->setSectionHidden(i, true);
  int position = 0;
  for (const GridColumn& c : kColumns) {
    const int column = DS_Inconsistencia->columnOf(c.field);
    // A field missing from the result is skipped, and the next one takes its position.
    if (column < 0) continue;
    header->setSectionHidden(column, false);
    header->moveSection(header->visualIndex(column), position++);
    // The designed width, or what the column's texts need in this font.
    if (c.width > 0) {
      // Empresa, designed at 76, whose texts need 90 gets 90, while one needing 50 keeps 76;
      // DESCRICAO, with width 0, is left to the stretch.
      cxGrid1->resizeColumnToContents(column);
      header->resizeSection(column, std::max(c.width, header->sectionSize(column)));
    }
  }
  // Stretch is restored after sizing, so the last visible section, DESCRICAO when present, fills
  // the rest of the grid.
  header->setStretchLastSection(true);
  const int rows = DS_Inconsistencia->rowCount();
  lblTotal->setText("Total: " + QString::fromStdString(est03::report::FormatFloat("#,0", rows)));
  return rows;
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
  Relatorio->componentByName("pplbEmpresa").text = sEmpresaContabil;
  Relatorio->componentByName("pplbPeriodo").text = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
  // Sent to the printer with the print dialog shown first.
  Relatorio->deviceType = est03::report::DeviceType::Printer;
  Relatorio->showPrintDialog = true;
  Relatorio->print(this);
}
