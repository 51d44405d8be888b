#pragma once
// Edit masks in the program's notation "mask;save-literals;blank", e.g. "!>AA.AAA;1;_".
//
// Mask characters: L letter, l optional letter, A letter or digit, a optional letter or digit,
// C any character, c optional any character, 0 digit, 9 optional digit, # optional digit or
// sign; '>' turns what follows to capitals, '<' to small letters, "<>" stops converting;
// '!' drops the unfilled positions at the start of an unsaved value instead of at its end
// (and aligns a short value to the right when it is shown); '\' makes
// the next character a literal; '_' is a literal blank; ':' and '/' and every other character
// are literals. The second field "0" keeps the literals out of the stored value (anything else
// keeps them in); the third is the character shown in an empty position ('_' when missing).
//
// Three texts are involved: what the user types, the edit text the box shows (one character
// per position, literals in place, the blank character in empty positions) and the stored
// value. With literals saved the stored value has one character per position and a blank in
// each empty one ("AB.  "), as our masked box gives it.

#include <QChar>
#include <QString>

#include <vector>

namespace db {

class EditMask {
public:
    enum class CharClass { Literal, Letter, LetterOrDigit, AnyChar, Digit, DigitOrSign };
    enum class CaseConversion { None, Upper, Lower };

    struct Position {
        CharClass charClass = CharClass::Literal;
        bool required = false;
        CaseConversion caseConversion = CaseConversion::None;
        QChar literal; // the character of a literal position
    };

    // The message of our masked box when it is left incomplete.
    static QString invalidInputMessage();

    EditMask() = default;
    static EditMask parse(const QString& mask);

    const QString& mask() const { return mask_; }
    // No positions: the box takes any text as it is.
    bool isEmpty() const { return positions_.empty(); }
    // Positions of the edit text, literals included.
    int length() const { return int(positions_.size()); }
    // Editable positions.
    int slotCount() const { return slots_; }
    bool saveLiterals() const { return saveLiterals_; }
    QChar blank() const { return blank_; }
    bool leadingBlanks() const { return leadingBlanks_; }

    const Position& position(int pos) const { return positions_[std::size_t(pos)]; }
    bool isLiteral(int pos) const { return position(pos).charClass == CharClass::Literal; }
    CharClass charClass(int pos) const { return position(pos).charClass; }
    bool isRequired(int pos) const { return position(pos).required; }
    CaseConversion caseConversion(int pos) const { return position(pos).caseConversion; }
    QChar literal(int pos) const { return position(pos).literal; }

    // Whether c may be typed into the position (always false on a literal).
    bool accepts(int pos, QChar c) const;
    // c as the position stores it (capitals or small letters).
    QChar transform(int pos, QChar c) const;
    // The first editable position at or after pos (length() when none), the last at or before
    // pos (-1 when none).
    int nextEditable(int pos) const;
    int previousEditable(int pos) const;
    // Typing c where it is refused jumps past the next literal when c is that literal (a '/'
    // typed early in a date): the position of that literal, else -1.
    int findLiteral(int pos, QChar c) const;

    // The edit text of an empty box.
    QString emptyEditText() const;
    // The stored value for a text the user typed or pasted. A text laid out like the edit text
    // or the stored value is taken position by position; any other text is typed in: each
    // character goes to the next editable position that accepts it, after the characters that
    // repeat the literals at that point; refused characters are skipped.
    QString apply(const QString& typed) const;
    // The edit text showing a stored value.
    QString editText(const QString& stored) const;
    // The stored value of an edit text, as the box hands it to its field.
    QString storedValue(const QString& editText) const;

    // No position filled.
    bool isBlank(const QString& stored) const;
    // Every required position filled.
    bool isComplete(const QString& stored) const;
    // The first required position left empty, -1 when complete.
    int firstMissing(const QString& stored) const;
    // "" when complete, else invalidInputMessage().
    QString validate(const QString& stored) const;

private:
    // One character per position for a stored value; a null QChar where nothing is held.
    std::vector<QChar> layout(const QString& stored) const;
    bool isEmptyAt(int pos, QChar c) const;

    QString mask_;
    std::vector<Position> positions_;
    int slots_ = 0;
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
    bool leadingBlanks_ = false;
};

} // namespace db
