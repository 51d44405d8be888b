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
    // A picture that answers clicks keeps them: a clickable parent would act twice.
    if (onClick)
        e->accept();
}

void ImageBox::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (!onClick)
        return;
    e->accept();
    if (click)
        runHandler(onClick);
}

} // namespace ui
