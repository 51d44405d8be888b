#pragma once
// The caption a control is known by on screen, so that a message about what was
// typed into it names what the user reads, not the column behind it.

#include <QString>

class QWidget;

namespace ui {

// The text of the label that names the control: the label whose buddy it is;
// else the label laid out just before it: to its left in its row of a grid (the
// nearest one), or above it in its column, or the item before it in a row or
// column of boxes. The mnemonic '&' and a closing ':' are left out. Empty when no
// label names it.
QString captionOf(const QWidget* control);

} // namespace ui
