// Price variations over the project's datasets, without a window: the amounts
// pass, the percentage change, the match against a new list and the replacement.

#include "progetto_fixture.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/variazione_prezzi.h"
#include "platform/db/errors.h"

#include <vector>

using namespace esttest;

namespace {

// Runs the price-variation calculations directly on a project's datasets, with no window: the
// amounts pass, the percentage change, the progress value, the percentage parsing, the search
// message, the alignment with a new price list, and the checks and rewrite of a replacement. Each
// fixture builds a project or a price list in SetUp and points the global datasets at it with
// DaiDirProge or ConnettiDatabase. Each test then calls one function and reads the stored values
// back with SQL. CalcoliVariazione builds five items whose stored amounts (99, 7, 5, 0) differ
// from quantity times price, so the expected values can only come from a recomputation.
class CalcoliVariazione : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), p.db);
        p.intestazione(true, 10);
        p.classe("01", "Uno", 22);
        p.classe("02", "Due", 10);
        p.articolo("A.1", 19.99, "Scavo");
        p.articolo("B.1", 10.00, "Rinterro");
        p.articolo("C.1", 1.15, "Trasporto");
        p.articolo("D.1", -4.00, "Sconto");
        // The quantities 3, 0, -2 and 1 cover a positive, a nil, a negative and a unit quantity.
        // The tot_arti_i values written beside them are not quantity times price.
        DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = 3, tot_arti_i = 99 WHERE codice = 'A.1'");
        DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = 0, tot_arti_i = 7 WHERE codice = 'B.1'");
        DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = -2, tot_arti_i = 5 WHERE codice = 'C.1'");
        DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = 1, tot_arti_i = 0 WHERE codice = 'D.1'");
        p.articolo("E.1.RETE.ELETTROSALD", 2.01, "Rete"); // 0.5 of it: 1.005
        DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = 0.5 WHERE codice = 'E.1.RETE.ELETTROSALD'");
        // This is called last, after the direct SQL writes, so the DataProgetto datasets used by
        // the tests start from these rows.
        DaiDirProge(p.db);
    }
    DataFixture fx;
    Progetto p;
};

TEST_F(CalcoliVariazione, AmountsPassSetsEveryAmountAlsoForZeroAndNegativeQuantities)
{
    std::vector<int> posizioni;
    // The callback receives one progress position per item. With five items the positions step by
    // 100 / 5 = 20 and end at 100.
    ricalcolaImporti(DataProgetto->Articoli, [&](int pos) { posizioni.push_back(pos); });
    // Each amount is quantity times price, even where that is zero or negative. 3 x 19.99 = 59.97
    // replaces the stored 99, and 1 x -4.00 replaces the stored 0.
    EXPECT_DOUBLE_EQ(p.articoloImporto("A.1"), 3 * 19.99);
    EXPECT_DOUBLE_EQ(p.articoloImporto("B.1"), 0.0);
    EXPECT_DOUBLE_EQ(p.articoloImporto("C.1"), -2 * 1.15);
    EXPECT_DOUBLE_EQ(p.articoloImporto("D.1"), -4.0);
    // 0.5 x 2.01 = 1.005 is stored rounded to the cent, as 1.01.
    EXPECT_DOUBLE_EQ(p.articoloImporto("E.1.RETE.ELETTROSALD"), 1.01);
    EXPECT_EQ(posizioni, (std::vector<int>{20, 40, 60, 80, 100}));
}

TEST_F(CalcoliVariazione, PercentageRoundsEachPriceAndItsAmount)
{
    // This raises every price by 10 per cent, and each new price is rounded to the cent before its
    // amount is taken.
    variaPercentuale(DataProgetto->Articoli, 10);
    const struct {
        const char* codice;
        double prezzo;
    } attesi[] = {{"A.1", 21.99}, {"B.1", 11.00}, {"C.1", 1.27}, {"D.1", -4.40}, {"E.1.RETE.ELETTROSALD", 2.21}};
    for (const auto& a : attesi) {
        SCOPED_TRACE(a.codice);
        EXPECT_DOUBLE_EQ(reale(p.db, QStringLiteral("SELECT prezzo_app FROM articoli WHERE codice = '%1'").arg(a.codice)),
                         a.prezzo);
        const double q = reale(p.db, QStringLiteral("SELECT quan_tot_i FROM articoli WHERE codice = '%1'").arg(a.codice));
        // The amount is compared with importoRiga applied to the rounded price, not to the
        // unrounded one.
        EXPECT_DOUBLE_EQ(p.articoloImporto(a.codice), importoRiga(q, a.prezzo));
    }
    EXPECT_DOUBLE_EQ(p.articoloImporto("E.1.RETE.ELETTROSALD"), 1.11); // 0.5 x 2.21 = 1.105
}

