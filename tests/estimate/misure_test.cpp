// The measurement operations over the project's datasets, without the window:
// adding, evaluating, storing, discarding, deleting, correcting and moving a
// measurement, every stored total checked against a recomputation from the
// measurements in raw SQL, and each operation all or nothing.

#include "progetto_fixture.h"

#include "support/dialog_script.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/espressioni.h"
#include "estimate/misure.h"
#include "platform/db/errors.h"
#include "platform/db/table.h"

using namespace esttest;

namespace {

const QString kCalcestruzzo = QStringLiteral("01.A04.B12.005.a");
const QString kRete = QStringLiteral("NP.TOS24_01.A00.B005");
const QString kDiv = QString(QChar(0x00F7));

class Misure : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        p.intestazione(true, 4);
        p.classe("01", "Demolizioni, rimozioni e scavi", 22);
        p.classe("02", "Strutture e finiture", 10);
        p.articolo(kCalcestruzzo, 12.35, "Calcestruzzo per sottofondi,\nconfezionato in cantiere");
        p.articolo(kRete, 2.01, "Rete elettrosaldata\nin acciaio B450C");
    }

    // The project open as the window finds it, on the item in the class.
    void apri(const QString& codice, const QString& classe)
    {
        DaiDirProge(p.db);
        ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value(codice)));
        su(classe);
    }
    void su(const QString& classe)
    {
        ASSERT_TRUE(DataProgetto->Lotti.locate("num", db::Value(classe)));
        filtriMisure(DataProgetto->Misure, DataProgetto->Totarti,
                     DataProgetto->Articoli.fieldByName("codice").asString(), classe);
    }

    static TabelleMisure tabelle()
    {
        return {&DataProgetto->ZConproge, &DataProgetto->Misure, &DataProgetto->Totarti, &DataProgetto->Articoli,
                &DataProgetto->Lotti};
    }

    // Added, typed, evaluated and stored, as the window's buttons do it in turn.
    std::int64_t misura(const QString& digitata, bool deduzione = false)
    {
        const MisuraAggiunta nuova = aggiungiMisura(tabelle());
        EXPECT_TRUE(DataProgetto->Misure.gotoKey(nuova.chiave));
        scriviForme(DataProgetto->Misure, digitata);
        valutaMisura(DataProgetto->Misure, deduzione, DataProgetto->Lotti.fieldByName("num").asString());
        EXPECT_TRUE(memorizzaMisura(tabelle()).completo());
        return nuova.chiave;
    }

    // Every row of the four tables the operations write.
    QStringList tabelleScritte() const
    {
        QStringList t;
        for (const char* sql : {"SELECT * FROM misure ORDER BY idx", "SELECT * FROM TOTARTICOLI ORDER BY idx",
                                "SELECT * FROM articoli ORDER BY idx", "SELECT * FROM lotti ORDER BY idx"})
            t << righe(p.db, sql);
        return t;
    }

    static void blocca(const QString& db)
    {
        DataFixture::exec(db, "CREATE TRIGGER no_lotti BEFORE UPDATE ON lotti BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
    }

    DataFixture fx;
    Progetto p;
    ScriptedDialogs dialogs;
};

