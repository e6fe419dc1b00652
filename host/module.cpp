// The module's application object and lifecycle. Inside a Qt host the module borrows the host's application
// object and must hand it back clean: its hooks go before its code is unloaded, and its windows go before the
// host's application object does (a post routine of that object covers a host that ends without LibExit).
// In a host without Qt the module's own application object must go before Qt's global objects do when the
// process ends: an exit handler, registered after them, ends it first.
//
// The library stays in memory once loaded (Qt keeps references into a library's code that no unload can take
// back), so the host's unload is not seen here: after LibExit the next call sets the module up again, which is
// what a host that unloads and loads the library again expects of the new load.
//
// A host may call LibExit while the module is still at work under it (from a timer of its own while a modal
// window of the module is open): the module's modal loops are ended, and the release waits until the last of
// the module's calls and event deliveries on the stack has returned. Every export runs on the thread of the
// module's first call, the host's user-interface thread; a call from another thread is refused.
#include "host/module.h"

#include <dlfcn.h>

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/hostdb/host_database.h"
#include "db/lookups.h"
#include "db/odbc/odbc_connection.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/error_dialog.h"
#include "forms/error_path.h"
#include "forms/messages.h"
#include "host/data_module.h"
#include "host/session.h"
#include "search/global_search.h"
#include "search/global_search2.h"
#include "search/global_search5.h"
#include "search/global_search5_report.h"
#include "stock_report/report_window.h"

// The module's resources, registered before the first window is built: when a host loads the library, the
// set-up runs before the resource files' own registration does.
static void RegisterResources() {
  Q_INIT_RESOURCE(error_resources);
  Q_INIT_RESOURCE(est03_host_error_messages);
  Q_INIT_RESOURCE(est03_layout_files);
  Q_INIT_RESOURCE(est03_lookup_files);
  Q_INIT_RESOURCE(est03_template_files);
}

namespace est03::host {
namespace {

ModuleState g_state = ModuleState::Unloaded;
int g_exportDepth = 0;                     // exports under way on the stack
bool g_releasePending = false;             // LibExit came while the module was at work
QApplication* g_ownApplication = nullptr;  // made by the module when the host had none
bool g_postRoutine = false;
std::vector<QPointer<QDialog>> g_reportWindows;  // left by modeless shows, kept until unload

// The thread of the module's first call. Reached through a function: the library's set-up, which records it,
// may run before this file's objects are made.
std::thread::id& UserInterfaceThread() {
  static std::thread::id id;
  return id;
}

const void* LibraryBase() {
  static const void* base = [] {
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&LibraryBase), &info) ? info.dli_fbase : nullptr;
  }();
  return base;
}

QHash<const std::type_info*, bool>& DefinedHereCache() {
  static QHash<const std::type_info*, bool> cache;
  return cache;
}

// An object is the module's when it, or an object above it, is of a class the module's library defines: its
// windows, their controls and menus, and any window a routine of the module creates for one use. The class is
// known by where its type information lives, which holds for every class, with or without Qt's meta-object.
bool IsModuleObject(const QObject* object) {
  auto& cache = DefinedHereCache();
  for (; object; object = object->parent()) {
    const std::type_info* type = &typeid(*object);
    auto it = cache.constFind(type);
    if (it == cache.constEnd()) {
      Dl_info info{};
      it = cache.insert(type, dladdr(type, &info) && info.dli_fbase == LibraryBase());
    }
    if (*it) return true;
  }
  return false;
}

bool DisplayAvailable() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

template <typename T>
void Release(T*& reference) {
  T* object = reference;
  reference = nullptr;
  delete object;
}

void ReleaseSharedObjects() {
  Release(F_PesquisaGlobal);
  Release(F_PesquisaGlobal2);
  Release(F_PesquisaGlobal5);
  Release(F_PesquisaGlobal5Report);
  // The handler shows F_Erro: it goes first.
  ui::ClearExceptionHandler();
  Release(F_Erro);
  Release(DataModule_Library);
}

