#include "common/amount_words.h"

#include <gtest/gtest.h>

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
                      WordsCase{-89650, " euro *meno OttantaNoveMilaSeiCentoCinquanta/00*"},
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

// Rounded to the cent once, halves away from zero, on the amount snapped to
// millionths: a total held a hair below its whole euros reads as those euros,
// and a carry from the cents reaches the words.
INSTANTIATE_TEST_SUITE_P(
    OneRounding, AmountInWords,
    ::testing::Values(WordsCase{12.999999999999998, " euro *Tredici/00*"}, WordsCase{12.995, " euro *Tredici/00*"},
                      WordsCase{0.999, " euro *Uno/00*"}, WordsCase{1.005, " euro *Uno/01*"},
                      WordsCase{1234.996, " euro *MilleDueCentoTrentaCinque/00*"},
                      WordsCase{-0.5, " euro *meno Zero/50*"}, WordsCase{-12.999, " euro *meno Tredici/00*"},
                      WordsCase{0.01 + 11.04 + 1.95, " euro *Tredici/00*"}, WordsCase{99.999, " euro *Cento/00*"},
                      WordsCase{999999.995, " euro *UnMilione/00*"}, WordsCase{-0.004, " euro *Zero/00*"}));

INSTANTIATE_TEST_SUITE_P(
    Cents, AmountInWords,
    ::testing::Values(WordsCase{12.05, " euro *Dodici/05*"}, WordsCase{12.10, " euro *Dodici/10*"},
                      WordsCase{0.7 + 0.6, " euro *Uno/30*"}, WordsCase{4.35 * 100 / 100, " euro *Quattro/35*"},
                      WordsCase{1.001, " euro *Uno/00*"}, WordsCase{1.006, " euro *Uno/01*"},
                      WordsCase{1e12, " euro *1000000000000/00*"},
                      WordsCase{12345678901234.5, " euro *12345678901234/50*"}));

} // namespace
