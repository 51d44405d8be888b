/*
 * Joins a text control's own read-only flag with the field link's canModify and pushes the result
 * through the callback given at construction. It also makes key presses and keyless changes wait
 * on putting the row in edit. beginEditing is the common step: the key and change paths run it
 * under runHandler, and a refusal becomes either a taken key or a reset.
 */
#include "platform/ui/text_field_link.h"

#include "platform/ui/control_support.h"
#include "platform/ui/handler.h"

#include <QKeyEvent>

namespace ui {

TextFieldLink::TextFieldLink(std::function<void(bool)> setControlReadOnly)
    : setControlReadOnly_(std::move(setControlReadOnly))
{
    // Each change in editing state recomputes whether the control is read-only.
    onEditingChange = [this] { updateReadOnly(); };
}

void TextFieldLink::setReadOnly(bool on)
{
    readOnly_ = on;
    updateReadOnly();
}

void TextFieldLink::updateReadOnly()
{
    setControlReadOnly_(readOnly_ || !canModify());
}

bool TextFieldLink::beginEditing()
{
    if (readOnly_ || !canModify())
        return false;
    return edit();
}

bool TextFieldLink::dropsOnEscape(QKeyEvent* e)
{
    // Esc with nothing modified is left to the control.
    if (e->key() != Qt::Key_Escape || !modified())
        return false;
    runHandler([this] { reset(); });
    e->accept();
    return true;
}

bool TextFieldLink::editsOnKey(QKeyEvent* e)
{
    // A key that does not edit passes through: true lets the control handle it.
    if (!isEditingKey(e))
        return true;
    bool ok = false;
    runHandler([&] { ok = beginEditing(); });
    if (!ok)
        e->accept();
    return ok;
}

bool TextFieldLink::editsOnChange(const std::function<void()>& keepChange)
{
    if (editing())
        return true;
    bool ok = false;
    runHandler([&] { ok = beginEditing(); });
    if (!ok) {
        runHandler([this] { reset(); });
        return false;
    }
    // The text is laid back after beginEditing, which may have shown the field's value again.
    keepChange();
    return true;
}

void TextFieldLink::changedByUser(const std::function<void()>& onChange)
{
    setModified();
    if (onChange)
        runHandler(onChange);
}

} // namespace ui