void ReleaseReportWindows() {
  std::vector<QPointer<QDialog>> windows;
  windows.swap(g_reportWindows);
  for (QPointer<QDialog>& w : windows) delete w.data();
}

// Everything the module still owns, while the application object can still destroy widgets.
void ReleaseEverything() {
  ReleaseReportWindows();
  ReleaseSharedObjects();
  ui::RemoveEventGuard();
  DefinedHereCache().clear();
}

void HostApplicationEnding() {
  g_postRoutine = false;
  ReleaseEverything();
}

void EndOwnApplication() {
  ReleaseEverything();
  delete g_ownApplication;
  g_ownApplication = nullptr;
}

// Ends the module's own application object while Qt's global objects still exist. Exit handlers run in the
// reverse order of their registration, so the handler is registered again after every call that may have made
// Qt create more of them.
void ProcessEnding() {
  if (g_ownApplication) EndOwnApplication();
}

void EndBeforeQtAtExit() {
  if (g_ownApplication) std::atexit(ProcessEnding);
}

// The set-up runs again at the first call after a release (a new load of the library).
void RequireLoaded() {
  if (g_state == ModuleState::Released) InicializaModulo();
  if (g_state == ModuleState::Loaded || g_state == ModuleState::Attached) return;
  throw std::runtime_error("O módulo não foi iniciado.");
}

// The rest of LibExit, once nothing of the module runs. endApplication: the module's own application object
// may go too (not while it delivers an event; it then goes at the next call or when the process ends).
void FinishLibExit(bool endApplication) {
  g_releasePending = false;
  ui::AllowModalLoops();
  if (g_state != ModuleState::Loaded && g_state != ModuleState::Attached) return;
  ReleaseSharedObjects();
  g_state = ModuleState::Released;
  if (g_ownApplication && endApplication) EndOwnApplication();
}

// After the outermost event delivery to the module's objects: Qt's code that delivered it may still use the
// receiver, so the release runs from the event loop.
void AfterEventDeliveries() {
  if (!g_releasePending || g_exportDepth > 0) return;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    if (g_releasePending && g_exportDepth == 0 && ui::EventDeliveryDepth() <= (g_ownApplication ? 1 : 0))
      FinishLibExit(false);
  });
}

void RefuseForeignThread(const char* name) {
  const std::string text =
      std::string("O sistema chamou ") + name + " fora da linha de execução da interface; a chamada foi recusada.";
  ui::WriteToStandardError(text.c_str());
  // The error dialog too, when the module is attached: it opens once the user-interface thread handles events.
  if (QCoreApplication* app = QCoreApplication::instance(); app && g_state == ModuleState::Attached)
    QMetaObject::invokeMethod(
        app, [text] { ui::Guard(nullptr, [&] { throw std::runtime_error(text); }); }, Qt::QueuedConnection);
}

void StartToolkit() {
  if (!QCoreApplication::instance()) {
    static char name[] = "est03", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static int argc = 1;
    if (!DisplayAvailable()) {
      // Without a display Qt would end the host's process; the windows then stay off screen.
      std::fprintf(stderr, "est03: no display; the module's windows are not shown\n");
      argc = 3;
    }
    g_ownApplication = new QApplication(argc, argv);
    g_ownApplication->setQuitOnLastWindowClosed(false);
  } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    throw std::runtime_error("O aplicativo hospedeiro não tem um QApplication: o módulo não pode criar janelas.");
  }
  if (g_ownApplication) {
    ui::InstallEventGuard(nullptr);
  } else {
    ui::InstallEventGuard(IsModuleObject);
    if (!g_postRoutine) qAddPostRoutine(HostApplicationEnding);
    g_postRoutine = true;
  }
}

}  // namespace

ModuleState State() { return g_state; }

