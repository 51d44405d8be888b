/*
 * Implements the frame controls. FlatButton keeps its colours in SpeedButton and rebuilds its
 * style sheet after each colour change. PictureBox paints either a pixmap from the painter
 * callback, cached until the size changes, or the stored picture scaled and centred. CaptionPanel
 * only removes the bevel and sets the caption.
 */
#include "platform/ui/frame_controls.h"

#include <QPainter>

namespace ui {

namespace {

constexpr int kMenuFace = 14410726;

} // namespace

// ---- FlatButton

FlatButton::FlatButton(QWidget* parent, const QString& name, const QString& caption) : SpeedButton(name, parent)
{
    setCaption(caption);
    setAutoRaise(false);
    setCursor(Qt::PointingHandCursor);
    // The base setters are used so restyle runs once, after the caption and both colours are set.
    SpeedButton::setFaceColor(kMenuFace);
    SpeedButton::setFontColor(clBlack);
    restyle();
}

void FlatButton::setFaceColor(int value)
{
    SpeedButton::setFaceColor(value);
    restyle();
}

void FlatButton::setFontColor(int value)
{
    SpeedButton::setFontColor(value);
    restyle();
}

// A style sheet outranks the palette: the colours are written into it.
void FlatButton::restyle()
{
    QColor face = colorFromInt(faceColor());
    // A colour colorFromInt cannot turn into a valid QColor falls back to the palette.
    if (!face.isValid())
        face = palette().color(QPalette::Button);
    QColor text = colorFromInt(fontColor());
    if (!text.isValid())
        text = palette().color(QPalette::ButtonText);
    // Rules are scoped to this button's objectName; the border is the face at 1/1.25 of its
    // brightness, hover 1.06 times it, pressed 1/1.1.
    setStyleSheet(QStringLiteral("QToolButton#%1 { background-color: %2; color: %3; border: 1px solid %4;"
                                 " border-radius: 3px; padding: 3px 8px; }"
                                 "QToolButton#%1:hover { background-color: %5; }"
                                 "QToolButton#%1:pressed { background-color: %6; }")
                      .arg(objectName(), face.name(), text.name(), face.darker(125).name(), face.lighter(106).name(),
                           face.darker(110).name()));
}

// ---- PictureBox

PictureBox::PictureBox(QWidget* parent, const QString& name) : ImageBox(name, parent) {}

void PictureBox::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    // Dropping the cache makes the next paint call painter for the new size.
    drawn_ = QPixmap();
    ImageBox::resizeEvent(event);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (painter) {
        // At zero width or height painter is not called and the old pixmap is drawn.
        if (drawn_.size() != size() && width() > 0 && height() > 0)
            drawn_ = painter(size());
        p.drawPixmap(0, 0, drawn_);
        return;
    }
    if (picture_.isNull())
        return;
    // A 200x100 picture in a 100x100 box fits as 100x50, drawn at y 25; with fill it becomes
    // 200x100 at x -50, cropped at both sides.
    const QSize target = picture_.size().scaled(size(), fill_ ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // target already keeps the proportions, so the scaling just matches it exactly.
    const QPixmap scaled = picture_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
}

// ---- CaptionPanel

CaptionPanel::CaptionPanel(QWidget* parent, const QString& name, const QString& caption) : Panel(name, parent)
{
    setBevel(Bevel::None);
    setCaption(caption);
}

} // namespace ui
