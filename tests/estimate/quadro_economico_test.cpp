// The cost summary and the technical expenses over the project row, without a window.

#include "progetto_fixture.h"

#include "support/dialog_script.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/quadro_economico.h"

using namespace esttest;

namespace {

// Each test gets a fresh project file "P1" whose header row is set up as divided with a project
// rate of 22; the rows are then changed straight in the file by SQL.
class Quadro : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        p.intestazione(true, 22);
    }
    // DaiDirProge is run on every call, so the project table is reopened on p.db and shows
    // whatever the test has just written by SQL; tests call this after their own UPDATEs.
    db::Table& riga()
    {
        DaiDirProge(p.db);
        return DataProgetto->Progetto;
    }
    // Reads the single progetto row straight from the file rather than from the open table, so it
    // shows only what was posted.
    double v(const char* c) { return reale(p.db, QStringLiteral("SELECT %1 FROM progetto").arg(QLatin1String(c))); }

    DataFixture fx;
    Progetto p;
    // A test that expects a message box registers it here before the call that shows it.
    ScriptedDialogs dialogs;
};

TEST_F(Quadro, TheSummaryStartsFromTotale1AndAddsInItsOrder)
{
    // Amounts whose sum depends on the order of the additions.
    DataFixture::exec(p.db, "UPDATE progetto SET TOTALE1 = 1e16, SPESE_TEC = 1, CNAP_IMP = 1, IVA_T_IMPO = 1, LIB_IMP = 1,"
                            " IVA_IMPOL1 = 1, IMP_AGGIU1 = 1, IMP_AGGIU2 = 1, IMP_AGGIU3 = 1, IMP_AGGIU4 = 1,"
                            " IVA_IMPOL2 = 1, IVA_IMPOL3 = 1, IVA_IMPOL4 = 1, IVA_IMPOL5 = 1, IMP_SOMMA1 = 1,"
                            " IMP_SOMMA2 = 1, IMP_SOMMA3 = 1, IMP_SOMMA4 = 1, IMP_SOMMA5 = -1e16,"
                            " TOT_COMP = 900, TOT_PROG = 1200, TOTLETTERE = 'invariato'");
    ASSERT_TRUE(CalcolaQuadroEconomico(riga()));
    double atteso = 1e16;
    // 17 is the number of amounts of 1 set above between TOTALE1 and IMP_SOMMA5, replayed in the
    // same order; adding -1e16 last then gives 0, whereas adding it first would have kept all 17.
    for (int i = 0; i < 17; ++i)
        atteso = atteso + 1; // each 1 is lost against 1e16, one by one
    atteso = atteso - 1e16;
    EXPECT_EQ(v("TOTALE2"), atteso);
    // With TOTALE2 at 0 this is 1200: the contingencies are the project total minus the summary.
    EXPECT_EQ(v("IMPREVISTI"), 1200 - atteso);
    // TOT_PROG minus TOT_COMP, 1200 - 900, untouched by the order problem above.
    EXPECT_EQ(v("SOMMEA_DIS"), 300);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT TOTLETTERE FROM progetto"), "invariato");
    // A successful run posts the row and does not leave it in edit.
    EXPECT_FALSE(DataProgetto->Progetto.editing());
}

TEST_F(Quadro, ASmallerProjectTotalGivesNegativeContingencies)
{
    // 1000 + 50 = 1050 against a project total of 900 gives 900 - 1050 = -150; nothing clamps the
    // contingencies at zero.
    DataFixture::exec(p.db, "UPDATE progetto SET TOTALE1 = 1000, LIB_IMP = 50, TOT_PROG = 900, TOT_COMP = 800");
    ASSERT_TRUE(CalcolaQuadroEconomico(riga()));
    EXPECT_DOUBLE_EQ(v("TOTALE2"), 1050);
    EXPECT_DOUBLE_EQ(v("IMPREVISTI"), -150);
}

TEST_F(Quadro, AnErrorOfTheSummaryIsShownWithItsText)
{
    // The trigger aborts every update of the project row, so the summary's post fails inside the
    // routine.
    DataFixture::exec(p.db, "CREATE TRIGGER blocco BEFORE UPDATE ON progetto BEGIN SELECT RAISE(ABORT, 'fermo'); END");
    db::Table& r = riga();
    dialogs->expectMessageContaining(ui::MessageKind::Plain, "Errore nel database :", ui::Ok);
    // The failure comes back as a message box and a false result, not as an exception.
    EXPECT_FALSE(CalcolaQuadroEconomico(r));
}

