/*
 * A framed panel with a bevel, optional own colours, a one-line caption drawn inside the frame,
 * and click and focus-enter callbacks. Clicks need a left press and a left release inside the
 * panel. Focus entry is tracked in focusInside_ from application-wide focus changes within the
 * panel's own window. Both callbacks run inside the handler guard.
 */
#include "platform/ui/panel.h"

#include "platform/ui/handler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

Panel::Panel(const QString& name, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setBevel(Bevel::Raised);
    // The connection is stored so the destructor can break it.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
}

Panel::~Panel()
{
    // Our children lose the focus while the base class tears them down.
    disconnect(focusWatch_);
}

void Panel::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void Panel::setCaptionAlignment(Qt::Alignment a)
{
    alignment_ = a;
    update();
}

void Panel::setBevel(Bevel b)
{
    bevel_ = b;
    // None drops the frame; Raised and Lowered draw a panel frame bevelled outward or inward.
    switch (b) {
    case Bevel::None: setFrameStyle(QFrame::NoFrame); break;
    case Bevel::Raised: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    case Bevel::Lowered: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    }
}

void Panel::setColor(int color)
{
    color_ = color;
    applyColors();
}

void Panel::setFontColor(int color)
{
    fontColor_ = color;
    applyColors();
}

void Panel::applyColors()
{
    // The palette starts from the parent's, so a colour left at its default inherits; an invalid
    // colour leaves its role untouched.
    QPalette pal = parentWidget() ? parentWidget()->palette() : QPalette();
    const QColor face = colorFromInt(color_);
    const QColor ink = colorFromInt(fontColor_);
    if (face.isValid())
        pal.setColor(QPalette::Window, face);
    if (ink.isValid())
        pal.setColor(QPalette::WindowText, ink);
    setPalette(pal);
    // The background is filled only when the panel has its own face colour; otherwise the parent
    // shows through.
    setAutoFillBackground(face.isValid());
}

void Panel::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (caption_.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // The caption is inset 2 px on each side and kept to one line, with the chosen alignment.
    p.drawText(contentsRect().adjusted(2, 0, -2, 0), int(alignment_) | Qt::TextSingleLine, caption_);
}

void Panel::mousePressEvent(QMouseEvent* e)
{
    pressed_ = e->button() == Qt::LeftButton;
    QFrame::mousePressEvent(e);
}

void Panel::mouseReleaseEvent(QMouseEvent* e)
{
    QFrame::mouseReleaseEvent(e);
    // A click needs a left press on the panel and a left release inside it; releasing outside, or
    // with another button, runs nothing.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click && onClick)
        runHandler(onClick);
}

bool Panel::holds(const QWidget* w) const
{
    return w && (w == this || isAncestorOf(w));
}

void Panel::focusMoved(QWidget* now)
{
    // Only moves inside this window count: leaving for a dialog and coming back
    // finds the focus where it was.
    if (!now || now->window() != window())
        return;
    const bool inside = holds(now);
    const bool entered = inside && !focusInside_;
    // The flag changes only on moves within this window, so onEnter runs on the move from outside
    // to inside and not on each move between the panel's children.
    focusInside_ = inside;
    if (entered && onEnter)
        runHandler(onEnter);
}

} // namespace ui
