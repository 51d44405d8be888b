/*
 * Runs user handlers through runHandler, which counts nesting in a process-wide state and turns
 * exceptions into error boxes. requestActivation marks the activation handler pending and runs it
 * at once only at depth zero; otherwise the outermost runHandler runs it when it ends. Widgets
 * given to keepVisibleAfterActivation are shown again after that run.
 */
#include "platform/ui/handler.h"

#include "platform/db/errors.h"
#include "platform/ui/dialogs.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace ui {

namespace {

struct ActivationState {
    int depth = 0;
    bool pending = false;
    // Set during the activation so requests it causes are ignored.
    bool running = false;
    std::function<void()> handler;
    // QPointer lets widgets destroyed in the meantime be skipped.
    std::vector<QPointer<QWidget>> keepVisible;
};

ActivationState& state()
{
    static ActivationState s;
    return s;
}

void showError(const QString& message)
{
    showMessage(MessageKind::Error, message, Ok);
}

// Exceptions of the error box itself (a failing test script) are dropped, so
// nothing crosses the event loop.
void guarded(const std::function<void()>& fn)
{
    // The outer catch swallows anything the error box itself throws.
    try {
        try {
            fn();
        } catch (const qx::Abort&) {
            // The silent error: the operation ends without a message.
        } catch (const std::exception& e) {
            showError(qx::errorMessage(e));
        } catch (...) {
            showError(QStringLiteral("Errore sconosciuto"));
        }
    } catch (...) {
    }
}

void runActivation()
{
    ActivationState& s = state();
    s.pending = false;
    s.running = true;
    // Raised so a runHandler inside the activation does not run activation again when it returns.
    ++s.depth;
    guarded([&] {
        if (s.handler)
            s.handler();
    });
    --s.depth;
    s.running = false;
    std::vector<QPointer<QWidget>> keep;
    // Swapping empties the list before the widgets are shown.
    keep.swap(s.keepVisible);
    for (const QPointer<QWidget>& w : keep)
        if (w)
            w->show();
}

} // namespace

void runHandler(const std::function<void()>& fn)
{
    ActivationState& s = state();
    ++s.depth;
    guarded(fn);
    --s.depth;
    // Handler A calling B, which requests activation, leaves pending at depth 2; activation runs
    // only when A returns to depth 0.
    if (s.depth == 0) {
        if (s.pending)
            runActivation();
        // Cleared even without an activation, so registrations do not linger into a later one.
        s.keepVisible.clear();
    }
}

QMetaObject::Connection onClicked(QAbstractButton* button, std::function<void()> fn)
{
    // The button is the context, so the connection ends with it.
    return QObject::connect(button, &QAbstractButton::clicked, button, [fn = std::move(fn)] { runHandler(fn); });
}

void setActivationHandler(std::function<void()> handler)
{
    state().handler = std::move(handler);
}

void requestActivation()
{
    ActivationState& s = state();
    // A modal window opened by the activation itself does not start another one.
    if (s.running)
        return;
    s.pending = true;
    if (s.depth == 0)
        runActivation();
}

void keepVisibleAfterActivation(QWidget* widget)
{
    if (widget)
        state().keepVisible.emplace_back(widget);
}

int handlerDepth()
{
    return state().depth;
}

} // namespace ui
