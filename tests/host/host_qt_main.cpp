// The Qt host of the host scenarios (host_c_test.c): a Qt application of the host's own, whose timers run the
// host's code while a modal window of the module is open. The module borrows this application object.
#include <QApplication>
#include <QTimer>

extern "C" int host_main(int argc, char** argv);

extern "C" void host_later(void (*call)(void)) { QTimer::singleShot(0, qApp, call); }

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return host_main(argc, argv);
}
