/*
 * Maps 1 to 22 onto a fixed table of feminine Italian ordinals; the upper bound is the table's
 * size, so adding words extends the range.
 */
#include "common/ordinal.h"

#include <iterator>

QString Ordinale(int n)
{
    static const char* const words[] = {
        "prima", "seconda", "terza", "quarta", "quinta", "sesta", "settima", "ottava",
        "nona", "decima", "undicesima", "dodicesima", "tredicesima", "quattordicesima",
        "quindicesima", "sedicesima", "diciassettesima", "diciottesima", "diciannovesima",
        "ventesima", "ventunesima", "ventiduesima",
    };
    if (n < 1 || n > int(std::size(words)))
        return QString();
    return QString::fromLatin1(words[n - 1]);
}
