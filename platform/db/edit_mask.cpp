/*
 * Turns a mask text into a row of positions, each a fixed literal or a slot with a character
 * class, a required flag and a case conversion, and uses them to move a value between its stored
 * form and the text shown while it is edited. parse builds the positions, the blank character,
 * whether literals are stored and whether short values are aligned right. layout places a stored
 * value on the positions, and editText, isBlank and firstMissing read that layout. storedValue
 * goes the other way, and apply lays typed text over an empty edit text before turning it into a
 * stored value.
 */
#include "platform/db/edit_mask.h"

#include <algorithm>

namespace db {

namespace {

// Only '0' to '9', while QChar::isDigit also takes the decimal digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString EditMask::invalidInputMessage()
{
    return QStringLiteral("Valore di input non valido. Usare il tasto Esc per annullare le modifiche");
}

EditMask EditMask::parse(const QString& mask)
{
    EditMask m;
    m.mask_ = mask;

    // The mask proper ends at the first ';' that is not escaped.
    int sep = -1;
    for (int i = 0; i < mask.size(); ++i) {
        if (mask[i] == u'\\') {
            ++i;
            continue;
        }
        if (mask[i] == u';') {
            sep = i;
            break;
        }
    }
    const QString body = sep < 0 ? mask : mask.left(sep);
    if (sep >= 0) {
        const QString rest = mask.mid(sep + 1);
        const int sep2 = int(rest.indexOf(u';'));
        // Any second section that does not start with '0' keeps the literals. For "00/00;0;_" rest
        // is "0;_", sep2 is 1, saveLiterals_ turns false and blank_ becomes '_'. With no ';' at
        // all, both keep their defaults.
        m.saveLiterals_ = !rest.startsWith(u'0');
        if (sep2 >= 0 && sep2 + 1 < rest.size())
            m.blank_ = rest[sep2 + 1];
    }

    // A conversion holds for every slot added after it until it is changed again; literals carry
    // none.
    CaseConversion conversion = CaseConversion::None;
    auto addLiteral = [&](QChar c) {
        Position p;
        p.literal = c;
        m.positions_.push_back(p);
    };
    auto addSlot = [&](CharClass cls, bool required) {
        Position p;
        p.charClass = cls;
        p.required = required;
        p.caseConversion = conversion;
        m.positions_.push_back(p);
        ++m.slots_;
    };
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        switch (c.unicode()) {
        // '!' holds for the whole mask, wherever it stands in it.
        case u'!': m.leadingBlanks_ = true; break;
        case u'>': conversion = CaseConversion::Upper; break;
        case u'<':
            // "<>" turns the conversion off and is read as one token.
            if (i + 1 < body.size() && body[i + 1] == u'>') {
                conversion = CaseConversion::None;
                ++i;
            } else {
                conversion = CaseConversion::Lower;
            }
            break;
        case u'\\':
            if (i + 1 < body.size())
                addLiteral(body[++i]);
            break;
        case u'L': addSlot(CharClass::Letter, true); break;
        case u'l': addSlot(CharClass::Letter, false); break;
        case u'A': addSlot(CharClass::LetterOrDigit, true); break;
        case u'a': addSlot(CharClass::LetterOrDigit, false); break;
        case u'C': addSlot(CharClass::AnyChar, true); break;
        case u'c': addSlot(CharClass::AnyChar, false); break;
        case u'0': addSlot(CharClass::Digit, true); break;
        case u'9': addSlot(CharClass::Digit, false); break;
        // '#' is always optional: a digit, a sign or a space.
        case u'#': addSlot(CharClass::DigitOrSign, false); break;
        case u'_': addLiteral(QLatin1Char(' ')); break;
        default: addLiteral(c); break;
        }
    }
    return m;
}

bool EditMask::accepts(int pos, QChar c) const
{
    if (pos < 0 || pos >= length())
        return false;
    switch (charClass(pos)) {
    case CharClass::Literal: return false;
    case CharClass::Letter: return c.isLetter();
    case CharClass::LetterOrDigit: return c.isLetter() || isAsciiDigit(c);
    // Any character but the control characters below 0x20.
    case CharClass::AnyChar: return c.unicode() >= 0x20;
    case CharClass::Digit: return isAsciiDigit(c);
    case CharClass::DigitOrSign: return isAsciiDigit(c) || c == u'+' || c == u'-' || c == u' ';
    }
    return false;
}

QChar EditMask::transform(int pos, QChar c) const
{
    if (pos < 0 || pos >= length())
        return c;
    switch (caseConversion(pos)) {
    case CaseConversion::Upper: return c.toUpper();
    case CaseConversion::Lower: return c.toLower();
    case CaseConversion::None: break;
    }
    return c;
}

// Gives length() when no slot is left, as previousEditable gives -1.
int EditMask::nextEditable(int pos) const
{
    for (int i = std::max(pos, 0); i < length(); ++i)
        if (!isLiteral(i))
            return i;
    return length();
}

int EditMask::previousEditable(int pos) const
{
    for (int i = std::min(pos, length() - 1); i >= 0; --i)
        if (!isLiteral(i))
            return i;
    return -1;
}

// Only the first literal after pos is looked at, and any other character there gives -1, so a
// typed separator can only reach the nearest literal.
int EditMask::findLiteral(int pos, QChar c) const
{
    for (int i = pos + 1; i < length(); ++i)
        if (isLiteral(i))
            return literal(i) == c ? i : -1;
    return -1;
}

QString EditMask::emptyEditText() const
{
    QString out;
    out.reserve(length());
    for (const Position& p : positions_)
        out += p.charClass == CharClass::Literal ? p.literal : blank_;
    return out;
}

std::vector<QChar> EditMask::layout(const QString& stored) const
{
    // The cells start null, and a null cell reads as empty further on.
    std::vector<QChar> cells(positions_.size());
    if (saveLiterals_) {
        // Position by position; a literal that the value lacks is stepped over, so that a
        // value written without its points still lands in the right places.
        int j = 0;
        // For "00.00" and the stored "1234", '1' and '2' fill the first two slots, '3' is not '.'
        // so the point is stepped over, and '3' and '4' fill the last two.
        for (int pos = 0; pos < length() && j < stored.size(); ++pos) {
            if (isLiteral(pos)) {
                if (stored[j] == literal(pos))
                    ++j;
                continue;
            }
            cells[std::size_t(pos)] = stored[j++];
        }
    } else {
        // Only the characters are kept, aligned to the right with '!'.
        const int offset = (leadingBlanks_ && stored.size() < slots_) ? slots_ - int(stored.size()) : 0;
        int k = 0;
        for (int pos = 0; pos < length(); ++pos) {
            if (isLiteral(pos))
                continue;
            const int idx = k++ - offset;
            if (idx >= 0 && idx < stored.size())
                cells[std::size_t(pos)] = stored[idx];
        }
    }
    // The literals are written last, over whatever the value held at their places.
    for (int pos = 0; pos < length(); ++pos)
        if (isLiteral(pos))
            cells[std::size_t(pos)] = literal(pos);
    return cells;
}

bool EditMask::isEmptyAt(int pos, QChar c) const
{
    // A blank is an empty position, except where any character may stand.
    return c.isNull() || c == blank_ || (c == u' ' && charClass(pos) != CharClass::AnyChar);
}

QString EditMask::editText(const QString& stored) const
{
    if (isEmpty())
        return stored;
    const std::vector<QChar> cells = layout(stored);
    QString out;
    out.reserve(length());
    for (int pos = 0; pos < length(); ++pos) {
        const QChar c = cells[std::size_t(pos)];
        // Null cells and spaces are shown as the blank character.
        out += (!isLiteral(pos) && (c.isNull() || c == u' ')) ? blank_ : c;
    }
    return out;
}

QString EditMask::storedValue(const QString& edit) const
{
    if (isEmpty())
        return edit;
    // Edit text shorter than the mask reads as blank past its end.
    auto cellAt = [&](int pos) { return pos < edit.size() ? edit[pos] : blank_; };
    QString out;
    if (saveLiterals_) {
        for (int pos = 0; pos < length(); ++pos) {
            if (isLiteral(pos)) {
                out += literal(pos);
            } else {
                const QChar c = cellAt(pos);
                // Blanks become spaces, so this form always has the mask's length.
                out += c == blank_ ? QLatin1Char(' ') : c;
            }
        }
        return out;
    }
    for (int pos = 0; pos < length(); ++pos)
        if (!isLiteral(pos))
            out += cellAt(pos);
    // Unfilled positions are dropped at the end, or at the start with '!'; those in between
    // remain as blanks.
    if (leadingBlanks_) {
        int i = 0;
        while (i < out.size() && out[i] == blank_)
            ++i;
        out.remove(0, i);
    } else {
        while (!out.isEmpty() && out.back() == blank_)
            out.chop(1);
    }
    // The blanks left in between become spaces.
    out.replace(blank_, QLatin1Char(' '));
    return out;
}

QString EditMask::apply(const QString& typed) const
{
    if (isEmpty())
        return typed;
    const int len = length();
    const int n = int(typed.size());
    QString edit = emptyEditText();

    // Text of exactly the mask's length, with every literal in place, is taken as already laid
    // out. Each slot takes its character only when the slot accepts it.
    bool laidOut = n == len;
    for (int pos = 0; laidOut && pos < len; ++pos)
        if (isLiteral(pos) && typed[pos] != literal(pos))
            laidOut = false;
    if (laidOut) {
        for (int pos = 0; pos < len; ++pos) {
            const QChar c = typed[pos];
            if (!isLiteral(pos) && c != blank_ && accepts(pos, c))
                edit[pos] = transform(pos, c);
        }
        return storedValue(edit);
    }

    // Otherwise the typed characters are dealt out to the slots from the left.
    int pos = 0;
    int j = 0;
    while (j < n && pos < len) {
        if (isLiteral(pos)) {
            int end = pos;
            while (end < len && isLiteral(end))
                ++end;
            const int run = end - pos;
            // The typed text must hold the whole run of literals for them all to be consumed.
            bool whole = n - j >= run;
            for (int k = 0; whole && k < run; ++k)
                whole = typed[j + k] == literal(pos + k);
            if (whole) {
                j += run;
            } else {
                // Typed separators are passed over as long as the next position would refuse
                // them; a character it accepts is the start of its value.
                for (int k = 0; k < run && j < n && typed[j] == literal(pos + k)
                     && (end >= len || !accepts(end, typed[j]));
                     ++k)
                    ++j;
            }
            pos = end;
            continue;
        }
        // A refused character that matches the nearest literal jumps past it. Otherwise it is
        // dropped. With "00/00" and the typed "1/5", '1' fills slot 0. '/' is refused at slot 1
        // and jumps to 3, where '5' goes, so the edit text is "1_/5_" when the blank is '_'.
        const QChar c = typed[j++];
        if (accepts(pos, c)) {
            edit[pos] = transform(pos, c);
            ++pos;
            continue;
        }
        const int lit = findLiteral(pos, c);
        if (lit >= 0)
            pos = lit + 1;
    }
    return storedValue(edit);
}

// True when no slot holds more than null, blank or a space.
bool EditMask::isBlank(const QString& stored) const
{
    const std::vector<QChar> cells = layout(stored);
    for (int pos = 0; pos < length(); ++pos) {
        const QChar c = cells[std::size_t(pos)];
        if (!isLiteral(pos) && !c.isNull() && c != blank_ && c != u' ')
            return false;
    }
    return true;
}

// The first required slot left empty, or -1 when every required slot is filled.
int EditMask::firstMissing(const QString& stored) const
{
    const std::vector<QChar> cells = layout(stored);
    for (int pos = 0; pos < length(); ++pos)
        if (isRequired(pos) && isEmptyAt(pos, cells[std::size_t(pos)]))
            return pos;
    return -1;
}

bool EditMask::isComplete(const QString& stored) const
{
    return firstMissing(stored) < 0;
}

QString EditMask::validate(const QString& stored) const
{
    // An empty string means the value is complete.
    return isComplete(stored) ? QString() : invalidInputMessage();
}

} // namespace db
