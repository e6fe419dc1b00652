// The library's only visible names. The loader runs the module's set-up when the host loads the library and
// its release when the host unloads it; no error leaves an export or the loader's hooks, and an export called
// off the host's user-interface thread is refused.
#define EST03_BUILDING_LIBRARY
#include "forms/error_path.h"
#include "host/est03.h"
#include "host/module.h"

namespace {

__attribute__((constructor)) void LoadModule() {
  est03::ui::Guard(nullptr, [] { est03::host::InicializaModulo(); });
}

__attribute__((destructor)) void UnloadModule() {
  est03::ui::Guard(nullptr, [] { est03::host::Unload(); });
}

}  // namespace

extern "C" {

EST03_API void DBSync(void*, const Est03Connection* connection, void*) {
  est03::host::Export("DBSync", [&] { est03::host::DBSync(connection); });
}

EST03_API void Ex_F_REstoqueGeral(void*, bool modal) {
  est03::host::Export("Ex_F_REstoqueGeral", [&] { est03::host::Ex_F_REstoqueGeral(modal); });
}

EST03_API void LibExit(void) {
  est03::host::Export("LibExit", [] { est03::host::LibExit(); });
}

}  // extern "C"
