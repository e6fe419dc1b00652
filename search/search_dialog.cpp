// The search value is bound, never spliced into the statement: the only text of the search line that is not
// the dialog's own is the column name, and that comes from the query's own fields.
#include "search/search_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "forms/error_path.h"
#include "forms/window_texts.h"

namespace est03::search {

using ui::Connect;

// Names that the statement does not hold are skipped, because findParam gives null; when a name
// appears twice, the later value is the one left bound.
void BindParams(db::Query& query, const SqlParams& params) {
  for (const auto& [name, value] : params)
    if (db::Param* p = query.findParam(name)) p->setValue(value);
}

// The override cursor is pushed here and popped in the destructor, so a search that throws still
// gives the normal cursor back.
Hourglass::Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
Hourglass::~Hourglass() { QApplication::restoreOverrideCursor(); }

// Example: "Contendo" with "  ab " gives {"LIKE :pesquisa_texto_", "%ab%"}. Any other entry is
// written as given before the parameter, so ">=" gives ">= :pesquisa_texto_" with the bound value
// "ab". The trim uses QString, so leading and trailing Unicode spaces go as well.
Comparison Predicado(const std::string& operador, const std::string& valor) {
  const QString trimmed = QString::fromStdString(valor).trimmed();
  const std::string value = trimmed.toStdString();
  const std::string bound = std::string(":") + kSearchParam;
  if (operador == "Contendo") return {"LIKE " + bound, "%" + value + "%"};
  if (operador == "Iniciado") return {"LIKE " + bound, value + "%"};
  if (operador == "Finalizado") return {"LIKE " + bound, "%" + value};
  return {operador + " " + bound, value};
}

// The column name passes through ui::QuotedIdentifier before it is wrapped; Identical leaves the
// quoted name bare.
std::string ColumnExpression(const std::string& column, LetterCase letterCase) {
  const std::string quoted = ui::QuotedIdentifier(column);
  switch (letterCase) {
    case LetterCase::Upper:
      return "UPPER(" + quoted + ")";
    case LetterCase::Lower:
      return "LOWER(" + quoted + ")";
    case LetterCase::Identical:
      break;
  }
  return quoted;
}

// Only the ASCII letters change and every other byte stays as it is, so with Upper the text "ana"
// becomes "ANA" to match UPPER(column).
std::string CaseValue(std::string text, LetterCase letterCase) {
  for (char& c : text) {
    if (letterCase == LetterCase::Upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (letterCase == LetterCase::Lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::vector<std::string> SearchedStatement(const std::vector<std::string>& lines, const std::string& whereLine) {
  std::ptrdiff_t where = -1;
  std::ptrdiff_t order = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (ui::HoldsMarker(lines[i], kWhereMarker)) where = static_cast<std::ptrdiff_t>(i);
    if (ui::HoldsMarker(lines[i], kOrderByMarker)) order = static_cast<std::ptrdiff_t>(i);
  }
  std::vector<std::string> result = lines;
  std::ptrdiff_t at = static_cast<std::ptrdiff_t>(result.size());
  if (where >= 0 && order > where) {
    result.erase(result.begin() + where, result.begin() + order);
    at = where;
  }
  result.insert(result.begin() + at, {kWhereMarker, whereLine});
  return result;
}

RowsModel::RowsModel(QObject* parent) : QAbstractTableModel(parent) {}

// Each field value is copied into rows_, so the grid can read any row in any order while the
// query's cursor is left at its end. The reset brackets tell the view that all rows and columns
// changed.
void RowsModel::load(db::Query& query) {
  query_ = &query;
  beginResetModel();
  fields_.clear();
  rows_.clear();
  if (query.active()) {
    for (int i = 0; i < query.fieldCount(); ++i) fields_.push_back(QString::fromStdString(query.field(i).name()));
    for (query.first(); !query.eof(); query.next()) {
      std::vector<Variant> row;
      row.reserve(fields_.size());
      for (int i = 0; i < query.fieldCount(); ++i) row.push_back(query.field(i).value());
      rows_.push_back(std::move(row));
    }
  }
  endResetModel();
}

void RowsModel::clear() {
  beginResetModel();
  fields_.clear();
  rows_.clear();
  endResetModel();
}

// Uses at, so a row or field outside the loaded range throws std::out_of_range rather than reading
// past the rows.
const Variant& RowsModel::value(int row, int field) const {
  return rows_.at(static_cast<size_t>(row)).at(static_cast<size_t>(field));
}

// A tick is the text "1"; with no tick field every row reads as unticked.
bool RowsModel::ticked(int row) const { return tickField_ >= 0 && value(row, tickField_).toString() == "1"; }

void RowsModel::setTicked(int row, bool on) {
  if (tickField_ < 0) return;
  // Stores 1 or 0 only in the held row, so ticked reads it back as "1"; dataChanged repaints just
  // that one cell.
  rows_.at(static_cast<size_t>(row)).at(static_cast<size_t>(tickField_)) = Variant(on ? 1 : 0);
  const QModelIndex cell = index(row, tickField_);
  emit dataChanged(cell, cell);
}

int RowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

// The tick column returns no display text, only its check state. When a status field is set, the
// colour applies to every column of the row: black for status "1", red for anything else.
QVariant RowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row();
  if (role == Qt::DisplayRole && index.column() != tickField_)
    return QString::fromStdString(value(row, index.column()).toString());
  if (role == Qt::CheckStateRole && index.column() == tickField_) return ticked(row) ? Qt::Checked : Qt::Unchecked;
  if (role == Qt::ForegroundRole && statusField_ >= 0)
    return QColor(value(row, statusField_).toString() == "1" ? Qt::black : Qt::red);
  return {};
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section == tickField_) return tickHeader_;
    return section < fieldCount() ? fieldName(section) : QString();
  }
  // Row heads count from 1.
  return section + 1;
}

// Only tick cells get the user-checkable flag. The grid has NoEditTriggers, so a tick changes only
// through setData.
Qt::ItemFlags RowsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() == tickField_) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

