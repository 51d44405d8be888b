// The contract's figures without a window: numbered columns, tender variation,
// day counts, phase descriptions, numbering and the executed amounts.

#include "appalto_fixture.h"

#include "contract/calcola_sal.h"
#include "contract/calcoli_appalto.h"
#include "contract/colonne_numerate.h"
#include "common/rounding.h"
#include "data/schema.h"
#include "platform/db/errors.h"

#include <QDateTime>

#include <cmath>

using namespace contest;

namespace {

// ---- numbered columns

TEST(ColonneNumerate, NameTheKthMemberWithoutLeadingZeros)
{
    // colonnaNumerata joins the family prefix and the member number as plain decimal text, so
    // member 10 of "cron" is "cron10" and member 1 of "cpn" is "cpn1".
    EXPECT_EQ(colonnaNumerata("cpn", 1), "cpn1");
    EXPECT_EQ(colonnaNumerata("cron", 10), "cron10");
    EXPECT_EQ(colonnaNumerata("croi", 22), "croi22");
    EXPECT_EQ(colonnaNumerata("cpi", 42), "cpi42");
    EXPECT_EQ(colonnaNumerata("crop", 7), "crop7");
}

// The prefixes "cpn", "cpd" and "cpi" have 42 members each, and the six "cro…" prefixes have 22
// each. Any other text gives 0, including "cp" and "cro", which only begin real prefixes. A family
// is therefore matched by its whole name.
TEST(ColonneNumerate, KnowTheBoundsOfEveryFamily)
{
    for (const char* f : {"cpn", "cpd", "cpi"})
        EXPECT_EQ(membriFamiglia(f), 42) << f;
    for (const char* f : {"cron", "cror", "croi", "croe", "crod", "crop"})
        EXPECT_EQ(membriFamiglia(f), 22) << f;
    for (const char* f : {"", "cp", "cro", "pagato", "numsal"})
        EXPECT_EQ(membriFamiglia(f), 0) << f;
}

// Each of the 3 × 42 + 6 × 22 = 258 names that the two functions can produce must exist as a
// column of certipag. If a family's size grows without the schema growing too, this test fails.
TEST(ColonneNumerate, EveryNamedColumnIsInTheCertificate)
{
    const schema::Table* t = schema::findTable(schema::Database::Progetto, "certipag");
    ASSERT_NE(t, nullptr);
    for (const char* f : {"cpn", "cpd", "cpi", "cron", "cror", "croi", "croe", "crod", "crop"})
        for (int k = 1; k <= membriFamiglia(f); ++k)
            EXPECT_NE(t->find(colonnaNumerata(f, k)), nullptr) << f << k;
}

// Members are numbered from 1. Zero, a negative number, a number past the family's count and an
// unknown family all throw qx::Error.
TEST(ColonneNumerate, RefuseMembersBeyondTheFamily)
{
    struct Caso {
        const char* prefisso;
        int k;
    };
    for (const Caso& c : {Caso{"cron", 23}, Caso{"croi", 0}, Caso{"cpn", 43}, Caso{"cpi", -1}, Caso{"pagato", 1}}) {
        EXPECT_THROW(colonnaNumerata(c.prefisso, c.k), qx::Error) << c.prefisso << c.k;
    }
    // The message names the family and its valid range from 1 to the member count, followed by the
    // number asked for.
    try {
        colonnaNumerata("cron", 23);
    } catch (const qx::Error& e) {
        EXPECT_EQ(e.message(), "La serie \"cron\" ha le colonne da 1 a 22: la numero 23 non esiste");
    }
}

// ---- tender variation

TEST(VariazioneAsta, FromThePercentage)
{
    // A base of 100000 at -10 % gives a variation of 100000 × -10 / 100 = -10000 and a net of
    // 100000 - 10000 = 90000. VAR_ASTA, the input, is left empty.
    const VariazioneAsta v = variazioneDaPercentuale(100000, -10);
    EXPECT_FALSE(v.VAR_ASTA);
    EXPECT_DOUBLE_EQ(*v.IMP_VARIA, -10000);
    EXPECT_DOUBLE_EQ(*v.NETTO_IMPO, 90000);
}

TEST(VariazioneAsta, FromTheAmount)
{
    // The percentage is -10000 / 100000 × 100 = -10 and the net is 90000. IMP_VARIA, the input,
    // stays empty.
    const VariazioneAsta v = variazioneDaImporto(100000, -10000);
    EXPECT_DOUBLE_EQ(*v.VAR_ASTA, -10);
    EXPECT_FALSE(v.IMP_VARIA);
    EXPECT_DOUBLE_EQ(*v.NETTO_IMPO, 90000);
}

TEST(VariazioneAsta, FromTheContractAmount)
{
    // From a contract amount of 95000, the variation is 95000 - 100000 = -5000, which is -5 % of
    // the base. NETTO_IMPO is left empty because it was the given value.
    const VariazioneAsta v = variazioneDaImportoAppalto(100000, 95000);
    EXPECT_DOUBLE_EQ(*v.IMP_VARIA, -5000);
    EXPECT_DOUBLE_EQ(*v.VAR_ASTA, -5);
    EXPECT_FALSE(v.NETTO_IMPO);
}

TEST(VariazioneAsta, WithNoBaseAmountComputesOnlyWhatNeedsNoDivision)
{
    // With a base of 0, only the results that need no division by the base are filled in. A
    // percentage still gives a variation of 0 and a net of 0.
    const VariazioneAsta a = variazioneDaPercentuale(0, -10);
    EXPECT_EQ(*a.IMP_VARIA, 0);
    EXPECT_EQ(*a.NETTO_IMPO, 0);
    // The percentage would need -500 / 0, so it stays empty, while the net is 0 + -500.
    const VariazioneAsta b = variazioneDaImporto(0, -500);
    EXPECT_FALSE(b.VAR_ASTA);
    EXPECT_EQ(*b.NETTO_IMPO, -500);
    // The variation is 95000 - 0; the percentage would divide by zero.
    const VariazioneAsta c = variazioneDaImportoAppalto(0, 95000);
    EXPECT_EQ(*c.IMP_VARIA, 95000);
    EXPECT_FALSE(c.VAR_ASTA);
    const VariazioneAsta d = variazioneDaImporto(1e-320, 1e300); // would overflow: nothing infinite
    EXPECT_FALSE(d.VAR_ASTA);
}

// ---- day counts

QDateTime giorno(int g, int m, int a)
{
    // The helper takes day, month, year, the reverse of QDate's order, and sets the time to
    // midnight.
    return QDateTime(QDate(a, m, g), QTime(0, 0));
}

TEST(GiorniContratto, WorkingDaysBetweenHandOverAndCompletion)
{
    // The count is the difference in days, not inclusive: 1 to 30 March gives 29.
    EXPECT_EQ(giorniUtili(giorno(1, 3, 2020), giorno(30, 3, 2020)), 29);
    EXPECT_EQ(giorniUtili(giorno(30, 3, 2020), giorno(1, 3, 2020)), 29); // the absolute difference
    // Across the night summer time began: still whole days.
    EXPECT_EQ(giorniUtili(giorno(28, 3, 2020), giorno(30, 3, 2020)), 2);
    // From 1 March 18:00 to 3 March 00:00 is 30 hours, which counts as one whole day.
    EXPECT_EQ(giorniUtili(QDateTime(QDate(2020, 3, 1), QTime(18, 0)), giorno(3, 3, 2020)), 1); // truncated
}

TEST(GiorniContratto, AnEmptyDateGivesNoCount)
{
    // Both a null QDateTime and db::zeroDateTime() count as a missing date, and either one in
    // either position gives no value.
    EXPECT_FALSE(giorniUtili(QDateTime(), giorno(30, 3, 2020)));
    EXPECT_FALSE(giorniUtili(giorno(1, 3, 2020), db::zeroDateTime()));
    EXPECT_FALSE(giorniInPiu(db::zeroDateTime(), giorno(1, 3, 2020)));
    EXPECT_FALSE(giorniInPiu(giorno(1, 3, 2020), QDateTime()));
}

// giorniInPiu is signed, completion minus the new deadline: a later completion is positive and an
// earlier one negative.
TEST(GiorniContratto, DaysOfDelayOrAdvance)
{
    struct Caso {
        QDateTime nuova, fine;
        int giorni;
    };
    // Across the year's end, 31 December to 2 January is 2.
    for (const Caso& c : {Caso{giorno(10, 6, 2021), giorno(13, 6, 2021), 3}, Caso{giorno(10, 6, 2021), giorno(7, 6, 2021), -3},
                          Caso{giorno(10, 6, 2021), giorno(10, 6, 2021), 0},
                          Caso{giorno(31, 12, 2020), giorno(2, 1, 2021), 2}})
        EXPECT_EQ(giorniInPiu(c.nuova, c.fine), c.giorni) << c.fine.toString().toStdString();
}

// ---- phase descriptions

TEST(DescrizioneFase, RemovingACodeTakesTheWholePieceOnly)
{
    struct Caso {
        const char* descrizione;
        const char* codice;
        const char* resta;
    };
    // Pieces are split on " + " with its spaces. Only a piece equal to the whole code is removed,
    // together with one separator. "1+2" without spaces stays one piece, and the code "01.A01.001"
    // leaves "01.A01.0011" alone. A trailing separator that belongs to another piece is kept, as
    // in "A1 + A2 + " losing "A1" and keeping "A2 + ".
    for (const Caso& c : {
             Caso{"A1 + A10", "A1", "A10"},
             Caso{"A10 + A1", "A1", "A10"},
             Caso{"A1 + A10 + B2", "A10", "A1 + B2"},
             Caso{"A1", "A1", ""},
             Caso{" + A1", "A1", ""},
             Caso{"A1 + A2 + ", "A2", "A1 + "},
             Caso{"A1 + A2 + ", "A1", "A2 + "},
             Caso{"A1B2", "A1", "A1B2"},
             Caso{"Scavi e demolizioni + A1 + A10", "A1", "Scavi e demolizioni + A10"},
             Caso{"Opere 1+2 + A1", "A1", "Opere 1+2"},
             Caso{"Opere 1+2 + A1", "2", "Opere 1+2 + A1"},
             Caso{"A10 + B2", "A1", "A10 + B2"},
             Caso{"01.A01.001 + 01.A01.0011", "01.A01.001", "01.A01.0011"},
             Caso{"", "A1", ""},
         })
        EXPECT_EQ(togliCodice(c.descrizione, c.codice), c.resta) << c.descrizione << " - " << c.codice;
}

TEST(DescrizioneFase, CodesAreAlwaysJoinedWithAPlus)
{
    struct Caso {
        const char* descrizione;
        QStringList codici;
        const char* risultato;
    };
    // Codes are appended after " + ". A blank or whitespace-only description becomes just the
    // codes. A trailing "+" or "+ " is completed rather than doubled. An empty list returns the
    // text unchanged.
    for (const Caso& c : {
             Caso{"", {"A1", "A2"}, "A1 + A2"},
             Caso{"A1", {"B2"}, "A1 + B2"},
             Caso{"A1 + A2", {"A3"}, "A1 + A2 + A3"},
             Caso{"Scavi", {"A1"}, "Scavi + A1"},
             Caso{"Scav", {"A1"}, "Scav + A1"},
             Caso{"   ", {"A12345"}, "A12345"},
             Caso{"A1 + A2 + ", {"A3"}, "A1 + A2 + A3"},
             Caso{"A1 + A2 +", {"A3"}, "A1 + A2 + A3"},
             Caso{"A1 + A2", {}, "A1 + A2"},
         })
        EXPECT_EQ(aggiungiCodici(c.descrizione, c.codici), c.risultato) << c.descrizione;
}

// ---- numbering and the executed amounts, on a project database

class ProgettoAppalto : public ::testing::Test {
protected:
    // Each test gets a fresh project database, P1, made active before any dataset is opened. Rows
    // are then written with SQL, and apri opens the datasets afterwards so they see those rows.
    void SetUp() override
    {
        a.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), a.db);
    }
    void apri() { DaiDirProge(a.db); }

    DataFixture fx;
    Appalto a;
};

