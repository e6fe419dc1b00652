/* A host written in plain C, as a real host would be: it loads libest03 with dlopen, finds the three exports
 * by name and drives them against its own embedded database (a private copy of the given one). One scenario
 * per run, in a process of its own, because some scenarios end the way careless hosts do (returning from main
 * with the module still loaded, unloading it without LibExit) and only the exit status can tell:
 *   host_c_test LIBRARY DATABASE SCENARIO
 * Exit status 0 when every check of the scenario holds and the process ended cleanly. */
#include <dlfcn.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "host/est03.h"

typedef void (*DBSyncFn)(void*, const Est03Connection*, void*);
typedef void (*ShowFn)(void*, bool);
typedef void (*LibExitFn)(void);

static int failures = 0;

#define CHECK(condition)                                                            \
  do {                                                                              \
    if (!(condition)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                                   \
    }                                                                               \
  } while (0)

static sqlite3* host_db;
static char db_path[256];

static void exec_sql(const char* sql) {
  char* error = NULL;
  if (sqlite3_exec(host_db, sql, NULL, NULL, &error) != SQLITE_OK) {
    fprintf(stderr, "host sql failed: %s\n", error ? error : "?");
    sqlite3_free(error);
    exit(2);
  }
}

static int count_rows(const char* where) {
  char sql[256];
  sqlite3_stmt* st = NULL;
  int n = -1;
  snprintf(sql, sizeof sql, "SELECT COUNT(*) FROM \"KOLVA.KOLVA_SESSION\" WHERE %s", where);
  if (sqlite3_prepare_v2(host_db, sql, -1, &st, NULL) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return n;
}

/* The host's own database: a copy of the given one, so that scenarios running side by side never meet. */
static void open_host_database(const char* source_path) {
  sqlite3* source = NULL;
  sqlite3_backup* backup;
  snprintf(db_path, sizeof db_path, "/tmp/est03_host_c_%ld.db", (long)getpid());
  unlink(db_path);
  if (sqlite3_open_v2(source_path, &source, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK ||
      sqlite3_open(db_path, &host_db) != SQLITE_OK) {
    fprintf(stderr, "cannot open %s\n", source_path);
    exit(2);
  }
  backup = sqlite3_backup_init(host_db, "main", source, "main");
  if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE) exit(2);
  sqlite3_backup_finish(backup);
  sqlite3_close(source);
  exec_sql("DELETE FROM \"KOLVA.KOLVA_SESSION\"");
  /* The host's session: company 1 (its parameters show the lot row, read when a window opens) and its user. */
  exec_sql(
      "CREATE TEMP TABLE \"KOLVA.SESSAO\" (EMPRESA NUMBER, USUARIO VARCHAR2(30));"
      "INSERT INTO temp.\"KOLVA.SESSAO\" VALUES (1, 'KOLVA');");
  /* The strictest journal for the lock checks: with the rollback journal a reader blocks every writer. */
  exec_sql("PRAGMA journal_mode = DELETE");
}

static void write_session_rows(void) {
  exec_sql(
      "INSERT INTO \"KOLVA.KOLVA_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES "
      "('*BDE*LANGUAGE', '3', 1), ('*BDE*USER NAME', 'kolva', 2), ('*BDE*DEFAULT COMPANY', '1', 3), "
      "('HOST SETTING', 'kept', 4);");
}

/* Another program's connection to the same file writes at once (no waiting): the module holds no lock between
 * the host's calls, even with the rollback journal, where one reader mid-statement blocks every writer. */
static int other_connection_writes(void) {
  sqlite3* other = NULL;
  int rc;
  if (sqlite3_open(db_path, &other) != SQLITE_OK) return 0;
  rc = sqlite3_exec(other, "INSERT INTO \"KOLVA.KOLVA_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('OTHER', 'x', 9)",
                    NULL, NULL, NULL);
  if (rc != SQLITE_OK) fprintf(stderr, "other connection: %s\n", sqlite3_errmsg(other));
  sqlite3_close(other);
  return rc == SQLITE_OK;
}

typedef struct Module {
  void* library;
  DBSyncFn dbsync;
  ShowFn show;
  LibExitFn lib_exit;
} Module;

/* POSIX's way to turn dlsym's object pointer into a function pointer. */
static int load_module(const char* path, Module* module) {
  module->library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module->library) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 0;
  }
  *(void**)&module->dbsync = dlsym(module->library, "DBSync");
  *(void**)&module->show = dlsym(module->library, "Ex_F_REstoqueGeral");
  *(void**)&module->lib_exit = dlsym(module->library, "LibExit");
  CHECK(module->dbsync && module->show && module->lib_exit);
  return module->dbsync && module->show && module->lib_exit;
}

