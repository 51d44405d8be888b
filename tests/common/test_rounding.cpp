/*
 * Checks the cent-rounding routines. ArrotondaCentesimo rounds up toward plus infinity, so -3.456
 * gives -3.45. ArrotondaCentesimoPari rounds halves to the even cent. ArrotondaPrezzoPercentuale,
 * CentesimiArrotondati, ArrotondaImporto and ImportoRiga round halves away from zero. Each group
 * pairs exact-result cases, including sums of whole cents that carry binary noise, with sweeps
 * showing that whole-cent amounts stay themselves and checks that small negative inputs give +0,
 * not -0. ImportoRiga is also compared with integer arithmetic on random pairs.
 */
#include "common/rounding.h"

#include <cmath>
#include <cstdint>
#include <iomanip>

#include <gtest/gtest.h>

namespace {

struct RoundCase {
    double amount;
    double expected;
};

// Seventeen significant digits show the exact double, so a failing case reveals binary noise such
// as 0.30000000000000004.
void PrintTo(const RoundCase& c, std::ostream* os)
{
    *os << std::setprecision(17) << c.amount;
}

class Rounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, RoundsUpToTheCent)
{
    // EXPECT_EQ compares doubles exactly: the result must be the very double the decimal literal
    // gives, not one close to it.
    EXPECT_EQ(ArrotondaCentesimo(GetParam().amount), GetParam().expected) << GetParam().amount;
}

// 12.341 goes up to 12.35 and -3.456 up to -3.45. Yet 12.3400004 stays 12.34 while 12.340001 goes
// up, so an excess of 0.00004 cent counts as noise and one of 0.0001 cent as a real remainder.
INSTANTIATE_TEST_SUITE_P(
    Amounts, Rounding,
    ::testing::Values(RoundCase{12.341, 12.35}, RoundCase{7.5, 7.5}, RoundCase{7.25, 7.25}, RoundCase{-3.456, -3.45},
                      RoundCase{100.005, 100.01}, RoundCase{0, 0}, RoundCase{12.30, 12.30},
                      RoundCase{10.0 * 22 / 100, 2.20}, RoundCase{25.05, 25.05}, RoundCase{0.29, 0.29},
                      RoundCase{100.10, 100.10}, RoundCase{0.001, 0.01}, RoundCase{12.340001, 12.35}, RoundCase{12.3400004, 12.34},
                      RoundCase{-12.30, -12.30}, RoundCase{-0.999, -0.99}, RoundCase{1234567.891, 1234567.90},
                      // Sums of whole cents carry binary noise: still the same cents.
                      RoundCase{0.1 + 0.2, 0.30}, RoundCase{1.15 * 100 / 100, 1.15},
                      RoundCase{(1000.0 + 300) * 22 / 100, 286.00}, RoundCase{123.45 * 0.1, 12.35}));

// The sweep covers 0 to 10,000.00 in cents. n / 100.0 is the double nearest each decimal amount,
// and it must come back unchanged. Only the first five failures are reported, but moved counts
// them all.
TEST(Rounding, EveryWholeCentAmountStaysItself)
{
    int moved = 0;
    for (int n = 0; n <= 1000000; ++n) {
        const double amount = n / 100.0;
        if (ArrotondaCentesimo(amount) != amount && ++moved <= 5)
            ADD_FAILURE() << "moved: " << n << " cents";
    }
    EXPECT_EQ(moved, 0);
}

// -0.004 rounds up to zero. EXPECT_EQ treats -0.0 and 0.0 as equal, so signbit is what proves the
// zero is positive.
TEST(Rounding, NegativeRemaindersGiveNoNegativeZero)
{
    const double r = ArrotondaCentesimo(-0.004);
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(std::signbit(r));
}

} // namespace

namespace {

class RoundingHalfEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundingHalfEven, RoundsToTheCentWithHalvesToEven)
{
    EXPECT_EQ(ArrotondaCentesimoPari(GetParam().amount), GetParam().expected) << GetParam().amount;
}

// Halves are judged on the decimal written. 2.675, held a hair below in binary, still counts as a
// half and goes to the even cent 2.68, while 2.665 goes to 2.66. 0.005 goes to 0.00, 1/32 x 100 =
// 3.125 goes to 3.12, and a third of 100 gives 33.33.
INSTANTIATE_TEST_SUITE_P(
    Amounts, RoundingHalfEven,
    ::testing::Values(RoundCase{3.125, 3.12}, RoundCase{3.135, 3.14}, RoundCase{2.675, 2.68}, RoundCase{2.665, 2.66},
                      RoundCase{12.341, 12.34}, RoundCase{12.349, 12.35}, RoundCase{-3.125, -3.12},
                      RoundCase{-3.135, -3.14}, RoundCase{0, 0}, RoundCase{100, 100}, RoundCase{12.30, 12.30},
                      RoundCase{1.0 / 3 * 100, 33.33}, RoundCase{2.0 / 3 * 100, 66.67}, RoundCase{0.005, 0.0},
                      RoundCase{0.015, 0.02}, RoundCase{1.0 / 32 * 100, 3.12}, RoundCase{0.1 + 0.2, 0.30}));

