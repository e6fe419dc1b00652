// The report buttons are connected to the guard, never to the derived handlers directly, so that a report run
// cannot start while a field still holds an unvalidated value or while another run is processing events.
#include "forms/print_form.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "forms/error_path.h"
#include "forms/preview.h"

using est03::ui::AddDivider;
using est03::ui::AddToolButton;
using est03::ui::Connect;

// The frame is built in the initialiser list, so frame.ToolBar1 already exists when the body adds
// buttons to it.
TF_Print_Form5::TF_Print_Form5(QWidget* parent) : Form(parent), frame(est03::ui::BuildToolBarFrame(*this)) {
  setObjectName("F_Print_Form5");
  setWindowTitle("Relatorio");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(481, 199);
  // With key preview on, the window sees keys before its fields, which lets FormKeyPress treat
  // Enter as a move to the next field.
  setKeyPreview(true);

  QToolBar* bar = frame.ToolBar1;
  B_Visualiza = AddToolButton(bar, "B_Visualiza", "&Visualiza", QString::fromUtf8("Exibir o relatório em vídeo"));
  B_Imprime = AddToolButton(bar, "B_Imprime", "&Imprime", QString::fromUtf8("Imprimir o relatório"));
  B_Exportar = AddToolButton(bar, "B_Exportar", "E&xportar", "Exportar");
  B_Envia = AddToolButton(bar, "B_Envia", "&Envia", "Enviar E-mail");
  ToolButton1 = AddDivider(bar, "ToolButton1");
  B_Sair = AddToolButton(bar, "B_Sair", "&Sair", "Fechar a janela");
  // Exportar and Envia are created and translated but hidden from the tool bar.
  est03::ui::SetToolBarWidgetVisible(bar, B_Exportar, false);
  est03::ui::SetToolBarWidgetVisible(bar, B_Envia, false);
  // Only Sair is connected here. Visualiza and Imprime are connected in FormCreate, behind the
  // guard.
  Connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

  auto t = [](const char* text) { return QString::fromUtf8(text); };
  // Each entry names an object, a property and its text in Portuguese, Spanish and English.
  translations.add(this, "windowTitle", "Relatorio", "Reporte", "Report");
  translations.add(B_Visualiza, "text", "&Visualiza", "&Ver", "&View");
  translations.add(B_Imprime, "text", "&Imprime", "&Imprime", "&Print");
  translations.add(B_Envia, "text", "&Envia", "&Envia", "&Send");
  translations.add(B_Sair, "text", "&Sair", "&Salir", "E&xit");
  translations.add(B_Visualiza, "toolTip", t("Exibir o relatório em vídeo"), "Vea el informe en video",
                   "View the report on video");
  translations.add(B_Imprime, "toolTip", t("Imprimir o relatório"), "Imprimir el informe", "Print the report");
  translations.add(B_Envia, "toolTip", "Enviar E-mail", "Enviar correo", "Send E-mail");
  translations.add(B_Sair, "toolTip", "Fechar a janela", "Cierre la ventana", "Close the window");
}

void TF_Print_Form5::FormCreate() {
  QCoreApplication::processEvents();
  // The lambdas call the virtual handlers, so a derived window's overrides are the ones that run.
  EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
  EventoImprimeFilho = [this](QObject* sender) { B_ImprimeClick(sender); };
  Connect(B_Visualiza, &QToolButton::clicked, this, [this] { VisualizaProtegido(B_Visualiza); });
  Connect(B_Imprime, &QToolButton::clicked, this, [this] { ImprimeProtegido(B_Imprime); });
  BotaoClicado = false;
  translations.link(this, est03::ui::MainDispatcher());
}

void TF_Print_Form5::B_SairClick() { close(); }

void TF_Print_Form5::Preview(QObject* /*Sender*/, est03::report::Report& Report) {
  // The preview is deleted when Preview returns, including when Execute raises an error.
  auto preview = std::make_unique<TF_Preview>();
  preview->Execute(Report);
}

void TF_Print_Form5::runGuarded(const std::function<void(QObject*)>& handler, QObject* sender) {
  // Clearing the active control is what makes the field being edited run its exit handling before
  // anything else.
  setActiveControl(nullptr);
  if (BotaoClicado) return;
  // The rollback sets BotaoClicado back to false on return and on an exception. A second click
  // handled while the first handler is processing events finds it true and returns.
  QScopedValueRollback<bool> running(BotaoClicado, true);
  // An empty handler does nothing.
  if (handler) handler(sender);
}

void TF_Print_Form5::VisualizaProtegido(QObject* Sender) { runGuarded(EventoVisualizaFilho, Sender); }

void TF_Print_Form5::ImprimeProtegido(QObject* Sender) { runGuarded(EventoImprimeFilho, Sender); }

void TF_Print_Form5::FormKeyPress(QChar& key) { est03::ui::EnterAsNextField(*this, key); }
