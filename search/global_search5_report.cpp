// Every search starts again from the caller's statement and adds the status condition after the search line.
// The ticks live in the dialog's copy of the rows only; nothing is written to the database.
#include "search/global_search5_report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <set>

#include "forms/error_path.h"
#include "forms/messages.h"

using est03::Variant;
using namespace est03::search;

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Data columns the grid shows at most.
constexpr int kShownColumns = 9;

}  // namespace

// The status boxes go just above the grid and the tick buttons below it; only Ativos starts
// checked, and the search parameters start cleared.
TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : SearchDialog("F_PesquisaGlobal5Report", SearchOperators(), parent) {
  resize(526, 380);
  DBGrid1->setObjectName("cxGrid1DBTableView1");

  pnlAtivo = new QFrame(this);
  pnlAtivo->setObjectName("pnlAtivo");
  auto* status = new QHBoxLayout(pnlAtivo);
  status->setContentsMargins(6, 0, 6, 2);
  chkAtivos = new QCheckBox("Ativos", pnlAtivo);
  chkAtivos->setObjectName("chkAtivos");
  chkAtivos->setChecked(true);
  chkInativos = new QCheckBox("Inativos", pnlAtivo);
  chkInativos->setObjectName("chkInativos");
  status->addWidget(chkAtivos);
  status->addWidget(chkInativos);
  status->addStretch(1);
  bodyLayout()->insertWidget(bodyLayout()->indexOf(DBGrid1), pnlAtivo);

  pnlMultiplasSelecao = new QFrame(this);
  pnlMultiplasSelecao->setObjectName("pnlMultiplasSelecao");
  auto* ticks = new QHBoxLayout(pnlMultiplasSelecao);
  ticks->setContentsMargins(4, 2, 4, 2);
  const auto tickButton = [&](const char* name, const QString& hint) {
    auto* b = new QToolButton(pnlMultiplasSelecao);
    b->setObjectName(name);
    b->setText(hint);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    ticks->addWidget(b);
    return b;
  };
  b_SelecionarTodos = tickButton("b_SelecionarTodos", "Selecionar Todos");
  b_DesmarcarTodos = tickButton("b_DesmarcarTodos", "Desmarcar Todos");
  b_InverterSelecao = tickButton("b_InverterSelecao", QString::fromUtf8("Inverter Seleção"));
  ticks->addStretch(1);
  bodyLayout()->addWidget(pnlMultiplasSelecao);

  using est03::ui::Connect;
  Connect(chkAtivos, &QCheckBox::clicked, this, [this] { chkAtivosClick(); });
  Connect(chkInativos, &QCheckBox::clicked, this, [this] { chkInativosClick(); });
  Connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { b_SelecionarTodosClick(); });
  Connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { b_DesmarcarTodosClick(); });
  Connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { b_InverterSelecaoClick(); });
  LimpaParametros();
}

void TF_PesquisaGlobal5Report::LimpaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

// The caller's statement becomes the inline view T followed by the two marker lines; the first
// order is not taken from the caller.
std::vector<std::string> TF_PesquisaGlobal5Report::wrappedStatement() const {
  return {"SELECT T.*  FROM (", parametrosPesquisa.Sql.toStdString(), ") T ", kWhereMarker, kOrderByMarker};
}

// params_ takes the caller's parameter values before reopen, so the statement opens with them.
void TF_PesquisaGlobal5Report::MontaConsulta() {
  params_ = parametrosPesquisa.parametros;
  reopen(wrappedStatement());
}

// Returns nullopt on cancel or when anything in the call throws, and an empty list when accepted
// with no usable column or current row. Either way the parameters are cleared and Query closed
// afterwards, so each call needs parametrosPesquisa set again.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
  std::optional<QStringList> chosen;
  try {
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multiple = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multiple);
    // With no status column named, a statement whose text holds ATIVO in any case uses a column
    // ATIVO; text such as INATIVO also matches.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains("ATIVO")) p.nomeCampoAtivo = "ATIVO";
    pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
    MontaConsulta();
    setSearchBarShown(true);

    fillColumns();
    statusField_.clear();
    // Every search column matching the status column's name in any case leaves the list, and
    // statusField_ keeps its spelling as the combo shows it.
    for (int i = ComboBox1->count(); i-- > 0;) {
      if (ComboBox1->itemText(i).toUpper() == p.nomeCampoAtivo.toUpper() && !p.nomeCampoAtivo.isEmpty()) {
        statusField_ = ComboBox1->itemText(i);
        ComboBox1->removeItem(i);
      }
    }
    // Run again because statusField_ is known only now, so the status column can be hidden and
    // handed to the model.
    QueryAfterOpen();
    // More than three search columns, counted after the status column left and before SEL does,
    // size to their contents; fewer stretch to fill the grid.
    const bool ownWidths = ComboBox1->count() > 3;
    DBGrid1->horizontalHeader()->setSectionResizeMode(ownWidths ? QHeaderView::ResizeToContents
                                                                : QHeaderView::Stretch);
    if (multiple) {
      const int sel = ComboBox1->findText("SEL", Qt::MatchFixedString);
      if (sel >= 0) ComboBox1->removeItem(sel);
    }
    ComboBox1->setCurrentIndex(p.DefaultField.toInt() - 1 < ComboBox1->count() ? p.DefaultField.toInt() - 1 : -1);
    ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);
    Tag = 1;

    setResult(Rejected);
    if (est03::ui::ShowModal(*this) == Accepted) {
      chosen = QStringList();
      // ResultField is used as it stands with multiple selection and minus one otherwise:
      // ResultField "2" reads column 2 in the first case and column 1 in the second.
      const int resultField = multiple ? p.ResultField.toInt() : p.ResultField.toInt() - 1;
      if (resultField >= 0 && resultField < rows->fieldCount()) {
        if (multiple) {
          // A list of one row returns that row even when unticked; otherwise only ticked rows are
          // returned, in row order.
          for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->rowCount() == 1 || rows->ticked(row))
              *chosen << QString::fromStdString(rows->value(row, resultField).toString());
        } else if (currentRow() >= 0) {
          *chosen << QString::fromStdString(rows->value(currentRow(), resultField).toString());
        }
      }
    }
  } catch (...) {
    chosen.reset();
  }
  LimpaParametros();
  Query.close();
  return chosen;
}

