#pragma once
// Small pieces the controls share: how their events run, which keys edit a text,
// whether a dataset may be changed through them.

#include <functional>

class QFocusEvent;
class QKeyEvent;

namespace db {
class DataSource;
class Dataset;
} // namespace db

namespace ui {

// Runs a control's event (an OnChange, an OnClick) from our own code. Inside a
// running handler (a change made by code) it runs directly, so an error ends
// that handler; outside any handler it runs inside the guard.
// Never call it where Qt code lies between here and the guard: Qt event and
// signal entry points use runHandler themselves.
void runControlEvent(const std::function<void()>& fn);

// A key press that changes an edit box's text: typing, deleting, pasting,
// cutting, undoing, a new line. Moves, selections and copies do not.
bool isEditingKey(const QKeyEvent* e);

// The numeric keypad's decimal key ('.' or ',' as the keyboard's layout has it):
// in an amount box it types the program's decimal separator.
bool isKeypadDecimal(const QKeyEvent* e);

// A control losing the focus hands its pending text to the field, unless another
// window merely took the focus (a message box, a menu). Returns false when the
// handover failed (the error was shown): the control then takes the focus back.
bool handOverOnFocusOut(const QFocusEvent* e, bool modified, const std::function<void()>& updateRecord);

// Whether rows may be changed through the controls (CanModify).
bool datasetCanModify(const db::Dataset* ds);

// A control starting a change puts the source's row in edit (its AutoEdit); true
// when the row is in edit or insert afterwards. An empty view at rest has no row
// to change: the control takes nothing, so no row is appended past the
// navigator's insert and the checks a page runs on it.
bool editCurrentRow(db::DataSource* src);

} // namespace ui
