/*
 * Ordinale gives the Italian feminine ordinal word for 1 to 22, and an empty QString for every
 * other number tried: 0, negatives, 23, 43 and both int limits.
 */
#include "common/ordinal.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Ordinale, WordsOneToTwentyTwo)
{
    const QStringList words{"prima", "seconda", "terza", "quarta", "quinta", "sesta", "settima", "ottava",
                            "nona", "decima", "undicesima", "dodicesima", "tredicesima", "quattordicesima",
                            "quindicesima", "sedicesima", "diciassettesima", "diciottesima", "diciannovesima",
                            "ventesima", "ventunesima", "ventiduesima"};
    for (int n = 1; n <= 22; ++n)
        EXPECT_EQ(Ordinale(n), words[n - 1]) << n;
}

TEST(Ordinale, OtherNumbersAreEmpty)
{
    for (int n : {0, -1, 23, 43, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
        EXPECT_EQ(Ordinale(n), QString()) << n;
}

} // namespace
