// The tab "Variazione Prezzi " and the window of the new price list: controls,
// the three modes with their questions, the refusals and a missing price list,
// each run checked against the totals recomputed from the measurements.

#include "progetto_fixture.h"

#include "support/dialog_script.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/var_prezzi_l_window.h"
#include "estimate/variazione_prezzi_page.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace esttest;
using ui::No;
using ui::Yes;

namespace {

// Drives the price-variation tab and the new-list window through their handlers and scripted
// dialogs. Each test queues the expected confirmations and messages in ScriptedDialogs, clicks,
// then reads prices and amounts back with SQL and checks them with verificaTotali. The fixture
// builds a project with three items in two classes and measurements that feed the class-row
// quantities. It also registers a price list in the system database and creates the page with its
// phase label and progress bar. A completed run is recognised by the Speed2Click hook, and the
// tests that run the page end by checking it is back at rest. These four strings are the exact
// confirmation questions of the manual, percentage and list modes and of a replacement.
const QString kManuale = QStringLiteral("Confermi l'aggiornamento prezzi manuale ?");
const QString kPercentuale = QStringLiteral("Confermi l'aggiornamento prezzi percentuale ?");
const QString kListino = QStringLiteral("Confermi l'aggiornamento prezzi di progetto da nuovo Listino ?");
const QString kSostituisci =
    QStringLiteral("Vuoi sostituire l'Articolo di progetto selezionato con quello selezionato nel Listino?");

class PaginaVariazione : public ::testing::Test {
protected:
    void SetUp() override
    {
        fx.makeSystem();
        p.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), p.db);
        p.intestazione(true, 10);
        p.classe("01", "Uno", 22);
        p.classe("02", "Due", 10);
        p.articolo("A.1", 19.99, "Scavo");
        p.articolo("B.1", 10.00, "Rinterro");
        p.articolo("C.1", 1.15, "Trasporto");
        p.riga("01", "A.1", 19.99);
        p.riga("02", "A.1", 19.99);
        p.riga("01", "B.1", 10.00);
        p.riga("02", "C.1", 1.15);
        // The measurements give A.1 quantities 3 and 2 (5 in all), B.1 quantities 5 and -1.5
        // (3.5), and C.1 a quantity of 1.
        p.misura("01", "A.1", 1, "3", 3);
        p.misura("02", "A.1", 1, "2", 2);
        p.misura("01", "B.1", 1, "5", 5);
        p.misura("01", "B.1", 2, "-1,5", -1.5); // a deduction
        p.misura("02", "C.1", 1, "1", 1);
        // An additional act's row without an item code.
        DataFixture::exec(p.db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, prezzo_app) VALUES ('01', '', '01', 7)");
        // Each class row's quantity is the sum of its measurements' products, and its amount
        // starts at zero. So a non-zero amount only appears after a run, and TOTAL yields 0.0 for
        // a row with no measurements.
        DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = (SELECT TOTAL(prodotto) FROM misure m "
                                "WHERE m.ripcod = TOTARTICOLI.ripcod), tot_arti_i = 0");
        // Item quantities are summed from the class rows, so this statement must run after the one
        // above.
        DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = (SELECT TOTAL(quan_tot_i) FROM TOTARTICOLI t "
                                "WHERE t.codice = articoli.codice)");
        listino = fx.makePriceList("NUOVO");
        // The list holds a replacement A.9, a new price for B.1, and a row whose code is three
        // spaces, used for the empty-code refusal.
        for (const char* r : {"('A.9', 'Scavo nuovo', 'Scavo nuovo per esteso', 25.5, 'mc', 20)",
                              "('B.1', 'Rinterro', 'Rinterro per esteso', 12.25, 'mc', 9)",
                              "('   ', 'Vuoto', 'Vuoto', 1, 'mc', 1)"})
            DataFixture::exec(listino, QStringLiteral("INSERT INTO elenco (CODICE, DESABB1, ANNOTAZION, PREZZO_APP, "
                                                      "UNITA_MIS, COSTO) VALUES ") + r);
        // Registers the list in the system database's listini, with its file path in percolis. The
        // missing-list test later changes that path.
        DataFixture::exec(fx.folder.path() + "/Bin/sistema.sdb",
                          "INSERT INTO listini (cod, nome, percolis) VALUES ('NUOVO', 'Nuovo', " + q(listino) + ")");
        DirSistema();
        DaiDirProge(p.db);
        // VarPrezziLF is a global window pointer. TearDown deletes it and sets it back to null.
        VarPrezziLF = new TVarPrezziLF;
        fase = new QLabel(&contenitore);
        barra = new QProgressBar(&contenitore);
        pagina = new VariazionePrezziPage(&contenitore, fase, barra);
        // Counts calls to the recompute hook. The count stays 0 for each declined or refused run
        // and rises by one for each completed run.
        pagina->Speed2Click = [this] { ++ricalcoli; };
    }
    void TearDown() override
    {
        delete pagina;
        delete VarPrezziLF;
        VarPrezziLF = nullptr;
    }
    double prezzo(const char* codice) const
    {
        return reale(p.db, QStringLiteral("SELECT prezzo_app FROM articoli WHERE codice = '%1'").arg(codice));
    }
    // This is the resting state each run must return to, refused runs included: phase label
    // "Pausa", bar at zero, both the list connection and the lots connection closed, and no
    // override cursor left.
    void aRiposo() const
    {
        EXPECT_EQ(fase->text(), "Pausa");
        EXPECT_EQ(barra->value(), 0);
        EXPECT_FALSE(Datagen->ZDatiDati.connected());
        EXPECT_FALSE(DataLotti->ZProge.connected());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Sets the mode index and then calls the click handler explicitly.
    void scegli(int i)
    {
        pagina->RadioGroup8->setItemIndex(i);
        pagina->RadioGroup8Click();
    }

    DataFixture fx;
    Progetto p;
    QString listino;
    ScriptedDialogs dialogs;
    QWidget contenitore;
    QLabel* fase = nullptr;
    QProgressBar* barra = nullptr;
    VariazionePrezziPage* pagina = nullptr;
    int ricalcoli = 0;
};

