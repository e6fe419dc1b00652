/* A host written in plain C, as a real host would be: it loads libest03 with dlopen, finds the three exports
 * by name and drives them against its own embedded database (a private copy of the given one). One scenario
 * per run, in a process of its own, because some scenarios end the way careless hosts do (returning from main
 * with the module still loaded, unloading it without LibExit) and only the exit status can tell:
 *   host_c_test LIBRARY DATABASE SCENARIO [WINDOW_DRIVER]
 * Exit status 0 when every check of the scenario holds and the process ended cleanly. Scenarios that act on the
 * module's windows load the tests' window driver too.
 *
 * The same host is built three ways, which differ in how the host's own code runs while a modal window of the
 * module is open: plain C (the window driver calls it), on glib's main loop (EST03_HOST_GLIB: a timeout of the
 * host's) and inside a Qt application (EST03_HOST_QT: a timer of the host's, host_qt_main.cpp). */
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#ifdef EST03_HOST_GLIB
#include <glib.h>
#endif

#include "host/est03.h"
#include "tests/host/window_driver.h"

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

static Module m;
static Est03Connection connection;

typedef struct WindowDriver {
  void (*start)(const char*, Est03HostCall);
  int (*finish)(void);
  const char* (*text)(void);
} WindowDriver;

static WindowDriver driver;

static void load_driver(const char* path) {
  void* library = path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : NULL;
  if (!library) {
    fprintf(stderr, "window driver: %s\n", path ? dlerror() : "not given");
    exit(2);
  }
  *(void**)&driver.start = dlsym(library, "est03_driver_start");
  *(void**)&driver.finish = dlsym(library, "est03_driver_finish");
  *(void**)&driver.text = dlsym(library, "est03_driver_text");
  if (!driver.start || !driver.finish || !driver.text) {
    fprintf(stderr, "window driver: %s\n", dlerror());
    exit(2);
  }
}

/* The host's own code, run soon from the host's own event source while the module's modal loop runs. */
#if defined(EST03_HOST_QT)
void host_later(void (*call)(void)); /* a timer of the Qt host */
#elif defined(EST03_HOST_GLIB)
static gboolean run_once(gpointer call) {
  (*(void (**)(void))call)();
  return G_SOURCE_REMOVE;
}
static void host_later(void (*call)(void)) {
  static void (*pending)(void);
  pending = call;
  g_timeout_add(0, run_once, &pending);
}
#else
static void host_later(void (*call)(void)) { call(); }
#endif

static int lib_exit_calls = 0;
static void host_lib_exit(void) {
  ++lib_exit_calls;
  m.lib_exit();
}
static void lib_exit_from_host(void) { host_later(host_lib_exit); }

/* Exports called from a thread of the host's other than its user-interface thread. */
static void* call_exports(void* unused) {
  (void)unused;
  m.dbsync(NULL, &connection, NULL);
  m.show(NULL, true);
  m.lib_exit();
  return NULL;
}

static void exports_from_another_thread(void) {
  pthread_t thread;
  if (pthread_create(&thread, NULL, call_exports, NULL) != 0) exit(2);
  pthread_join(thread, NULL);
}

/* Runs call with standard error going to a file; returns what was written there (static storage). */
static const char* captured_stderr(void (*call)(void)) {
  static char text[4096];
  char path[64];
  FILE* file;
  size_t n;
  int saved = dup(2);
  snprintf(path, sizeof path, "/tmp/est03_host_c_%ld.err", (long)getpid());
  file = fopen(path, "w+");
  if (!file || saved < 0) exit(2);
  fflush(stderr);
  dup2(fileno(file), 2);
  call();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  rewind(file);
  n = fread(text, 1, sizeof text - 1, file);
  text[n] = 0;
  fclose(file);
  unlink(path);
  fputs(text, stderr);
  return text;
}

static int double_quoted_text_reads(void) {
  return sqlite3_exec(host_db, "SELECT \"texto\"", NULL, NULL, NULL) == SQLITE_OK;
}