// Finds the status and SEL columns by name. The tick field is -1 without multiple selection, and
// the status field is -1 while the status boxes are hidden. Example: with 12 fields and single
// selection, columns 9 to 11 and the status column are hidden.
void TF_PesquisaGlobal5Report::QueryAfterOpen() {
  const bool multiple = parametrosPesquisa.utilizaMultiplasSelecao;
  int statusIndex = -1;
  int selIndex = -1;
  for (int i = 0; i < rows->fieldCount(); ++i) {
    if (!statusField_.isEmpty() && rows->fieldName(i) == statusField_) statusIndex = i;
    if (multiple && rows->fieldName(i).toUpper() == "SEL") selIndex = i;
  }
  rows->setTickField(selIndex);
  rows->setStatusField(pnlAtivo->isVisibleTo(this) ? statusIndex : -1);
  // The tick column comes on top of the data columns in multiple selection (it is the SEL field).
  const int limit = multiple ? kShownColumns + 1 : kShownColumns;
  for (int i = 0; i < rows->fieldCount(); ++i) DBGrid1->setColumnHidden(i, i == statusIndex || i >= limit);
}

// Each show starts from Ativos only and searches at once, so a list of one row is accepted before
// the user acts. showing_ is true only during that search; the local struct's destructor clears it
// even when the search throws.
void TF_PesquisaGlobal5Report::FormShow() {
  Word_Search->setFocus();
  Word_Search->selectAll();
  chkInativos->setChecked(false);
  chkAtivos->setChecked(true);
  showing_ = true;
  struct EndShowing {
    bool& flag;
    ~EndShowing() { flag = false; }
  } endShowing{showing_};
  B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
  // With the status boxes shown and both cleared, the user is told and nothing reruns.
  const bool statusShown = pnlAtivo->isVisibleTo(this);
  if (statusShown && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
    est03::ui::MessageDlg(QString::fromUtf8("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                          est03::ui::MsgKind::Information);
    return;
  }
  params_ = parametrosPesquisa.parametros;
  Hourglass hourglass;
  std::vector<std::string> lines = SearchedStatement(wrappedStatement(), searchLine());
  // Both boxes checked adds no condition and lists every row. One checked adds T.column = 1 for
  // Ativos or = 0 for Inativos, using the status column found in the list, else nomeCampoAtivo.
  if (statusShown && chkAtivos->isChecked() != chkInativos->isChecked()) {
    const std::string column = est03::ui::QuotedIdentifier(
        statusField_.isEmpty() ? parametrosPesquisa.nomeCampoAtivo.toStdString() : statusField_.toStdString());
    lines.push_back("AND T." + column + (chkAtivos->isChecked() ? " = 1" : " = 0"));
  }
  reopen(lines);
  goFirst();
  if (rows->rowCount() == 1) acceptNow();
}

// Each click reruns the search with the boxes as they now stand.
void TF_PesquisaGlobal5Report::chkAtivosClick() { B_LocalizaClick(); }
void TF_PesquisaGlobal5Report::chkInativosClick() { B_LocalizaClick(); }

// In multiple selection the double-clicked row is ticked before OK is clicked; an empty list does
// nothing.
void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
  if (rows->rowCount() == 0) return;
  if (parametrosPesquisa.utilizaMultiplasSelecao && currentRow() >= 0) rows->setTicked(currentRow(), true);
  B_OK->click();
}

// Sets each row's tick from its present state through tick, then puts the remembered current row
// back.
void TF_PesquisaGlobal5Report::tickAll(const std::function<bool(bool)>& tick) {
  if (rows->rowCount() == 0) return;
  const int remembered = currentRow();
  for (int row = 0; row < rows->rowCount(); ++row) rows->setTicked(row, tick(rows->ticked(row)));
  DBGrid1->setCurrentIndex(rows->index(remembered, 0));
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
  tickAll([](bool) { return true; });
}
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
  tickAll([](bool) { return false; });
}
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
  tickAll([](bool ticked) { return !ticked; });
}
