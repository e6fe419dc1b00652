// The search dialog whose grid lets the user select any number of rows; it returns the chosen values as
// texts. Not shared: the caller creates one for each search and releases it afterwards.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "search/search_dialog.h"

class QToolButton;

enum pgStyleMultiplaSelecao { pgSingleMultiplaSelecao, pgWordSearchMultiplaSelecao };

class TF_PesquisaMultiplaSelecao5 : public est03::search::SearchDialog {
  Q_OBJECT
 public:
  explicit TF_PesquisaMultiplaSelecao5(QWidget* parent = nullptr);

  // The arguments mean what they mean for the single-value dialog. On OK: the value of column ResultField of
  // the one selected row, or of every selected row in the list's order (an empty list when none is selected);
  // nothing on cancel. A failing statement raises before the window shows.
  std::optional<QStringList> Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyleMultiplaSelecao Style, const QString& OrderField,
                                  const est03::search::SqlParams& params = {});

  void FormShow() override;
  // A search that leaves exactly one row accepts it.
  void B_LocalizaClick() override;
  void B_SelecionarTudoClick();
  void QueryAfterOpen() override;

  QToolButton* B_SelecionarTudo;
  int Tag = 0;
};