static int busy_timeout(void) {
  sqlite3_stmt* st = NULL;
  int ms = -1;
  if (sqlite3_prepare_v2(host_db, "PRAGMA busy_timeout", -1, &st, NULL) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    ms = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return ms;
}

static double seconds_now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Another program holding the database's exclusive lock (with the rollback journal nobody can read) until
 * release_lock: a child process of its own, so the lock is the operating system's, as between two programs. */
static pid_t lock_holder;
static int release_pipe[2];

static void hold_exclusive_lock(void) {
  int ready_pipe[2];
  char byte = 0;
  if (pipe(ready_pipe) != 0 || pipe(release_pipe) != 0) exit(2);
  lock_holder = fork();
  if (lock_holder == 0) {
    sqlite3* other = NULL;
    close(ready_pipe[0]);
    close(release_pipe[1]);
    if (sqlite3_open(db_path, &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN EXCLUSIVE", NULL, NULL, NULL) != SQLITE_OK)
      _exit(3);
    if (write(ready_pipe[1], &byte, 1) != 1) _exit(3);
    alarm(120); /* never outlives a stuck test for long */
    if (read(release_pipe[0], &byte, 1) < 0) _exit(3);
    sqlite3_exec(other, "ROLLBACK", NULL, NULL, NULL);
    sqlite3_close(other);
    _exit(0);
  }
  close(ready_pipe[1]);
  close(release_pipe[0]);
  if (lock_holder < 0 || read(ready_pipe[0], &byte, 1) != 1) exit(2);
  close(ready_pipe[0]);
}

static void release_lock(void) {
  int status = 0;
  char byte = 0;
  if (write(release_pipe[1], &byte, 1) != 1) exit(2);
  close(release_pipe[1]);
  waitpid(lock_holder, &status, 0);
  CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

/* The module set up again and working after a release: it takes the session over and shows its window. */
static void check_module_works(void) {
  write_session_rows();
  m.dbsync(NULL, &connection, NULL);
  CHECK(count_rows("NAME LIKE '*BDE*%'") == 0);
  m.show(NULL, false);
  m.lib_exit();
}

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

#ifdef EST03_HOST_QT
int host_main(int argc, char** argv) {
#else
int main(int argc, char** argv) {
#endif
  if (argc != 4 && argc != 5) {
    fprintf(stderr, "usage: %s LIBRARY DATABASE SCENARIO [WINDOW_DRIVER]\n", argv[0]);
    return 2;
  }
  const char* scenario = argv[3];
  open_host_database(argv[2]);
  if (!load_module(argv[1], &m)) return 2;
  if (argc == 5) load_driver(argv[4]);
  connection.kind = EST03_CONNECTION_SQLITE;
  connection.handle = host_db;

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
  } else if (strcmp(scenario, "windows_in_the_host") == 0) {
    /* Searches, the check-box list and the error dialog, in the library as the host loaded it. */
    m.dbsync(NULL, &connection, NULL);
    driver.start("search", NULL);
    m.show(NULL, true);
    CHECK(driver.finish() == 0);
    m.lib_exit();
  } else if (strncmp(scenario, "libexit_in_", 11) == 0) {
    /* LibExit from the host while a modal window of the module is open: the windows close, the modal show
     * returns, and the module is released then and works again at the next call. */
    char driven[32];
    snprintf(driven, sizeof driven, "host_in_%s", scenario + 11);
    m.dbsync(NULL, &connection, NULL);
    driver.start(driven, lib_exit_from_host);
    m.show(NULL, true);
    CHECK(driver.finish() == 0);
    CHECK(lib_exit_calls == 1);
    m.lib_exit();
    check_module_works();
  } else if (strcmp(scenario, "exports_from_another_thread") == 0) {
    /* Refused on standard error (no window is open to show the message): the session rows stay, no window. */
    const char* said;
    m.dbsync(NULL, &connection, NULL);
    write_session_rows();
    said = captured_stderr(exports_from_another_thread);
    CHECK(strstr(said, "DBSync fora da linha de execução da interface; a chamada foi recusada.") != NULL);
    CHECK(strstr(said, "Ex_F_REstoqueGeral fora") != NULL);
    CHECK(strstr(said, "LibExit fora") != NULL);
    CHECK(count_rows("NAME LIKE '*BDE*%'") == 3);
    m.lib_exit();
    check_module_works();
  } else if (strcmp(scenario, "export_from_another_thread_in_a_window") == 0) {
    /* While the report window is open the refusal reaches the user in the error dialog too. */
    m.dbsync(NULL, &connection, NULL);
    driver.start("refused_call", exports_from_another_thread);
    m.show(NULL, true);
    CHECK(driver.finish() == 0);
    CHECK(strstr(driver.text(), "O sistema chamou DBSync fora da linha de execução da interface") != NULL);
    m.lib_exit();
  } else if (strcmp(scenario, "handle_left_as_found") == 0) {
    /* What the module sets on the host's handle holds only while the module holds it. */
    sqlite3* second = NULL;
    Est03Connection other = {EST03_CONNECTION_SQLITE, NULL};
    CHECK(double_quoted_text_reads());
    CHECK(busy_timeout() == 0);
    m.dbsync(NULL, &connection, NULL);
    CHECK(!double_quoted_text_reads()); /* the module's setting while it holds the handle */
    m.show(NULL, false);
    m.dbsync(NULL, &connection, NULL); /* the same handle again */
    CHECK(!double_quoted_text_reads());
    m.lib_exit();
    CHECK(double_quoted_text_reads());
    CHECK(busy_timeout() == 0);
    /* A host with settings of its own, handing over a second connection later. */
    sqlite3_busy_timeout(host_db, 1234);
    m.dbsync(NULL, &connection, NULL);
    CHECK(sqlite3_open(db_path, &second) == SQLITE_OK);
    other.handle = second;
    m.dbsync(NULL, &other, NULL);
    CHECK(double_quoted_text_reads()); /* the first handle given back at the new handoff */
    CHECK(busy_timeout() == 1234);
    m.lib_exit();
    CHECK(sqlite3_exec(second, "SELECT \"texto\"", NULL, NULL, NULL) == SQLITE_OK);
    CHECK(sqlite3_close(second) == SQLITE_OK);
    /* Without a busy timeout the host's write under another program's lock fails at once. */
    sqlite3_busy_timeout(host_db, 0);
    m.dbsync(NULL, &connection, NULL);
    m.lib_exit();
    hold_exclusive_lock();
    {
      const double start = seconds_now();
      CHECK(sqlite3_exec(host_db, "DELETE FROM \"KOLVA.KOLVA_SESSION\"", NULL, NULL, NULL) == SQLITE_BUSY);
      CHECK(seconds_now() - start < 1);
    }
    release_lock();
  } else if (strcmp(scenario, "locked_database") == 0) {
    /* Another program holds the lock through the handoff: after one wait the user reads the host's message for
     * a locked record, and the error dialog does not wait again for it. */
    double start, waited;
    write_session_rows();
    hold_exclusive_lock();
    driver.start("read_error", NULL);
    start = seconds_now();
    m.dbsync(NULL, &connection, NULL);
    waited = seconds_now() - start;
    CHECK(driver.finish() == 0);
    CHECK(strcmp(driver.text(),
                 "O registro está bloqueado por outro usuário. Tente novamente em alguns instantes.") == 0);
    CHECK(waited > 4.5 && waited < 9);
    release_lock();
    CHECK(count_rows("NAME LIKE '*BDE*%'") == 3); /* nothing was taken over */
    m.dbsync(NULL, &connection, NULL);
    CHECK(count_rows("NAME LIKE '*BDE*%'") == 0);
    m.lib_exit();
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