TEST_F(ProgettoAppalto, NewNumbersComeFromTheStoredSchedule)
{
    apri();
    // An empty schedule gives 1 for both the next phase number and the next act number.
    EXPECT_EQ(prossimoNumeroFase(DataProgetto->ZConproge), 1);
    EXPECT_EQ(prossimoNumeroAtto(DataProgetto->ZConproge), 1);
    a.fase(1, 0);
    a.fase(4, 10);
    a.fase(2, 0);
    // Phases 1, 4 and 2 go in through the fixture, and phase 5 directly with SQL after the
    // datasets were opened.
    DataFixture::exec(a.db, "INSERT INTO cronoprg (numcrono, attoagnum, importo) VALUES (5, 1, 0)");
    // Nothing re-read: the numbers still see the rows written behind the datasets' back.
    EXPECT_EQ(prossimoNumeroFase(DataProgetto->ZConproge), 6);
    // The next phase is the highest stored number plus one (5 + 1 = 6), not the row count plus
    // one. The next act follows attoagnum 1, and here it is read through the second connection.
    EXPECT_EQ(prossimoNumeroAtto(DataProgePlus->ZConnProgePlus), 2);
}

TEST_F(ProgettoAppalto, ExecutedAmountsOfThePhasesAndTheContract)
{
    // The contract has a variation of -10 %, a net of 90000, IMP_AGGIU1 of 3000, a 5 % guarantee,
    // LIB_IMP of 0.5 %, an aggio of 10 % and VAT of 22 %.
    a.contratto("VAR_ASTA, NETTO_IMPO, IMP_AGGIU1, CAUZIONE, LIB_IMP, NUM_AGGIO, IVA1",
                "-10, 90000, 3000, 5, 0.5, 10, 22");
    a.fase(1, 800);
    a.fase(2, 0, "vuota");
    a.fase(3, 3200);
    a.riga("A", "X1", 300, 1, 100);
    a.riga("A", "X2", 500, 1, 25);     // phase 1: 125 of 800 = 15.625 % -> 15.62 (half to even)
    a.riga("B", "X3", 3200, 3, 1000);  // phase 3: 1000 of 3200 = 31.25 %
    a.riga("B", "X4", 50, 2, 40);      // a phase without amount is not visited
    apri();
    std::vector<int> avanzamento;
    // The progress callback is called once per phase that has an amount, with 1 and then 2. Phase
    // 2, with an amount of 0, adds no call.
    EXPECT_EQ(calcolaSalDaCrono(DataProgePlus->CronoAA, DataProgePlus->TotACr, DataProgetto->Contabilita, true,
                                [&](int n) { avanzamento.push_back(n); }),
              EsitoCalcoloSal::Fatto);
    EXPECT_EQ(avanzamento, (std::vector<int>{1, 2}));
    // peres is rounded half to even (15.625 becomes 15.62). The skipped phase keeps null.
    EXPECT_EQ(colonna(a.db, "SELECT peres FROM cronoprg ORDER BY numcrono"), (QStringList{"15.62", "<null>", "31.25"}));
    // impoese is the sum of the phase's executed rows: 100 + 25 = 125 for phase 1, and 1000 for
    // phase 3.
    EXPECT_EQ(colonna(a.db, "SELECT impoese FROM cronoprg ORDER BY numcrono"), (QStringList{"125.0", "<null>", "1000.0"}));

    // Every amount to the cent, a half away from zero: 5 % of 1.012,50 is 50,625.
    EXPECT_DOUBLE_EQ(a.contabilita("TOT_SAL"), 1125);
    // TOT_SAL is 125 + 1000 = 1125, and the -10 % variation takes it to 1125 × 0.9 = 1012.5.
    EXPECT_DOUBLE_EQ(a.contabilita("RIBASSO"), 1012.5);
    // IMP_AGGIU1 is scaled by RIBASSO over NETTO_IMPO: 3000 × 1012.5 / 90000 = 33.75. TOT_NUOVO is
    // then 1012.5 + 33.75.
    EXPECT_DOUBLE_EQ(a.contabilita("IMP_AGGIU3"), 33.75);
    EXPECT_DOUBLE_EQ(a.contabilita("TOT_NUOVO"), 1046.25);
    EXPECT_DOUBLE_EQ(a.contabilita("IMP_CAUZIO"), 50.63);
    // LIB_IMP is 0.5 % of 1012.5, which is 5.0625 and rounds to 5.06.
    EXPECT_DOUBLE_EQ(a.contabilita("IMP_AGGIU2"), 5.06);
    // NUM_AGGIO is 10 % of 1012.5.
    EXPECT_DOUBLE_EQ(a.contabilita("IMP_AGGIO"), 101.25);
    // 22 % of 1046.25 is 230.175, stored with its third decimal.
    EXPECT_DOUBLE_EQ(a.contabilita("TOTAIVA"), 22.0 / 100 * 1046.25); // not rounded
}

