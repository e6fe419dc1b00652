// TF_Preview: the report preview window. The report's pages show in the engine's viewer between a tool bar
// (exit, print, the page buttons with the page box, the zoom list) and a status line; the report is generated
// once per showing, when the page box first takes the focus, and the page box drives the viewer from the
// keyboard (paging, scrolling, going to a typed page).
#pragma once

#include <QDialog>

#include "forms/numedit.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace est03::report {
class Report;
class Viewer;
}  // namespace est03::report

class TF_Preview : public QDialog {
  Q_OBJECT

 public:
  explicit TF_Preview(QWidget* parent = nullptr);
  ~TF_Preview() override;

  // Attaches Report to the viewer and shows the window modally; returns when it closes. The caller has set the
  // report's output device and whether its print dialog may print to a file.
  void Execute(est03::report::Report& Report);

  bool Executed = false;

  est03::report::Viewer* ppViewer1;
  QFrame* Panel1;
  QLabel* L_Status;
  QToolBar* ToolBar1;
  QToolButton* B_Sair;
  QToolButton* B_Imprime;
  QAction* ToolButton7;
  QFrame* Panel2;
  QLabel* Label2;
  QToolButton* SpeedButton3;
  QToolButton* SpeedButton4;
  TNumEdit* NumEdit1;
  QToolButton* SpeedButton5;
  QToolButton* SpeedButton6;
  QFrame* Panel3;
  QLabel* Label3;
  QComboBox* AdrockComboBox1;
  QMenu* PopupMenu1;
  QAction* Imprime1;
  QAction* Irparapgina1;
  QAction* Zoom1;
  QAction* Sair1;

  void FormShow();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton6Click();
  void NumEdit1Enter();
  void NumEdit1Exit();
  void NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift);
  void ppViewer1PageChange();
  void ppViewer1StatusChange();
  void AdrockComboBox1Change();
  void B_ImprimeClick();
  void B_SairClick();
  void Imprime1Click();
  void Irparapgina1Click();
  void Zoom1Click();
  void Sair1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};
