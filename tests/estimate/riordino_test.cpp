// The archive reorganisation: the purges, the items pass, the rebuilt keys, its
// failure, and the button of the bill-of-quantities page with its questions.

#include "progetto_fixture.h"

#include "support/dialog_script.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/computo_page.h"
#include "estimate/ricalcolo.h"
#include "estimate/riordino.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QProgressBar>

using namespace esttest;
using ui::No;
using ui::Yes;

namespace {

class Riordino : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), p.db);
        p.intestazione(true, 10);
        p.classe("01", "Scavi", 22);
        p.classe("02", "Murature", 10);
        p.articolo("A.1", 10, "Scavo");
        p.articolo("B.2", 4, "Muro");
        p.articolo("C.3", 7, "Intonaco"); // no item row left after the purge
        // A.1 in two classes; the second class written with blanks around its code.
        riga("01A.1", "A.1", "01", 9, 2, 18, "vecchia");
        riga("xxA.1", "A.1", " 02 ", 8, 3, 24, "vecchia");
        riga("02B.2", "B.2", "02", 4, 5, 20, "vecchia");
        riga("01C.3", "C.3", "01", 7, 0, 0, "vecchia"); // zero quantity: purged
        riga("01", "", "01", 1, 1, 1, "");              // no code: purged
        // The item row of an additional act: no code, a schedule phase, progress data.
        DataFixture::exec(p.db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, numcrono, tot_arti_i, quan_tot_i, "
                                "quan_per_f, tot_arti_f, desabb1) VALUES ('', '', '', 3, 1500, 0, 40, 600, 'Atto 1')");
        p.misura("01", "A.1", 1, "2", 2);
        p.misura(" 02 ", "A.1", 1, "3", 3);
        p.misura("01", "C.3", 1, "0", 0);                   // stays, without its row
        p.misura("01", "", 2, "5", 5);                      // no code: purged
        DataFixture::exec(p.db, "UPDATE misure SET ripcod = 'sbagliato' WHERE riparto = ' 02 '");
        DataFixture::exec(p.db, "INSERT INTO misure (ripcod, codice, riparto, n_mis, prodotto) VALUES ('x', NULL, '01', 3, 1)");
    }

    void riga(const QString& ripcod, const QString& codice, const QString& classe, double prezzo, double quantita,
              double importo, const QString& annotazion)
    {
        DataFixture::exec(p.db, QStringLiteral("INSERT INTO TOTARTICOLI (ripcod, codice, riparto, prezzo_app, quan_tot_i, "
                                               "tot_arti_i, annotazion, descri, numcrono) VALUES (%1, %2, %3, %4, %5, %6, %7, 'x', 0)")
                                    .arg(q(ripcod), q(codice), q(classe), num(prezzo), num(quantita), num(importo),
                                         q(annotazion)));
    }

    // The state of the tables, to compare before and after a run that must change nothing.
    QStringList fotografia() const
    {
        return righe(p.db, "SELECT * FROM TOTARTICOLI ORDER BY idx") + righe(p.db, "SELECT * FROM misure ORDER BY idx") +
               righe(p.db, "SELECT * FROM articoli ORDER BY idx") + righe(p.db, "SELECT * FROM lotti ORDER BY idx");
    }

    void verificaRiordinato() const
    {
        // Purges: no measurement without a code, no row without a code or with quantity 0, but the act's row.
        EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM misure WHERE codice = '' OR codice IS NULL"), 0);
        EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM misure"), 3);
        EXPECT_EQ(righe(p.db, "SELECT codice, riparto FROM TOTARTICOLI ORDER BY idx"),
                  (QStringList{"A.1|01", "A.1|02", "B.2|02", "|"}));
        EXPECT_EQ(righe(p.db, "SELECT numcrono, tot_arti_i, quan_per_f, tot_arti_f, desabb1 FROM TOTARTICOLI "
                              "WHERE codice = ''"),
                  (QStringList{"3|1500.0|40.0|600.0|Atto 1"}));
        // Keys: the class code trimmed, in the row's class too, then the item code.
        EXPECT_EQ(righe(p.db, "SELECT ripcod FROM TOTARTICOLI ORDER BY idx"), (QStringList{"01A.1", "02A.1", "02B.2", ""}));
        EXPECT_EQ(righe(p.db, "SELECT ripcod FROM misure ORDER BY idx"), (QStringList{"01A.1", "02A.1", "01C.3"}));
        // Items: the sums over all their rows, compared with SQL's own aggregation.
        EXPECT_EQ(righe(p.db, "SELECT a.codice, a.quan_tot_i = COALESCE(s.q, 0), a.tot_arti_i = COALESCE(s.t, 0) "
                              "FROM articoli a LEFT JOIN (SELECT codice, TOTAL(quan_tot_i) q, TOTAL(tot_arti_i) t "
                              "FROM TOTARTICOLI GROUP BY codice) s ON s.codice = a.codice ORDER BY a.codice"),
                  (QStringList{"A.1|1|1", "B.2|1|1", "C.3|1|1"}));
        EXPECT_DOUBLE_EQ(p.articoloQuantita("A.1"), 5);
        // Its first row takes its price 10 and with it its amount: 2 x 10 + 3 x 8.
        EXPECT_DOUBLE_EQ(p.rigaImporto("01A.1"), 20);
        EXPECT_DOUBLE_EQ(p.articoloImporto("A.1"), 44);
        // The classes from their rows, the one written with blanks counted in its class, each with
        // its VAT; the project's totals from the classes.
        EXPECT_EQ(righe(p.db, "SELECT num, importo, impoiva FROM lotti ORDER BY num"),
                  (QStringList{"01|20.0|4.4", "02|44.0|4.4"}));
        EXPECT_EQ(righe(p.db, "SELECT TOT_COMP, TOTAIVA, TOTALE1 FROM progetto"), (QStringList{"64.0|8.8|72.8"}));
        EXPECT_DOUBLE_EQ(p.articoloQuantita("C.3"), 0);
        // Only the first row of an item takes its price and description, and its class's description.
        EXPECT_EQ(righe(p.db, "SELECT prezzo_app, annotazion, descri FROM TOTARTICOLI WHERE codice <> '' ORDER BY idx"),
                  (QStringList{"10.0|Scavo per esteso|Scavi", "8.0|vecchia|x", "4.0|Muro per esteso|Murature"}));
    }

    DataFixture fx;
    Progetto p;
};

