#pragma once

#include <QString>

// The feminine Italian ordinal word of 1 to 22 ("prima" ... "ventiduesima"); "" otherwise.
QString Ordinale(int n);
