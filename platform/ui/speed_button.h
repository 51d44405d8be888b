#pragma once
// Flat button with a caption, a hint and colours. Colours are the program's
// 24-bit integers (colors.h).

#include "platform/ui/colors.h"

#include <QToolButton>

#include <functional>

namespace ui {

class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(const QString& name = QString(), QWidget* parent = nullptr);
    ~SpeedButton() override;

    void setCaption(const QString& caption) { setText(caption); }
    QString caption() const { return text(); }
    void setHint(const QString& hint) { setToolTip(hint); }
    QString hint() const { return toolTip(); }

    // The face colour; a system colour (clBtnFace, the default) takes the palette's.
    void setFaceColor(int color);
    int faceColor() const { return faceColor_; }
    // The caption's colour; clDefault (the default) takes the palette's.
    void setFontColor(int color);
    int fontColor() const { return fontColor_; }

    void setPicture(const QIcon& icon);

    std::function<void()> onClick; // OnClick, run in the handler guard

private:
    void applyColors();

    int faceColor_ = clBtnFace;
    int fontColor_ = clDefault;
};

} // namespace ui