TEST(RoundingHalfEven, EveryWholeCentAmountStaysItself)
{
    int moved = 0;
    // This sweep also takes negative amounts, down to -1,000.00.
    for (int n = -100000; n <= 1000000; ++n) {
        const double amount = n / 100.0;
        if (ArrotondaCentesimoPari(amount) != amount && ++moved <= 5)
            ADD_FAILURE() << "moved: " << n << " cents";
    }
    EXPECT_EQ(moved, 0);
}

// -0.005 is a half whose even cent is zero, and it too must come back as +0.
TEST(RoundingHalfEven, GivesNoNegativeZero)
{
    EXPECT_FALSE(std::signbit(ArrotondaCentesimoPari(-0.004)));
    EXPECT_FALSE(std::signbit(ArrotondaCentesimoPari(-0.005)));
}

} // namespace

namespace {

struct PercentCase {
    double price;
    int percent;
    double expected;
};

void PrintTo(const PercentCase& c, std::ostream* os)
{
    *os << std::setprecision(17) << c.price << " " << c.percent << "%";
}

class PercentRounding : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentRounding, RoundsHalvesAwayFromZeroOnTheDecimalValue)
{
    const PercentCase& c = GetParam();
    // The argument is built as a caller would build it, price times (1 + percent / 100). 1.15 at
    // 10 % is 1.265 in decimal and a hair off in binary, and it must give 1.27. 0.05 at 10 % is
    // 0.055 and gives 0.06.
    EXPECT_EQ(ArrotondaPrezzoPercentuale((c.percent / 100.0 + 1) * c.price), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Prices, PercentRounding,
    ::testing::Values(PercentCase{19.99, 10, 21.99}, PercentCase{10.00, -5, 9.50}, PercentCase{1.15, 10, 1.27},
                      PercentCase{-1.15, 10, -1.27}, PercentCase{-19.99, 10, -21.99}, PercentCase{0.0, 10, 0.0},
                      PercentCase{12.30, 0, 12.30}, PercentCase{100.0, -100, 0.0}, PercentCase{0.05, 10, 0.06},
                      PercentCase{0.04, 10, 0.04}, PercentCase{2.5, 1, 2.53}, PercentCase{-0.05, 10, -0.06},
                      PercentCase{1234.56, 3, 1271.60}));

// Whole cents from -1,000.00 to 1,000.00 must pass through unchanged.
TEST(PercentRounding, WholeCentsStayThemselves)
{
    int moved = 0;
    for (int n = -100000; n <= 100000; ++n) {
        const double v = n / 100.0;
        if (ArrotondaPrezzoPercentuale(v) != v && ++moved <= 5)
            ADD_FAILURE() << "moved: " << n << " cents";
    }
    EXPECT_EQ(moved, 0);
}

TEST(PercentRounding, NoNegativeZero)
{
    EXPECT_FALSE(std::signbit(ArrotondaPrezzoPercentuale(-0.001)));
}

// CentesimiArrotondati returns the whole number of cents as a double, with halves away from zero.
// 1.005 gives 101 and -1.005 gives -101, 12.999999999999998 gives 1300, and 1e12 + 0.5 still gives
// exactly 1e14 + 50.
TEST(WholeCents, AreTheAmountToTheCentWithHalvesAwayFromZero)
{
    const struct {
        double amount;
        double cents;
    } cases[] = {{12.999999999999998, 1300}, {12.995, 1300}, {0.999, 100}, {1.005, 101}, {1234.996, 123500},
                 {-0.5, -50}, {-12.999, -1300}, {-1.005, -101}, {0.004, 0}, {2.675, 268}, {1e12 + 0.5, 1e14 + 50}};
    for (const auto& c : cases)
        EXPECT_EQ(CentesimiArrotondati(c.amount), c.cents) << c.amount;
    EXPECT_FALSE(std::signbit(CentesimiArrotondati(-0.004)));
}

// The contract's amounts: 25 % of 2,622.98 (655.745) is 655.75 as the bill rounds,
// never the even cent; a sum of cents that binary holds a hair off stays its cents.
TEST(ContractAmount, IsToTheCentWithHalvesAwayFromZero)
{
    // 116303.125 is an exact binary half and goes up to .13. -2.675 goes to -2.68, the mirror of
    // 2.675. The sum 6489.73 + 35265.76 + 47878.48 must stay 89633.97.
    const struct {
        double amount;
        double expected;
    } cases[] = {{25.0 / 100 * 2622.98, 655.75}, {25.0 / 100 * 3058.98, 764.75}, {0.1 + 0.2, 0.3},
                 {6489.73 + 35265.76 + 47878.48, 89633.97}, {-12.345 / 100 * 152319.27 + 152319.27, 133515.46},
                 {2.675, 2.68}, {-2.675, -2.68}, {0.004, 0}, {116303.125, 116303.13}};
    for (const auto& c : cases)
        EXPECT_EQ(ArrotondaImporto(c.amount), c.expected) << std::setprecision(17) << c.amount;
    EXPECT_FALSE(std::signbit(ArrotondaImporto(-0.004)));
}

} // namespace

