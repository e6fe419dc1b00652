// The application-wide error path: every error that escapes a window event of the module ends in one handler
// (the error dialog's Translate, installed when the host hands over its database), or on standard error while
// none is installed. Qt does not carry exceptions through its event loop, and its widget code is built without
// unwinding cleanups, so errors are caught where Qt calls into the module:
//   - every handler the module connects goes through Connect, which catches at the slot itself;
//   - code that Qt calls by overriding a virtual (event handlers, filters) runs its body inside Guard;
//   - the event guard wraps the delivery of every event to a module object, so that an error a handler let
//     through still ends in the handler instead of the host's event loop.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace est03::ui {

// Translate(Sender, E): the exception counts as handled when it returns.
using ExceptionHandler = std::function<void(QObject* sender, const std::exception& error)>;

void SetExceptionHandler(ExceptionHandler handler);
void ClearExceptionHandler();
bool HasExceptionHandler();

// Hands the exception being handled (call it inside a catch block) to the installed handler, or writes it to
// standard error when there is none or the handler itself fails. Never throws.
void HandleCurrentException(QObject* sender = nullptr) noexcept;

// Where an error goes that no handler can show: one line on standard error.
void WriteToStandardError(const char* what) noexcept;

template <typename F>
void Guard(QObject* sender, F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (...) {
    HandleCurrentException(sender);
  }
}

namespace detail {

// Calls handler with the longest leading part of the signal's arguments it accepts, as Qt does.
template <size_t N, typename Handler, typename Args>
void CallWithPrefix(Handler& handler, Args& args) {
  constexpr bool accepts = []<size_t... I>(std::index_sequence<I...>) {
    return std::is_invocable_v<Handler&, std::tuple_element_t<I, Args>...>;
  }
  (std::make_index_sequence<N>{});
  if constexpr (accepts) {
    [&]<size_t... I>(std::index_sequence<I...>) { handler(std::get<I>(args)...); }
    (std::make_index_sequence<N>{});
  } else {
    static_assert(N != 0, "the handler cannot take the signal's arguments");
    if constexpr (N != 0) CallWithPrefix<N - 1>(handler, args);
  }
}

}  // namespace detail

// QObject::connect for a handler of the module: an error the handler raises goes to the error path.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection Connect(Sender* sender, Signal signal, const QObject* context, Handler handler) {
  return QObject::connect(sender, signal, context,
                          [sender, handler = std::move(handler)](auto&&... args) mutable noexcept -> void {
                            Guard(sender, [&] {
                              auto all = std::forward_as_tuple(args...);
                              detail::CallWithPrefix<sizeof...(args)>(handler, all);
                            });
                          });
}

// Wraps event delivery to the objects for which isModuleObject answers true (every object when it is empty),
// in whatever application object the process has. Removed by RemoveEventGuard (before the module's code is
// unloaded).
void InstallEventGuard(std::function<bool(const QObject*)> isModuleObject);
void RemoveEventGuard();

// The deliveries of events to the module's objects under way on the stack, counted by the event guard; the
// function given runs each time the outermost one has ended (what the module put off until none runs).
int EventDeliveryDepth();
void SetAfterEventDeliveries(std::function<void()> then);

}  // namespace est03::ui
