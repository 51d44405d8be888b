// Progress statements, payment certificates and payments without a window: the
// worked chain to the cent, a sequence of statements, the refusals and a failure
// that leaves the archive as it was.

#include "appalto_fixture.h"

#include "contract/calcola_sal.h"
#include "contract/certificati.h"
#include "contract/colonne_numerate.h"
#include "contract/sal.h"
#include "platform/db/errors.h"

#include <QDate>

using namespace contest;

namespace {

// The fixture gives each test a fresh project P1 made active before the datasets are opened.
class Certificati : public ::testing::Test {
protected:
    void SetUp() override
    {
        a.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), a.db);
    }
    // Datasets are reopened after every direct SQL change so that the computations read the stored
    // rows.
    void apri() { DaiDirProge(a.db); }

    // The chain of the worked example: an item of 200,000.00 in phase 1, an act of
    // 20,000.00 as phase 2.
    void contrattoDiProva()
    {
        // The contract has a base of 500000 at -10 %, which gives a net of 450000. NETTO_PER1 of
        // 20000 becomes persecrit 18000 after the same -10 %.
        a.contratto("TOT_COMP, VAR_ASTA, NETTO_IMPO, IMP_AGGIU1, CAUZIONE, LIB_IMP, NUM_AGGIO, IVA1, NETTO_PER1, NUMPERI",
                    "500000, -10, 450000, 15000, 5, 0.5, 10, 10, 20000, 1");
        a.fase(1, 200000, "A01");
        // The additional act is phase 2, tied to act 1, with an amount of 20000.
        DataFixture::exec(a.db, "INSERT INTO cronoprg (numcrono, attoagnum, descrizio, importo, importoaa) "
                                "VALUES (2, 1, 'Atto aggiuntivo uno', 20000, 20000)");
        a.riga("A", "A01", 200000, 1);
        // A quantity of 5 makes the executed quantity at 50 % equal to 2.5.
        DataFixture::exec(a.db, "UPDATE TOTARTICOLI SET quan_tot_i = 5 WHERE codice = 'A01'");
        // This is a lump-sum row with an empty code, an amount of 20000 and a quantity of 0,
        // linked to phase 2.
        DataFixture::exec(a.db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, numcrono, "
                                "annotazion, desabb1) VALUES ('', '', '', 20000, 0, 2, 'Atto aggiuntivo uno', "
                                "'Atto aggiuntivo uno')");
    }
    // Types a percentage on the item row with the given code of phase numcrono.
    void percentuale(int fase, const QString& codice, double p)
    {
        // The ASSERTs leave only this helper, not the calling test, if the phase or the code is
        // not found. The phase must be current before the item is located, because
        // applicaPercentuale works on both current rows.
        ASSERT_TRUE(DataProgePlus->CronoAA.locate("numcrono", fase));
        ASSERT_TRUE(DataProgePlus->TotACr.locate("codice", codice));
        DataProgePlus->TotACr.edit();
        DataProgePlus->TotACr.fieldByName("quan_per_f").setAsFloat(p);
        DataProgePlus->TotACr.post();
        applicaPercentuale(DataProgePlus->TotACr, DataProgePlus->CronoAA);
    }
    double cert(int n, const QString& c) const
    {
        return reale(a.db, QStringLiteral("SELECT %1 FROM certipag WHERE ncertifpag = %2").arg(c).arg(n));
    }
    double pagamento(int n) const { return reale(a.db, QStringLiteral("SELECT pagato FROM pagamenti WHERE ncertifpag = %1").arg(n)); }

    DataFixture fx;
    Appalto a;
};

