// What the search dialogs share: the comparison builder (Predicado) and the statement surgery of a search,
// the rows of the list held as values, and the window with its tool bar, search bar, grid and keys. A search
// line compares one of the query's own column names with the typed text, which reaches the database only as a
// bound parameter; ordering by a title replaces the order line. Concrete dialogs add how they open and what
// they return.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/query.h"
#include "db/variant.h"
#include "forms/base_forms.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;

namespace est03::search {

// The list modes of the search dialogs.
enum pgStyle { pgSingle, pgWordSearch };

// Values of the named parameters of a caller's statement, bound before every opening.
using SqlParams = std::vector<std::pair<std::string, Variant>>;
void BindParams(db::Query& query, const SqlParams& params);

// The name of the parameter that carries the search text; callers' statements do not use it.
inline constexpr const char* kSearchParam = "pesquisa_texto_";

// The hourglass cursor for the lifetime of the object, restored however the step ends.
struct Hourglass {
  Hourglass();
  ~Hourglass();
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

enum class LetterCase { Upper, Lower, Identical };

// The comparison after the column expression and the value to bind to kSearchParam.
struct Comparison {
  std::string sql;
  std::string value;
};
// operador is an entry of the operator list ("Iniciado", "Finalizado", "Contendo", "=", "<", ...). The value
// is trimmed; the three LIKE entries add their percent signs to the bound value.
Comparison Predicado(const std::string& operador, const std::string& valor);
// The quoted column, wrapped in UPPER or LOWER.
std::string ColumnExpression(const std::string& column, LetterCase letterCase);
// The typed text with the letters a to z (A to Z) changed; any other character stays.
std::string CaseValue(std::string text, LetterCase letterCase);
// The statement with its search line replaced: the lines from the last WHERE marker up to the ORDER BY marker
// give way to the WHERE marker and whereLine. Markers count as comments only (ui::HoldsMarker), so a column
// whose name holds a marker's text never moves the search line.
std::vector<std::string> SearchedStatement(const std::vector<std::string>& lines, const std::string& whereLine);

inline constexpr const char* kWhereMarker = "/* Clausula WHERE */";
inline constexpr const char* kOrderByMarker = "/* Clausula ORDER BY */";

// The rows of an open query held as values, for grids whose rows are read in any order. One column may be a
// tick column (0 or 1, changed only here, never in the database) shown as a check box; rows may be painted
// by a status column.
class RowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit RowsModel(QObject* parent = nullptr);

  // Reads the fields and every row of the query (nothing when it is closed); the query is remembered.
  void load(db::Query& query);
  void clear();
  // The query the rows were read from last (null before the first load).
  db::Query* query() const { return query_; }

  int fieldCount() const { return static_cast<int>(fields_.size()); }
  const QString& fieldName(int field) const { return fields_.at(static_cast<size_t>(field)); }
  const Variant& value(int row, int field) const;

  // The field shown as a check box (-1: none); a tick changes the row's local value.
  void setTickField(int field) { tickField_ = field; }
  int tickField() const { return tickField_; }
  bool ticked(int row) const;
  void setTicked(int row, bool on);
  // Rows whose status field is not 1 are painted in statusColor (-1: no painting).
  void setStatusField(int field) { statusField_ = field; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // The tick column's head (empty by default).
  void setTickHeader(const QString& head) { tickHeader_ = head; }

 private:
  QString tickHeader_;
  db::Query* query_ = nullptr;
  std::vector<QString> fields_;
  std::vector<std::vector<Variant>> rows_;
  int tickField_ = -1;
  int statusField_ = -1;
};

// The operator list of the search bars of the newer dialogs, in the window's order. Made on each call: the
// shared dialogs are built while the library loads, when another file's objects may not exist yet.
QStringList SearchOperators();

// The search window: tool bar with OK, Cancela and Localizar; the search bar (column, operator, text, letter
// case); the grid; Enter accepts (in the search text it searches and moves to the list), Esc cancels, F3
// searches.
class SearchDialog : public TF_Global_Form5 {
  Q_OBJECT
 public:
  // operators: the entries of the operator list, in the window's order.
  SearchDialog(const char* formName, const QStringList& operators, QWidget* parent);

  // Runs a search with the text, column, operator and letter case on screen.
  virtual void B_LocalizaClick();
  void B_OKClick();
  void B_CancelaClick();
  void Word_SearchChange();
  void DBGrid1DblClick();
  void DBGrid1TitleClick(int column);
  void Pesquisar1Click();
  void OK1Click();
  void Cancela1Click();
  void Localizar1Click();
  // Runs after every opening of Query, once the list holds its rows.
  virtual void QueryAfterOpen() {}
  // ROWID columns stay in the rows (and count for the result column) but are never shown.
  void hideRowIdColumns();
  // At show: the search text, all selected, when the dialog has its search bar; the grid otherwise.
  void focusSearchOrGrid(bool withSearchBar);

  LetterCase letterCase() const;
  // The row the grid points at (-1 on an empty list).
  int currentRow() const;

  QToolButton* B_OK;
  QToolButton* B_Cancela;
  QToolButton* B_Localiza;
  QFrame* Panel1;
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QLineEdit* Word_Search;
  QRadioButton* RadioMaiuscula;
  QRadioButton* RadioMinuscula;
  QRadioButton* RadioIdentico;
  QTableView* DBGrid1;
  QMenu* PopupMenu1;
  QAction* Pesquisar1;
  QAction* OK1;
  QAction* Cancela1;
  QMenu* PopupMenu2;
  QAction* Localizar1;

  db::Query Query;
  RowsModel* rows;

 protected:
  void FormKeyDown(int& key) override;
  // The statement lines as they stand.
  std::vector<std::string> statementLines() const;
  // Replaces the statement, binds the caller's parameters and the search value, opens it and reloads the
  // list; on failure the list is left empty and the error goes on.
  void reopen(const std::vector<std::string>& lines);
  // Opens the caller's statement as the list: wrapped so that searches can add their condition and order,
  // ordered by orderField when one is given, with the caller's parameters.
  void openList(const QString& sql, const QString& orderField, const SqlParams& params);
  // The search line for the column chosen in ComboBox1; binds the search value into Query's next opening.
  std::string searchLine();
  // After a search or an opening: the first row becomes current.
  void goFirst();
  // Closes the window with OK; deferred while the window is being shown, which cannot close it yet.
  void acceptNow();
  // Fills ComboBox1 with the field names.
  void fillColumns();
  void setSearchBarShown(bool shown);

  SqlParams params_;
  std::string searchValue_;
  bool showing_ = false;
};

}  // namespace est03::search
