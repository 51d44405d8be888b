#pragma once

#include <QString>

#include <cstdint>

// An amount in Italian words for the documents: " euro *" + words + "/" + cents + "*",
// e.g. " euro *MilleDueCentoTrentaQuattro/56*". The result always begins with its
// blank, so a caption written before it ("Diconsi") never runs into the words.
// Below one euro the words are "Zero" (" euro *Zero/37*"). A negative amount is
// the words of its absolute value after "meno ": " euro *meno MilleDueCento/50*".
// Amounts of a thousand billion or more are written in figures instead of words.
// The words are those of the whole euros (truncated), the cents those of the
// amount rounded to the cent; a value that is not a number reads as zero.
QString ImportoInLettere(double amount);

// The same form for an amount already rounded, given in whole cents (negative
// for a negative amount): the report function "NumLettere" rounds once and
// writes words and cents of that one rounding.
QString ImportoInLettereCentesimi(std::int64_t centesimi);