TEST_F(Certificati, TheWorkedChainToTheCent)
{
    contrattoDiProva();
    apri();
    // A new statement already creates its payment row, and TOT_PAGATO is still 0.
    ASSERT_EQ(nuovoSal(QDate(2021, 3, 15)).esito, EsitoSal::Fatto);
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM pagamenti"), 1);
    EXPECT_EQ(a.contabilita("TOT_PAGATO"), 0);
    percentuale(1, "A01", 50);
    const RisultatoSal r = calcolaSal();
    ASSERT_EQ(r.esito, EsitoSal::Fatto);
    EXPECT_FALSE(r.avvisi.fasiTagliate);
    EXPECT_FALSE(r.avvisi.pagamentiTagliati);

    struct Atteso {
        const char* colonna;
        double valore;
    };
    // These are the contract figures for half of 200000. RIBASSO is 90000 and IMP_AGGIU3 is 15000
    // × 90000 / 450000 = 3000. IMP_CAUZIO of 3952.50 equals 5 % of the net payable of 79050.
    for (const Atteso& e : {Atteso{"TOT_SAL", 100000}, Atteso{"RIBASSO", 90000}, Atteso{"IMP_AGGIU3", 3000},
                            Atteso{"TOT_NUOVO", 93000}, Atteso{"IMP_AGGIU2", 450}, Atteso{"IMP_AGGIO", 9000},
                            Atteso{"TOTAIVA", 9300}, Atteso{"IMP_CAUZIO", 3952.50}})
        EXPECT_NEAR(a.contabilita(e.colonna), e.valore, 0.005) << e.colonna;
    // On the certificate, the guarantee is 5 % of 90000, which is 4500. The deductions are 4500 +
    // 450 + 9000 = 13950, the net is 90000 + 3000 - 13950 = 79050, and 10 % VAT brings the total
    // to 86955.
    for (const Atteso& e : {Atteso{"imposal", 100000}, Atteso{"primarit", 90000}, Atteso{"secorit", 3000},
                            Atteso{"pagato", 0}, Atteso{"IMP_CAUZIO", 4500}, Atteso{"totdeduz", 13950},
                            Atteso{"imponetto", 79050}, Atteso{"ivasal", 7905}, Atteso{"totpaga", 86955},
                            Atteso{"persecrit", 18000}, Atteso{"sumnondeci", 468000}})
        EXPECT_NEAR(cert(1, e.colonna), e.valore, 0.005) << e.colonna;
    // The payment row carries the certificate's net, not its VAT-inclusive total.
    EXPECT_NEAR(pagamento(1), 79050, 0.005);
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM pagamenti"), 1);
    EXPECT_EQ(a.testo("SELECT naggiuntiv FROM certipag"), "prima");
    EXPECT_EQ(a.testo("SELECT datacertif FROM certipag").left(10), "2021-03-15");
    EXPECT_EQ(a.testo("SELECT DATA_U_SAL FROM contabilita").left(10), "2021-03-15");
    // first certificate: no earlier payment listed
    EXPECT_EQ(a.testo("SELECT cpn1 FROM certipag"), "<null>");

    // the phases: the ordinary one by reference, the act by its description
    EXPECT_EQ(a.testo("SELECT cron1 FROM certipag"), "1");
    // An ordinary phase shows a reference text with its number, while the act in column 2 shows
    // its own description.
    EXPECT_EQ(a.testo("SELECT cror1 FROM certipag"), "Vedi CronoProgramma all. al Contratto,Prog. 1");
    EXPECT_NEAR(cert(1, "croi1"), 200000, 0.005);
    EXPECT_NEAR(cert(1, "croe1"), 100000, 0.005);
    EXPECT_NEAR(cert(1, "crop1"), 50, 0.005);
    EXPECT_EQ(a.testo("SELECT cror2 FROM certipag"), "Atto aggiuntivo uno");
    EXPECT_NEAR(cert(1, "croi2"), 20000, 0.005);

    // the lines: the executed item only
    EXPECT_EQ(colonna(a.db, "SELECT codice FROM sal WHERE numsal = 1"), QStringList{"A01"});
    // Only the executed item goes into the statement lines: 50 % of 5 is 2.5.
    EXPECT_EQ(a.testo("SELECT quan_tot_f FROM sal"), "2.5");
}

TEST_F(Certificati, ExecutedQuantityAndLumpSum)
{
    contrattoDiProva();
    // B02 has a quantity of 0.8, and B03 has a quantity of 0.
    DataFixture::exec(a.db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, numcrono) "
                            "VALUES ('AB02', 'B02', 'A', 100, 0.8, 1), ('AB03', 'B03', 'A', 100, 0, 1)");
    apri();
    struct Caso {
        int fase;
        const char* codice;
        double p;
        const char* quantita;
        const char* importo;
    };
    // Each case edits a different row: 50 % of 0.8 is 0.4, 50 % of 100 is 50, and the lump sum at
    // 30 % gives 0.3 and 30 % of 20000.
    for (const Caso& c : {Caso{1, "A01", 50, "2.5", "100000.0"}, Caso{1, "B02", 50, "0.4", "50.0"},
                          Caso{1, "B03", 50, "0.0", "50.0"}, // an item with a code keeps its quantity 0
                          Caso{2, "", 30, "0.3", "6000.0"}}) {
        percentuale(c.fase, c.codice, c.p);
        EXPECT_EQ(a.testo(QStringLiteral("SELECT quan_tot_f FROM TOTARTICOLI WHERE codice = '%1'").arg(c.codice)), c.quantita)
            << c.codice;
        EXPECT_EQ(a.testo(QStringLiteral("SELECT tot_arti_f FROM TOTARTICOLI WHERE codice = '%1'").arg(c.codice)), c.importo)
            << c.codice;
        EXPECT_EQ(DataProgePlus->TotACr.fieldByName("codice").asString(), c.codice); // back on the edited row
    }
    // After the edit the lump-sum row's contract quantity reads 1, while the coded item at 0 stays
    // 0.
    EXPECT_EQ(a.testo("SELECT quan_tot_i FROM TOTARTICOLI WHERE codice = ''"), "1.0");
    EXPECT_EQ(a.testo("SELECT quan_tot_i FROM TOTARTICOLI WHERE codice = 'B03'"), "0.0");
    // Phase 1 sums its items: 100000 + 50 + 50 = 100100.
    EXPECT_EQ(a.testo("SELECT impoese FROM cronoprg WHERE numcrono = 1"), "100100.0");
    EXPECT_EQ(a.testo("SELECT impoese FROM cronoprg WHERE numcrono = 2"), "6000.0");
}