TEST_F(Misure, AddingNumbersAfterTheLastAndMakesTheItemRowFromTheItemAndTheClass)
{
    apri(kCalcestruzzo, "01");
    const MisuraAggiunta prima = aggiungiMisura(tabelle());
    EXPECT_EQ(prima.numero, 1);
    EXPECT_NE(prima.chiave, 0);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT codice || '|' || riparto || '|' || descri || '|' || unita_mis || '|' || "
                                        "desabb1 || '|' || prezzo_app FROM TOTARTICOLI WHERE ripcod = '01" +
                                            kCalcestruzzo + "'"),
              kCalcestruzzo + "|01|Demolizioni, rimozioni e scavi|mc|Calcestruzzo per sottofondi,\nconfezionato in "
                              "cantiere|12.35");
    EXPECT_EQ(righe(p.db, "SELECT n_mis, riparto, codice, ripcod, COALESCE(prodotto, 0) FROM misure"),
              QStringList{"1|01|" + kCalcestruzzo + "|01" + kCalcestruzzo + "|0"});
    // An empty measurement changes no total.
    EXPECT_DOUBLE_EQ(p.rigaQuantita("01" + kCalcestruzzo), 0);
    EXPECT_DOUBLE_EQ(p.classeImporto("01"), 0);

    // The numbers follow the last of the list, whatever gaps it has.
    DataFixture::exec(p.db, "UPDATE misure SET n_mis = 7");
    DataProgetto->Misure.refresh();
    EXPECT_EQ(aggiungiMisura(tabelle()).numero, 8);
    // Another class has a list of its own, and a row of its own.
    su("02");
    EXPECT_EQ(aggiungiMisura(tabelle()).numero, 1);
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM TOTARTICOLI"), 2);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT descri FROM TOTARTICOLI WHERE ripcod = '02" + kCalcestruzzo + "'"),
              "Strutture e finiture");
}

TEST_F(Misure, TheEvaluationWritesBothFormsAndTheSignedValue)
{
    struct Caso {
        const char* digitata;
        bool deduzione;
        const char* misura;
        const char* espre1;
        double prodotto;
    };
    const QString div = kDiv;
    const Caso casi[] = {
        {"2,50 x 3", false, "2.50*3    ", "2,50 x 3", 7.5},
        {"2 x 3", true, "2*3    ", "2 x 3", -6},
        {"(1,5 + 2) x 3", false, "(1.5+2)*3    ", " ( 1,5 + 2 )  x 3", 10.5},
        {"[2 + 3] x {4 - 1}", false, "(2+3)*(4-1)    ", "[2 + 3] x {4 - 1}", 15},
        {"2.5 x 4", false, "2.5*4    ", "2,5 x 4", 10},
    };
    apri(kRete, "02");
    aggiungiMisura(tabelle());
    db::Table& m = DataProgetto->Misure;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.digitata);
        scriviForme(m, QString::fromUtf8(c.digitata));
        EXPECT_DOUBLE_EQ(valutaMisura(m, c.deduzione, "02"), c.prodotto);
        EXPECT_EQ(m.fieldByName("misura").asString(), QString::fromUtf8(c.misura));
        EXPECT_EQ(m.fieldByName("espre1").asString(), QString::fromUtf8(c.espre1));
        EXPECT_DOUBLE_EQ(m.fieldByName("prodotto").asFloat(), c.prodotto);
        EXPECT_EQ(m.fieldByName("riparto").asString(), "02");
        EXPECT_TRUE(m.editing()) << "left to be stored";
    }
    // A division by zero is refused, the last value kept.
    scriviForme(m, "5 " + div + " 0");
    EXPECT_THROW(valutaMisura(m, false, "01"), EspressioneNonValida);
    EXPECT_DOUBLE_EQ(m.fieldByName("prodotto").asFloat(), 10);
    EXPECT_EQ(m.fieldByName("riparto").asString(), "02");
    // "Copia" rebuilds the typed form from the computable one.
    m.fieldByName("misura").setAsString("2.50*(3+1.2)/2    ");
    ricopiaForma(m);
    EXPECT_EQ(m.fieldByName("espre1").asString(), "2,50 x (3 + 1,2) " + div + " 2" + QString(11, QLatin1Char(' ')));
    m.cancel();
}