TEST_F(PaginaVariazione, HasEveryControlByNameAndKind)
{
    VariazionePrezziPage& g = *pagina;
    EXPECT_EQ(g.RadioGroup8, g.findChild<ui::RadioGroup*>("RadioGroup8"));
    EXPECT_EQ(g.BitBtn1, g.findChild<QPushButton*>("BitBtn1"));
    EXPECT_EQ(g.DBGrid14, g.findChild<ui::DBGrid*>("DBGrid14"));
    EXPECT_EQ(g.DBMemo7, g.findChild<ui::DBMemo*>("DBMemo7"));
    EXPECT_EQ(g.DBEdit105, g.findChild<ui::DBEdit*>("DBEdit105"));
    EXPECT_EQ(g.Panel104, g.findChild<ui::Panel*>("Panel104"));
    EXPECT_EQ(g.Edit2, g.findChild<QLineEdit*>("Edit2"));
    EXPECT_EQ(g.Panel430, g.findChild<ui::Panel*>("Panel430"));
    EXPECT_EQ(g.DBNavigatorVarPrezzi, g.findChild<ui::DBNavigator*>("DBNavigatorVarPrezzi"));
    EXPECT_EQ(g.BitBtn1->text(), "Conferma e Procedi");
    EXPECT_EQ(g.LabelRegola->text(),
              "Modificabile solo Descrizione e Prezzo Applicazione di tutti gli articoli - Modifiche non Annullabili");
    EXPECT_EQ(g.RadioGroup8->items(), (QStringList{"Manuale", "Percentuale", "Da Listino Aggiornato"}));
    EXPECT_EQ(g.RadioGroup8->columns(), 3);
    // The grid has four columns, and only the last one is editable.
    ASSERT_EQ(g.DBGrid14->columns().size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(g.DBGrid14->columns()[size_t(i)].readOnly) << i;
    EXPECT_FALSE(g.DBGrid14->columns()[3].readOnly);
    EXPECT_TRUE(g.DBGridListini->isReadOnly());
    EXPECT_EQ(fase->text(), "Pausa");
    EXPECT_EQ(barra->maximum(), 100);

    TVarPrezziLF& w = *VarPrezziLF;
    EXPECT_EQ(w.windowTitle(), "Variazione prezzi da nuovo Listino");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    for (auto [b, n] : {std::pair{w.SpeedButton1, "SpeedButton1"}, {w.SpeedButton2, "SpeedButton2"}, {w.SpeedButton3, "SpeedButton3"}})
        EXPECT_EQ(b, w.findChild<ui::SpeedButton*>(n));
    EXPECT_EQ(w.DBGrid1->columns().size(), 5u);
    EXPECT_EQ(w.DBGrid2->columns()[0].fieldName, "CODICE");
    // The window is at least as wide as Panel1's minimum width.
    EXPECT_GE(w.width(), w.Panel1->minimumWidth());
}

TEST_F(PaginaVariazione, ModeChoiceShowsPanelsAndLocksTheGrid)
{
    // Percentage mode shows Panel104, hides Panel430, and locks both the grid and the price
    // editor. List mode reverses the panels and unlocks the grid.
    scegli(1);
    EXPECT_FALSE(pagina->Panel104->isHidden());
    EXPECT_TRUE(pagina->Panel430->isHidden());
    EXPECT_TRUE(pagina->DBGrid14->isReadOnly());
    EXPECT_TRUE(pagina->DBEdit105->isReadOnly());
    scegli(2);
    EXPECT_TRUE(pagina->Panel104->isHidden());
    EXPECT_FALSE(pagina->Panel430->isHidden());
    EXPECT_FALSE(pagina->DBGrid14->isReadOnly());
    scegli(1);
    // Showing the tab again resets the page to manual mode and hides the percentage panel.
    pagina->TabSheet16Show();
    EXPECT_EQ(pagina->RadioGroup8->itemIndex(), 0);
    EXPECT_FALSE(pagina->DBMemo7->isReadOnly());
    EXPECT_TRUE(pagina->Panel104->isHidden());
}

TEST_F(PaginaVariazione, ManualPricesReachEveryTotal)
{
    db::Table& a = DataProgetto->Articoli;
    ASSERT_TRUE(a.locate("codice", db::Value(QStringLiteral("A.1"))));
    a.edit();
    // The price is edited in the dataset and not written by SQL, so only the confirmed run can
    // carry it to the totals.
    a.fieldByName("prezzo_app").setAsFloat(-3.5); // a negative price too
    // When the user declines, nothing is recomputed.
    dialogs->expectConfirmation(kManuale, No);
    pagina->BitBtn1Click();
    EXPECT_EQ(ricalcoli, 0);
    dialogs->expectConfirmation(kManuale, Yes);
    pagina->BitBtn1Click();
    EXPECT_EQ(ricalcoli, 1);
    // Worked: row 01A.1 has quantity 3, so 3 x -3.5 = -10.5. The item has 3 + 2 = 5, so -17.5.
    EXPECT_DOUBLE_EQ(p.rigaImporto("01A.1"), 3 * -3.5);
    EXPECT_DOUBLE_EQ(p.articoloImporto("A.1"), 5 * -3.5);
    p.verificaTotali();
    aRiposo();
}

TEST_F(PaginaVariazione, PercentageRoundsPricesAndReachesEveryTotal)
{
    scegli(1);
    // With the box empty, the run stops on the plain prompt and the price stays unchanged.
    dialogs->expectConfirmation(kPercentuale, Yes).expectPlain("immetti la percentuale..");
    pagina->BitBtn1Click();
    EXPECT_DOUBLE_EQ(prezzo("A.1"), 19.99);
    aRiposo();
    pagina->Edit2->setText("10");
    dialogs->expectConfirmation(kPercentuale, Yes);
    pagina->BitBtn1Click();
    EXPECT_DOUBLE_EQ(prezzo("A.1"), 21.99);
    EXPECT_DOUBLE_EQ(prezzo("B.1"), 11.00);
    EXPECT_DOUBLE_EQ(prezzo("C.1"), 1.27);
    // The class row 02A.1 carries the same new price as its item.
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT prezzo_app FROM TOTARTICOLI WHERE ripcod = '02A.1'"), 21.99);
    p.verificaTotali();
    aRiposo();
    pagina->Edit2->setText("-5");
    dialogs->expectConfirmation(kPercentuale, Yes);
    pagina->BitBtn1Click();
    // The -5 applies to the price that was already raised: 11.00 x 0.95 = 10.45.
    EXPECT_DOUBLE_EQ(prezzo("B.1"), 10.45);
    p.verificaTotali();
}

// Declared here because the test below uses it before its definition.
QStringList importiScritti(const QString& db);

// A cut of 100 per cent or more would make every price nil or negative: typed
// into the box and confirmed, it is refused in Italian and nothing is written.
TEST_F(PaginaVariazione, APercentageOfMinusHundredOrLessIsRefusedAndWritesNothing)
{
    // The container is shown so that real mouse clicks and typed keys reach the widgets.
    contenitore.show();
    QTest::mouseClick(pagina->RadioGroup8->button(1), Qt::LeftButton);
    ASSERT_EQ(pagina->RadioGroup8->itemIndex(), 1);
    // A snapshot of every written price and amount plus the project row, compared before and after
    // each attempt.
    auto scritto = [&] { return importiScritti(p.db) + righe(p.db, "SELECT * FROM progetto"); };
    const QStringList prima = scritto();
    for (const char* digitata : {"-100", "-150", "-1000"}) {
        SCOPED_TRACE(digitata);
        pagina->Edit2->clear();
        QTest::keyClicks(pagina->Edit2, digitata);
        dialogs->expectConfirmation(kPercentuale, Yes);
        // Each value at or below -100 is refused with an error after the confirmation.
        dialogs->expectMessageContaining(ui::MessageKind::Error, "La percentuale deve essere maggiore di -100", ui::Ok);
        QTest::mouseClick(pagina->BitBtn1, Qt::LeftButton);
        ASSERT_TRUE(dialogs->done());
        EXPECT_EQ(scritto(), prima);
        EXPECT_EQ(ricalcoli, 0);
        aRiposo();
    }
    // Just above the limit it is a cut like any other: 10.00 less 99 per cent is 0.10.
    pagina->Edit2->clear();
    QTest::keyClicks(pagina->Edit2, "-99");
    dialogs->expectConfirmation(kPercentuale, Yes);
    QTest::mouseClick(pagina->BitBtn1, Qt::LeftButton);
    ASSERT_TRUE(dialogs->done());
    EXPECT_DOUBLE_EQ(prezzo("B.1"), 0.10);
    EXPECT_EQ(ricalcoli, 1);
    p.verificaTotali();
}

TEST_F(PaginaVariazione, MissingPriceListIsToldAndChangesNothing)
{
    // An empty path gives the "non ha percorso" message. The refresh makes the system dataset read
    // the changed row.
    DataFixture::exec(fx.folder.path() + "/Bin/sistema.sdb", "UPDATE listini SET percolis = ''");
    DataSistema->Listini.refresh();
    scegli(2);
    dialogs->expectConfirmation(kListino, Yes).expectMessageContaining(ui::MessageKind::Plain, "non ha percorso", ui::Ok);
    pagina->BitBtn1Click();
    // A path to a file that does not exist gives the "Listino inesistente" message with that path.
    const QString altrove = fx.folder.path() + "/Listini/MANCA/datigenerali.sdb";
    DataFixture::exec(fx.folder.path() + "/Bin/sistema.sdb", "UPDATE listini SET percolis = " + q(altrove));
    DataSistema->Listini.refresh();
    dialogs->expectConfirmation(kListino, Yes).expectPlain("Listino inesistente sul disco : " + altrove);
    pagina->BitBtn1Click();
    // The attempt must not create the missing file.
    EXPECT_FALSE(QFileInfo::exists(altrove));
    EXPECT_EQ(ricalcoli, 0);
    // The amount is still the 0.0 that SetUp wrote, because no recompute ran.
    EXPECT_DOUBLE_EQ(p.articoloImporto("A.1"), 0.0);
    aRiposo();
}

TEST_F(PaginaVariazione, ReplacementRewritesBothClassRowsAndTheirMeasurements)
{
    scegli(2);
    dialogs->expectConfirmation(kListino, Yes);
    // Inside the modal window, the script acts as the user and returns 0 when done.
    dialogs->expectModal("VarPrezziLF", [&](QDialog&) {
        TVarPrezziLF& w = *VarPrezziLF;
        db::Table& nuovo = Datagen->ZTable2;
        // "Cerca per sostituire" from A.1 moves to B.1: same text, new price taken.
        w.SpeedButton3Click();
        EXPECT_DOUBLE_EQ(prezzo("B.1"), 12.25);
        // The search moved the project cursor, so A.1 is located again before it is replaced.
        DataProgetto->Articoli.locate("codice", db::Value(QStringLiteral("A.1")));
        // Refusals: a code another item has, an empty code.
        nuovo.locate("CODICE", db::Value(QStringLiteral("B.1")));
        dialogs->expectPlain("Il codice B.1 è già di un altro articolo del progetto");
        w.SpeedButton1Click();
        nuovo.locate("CODICE", db::Value(QStringLiteral("   ")));
        dialogs->expectPlain("L'articolo selezionato nel Listino non ha codice");
        w.SpeedButton1Click();
        nuovo.locate("CODICE", db::Value(QStringLiteral("A.9")));
        dialogs->expectConfirmation(kSostituisci, No);
        w.SpeedButton1Click();
        // Declined, the item keeps its old price.
        EXPECT_DOUBLE_EQ(prezzo("A.1"), 19.99);
        dialogs->expectConfirmation(kSostituisci, Yes);
        w.SpeedButton1Click();
        w.SpeedButton2Click();
        return 0;
    });
    pagina->BitBtn1Click();
    // A.1 is gone, and A.9 takes the list price. Its class rows and measurements take the new
    // code, with keys rebuilt as class code plus item code.
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM articoli WHERE codice = 'A.1'"), 0);
    EXPECT_DOUBLE_EQ(prezzo("A.9"), 25.5);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT desabb2 FROM articoli WHERE codice = 'A.9'"), "d2");
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT group_concat(ripcod) FROM (SELECT ripcod FROM TOTARTICOLI "
                                        "WHERE codice = 'A.9' ORDER BY ripcod)"), "01A.9,02A.9");
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT group_concat(ripcod) FROM (SELECT ripcod FROM misure "
                                        "WHERE codice = 'A.9' ORDER BY ripcod)"), "01A.9,02A.9");
    // The row of class 01 that has no code is left as it was.
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM TOTARTICOLI WHERE codice = ''"), 1);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT ripcod FROM TOTARTICOLI WHERE codice = ''"), "01");
    EXPECT_EQ(ricalcoli, 1);
    p.verificaTotali();
    aRiposo();
}