TEST_F(Certificati, ThreeStatementsOneSavedTheThirdRecomputed)
{
    contrattoDiProva();
    apri();
    ASSERT_EQ(nuovoSal(QDate(2021, 3, 15)).esito, EsitoSal::Fatto);
    percentuale(1, "A01", 50);
    ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
    // A new statement is refused while the current one is unsaved.
    EXPECT_EQ(nuovoSal(QDate(2021, 4, 1)).esito, EsitoSal::NonSalvato);
    ASSERT_EQ(salvaSal().esito, EsitoSal::Fatto);
    // Saving twice reports Salvato, and computing a saved statement does not recompute it.
    EXPECT_EQ(salvaSal().esito, EsitoSal::Salvato);
    EXPECT_EQ(calcolaSal().esito, EsitoSal::Salvato);
    EXPECT_EQ(a.testo("SELECT stampato FROM certipag WHERE ncertifpag = 1"), "1");
    // Saving adds the certificate's payment to TOT_PAGATO.
    EXPECT_NEAR(a.contabilita("TOT_PAGATO"), 79050, 0.005);

    ASSERT_EQ(nuovoSal(QDate(2021, 5, 1)).esito, EsitoSal::Fatto);
    // The new certificate lists certificate 1 in cpn1 and its paid amount in cpi1.
    EXPECT_EQ(a.testo("SELECT cpn1 FROM certipag WHERE ncertifpag = 2"), "1");
    EXPECT_NEAR(cert(2, "cpi1"), 79050, 0.005);
    percentuale(1, "A01", 75);
    ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
    // 150,000 executed: 135,000 net, 4,500 safety; deductions 6,750 + 79,050 + 13,500 + 675
    EXPECT_NEAR(cert(2, "pagato"), 79050, 0.005);
    EXPECT_NEAR(cert(2, "totdeduz"), 99975, 0.005);
    EXPECT_NEAR(cert(2, "imponetto"), 39525, 0.005);
    EXPECT_NEAR(pagamento(2), 39525, 0.005);
    EXPECT_NEAR(pagamento(1), 79050, 0.005); // the saved statement's payment stays
    ASSERT_EQ(salvaSal().esito, EsitoSal::Fatto);
    EXPECT_NEAR(a.contabilita("TOT_PAGATO"), 79050 + 39525, 0.005);

    ASSERT_EQ(nuovoSal(QDate(2021, 6, 1)).esito, EsitoSal::Fatto);
    // Each earlier certificate takes the next cpn column in order.
    EXPECT_EQ(colonna(a.db, "SELECT cpn1 || ',' || cpn2 FROM certipag WHERE ncertifpag = 3"), QStringList{"1,2"});
    percentuale(1, "A01", 80);
    ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
    // The two computations on statement 3 must replace its rows, not add to them.
    percentuale(1, "A01", 100);
    ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
    // recomputing rewrites payment 3 and the lines of statement 3
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM pagamenti"), 3);
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM pagamenti WHERE ncertifpag = 3"), 1);
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM sal WHERE numsal = 3"), 1);
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM sal"), 3);
    // 200,000 executed: 180,000 + 6,000 - (9,000 + 118,575 + 18,000 + 900)
    EXPECT_NEAR(cert(3, "imponetto"), 39525, 0.005);
    EXPECT_NEAR(pagamento(3), 39525, 0.005);
    EXPECT_NEAR(cert(1, "imponetto"), 79050, 0.005); // frozen
}

