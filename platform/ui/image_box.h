#pragma once
// A clickable picture with a hint.

#include <QLabel>
#include <QPixmap>

#include <functional>

namespace ui {

class ImageBox : public QLabel {
    Q_OBJECT
public:
    explicit ImageBox(const QString& name = QString(), QWidget* parent = nullptr);
    ~ImageBox() override;

    void setPicture(const QPixmap& picture) { setPixmap(picture); }
    void setHint(const QString& hint) { setToolTip(hint); }
    QString hint() const { return toolTip(); }
    // The picture fills the box (Stretch).
    void setStretch(bool on) { setScaledContents(on); }

    std::function<void()> onClick; // OnClick, run in the handler guard

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool pressed_ = false;
};

} // namespace ui
