/*
 * Helpers shared by the data-aware controls. They run control events under the handler guard and
 * sort key presses into editing and non-editing ones. They also hand pending text to the field on
 * focus loss and decide whether a dataset allows changes.
 */
#include "platform/ui/control_support.h"

#include <QFocusEvent>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/handler.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace ui {

void runControlEvent(const std::function<void()>& fn)
{
    if (!fn)
        return;
    // handlerDepth above zero means a handler is already running; calling fn directly lets an
    // error end that outer handler.
    if (handlerDepth() > 0)
        fn();
    else
        runHandler(fn);
}

bool isEditingKey(const QKeyEvent* e)
{
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Delete,
        QKeySequence::Backspace,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
        QKeySequence::InsertParagraphSeparator,
        QKeySequence::InsertLineSeparator,
    };
    for (QKeySequence::StandardKey k : editing)
        if (e->matches(k))
            return true;
    // Backspace and Delete also count by key code, whatever modifiers come with them.
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    const QString t = e->text();
    // Any printable character counts as typing; keys with no text or only control characters do
    // not.
    for (QChar c : t)
        if (c.isPrint())
            return true;
    return false;
}

bool isKeypadDecimal(const QKeyEvent* e)
{
    return (e->modifiers() & Qt::KeypadModifier) && (e->key() == Qt::Key_Period || e->key() == Qt::Key_Comma);
}

bool handOverOnFocusOut(const QFocusEvent* e, bool modified, const std::function<void()>& updateRecord)
{
    const Qt::FocusReason r = e->reason();
    // Focus taken by another window, a popup or the menu bar keeps the pending text in the control
    // and reports success.
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason)
        return true;
    if (!modified)
        return true;
    // The error is rethrown so runHandler shows it; failed records the failure for the caller.
    bool failed = false;
    runHandler([&] {
        try {
            updateRecord();
        } catch (...) {
            failed = true;
            throw;
        }
    });
    return !failed;
}

bool datasetCanModify(const db::Dataset* ds)
{
    if (!ds || !ds->active())
        return false;
    // A query never allows changes; a table allows them only when its readOnly flag is off; any
    // other active dataset allows them.
    if (dynamic_cast<const db::Query*>(ds))
        return false;
    if (auto* t = dynamic_cast<const db::Table*>(ds))
        return !t->readOnly;
    return true;
}

bool editCurrentRow(db::DataSource* src)
{
    db::Dataset* ds = src ? src->dataSet() : nullptr;
    if (!ds || !ds->active())
        return false;
    // An empty dataset not in edit or insert has no row to edit.
    if (!ds->editing() && ds->isEmpty())
        return false;
    return src->edit();
}

} // namespace ui