TEST_F(Certificati, APaymentMissingIsAppendedUnderItsOwnNumber)
{
    contrattoDiProva();
    apri();
    ASSERT_EQ(nuovoSal(QDate(2021, 3, 15)).esito, EsitoSal::Fatto);
    DataFixture::exec(a.db, "DELETE FROM pagamenti");
    DataFixture::exec(a.db, "INSERT INTO pagamenti (ncertifpag, pagato) VALUES (7, 1)"); // a stray later row
    // The datasets are reopened so they see the rows deleted and inserted by SQL.
    apri();
    percentuale(1, "A01", 50);
    ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
    // The missing payment is appended under certificate number 1, and the unrelated row 7 is kept.
    EXPECT_EQ(colonna(a.db, "SELECT ncertifpag || ':' || pagato FROM pagamenti ORDER BY ncertifpag"),
              (QStringList{"1:79050.0", "7:1.0"}));
}

TEST_F(Certificati, AZeroContractAmountIsRefusedBeforeWriting)
{
    contrattoDiProva();
    DataFixture::exec(a.db, "UPDATE contabilita SET NETTO_IMPO = 0");
    apri();
    ASSERT_EQ(nuovoSal(QDate(2021, 3, 15)).esito, EsitoSal::Fatto);
    percentuale(1, "A01", 50);
    // The phase's executed figures are taken after the percentage was applied, so any write by
    // calcolaSal would change them.
    const QString prima = a.testo("SELECT impoese || '/' || ifnull(peres, '') FROM cronoprg WHERE numcrono = 1");
    EXPECT_EQ(calcolaSal().esito, EsitoSal::ImportoAppaltoNullo);
    EXPECT_EQ(a.testo("SELECT impoese || '/' || ifnull(peres, '') FROM cronoprg WHERE numcrono = 1"), prima);
    // TOT_SAL of 0.0 comes from nuovoSal.
    EXPECT_EQ(a.testo("SELECT TOT_SAL FROM contabilita"), "0.0"); // as "Nuovo" left it (IMP_SOMMA5 empty)
    EXPECT_EQ(a.testo("SELECT imponetto FROM certipag"), "<null>");
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM sal"), 0);
}

TEST_F(Certificati, ListsAreCutToTheColumnsButEveryPaymentIsSummed)
{
    contrattoDiProva();
    // Phases 3 to 24 make 24 phases, two more than the 22 phase columns.
    for (int k = 3; k <= 24; ++k)
        DataFixture::exec(a.db, QStringLiteral("INSERT INTO cronoprg (numcrono, importo) VALUES (%1, 0)").arg(k));
    // Payment k is k, for 44 payments, two more than the 42 payment columns.
    for (int k = 1; k <= 44; ++k)
        DataFixture::exec(a.db, QStringLiteral("INSERT INTO pagamenti (ncertifpag, pagato) VALUES (%1, %2)").arg(k).arg(k));
    for (int k = 1; k <= 44; ++k)
        DataFixture::exec(a.db, QStringLiteral("INSERT INTO certipag (ncertifpag, stampato, imponetto) VALUES (%1, 1, %1)").arg(k));
    // The next statement is number 45.
    DataFixture::exec(a.db, "UPDATE contabilita SET NUM_U_SAL = 44");
    apri();
    const RisultatoSal nuovo = nuovoSal(QDate(2021, 3, 15));
    ASSERT_EQ(nuovo.esito, EsitoSal::Fatto);
    EXPECT_TRUE(nuovo.avvisi.pagamentiTagliati);
    // Only the last 42 payments are listed (3 to 44); the oldest two are dropped.
    EXPECT_EQ(a.testo("SELECT cpn1 FROM certipag WHERE ncertifpag = 45"), "3");
    EXPECT_EQ(a.testo("SELECT cpn42 FROM certipag WHERE ncertifpag = 45"), "44");
    // The total still sums all 44 payments: 44 × 45 / 2 = 990.
    EXPECT_NEAR(a.contabilita("TOT_PAGATO"), 44 * 45 / 2, 0.005);
    percentuale(1, "A01", 50);
    const RisultatoSal r = calcolaSal();
    ASSERT_EQ(r.esito, EsitoSal::Fatto);
    EXPECT_TRUE(r.avvisi.fasiTagliate);
    EXPECT_TRUE(r.avvisi.pagamentiTagliati);
    EXPECT_NEAR(cert(45, "pagato"), 44 * 45 / 2, 0.005);
    EXPECT_EQ(a.testo("SELECT cron22 FROM certipag WHERE ncertifpag = 45"), "22");
    // Phases past column 22 are named in descrigara, and consecutive numbers join into a range.
    EXPECT_EQ(a.testo("SELECT descrigara FROM certipag WHERE ncertifpag = 45"), "23-24");
    EXPECT_EQ(a.testo("SELECT cpn42 FROM certipag WHERE ncertifpag = 45"), "44");

    // The phases left out, as the schedule has them when the certificate is computed again.
    const struct {
        const char* modifica;
        const char* tralasciate;
    } fasi[] = {{"UPDATE cronoprg SET numcrono = 30 WHERE numcrono = 24", "23, 30"},
                {"INSERT INTO cronoprg (numcrono, importo) VALUES (24, 0), (25, 0)", "23-25, 30"},
                {"DELETE FROM cronoprg WHERE numcrono > 22", "<null>"}};
    for (const auto& f : fasi) {
        SCOPED_TRACE(f.modifica);
        DataFixture::exec(a.db, f.modifica);
        apri();
        ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
        EXPECT_EQ(a.testo("SELECT descrigara FROM certipag WHERE ncertifpag = 45"), f.tralasciate);
    }
}

