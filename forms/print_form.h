// The base of the module's report windows: the Visualiza / Imprime / Sair tool bar, Enter as next field, the
// window's texts in Portuguese, Spanish and English following the module's language, and the guard that runs
// the derived window's Visualiza and Imprime handlers one at a time, after the field being edited has been
// validated.
#pragma once

#include <functional>

#include "forms/base_forms.h"
#include "forms/language.h"

namespace est03::report {
class Report;
}

class TF_Print_Form5 : public est03::ui::Form {
  Q_OBJECT
 public:
  explicit TF_Print_Form5(QWidget* parent = nullptr);

  // Saves the handlers bound to B_Visualiza and B_Imprime and puts the guard in front of them.
  void FormCreate() override;
  void FormShow() override {}
  void B_SairClick();

  // Shows the report in a preview window of its own, released however the preview ends.
  void Preview(QObject* Sender, est03::report::Report& Report);

  // The guarded clicks: the field being edited runs its exit handling first (an error there stops the run);
  // a click while a run is in progress is ignored.
  void VisualizaProtegido(QObject* Sender);
  void ImprimeProtegido(QObject* Sender);

  // The handlers the window binds to its two report buttons; the derived window's own.
  virtual void B_VisualizaClick(QObject* /*Sender*/) {}
  virtual void B_ImprimeClick(QObject* /*Sender*/) {}

  est03::ui::ToolBarFrame frame;
  QToolButton* B_Visualiza;
  QToolButton* B_Imprime;
  QToolButton* B_Exportar;
  QToolButton* B_Envia;
  QAction* ToolButton1;
  QToolButton* B_Sair;
  est03::ui::TranslationTable translations;

  bool BotaoClicado = false;
  std::function<void(QObject*)> EventoVisualizaFilho;
  std::function<void(QObject*)> EventoImprimeFilho;

 protected:
  void FormKeyPress(QChar& key) override;

 private:
  void runGuarded(const std::function<void(QObject*)>& handler, QObject* sender);
};
