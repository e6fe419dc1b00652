// The search text reaches the statement only through its WordSearch parameter. OrdenaPorColuna rewrites the
// statement text itself, so a failure puts the old text back.
#include "search/global_search.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "forms/error_path.h"
#include "forms/messages.h"

using est03::Variant;
using est03::ui::Connect;

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace est03::search {

void OrdenaPorColuna(QTableView* grid, int column) {
  Hourglass hourglass;
  auto* model = qobject_cast<RowsModel*>(grid->model());
  if (!model || !model->query() || column < 0 || column >= model->fieldCount()) return;
  db::Query& query = *model->query();
  // The old text and every parameter's name and value are kept first, so the values can be bound
  // to the new text and the old statement restored on failure.
  const std::string old = query.sql().text();
  SqlParams values;
  for (int i = 0; i < query.paramCount(); ++i) values.emplace_back(query.param(i).name(), query.param(i).value());

  std::string text = old;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  const std::string lower = QString::fromStdString(text).toLower().toStdString();
  // The searches run on a lower-cased copy so that WHERE and ORDER BY match in any case; only the
  // first occurrence of each counts. With neither one found, before is the whole text.
  const size_t where = lower.find("where");
  const size_t order = lower.find("order by");
  const std::string before = text.substr(0, std::min(where, order));
  std::string condition;
  // The condition runs up to the order by when that comes after the where, otherwise to the end of
  // the text.
  if (where != std::string::npos)
    condition = text.substr(where + 5,
                            order != std::string::npos && order > where ? order - where - 5 : std::string::npos);
  const std::string oldOrder =
      order != std::string::npos ? QString::fromStdString(text.substr(order + 8)).trimmed().toStdString() : "";

  const std::string quoted = ui::QuotedIdentifier(model->fieldName(column).toStdString());
  std::string rebuilt = before;
  const std::string trimmedCondition = QString::fromStdString(condition).trimmed().toStdString();
  if (!trimmedCondition.empty()) rebuilt += " where " + trimmedCondition;
  // The cycle comes from two tests. descending is true only when the text already orders ascending
  // by this column with the marker comment. oldOrder keeps that comment, so it equals the bare
  // column only when the statement ordered by it without one, and then no order clause is written.
  // First click ASC, second DESC, third ASC again (oldOrder ends in DESC, descending is false);
  // another column starts at ASC.
  const bool descending = text.find(" order by " + quoted + " ASC /* ORDER ASC */") != std::string::npos;
  if (oldOrder != quoted)
    rebuilt += " order by " + quoted + (descending ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */");
  for (char& c : rebuilt)
    if (c == '\n' || c == '\r') c = ' ';

  query.close();
  query.sql().setText(rebuilt);
  BindParams(query, values);
  // If the new statement fails to open, the user sees the message and the old text with the same
  // values is opened again; a failure of that second open is not caught here. The model reloads
  // from whichever statement is open.
  try {
    query.open();
  } catch (...) {
    ui::MessageDlg("Erro no filtro!", ui::MsgKind::Error);
    query.close();
    query.sql().setText(old);
    BindParams(query, values);
    query.open();
  }
  model->load(query);
}

}  // namespace est03::search

// Double-clicking a row accepts, and clicking a column title orders the grid by that column.
TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : TF_Global_Form5(parent), rows(new est03::search::RowsModel(this)) {
  setObjectName("F_PesquisaGlobal");
  setWindowTitle("Pesquisa ");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(540, 438);
  setKeyPreview(true);
  B_OK = est03::ui::AddToolButton(ToolBar1, "B_OK", "&OK", "");
  B_Cancela = est03::ui::AddToolButton(ToolBar1, "B_Cancela", "&Cancela", "");
  B_Tabela = est03::ui::AddToolButton(ToolBar1, "B_Tabela", "&Tabela", "");
  est03::ui::SetToolBarWidgetVisible(ToolBar1, B_Tabela, false);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  auto* bar = new QHBoxLayout(Panel1);
  Word_Search = new QLineEdit(Panel1);
  Word_Search->setObjectName("Word_Search");
  Word_Search->setMinimumWidth(140);
  B_Pesquisa = new QToolButton(Panel1);
  B_Pesquisa->setObjectName("B_Pesquisa");
  B_Pesquisa->setText("&Pesquisar");
  B_Pesquisa->setFocusPolicy(Qt::NoFocus);
  Label1 = new QLabel("Modo de Pesquisa:", Panel1);
  RadioButton1 = new QRadioButton(QString::fromUtf8("Conteúdo"), Panel1);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setToolTip(QString::fromUtf8("Considera o conteúdo do campo para executar a pesquisa"));
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton("Iniciado por", Panel1);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton2->setToolTip(QString::fromUtf8("Considera o início do campo para executar a pesquisa"));
  RadioButton3 = new QRadioButton("Finalizado por", Panel1);
  RadioButton3->setObjectName("RadioButton3");
  RadioButton3->setToolTip("Considera o final do campo para executar a pesquisa");
  bar->addWidget(Word_Search, 1);
  bar->addWidget(B_Pesquisa);
  bar->addWidget(Label1);
  bar->addWidget(RadioButton1);
  bar->addWidget(RadioButton2);
  bar->addWidget(RadioButton3);
  bodyLayout()->addWidget(Panel1);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setModel(rows);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  bodyLayout()->addWidget(DBGrid1, 1);

  PopupMenu1 = new QMenu(this);
  Pesquisar1 = PopupMenu1->addAction("&Pesquisar");
  Pesquisar1->setShortcut(Qt::Key_F3);
  PopupMenu1->addSeparator();
  OK1 = PopupMenu1->addAction("OK");
  OK1->setShortcut(Qt::Key_Return);
  Cancela1 = PopupMenu1->addAction("Cancela");
  Cancela1->setShortcut(Qt::Key_Escape);
  PopupMenu2 = new QMenu(this);
  Localizar1 = PopupMenu2->addAction("&Localizar");
  Localizar1->setShortcut(Qt::Key_Return);

  Connect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
  Connect(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });
  Connect(B_Pesquisa, &QToolButton::clicked, this, [this] { B_PesquisaClick(); });
  Connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_OKClick(); });
  Connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { est03::search::OrdenaPorColuna(DBGrid1, column); });
}