TEST_F(CalcoliVariazione, NegativePercentage)
{
    variaPercentuale(DataProgetto->Articoli, -5);
    // A cut of 5 per cent: 10.00 x 0.95 = 9.50.
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT prezzo_app FROM articoli WHERE codice = 'B.1'"), 9.50);
}

TEST(ProgressoVariazione, NeverDividesByZeroAndStaysInRange)
{
    const struct {
        int fatti, totale, atteso;
    } casi[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 100}, {0, 1, 0}, {1, 3, 33}, {3, 3, 100}, {5, 3, 100}, {-1, 3, 0}};
    for (const auto& c : casi)
        EXPECT_EQ(posizioneAvanzamento(c.fatti, c.totale), c.atteso) << c.fatti << "/" << c.totale;
}

TEST(PercentualeVariazione, ReadsWholeNumbersAndRefusesTheRest)
{
    // Surrounding spaces and a leading sign are accepted. A comma, a point, a percent sign or
    // letters make it throw qx::Error instead of returning a value.
    EXPECT_EQ(leggiPercentuale(" 10 "), 10);
    EXPECT_EQ(leggiPercentuale("-5"), -5);
    EXPECT_EQ(leggiPercentuale("+3"), 3);
    for (const char* t : {"abc", "1,5", "10%", "1.5"})
        EXPECT_THROW(leggiPercentuale(t), qx::Error) << t;
}

TEST(MessaggioRicerca, IsTheLongTextWithItsLineBreaks)
{
    EsitoRicerca e;
    e.codice = "A.1";
    e.simile = "A.9";
    // The searched code fills the first line and the nearest code the second. The whole text is
    // compared exactly.
    EXPECT_EQ(e.messaggio(), QStringLiteral("l'Articolo A.1 non corrisponde nel Listino\n\ril più simile è A.9\n\r"
                                            "scegli manualmente il corrispondete nel Listino\n\r"
                                            "poi premi su - Sostituisci selezione"));
}

} // namespace

namespace {

// Builds a price list of four rows whose texts exercise the forty-character match. Z.1 and Z.2 are
// eighty x followed by a distinct last character, and A.2 is forty x followed by y.
class ListinoNuovo : public ::testing::Test {
protected:
    void SetUp() override
    {
        listino = fx.makePriceList("NL");
        const QString lungo = QString(80, QLatin1Char('x'));
        for (const QString& r : {QStringLiteral("('A.1', 'Scavo per esteso diverso', 30)"), "('Z.1', " + q(lungo + "1") + ", 40)",
                                 "('Z.2', " + q(lungo + "2") + ", 50)", "('A.2', " + q(lungo.left(40) + "y") + ", 60)"})
            DataFixture::exec(listino, "INSERT INTO elenco (CODICE, ANNOTAZION, PREZZO_APP) VALUES " + r);
        // ZDatiDati is attached to the list file and ZTable2 opened on it. TearDown disconnects it
        // again, so each test starts unconnected.
        ConnettiDatabase(Datagen->ZDatiDati, listino);
        Datagen->ZTable2.open();
    }
    void TearDown() override { Datagen->ZDatiDati.disconnect(); }
    // Returns the code of the row ZTable2 stands on, to see where an alignment left the cursor.
    QString corrente() const { return Datagen->ZTable2.fieldByName("CODICE").asString(); }
    DataFixture fx;
    QString listino;
};

TEST_F(ListinoNuovo, AlignsByCodeThenByTheFirstFortyCharacters)
{
    const QString lungo = QString(80, QLatin1Char('x'));
    // An unknown code returns false and leaves the cursor on A.1.
    EXPECT_FALSE(allineaListino(Datagen->ZTable2, "Q.1", "niente"));
    EXPECT_EQ(corrente(), "A.1");
    // Code found, text differs: the first row starting with the same 40 characters.
    Datagen->ZTable2.first();
    // Z.1 is expected even though A.2's own text also begins with forty x, because A.2's stored
    // text differs from the searched one.
    EXPECT_TRUE(allineaListino(Datagen->ZTable2, "A.2", lungo + "3"));
    EXPECT_EQ(corrente(), "Z.1");
    // Code found, no row with those 40 characters: it stays on the code's row.
    EXPECT_TRUE(allineaListino(Datagen->ZTable2, "A.1", "Altro testo"));
    EXPECT_EQ(corrente(), "A.1");
}

TEST_F(ListinoNuovo, RefusesWithoutCurrentRows)
{
    const QString progetto = fx.makeProject("P1");
    DaiDirProge(progetto);
    // An empty project gives NessunArticolo.
    EXPECT_EQ(verificaSostituzione(DataProgetto->ZConproge, DataProgetto->Articoli, Datagen->ZTable2),
              RifiutoSostituzione::NessunArticolo);
    DataFixture::exec(progetto, "INSERT INTO articoli (codice) VALUES ('A.1')");
    DataProgetto->Articoli.refresh();
    // Once the project has an item, a closed list table gives NessunaRigaListino.
    Datagen->ZTable2.close();
    EXPECT_EQ(verificaSostituzione(DataProgetto->ZConproge, DataProgetto->Articoli, Datagen->ZTable2),
              RifiutoSostituzione::NessunaRigaListino);
    Datagen->ZTable2.open();
    // Its own code is no clash.
    EXPECT_EQ(verificaSostituzione(DataProgetto->ZConproge, DataProgetto->Articoli, Datagen->ZTable2),
              RifiutoSostituzione::Nessuno);
    // Each refusal kind has a message that is not empty.
    EXPECT_FALSE(messaggioRifiuto(RifiutoSostituzione::NessunArticolo).isEmpty());
    EXPECT_FALSE(messaggioRifiuto(RifiutoSostituzione::NessunaRigaListino).isEmpty());
}

} // namespace