namespace {

struct RowCase {
    double quantity;
    double price;
    double expected;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << std::setprecision(17) << c.quantity << " x " << c.price;
}

class RowAmount : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowAmount, IsQuantityTimesPriceToTheCentWithHalvesAwayFromZero)
{
    const RowCase& c = GetParam();
    EXPECT_EQ(ImportoRiga(c.quantity, c.price), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowAmount,
    ::testing::Values(RowCase{3.333, 12.35, 41.16},       // 41.16255
                      RowCase{0.5, 2.01, 1.01},           // 1.005, held as 1.00499...
                      RowCase{3, 0.335, 1.01},            // 1.005 again, another way
                      RowCase{2.5, 0.25, 0.63},           // an exact half goes up, not to the even cent
                      RowCase{1.5, 0.01, 0.02}, RowCase{0.001, 5, 0.01}, RowCase{0.001, 4.99, 0.0},
                      RowCase{-0.5, 2.01, -1.01},         // a deduction: a half away from zero too
                      RowCase{-2.5, 0.25, -0.63}, RowCase{-0.756, 18.35, -13.87},
                      RowCase{31.244, 18.35, 573.33}, RowCase{28.87, 10.01, 288.99},
                      RowCase{12345.678, 1234.56, 15241480.23}, RowCase{0.1, 3, 0.30}, RowCase{1.1, 1.1, 1.21},
                      RowCase{10, 10.01, 100.10}, RowCase{0, 18.35, 0}, RowCase{1000000, 0.125, 125000}));

// Quantities of three decimals and prices of two against the same product in
// whole numbers: a x b thousandths of a cent, rounded by integer arithmetic.
TEST(RowAmount, AgreesWithExactDecimalArithmetic)
{
    // A fixed seed and a 64-bit linear congruential step draw the same 200,000 pairs on every run,
    // so a failure can be reproduced.
    std::uint64_t seed = 20240305;
    auto next = [&seed](std::int64_t n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The high bits are taken because the low bits of a generator with a power-of-two modulus
        // repeat with short periods.
        return std::int64_t((seed >> 33) % std::uint64_t(n));
    };
    int wrong = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::int64_t a = next(20000001) - 10000000; // -10,000.000 .. 10,000.000
        const std::int64_t b = next(1000001);             // 0.00 .. 10,000.00
        // a is in thousandths and b in hundredths, so a x b is the product in thousandths of a
        // cent: 2.5 x 0.25 gives 2500 x 25 = 62500. At most this is 10^7 x 10^6 = 10^13, well
        // inside int64.
        const std::int64_t thousandths = a * b;            // of a cent
        // Integer division truncates toward zero, so adding 500 to the magnitude and then
        // restoring the sign rounds halves away from zero: 62500 gives 63 cents and -62500 gives
        // -63.
        const std::int64_t cents = thousandths >= 0 ? (thousandths + 500) / 1000 : -((-thousandths + 500) / 1000);
        // Dividing the exact cents by 100 gives the double nearest the decimal, which is the value
        // ImportoRiga must return.
        const double expected = double(cents) / 100;
        if (ImportoRiga(double(a) / 1000, double(b) / 100) != expected && ++wrong <= 5)
            ADD_FAILURE() << a << "/1000 x " << b << "/100: " << std::setprecision(17)
                          << ImportoRiga(double(a) / 1000, double(b) / 100) << " for " << expected;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(RowAmount, GivesNoNegativeZero)
{
    // -3 x 0 is -0.0 in floating point, and the row amount must still be +0.
    EXPECT_FALSE(std::signbit(ImportoRiga(-3, 0)));
    EXPECT_FALSE(std::signbit(ImportoRiga(-0.001, 1)));
}

} // namespace
