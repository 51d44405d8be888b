/*
 * Checks NumLettere, which writes an amount in words followed by its cents into an output string
 * and returns whether the value could be read as a number. One table of cases runs once under the
 * C locale and once under the Italian locale, so the result must not depend on the locale. The
 * table covers rounding to the cent, negative amounts, texts holding a number with a comma
 * decimal, and values that are not numbers. The last test compares NumLettere with
 * ImportoInLettere across amounts near a rounding edge, because the printed templates show both
 * for the same amount.
 */
#include "reports/num_lettere.h"

#include "common/amount_words.h"

#include <QLocale>

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace {

struct Caso {
    double importo;
    const char* atteso;
};

// The cents are rounded before the words are chosen. For example, 1250.999 carries over to
// CinquantaUno/00, and 1.005 gives /01. An amount such as -0.004 rounds to zero and is written
// without "meno".
const Caso kCasi[] = {
    {1250.5, " euro *MilleDueCentoCinquanta/50*"},
    {1250.999, " euro *MilleDueCentoCinquantaUno/00*"},
    {1234.56, " euro *MilleDueCentoTrentaQuattro/56*"},
    {12.05, " euro *Dodici/05*"},
    {1.005, " euro *Uno/01*"},
    {0.999, " euro *Uno/00*"},
    {1, " euro *Uno/00*"},
    {0.5, " euro *Zero/50*"},
    {0.05, " euro *Zero/05*"},
    {0, " euro *Zero/00*"},
    {-5, " euro *meno Cinque/00*"},
    {-0.5, " euro *meno Zero/50*"},
    {-0.37, " euro *meno Zero/37*"},
    {-1250.5, " euro *meno MilleDueCentoCinquanta/50*"},
    {-1250.999, " euro *meno MilleDueCentoCinquantaUno/00*"},
    {-1.005, " euro *meno Uno/01*"},
    {-89650.004, " euro *meno OttantaNoveMilaSeiCentoCinquanta/00*"},
    {-0.004, " euro *Zero/00*"},
    {2001000, " euro *DueMilioniMille/00*"},
};

// Runs under whatever locale the calling test has set, and checks every case in kCasi.
void verificaTutti()
{
    for (const Caso& c : kCasi) {
        QString out;
        // Each failure message names the amount that produced it.
        ASSERT_TRUE(NumLettere(report::Value::fromNumber(c.importo), out)) << c.importo;
        EXPECT_EQ(out, QString::fromUtf8(c.atteso)) << c.importo;
    }
    // A negative amount in the same form as the amount-in-words routine writes it.
    QString neg;
    NumLettere(report::Value::fromNumber(-12.5), neg);
    EXPECT_EQ(neg, ImportoInLettere(-12.5));
    QString testo;
    // A minus sign and a comma decimal inside a text are read as a negative number.
    EXPECT_TRUE(NumLettere(report::Value::fromText(QStringLiteral("-12,5")), testo));
    EXPECT_EQ(testo, QStringLiteral(" euro *meno Dodici/50*"));
    // A text holding a number counts as the number; anything else prints nothing.
    QString t;
    EXPECT_TRUE(NumLettere(report::Value::fromText(QStringLiteral("12,5")), t));
    EXPECT_EQ(t, QStringLiteral(" euro *Dodici/50*"));
    // A text that is not a number, a null, a boolean and a date must each return false.
    for (const report::Value& v : {report::Value::fromText(QStringLiteral("dodici")), report::Value::null(),
                                   report::Value::fromBool(true),
                                   report::Value::fromDate(QDateTime(QDate(2024, 1, 1), QTime(0, 0)))}) {
        // The output is filled beforehand, so the test can check that a failed call leaves it
        // untouched.
        QString none = QStringLiteral("prima");
        EXPECT_FALSE(NumLettere(v, none));
        EXPECT_EQ(none, QStringLiteral("prima"));
    }
}

} // namespace

TEST(NumLettere, WritesTheWordsAndCentsOfOneRoundingUnderTheCLocale)
{
    // Both the Qt default locale and the C library's locale apply to the whole process, so both
    // are saved here and restored at the end.
    const QLocale saved;
    const std::string before = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale::c());
    // Under the C locale the decimal point is a dot, yet "12,5" must still be read as 12.5.
    std::setlocale(LC_ALL, "C");
    verificaTutti();
    std::setlocale(LC_ALL, before.c_str());
    QLocale::setDefault(saved);
}

TEST(NumLettere, WritesTheSameUnderTheItalianLocale)
{
    const QLocale saved;
    const std::string before = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The C library's locale too, when the system has it.
    std::setlocale(LC_ALL, "it_IT.UTF-8");
    verificaTutti();
    std::setlocale(LC_ALL, before.c_str());
    QLocale::setDefault(saved);
}

TEST(NumLettere, WritesWhatTheAmountInWordsOfTheProjectWritesForTheSameAmount)
{
    // TOTLETTERE is written by the amount-in-words routine and printed beside
    // the words that the templates ask of NumLettere: one reading of one amount.
    for (const double importo : {12.999999999999998, 12.995, 0.999, 1.005, 1234.996, -0.5, -12.999, 0.01 + 11.04 + 1.95,
                                 1250.5, 0.0, -89650.004, 2001000.0}) {
        QString out;
        ASSERT_TRUE(NumLettere(report::Value::fromNumber(importo), out)) << importo;
        // Both routines must produce exactly the same string for each amount.
        EXPECT_EQ(out, ImportoInLettere(importo)) << importo;
    }
}