// Only a check-state change on the tick column is taken; the value is compared with Qt::Checked,
// so Qt::PartiallyChecked counts as off.
bool RowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != tickField_ || role != Qt::CheckStateRole) return false;
  setTicked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

// DefaultOperator indexes this list from 1, so DefaultOperator 3 picks "Contendo".
QStringList SearchOperators() { return {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}; }

SearchDialog::SearchDialog(const char* formName, const QStringList& operators, QWidget* parent)
    : TF_Global_Form5(parent), rows(new RowsModel(this)) {
  setObjectName(formName);
  setWindowTitle("Pesquisa ");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(540, 438);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setKeyPreview(true);

  B_OK = ui::AddToolButton(ToolBar1, "B_OK", "&OK", "");
  B_Cancela = ui::AddToolButton(ToolBar1, "B_Cancela", "&Cancela", "");
  B_Localiza = ui::AddToolButton(ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro");
  // Stays disabled until Word_SearchChange sees text in the search box.
  B_Localiza->setEnabled(false);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(4, 4, 4, 4);
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setProperty(est03::ui::kKeepTextProperty, true);  // the rows' column names
  ComboBox1->setMinimumWidth(110);
  ComboBox2 = new QComboBox(Panel1);
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->addItems(operators);
  Word_Search = new QLineEdit(Panel1);
  Word_Search->setObjectName("Word_Search");
  RadioMaiuscula = new QRadioButton(QString::fromUtf8("&Maiúsculas"), Panel1);
  RadioMaiuscula->setObjectName("RadioMaiuscula");
  // Maiúsculas starts checked, so a new dialog searches with UPPER on both sides.
  RadioMaiuscula->setChecked(true);
  RadioMinuscula = new QRadioButton(QString::fromUtf8("Mi&núsculas"), Panel1);
  RadioMinuscula->setObjectName("RadioMinuscula");
  RadioIdentico = new QRadioButton(QString::fromUtf8("&Idêntico"), Panel1);
  RadioIdentico->setObjectName("RadioIdentico");
  auto* text = new QVBoxLayout;
  auto* choices = new QHBoxLayout;
  choices->addWidget(ComboBox1);
  choices->addWidget(ComboBox2);
  text->addLayout(choices);
  text->addWidget(Word_Search);
  auto* radios = new QVBoxLayout;
  radios->setSpacing(0);
  radios->addWidget(RadioMaiuscula);
  radios->addWidget(RadioMinuscula);
  radios->addWidget(RadioIdentico);
  bar->addLayout(text, 1);
  bar->addLayout(radios);
  bodyLayout()->addWidget(Panel1);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setModel(rows);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The single-row default; the multiple-selection dialog switches this to extended selection.
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->verticalHeader()->setDefaultSectionSize(20);
  QFont bold = DBGrid1->horizontalHeader()->font();
  bold.setBold(true);
  DBGrid1->horizontalHeader()->setFont(bold);
  DBGrid1->horizontalHeader()->setSectionsClickable(true);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  // Columns fit the first rows' contents: measuring every row of a long list would delay each search.
  DBGrid1->horizontalHeader()->setResizeContentsPrecision(100);
  DBGrid1->setStyleSheet("QTableView { selection-background-color: rgb(10, 36, 106); selection-color: white; }");
  bodyLayout()->addWidget(DBGrid1, 1);

  // The keys of the menus are dispatched by FormKeyDown, so that Enter means "search" in the search text and
  // "OK" everywhere else; the menus show them.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Pesquisar1 = PopupMenu1->addAction("&Localizar");
  Pesquisar1->setObjectName("Pesquisar1");
  Pesquisar1->setShortcut(Qt::Key_F3);
  PopupMenu1->addSeparator();
  OK1 = PopupMenu1->addAction("OK");
  OK1->setObjectName("OK1");
  OK1->setShortcut(Qt::Key_Return);
  Cancela1 = PopupMenu1->addAction("Cancela");
  Cancela1->setObjectName("Cancela1");
  Cancela1->setShortcut(Qt::Key_Escape);
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName("PopupMenu2");
  Localizar1 = PopupMenu2->addAction("Localizar");
  Localizar1->setObjectName("Localizar1");
  Localizar1->setShortcut(Qt::Key_Return);
  // The window and the grid share PopupMenu1; the search box gets PopupMenu2, whose Enter runs a
  // search.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(DBGrid1)}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    Connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& at) { PopupMenu1->popup(w->mapToGlobal(at)); });
  }
  Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
  Connect(Word_Search, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });

  Connect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
  Connect(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });
  Connect(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(); });
  Connect(Pesquisar1, &QAction::triggered, this, [this] { Pesquisar1Click(); });
  Connect(OK1, &QAction::triggered, this, [this] { OK1Click(); });
  Connect(Cancela1, &QAction::triggered, this, [this] { Cancela1Click(); });
  Connect(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(); });
  Connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(); });
  Connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
  Connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { DBGrid1TitleClick(column); });
}