TEST_F(Certificati, APhaseFallenToZeroLosesItsExecutedColumns)
{
    contrattoDiProva();
    apri();
    ASSERT_EQ(nuovoSal(QDate(2021, 3, 15)).esito, EsitoSal::Fatto);
    percentuale(1, "A01", 50);
    ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
    // The phase's amount and description are zeroed behind the datasets.
    DataFixture::exec(a.db, "UPDATE cronoprg SET importo = 0, descrizio = '' WHERE numcrono = 1");
    apri();
    ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
    // A phase with no amount gets null in its amount, difference and percentage columns, an empty
    // reference and an executed amount of 0.
    EXPECT_EQ(a.testo("SELECT ifnull(croi1, 'x') || ifnull(crod1, 'x') || ifnull(crop1, 'x') FROM certipag"), "xxx");
    EXPECT_EQ(a.testo("SELECT cror1 FROM certipag"), "");
    EXPECT_EQ(a.testo("SELECT croe1 FROM certipag"), "0.0");
}

TEST_F(Certificati, AFailureInsideTheComputationLeavesTheArchiveAsItWas)
{
    contrattoDiProva();
    apri();
    ASSERT_EQ(nuovoSal(QDate(2021, 3, 15)).esito, EsitoSal::Fatto);
    percentuale(1, "A01", 50);
    const QStringList tabelle{"contabilita", "cronoprg", "sal", "pagamenti", "certipag", "TOTARTICOLI"};
    QStringList prima;
    for (const QString& t : tabelle)
        prima << tutteLeRighe(a.db, t);
    // The trigger makes any UPDATE of pagamenti fail. calcolaSal reaches one because payment 1
    // already exists from nuovoSal.
    DataFixture::exec(a.db, "CREATE TRIGGER guasto BEFORE UPDATE ON pagamenti BEGIN SELECT RAISE(ABORT, 'guasto'); END");
    EXPECT_THROW(calcolaSal(), std::exception);
    DataFixture::exec(a.db, "DROP TRIGGER guasto");
    QStringList dopo;
    for (const QString& t : tabelle)
        dopo << tutteLeRighe(a.db, t);
    // All six tables match the snapshot row for row, so the partial writes before the failure were
    // undone too.
    EXPECT_EQ(dopo, prima);
    // the datasets show the stored rows again
    EXPECT_EQ(DataProgetto->Contabilita.fieldByName("RIBASSO").isNull(), true);
    // Once the trigger is dropped, the same computation succeeds.
    ASSERT_EQ(calcolaSal().esito, EsitoSal::Fatto);
    EXPECT_NEAR(pagamento(1), 79050, 0.005);
}

} // namespace

namespace {

TEST_F(Certificati, PhasePercentagesSendAHalfCentToTheEvenCent)
{
    // With no variation, the percentage depends only on the executed share of each phase.
    a.contratto("VAR_ASTA, NETTO_IMPO, IMP_AGGIU1", "0, 1000, 0");
    a.fase(1, 160);
    a.fase(2, 160);
    a.riga("A", "X1", 160, 1, 1); // 0.625 %
    a.riga("A", "X2", 160, 2, 7); // 4.375 %
    apri();
    ASSERT_EQ(CalcolaSalDaCrono(), EsitoCalcoloSal::Fatto);
    // Both percentages are ties at the third decimal: 0.625 goes down to 0.62 and 4.375 goes up to
    // 4.38, in each case toward the even cent.
    EXPECT_EQ(colonna(a.db, "SELECT peres FROM cronoprg ORDER BY numcrono"), (QStringList{"0.62", "4.38"}));
}

} // namespace
