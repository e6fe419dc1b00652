// The error path's one handler, and the event guard that keeps an error a window let through out of the host's
// event loop. The guard hooks event delivery through Qt's notify callback, which every application object
// honours, so it works the same whether the module made the application object or the host did.
#include "forms/error_path.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <stdexcept>

namespace est03::ui {
namespace {

ExceptionHandler& InstalledHandler() {
  static ExceptionHandler handler;
  return handler;
}

std::function<bool(const QObject*)>& GuardedObjects() {
  static std::function<bool(const QObject*)> isModuleObject;
  return isModuleObject;
}

bool g_guardInstalled = false;
int g_deliveryDepth = 0;

std::function<void()>& AfterDeliveries() {
  static std::function<void()> then;
  return then;
}

void Deliver(QObject* sender, const std::exception& error) noexcept {
  // A copy: the handler may be replaced while it runs (a host calling DBSync from inside an error dialog).
  ExceptionHandler handler;
  try {
    handler = InstalledHandler();
  } catch (...) {
  }
  if (!handler) {
    WriteToStandardError(error.what());
    return;
  }
  try {
    handler(sender, error);
  } catch (const std::exception& failure) {
    WriteToStandardError(error.what());
    WriteToStandardError(failure.what());
  } catch (...) {
    WriteToStandardError(error.what());
  }
}

bool GuardedNotify(void** data) {
  auto* receiver = static_cast<QObject*>(data[0]);
  auto* event = static_cast<QEvent*>(data[1]);
  auto* result = static_cast<bool*>(data[2]);
  QCoreApplication* app = QCoreApplication::instance();
  // Objects of other threads are never the module's, and the module's predicate is not thread-safe.
  if (!app || !receiver || receiver->thread() != QThread::currentThread() || app->thread() != receiver->thread())
    return false;
  const auto& isModuleObject = GuardedObjects();
  if (isModuleObject && !isModuleObject(receiver)) return false;
  ++g_deliveryDepth;
  try {
    *result = app->notify(receiver, event);
  } catch (...) {
    *result = true;
    HandleCurrentException(receiver);
  }
  if (--g_deliveryDepth == 0 && AfterDeliveries()) Guard(nullptr, AfterDeliveries());
  return true;
}

}  // namespace

void WriteToStandardError(const char* what) noexcept { std::fprintf(stderr, "est03: %s\n", what); }

void SetExceptionHandler(ExceptionHandler handler) { InstalledHandler() = std::move(handler); }

void ClearExceptionHandler() { InstalledHandler() = nullptr; }

bool HasExceptionHandler() { return static_cast<bool>(InstalledHandler()); }

void HandleCurrentException(QObject* sender) noexcept {
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& error) {
    Deliver(sender, error);
  } catch (...) {
    try {
      Deliver(sender, std::runtime_error("Erro desconhecido."));
    } catch (...) {
      WriteToStandardError("Erro desconhecido.");
    }
  }
}

void InstallEventGuard(std::function<bool(const QObject*)> isModuleObject) {
  GuardedObjects() = std::move(isModuleObject);
  if (!g_guardInstalled)
    g_guardInstalled = QInternal::registerCallback(QInternal::EventNotifyCallback, GuardedNotify);
}

void RemoveEventGuard() {
  if (g_guardInstalled) QInternal::unregisterCallback(QInternal::EventNotifyCallback, GuardedNotify);
  g_guardInstalled = false;
  GuardedObjects() = nullptr;
}

int EventDeliveryDepth() { return g_deliveryDepth; }

void SetAfterEventDeliveries(std::function<void()> then) { AfterDeliveries() = std::move(then); }

}  // namespace est03::ui
