/*
 * A line edit that, with a mask, takes editing keys through typeMasked and puts the caret after
 * what is typed through caretAfterTyped. value and setValue convert between the mask's stored
 * value and the shown edit text. With an empty mask every path falls back to the plain QLineEdit.
 */
#include "platform/ui/mask_edit.h"

#include "platform/ui/control_support.h"
#include "platform/ui/masked_typing.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

MaskEdit::MaskEdit(const QString& name, QWidget* parent) : QLineEdit(parent)
{
    setObjectName(name);
}

void MaskEdit::setEditMask(const QString& mask)
{
    // The value is read under the old mask and re-applied under the new one.
    const QString kept = value();
    mask_ = db::EditMask::parse(mask);
    setValue(kept);
}

QString MaskEdit::value() const
{
    return mask_.isEmpty() ? text() : mask_.storedValue(text());
}

void MaskEdit::setValue(const QString& value)
{
    if (mask_.isEmpty()) {
        setText(value);
        return;
    }
    setText(mask_.editText(mask_.apply(value)));
    setCursorPosition(0);
}

void MaskEdit::keyPressEvent(QKeyEvent* e)
{
    // Return and Enter go to the base class even with a mask, so the box's normal Enter handling
    // still happens.
    const bool invio = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (mask_.isEmpty() || invio || isReadOnly() || !isEditingKey(e)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString before = text();
    typeMasked(*this, e, mask_);
    e->accept();
    // typeMasked changes the text through setText, which does not emit textEdited, so it is
    // emitted here when the key changed anything.
    if (text() != before)
        emit textEdited(text());
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    // After the base class places the caret, a click past the typed part pulls it back.
    caretAfterTyped(*this, mask_);
}

void MaskEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // A click gives the caret its place on release; any other way in starts where
    // the next character belongs.
    if (e->reason() != Qt::MouseFocusReason)
        caretAfterTyped(*this, mask_);
}

} // namespace ui