TEST_F(Quadro, TheTechnicalExpensesCase)
{
    const struct {
        double percentuale, spese;
        int cnpa, iva;
        EsitoSpeseTecniche esito;
        double speseAttese, cnapAtteso, ivaAttesa;
    } casi[] = {
        {5, 0, 4, 22, EsitoSpeseTecniche::Calcolate, 50, 2, 0.22 * 52},
        {0, 1234.56, 4, 22, EsitoSpeseTecniche::Calcolate, 1234.56, 1234.56 * 0.04, 0.22 * ArrotondaCentesimo(1234.56 * 1.04)},
        {0, 100, 0, 22, EsitoSpeseTecniche::MancaCnpa, 100, 7, 7},
        {0, 100, 4, 0, EsitoSpeseTecniche::MancaIva, 100, 7, 7},
        {0, 0, 4, 22, EsitoSpeseTecniche::MancaImporto, 0, 7, 7},
        {0, -3, 4, 22, EsitoSpeseTecniche::MancaImporto, -3, 7, 7},
    };
    db::Table& r = riga();
    for (const auto& c : casi) {
        // Labels a failure with the expected outcome's enum value.
        SCOPED_TRACE(int(c.esito));
        // Each case edits and then cancels, so nothing reaches the file and every case starts from
        // the stored row.
        r.edit();
        r.fieldByName("TOT_COMP").setAsFloat(1000);
        r.fieldByName("SPESE_TPER").setAsFloat(c.percentuale);
        r.fieldByName("SPESE_TEC").setAsFloat(c.spese);
        r.fieldByName("CNAP_P").setAsInteger(c.cnpa);
        r.fieldByName("IVA_TEC").setAsInteger(c.iva);
        // The 7s in CNAP_IMP and IVA_T_IMPO show which fields each case leaves untouched: with no
        // CNPA rate, no VAT rate or no positive amount, both keep 7. In the first case 5 % of
        // TOT_COMP 1000 gives 50, 4 % of that is 2, and 22 % of 52 is 11.44; with a zero
        // percentage the typed amount of 1234.56 is kept.
        r.fieldByName("CNAP_IMP").setAsFloat(7);
        r.fieldByName("IVA_T_IMPO").setAsFloat(7);
        EXPECT_EQ(calcolaSpeseTecniche(r), c.esito);
        EXPECT_DOUBLE_EQ(r.fieldByName("SPESE_TEC").asFloat(), c.speseAttese);
        EXPECT_DOUBLE_EQ(r.fieldByName("CNAP_IMP").asFloat(), c.cnapAtteso);
        EXPECT_DOUBLE_EQ(r.fieldByName("IVA_T_IMPO").asFloat(), c.ivaAttesa);
        r.cancel();
    }
}

TEST(SpeseTecniche, TheBaseIsRoundedUpToTheCentTheTaxIsNot)
{
    // The base 100.004 goes up to 100.01, and 22 % of it is 22.0022, with no rounding to the cent
    // afterwards.
    EXPECT_DOUBLE_EQ(ivaSpeseTecniche(22, 100.004, 0), 0.22 * 100.01);
    EXPECT_NEAR(ivaSpeseTecniche(22, 100.004, 0), 22.0022, 1e-12);
    EXPECT_DOUBLE_EQ(ivaSpeseTecniche(22, 100, 0), 22);
}

TEST(TestoIntero, OnlyBlanksSignAndDigits)
{
    const struct {
        const char* testo;
        std::optional<int> atteso;
    } casi[] = {{"22", 22},  {" 4 ", 4},     {"-5", -5},      {"+7", 7},        {"", std::nullopt},
                {"2,5", std::nullopt}, {"2.5", std::nullopt}, {"1e3", std::nullopt}, {"+-1", std::nullopt},
                {"-", std::nullopt}, {"99999999999", std::nullopt}, {"12a", std::nullopt}};
    // Only blanks around a single optional sign and digits are accepted; a comma or point, an
    // exponent, two signs, a bare sign, letters after the digits, the empty string and a value
    // beyond int range (99999999999) all give no value.
    for (const auto& c : casi)
        EXPECT_EQ(leggiIntero(QString::fromLatin1(c.testo)), c.atteso) << c.testo;
}

} // namespace
