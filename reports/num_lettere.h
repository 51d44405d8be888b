#pragma once
// The report function "NumLettere": an amount in Italian words with its cents,
// for the texts of the templates.

#include "platform/report/report_value.h"

#include <QString>

// The amount in words as ImportoInLettere writes it (rounded once to the cent:
// " euro *" + the words of its whole euros + "/" + its two cents + "*"; below one
// euro " euro *Zero/" + cents + "*"; a negative amount as its absolute value after
// "meno "). False (nothing printed) for a value that is not a number.
bool NumLettere(const report::Value& amount, QString& out);
