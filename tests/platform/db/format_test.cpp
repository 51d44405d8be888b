// Display formats in the program's notation, with its own separators.

#include "platform/db/format.h"
#include "platform/db/value.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <ostream>

namespace {

// Every test starts from the separator at rest and leaves it so.
class Formats : public ::testing::Test {
protected:
    // The decimal separator is program-wide state changed through db::setDecimalSeparator, so
    // without this reset a case that switched to '.' would alter what later tests expect. Setting
    // ',' also makes '.' the thousands separator, as SeparatorIsProgramWide checks.
    void SetUp() override { db::setDecimalSeparator(QLatin1Char(',')); }
    void TearDown() override { db::setDecimalSeparator(QLatin1Char(',')); }
};

// The parameterized suites get the same reset as Formats. P is the case struct each suite
// supplies, and TestWithParam<P> hands it to the test body through GetParam.
template <class P>
class FormatsP : public ::testing::TestWithParam<P> {
protected:
    void SetUp() override { db::setDecimalSeparator(QLatin1Char(',')); }
    void TearDown() override { db::setDecimalSeparator(QLatin1Char(',')); }
};

// ---- formatFloat ----------------------------------------------------------------------------

struct FloatCase {
    // The picture handed to db::formatFloat. An empty string selects the general format.
    const char* format;
    double value;
    const char* expected;
    // Defaults to ',' so only the PointSeparator cases need to name '.'. The test body applies it
    // after SetUp has reset to ','.
    char separator = ',';
};

// gtest uses this to print a failing case as format, value, separator and expected text, so a
// failure names its case.
std::ostream& operator<<(std::ostream& os, const FloatCase& c)
{
    return os << '"' << c.format << "\" " << c.value << " sep '" << c.separator << "' -> \"" << c.expected << '"';
}

class FormatFloatTest : public FormatsP<FloatCase> {};

TEST_P(FormatFloatTest, Formats)
{
    const FloatCase& c = GetParam();
    // This runs after SetUp, so it wins for the duration of the case. TearDown then puts ',' back.
    db::setDecimalSeparator(QLatin1Char(c.separator));
    EXPECT_EQ(db::formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
}

// With ',' as the decimal mark, "#,##0.00" groups the integer digits in threes with '.'. For
// example, 1234.5 becomes "1.234,50". -0.0 shows no minus sign. 0.1 + 0.2, which is slightly above
// 0.3 in binary, still shows "0,30".
INSTANTIATE_TEST_SUITE_P(Amounts, FormatFloatTest, ::testing::Values(
    FloatCase{"#,##0.00", 1234.5, "1.234,50"},
    FloatCase{"#,##0.00", -1234.5, "-1.234,50"},
    FloatCase{"#,##0.00", 0, "0,00"},
    FloatCase{"#,##0.00", -0.0, "0,00"},
    FloatCase{"#,##0.00", 12, "12,00"},
    FloatCase{"#,##0.00", 123456, "123.456,00"},
    FloatCase{"#,##0.00", 1234567890.12, "1.234.567.890,12"},
    FloatCase{"#,##0.00", -1234567890.12, "-1.234.567.890,12"},
    FloatCase{"#,##0.00", 999999999999.99, "999.999.999.999,99"},
    FloatCase{"#,##0.00", 0.1 + 0.2, "0,30"},
    FloatCase{"#,##0.00", 0.07, "0,07"}));

// Rounding on the 15-digit decimal form, halves away from zero: what is shown agrees with the
// amounts rounded to the cent, although 1.005 and 2.675 are a little below the half in binary.
INSTANTIATE_TEST_SUITE_P(Rounding, FormatFloatTest, ::testing::Values(
    FloatCase{"0.00", 1.005, "1,01"},
    FloatCase{"0.00", 2.675, "2,68"},
    FloatCase{"#,##0.00", 1.015, "1,02"},
    FloatCase{"#,##0.00", 0.005, "0,01"},
    FloatCase{"#,##0.00", -0.005, "-0,01"},
    FloatCase{"#,##0.00", -2.675, "-2,68"},
    FloatCase{"#,##0.00", 999.995, "1.000,00"},
    FloatCase{"#,##0.00", 99999.999, "100.000,00"},
    FloatCase{"#,##0.00", 1.004999, "1,00"},
    // A value that rounds to zero shows no sign.
    FloatCase{"#,##0.00", -0.004, "0,00"},
    FloatCase{"00", -0.4, "00"},
    FloatCase{"00", 4.5, "05"},
    FloatCase{"00", 9.5, "10"},
    FloatCase{"00", -4.5, "-05"}));

// A '0' always writes a digit and a '#' writes one only when needed. So "##" turns 0 and 0.4 into
// empty text, while 12.6 rounds to "13". Digits beyond the picture are never dropped: 1000 under
// "000" stays "1000", and a minus comes before the padding ("-05").
INSTANTIATE_TEST_SUITE_P(Counters, FormatFloatTest, ::testing::Values(
    FloatCase{"00", 5, "05"},
    FloatCase{"00", 22, "22"},
    FloatCase{"00", 0, "00"},
    FloatCase{"00", 123, "123"},
    FloatCase{"00", -5, "-05"},
    FloatCase{"000", 7, "007"},
    FloatCase{"000", 12, "012"},
    FloatCase{"000", 1000, "1000"},
    FloatCase{"##", 0, ""},
    FloatCase{"##", 0.4, ""},
    FloatCase{"##", 12.6, "13"},
    FloatCase{"##", 123, "123"},
    FloatCase{"#,##0", 1234567, "1.234.567"},
    FloatCase{"#,##0", 999, "999"}));

// A format splits at ';' into positive, negative and zero sections. An empty negative section
// reuses the positive picture with a minus: "0.00;;'nulla'" turns -3 into "-3,00". -0.001 rounds
// to zero, so it takes the zero section when there is one. Otherwise it shows "0,00" without the
// parentheses of the negative section. Text quoted in ' or " is copied as written, so the ';'
// inside "' ; '" does not split sections. Unquoted '-', ' ' and '%' are copied too, so 1234 under
// "00-00" becomes "12-34".
INSTANTIATE_TEST_SUITE_P(Pictures, FormatFloatTest, ::testing::Values(
    FloatCase{"0.##", 1, "1"},
    FloatCase{"0.##", 1.5, "1,5"},
    FloatCase{"0.0#", 1, "1,0"},
    FloatCase{"0.0#", 1.25, "1,25"},
    FloatCase{"#.00", 0.5, ",50"},
    FloatCase{"#,##0.00;(#,##0.00)", -5, "(5,00)"},
    FloatCase{"#,##0.00;(#,##0.00)", 5, "5,00"},
    FloatCase{"0.00;;'nulla'", -3, "-3,00"},
    FloatCase{"0.00;;'nulla'", 0, "nulla"},
    FloatCase{"0.00;(0.00);'zero'", -0.001, "zero"},
    FloatCase{"0.00;(0.00)", -0.001, "0,00"},
    FloatCase{"'€ '#,##0.00", 1234.5, "€ 1.234,50"},
    FloatCase{"\"L. \"#,##0", 1500, "L. 1.500"},
    FloatCase{"0' ; '0", 12, "1 ; 2"},
    FloatCase{"0\" pz.\"", 3, "3 pz."},
    FloatCase{"00-00", 1234, "12-34"},
    FloatCase{"0 %", 12, "12 %"},
    // Only the first point places the decimal separator.
    FloatCase{"0.0.0", 1.25, "1,25"},
    // Too many integer digits for a picture: general format.
    FloatCase{"#,##0.00", 1e20, "1E20"}));

// While the measurements window is open the decimal separator is '.', and nothing
// groups the thousands: a '.' there could not be told from the cents.
INSTANTIATE_TEST_SUITE_P(PointSeparator, FormatFloatTest, ::testing::Values(
    FloatCase{"#,##0.00", 1234.5, "1234.50", '.'},
    FloatCase{"#,##0.00", 5462.88, "5462.88", '.'},
    FloatCase{"#,##0.00", -1234567890.12, "-1234567890.12", '.'},
    FloatCase{"#,##0", 1234567, "1234567", '.'},
    FloatCase{"#,##0.00", 12.5, "12.50", '.'},
    FloatCase{"0.00", 2.675, "2.68", '.'},
    FloatCase{"#,##0.00", -0.004, "0.00", '.'},
    FloatCase{"", 1.5, "1.5", '.'}));

// An empty format falls back to the general format. It rounds 0.1 + 0.2 to 15 significant digits
// and prints "0,3". NaN yields "NAN" even when a picture is given.
TEST_F(Formats, EmptyFormatIsGeneralFormat)
{
    EXPECT_EQ(db::formatFloat(QString(), 1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(db::formatFloat(QString(), 0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(db::formatFloat(QStringLiteral("#,##0.00"), std::numeric_limits<double>::quiet_NaN()),
              QStringLiteral("NAN"));
}

// ---- formatInteger --------------------------------------------------------------------------

struct IntegerCase {
    const char* format;
    // A qint64 lets the cases reach the full 64-bit range, which a double cannot hold exactly past
    // 2^53.
    qint64 value;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const IntegerCase& c)
{
    return os << '"' << c.format << "\" " << c.value << " -> \"" << c.expected << '"';
}

class FormatIntegerTest : public FormatsP<IntegerCase> {};

TEST_P(FormatIntegerTest, Formats)
{
    const IntegerCase& c = GetParam();
    // No separator is set here, so these cases rely on the ',' that SetUp leaves in place.
    EXPECT_EQ(db::formatInteger(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
}

// Integers follow the same picture rules as formatFloat. For example, "#,##0.00" turns 1234 into
// "1.234,00". The limits are written digit for digit, and min() keeps its sign without
// overflowing.
INSTANTIATE_TEST_SUITE_P(Cases, FormatIntegerTest, ::testing::Values(
    IntegerCase{"00", 5, "05"},
    IntegerCase{"00", 0, "00"},
    IntegerCase{"00", -7, "-07"},
    IntegerCase{"000", 7, "007"},
    IntegerCase{"##", 0, ""},
    IntegerCase{"#,##0.00", 1234, "1.234,00"},
    IntegerCase{"#,##0.00", 0, "0,00"},
    IntegerCase{"", -42, "-42"},
    // Exact beyond the 15 digits of a real.
    IntegerCase{"#,##0", std::numeric_limits<qint64>::max(), "9.223.372.036.854.775.807"},
    IntegerCase{"#,##0", std::numeric_limits<qint64>::min(), "-9.223.372.036.854.775.808"},
    IntegerCase{"0", 1234567890123456789LL, "1234567890123456789"}));

// ---- floatToText and textToFloat ------------------------------------------------------------

struct GeneralCase {
    double value;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const GeneralCase& c)
{
    return os << c.value << " -> \"" << c.expected << '"';
}

class FloatToTextTest : public FormatsP<GeneralCase> {};

TEST_P(FloatToTextTest, Writes)
{
    // floatToText is the general format without a picture. It uses the current separator, which is
    // ',' from SetUp.
    EXPECT_EQ(db::floatToText(GetParam().value), QString::fromUtf8(GetParam().expected));
}

// The cases show 15 significant digits. 1/3 gives fifteen 3s, and 2/3 rounds its last digit up to
// 7. 123456789012345 fits in 15 digits and stays plain, while 1e15 needs 16 and switches to
// "1E15". At the small end, 0.0001 stays plain but 0.00001 becomes "1E-5". The exponent is
// uppercase with no '+' or leading zeros. Infinities become "INF" and "-INF".
INSTANTIATE_TEST_SUITE_P(Cases, FloatToTextTest, ::testing::Values(
    GeneralCase{0, "0"},
    GeneralCase{1.5, "1,5"},
    GeneralCase{-1.5, "-1,5"},
    GeneralCase{100, "100"},
    GeneralCase{1234.5678, "1234,5678"},
    GeneralCase{0.1 + 0.2, "0,3"},
    GeneralCase{1.0 / 3, "0,333333333333333"},
    GeneralCase{2.0 / 3, "0,666666666666667"},
    GeneralCase{123456789012345, "123456789012345"},
    GeneralCase{1e15, "1E15"},
    GeneralCase{-1.5e20, "-1,5E20"},
    GeneralCase{0.0001, "0,0001"},
    GeneralCase{0.00001, "1E-5"},
    GeneralCase{1.5e-7, "1,5E-7"},
    GeneralCase{std::numeric_limits<double>::infinity(), "INF"},
    GeneralCase{-std::numeric_limits<double>::infinity(), "-INF"}));

struct ParseCase {
    const char* text;
    bool ok;
    // Only compared when ok is true. Rejected cases carry 0 as filler.
    double value;
    char separator = ',';
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c)
{
    return os << '"' << c.text << "\" sep '" << c.separator << "' -> " << (c.ok ? "" : "rejected ") << c.value;
}

class TextToFloatTest : public FormatsP<ParseCase> {};

TEST_P(TextToFloatTest, Reads)
{
    const ParseCase& c = GetParam();
    db::setDecimalSeparator(QLatin1Char(c.separator));
    // The -999 sentinel shows whether textToFloat wrote to its output on a text it rejected.
    double v = -999;
    EXPECT_EQ(db::textToFloat(QString::fromUtf8(c.text), v), c.ok);
    if (c.ok) {
        EXPECT_DOUBLE_EQ(v, c.value);
    } else {
        EXPECT_EQ(v, -999) << "a rejected text leaves the output alone";
    }
}

// With ',' as the decimal mark, '.' may only group thousands: one to three digits first, then
// groups of exactly three. So "-1.000" is -1000, while "12.5" and "1.2345" are rejected. Spaces
// and tabs around the text are dropped, but not inside it ("- 5", "1 000"). "1e400" overflows a
// double and is rejected, and the text "NAN" is not read as a number.
INSTANTIATE_TEST_SUITE_P(Comma, TextToFloatTest, ::testing::Values(
    ParseCase{"1,5", true, 1.5},
    ParseCase{" -1,5 ", true, -1.5},
    ParseCase{"+2", true, 2},
    ParseCase{",5", true, 0.5},
    ParseCase{"5,", true, 5},
    ParseCase{"1.234,5", true, 1234.5},
    ParseCase{"1.234.567,89", true, 1234567.89},
    ParseCase{"-1.000", true, -1000},
    ParseCase{"1,5E3", true, 1500},
    ParseCase{"2e-2", true, 0.02},
    ParseCase{"\t7\t", true, 7},
    // Thousands only in groups of three: a point typed as a decimal mark is no number.
    ParseCase{"12.5", false, 0},
    ParseCase{"1.2345", false, 0},
    ParseCase{".234", false, 0},
    ParseCase{"1.,5", false, 0},
    ParseCase{"1,234.5", false, 0},
    ParseCase{"1,2,3", false, 0},
    ParseCase{"1 000", false, 0},
    ParseCase{"- 5", false, 0},
    ParseCase{"", false, 0},
    ParseCase{"   ", false, 0},
    ParseCase{"-", false, 0},
    ParseCase{",", false, 0},
    ParseCase{"1e", false, 0},
    ParseCase{"1e400", false, 0},
    ParseCase{"abc", false, 0},
    ParseCase{"12abc", false, 0},
    ParseCase{"NAN", false, 0}));

// With '.' as the decimal mark the thousands separator is null. A comma is then accepted neither
// as a decimal mark nor as grouping.
INSTANTIATE_TEST_SUITE_P(Point, TextToFloatTest, ::testing::Values(
    ParseCase{"1.5", true, 1.5, '.'},
    ParseCase{"-0.25", true, -0.25, '.'},
    ParseCase{"1,5", false, 0, '.'},
    ParseCase{"1.234,5", false, 0, '.'},
    ParseCase{"1,234.5", false, 0, '.'}));

// ---- readTypedNumber -------------------------------------------------------------------------

struct TypedCase {
    const char* text;
    db::TypedNumber reads;
    // Only compared when reads is Number. The other outcomes leave it at 0.
    double value = 0;
};

std::ostream& operator<<(std::ostream& os, const TypedCase& c)
{
    // The enum is printed through int() so gtest can show it.
    return os << '"' << c.text << "\" -> " << int(c.reads) << ' ' << c.value;
}

class TypedNumberTest : public FormatsP<TypedCase> {};

// What the user types reads the same whichever separator the program uses now.
TEST_P(TypedNumberTest, ReadsAsTypedOrNotAtAll)
{
    const TypedCase& c = GetParam();
    // Each case runs under both separators, so readTypedNumber must give the same answer whatever
    // decimalSeparator currently holds.
    for (char sep : {',', '.'}) {
        db::setDecimalSeparator(QLatin1Char(sep));
        // The sentinel catches a refused text that still wrote to the output.
        double v = -999;
        EXPECT_EQ(db::readTypedNumber(QString::fromUtf8(c.text), v), c.reads) << "separator " << sep;
        if (c.reads == db::TypedNumber::Number)
            EXPECT_DOUBLE_EQ(v, c.value) << "separator " << sep;
        else
            EXPECT_EQ(v, -999) << "a refused text leaves the output alone";
    }
}

using db::TypedNumber;
// The cases expect these rules. A comma is always the decimal mark, so "12,500" is 12.5. Without a
// comma, one dot is decimal unless exactly three digits follow it and the part before could open a
// thousands group. For example, "1.234" is Ambiguous, while "1234.567" (four leading digits),
// "0.125", "12.50" and "12.5000" read as decimals. Two dots must form valid groups: "1.234.567"
// passes, "1.234.56" does not. An exponent does not lift the ambiguity of "12.500E2".
INSTANTIATE_TEST_SUITE_P(Amounts, TypedNumberTest, ::testing::Values(
    // The decimal comma, with or without thousands in threes.
    TypedCase{"1234,56", TypedNumber::Number, 1234.56},
    TypedCase{"1.234,56", TypedNumber::Number, 1234.56},
    TypedCase{"1.234.567,8", TypedNumber::Number, 1234567.8},
    TypedCase{" -12,5 ", TypedNumber::Number, -12.5},
    TypedCase{",5", TypedNumber::Number, 0.5},
    TypedCase{"5,", TypedNumber::Number, 5},
    TypedCase{"12,500", TypedNumber::Number, 12.5},
    // Without a comma one dot is the decimal separator.
    TypedCase{"1234.56", TypedNumber::Number, 1234.56},
    TypedCase{"12.5", TypedNumber::Number, 12.5},
    TypedCase{"12.50", TypedNumber::Number, 12.5},
    TypedCase{"12.5000", TypedNumber::Number, 12.5},
    TypedCase{"-0.25", TypedNumber::Number, -0.25},
    TypedCase{".75", TypedNumber::Number, 0.75},
    TypedCase{"1234.567", TypedNumber::Number, 1234.567},
    TypedCase{"0.125", TypedNumber::Number, 0.125},
    TypedCase{"+3", TypedNumber::Number, 3},
    TypedCase{"1,5E3", TypedNumber::Number, 1500},
    TypedCase{"2.5e-2", TypedNumber::Number, 0.025},
    // Dots in two places can only group thousands.
    TypedCase{"1.234.567", TypedNumber::Number, 1234567},
    // Three digits after a single dot read as thousands just as well: never guessed.
    TypedCase{"12.500", TypedNumber::Ambiguous},
    TypedCase{"1.234", TypedNumber::Ambiguous},
    TypedCase{"-123.456", TypedNumber::Ambiguous},
    TypedCase{"12.500E2", TypedNumber::Ambiguous},
    // No number at all.
    TypedCase{"1.234.56", TypedNumber::NotANumber},
    TypedCase{"12.34,5", TypedNumber::NotANumber},
    TypedCase{"1,234.56", TypedNumber::NotANumber},
    TypedCase{"1,2,3", TypedNumber::NotANumber},
    TypedCase{"1..5", TypedNumber::NotANumber},
    TypedCase{"1 000", TypedNumber::NotANumber},
    TypedCase{"", TypedNumber::NotANumber},
    TypedCase{"-", TypedNumber::NotANumber},
    TypedCase{".", TypedNumber::NotANumber},
    TypedCase{",", TypedNumber::NotANumber},
    TypedCase{"1e", TypedNumber::NotANumber},
    TypedCase{"1e400", TypedNumber::NotANumber},
    TypedCase{"12a", TypedNumber::NotANumber}));

TEST_F(Formats, GeneralFormatReadsBack)
{
    for (char sep : {',', '.'}) {
        db::setDecimalSeparator(QLatin1Char(sep));
        // 1e-7 and 1.5e20 come back from floatToText with an exponent. 123456789012345.0 uses all
        // 15 digits. 0.1 + 0.2 is written shorter than its binary value.
        for (double v : {0.0, 1.5, -1234.5678, 0.1 + 0.2, 1e-7, 123456789012345.0, 1.5e20, 19.99, 0.0001}) {
            double back = 0;
            QString text = db::floatToText(v);
            ASSERT_TRUE(db::textToFloat(text, back)) << text.toStdString();
            // The expected value is v rounded to 15 significant digits, not v itself. 0.1 + 0.2 is
            // written "0,3" and reads back as 0.3, not as the sum.
            EXPECT_DOUBLE_EQ(back, QString::number(v, 'g', 15).toDouble()) << text.toStdString();
        }
    }
}

TEST_F(Formats, SeparatorIsProgramWide)
{
    // The values SetUp leaves: ',' for decimals and '.' for thousands.
    EXPECT_EQ(db::decimalSeparator(), QLatin1Char(','));
    EXPECT_EQ(db::thousandSeparator(), QLatin1Char('.'));
    db::setDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(db::decimalSeparator(), QLatin1Char('.'));
    // With '.' as the decimal mark no character groups thousands. formatFloat then writes
    // ungrouped digits and textToFloat accepts no grouping.
    EXPECT_TRUE(db::thousandSeparator().isNull());
    EXPECT_EQ(db::floatToText(2.5), QStringLiteral("2.5"));
    // floatToText follows the new separator at once, with no earlier setting held over.
    db::setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(db::floatToText(2.5), QStringLiteral("2,5"));
}

// ---- formatDateTime -------------------------------------------------------------------------

struct DateCase {
    const char* format;
    QDateTime value;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const DateCase& c)
{
    return os << '"' << c.format << "\" " << c.value.toString(Qt::ISODateWithMs).toStdString() << " -> \""
              << c.expected << '"';
}

class FormatDateTimeTest : public FormatsP<DateCase> {};

TEST_P(FormatDateTimeTest, Formats)
{
    const DateCase& c = GetParam();
    EXPECT_EQ(db::formatDateTime(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
}

// Friday 5 March 2021, 14:07:09.045.
const QDateTime kAfternoon = db::wallClock(QDate(2021, 3, 5), QTime(14, 7, 9, 45));
// Exactly midnight, which makes the general format and "c" leave out the time.
const QDateTime kMidnight = db::wallClock(QDate(2021, 3, 5), QTime(0, 0));
// 00:05 in the morning: 12-hour formats show it as 12, and "y" gives the two-digit year "09".
const QDateTime kMorning = db::wallClock(QDate(2009, 11, 23), QTime(0, 5, 0));

// Format letters are matched in either case, and "yyy" writes four digits. "ddddd" is the short
// date dd/mm/yyyy. Day and month names come out in Italian ("venerdì", "nov"). zeroDateTime shows
// as 30/12/1899, and "yy" of it as "99". An empty format writes the short date.
INSTANTIATE_TEST_SUITE_P(Dates, FormatDateTimeTest, ::testing::Values(
    DateCase{"dd/mm/yyyy", kAfternoon, "05/03/2021"},
    DateCase{"DD/MM/YYYY", kAfternoon, "05/03/2021"},
    DateCase{"dd/mm/yyy", kAfternoon, "05/03/2021"},
    DateCase{"d/m/yy", kAfternoon, "5/3/21"},
    DateCase{"d/m/y", kMorning, "23/11/09"},
    DateCase{"yyyy-mm-dd", kAfternoon, "2021-03-05"},
    DateCase{"dddd d mmmm yyyy", kAfternoon, "venerdì 5 marzo 2021"},
    DateCase{"ddd dd mmm", kMorning, "lun 23 nov"},
    DateCase{"ddddd", kAfternoon, "05/03/2021"},
    DateCase{"'Data:' dd/mm/yyyy", kAfternoon, "Data: 05/03/2021"},
    DateCase{"\"il giorno\" d", kAfternoon, "il giorno 5"},
    DateCase{"dd/mm/yyyy", db::zeroDateTime(), "30/12/1899"},
    DateCase{"yy", db::zeroDateTime(), "99"},
    DateCase{"", db::zeroDateTime(), "30/12/1899"}));

// 'n' is the minute, and 'm' also means the minute right after an hour. "am/pm" switches to a
// 12-hour clock, keeps the letter case of the marker and pads with "hh" (14:07 gives "02:07 pm").
// "a/p" writes one letter. 't' is hours and minutes, and "tt" adds seconds. "c" and the empty
// format write the date, plus the time unless it is midnight.
INSTANTIATE_TEST_SUITE_P(Times, FormatDateTimeTest, ::testing::Values(
    DateCase{"hh:nn:ss", kAfternoon, "14:07:09"},
    DateCase{"HH:NN:SS", kAfternoon, "14:07:09"},
    DateCase{"h:n:s", kAfternoon, "14:7:9"},
    // Right after an hour, m is the minute.
    DateCase{"hh:mm", kAfternoon, "14:07"},
    DateCase{"hh:nn:ss.zzz", kAfternoon, "14:07:09.045"},
    DateCase{"hh:nn am/pm", kAfternoon, "02:07 pm"},
    DateCase{"h:nn AM/PM", kMorning, "12:05 AM"},
    DateCase{"h a/p", kAfternoon, "2 p"},
    DateCase{"t", kAfternoon, "14:07"},
    DateCase{"tt", kAfternoon, "14:07:09"},
    DateCase{"dd/mm/yyyy hh:nn", kAfternoon, "05/03/2021 14:07"},
    DateCase{"", kAfternoon, "05/03/2021 14:07:09"},
    DateCase{"c", kMorning, "23/11/2009 00:05:00"},
    DateCase{"", kMidnight, "05/03/2021"},
    DateCase{"c", kMidnight, "05/03/2021"}));

TEST_F(Formats, InvalidDateGivesEmptyText)
{
    // A default-constructed QDateTime is invalid, and formatting it gives an empty string rather
    // than a date.
    EXPECT_EQ(db::formatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime()), QString());
}

// ---- textToDateTime -------------------------------------------------------------------------

struct DateParseCase {
    const char* text;
    bool ok;
    QDateTime value;
};

std::ostream& operator<<(std::ostream& os, const DateParseCase& c)
{
    return os << '"' << c.text << "\" -> " << (c.ok ? c.value.toString(Qt::ISODate).toStdString() : "rejected");
}

class TextToDateTimeTest : public FormatsP<DateParseCase> {};

TEST_P(TextToDateTimeTest, Reads)
{
    const DateParseCase& c = GetParam();
    // v starts invalid and is compared only for accepted texts.
    QDateTime v;
    EXPECT_EQ(db::textToDateTime(QString::fromUtf8(c.text), v), c.ok);
    if (c.ok) {
        EXPECT_EQ(v, c.value);
    }
}

// Day, month and year must be split by '/'. Two-digit and one-digit years land in the 2000s here:
// "21" gives 2021 and "0" gives 2000. Three- and five-digit years are refused. A time is optional
// but needs at least hours and minutes, each in range. Impossible dates such as 29/02/2023, 31/04
// and day or month zero are refused, as are blank fields.
INSTANTIATE_TEST_SUITE_P(Cases, TextToDateTimeTest, ::testing::Values(
    DateParseCase{"5/3/2021", true, kMidnight},
    DateParseCase{"05/03/2021", true, kMidnight},
    DateParseCase{"05/03/21", true, kMidnight},
    DateParseCase{"5/3/21", true, kMidnight},
    DateParseCase{"1/1/0", true, db::wallClock(QDate(2000, 1, 1), QTime(0, 0))},
    // As a date box with the mask "!99/99/\2\000" stores a day typed with one digit.
    DateParseCase{"5 /3 /2021", true, kMidnight},
    DateParseCase{"  05/03/2021  ", true, kMidnight},
    DateParseCase{"05/03/2021 14:07", true, db::wallClock(QDate(2021, 3, 5), QTime(14, 7))},
    DateParseCase{"05/03/2021 14:07:09", true, db::wallClock(QDate(2021, 3, 5), QTime(14, 7, 9))},
    DateParseCase{"30/12/1899", true, db::zeroDateTime()},
    DateParseCase{"29/02/2024", true, db::wallClock(QDate(2024, 2, 29), QTime(0, 0))},
    DateParseCase{"29/02/2023", false, {}},
    DateParseCase{"31/04/2021", false, {}},
    DateParseCase{"00/03/2021", false, {}},
    DateParseCase{"05/13/2021", false, {}},
    DateParseCase{"", false, {}},
    DateParseCase{"  /  /20  ", false, {}},
    DateParseCase{"  /  /2021", false, {}},
    DateParseCase{"5/3", false, {}},
    DateParseCase{"05-03-2021", false, {}},
    DateParseCase{"2021-03-05", false, {}},
    DateParseCase{"05/03/20210", false, {}},
    DateParseCase{"05/03/202", false, {}},
    DateParseCase{"05/03/202 ", false, {}},
    DateParseCase{"05/03/2021x", false, {}},
    DateParseCase{"05/03/2021 25:00", false, {}},
    DateParseCase{"05/03/2021 14", false, {}},
    DateParseCase{"05/03/2021 14:60", false, {}}));

TEST_F(Formats, ShownDateReadsBack)
{
    // Three dates are checked: an ordinary day, zeroDateTime, and the last day of 2099, which must
    // keep its four-digit year through the round trip.
    for (const QDateTime& dt : {kMidnight, db::zeroDateTime(), db::wallClock(QDate(2099, 12, 31), QTime(0, 0))}) {
        QDateTime back;
        ASSERT_TRUE(db::textToDateTime(db::formatDateTime(QStringLiteral("dd/mm/yyyy"), dt), back));
        EXPECT_EQ(back, dt);
    }
    QDateTime back;
    // The empty format writes a non-midnight time with seconds, and textToDateTime must take that
    // text back unchanged.
    ASSERT_TRUE(db::textToDateTime(db::formatDateTime(QString(), db::wallClock(QDate(2021, 3, 5), QTime(14, 7, 9))), back));
    EXPECT_EQ(back, db::wallClock(QDate(2021, 3, 5), QTime(14, 7, 9)));
}

// The system's and Qt's locales have no say in the program's numbers and dates.
TEST_F(Formats, LocaleHasNoSay)
{
    // The Qt default locale and the C numeric locale are saved here and restored at the end,
    // because both are process-wide and other tests would inherit any change.
    const QLocale saved;
    // Passing nullptr only queries the locale. The result is copied into a std::string because
    // later setlocale calls may overwrite the buffer it points to.
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    for (QLocale::Language lang : {QLocale::English, QLocale::German, QLocale::Italian}) {
        QLocale::setDefault(QLocale(lang));
        for (const char* name : {"it_IT.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "C"}) {
            // setlocale returns null for a locale the machine does not have, and that name is
            // skipped.
            if (!std::setlocale(LC_NUMERIC, name))
                continue;
            // The expected texts are the same under every locale pair: the program's own
            // separators and Italian names, never the locale's.
            EXPECT_EQ(db::formatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1.234,50")) << name;
            EXPECT_EQ(db::floatToText(0.25), QStringLiteral("0,25")) << name;
            double v = 0;
            EXPECT_TRUE(db::textToFloat(QStringLiteral("1.234,5"), v)) << name;
            EXPECT_EQ(v, 1234.5) << name;
            EXPECT_EQ(db::formatDateTime(QStringLiteral("dddd d mmmm yyyy"), kMidnight),
                      QString::fromUtf8("venerdì 5 marzo 2021"))
                << name;
        }
    }
    // Restores the numeric locale captured at the start, after every combination has been tried.
    std::setlocale(LC_NUMERIC, numeric.c_str());
    QLocale::setDefault(saved);
}

} // namespace