int main(int argc, char** argv) {
  Module m;
  if (argc != 4) {
    fprintf(stderr, "usage: %s LIBRARY DATABASE SCENARIO\n", argv[0]);
    return 2;
  }
  const char* scenario = argv[3];
  open_host_database(argv[2]);
  if (!load_module(argv[1], &m)) return 2;
  Est03Connection connection = {EST03_CONNECTION_SQLITE, host_db};

  if (strcmp(scenario, "dbsync_with_rows") == 0) {
    write_session_rows();
    m.dbsync(NULL, &connection, NULL);
    CHECK(count_rows("NAME LIKE '*BDE*%'") == 0);
    CHECK(count_rows("NAME = 'HOST SETTING'") == 1);
    m.dbsync(NULL, &connection, NULL); /* a second handoff, with no rows left */
    CHECK(count_rows("1 = 1") == 1);
    m.lib_exit();
  } else if (strcmp(scenario, "dbsync_without_rows") == 0) {
    m.dbsync(NULL, &connection, NULL);
    CHECK(count_rows("1 = 1") == 0);
    m.lib_exit();
  } else if (strcmp(scenario, "libexit_without_dbsync") == 0) {
    write_session_rows();
    m.lib_exit();
    CHECK(count_rows("1 = 1") == 4); /* the database was not touched */
  } else if (strcmp(scenario, "modeless_shows_hold_no_lock") == 0) {
    m.dbsync(NULL, &connection, NULL);
    m.show(NULL, false);
    CHECK(other_connection_writes());
    m.show(NULL, false);
    CHECK(other_connection_writes());
    m.lib_exit();
  } else if (strcmp(scenario, "bad_connections") == 0) {
    Est03Connection unknown = {99, host_db};
    Est03Connection null_handle = {EST03_CONNECTION_SQLITE, NULL};
    write_session_rows();
    m.dbsync(NULL, NULL, NULL); /* each is reported and returns */
    m.dbsync(NULL, &unknown, NULL);
    m.dbsync(NULL, &null_handle, NULL);
    CHECK(count_rows("1 = 1") == 4);
    m.dbsync(NULL, &connection, NULL);
    CHECK(count_rows("1 = 1") == 1);
    m.lib_exit();
  } else if (strcmp(scenario, "calls_after_libexit") == 0) {
    /* The library stays in memory after LibExit; the next call sets the module up again. */
    m.lib_exit();
    write_session_rows();
    m.dbsync(NULL, &connection, NULL);
    CHECK(count_rows("NAME LIKE '*BDE*%'") == 0);
    m.show(NULL, false);
    CHECK(other_connection_writes());
    m.lib_exit();
  } else if (strcmp(scenario, "reload_after_release") == 0) {
    int round;
    for (round = 0; round < 3; ++round) {
      write_session_rows();
      m.dbsync(NULL, &connection, NULL);
      CHECK(count_rows("NAME LIKE '*BDE*%'") == 0); /* the session was taken over in every round */
      m.show(NULL, false);
      CHECK(other_connection_writes());
      m.lib_exit();
      dlclose(m.library);
      if (!load_module(argv[1], &m)) return 1;
    }
  } else if (strcmp(scenario, "return_without_libexit") == 0) {
    /* Loaded and never called: the process ends by returning from main with the module loaded. */
    return 0;
  } else if (strcmp(scenario, "modeless_show_without_libexit") == 0) {
    m.dbsync(NULL, &connection, NULL);
    m.show(NULL, false);
    return failures == 0 ? 0 : 1;
  } else if (strcmp(scenario, "dlclose_without_libexit") == 0) {
    m.dbsync(NULL, &connection, NULL);
    m.show(NULL, false);
    dlclose(m.library);
    return failures == 0 ? 0 : 1;
  } else {
    fprintf(stderr, "unknown scenario %s\n", scenario);
    return 2;
  }

  dlclose(m.library); /* the library stays loaded: nothing to check here */
  CHECK(sqlite3_exec(host_db, "SELECT 1", NULL, NULL, NULL) == SQLITE_OK); /* the host's handle is still open */
  CHECK(sqlite3_close(host_db) == SQLITE_OK); /* and the module left no statement on it */
  unlink(db_path);
  if (failures == 0) printf("%s: ok\n", scenario);
  return failures == 0 ? 0 : 1;
}