void InicializaModulo() {
  if (g_state == ModuleState::Loaded || g_state == ModuleState::Attached) return;
  if (UserInterfaceThread() == std::thread::id()) UserInterfaceThread() = std::this_thread::get_id();
  RegisterResources();
  StartToolkit();
  ui::SetAfterEventDeliveries(AfterEventDeliveries);
  g_state = ModuleState::Loaded;
  F_PesquisaGlobal = new TF_PesquisaGlobal;
  F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
  F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
  F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
  F_Erro = new TF_Erro;
  DataModule_Library = new TDataModule_Library;
  formatSettings().shortDateFormat = "dd/mm/yyyy";
  EndBeforeQtAtExit();
}

void LibExit() {
  if (g_state != ModuleState::Loaded && g_state != ModuleState::Attached) return;
  if (g_exportDepth > 1 || ui::EventDeliveryDepth() > 0) {
    g_releasePending = true;
    ui::EndModalLoops();
    return;
  }
  FinishLibExit(true);
}

void Export(const char* name, const std::function<void()>& body) noexcept {
  if (const std::thread::id owner = UserInterfaceThread();
      owner != std::thread::id() && std::this_thread::get_id() != owner) {
    ui::Guard(nullptr, [&] { RefuseForeignThread(name); });
    return;
  }
  ++g_exportDepth;
  ui::Guard(nullptr, body);
  if (--g_exportDepth == 0 && g_releasePending && ui::EventDeliveryDepth() == 0)
    ui::Guard(nullptr, [] { FinishLibExit(true); });
}

void Unload() {
  ui::SetAfterEventDeliveries(nullptr);
  if (QCoreApplication::instance()) {
    if (g_postRoutine) qRemovePostRoutine(HostApplicationEnding);
    g_postRoutine = false;
    if (g_ownApplication)
      EndOwnApplication();
    else
      ReleaseEverything();
  }
  ui::RemoveEventGuard();
  g_state = ModuleState::Unloaded;
}

std::shared_ptr<db::Connection> HostConnection(const Est03Connection* connection) {
  if (!connection) throw DatabaseError("DBSync: o sistema não informou a conexão com o banco de dados.");
  switch (connection->kind) {
    case EST03_CONNECTION_ODBC:
      return db::AttachOdbcHandle(connection->handle);
    case EST03_CONNECTION_SQLITE:
      return db::AttachSqliteHandle(static_cast<sqlite3*>(connection->handle), db::HostExtension());
    default:
      throw DatabaseError("DBSync: tipo de conexão desconhecido (" + std::to_string(connection->kind) + ").");
  }
}

void DBSync(const Est03Connection* connection) {
  RequireLoaded();
  // Checked before anything changes, so that a bad handle leaves the module as it was.
  std::shared_ptr<db::Connection> host = HostConnection(connection);
  // LibExit removes the handler before F_Erro goes.
  ui::SetExceptionHandler([](QObject* sender, const std::exception& error) { F_Erro->Translate(sender, error); });
  DataModule_Library->SyncConnection(std::move(host));
  g_state = ModuleState::Attached;
  EndBeforeQtAtExit();
}

void Ex_F_REstoqueGeral(bool modal) {
  RequireLoaded();
  auto* form = new TF_REstoqueGeral;
  g_reportWindows.erase(std::remove(g_reportWindows.begin(), g_reportWindows.end(), nullptr),
                        g_reportWindows.end());
  g_reportWindows.emplace_back(form);
  F_REstoqueGeral = form;
  try {
    form->FormCreate();
  } catch (...) {
    delete form;
    throw;
  }
  ExibeFormulario(form, modal);
  EndBeforeQtAtExit();
}

void ExibeFormulario(QDialog* form, bool modal) {
  if (!modal) {
    form->show();
    return;
  }
  std::unique_ptr<QDialog> destroyAfterwards(form);
  if (ServerClockAcceptable(db::DataHoraServidor(), Now()))
    ui::ShowModal(*form);
  else
    ui::MessageDlg(QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."),
                   ui::MsgKind::Warning, ui::kOk);
}

}  // namespace est03::host
