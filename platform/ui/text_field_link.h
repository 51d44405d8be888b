#pragma once
// The link of a data-aware text control (edit box, memo) to its field: the
// control's own read-only flag beside the field's, the row put in edit on the
// first change, typed or not, and the keys that drop or start a change.

#include "platform/ui/field_data_link.h"

#include <functional>

class QKeyEvent;

namespace ui {

class TextFieldLink : public FieldDataLink {
public:
    // setControlReadOnly makes the control itself read-only or not.
    explicit TextFieldLink(std::function<void(bool)> setControlReadOnly);

    // The control's own flag; the control is also read-only while its field or
    // dataset cannot be changed.
    void setReadOnly(bool on);
    bool readOnly() const { return readOnly_; }
    void updateReadOnly();

    // Puts the row in edit; false when the control or its field refuses.
    bool beginEditing();
    // Esc drops the typed text and shows the field again: true when it did (the key is taken).
    bool dropsOnEscape(QKeyEvent* e);
    // A key that changes the text puts the row in edit first. False when the row
    // refuses: the key is taken and must not type.
    bool editsOnKey(QKeyEvent* e);
    // A change that came without a key press (the context menu, a drop) puts the
    // row in edit; keepChange then lays the changed text back, should showing the
    // row in edit have replaced it. When the row refuses, the field is shown
    // again and the result is false.
    bool editsOnChange(const std::function<void()>& keepChange);
    // The user changed the text: it is pending for the field, and onChange runs.
    void changedByUser(const std::function<void()>& onChange);

private:
    std::function<void(bool)> setControlReadOnly_;
    bool readOnly_ = false;
};

} // namespace ui
