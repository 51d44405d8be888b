#pragma once

#include <QString>

// An amount in Italian words for the documents: " euro *" + words + "/" + cents + "*",
// e.g. " euro *MilleDueCentoTrentaQuattro/56*". The result always begins with its
// blank, so a caption written before it ("Diconsi") never runs into the words.
// The amount is rounded to the cent once, a half away from zero, on the amount
// snapped to millionths first (as the rounding routines do), and the words and
// the cents are both those of that rounding: 12.999999999999998 (a sum held a
// hair below 13) reads " euro *Tredici/00*", 1234.996 "MilleDueCentoTrentaCinque/00".
// Below one euro the words are "Zero" (" euro *Zero/37*"). A negative amount is
// the words of its absolute value after "meno ": " euro *meno MilleDueCento/50*".
// Amounts of a thousand billion or more are written in figures instead of words.
// A value that is not a number reads as zero. The report function "NumLettere"
// writes the same.
QString ImportoInLettere(double amount);
