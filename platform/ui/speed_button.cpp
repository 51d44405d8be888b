/*
 * A flat tool button that takes no focus and runs onClick through runHandler on each click. Its
 * face and caption colours come from the program's integer colours, converted by colorFromInt.
 * Each colour setter stores the value and rebuilds the palette at once.
 */
#include "platform/ui/speed_button.h"

#include "platform/ui/handler.h"

namespace ui {

SpeedButton::SpeedButton(const QString& name, QWidget* parent) : QToolButton(parent)
{
    setObjectName(name);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setBackgroundRole(QPalette::Button);
    // onClick may be unset, so it is checked at each click.
    connect(this, &QToolButton::clicked, this, [this] {
        if (onClick)
            runHandler(onClick);
    });
}

SpeedButton::~SpeedButton() = default;

void SpeedButton::setFaceColor(int color)
{
    faceColor_ = color;
    applyColors();
}

void SpeedButton::setFontColor(int color)
{
    fontColor_ = color;
    applyColors();
}

void SpeedButton::setPicture(const QIcon& icon)
{
    setIcon(icon);
    // A null icon sets the button back to text only.
    setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
}

void SpeedButton::applyColors()
{
    // Starting from the parent's palette, a colour that colorFromInt turns into an invalid QColor
    // leaves those roles as the parent's.
    QPalette pal = parentWidget() ? parentWidget()->palette() : QPalette();
    const QColor face = colorFromInt(faceColor_);
    const QColor ink = colorFromInt(fontColor_);
    if (face.isValid()) {
        pal.setColor(QPalette::Button, face);
        pal.setColor(QPalette::Window, face);
    }
    if (ink.isValid()) {
        pal.setColor(QPalette::ButtonText, ink);
        pal.setColor(QPalette::WindowText, ink);
    }
    setPalette(pal);
    // A flat button paints no face of its own at rest: fill it with the colour.
    setAutoFillBackground(face.isValid());
}

} // namespace ui