namespace {

// An item re-priced from the new list, in two classes: each of its rows takes
// its amount at the new price, to the cent (2.5 x 0.35 = 0.875).
TEST_F(ListinoNuovo, ARowTakingANewPriceTakesItsAmountAtIt)
{
    // A second project is built inside the test, while the fixture's price list stays connected.
    Progetto p{fx.makeProject("P1")};
    p.intestazione(true, 10);
    p.classe("01", "Uno", 22);
    p.classe("02", "Due", 10);
    p.articolo("A.1", 0.25, "Scavo");
    p.articolo("B.1", 0.25, "Rinterro per esteso diverso");
    for (const char* c : {"01", "02"}) {
        p.riga(c, "A.1", 0.25);
        p.riga(c, "B.1", 0.25);
    }
    // Every class row gets quantity 2.5 and amount 0.63, which is 2.5 x 0.25 = 0.625 rounded to
    // the cent.
    DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = 2.5, tot_arti_i = 0.63");
    // B.1 gets a new price of 0.35, and A.9 is added as a replacement candidate. The refresh below
    // makes ZTable2 see both rows.
    DataFixture::exec(listino, "INSERT INTO elenco (CODICE, ANNOTAZION, DESABB1, PREZZO_APP) VALUES "
                               "('B.1', 'Rinterro per esteso diverso per esteso', 'Rinterro', 0.35),"
                               "('A.9', 'Scavo nuovo', 'Scavo nuovo', 0.35)");
    Datagen->ZTable2.refresh();
    DaiDirProge(p.db);
    // DataLotti->ZProge is connected by hand here, so the test disconnects it at its end, because
    // TearDown only disconnects ZDatiDati.
    ConnettiDatabase(DataLotti->ZProge, p.db);
    for (db::Table* t : {&DataLotti->Totarti, &DataLotti->Misure})
        t->open();

    // "Cerca per sostituire" from A.1 on to B.1: its first row at the new price.
    ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value(QStringLiteral("A.1"))));
    EXPECT_EQ(cercaPerSostituire(DataProgetto->Articoli, Datagen->ZTable2, DataLotti->Totarti).tipo,
              EsitoRicerca::PrezzoAggiornato);
    EXPECT_DOUBLE_EQ(p.rigaImporto("01B.1"), 0.88);

    // "Sostituisci selezione" of A.1 by A.9: both rows.
    ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value(QStringLiteral("A.1"))));
    ASSERT_TRUE(Datagen->ZTable2.locate("CODICE", db::Value(QStringLiteral("A.9"))));
    EXPECT_EQ(sostituisciArticolo(DataLotti->ZProge, DataProgetto->Articoli, Datagen->ZTable2, DataLotti->Totarti,
                                  DataLotti->Misure),
              RifiutoSostituzione::Nessuno);
    // After the replacement the class rows are keyed as class code plus new item code, 01A.9 and
    // 02A.9. Each holds 2.5 x 0.35 rounded.
    EXPECT_DOUBLE_EQ(p.rigaImporto("01A.9"), 0.88);
    EXPECT_DOUBLE_EQ(p.rigaImporto("02A.9"), 0.88);
    DataLotti->ZProge.disconnect();
}

} // namespace
