#pragma once

#include <QString>

// An amount in Italian words for the documents: " euro *" + words + "/" + cents + "*",
// e.g. " euro *MilleDueCentoTrentaQuattro/56*"; "Zero euro" below one euro.
// Amounts of a thousand billion or more are written in figures instead of words.
QString ImportoInLettere(double amount);
