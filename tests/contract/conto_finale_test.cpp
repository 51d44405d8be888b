// The final account without a window: the penalty and premium examples to the
// cent, the ties of the cents, and the missing dates.

#include "contract/conto_finale.h"

#include "common/rounding.h"

#include <gtest/gtest.h>

namespace {

// These are the worked inputs for the final account. Each test changes only the fields that its
// case needs.
DatiContoFinale esempio()
{
    DatiContoFinale d;
    d.SCADENZA = QDate(2021, 6, 30);
    d.SOSPENSION = 10;
    d.PROROGA = 20;
    d.FINITO_LAV = QDate(2021, 8, 4);
    d.IVA_IMPOL1 = 100;
    d.VAR_ASTA = -10;
    d.NETTO_PER1 = 20000;
    d.NETTO_IMPO = 450000;
    d.IMP_AGGIU1 = 15000;
    d.TOT_PAGATO = 400000;
    d.IMP_AGGIU4 = 1000;
    d.IVA1 = 10;
    d.TOTAIVA = 9300;
    return d;
}

TEST(ContoFinale, ThePenaltyExampleToTheCent)
{
    const ContoFinale c = calcolaContoFinale(esempio());
    // The deadline moves by the suspension and the extension: 30 June + 10 + 20 days is 30 July.
    // Completion on 4 August is therefore 5 days late.
    EXPECT_EQ(c.NUOVA_SCA, QDate(2021, 7, 30));
    EXPECT_EQ(c.GG_IN_PIU, 5);
    // NETTO_PER1 after -10 % is 18000.
    EXPECT_DOUBLE_EQ(c.NETTO_PER2, 18000);
    // The penalty is 5 days at IVA_IMPOL1 of 100.
    EXPECT_DOUBLE_EQ(c.IMP_GG_RIT, 500);
    EXPECT_DOUBLE_EQ(c.IMP_GG_ANT, 0);
    // TOTALE is 450000 + 15000 + 18000, and IMP_SOMMA5 is the last two of these.
    EXPECT_DOUBLE_EQ(c.TOTALE, 483000);
    EXPECT_DOUBLE_EQ(c.IMP_SOMMA5, 33000);
    // The deductions are 400000 paid + 1000 + 500 of penalty, and 483000 - 401500 = 81500.
    EXPECT_DOUBLE_EQ(c.TOT_DEDUZ, 401500);
    EXPECT_DOUBLE_EQ(c.TOT_PROG, 81500);
    EXPECT_DOUBLE_EQ(c.IVA_T_IMPO, 8150);
    EXPECT_DOUBLE_EQ(c.CRED_IMPRE, 89650);
    // The VAT sum is 9300 + 8150.
    EXPECT_DOUBLE_EQ(c.IVA_N_IMPO, 17450);
}

TEST(ContoFinale, ThePremiumVariant)
{
    DatiContoFinale d = esempio();
    d.FINITO_LAV = QDate(2021, 7, 26);
    d.IVA_IMPOL2 = 50;
    const ContoFinale c = calcolaContoFinale(d);
    // Completion on 26 July is 4 days early, which at IVA_IMPOL2 of 50 gives 200, added to TOTALE.
    EXPECT_EQ(c.GG_IN_PIU, -4);
    EXPECT_DOUBLE_EQ(c.IMP_GG_ANT, 200);
    EXPECT_DOUBLE_EQ(c.IMP_GG_RIT, 0);
    EXPECT_DOUBLE_EQ(c.TOTALE, 483200);
}

TEST(ContoFinale, OnTheNewDateNoPenaltyNorPremiumAndTheSameTwice)
{
    DatiContoFinale d = esempio();
    d.FINITO_LAV = QDate(2021, 7, 30);
    d.IVA_IMPOL2 = 50;
    const ContoFinale c = calcolaContoFinale(d);
    EXPECT_EQ(c.GG_IN_PIU, 0);
    EXPECT_EQ(c.IMP_GG_ANT, 0);
    EXPECT_EQ(c.IMP_GG_RIT, 0);
    EXPECT_DOUBLE_EQ(calcolaContoFinale(d).CRED_IMPRE, c.CRED_IMPRE);
}

TEST(ContoFinale, OtherDeductionsChangeTheCreditNotTheTotal)
{
    DatiContoFinale d = esempio();
    const ContoFinale prima = calcolaContoFinale(d);
    d.IMP_AGGIU4 = 90000; // deductions above the total: a credit below zero, VAT alike
    const ContoFinale dopo = calcolaContoFinale(d);
    EXPECT_DOUBLE_EQ(dopo.TOTALE, prima.TOTALE);
    // The deductions are 400000 + 90000 + 500 = 490500, and 483000 - 490500 = -7500.
    EXPECT_DOUBLE_EQ(dopo.TOT_DEDUZ, 490500);
    EXPECT_DOUBLE_EQ(dopo.TOT_PROG, -7500);
    EXPECT_DOUBLE_EQ(dopo.IVA_T_IMPO, ArrotondaCentesimo(10.0 / 100 * -7500));
    EXPECT_DOUBLE_EQ(dopo.CRED_IMPRE, -7500 + dopo.IVA_T_IMPO);
}

TEST(ContoFinale, TiesOfTheCentsGoToTheEvenCent)
{
    DatiContoFinale d = esempio();
    d.VAR_ASTA = -50;
    d.NETTO_PER1 = 0.25;
    // -50 % of 0.25 is 0.125, a tie that goes to the even cent, 0.12.
    EXPECT_DOUBLE_EQ(calcolaContoFinale(d).NETTO_PER2, 0.12);
    EXPECT_DOUBLE_EQ(ArrotondaCentesimoPari(1.0 / 160 * 100), 0.62);
    EXPECT_DOUBLE_EQ(ArrotondaCentesimoPari(7.0 / 160 * 100), 4.38);
}

TEST(ContoFinale, NamesTheMissingDate)
{
    DatiContoFinale d = esempio();
    EXPECT_EQ(dataMancanteContoFinale(d), "");
    d.FINITO_LAV = {};
    EXPECT_EQ(dataMancanteContoFinale(d), "Fine Lavori");
    // When both dates are empty, Scadenza is the one named.
    d.SCADENZA = {};
    EXPECT_EQ(dataMancanteContoFinale(d), "Scadenza");
}

} // namespace
