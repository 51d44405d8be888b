#pragma once
// The two forms of a measurement's expression and its value.
//
// The typed form (misure.espre1) is what the user reads: decimal comma, " x ",
// " ÷ ", " + ", " - ", and round, square and curly brackets. The computable form
// (misure.misura) has ".", "*", "/", "+", "-", round parentheses only and four
// trailing blanks. Other parts of the program write the same two forms, so the
// character mapping is kept exactly as it is stored.
//
// The value is computed by our own evaluator, in double arithmetic, on the
// computable form checked against a small grammar: numbers with "." (".5" and
// "5." included), the four binary operators, unary signs, parentheses and
// blanks. Nothing of the typed text ever reaches SQL.

#include "platform/sys/error.h"

#include <QString>

// The computable form of a typed expression (the text of the editor), four
// blanks appended.
QString formaCalcolabile(const QString& digitata);
// The typed form as the conversion stores it back: "." as ",", every round
// bracket with one blank on each side (a blank already there stays).
QString formaDigitata(const QString& digitata);
// "Copia": the typed form rebuilt from a computable form.
QString formaDaCalcolabile(const QString& misura);
// The text a keypad key inserts: the operators with one blank on each side.
QString testoTasto(const QString& caption);

// An expression the evaluator refuses; what() is the reason, in Italian.
class EspressioneNonValida : public qx::Error {
public:
    explicit EspressioneNonValida(const QString& motivo) : qx::Error(motivo) {}
    QString motivo() const { return QString::fromUtf8(what()); }
    // The message the user sees: reason + " - Espressione non valida".
    QString messaggio() const;
};

// The value of a computable form. Throws EspressioneNonValida for a character
// outside the grammar, a malformed number, unbalanced parentheses, an empty
// expression, a division by zero or a result that is not a finite number.
double valutaEspressione(const QString& misura);

// How a stored quantity stands to its typed form. A deduction when the quantity
// and the value of the text have opposite signs (never for a text that is not
// valid); one evaluation of the text when the quantity is exactly its value,
// negated for a deduction.
struct EsameMisura {
    bool deduzione = false;
    bool valutata = false;
};
EsameMisura esaminaMisura(const QString& digitata, double prodotto);
