// The totals of item rows, items and classes rebuilt from the measurements,
// over the datasets of a project without any window.

#include "progetto_fixture.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/totali.h"

using namespace esttest;

namespace {

class Totali : public ::testing::Test {
protected:
    // Each test starts from a new project file, then adds its own header, classes, items, item
    // rows and measurements through the fixture.
    void SetUp() override { p.db = fx.makeProject("P1"); }

    // The recomputation's view of the project: its own connection, no link, no filter.
    TabelleTotali apri()
    {
        // The shared ZProge connection is pointed at this project before the three tables are
        // opened, so they read this file; the returned set lists connection, items, item rows and
        // classes in that order.
        ConnettiDatabase(DataLotti->ZProge, p.db);
        for (db::Table* t : {&DataLotti->Articoli, &DataLotti->Totarti, &DataLotti->Lotti})
            t->open();
        return {&DataLotti->ZProge, &DataLotti->Articoli, &DataLotti->Totarti, &DataLotti->Lotti};
    }

    DataFixture fx;
    Progetto p;
};

TEST_F(Totali, TwoMeasurementsOfOneAtTenOhOneGiveTheVatOfTheClassAmount)
{
    p.intestazione(true, 10);
    p.classe("01", "Opere edili", 22);
    p.articolo("A.1", 10.01);
    p.riga("01", "A.1", 10.01);
    p.misura("01", "A.1", 1, "1", 1);
    p.misura("01", "A.1", 2, "1", 1);
    // The three lists name what to rebuild: item-row keys (class code then item code, "01" +
    // "A.1"), item codes and class codes.
    const EsitoTotali e = AggiornaTotali(apri(), {{"01A.1"}, {"A.1"}, {"01"}});
    EXPECT_TRUE(e.completo());
    EXPECT_DOUBLE_EQ(p.rigaQuantita("01A.1"), 2.0);
    EXPECT_DOUBLE_EQ(p.rigaImporto("01A.1"), 20.02);
    EXPECT_DOUBLE_EQ(p.articoloQuantita("A.1"), 2.0);
    EXPECT_DOUBLE_EQ(p.articoloImporto("A.1"), 20.02);
    EXPECT_DOUBLE_EQ(p.classeImporto("01"), 20.02);
    // 22 % of 20.02 is 4.4044: 4.41, where the VAT of each measurement added up would give 4.42.
    EXPECT_DOUBLE_EQ(p.classeIva("01"), 4.41);
    p.verificaTotali();
}

// With the project not divided by class, the class's 22 is ignored and the project's 10 applies:
// 10 % of 20.02 through ArrotondaCentesimo is expected as 2.01.
TEST_F(Totali, AnUndividedProjectTakesTheProjectRate)
{
    p.intestazione(false, 10);
    p.classe("A", "Unica", 22);
    p.articolo("B", 10.01);
    p.riga("A", "B", 10.01);
    p.misura("A", "B", 1, "2", 2);
    AggiornaTotali(apri(), {{"AB"}, {"B"}, {"A"}});
    EXPECT_DOUBLE_EQ(p.classeImporto("A"), 20.02);
    EXPECT_DOUBLE_EQ(p.classeIva("A"), ArrotondaCentesimo(0.1 * 20.02));
    EXPECT_DOUBLE_EQ(p.classeIva("A"), 2.01);
    p.verificaTotali();
}

TEST_F(Totali, TheItemAddsItsRowsOfEveryClassAndTheClassCountsOnlyRowsWithACode)
{
    p.intestazione(true, 0);
    p.classe("01", "Uno", 10);
    p.classe("02", "Due", 4);
    p.articolo("X", 3.5);
    p.articolo("Y", 2);
    p.riga("01", "X", 3.5);
    p.riga("02", "X", 3.5);
    p.riga("01", "Y", 2);
    p.misura("01", "X", 1, "2", 2);
    p.misura("01", "X", 2, "-0,5", -0.5);
    p.misura("02", "X", 1, "4", 4);
    p.misura("01", "Y", 1, "10", 10);
    // An additional act's row: no item code, left out of the class amount.
    DataFixture::exec(p.db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i) VALUES ('01', '', '01', 1000)");
    const EsitoTotali e = AggiornaTotali(apri(), {{"01X", "02X", "01Y"}, {"X", "Y"}, {"01", "02"}});
    EXPECT_TRUE(e.completo());
    EXPECT_DOUBLE_EQ(p.articoloQuantita("X"), 5.5);
    EXPECT_DOUBLE_EQ(p.articoloImporto("X"), 5.5 * 3.5);
    EXPECT_DOUBLE_EQ(p.classeImporto("01"), 1.5 * 3.5 + 20);
    EXPECT_DOUBLE_EQ(p.classeIva("02"), ArrotondaCentesimo(0.04 * 14));
    // The act's row has key "01", the same as the class code, and is not in the row list, so its
    // 1000 stays.
    EXPECT_DOUBLE_EQ(p.rigaImporto("01"), 1000); // untouched
}

TEST_F(Totali, ARowWithoutMeasurementsGetsZero)
{
    p.intestazione(true, 0);
    p.classe("01", "Uno", 22);
    p.articolo("X", 7);
    p.riga("01", "X", 7);
    // Stale totals are planted first, so the zeros below show that a row with no measurement is
    // overwritten rather than skipped.
    DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = 9, tot_arti_i = 63; UPDATE articoli SET quan_tot_i = 9;"
                            "UPDATE lotti SET importo = 63, impoiva = 13.86");
    AggiornaTotali(apri(), {{"01X"}, {"X"}, {"01"}});
    EXPECT_EQ(p.rigaQuantita("01X"), 0.0);
    EXPECT_EQ(p.articoloQuantita("X"), 0.0);
    EXPECT_EQ(p.classeImporto("01"), 0.0);
    EXPECT_EQ(p.classeIva("01"), 0.0);
}

