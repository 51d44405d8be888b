#pragma once
// A container with an optional caption, a bevel and a colour (the class
// library's TPanel), used for title bars and groups of controls. onEnter runs
// when the focus moves into the panel's controls from a control outside it in
// the same window (OnEnter); coming back from another window is no entering.

#include "platform/ui/colors.h"

#include <QFrame>

#include <functional>

namespace ui {

class Panel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };

    explicit Panel(const QString& name = QString(), QWidget* parent = nullptr);
    ~Panel() override;

    // Drawn as it stands, leading blanks included.
    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    void setCaptionAlignment(Qt::Alignment a);
    Qt::Alignment captionAlignment() const { return alignment_; }

    void setBevel(Bevel b);
    Bevel bevel() const { return bevel_; }

    void setColor(int color);
    int color() const { return color_; }
    void setFontColor(int color);
    int fontColor() const { return fontColor_; }

    std::function<void()> onClick; // OnClick
    std::function<void()> onEnter; // OnEnter

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void focusMoved(QWidget* now);
    void applyColors();
    bool holds(const QWidget* w) const;

    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    Bevel bevel_ = Bevel::Raised;
    int color_ = clBtnFace;
    int fontColor_ = clDefault;
    bool pressed_ = false;
    bool focusInside_ = false;
    QMetaObject::Connection focusWatch_;
};

} // namespace ui