TEST_F(Riordino, PurgesKeepsTheActsRowRebuildsKeysAndItemTotals)
{
    std::vector<int> posizioni;
    const EsitoRiordino esito = RiordinoArchivi(p.db, [&](int v) { posizioni.push_back(v); });
    ASSERT_TRUE(esito.riuscito) << esito.errore.toStdString();
    verificaRiordinato();
    EXPECT_FALSE(DataLotti->ZProge.connected());
    // Two filled bars, then every row of the three passes moves it on, within the maximum.
    ASSERT_GE(posizioni.size(), 4u);
    EXPECT_EQ((std::vector<int>(posizioni.begin(), posizioni.begin() + 4)),
              (std::vector<int>{0, kMassimoRiordino, 0, kMassimoRiordino}));
    const size_t passi = 3 /*items*/ + 4 /*item rows*/ + 3 /*measurements*/;
    EXPECT_EQ(posizioni.size(), 4u + 3u + passi);
    for (int v : posizioni) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, kMassimoRiordino);
    }
}

TEST_F(Riordino, RunningItTwiceChangesNothingMore)
{
    ASSERT_TRUE(RiordinoArchivi(p.db).riuscito);
    const QStringList prima = fotografia();
    ASSERT_TRUE(RiordinoArchivi(p.db).riuscito);
    EXPECT_EQ(fotografia(), prima);
}

TEST_F(Riordino, TheBarStartsAgainWhenFull)
{
    for (int i = 0; i < 40; ++i)
        p.articolo(QStringLiteral("Z.%1").arg(i), 1);
    std::vector<int> posizioni;
    ASSERT_TRUE(RiordinoArchivi(p.db, [&](int v) { posizioni.push_back(v); }).riuscito);
    int precedente = 0, ripartenze = 0;
    for (size_t i = 5; i < 5 + 43; ++i) { // the items pass
        if (posizioni[i] < precedente)
            ++ripartenze;
        EXPECT_LE(posizioni[i], kMassimoRiordino);
        precedente = posizioni[i];
    }
    EXPECT_EQ(ripartenze, 1);
}

TEST_F(Riordino, AnErrorIsReportedAndLeavesTheProjectAsItWas)
{
    const QStringList prima = fotografia();
    DataFixture::exec(p.db, "CREATE TRIGGER blocca BEFORE UPDATE ON articoli BEGIN SELECT RAISE(ABORT, 'articoli bloccati'); END");
    const EsitoRiordino esito = RiordinoArchivi(p.db);
    EXPECT_FALSE(esito.riuscito);
    EXPECT_TRUE(esito.errore.contains("articoli bloccati")) << esito.errore.toStdString();
    EXPECT_EQ(fotografia(), prima);
    EXPECT_FALSE(DataLotti->ZProge.connected());

    // A project file that does not exist is an error too, and no file is made.
    const QString manca = fx.folder.path() + "/Progetti/NO/progetto.sdb";
    EXPECT_FALSE(RiordinoArchivi(manca).riuscito);
    EXPECT_FALSE(QFileInfo::exists(manca));
}