TEST_F(ProgettoAppalto, ANullContractAmountWritesNothing)
{
    // A NETTO_IMPO of 0 stops the computation before any write. The stored TOT_SAL of 7 survives
    // untouched.
    a.contratto("VAR_ASTA, NETTO_IMPO, IMP_AGGIU1, TOT_SAL", "-10, 0, 3000, 7");
    a.fase(1, 800);
    a.riga("A", "X1", 800, 1, 400);
    apri();
    EXPECT_EQ(CalcolaSalDaCrono(), EsitoCalcoloSal::ImportoAppaltoNullo);
    EXPECT_EQ(a.testo("SELECT impoese FROM cronoprg"), "<null>");
    EXPECT_EQ(a.testo("SELECT peres FROM cronoprg"), "<null>");
    EXPECT_EQ(a.contabilita("TOT_SAL"), 7);
    EXPECT_EQ(a.testo("SELECT IMP_AGGIU3 FROM contabilita"), "<null>");
}

TEST_F(ProgettoAppalto, NoContractRowWritesNothing)
{
    a.fase(1, 800);
    a.riga("A", "X1", 800, 1, 400);
    apri();
    // Without a row in contabilita the result is NessunContratto, and the phases are left as they
    // were.
    EXPECT_EQ(CalcolaSalDaCrono(), EsitoCalcoloSal::NessunContratto);
    EXPECT_EQ(a.testo("SELECT impoese FROM cronoprg"), "<null>");
}

} // namespace
