#include "platform/ui/image_box.h"

#include "platform/ui/handler.h"

#include <QMouseEvent>

namespace ui {

ImageBox::ImageBox(const QString& name, QWidget* parent) : QLabel(parent)
{
    setObjectName(name);
}

ImageBox::~ImageBox() = default;

void ImageBox::mousePressEvent(QMouseEvent* e)
{
    pressed_ = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
}

void ImageBox::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click && onClick)
        runHandler(onClick);
}

} // namespace ui