// Closing first makes open rerun the statement with the current parameter values. The first row
// becomes current so that OK without a click returns it.
void TF_PesquisaGlobal::reopen() {
  Query.close();
  Query.open();
  rows->load(Query);
  DBGrid1->resizeColumnsToContents();
  if (rows->rowCount() > 0) DBGrid1->setCurrentIndex(rows->index(0, 0));
}

// With WordSearch, the empty text runs a search at once (pattern %%); without it, the statement
// opens with the parameters the caller set.
void TF_PesquisaGlobal::FormShow() {
  Pesquisar1->setEnabled(WordSearch);
  Word_Search->clear();
  Panel1->setVisible(WordSearch);
  if (WordSearch) {
    Word_Search->setFocus();
    B_PesquisaClick();
  } else {
    reopen();
  }
}

void TF_PesquisaGlobal::B_PesquisaClick() {
  // Example: " abc" with Iniciado por gives "ABC%", with Finalizado por "%ABC", and otherwise
  // "%ABC%".
  const QString text = Word_Search->text().toUpper().trimmed();
  const QString pattern = RadioButton2->isChecked()   ? text + "%"
                          : RadioButton3->isChecked() ? "%" + text
                                                      : "%" + text + "%";
  Query.paramByName("WordSearch").setAsString(pattern.toStdString());
  reopen();
}

void TF_PesquisaGlobal::B_OKClick() { done(Accepted); }
void TF_PesquisaGlobal::B_CancelaClick() { done(Rejected); }

// Results is emptied and the result set to Rejected first, so closing by any way but OK returns
// null with no Results.
Variant TF_PesquisaGlobal::Open() {
  const est03::db::ClosedAtEnd closeAtEnd(Query);
  Results.clear();
  setResult(Rejected);
  if (est03::ui::ShowModal(*this) != Accepted) return Variant::Null();
  const QModelIndex current = DBGrid1->currentIndex();
  if (rows->rowCount() == 0) return Variant::Null();
  // With no current index the first row is used. Results gets every column even when ResultField
  // is out of range and null is returned.
  const int row = current.isValid() ? current.row() : 0;
  for (int i = 0; i < rows->fieldCount(); ++i) Results.push_back(rows->value(row, i));
  return ResultField >= 1 && ResultField <= rows->fieldCount() ? rows->value(row, ResultField - 1)
                                                               : Variant::Null();
}

Variant TF_PesquisaGlobal::GetResults(int index) const {
  return index >= 1 && index <= static_cast<int>(Results.size()) ? Results[static_cast<size_t>(index - 1)]
                                                                 : Variant::Null();
}

// Handled keys are set to 0 so they go no further, while other keys return unchanged. Return or
// Enter searches while the search text has focus and accepts elsewhere. F3 works only when
// FormShow enabled Pesquisar1, that is with WordSearch.
void TF_PesquisaGlobal::FormKeyDown(int& key) {
  switch (key) {
    case Qt::Key_F3:
      if (Pesquisar1->isEnabled()) B_PesquisaClick();
      break;
    case Qt::Key_Escape:
      B_CancelaClick();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (focusWidget() == Word_Search)
        B_PesquisaClick();
      else
        B_OKClick();
      break;
    default:
      return;
  }
  key = 0;
}