// Upper is the fallback when neither of the other two radios is checked.
LetterCase SearchDialog::letterCase() const {
  if (RadioMinuscula->isChecked()) return LetterCase::Lower;
  if (RadioIdentico->isChecked()) return LetterCase::Identical;
  return LetterCase::Upper;
}

int SearchDialog::currentRow() const {
  if (rows->rowCount() == 0) return -1;
  const QModelIndex current = DBGrid1->currentIndex();
  // On a non-empty list with no current index, row 0 counts as current.
  return current.isValid() ? current.row() : 0;
}

std::vector<std::string> SearchDialog::statementLines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < Query.sql().count(); ++i) lines.push_back(Query.sql()[i]);
  return lines;
}

// The statement is replaced only after close. Parameters are bound after the lines are added, so
// the parameters exist by then. The search value is the one searchLine last stored, so a later
// reopen, such as a title click, keeps the same search.
void SearchDialog::reopen(const std::vector<std::string>& lines) {
  Query.close();
  Query.sql().clear();
  for (const std::string& line : lines) Query.sql().add(line);
  BindParams(Query, params_);
  if (db::Param* p = Query.findParam(kSearchParam)) p->setAsString(searchValue_);
  try {
    Query.open();
  } catch (...) {
    rows->clear();
    throw;
  }
  rows->load(Query);
  // Column widths are measured on the first 100 rows, as the header's resize precision sets.
  DBGrid1->resizeColumnsToContents();
  QueryAfterOpen();
}

void SearchDialog::openList(const QString& sql, const QString& orderField, const SqlParams& params) {
  // Kept so that every later reopen binds the caller's values again.
  params_ = params;
  // Example with orderField "NOME": five fixed lines, then "ORDER BY" and the quoted NOME after
  // the ORDER BY marker, so a search can insert its WHERE line between the two markers.
  std::vector<std::string> lines = {"SELECT * FROM (", sql.toStdString(), ")", kWhereMarker, kOrderByMarker};
  if (!orderField.trimmed().isEmpty())
    lines.push_back("ORDER BY " + ui::QuotedIdentifier(orderField.trimmed().toStdString()));
  reopen(lines);
  goFirst();
}