// The building of a project from a lot reorganises the active project first: the
// project module's tables on that file show its rows as they now stand, so that
// their next post writes no purged row or old total back.
TEST_F(Riordino, TheProjectModuleOnTheFileShowsWhatItNowHolds)
{
    DaiDirProge(p.db);
    ASSERT_TRUE(DataProgetto->Totarti.active());
    ASSERT_TRUE(RiordinoArchivi(p.db).riuscito);
    verificaRiordinato();
    db::Table& articoli = DataProgetto->Articoli;
    ASSERT_TRUE(articoli.locate("codice", db::Value("A.1")));
    EXPECT_DOUBLE_EQ(articoli.fieldByName("tot_arti_i").asFloat(), 44);
    EXPECT_DOUBLE_EQ(articoli.fieldByName("quan_tot_i").asFloat(), 5);
    db::Table& lotti = DataProgetto->Lotti;
    ASSERT_TRUE(lotti.locate("num", db::Value("01")));
    EXPECT_DOUBLE_EQ(lotti.fieldByName("importo").asFloat(), 20);

    // A post through the module writes one column, and the reorganised totals stay.
    lotti.edit();
    lotti.fieldByName("descri").setAsString("Scavi e rinterri");
    lotti.post();
    EXPECT_EQ(righe(p.db, "SELECT num, descri, importo FROM lotti ORDER BY num"),
              (QStringList{"01|Scavi e rinterri|20.0", "02|Murature|44.0"}));
    EXPECT_FALSE(DataLotti->ZProge.connected());
}

// Amounts stored by an older version, its quantity times its price unrounded:
// the reorganisation leaves every row at its cent and every sum of them.
TEST(RiordinoAlCentesimo, EveryRowAtItsCentAndTheItemsAndClassesTheirSums)
{
    DataFixture fx;
    Progetto p{fx.makeProject("PC")};
    archivi::setProgettoAttivo(QString(), p.db);
    p.alCentesimo(true);
    DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = (SELECT TOTAL(prodotto) FROM misure m "
                            "WHERE m.ripcod = TOTARTICOLI.ripcod), tot_arti_i = prezzo_app * (SELECT TOTAL(prodotto) "
                            "FROM misure m WHERE m.ripcod = TOTARTICOLI.ripcod)");
    DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = (SELECT TOTAL(quan_tot_i) FROM TOTARTICOLI t WHERE "
                            "t.codice = articoli.codice), tot_arti_i = (SELECT TOTAL(tot_arti_i) FROM TOTARTICOLI t WHERE "
                            "t.codice = articoli.codice)");
    DataFixture::exec(p.db, "UPDATE lotti SET importo = (SELECT TOTAL(tot_arti_i) FROM TOTARTICOLI t WHERE "
                            "t.riparto = lotti.num)");
    ASSERT_TRUE(RiordinoArchivi(p.db).riuscito);
    p.verificaTotali();
    EXPECT_DOUBLE_EQ(p.rigaImporto("0101.A04.B12.005.a"), 41.16);
    EXPECT_DOUBLE_EQ(p.articoloImporto("25.A15.C60.010.XYZ"), centesimo::kTrasporto);
    EXPECT_DOUBLE_EQ(p.classeImporto("01"), centesimo::kClasse1);
    EXPECT_DOUBLE_EQ(p.classeIva("02"), 100.26);
}

