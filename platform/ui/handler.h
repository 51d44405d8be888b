#pragma once
// The guard every handler wired to a signal runs in, and the activation of the
// main window.
//
// An exception leaving a handler is shown by our default error handler (an
// error box with its message) and never crosses the
// event loop.
//
// Activation: the main window's activation handler runs at its first showing
// (the main window calls it itself) and after each of the program's own modal
// windows closes (ui::execModal), once the handler that opened it has returned.
// Message boxes and pickers never trigger it, nor does switching from another
// application.

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <type_traits>

class QAbstractButton;
class QWidget;

namespace ui {

// Runs fn; any exception becomes an error box.
void runHandler(const std::function<void()>& fn);

// Connects a signal to fn through the guard. fn may take the signal's arguments
// or none.
template <typename Sender, typename Signal, typename Func>
QMetaObject::Connection connectHandler(Sender* sender, Signal signal, Func fn)
{
    return QObject::connect(sender, signal, sender, [fn](auto&&... args) {
        runHandler([&] {
            if constexpr (std::is_invocable_v<const Func&, decltype(args)...>)
                fn(args...);
            else
                fn();
        });
    });
}

QMetaObject::Connection onClicked(QAbstractButton* button, std::function<void()> fn);

// The main window's activation handler (FormActivate); an empty function removes it.
void setActivationHandler(std::function<void()> handler);

// A modal window of the program has closed: the activation runs when the
// outermost handler returns, or at once outside any handler. execModal calls
// it; a dialog that counts as one of the program's own modal windows without
// going through execModal calls it too.
void requestActivation();

// After the next activation, show this widget again (a page control the
// activation hides). Forgotten when the outermost handler ends.
void keepVisibleAfterActivation(QWidget* widget);

// Nesting depth of the guard (0 outside any handler).
int handlerDepth();

} // namespace ui