// What a variation writes, read back: every price and amount, of the items, of
// their rows in the classes, of the classes and of the project.
QStringList importiScritti(const QString& db)
{
    return righe(db, "SELECT codice, prezzo_app, tot_arti_i FROM articoli ORDER BY codice") +
           righe(db, "SELECT ripcod, prezzo_app, tot_arti_i FROM TOTARTICOLI ORDER BY ripcod, idx") +
           righe(db, "SELECT num, importo, impoiva FROM lotti ORDER BY num") +
           righe(db, "SELECT TOT_COMP, TOTAIVA, TOTALE1 FROM progetto");
}

// A fourth item; the third update of a table is refused by the database.
class VariazioneRifiutata : public PaginaVariazione {
protected:
    // Adds a fourth item D.1 with quantity 10, so the refused third update falls before the last
    // item.
    void SetUp() override
    {
        PaginaVariazione::SetUp();
        p.articolo("D.1", 4.40, "Pulizia");
        p.riga("02", "D.1", 4.40);
        p.misura("02", "D.1", 1, "10", 10);
        // The quantities are set directly because the fixture's sums ran before these rows
        // existed. DaiDirProge is then called again on the updated project.
        DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = 10 WHERE ripcod = '02D.1';"
                                "UPDATE articoli SET quan_tot_i = 10 WHERE codice = 'D.1'");
        DaiDirProge(p.db);
    }
    // A trigger counts updates on the given table and aborts the third one with "riga rifiutata".
    void rifiutaLaTerza(const char* tabella)
    {
        DataFixture::exec(p.db, QStringLiteral("CREATE TABLE conta (n INTEGER); INSERT INTO conta VALUES (0);"
                                               "CREATE TRIGGER rifiuta BEFORE UPDATE ON %1 BEGIN "
                                               "UPDATE conta SET n = n + 1; "
                                               "SELECT RAISE(ABORT, 'riga rifiutata') WHERE (SELECT n FROM conta) = 3; END;")
                                    .arg(QLatin1String(tabella)));
    }
    // Dropped after each case, so the next case and the final run start with no trigger.
    void togliRifiuto() { DataFixture::exec(p.db, "DROP TRIGGER rifiuta; DROP TABLE conta"); }
};

