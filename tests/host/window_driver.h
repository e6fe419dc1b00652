/* Acts on the module's windows from inside a host, as a user would, while the host is in a modal show of the
 * report window. A library of the tests, loaded by the hosts beside libest03 (C hosts with dlopen): it finds the
 * module's windows by their object names through the toolkit both share, and never uses the module's code. */
#ifndef EST03_WINDOW_DRIVER_H
#define EST03_WINDOW_DRIVER_H

#ifdef __cplusplus
extern "C" {
#endif

/* What a scenario asks of the host at its turn (LibExit, an export from another thread...). */
typedef void (*Est03HostCall)(void);

/* Starts a scenario on timers of the process's application object and returns at once; the host then calls
 * Ex_F_REstoqueGeral with a modal show. Scenarios:
 *   search         a typed text search in the single-value dialog, a pick in the check-box dialog (both with
 *                  their operator lists), the error dialog with its pictures; then closes the window;
 *   host_in_report host_call while the report window is open (it must close it);
 *   host_in_error  host_call while the error dialog is open (it must close both);
 *   host_in_search host_call while the single-value search dialog is open (it must close both);
 *   refused_call   host_call while the report window is open, then waits for the error dialog and records its
 *                  text (est03_driver_text), closes it and the window;
 *   read_error     records the text of the next error dialog and closes it (any export may open it). */
void est03_driver_start(const char* scenario, Est03HostCall host_call);

/* The failed checks of the scenario (each written to standard error), or -1 when it did not run to its end. */
int est03_driver_finish(void);

/* The text the scenario recorded (refused_call: the error dialog's message). */
const char* est03_driver_text(void);

#ifdef __cplusplus
}
#endif

#endif /* EST03_WINDOW_DRIVER_H */
