#pragma once
// Scope guards for the wait cursor, for disabled widgets and for the user's input:
// restored on every path, exceptions included.

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Disables a widget for the scope, then gives it back its own enabled state.
class DisableWidget {
public:
    explicit DisableWidget(QWidget* widget)
        : widget_(widget), wasEnabled_(widget && !widget->testAttribute(Qt::WA_ForceDisabled))
    {
        if (widget_)
            widget_->setEnabled(false);
    }
    ~DisableWidget()
    {
        if (widget_)
            widget_->setEnabled(wasEnabled_);
    }
    DisableWidget(const DisableWidget&) = delete;
    DisableWidget& operator=(const DisableWidget&) = delete;

private:
    QPointer<QWidget> widget_;
    bool wasEnabled_;
};

// Drops the user's input for the scope (keys, mouse, wheel, touch, closing a
// window), while paints and timers go on.
class InputBlocked : public QObject {
public:
    InputBlocked() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputBlocked() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputBlocked(const InputBlocked&) = delete;
    InputBlocked& operator=(const InputBlocked&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }
};

// Lets the progress of a long write show (paints, timers) without running what
// the user clicks or types meanwhile: that input is dropped, never run in the
// middle of the write nor after it.
inline void showProgress()
{
    InputBlocked blocked;
    QCoreApplication::processEvents();
}

} // namespace ui