TEST_F(VariazioneRifiutata, EachVariationWritesAllOrNothing)
{
    const struct {
        int modo;
        const char* tabella;
    } casi[] = {{1, "articoli"}, {1, "TOTARTICOLI"}, {0, "TOTARTICOLI"}, {2, "TOTARTICOLI"}};
    const QString domande[] = {kManuale, kPercentuale, kListino};
    for (const auto& c : casi) {
        SCOPED_TRACE(std::to_string(c.modo) + " " + c.tabella);
        rifiutaLaTerza(c.tabella);
        const QStringList prima = importiScritti(p.db);
        scegli(c.modo);
        pagina->Edit2->setText("10");
        dialogs->expectConfirmation(domande[c.modo], Yes);
        // In list mode the modal window opens and closes at once, and the error is expected after
        // it.
        if (c.modo == 2)
            dialogs->expectModal("VarPrezziLF", [](QDialog&) { return 0; });
        dialogs->expectMessageContaining(ui::MessageKind::Error, "riga rifiutata", ui::Ok);
        pagina->BitBtn1->click();
        ASSERT_TRUE(dialogs->done());
        // All or nothing: the amounts are unchanged, no transaction is left open, and the
        // dataset's current price equals the stored one.
        EXPECT_EQ(importiScritti(p.db), prima);
        EXPECT_EQ(ricalcoli, 0);
        EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());
        EXPECT_DOUBLE_EQ(DataProgetto->Articoli.fieldByName("prezzo_app").asFloat(),
                         reale(p.db, "SELECT prezzo_app FROM articoli WHERE codice = " +
                                         q(DataProgetto->Articoli.fieldByName("codice").asString())));
        aRiposo();
        togliRifiuto();
    }
    // Once the database takes it, every price is raised once.
    scegli(1);
    pagina->Edit2->setText("10");
    dialogs->expectConfirmation(kPercentuale, Yes);
    pagina->BitBtn1->click();
    EXPECT_DOUBLE_EQ(prezzo("A.1"), 21.99);
    EXPECT_DOUBLE_EQ(prezzo("B.1"), 11.00);
    EXPECT_DOUBLE_EQ(prezzo("C.1"), 1.27);
    // 4.40 x 1.1 = 4.84, so each price is raised once in spite of the earlier refused attempts.
    EXPECT_DOUBLE_EQ(prezzo("D.1"), 4.84);
    EXPECT_EQ(ricalcoli, 1);
    p.verificaTotali();
}

