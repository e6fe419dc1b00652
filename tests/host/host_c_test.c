/* A host written in plain C, as a real host would be: it loads libest03 with dlopen, finds the three exports
 * by name and drives them against its own embedded database (a private copy of the given one). One scenario
 * per run:
 *   host_c_test LIBRARY DATABASE SCENARIO
 * Exit status 0 when every check of the scenario holds. */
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
}

static void write_session_rows(void) {
  exec_sql(
      "INSERT INTO \"KOLVA.KOLVA_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES "
      "('*BDE*LANGUAGE', '3', 1), ('*BDE*USER NAME', 'kolva', 2), ('*BDE*DEFAULT COMPANY', '1', 3), "
      "('HOST SETTING', 'kept', 4);");
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s LIBRARY DATABASE SCENARIO\n", argv[0]);
    return 2;
  }
  const char* scenario = argv[3];
  open_host_database(argv[2]);

  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 2;
  }
  /* POSIX's way to turn dlsym's object pointer into a function pointer. */
  DBSyncFn dbsync;
  ShowFn show;
  LibExitFn lib_exit;
  *(void**)&dbsync = dlsym(library, "DBSync");
  *(void**)&show = dlsym(library, "Ex_F_REstoqueGeral");
  *(void**)&lib_exit = dlsym(library, "LibExit");
  CHECK(dbsync && show && lib_exit);
  if (!dbsync || !show || !lib_exit) return 1;
  Est03Connection connection = {EST03_CONNECTION_SQLITE, host_db};

  if (strcmp(scenario, "dbsync_with_rows") == 0) {
    write_session_rows();
    dbsync(NULL, &connection, NULL);
    CHECK(count_rows("NAME LIKE '*BDE*%'") == 0);
    CHECK(count_rows("NAME = 'HOST SETTING'") == 1);
    dbsync(NULL, &connection, NULL); /* a second handoff, with no rows left */
    CHECK(count_rows("1 = 1") == 1);
    lib_exit();
  } else if (strcmp(scenario, "dbsync_without_rows") == 0) {
    dbsync(NULL, &connection, NULL);
    CHECK(count_rows("1 = 1") == 0);
    lib_exit();
  } else if (strcmp(scenario, "libexit_without_dbsync") == 0) {
    write_session_rows();
    lib_exit();
    CHECK(count_rows("1 = 1") == 4); /* the database was not touched */
  } else if (strcmp(scenario, "two_modeless_shows") == 0) {
    dbsync(NULL, &connection, NULL);
    show(NULL, false);
    show(NULL, false);
    lib_exit();
  } else if (strcmp(scenario, "bad_connections") == 0) {
    Est03Connection unknown = {99, host_db};
    Est03Connection null_handle = {EST03_CONNECTION_SQLITE, NULL};
    write_session_rows();
    dbsync(NULL, NULL, NULL); /* each is reported and returns */
    dbsync(NULL, &unknown, NULL);
    dbsync(NULL, &null_handle, NULL);
    CHECK(count_rows("1 = 1") == 4);
    dbsync(NULL, &connection, NULL);
    CHECK(count_rows("1 = 1") == 1);
    lib_exit();
  } else if (strcmp(scenario, "calls_after_libexit") == 0) {
    lib_exit();
    dbsync(NULL, &connection, NULL); /* refused with a message */
    show(NULL, false);
    lib_exit();
  } else {
    fprintf(stderr, "unknown scenario %s\n", scenario);
    return 2;
  }

  CHECK(dlclose(library) == 0);
  CHECK(sqlite3_exec(host_db, "SELECT 1", NULL, NULL, NULL) == SQLITE_OK); /* the host's handle is still open */
  sqlite3_close(host_db);
  unlink(db_path);
  if (failures == 0) printf("%s: ok\n", scenario);
  return failures == 0 ? 0 : 1;
}