// Stores the search value as a side effect, so it must run before the reopen that is meant to use
// it. Example: column NOME, Contendo, "ana", Maiúsculas gives "WHERE UPPER(" + quoted NOME + ")
// LIKE :pesquisa_texto_" with "%ANA%" bound.
std::string SearchDialog::searchLine() {
  const Comparison comparison =
      Predicado(est03::ui::OriginalItemText(*ComboBox2, ComboBox2->currentIndex()).toStdString(),
                CaseValue(Word_Search->text().toStdString(), letterCase()));
  searchValue_ = comparison.value;
  return "WHERE " + ColumnExpression(ComboBox1->currentText().toStdString(), letterCase()) + " " + comparison.sql;
}

void SearchDialog::goFirst() {
  // On an empty list the current index stays as it is.
  if (rows->rowCount() == 0) return;
  // Where the user selects the rows, moving to the first one selects nothing.
  if (DBGrid1->selectionMode() == QAbstractItemView::ExtendedSelection)
    DBGrid1->selectionModel()->setCurrentIndex(rows->index(0, 0), QItemSelectionModel::NoUpdate);
  else
    DBGrid1->setCurrentIndex(rows->index(0, 0));
}

void SearchDialog::acceptNow() {
  // The zero-delay timer runs done(Accepted) from the event loop once the current step has
  // returned.
  if (showing_)
    QTimer::singleShot(0, this, [this] { done(Accepted); });
  else
    done(Accepted);
}

void SearchDialog::fillColumns() {
  ComboBox1->clear();
  // Items follow the field order, so item i is field i and DefaultField - 1 picks the matching
  // column.
  for (int i = 0; i < rows->fieldCount(); ++i) ComboBox1->addItem(rows->fieldName(i));
}

void SearchDialog::setSearchBarShown(bool shown) {
  ui::SetToolBarWidgetVisible(ToolBar1, B_Localiza, shown);
  Panel1->setVisible(shown);
  // Disabling Pesquisar1 also stops F3, because FormKeyDown checks whether it is enabled.
  Pesquisar1->setEnabled(shown);
}

void SearchDialog::B_LocalizaClick() {
  // Starts from the statement as it stands, so an order set by a title click survives the search.
  Hourglass hourglass;
  reopen(SearchedStatement(statementLines(), searchLine()));
}

void SearchDialog::B_OKClick() { done(Accepted); }
void SearchDialog::B_CancelaClick() { done(Rejected); }
void SearchDialog::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }
// Goes through B_OK, so a double click takes the same path as OK.
void SearchDialog::DBGrid1DblClick() { B_OK->click(); }

void SearchDialog::DBGrid1TitleClick(int column) {
  // Clicks on a head outside the loaded fields are ignored.
  if (column < 0 || column >= rows->fieldCount()) return;
  Hourglass hourglass;
  // The search line and its bound value stay; only the order changes, and the first row becomes
  // current again.
  reopen(ui::OrderedStatement(statementLines(), rows->fieldName(column).toStdString()));
  goFirst();
}

void SearchDialog::Pesquisar1Click() { B_LocalizaClick(); }
void SearchDialog::OK1Click() { B_OK->click(); }
void SearchDialog::Cancela1Click() { B_Cancela->click(); }

void SearchDialog::hideRowIdColumns() {
  for (int i = 0; i < rows->fieldCount(); ++i)
    DBGrid1->setColumnHidden(i, rows->fieldName(i).toUpper() == "ROWID");
}

void SearchDialog::focusSearchOrGrid(bool withSearchBar) {
  if (withSearchBar) {
    Word_Search->setFocus();
    Word_Search->selectAll();
  } else {
    DBGrid1->setFocus();
  }
}

void SearchDialog::Localizar1Click() {
  B_LocalizaClick();
  // Focus moves to the grid, so the next Enter means OK. The check skips this when the search's
  // single-row accept has already closed the window.
  if (isVisible()) DBGrid1->setFocus();
}

void SearchDialog::FormKeyDown(int& key) {
  switch (key) {
    case Qt::Key_F3:
      if (Pesquisar1->isEnabled()) Pesquisar1Click();
      break;
    case Qt::Key_Escape:
      Cancela1Click();
      break;
    case Qt::Key_Return:
    // The keypad Enter acts like Return.
    case Qt::Key_Enter:
      if (focusWidget() == Word_Search)
        Localizar1Click();
      else
        OK1Click();
      break;
    default:
      // Keys not handled here keep their value, so the rest of the form still receives them.
      return;
  }
  // Zero marks the key as used, so it is not handled again.
  key = 0;
}

}  // namespace est03::search