// Each stored, deleted or corrected measurement leaves the row at its quantity
// times its price to the cent, the item and the class their sums, the VAT on the
// class amount.
TEST_F(Misure, StoringDeletingAndCorrectingKeepEveryTotalInStep)
{
    const QString riga = "01" + kCalcestruzzo;
    apri(kCalcestruzzo, "01");
    misura("3,333");
    EXPECT_DOUBLE_EQ(p.rigaImporto(riga), 41.16); // 41.16255
    EXPECT_DOUBLE_EQ(p.classeIva("01"), 9.06);    // 22 % of 41.16
    p.verificaTotali();
    misura("4", true);
    EXPECT_DOUBLE_EQ(p.rigaImporto(riga), -8.24); // -0.667 x 12.35 = -8.23745
    p.verificaTotali();
    const std::int64_t terza = misura("0,5");
    EXPECT_DOUBLE_EQ(p.rigaImporto(riga), -2.06);
    EXPECT_EQ(DataProgetto->Misure.currentKey(), terza) << "the list stays on the measurement stored";
    p.verificaTotali();

    // Measurement 1 deleted: the others close the gap, the list on the first one renumbered.
    ASSERT_TRUE(DataProgetto->Misure.locate("n_mis", db::Value(1)));
    const MisuraCancellata c = cancellaMisura(tabelle(), DataProgetto->Misure.currentKey());
    EXPECT_TRUE(c.tolta);
    EXPECT_TRUE(c.esito.completo());
    EXPECT_EQ(p.misure(riga), (QStringList{"1:4=-4", "2:0,5=0.5"}));
    EXPECT_EQ(DataProgetto->Misure.fieldByName("n_mis").asInteger(), 1);
    EXPECT_DOUBLE_EQ(p.rigaImporto(riga), -43.23); // -3.5 x 12.35 = -43.225
    EXPECT_DOUBLE_EQ(p.articoloImporto(kCalcestruzzo), -43.23);
    p.verificaTotali();
    // The last one deleted: nothing to renumber.
    ASSERT_TRUE(DataProgetto->Misure.locate("n_mis", db::Value(2)));
    cancellaMisura(tabelle(), DataProgetto->Misure.currentKey());
    EXPECT_EQ(p.misure(riga), QStringList{"1:4=-4"});
    p.verificaTotali();

    // "Correggi misura" over totals left wrong by an older version.
    DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = 9, tot_arti_i = -43.225 WHERE ripcod = " + q(riga) +
                                "; UPDATE articoli SET tot_arti_i = 1 WHERE codice = " + q(kCalcestruzzo) +
                                "; UPDATE lotti SET importo = -43.225, impoiva = -9.5 WHERE num = '01'");
    for (db::Table* t : {&DataProgetto->Totarti, &DataProgetto->Articoli, &DataProgetto->Lotti})
        t->refresh();
    EXPECT_TRUE(correggiMisura(tabelle()).completo());
    EXPECT_DOUBLE_EQ(p.rigaImporto(riga), -49.4);
    p.verificaTotali();
}

TEST_F(Misure, AMeasurementNumberedZeroOrWithoutItsItemIsHandledAsSuch)
{
    p.riga("01", kRete, 2.01);
    p.misura("01", kRete, 0, "5", 5);
    apri(kRete, "01");
    ASSERT_EQ(DataProgetto->Misure.recordCount(), 1);
    // Numbered 0: neither removed from the totals nor deleted.
    EXPECT_FALSE(cancellaMisura(tabelle(), DataProgetto->Misure.currentKey()).tolta);
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM misure"), 1);
    EXPECT_FALSE(TogliTotali(tabelle(), DataProgetto->Misure.currentKey(), true));

    // Its item code names no item of the project: deleted, and the item reported missing.
    DataFixture::exec(p.db, "UPDATE misure SET n_mis = 1, codice = 'ZZ.99.X00.000.zz'");
    DataProgetto->Misure.refresh();
    const MisuraCancellata c = cancellaMisura(tabelle(), DataProgetto->Misure.currentKey());
    EXPECT_TRUE(c.tolta);
    EXPECT_EQ(c.esito.articoliMancanti, QStringList{"ZZ.99.X00.000.zz"});
    EXPECT_TRUE(c.esito.righeMancanti.isEmpty());
    EXPECT_TRUE(c.esito.classiMancanti.isEmpty());
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM misure"), 0);
    p.verificaTotali();
}

