#pragma once
// Scope guards for the wait cursor and for disabled widgets: restored on every
// path, exceptions included.

#include <QApplication>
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

} // namespace ui
