/*
 * Applies one editing key to a masked QLineEdit. typeMasked works on a copy of the edit text of
 * exactly the mask's length, changes only editable positions and writes the text back once with
 * the new caret. positionAfterTyped finds where the next character belongs. caretAfterTyped uses
 * it to pull a caret back that lies beyond the typed part.
 */
#include "platform/ui/masked_typing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include <algorithm>

namespace ui {

void typeMasked(QLineEdit& box, QKeyEvent* e, const db::EditMask& m)
{
    const int len = m.length();
    QString t = box.text();
    // A text of the wrong length is rebuilt through its stored value, so every index below len is
    // valid in t.
    if (t.size() != len)
        t = m.editText(m.storedValue(t));
    int p = std::clamp(box.cursorPosition(), 0, len);
    const bool sel = box.hasSelectedText();
    const int selStart = sel ? box.selectionStart() : p;
    // The end is derived from the start plus the selected length and capped at len, e.g. start 3
    // with 4 characters selected in a mask of length 5 gives 5.
    const int selEnd = sel ? std::min(len, selStart + int(box.selectedText().size())) : p;
    auto clearRange = [&](int from, int to) {
        for (int i = std::max(0, from); i < to && i < len; ++i)
            if (!m.isLiteral(i))
                t[i] = m.blank();
    };

    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
        return; // the box's own history knows nothing of the mask
    } else if (e->matches(QKeySequence::DeleteCompleteLine)) {
        clearRange(0, len);
        p = 0;
    } else if (e->matches(QKeySequence::Cut)) {
        if (!sel)
            return;
        box.copy();
        clearRange(selStart, selEnd);
        p = selStart;
    } else if (e->key() == Qt::Key_Backspace || e->matches(QKeySequence::DeleteStartOfWord)) {
        if (sel) {
            clearRange(selStart, selEnd);
            p = selStart;
        } else {
            // The nearest editable position before the caret is emptied and the caret moves onto
            // it; a negative result means none, and nothing changes.
            const int q = m.previousEditable(p - 1);
            if (q >= 0) {
                t[q] = m.blank();
                p = q;
            }
        }
    } else if (e->key() == Qt::Key_Delete || e->matches(QKeySequence::DeleteEndOfWord) ||
               e->matches(QKeySequence::DeleteEndOfLine)) {
        if (sel) {
            clearRange(selStart, selEnd);
            p = selStart;
        } else {
            const int q = m.nextEditable(p);
            // Delete empties the next editable position but leaves the caret where it was.
            if (q < len)
                t[q] = m.blank();
        }
    } else {
        const QString typed = e->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text() : e->text();
        if (sel) {
            clearRange(selStart, selEnd);
            p = selStart;
        }
        // A paste runs through the same loop as a single key, one character at a time, so each
        // character gets the same checks.
        for (QChar c : typed) {
            if (!c.isPrint())
                continue;
            // The literal at the cursor typed as it stands is stepped over, unless the
            // position after the literals takes it (the "2" of a year after its fixed "20").
            if (p < len && m.isLiteral(p) && m.literal(p) == c) {
                int end = p;
                while (end < len && m.isLiteral(end))
                    ++end;
                // Example "20__" with '2' typed at 0: position 0 is the literal '2', end is 2; if
                // position 2 accepts '2', the character falls through and fills position 2,
                // otherwise the caret just steps to 1.
                if (end >= len || !m.accepts(end, c)) {
                    ++p;
                    continue;
                }
            }
            const int q = m.nextEditable(p);
            // No editable position left: the rest of the typed text is dropped.
            if (q >= len)
                break;
            if (m.accepts(q, c)) {
                t[q] = m.transform(q, c);
                p = q + 1;
                continue;
            }
            // A separator typed early (a '/' after one digit of the day) jumps past it.
            const int lit = m.findLiteral(q, c);
            // When no literal matches either, the character is left out and the caret stays.
            if (lit >= 0)
                p = lit + 1;
        }
    }
    // The text is only set when it changed, so a refused key raises no text change.
    if (t != box.text())
        box.setText(t);
    box.setCursorPosition(std::min(p, len));
}

int positionAfterTyped(const QString& editText, const db::EditMask& m)
{
    // An edit text that does not fit the mask gives the first position.
    if (editText.size() != m.length())
        return 0;
    int after = 0;
    for (int i = 0; i < m.length(); ++i)
        if (!m.isLiteral(i) && editText[i] != m.blank())
            after = i + 1;
    // Example: with positions 0 and 1 filled, after is 2, and the result is the first editable
    // position from 2 on, capped at the mask length.
    return std::min(m.nextEditable(after), m.length());
}

void caretAfterTyped(QLineEdit& box, const db::EditMask& m)
{
    // Nothing is moved with no mask, with a selection, or with a text not of mask length.
    if (m.isEmpty() || box.hasSelectedText() || box.text().size() != m.length())
        return;
    const int after = positionAfterTyped(box.text(), m);
    // The caret is only ever moved back, never forward past where it was placed.
    if (box.cursorPosition() > after)
        box.setCursorPosition(after);
}

} // namespace ui