TEST_F(Totali, RowsNotFoundAreReportedAndTheOthersStillWritten)
{
    p.intestazione(true, 0);
    p.classe("01", "Uno", 22);
    p.articolo("X", 1);
    p.riga("01", "X", 1);
    p.misura("01", "X", 1, "3", 3);
    // Each list reports its own unknown codes, and the known ones in the same call are still
    // written.
    const EsitoTotali e = AggiornaTotali(apri(), {{"99X", "01X"}, {"Z", "X"}, {"99", "01"}});
    EXPECT_EQ(e.righeMancanti, QStringList{"99X"});
    EXPECT_EQ(e.articoliMancanti, QStringList{"Z"});
    EXPECT_EQ(e.classiMancanti, QStringList{"99"});
    p.verificaTotali();
}

TEST_F(Totali, CodesWithQuotesAreValuesNotSql)
{
    p.intestazione(true, 0);
    p.classe("0'1", "Apice", 10);
    p.articolo("X' OR '1'='1", 2);
    p.riga("0'1", "X' OR '1'='1", 2);
    p.misura("0'1", "X' OR '1'='1", 1, "5", 5);
    // The quoted codes must match only their own rows; were they spliced into the SQL text, the
    // item code would match every row.
    const EsitoTotali e = AggiornaTotali(apri(), {{"0'1X' OR '1'='1"}, {"X' OR '1'='1"}, {"0'1"}});
    EXPECT_TRUE(e.completo());
    EXPECT_DOUBLE_EQ(p.classeImporto("0'1"), 10);
    p.verificaTotali();
}

// Only the exact value 'S' marks a divided project; lowercase, padded, empty and 'N' do not, while
// IVA1 is read in every case.
TEST(RegolaIvaDiProgetto, OnlyExactlySIsDivided)
{
    DataFixture fx;
    const QString db = fx.makeProject("P2");
    ConnettiDatabase(DataLotti->ZProge, db);
    EXPECT_FALSE(leggiRegolaIva(DataLotti->ZProge).divisa); // no row at all
    for (const char* v : {"s", " S", "S ", "", "N"}) {
        DataFixture::exec(db, QStringLiteral("DELETE FROM progetto; INSERT INTO progetto (DIV_RIPART, IVA1) VALUES ('%1', 4)")
                                  .arg(QString::fromLatin1(v)));
        const RegolaIva r = leggiRegolaIva(DataLotti->ZProge);
        EXPECT_FALSE(r.divisa) << v;
        EXPECT_EQ(r.iva1, 4);
    }
    DataFixture::exec(db, "UPDATE progetto SET DIV_RIPART = 'S'");
    EXPECT_TRUE(leggiRegolaIva(DataLotti->ZProge).divisa);
    // ZProge is shared by the data module, so it is disconnected before other tests reuse it.
    DataLotti->ZProge.disconnect();
}

} // namespace

namespace {

TEST_F(Totali, EachRowTakesItsAmountToTheCentAndTheClassesAndItemsSumThem)
{
    p.alCentesimo(true);
    QStringList righe, articoli;
    // Each result line is "ripcod|codice": the first field is the row key and the second the item
    // code, added only once even when it appears in both classes.
    for (const QString& r : esttest::righe(p.db, "SELECT ripcod, codice FROM TOTARTICOLI ORDER BY idx")) {
        righe << r.section('|', 0, 0);
        if (!articoli.contains(r.section('|', 1, 1)))
            articoli << r.section('|', 1, 1);
    }
    const EsitoTotali e = AggiornaTotali(apri(), {righe, articoli, {"01", "02"}});
    EXPECT_TRUE(e.completo());
    p.verificaTotali();
    EXPECT_DOUBLE_EQ(p.rigaImporto("0101.A04.B12.005.a"), 41.16);  // 41.16255
    EXPECT_DOUBLE_EQ(p.rigaImporto("01NP.TOS24_01.A00.B005"), 1.01); // 1.005
    EXPECT_DOUBLE_EQ(p.rigaImporto("0125.A15.C60.010.XYZ"), 0.63);  // 0.625
    EXPECT_DOUBLE_EQ(p.rigaImporto("0201.A02.A10.005.a"), -13.87);  // -13.8726: deductions beyond the additions
    EXPECT_DOUBLE_EQ(p.articoloImporto("25.A15.C60.010.XYZ"), centesimo::kTrasporto);
    EXPECT_DOUBLE_EQ(p.classeImporto("01"), centesimo::kClasse1);
    EXPECT_DOUBLE_EQ(p.classeIva("01"), 9.42);
    EXPECT_DOUBLE_EQ(p.classeImporto("02"), centesimo::kClasse2);
    EXPECT_DOUBLE_EQ(p.classeIva("02"), 100.26);
}

} // namespace