// A click given while the prices are written waits for nothing: it is dropped,
// and the pass over the items is not moved away from under its feet.
TEST_F(VariazioneRifiutata, AClickWhileThePricesAreWrittenIsNotRun)
{
    contenitore.resize(1000, 600);
    contenitore.show();
    QApplication::setActiveWindow(&contenitore);
    QApplication::processEvents();
    scegli(1);
    pagina->Edit2->setText("10");
    QWidget* ultimo = pagina->DBNavigatorVarPrezzi->button(ui::nbLast);
    ASSERT_TRUE(ultimo->isEnabled());
    const QPoint centro = ultimo->rect().center();
    // The press and release are posted, not sent, so they wait in the queue and can only be
    // delivered while the run processes events.
    QCoreApplication::postEvent(ultimo, new QMouseEvent(QEvent::MouseButtonPress, centro, ultimo->mapToGlobal(centro),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(ultimo, new QMouseEvent(QEvent::MouseButtonRelease, centro, ultimo->mapToGlobal(centro),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    dialogs->expectConfirmation(kPercentuale, Yes);
    pagina->BitBtn1->click();
    QApplication::processEvents();
    // Every price is raised once and the bar is back to zero, as if the click on Last had not
    // happened.
    EXPECT_DOUBLE_EQ(prezzo("A.1"), 21.99);
    EXPECT_DOUBLE_EQ(prezzo("B.1"), 11.00);
    EXPECT_DOUBLE_EQ(prezzo("C.1"), 1.27);
    EXPECT_DOUBLE_EQ(prezzo("D.1"), 4.84);
    EXPECT_EQ(barra->value(), 0);
}

} // namespace

namespace {

// The three modes on a project whose products are not whole cents: after each
// run every row holds its quantity times its new price to the cent, the items,
// the classes and the project the sums of the rounded rows.
TEST_F(PaginaVariazione, EachModeLeavesEveryAmountToTheCent)
{
    // A second project PC is made active and loaded in place of P1 for this test.
    Progetto c{fx.makeProject("PC")};
    c.alCentesimo(true);
    DataFixture::exec(c.db, "UPDATE TOTARTICOLI SET quan_tot_i = (SELECT TOTAL(prodotto) FROM misure m "
                            "WHERE m.ripcod = TOTARTICOLI.ripcod)");
    DataFixture::exec(c.db, "UPDATE articoli SET quan_tot_i = (SELECT TOTAL(quan_tot_i) FROM TOTARTICOLI t "
                            "WHERE t.codice = articoli.codice)");
    // Two list rows: one whose text matches an item's, and one to replace that item with.
    for (const char* r : {"('NP.TOS24_01.A00.B005', 'Rete', 'Rete elettrosaldata\nin acciaio B450C per esteso', 2.07)",
                          "('25.A15.C60.020.XYZ', 'Trasporto', 'Trasporto a discarica oltre i primi 20 km', 0.35)"})
        DataFixture::exec(listino, QStringLiteral("INSERT INTO elenco (CODICE, DESABB1, ANNOTAZION, PREZZO_APP) VALUES ") + r);
    archivi::setProgettoAttivo(QString(), c.db);
    DaiDirProge(c.db);
    contenitore.show();
    db::Table& a = DataProgetto->Articoli;

    // By hand: the price typed in its box.
    ASSERT_TRUE(a.locate("codice", db::Value(QStringLiteral("01.A04.B12.005.a"))));
    QTest::mouseClick(pagina->DBEdit105, Qt::LeftButton);
    pagina->DBEdit105->selectAll();
    // A decimal comma, typed as a user would type it.
    QTest::keyClicks(pagina->DBEdit105, "12,55");
    dialogs->expectConfirmation(kManuale, Yes);
    pagina->BitBtn1Click();
    ASSERT_TRUE(dialogs->done());
    EXPECT_DOUBLE_EQ(c.rigaImporto("0101.A04.B12.005.a"), 41.83); // 3.333 x 12.55 = 41.82915
    c.verificaTotali();
    c.verificaComputo();

    // By ten per cent: 0.25 becomes 0.28 (0.275), and 2.5 x 0.28 in each class.
    scegli(1);
    pagina->Edit2->setText("10");
    dialogs->expectConfirmation(kPercentuale, Yes);
    pagina->BitBtn1Click();
    ASSERT_TRUE(dialogs->done());
    // The item amount is the sum of the two rounded rows, 0.70 + 0.70, not 5 x 0.275 = 1.375.
    EXPECT_DOUBLE_EQ(c.articoloImporto("25.A15.C60.010.XYZ"), 1.4);
    EXPECT_DOUBLE_EQ(c.rigaImporto("0201.A02.A10.005.a"), -15.26); // -0.756 x 20.19 = -15.26364
    c.verificaTotali();
    c.verificaComputo();

    // From the new list: a price taken over, an item replaced.
    scegli(2);
    // The system cursor is put on NUOVO, the list this mode opens.
    ASSERT_TRUE(DataSistema->Listini.locate("cod", db::Value(QStringLiteral("NUOVO"))));
    dialogs->expectConfirmation(kListino, Yes);
    dialogs->expectModal("VarPrezziLF", [&](QDialog&) {
        TVarPrezziLF& w = *VarPrezziLF;
        EXPECT_TRUE(a.locate("codice", db::Value(QStringLiteral("25.A15.C60.010.XYZ"))));
        w.SpeedButton3Click(); // on to NP.TOS24_01.A00.B005, whose text is the same
        EXPECT_DOUBLE_EQ(reale(c.db, "SELECT prezzo_app FROM articoli WHERE codice = 'NP.TOS24_01.A00.B005'"), 2.07);
        EXPECT_TRUE(a.locate("codice", db::Value(QStringLiteral("25.A15.C60.010.XYZ"))));
        EXPECT_TRUE(Datagen->ZTable2.locate("CODICE", db::Value(QStringLiteral("25.A15.C60.020.XYZ"))));
        dialogs->expectConfirmation(kSostituisci, Yes);
        w.SpeedButton1Click();
        w.SpeedButton2Click();
        return 0;
    });
    pagina->BitBtn1Click();
    ASSERT_TRUE(dialogs->done());
    EXPECT_DOUBLE_EQ(c.rigaImporto("01NP.TOS24_01.A00.B005"), 1.04);  // 0.5 x 2.07 = 1.035
    EXPECT_DOUBLE_EQ(c.rigaImporto("0125.A15.C60.020.XYZ"), 0.88);    // 2.5 x 0.35 = 0.875
    // 1.76 is 0.88 twice, where 5 x 0.35 would give 1.75.
    EXPECT_DOUBLE_EQ(c.articoloImporto("25.A15.C60.020.XYZ"), 1.76);  // not 5 x 0.35
    c.verificaTotali();
    c.verificaComputo();
    aRiposo();
}

} // namespace
