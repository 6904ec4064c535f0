#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QObject;

namespace kavlo::ui {

// The text a user reads for an exception: the database's or our own message, untouched.
QString errorText(const std::exception_ptr &error);

// Runs an event handler of a module window. No exception leaves it: a silent abort ends the
// handler quietly, anything else goes to the module's exception handler, or to a plain error
// box while none is installed (or when the handler itself fails).
void runGuarded(QObject *sender, const std::function<void()> &handler) noexcept;

namespace detail {

// A template of its own, so that the call a handler cannot take is never compiled: inside
// guarded()'s lambda it would not depend on the arguments, and clang checks it regardless.
template <class F, class... Args> void callHandler(const F &handler, Args &&...args)
{
    if constexpr (std::is_invocable_v<const F &, Args...>)
        handler(std::forward<Args>(args)...);
    else
        handler();
}

} // namespace detail

// A slot for connect() that runs `handler` through the guard. A handler that takes no
// arguments ignores those of the signal.
template <class F> auto guarded(QObject *sender, F handler)
{
    return [sender, handler = std::move(handler)](auto &&...args) {
        runGuarded(sender,
                   [&] { detail::callHandler(handler, std::forward<decltype(args)>(args)...); });
    };
}

} // namespace kavlo::ui
