// The module's lifecycle behind the three exports: load-time set-up, the handoff of the host's connection, the
// report window's show and the release. The module's application object owns the shared windows and the
// data module; when the host has no Qt application object the module makes its own and LibExit ends it.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "db/driver.h"
#include "host/est03.h"

namespace est03::host {

enum class ModuleState { Unloaded, Loaded, Attached, Released };
ModuleState State();

// Load-time set-up: the toolkit (the module's own application object when the process has none), the six
// shared objects in their order, the module-wide short date format. Also run by the first DBSync or
// Ex_F_REstoqueGeral after LibExit: the library stays loaded, and that call belongs to a new load.
void InicializaModulo();
// Frees the six shared objects in their order, clearing each reference first; then ends the toolkit when the
// module made the application object. Called while the module is at work (a modal window open), it ends the
// module's modal loops and the release follows when the module's last call or event delivery returns.
void LibExit();
// Runs an export's body: on the thread of the module's first call only (another thread's call is refused with
// a message), no error leaving it, and a release LibExit put off done when the outermost export returns.
void Export(const char* name, const std::function<void()>& body) noexcept;
// Library unload: whatever the module still owns (report windows of modeless shows) goes, and the module's
// hooks leave the application object.
void Unload();

// The host's connection as a driver connection (ODBC handle or sqlite3*).
std::shared_ptr<db::Connection> HostConnection(const Est03Connection* connection);
// The handoff: the error dialog becomes the application-wide handler, then the data module's steps.
void DBSync(const Est03Connection* connection);
void Ex_F_REstoqueGeral(bool modal);
// Modal: the server clock check, then a modal show; the window is destroyed afterwards either way. Modeless:
// shown, left alive (closing hides it).
void ExibeFormulario(QDialog* form, bool modal);

}  // namespace est03::host