TEST_F(Misure, DiscardingDeletesOnlyAMeasurementJustAppended)
{
    apri(kRete, "01");
    misura("7");
    const MisuraAggiunta nuova = aggiungiMisura(tabelle());
    scriviForme(DataProgetto->Misure, "5");
    valutaMisura(DataProgetto->Misure, false, "01");
    annullaMisura(DataProgetto->Misure, nuova.chiave, true);
    EXPECT_EQ(p.misure("01" + kRete), QStringList{"1:7=7"});
    // A change of a stored one is only dropped.
    ASSERT_TRUE(DataProgetto->Misure.locate("n_mis", db::Value(1)));
    const std::int64_t prima = DataProgetto->Misure.currentKey();
    scriviForme(DataProgetto->Misure, "9");
    annullaMisura(DataProgetto->Misure, prima, false);
    EXPECT_FALSE(DataProgetto->Misure.editing());
    EXPECT_EQ(p.misure("01" + kRete), QStringList{"1:7=7"});
    p.verificaTotali();
}

TEST_F(Misure, EachOperationWritesAllOrNothing)
{
    apri(kCalcestruzzo, "01");
    misura("1");
    misura("2");
    misura("3");
    const QStringList prima = tabelleScritte();
    blocca(p.db);

    // Storing: the measurement comes back as stored, its totals too.
    ASSERT_TRUE(DataProgetto->Misure.locate("n_mis", db::Value(3)));
    const std::int64_t terza = DataProgetto->Misure.currentKey();
    scriviForme(DataProgetto->Misure, "30");
    valutaMisura(DataProgetto->Misure, false, "01");
    EXPECT_THROW(memorizzaMisura(tabelle()), db::DatabaseError);
    EXPECT_EQ(tabelleScritte(), prima);
    EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());
    // What was typed waits, over the row as stored, for another try or a cancel.
    ASSERT_TRUE(DataProgetto->Misure.editing());
    EXPECT_EQ(DataProgetto->Misure.currentKey(), terza);
    EXPECT_DOUBLE_EQ(DataProgetto->Misure.fieldByName("prodotto").asFloat(), 30);
    DataProgetto->Misure.cancel();
    ASSERT_TRUE(DataProgetto->Misure.gotoKey(terza));
    EXPECT_DOUBLE_EQ(DataProgetto->Misure.fieldByName("prodotto").asFloat(), 3);

    // Deleting: nothing deleted, nothing renumbered.
    ASSERT_TRUE(DataProgetto->Misure.locate("n_mis", db::Value(2)));
    EXPECT_THROW(cancellaMisura(tabelle(), DataProgetto->Misure.currentKey()), db::DatabaseError);
    EXPECT_EQ(tabelleScritte(), prima);
    EXPECT_EQ(DataProgetto->Misure.recordCount(), 3);
    EXPECT_DOUBLE_EQ(DataProgetto->Totarti.fieldByName("quan_tot_i").asFloat(), 6);

    // Correcting totals that do not match their measurements.
    DataFixture::exec(p.db, "DROP TRIGGER no_lotti; UPDATE TOTARTICOLI SET quan_tot_i = 0, tot_arti_i = 0; "
                            "UPDATE articoli SET quan_tot_i = 0, tot_arti_i = 0; UPDATE lotti SET importo = 0");
    blocca(p.db);
    for (db::Table* t : {&DataProgetto->Totarti, &DataProgetto->Articoli, &DataProgetto->Lotti})
        t->refresh();
    const QStringList sbagliate = tabelleScritte();
    EXPECT_THROW(correggiMisura(tabelle()), db::DatabaseError);
    EXPECT_EQ(tabelleScritte(), sbagliate);
    EXPECT_DOUBLE_EQ(DataProgetto->Totarti.fieldByName("quan_tot_i").asFloat(), 0);
}

