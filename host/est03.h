/* The three functions a host calls on the EST03 stock report module (libest03), in this order: DBSync with its
 * open database connection, Ex_F_REstoqueGeral each time the user asks for the report, LibExit once before
 * unloading. All are called on the host's user-interface thread (the thread that loaded the library); a call
 * from another thread is refused. No error leaves them: an error is reported to the user (or on standard error)
 * and the call returns. */
#ifndef EST03_H
#define EST03_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(EST03_BUILDING_LIBRARY)
#define EST03_API __attribute__((visibility("default")))
#else
#define EST03_API
#endif

/* Which kind of handle Est03Connection.handle is. */
typedef enum Est03ConnectionKind {
  EST03_CONNECTION_ODBC = 1,  /* an ODBC connection handle (SQLHDBC) connected to the host's Oracle database */
  EST03_CONNECTION_SQLITE = 2 /* a sqlite3* holding the embedded host database */
} Est03ConnectionKind;

/* The host's open connection. The module borrows the handle: it runs every statement inside the host's session
 * through it and never closes it. The host keeps the connection open while the module is attached.
 *
 * The session's company and database user: an Oracle session carries them (the host's login and its call of
 * KOLVA.PKG_KOLVA.SET_EMPRESA). An embedded host (sqlite3*) writes them into its connection's session table
 * before DBSync, once per connection, and again whenever its user switches company:
 *   CREATE TEMP TABLE IF NOT EXISTS "KOLVA.SESSAO" (EMPRESA NUMBER, USUARIO VARCHAR2(30));
 *   DELETE FROM temp."KOLVA.SESSAO";
 *   INSERT INTO temp."KOLVA.SESSAO" (EMPRESA, USUARIO) VALUES (1, 'JOAO');
 * KOLVA.PKG_KOLVA.GET_EMPRESA then gives EMPRESA and USER gives USUARIO (in capitals; KOLVA when empty).
 * KOLVA.SET_NLS_PARAMETERS is accepted and has no effect on the embedded database: the module binds its values
 * and formats every number and date it shows itself. */
typedef struct Est03Connection {
  int kind; /* an Est03ConnectionKind */
  void* handle;
} Est03Connection;

/* Attaches the module to the host's connection and session, and takes over the session parameters the host
 * left in KOLVA.KOLVA_SESSION. The first and third arguments are not used. May be called again with another
 * connection. */
EST03_API void DBSync(void* reserved1, const Est03Connection* connection, void* reserved2);

/* Creates and shows the stock report window: modal (returns when it closes) or modeless (returns at once). The
 * first argument is not used. */
EST03_API void Ex_F_REstoqueGeral(void* reserved, bool modal);

/* Frees the module's shared objects and gives the host's connection its own settings back. Called while a modal
 * window of the module is open (from the host's own timer), it closes the module's modal windows and the release
 * follows when the module's call under way returns. */
EST03_API void LibExit(void);

#ifdef __cplusplus
}
#endif

#endif /* EST03_H */
