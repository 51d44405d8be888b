#pragma once
// Typing into a box with an edit mask, for the data-aware box and the plain one
// alike: keys fill the editable positions and step over the literals, convert
// the case and leave out what a position refuses; Backspace and Delete empty
// positions; cut and paste go through the mask.

#include "platform/db/edit_mask.h"

class QKeyEvent;
class QLineEdit;

namespace ui {

// Applies an editing key (isEditingKey) to the box's edit text and caret.
void typeMasked(QLineEdit& box, QKeyEvent* e, const db::EditMask& m);

// Where the next character belongs in an edit text: the editable position after
// the last one filled (the first position of an empty box).
int positionAfterTyped(const QString& editText, const db::EditMask& m);

// The caret of a click past what is typed goes right after it, where the next
// character belongs (a click at the end of an empty box goes to its first position).
void caretAfterTyped(QLineEdit& box, const db::EditMask& m);

} // namespace ui