class SpostamentoMisura : public Misure {
protected:
    void SetUp() override
    {
        Misure::SetUp();
        apri(kCalcestruzzo, "01");
        righe_ = std::make_unique<db::Table>(nullptr, "righe", &DataProgetto->ZConproge, "TOTARTICOLI");
        righe_->setSort("ripcod");
        classi_ = std::make_unique<db::Table>(nullptr, "classi", &DataProgetto->ZConproge, "lotti");
        classi_->setSort("num");
        classi_->open();
    }
    void TearDown() override
    {
        classi_->close();
        if (righe_->active())
            righe_->close();
    }
    EsitoTotali sposta(std::int64_t chiave, const QString& da, const QString& a, const QString& descrizione)
    {
        return spostaMisura({&DataProgetto->ZConproge, &DataProgetto->Misure, righe_.get(), classi_.get(),
                             &DataProgetto->Articoli},
                            chiave, da, a, descrizione);
    }

    std::unique_ptr<db::Table> righe_, classi_;
};

TEST_F(SpostamentoMisura, MovesTheMeasurementAndItsAmountIntoTheOtherClassRow)
{
    const std::int64_t prima = misura("2,5");
    misura("0,5");
    const EsitoTotali e = sposta(prima, "01", "02", "Strutture e finiture");
    EXPECT_TRUE(e.completo());
    EXPECT_EQ(p.misure("01" + kCalcestruzzo), QStringList{"2:0,5=0.5"});
    EXPECT_EQ(p.misure("02" + kCalcestruzzo), QStringList{"1:2,5=2.5"}) << "it keeps its number";
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT descri || '|' || prezzo_app || '|' || unita_mis || '|' || desabb2 FROM "
                                        "TOTARTICOLI WHERE ripcod = '02" + kCalcestruzzo + "'"),
              "Strutture e finiture|12.35|mc|d2");
    EXPECT_DOUBLE_EQ(p.classeImporto("01"), 6.18);  // 6.175
    EXPECT_DOUBLE_EQ(p.classeImporto("02"), 30.88); // 30.875
    EXPECT_DOUBLE_EQ(p.classeIva("02"), 3.09);
    EXPECT_DOUBLE_EQ(p.articoloQuantita(kCalcestruzzo), 3);
    p.verificaTotali();

    // The only measurement of class 02 back: its row, left empty, goes.
    for (db::Table* t : {&DataProgetto->Lotti, &DataProgetto->Totarti, &DataProgetto->Misure, &DataProgetto->Articoli})
        t->refresh();
    su("02");
    sposta(prima, "02", "01", "Demolizioni, rimozioni e scavi");
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM TOTARTICOLI WHERE ripcod = '02" + kCalcestruzzo + "'"), 0);
    EXPECT_EQ(p.misure("01" + kCalcestruzzo), (QStringList{"1:2,5=2.5", "2:0,5=0.5"}));
    EXPECT_DOUBLE_EQ(p.classeImporto("02"), 0);
    p.verificaTotali();
}

TEST_F(SpostamentoMisura, WithoutAMeasurementOnlyTheClassesAreRewrittenAndAFailureUndoesAll)
{
    misura("2");
    // Stale class totals: the two classes are rewritten from their rows, nothing else changes.
    DataFixture::exec(p.db, "UPDATE lotti SET importo = 1, impoiva = 1");
    const EsitoTotali e = sposta(0, "01", "02", "Strutture e finiture");
    EXPECT_TRUE(e.completo());
    EXPECT_EQ(p.misure("01" + kCalcestruzzo), QStringList{"1:2=2"});
    p.verificaTotali();
    // A class that is not there is reported, the other still written.
    EXPECT_EQ(sposta(0, "01", "99", "").classiMancanti, QStringList{"99"});

    const QStringList prima = tabelleScritte();
    blocca(p.db);
    ASSERT_TRUE(DataProgetto->Misure.locate("n_mis", db::Value(1)));
    EXPECT_THROW(sposta(DataProgetto->Misure.currentKey(), "01", "02", "Strutture e finiture"), db::DatabaseError);
    EXPECT_EQ(tabelleScritte(), prima);
    EXPECT_EQ(DataProgetto->Misure.recordCount(), 1);
}

} // namespace