// A class code stored with a trailing blank in an item row and its measurements,
// as an older archive may hold it: the reorganisation trims it in the row's class
// as in its key, so the row stays in its class, and the project's totals are
// those of the classes it rebuilds; the recomputation after it finds every row.
TEST(RiordinoClasseConSpazio, TheRowStaysInItsClassAndTheProjectTotalsFollowTheClasses)
{
    DataFixture fx;
    Progetto p{fx.makeProject("PC")};
    archivi::setProgettoAttivo(QString(), p.db);
    p.alCentesimo(true);
    p.classe("03", "Impianti elettrici", 10);
    p.articolo("15.P04.A10.010.XYZ", 18.35, "Tubo in PVC rigido\nposato sotto traccia");
    p.articolo("15.P05.B20.005.AB", 42.70, "Quadro di distribuzione\nda parete a 12 moduli");
    p.riga("03", "15.P04.A10.010.XYZ", 18.35);
    p.misura("03", "15.P04.A10.010.XYZ", 1, "12,50 x 2", 25);
    p.riga("03 ", "15.P05.B20.005.AB", 42.70);
    p.misura("03 ", "15.P05.B20.005.AB", 1, "3", 3);
    p.misura("03 ", "15.P05.B20.005.AB", 2, "-0,50", -0.5);
    ASSERT_TRUE(RicalcolaLotti(p.db));
    // What the measurements window had stored for the class, the row counted in it.
    const double classe03 = importoRiga(25, 18.35) + importoRiga(2.5, 42.70); // 458.75 + 106.75
    DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = 2.5, tot_arti_i = 106.75 WHERE riparto = '03 '");
    DataFixture::exec(p.db, "UPDATE lotti SET importo = " + num(classe03) + ", impoiva = 56.55 WHERE num = '03'");
    DataFixture::exec(p.db, "UPDATE progetto SET TOT_COMP = 1, TOTAIVA = 2, TOTALE1 = 3");

    ASSERT_TRUE(RiordinoArchivi(p.db).riuscito);
    EXPECT_EQ(righe(p.db, "SELECT riparto, ripcod FROM TOTARTICOLI WHERE codice LIKE '15.%' ORDER BY idx"),
              (QStringList{"03|0315.P04.A10.010.XYZ", "03|0315.P05.B20.005.AB"}));
    EXPECT_EQ(righe(p.db, "SELECT riparto, ripcod FROM misure WHERE codice LIKE '15.%' ORDER BY idx"),
              (QStringList{"03|0315.P04.A10.010.XYZ", "03|0315.P05.B20.005.AB", "03|0315.P05.B20.005.AB"}));
    EXPECT_DOUBLE_EQ(p.classeImporto("03"), classe03);
    p.verificaTotali();
    p.verificaComputo();
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT TOT_COMP FROM progetto"),
                     centesimo::kClasse1 + centesimo::kClasse2 + classe03);

    // The recomputation that follows keeps the row in its class.
    ASSERT_TRUE(RicalcolaLotti(p.db));
    EXPECT_DOUBLE_EQ(p.classeImporto("03"), classe03);
    p.verificaComputo();
}

// ---- the button of the bill-of-quantities page

class BottoneRiordino : public Riordino {
protected:
    void SetUp() override
    {
        Riordino::SetUp();
        DaiDirProge(p.db);
        pagina = new ComputoPage(&contenitore);
        contenitore.show();
    }
    void TearDown() override { delete pagina; }

    const QString domanda = QStringLiteral("Conveniente fare backup progetto prima di procedere.\n\r"
                                           "Procedo col riordino degli Archivi?");
    ScriptedDialogs dialogs;
    QWidget contenitore;
    ComputoPage* pagina = nullptr;
};

TEST_F(BottoneRiordino, NoChangesNothing)
{
    const QStringList prima = fotografia();
    dialogs->expectConfirmation(domanda, No);
    dialogs->expectInfo("Riordino Archivi cancellato.");
    pagina->SpeedButton78->click();
    EXPECT_EQ(fotografia(), prima);
    EXPECT_FALSE(pagina->Panel428->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BottoneRiordino, YesReorganisesAndReopensTheProject)
{
    dialogs->expectConfirmation(domanda, Yes);
    dialogs->expectInfo("Riordino terminato");
    pagina->SpeedButton78->click();
    verificaRiordinato();
    EXPECT_FALSE(pagina->Panel428->isVisible());
    EXPECT_FALSE(DataLotti->ZProge.connected());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(pagina->ProgressBar4->maximum(), kMassimoRiordino);
    EXPECT_EQ(pagina->ProgressBar4->minimum(), 0);
    EXPECT_TRUE(pagina->ProgressBar4->isTextVisible());
    EXPECT_EQ(pagina->ProgressBar4->palette().color(QPalette::Highlight), QColor(Qt::blue));
    // The shown tables hold the rebuilt rows.
    ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value("A.1")));
    EXPECT_DOUBLE_EQ(DataProgetto->Articoli.fieldByName("tot_arti_i").asFloat(), 44);
}

TEST_F(BottoneRiordino, AnErrorIsShownAsAnErrorAndEverythingIsRestored)
{
    const QStringList prima = fotografia();
    DataFixture::exec(p.db, "CREATE TRIGGER blocca BEFORE UPDATE ON TOTARTICOLI BEGIN SELECT RAISE(ABORT, 'righe bloccate'); END");
    dialogs->expectConfirmation(domanda, Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Warning, "righe bloccate", ui::Ok);
    pagina->SpeedButton78->click();
    EXPECT_EQ(fotografia(), prima);
    EXPECT_FALSE(pagina->Panel428->isVisible());
    EXPECT_FALSE(DataLotti->ZProge.connected());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(DataProgetto->Articoli.active());
}

} // namespace
