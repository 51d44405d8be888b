#pragma once
// The window frames' own look of the plain controls: a menu button with stored
// face and text colours drawn as a rounded tile, a picture that scales with its
// box, and a flat panel with a caption. Colours are 24-bit values with red in the
// low byte (colors.h).

#include "platform/ui/colors.h"
#include "platform/ui/image_box.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"

#include <QPixmap>

#include <functional>

namespace ui {

// A speed button whose face starts as the menu colour 14410726 with black text.
class FlatButton : public SpeedButton {
    Q_OBJECT
public:
    FlatButton(QWidget* parent, const QString& name, const QString& caption = {});

    void setFaceColor(int value);
    void setFontColor(int value);

private:
    void restyle();
};

// A clickable picture that keeps its proportions, or one drawn for each size.
class PictureBox : public ImageBox {
    Q_OBJECT
public:
    PictureBox(QWidget* parent, const QString& name);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    // Fill the box (cropped) instead of fitting into it.
    void setFill(bool on)
    {
        fill_ = on;
        update();
    }

    // Draws the picture for the current size instead of scaling a fixed one.
    std::function<QPixmap(const QSize&)> painter;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QPixmap picture_;
    QPixmap drawn_;
    bool fill_ = false;
};

// A panel without bevel.
class CaptionPanel : public Panel {
    Q_OBJECT
public:
    CaptionPanel(QWidget* parent, const QString& name, const QString& caption = {});

    void setHint(const QString& hint) { setToolTip(hint); }
};

} // namespace ui
