#include "common/amount_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <limits>

namespace {

struct WordsCase {
    double amount;
    const char* expected;
};

void PrintTo(const WordsCase& c, std::ostream* os)
{
    *os << std::setprecision(17) << c.amount;
}

class AmountInWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWords, WritesTheAmount)
{
    EXPECT_EQ(ImportoInLettere(GetParam().amount), QString::fromUtf8(GetParam().expected)) << GetParam().amount;
}

TEST(AmountInWordsOfCents, WritesTheSameFormFromWholeCents)
{
    const struct {
        std::int64_t cents;
        const char* expected;
    } cases[] = {{123456, " euro *MilleDueCentoTrentaQuattro/56*"}, {-123456, " euro *meno MilleDueCentoTrentaQuattro/56*"},
                 {37, " euro *Zero/37*"}, {-37, " euro *meno Zero/37*"}, {0, " euro *Zero/00*"},
                 {100, " euro *Uno/00*"}, {-8965000, " euro *meno OttantaNoveMilaSeiCentoCinquanta/00*"}};
    for (const auto& c : cases)
        EXPECT_EQ(ImportoInLettereCentesimi(c.cents), QString::fromUtf8(c.expected)) << c.cents;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AmountInWords,
    ::testing::Values(WordsCase{1, " euro *Uno/00*"}, WordsCase{10, " euro *Dieci/00*"},
                      WordsCase{11, " euro *Undici/00*"}, WordsCase{21, " euro *VentiUno/00*"},
                      WordsCase{100, " euro *Cento/00*"}, WordsCase{108, " euro *CentoOtto/00*"},
                      WordsCase{200, " euro *DueCento/00*"}, WordsCase{1000, " euro *Mille/00*"},
                      WordsCase{2000, " euro *DueMila/00*"}, WordsCase{11000, " euro *UndiciMila/00*"},
                      WordsCase{1234.56, " euro *MilleDueCentoTrentaQuattro/56*"},
                      WordsCase{1000000, " euro *UnMilione/00*"}, WordsCase{1000001, " euro *UnMilioneUno/00*"},
                      WordsCase{2001000, " euro *DueMilioniMille/00*"}, WordsCase{1e9, " euro *UnMiliardo/00*"},
                      WordsCase{3e9, " euro *TreMiliardi/00*"}, WordsCase{12.5, " euro *Dodici/50*"}));

// Below one euro the words are "Zero" with the cents, in the same form as any
// amount, so that "Diconsi" before it never runs into the words.
INSTANTIATE_TEST_SUITE_P(
    BelowOneEuro, AmountInWords,
    ::testing::Values(WordsCase{0, " euro *Zero/00*"}, WordsCase{0.99, " euro *Zero/99*"},
                      WordsCase{0.37, " euro *Zero/37*"}, WordsCase{0.05, " euro *Zero/05*"},
                      WordsCase{std::numeric_limits<double>::quiet_NaN(), " euro *Zero/00*"},
                      WordsCase{std::numeric_limits<double>::infinity(), " euro *Zero/00*"}));

// A negative amount (a credit below zero) is the words of its absolute value
// after "meno"; a value that rounds to no cent at all has nothing to mark.
INSTANTIATE_TEST_SUITE_P(
    Negative, AmountInWords,
    ::testing::Values(WordsCase{-5, " euro *meno Cinque/00*"}, WordsCase{-0.37, " euro *meno Zero/37*"},
                      WordsCase{-1, " euro *meno Uno/00*"},
                      WordsCase{-1234.56, " euro *meno MilleDueCentoTrentaQuattro/56*"},
                      WordsCase{-12.05, " euro *meno Dodici/05*"},
                      WordsCase{-2001000, " euro *meno DueMilioniMille/00*"},
                      WordsCase{-1e12, " euro *meno 1000000000000/00*"}, WordsCase{-0.001, " euro *Zero/00*"},
                      WordsCase{-0.0, " euro *Zero/00*"}));

INSTANTIATE_TEST_SUITE_P(
    MoreWords, AmountInWords,
    ::testing::Values(WordsCase{19, " euro *Diciannove/00*"}, WordsCase{38, " euro *TrentaOtto/00*"},
                      WordsCase{90, " euro *Novanta/00*"}, WordsCase{101, " euro *CentoUno/00*"},
                      WordsCase{110, " euro *CentoDieci/00*"}, WordsCase{999, " euro *NoveCentoNovantaNove/00*"},
                      WordsCase{1001, " euro *MilleUno/00*"}, WordsCase{10000, " euro *DieciMila/00*"},
                      WordsCase{101000, " euro *CentoUnoMila/00*"}, WordsCase{21000, " euro *VentiUnoMila/00*"},
                      WordsCase{1000000000001.0 - 2, " euro *NoveCentoNovantaNoveMiliardiNoveCentoNovantaNoveMilioniNoveCentoNovantaNoveMilaNoveCentoNovantaNove/00*"},
                      WordsCase{2000000001, " euro *DueMiliardiUno/00*"},
                      WordsCase{1001001001, " euro *UnMiliardoUnMilioneMilleUno/00*"}));

INSTANTIATE_TEST_SUITE_P(
    Cents, AmountInWords,
    ::testing::Values(WordsCase{12.05, " euro *Dodici/05*"}, WordsCase{12.10, " euro *Dodici/10*"},
                      WordsCase{0.7 + 0.6, " euro *Uno/30*"}, WordsCase{4.35 * 100 / 100, " euro *Quattro/35*"},
                      WordsCase{1.001, " euro *Uno/00*"}, WordsCase{1.006, " euro *Uno/01*"},
                      WordsCase{1e12, " euro *1000000000000/00*"},
                      WordsCase{12345678901234.5, " euro *12345678901234/50*"}));

} // namespace
