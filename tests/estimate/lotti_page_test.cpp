// The lots page: its controls, lots and their components with their defaults,
// guards and messages, the share of a component, the lot's project code, and
// the project built from a lot through its button.

#include "progetto_fixture.h"

#include "app/archive_support.h"
#include "support/dialog_script.h"
#include "support/killed_write.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "data/unit_state.h"
#include "estimate/lotti.h"
#include "estimate/lotti_page.h"
#include "estimate/progetto_da_lotto.h"
#include "platform/db/value.h"
#include "platform/sys/files.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/db_text.h"
#include "platform/ui/speed_button.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace esttest;
using ui::No;
using ui::Yes;

namespace {

// quotaComponente divides the class amount by the divisor and takes VAT at the given rate on the
// quotient: 100.10 / 4 = 25.025, and 22% of that rounds up to the cent. codiceLotto joins the
// project code, 'Lotto' and the lot identifier with dashes.
TEST(QuotaComponente, AQuarterAndItsVatRoundedUpToTheCent)
{
    const QuotaComponente q = quotaComponente(100.10, 22, 4);
    EXPECT_DOUBLE_EQ(q.importo, 25.025);
    EXPECT_DOUBLE_EQ(q.impoIVA, 5.51); // 5.5055 goes up
    EXPECT_EQ(codiceLotto("P23", "B"), "P23-Lotto-B");
}

// quotaValida returns the divisor only for a number of at least 1; anything else, null and text
// included, gives an empty result.
TEST(QuotaComponente, OnlyADivisorOfAtLeastOneDivides)
{
    // Below 1 a lot would be worth more than its whole class.
    for (const db::Value& v : {db::Value(), db::Value(0.0), db::Value(-2.0), db::Value("abc"), db::Value(0.5),
                               db::Value(0.999)})
        EXPECT_FALSE(quotaValida(v)) << v.toText().toStdString();
    // A valid divisor comes back unchanged, fractions above 1 included.
    EXPECT_DOUBLE_EQ(*quotaValida(db::Value(1.0)), 1.0);
    EXPECT_DOUBLE_EQ(*quotaValida(db::Value(2.5)), 2.5);
}

// Text of the information shown whenever a share is refused, whether by the field or through the
// grid.
const QString kQuotaNonValida = QStringLiteral("Quota parte non valida: il divisore deve essere un numero uguale o "
                                               "maggiore di 1\r\n(1 = tutta la Classe, 2 = metà della Classe)");

// Fixture: project P23 made active with classes 01 and 02 and the lot amounts of each class.
// Article A.1 is measured 12 in class 01 and 5 in class 02. One lot A has no components, and the
// lots page is built on top of all this.
class PaginaLotti : public ::testing::Test {
protected:
    void SetUp() override
    {
        fx.makeSystem();
        DirSistema();
        p.db = fx.makeProject("P23");
        archivi::setProgettoAttivo("P23", p.db);
        p.intestazione(true, 10);
        p.classe("01", "Scavi", 22);
        p.classe("02", "Murature", 10);
        // Class amounts and VAT go straight into lotti, so the component defaults below are known:
        // 100.10 and 22.03 for class 01, 50 and 5 for class 02.
        DataFixture::exec(p.db, "UPDATE lotti SET importo = 100.10, impoiva = 22.03 WHERE num = '01'");
        DataFixture::exec(p.db, "UPDATE lotti SET importo = 50, impoiva = 5 WHERE num = '02'");
        p.articolo("A.1", 10);
        p.riga("01", "A.1", 10);
        p.misura("01", "A.1", 1, "3 x 4", 12);
        p.riga("02", "A.1", 10);
        p.misura("02", "A.1", 1, "5", 5);
        // Article totals are rebuilt from the measurements (12 + 5 = 17) and then priced, so the
        // totals match the measurements before any lot is built.
        DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = (SELECT TOTAL(prodotto) FROM misure m "
                                "WHERE m.ripcod = TOTARTICOLI.ripcod)");
        DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET tot_arti_i = quan_tot_i * prezzo_app");
        // Lot A, with the project code codiceLotto would give it.
        DataFixture::exec(p.db, "INSERT INTO riparti (riparto, codice, descrizione) VALUES ('A', 'P23-Lotto-A', 'Lotto A')");
        // Called after the direct SQL writes and before the page is built; the tests call it again
        // after each later direct change.
        DaiDirProge(p.db);
        // The page is parented to contenitore and deleted in TearDown.
        pagina = new LottiPage(&contenitore);
    }
    void TearDown() override
    {
        delete pagina;
        // The insertion flag is global, so it is reset here in case a test stops mid-insert and
        // would otherwise leave it set for the next.
        quotrixp.InInserimento = false;
    }
    db::Table& comp() const { return DataProgetto->RipClassi; }
    double valore(const char* campo) const { return comp().fieldByName(campo).asFloat(); }
    // Moves Lotti to the class with that number; the ASSERT ends only this helper, not the test.
    void classeCorrente(const char* num) const { ASSERT_TRUE(DataProgetto->Lotti.locate("num", db::Value(num))); }
    // The lot takes class 01 whole and half of class 02.
    void classiDelLotto() const
    {
    classeCorrente("01");
    // Insert then post keeps the defaults: share 1 and the whole class amount.
    pagina->DBNavigator25->click(ui::nbInsert);
    pagina->DBNavigator25->click(ui::nbPost);
    classeCorrente("02");
    pagina->DBNavigator25->click(ui::nbInsert);
    // A divisor of 2 halves class 02, giving an amount of 25.
    comp().fieldByName("percentuale").setAsFloat(2);
    pagina->DBNavigator25->click(ui::nbPost);
    }

    DataFixture fx;
    Progetto p;
    // Scripted answers to the page's messages; each test queues the expected ones before the
    // action that shows them.
    ScriptedDialogs dialogs;
    QWidget contenitore;
    LottiPage* pagina = nullptr;
};

// Each control is found under its name and bound to its table, and each navigator shows only the
// buttons its grid allows.
TEST_F(PaginaLotti, HasEveryControlByNameAndKind)
{
    LottiPage& g = *pagina;
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {g.DBGrid12, "DBGrid12"}, {g.DBNavigator19, "DBNavigator19"}, {g.DBText13, "DBText13"},
             {g.DBGrid11, "DBGrid11"}, {g.DBNavigator8, "DBNavigator8"}, {g.SpeedButton46, "SpeedButton46"},
             {g.DBGrid35, "DBGrid35"}, {g.DBNavigator25, "DBNavigator25"}}) {
        ASSERT_NE(ptr, nullptr) << name;
        EXPECT_EQ(ptr->objectName(), name);
    }
    EXPECT_EQ(g.DBGrid12->dataSource(), &DataProgetto->DLotti);
    EXPECT_TRUE(g.DBGrid12->isReadOnly());
    EXPECT_EQ(g.DBGrid11->dataSource(), &DataProgetto->DRiparti);
    EXPECT_TRUE(g.DBGrid11->isReadOnly());
    EXPECT_EQ(g.DBGrid35->dataSource(), &DataProgetto->DRipClassi);
    EXPECT_EQ(g.DBText13->dataSource(), &DataProgetto->DLotti);
    EXPECT_EQ(g.SpeedButton46->text(), "Crea Progetti da Lotto");
    QStringList titoli;
    for (const auto& c : g.DBGrid35->columns())
        titoli << c.title;
    EXPECT_EQ(titoli, QStringList({"Lotto", "classe", "codice", "Q.P.", "importo", "IVA"}));
    // The lots grid offers no insert; the lot and component navigators insert but have no refresh.
    EXPECT_FALSE(g.DBNavigator19->isButtonVisible(ui::nbInsert));
    EXPECT_TRUE(g.DBNavigator8->isButtonVisible(ui::nbInsert));
    EXPECT_FALSE(g.DBNavigator8->isButtonVisible(ui::nbRefresh));
    EXPECT_FALSE(g.DBNavigator25->isButtonVisible(ui::nbRefresh));
}

TEST_F(PaginaLotti, ANewComponentTakesTheClassAndAQuarterRoundsItsVatUp)
{
    classeCorrente("01");
    pagina->DBNavigator25->click(ui::nbInsert);
    // Insert starts editing a component filled from the current class and lot A: share 1 and the
    // class's own amount and VAT.
    ASSERT_TRUE(comp().editing());
    EXPECT_EQ(comp().fieldByName("classe").asString(), "01");
    EXPECT_EQ(comp().fieldByName("codice").asString(), "P23-Lotto-A");
    EXPECT_EQ(comp().fieldByName("riparto").asString(), "A");
    EXPECT_DOUBLE_EQ(valore("percentuale"), 1);
    EXPECT_DOUBLE_EQ(valore("importo"), 100.10);
    EXPECT_DOUBLE_EQ(valore("impoIVA"), 22.03);
    // Setting the share recomputes amount and VAT at once: 100.10 / 4 = 25.025, with VAT 5.51.
    comp().fieldByName("percentuale").setAsFloat(4);
    EXPECT_DOUBLE_EQ(valore("importo"), 25.025);
    EXPECT_DOUBLE_EQ(valore("impoIVA"), 5.51);
    pagina->DBNavigator25->click(ui::nbPost);
    // Posting ends the insertion, and the VAT stored is the rounded one.
    EXPECT_FALSE(quotrixp.InInserimento);
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT impoIVA FROM ripclassi WHERE classe = '01'"), 5.51);

    // Another class current in the grid: the share is still that of the component's own class.
    classeCorrente("02");
    comp().edit();
    comp().fieldByName("percentuale").setAsFloat(2);
    // Share 2 on class 01 gives 100.10 / 2 = 50.05, though Lotti now stands on class 02.
    EXPECT_DOUBLE_EQ(valore("importo"), 50.05);
    EXPECT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), "02");

    // A share that cannot divide is refused and the previous one stays.
    for (double cattiva : {0.0, -3.0, 0.5}) {
        // Each refusal shows the message once, so the loop queues it before every value it tries.
        dialogs->expectInfo(kQuotaNonValida);
        comp().fieldByName("percentuale").setAsFloat(cattiva);
        EXPECT_DOUBLE_EQ(valore("percentuale"), 4);
        EXPECT_DOUBLE_EQ(valore("importo"), 25.025);
    }
}

TEST_F(PaginaLotti, TheSameClassTwiceInALotIsRefused)
{
    classeCorrente("01");
    pagina->DBNavigator25->click(ui::nbInsert);
    pagina->DBNavigator25->click(ui::nbPost);
    // The second insert for class 01 is stopped before any editing starts, so only one row
    // remains.
    dialogs->expectInfo("Non è possibile inserire due Classi uguali");
    pagina->DBNavigator25->click(ui::nbInsert);
    EXPECT_FALSE(comp().editing());
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM ripclassi"), 1);
}

TEST_F(PaginaLotti, ALotWithComponentsIsNotDeleted)
{
    classeCorrente("01");
    pagina->DBNavigator25->click(ui::nbInsert);
    pagina->DBNavigator25->click(ui::nbPost);
    // The lot cannot go while a component refers to it; the row count shows nothing was deleted.
    dialogs->expectInfo("Non è possibile cancellare il Lotto! cancella prima i Componenti");
    pagina->DBNavigator8->click(ui::nbDelete);
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM riparti"), 1);
    // The component goes without a question, then the lot after its own.
    pagina->DBNavigator25->click(ui::nbDelete);
    // Only the lot's deletion asks, so the confirmation is queued after the component is gone.
    dialogs->expectConfirmation("Eliminare il record?", Yes);
    pagina->DBNavigator8->click(ui::nbDelete);
    // Both tables end empty.
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM riparti") + intero(p.db, "SELECT COUNT(*) FROM ripclassi"), 0);
}

TEST_F(PaginaLotti, ALotNeedsAnIdentifierOfItsOwn)
{
    db::Table& riparti = DataProgetto->Riparti;
    pagina->DBNavigator8->click(ui::nbInsert);
    // Inserting a lot sets the global insertion flag and opens the lots grid for typing.
    EXPECT_TRUE(quotrixp.InInserimento);
    EXPECT_FALSE(pagina->DBGrid11->isReadOnly());
    // Leaving the identifier empty blocks the code and the description.
    dialogs->expectPlain("Devi inserire il Lotto");
    // Leaving the identifier column empty shows the message and locks the code and description
    // columns.
    pagina->DBGrid11ColExit(0);
    EXPECT_TRUE(pagina->DBGrid11->columns()[1].readOnly);
    EXPECT_TRUE(pagina->DBGrid11->columns()[2].readOnly);
    // Posting without a code is refused and the new row is not stored. The grid returns to
    // read-only and the flag is cleared.
    dialogs->expectPlain("Manca il Codice Lotto");
    pagina->DBNavigator8->click(ui::nbPost);
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM riparti"), 1);
    EXPECT_TRUE(pagina->DBGrid11->isReadOnly());
    EXPECT_FALSE(quotrixp.InInserimento);

    // An identifier already used.
    pagina->DBNavigator8->click(ui::nbInsert);
    riparti.fieldByName("riparto").setAsString("A");
    // Identifier A already exists, so the post is refused and the row stays in editing until
    // cancelled.
    dialogs->expectInfo("Lotto già presente");
    pagina->DBNavigator8->click(ui::nbPost);
    EXPECT_TRUE(riparti.editing());
    pagina->DBNavigator8->click(ui::nbCancel);

    // A new one: its project code follows the identifier.
    pagina->DBNavigator8->click(ui::nbInsert);
    riparti.fieldByName("riparto").setAsString("B");
    // Leaving the identifier column fills the code through codiceLotto and unlocks the
    // description.
    pagina->DBGrid11ColExit(0);
    EXPECT_EQ(riparti.fieldByName("codice").asString(), "P23-Lotto-B");
    EXPECT_FALSE(pagina->DBGrid11->columns()[1].readOnly);
    pagina->DBNavigator8->click(ui::nbPost);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT codice FROM riparti WHERE riparto = 'B'"), "P23-Lotto-B");
    // An existing lot keeps its identifier.
    pagina->DBNavigator8->click(ui::nbEdit);
    EXPECT_TRUE(riparti.fieldByName("riparto").readOnly);
    pagina->DBNavigator8->click(ui::nbCancel);
}

TEST_F(PaginaLotti, TheButtonBuildsTheLotsProjectAndAsksBeforeReplacingIt)
{
    classiDelLotto();

    const QString domanda = QString("Confermi la creazione del Progetto\r\n P23-Lotto-A");
    // Answering No builds nothing.
    dialogs->expectConfirmation(domanda, No);
    pagina->SpeedButton46->click();
    const QString nuovo = fileProgettoDaLotto("P23-Lotto-A");
    EXPECT_FALSE(sys::fileExists(nuovo));

    dialogs->expectConfirmation(domanda, Yes);
    dialogs->expectInfo("Progetto da Lotto costruito");
    pagina->SpeedButton46->click();
    // The lot's project takes class 01 whole and half of class 02. The measurement 5 becomes 2.5,
    // and A.1 totals 12 + 2.5.
    ASSERT_TRUE(sys::fileExists(nuovo));
    EXPECT_DOUBLE_EQ(reale(nuovo, "SELECT prodotto FROM misure WHERE riparto = '02'"), 2.5);
    EXPECT_DOUBLE_EQ(reale(nuovo, "SELECT quan_tot_i FROM articoli WHERE codice = 'A.1'"), 12 + 2.5);
    Progetto{nuovo}.verificaTotali();
    // After the build the active project is still P23's file, both on the project connection and
    // in the caption label.
    EXPECT_EQ(db::Connection::canonicalFile(DataProgetto->ZConproge.database()), db::Connection::canonicalFile(p.db));
    EXPECT_EQ(fx.caption("Label149")->text(), p.db);

    // Again: the question before the earlier project is replaced; No keeps it.
    DataFixture::exec(nuovo, "UPDATE progetto SET TOT_COMP = -1");
    dialogs->expectConfirmation(domanda, Yes);
    // Answering No to the replacement keeps the marker; the next round answers Yes and the rebuild
    // gives a positive total.
    dialogs->expectConfirmation("Il progetto P23-Lotto-A esiste già.\r\nLo sostituisco?", No).withDefault(No);
    pagina->SpeedButton46->click();
    EXPECT_DOUBLE_EQ(reale(nuovo, "SELECT TOT_COMP FROM progetto"), -1);
    dialogs->expectConfirmation(domanda, Yes);
    dialogs->expectConfirmation("Il progetto P23-Lotto-A esiste già.\r\nLo sostituisco?", Yes);
    dialogs->expectInfo("Progetto da Lotto costruito");
    pagina->SpeedButton46->click();
    EXPECT_GT(reale(nuovo, "SELECT TOT_COMP FROM progetto"), 0);
}

// A write that died half way on the copy being built (the program killed after
// "Lo sostituisco?", when the active project still had measurements since
// deleted) or on the lot's earlier project: the next build gives the lot's
// project every row as a clean build does, with no journal beside it.
TEST_F(PaginaLotti, AJournalLeftByAWriteThatDiedNeverRollsOntoTheLotsProject)
{
    classiDelLotto();
    const QString domanda = QString("Confermi la creazione del Progetto\r\n P23-Lotto-A");
    const QString nuovo = fileProgettoDaLotto("P23-Lotto-A");
    dialogs->expectConfirmation(domanda, Yes);
    dialogs->expectInfo("Progetto da Lotto costruito");
    pagina->SpeedButton46->click();
    // Content of a clean build, which every case below must reproduce; it holds the two
    // measurements of A.1.
    const QString atteso = archivi::contenuto(nuovo, false);
    ASSERT_EQ(intero(nuovo, "SELECT COUNT(*) FROM misure"), 2);

    const struct {
        const char* caso;
        QString scritto; // the file whose write died
    } casi[] = {{"copia in costruzione", nuovo + ".nuovo"}, {"progetto del lotto", nuovo}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const bool inCostruzione = c.scritto != nuovo;
        if (inCostruzione) {
            // Extra measurements are added to the active project before it is copied, so the
            // broken copy holds rows the active project will later lack.
            DataFixture::exec(p.db, giornali::molteRighe("INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, "
                                                         "misura, prodotto) SELECT '01A.1', 'A.1', '01', 10 + i, '1', "
                                                         "'1', 1 FROM n"));
            ASSERT_TRUE(QFile::copy(p.db, c.scritto));
        }
        // Leaves the file as a write interrupted part way would leave it.
        ASSERT_NO_FATAL_FAILURE(giornali::scritturaInterrotta(c.scritto, giornali::scritturaGrande(danni::Genere::Progetto)));
        // The extra rows are removed, so a build that rolled the broken copy's journal forward
        // would show them.
        if (inCostruzione)
            DataFixture::exec(p.db, "DELETE FROM misure WHERE n_mis > 10");
        dialogs->expectConfirmation(domanda, Yes);
        dialogs->expectConfirmation("Il progetto P23-Lotto-A esiste già.\r\nLo sostituisco?", Yes);
        dialogs->expectInfo("Progetto da Lotto costruito");
        pagina->SpeedButton46->click();
        // The lot's folder must hold only progetto.sdb, hidden files included: no copy and no
        // journal may remain.
        EXPECT_EQ(QDir(QFileInfo(nuovo).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"progetto.sdb"});
        // Content and row count must equal those of the clean build.
        EXPECT_EQ(archivi::contenuto(nuovo, false), atteso);
        EXPECT_EQ(intero(nuovo, "SELECT COUNT(*) FROM misure"), 2);
        Progetto{nuovo}.verificaTotali();
    }
}

TEST_F(PaginaLotti, TheButtonRefusesACodeThatIsNoFolderAndReportsAnError)
{
    // A code with a path in it cannot name a folder, so the build is refused with the message
    // before any question.
    DataFixture::exec(p.db, "UPDATE riparti SET codice = '../fuori'");
    DaiDirProge(p.db);
    dialogs->expectInfo("Codice non valido: «../fuori»\r\n"
                        "Il Codice Progetto del Lotto dà il nome alla cartella del nuovo progetto");
    pagina->SpeedButton46->click();

    DataFixture::exec(p.db, "UPDATE riparti SET codice = 'P23-Lotto-A'");
    // Any DELETE on riparti now aborts, which makes the build fail after the confirmation.
    DataFixture::exec(p.db, "CREATE TRIGGER blocca BEFORE DELETE ON riparti BEGIN SELECT RAISE(ABORT, 'bloccati'); END;");
    DaiDirProge(p.db);
    dialogs->expectConfirmation("Confermi la creazione del Progetto\r\n P23-Lotto-A", Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Information,
                                     " Si è verificato un errore nella creazione del progetto da Lotto", ui::Ok);
    pagina->SpeedButton46->click();
    // After the failure the page is still on P23's file and DataLotti's connection is closed; the
    // active project keeps its lot.
    EXPECT_TRUE(DataProgetto->ZConproge.connected());
    EXPECT_EQ(db::Connection::canonicalFile(DataProgetto->ZConproge.database()), db::Connection::canonicalFile(p.db));
    EXPECT_FALSE(DataLotti->ZProge.connected());
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM riparti"), 1);
}

// ---- typed through the grids, as a user does

class PaginaLottiDigitata : public PaginaLotti {
protected:
    void SetUp() override
    {
        PaginaLotti::SetUp();
        // The window is shown and made active so that focus and key events reach the grids as they
        // would for a user.
        contenitore.resize(1200, 700);
        contenitore.show();
        QApplication::setActiveWindow(&contenitore);
        QApplication::processEvents();
    }
    // Each key to the widget that has the focus then, as the keyboard sends it.
    static void digita(const QString& testo)
    {
        // Each key goes to whatever has the focus at that moment, so a focus change in the middle
        // of the text is followed.
        for (QChar c : testo)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    // Enter commits a grid cell through the event loop, as it does for the user.
    static void tasto(Qt::Key k)
    {
        // Events are processed after each key, so a commit or a column move is complete before the
        // next key.
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    }
    // A double click opens the cell's editor at once (a single one, after a pause).
    static void doppioClic(ui::DBGrid* g, int riga, int colonna)
    {
        const QRect r = g->visualRect(g->model()->index(riga, colonna));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(PaginaLottiDigitata, ANewLotKeepsWhatIsTypedWhenItsColumnsOpen)
{
    // Tab from the identifier to the description, and a click on it: both keep the cell and the text.
    const struct {
        const char* id;
        bool conClic;
    } casi[] = {{"b", false}, {"c", true}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.id);
        pagina->DBNavigator8->click(ui::nbInsert);
        ui::DBGrid* g = pagina->DBGrid11;
        g->setFocus(Qt::OtherFocusReason);
        const int nuova = g->currentRow();
        ASSERT_GE(nuova, 0);
        // Column 0 is the identifier.
        g->setCurrentIndex(g->model()->index(nuova, 0));
        digita(QString::fromLatin1(c.id));
        if (c.conClic) {
            doppioClic(g, nuova, 2);
        } else {
            tasto(Qt::Key_Tab);
            tasto(Qt::Key_Tab);
        }
        // Either way the description column is current and the typed identifier is kept.
        EXPECT_EQ(g->currentIndex().column(), 2);
        digita("Opere di scavo e fondazioni");
        tasto(Qt::Key_Return);
        pagina->DBNavigator8->click(ui::nbPost);
        // The identifier is stored in upper case and the code follows it: b becomes B with
        // P23-Lotto-B.
        const QString id = QString::fromLatin1(c.id).toUpper();
        EXPECT_EQ(righe(p.db, "SELECT riparto, codice, descrizione FROM riparti WHERE riparto = " + q(id)),
                  QStringList{id + "|P23-Lotto-" + id + "|Opere di scavo e fondazioni"});
    }
    // Lot A plus the two new lots.
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM riparti"), 3);
}

// The second of three lots clicked in the grid and built: the grid stays on it, so
// that the button pressed again builds the same lot.
TEST_F(PaginaLottiDigitata, AfterTheBuildTheGridStaysOnTheLotBuilt)
{
    // Lots B and C are added, and B holds class 02 whole.
    DataFixture::exec(p.db, "INSERT INTO riparti (riparto, codice, descrizione) VALUES "
                            "('B', 'P23-Lotto-B', 'Lotto B'), ('C', 'P23-Lotto-C', 'Lotto C');"
                            "INSERT INTO ripclassi (riparto, codice, classe, percentuale) VALUES "
                            "('B', 'P23-Lotto-B', '02', 1)");
    DaiDirProge(p.db);
    ui::DBGrid* g = pagina->DBGrid11;
    // Row 1 of the lots grid is B, the second of the three.
    const QRect cella = g->visualRect(g->model()->index(1, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cella.center());
    ASSERT_EQ(DataProgetto->Riparti.fieldByName("riparto").asString(), "B");
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        dialogs->expectConfirmation("Confermi la creazione del Progetto\r\n P23-Lotto-B", Yes);
        if (volta > 0)
            dialogs->expectConfirmation("Il progetto P23-Lotto-B esiste già.\r\nLo sostituisco?", Yes);
        dialogs->expectInfo("Progetto da Lotto costruito");
        pagina->SpeedButton46->click();
        // Every scripted message was shown.
        ASSERT_TRUE(dialogs->done());
        // After each build the table, the grid row and the single component all stay on B, so the
        // second pass asks to replace P23-Lotto-B.
        EXPECT_EQ(DataProgetto->Riparti.fieldByName("riparto").asString(), "B");
        EXPECT_EQ(g->currentIndex().row(), 1);
        EXPECT_EQ(DataProgetto->RipClassi.recordCount(), 1);
    }
    // Lot A was never built.
    EXPECT_FALSE(sys::fileExists(fileProgettoDaLotto("P23-Lotto-A")));
}

// "+", the identifier, Tab, Tab, the description and the tick, the mouse only on
// the navigator: what is typed goes into the new row and is stored whole.
TEST_F(PaginaLottiDigitata, ANewLotPostedWithTheTickWhileTypingKeepsItsDescription)
{
    // Only the navigator gets the mouse. Insert itself must put the focus in the grid, on the
    // identifier column.
    QTest::mouseClick(pagina->DBNavigator8->button(ui::nbInsert), Qt::LeftButton);
    ui::DBGrid* g = pagina->DBGrid11;
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_TRUE(g->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(g->currentIndex().column(), 0);
    digita("1");
    tasto(Qt::Key_Tab);
    tasto(Qt::Key_Tab);
    EXPECT_EQ(g->currentIndex().column(), 2);
    digita("Opere di urbanizzazione primaria");
    // The tick posts while the description is still in the cell editor, and the stored row must
    // include it.
    QTest::mouseClick(pagina->DBNavigator8->button(ui::nbPost), Qt::LeftButton);
    EXPECT_FALSE(DataProgetto->Riparti.editing());
    EXPECT_EQ(righe(p.db, "SELECT riparto, codice, descrizione FROM riparti WHERE riparto = '1'"),
              QStringList{"1|P23-Lotto-1|Opere di urbanizzazione primaria"});
    EXPECT_TRUE(g->isReadOnly());
    EXPECT_FALSE(quotrixp.InInserimento);

    // A component: "+" and the share typed at once, posted with the tick.
    classeCorrente("02");
    // A new component for class 02 from the insert button.
    QTest::mouseClick(pagina->DBNavigator25->button(ui::nbInsert), Qt::LeftButton);
    ui::DBGrid* c = pagina->DBGrid35;
    ASSERT_TRUE(c->isAncestorOf(QApplication::focusWidget()));
    // One Tab moves from the first column straight to the share, column 3.
    tasto(Qt::Key_Tab);
    EXPECT_EQ(c->currentIndex().column(), 3);
    digita("2");
    QTest::mouseClick(pagina->DBNavigator25->button(ui::nbPost), Qt::LeftButton);
    // Class 02 halved: 50 / 2 = 25.
    EXPECT_EQ(righe(p.db, "SELECT riparto, classe, percentuale, importo FROM ripclassi"),
              QStringList{"1|02|2.0|25.0"});
}

// Another program holds the file: the checks cannot read it, and say so rather
// than find nothing. No second class 01 in the lot, no share without its amounts.
TEST_F(PaginaLottiDigitata, AFileThatCannotBeReadStopsTheChecksWithTheError)
{
    classeCorrente("01");
    QTest::mouseClick(pagina->DBNavigator25->button(ui::nbInsert), Qt::LeftButton);
    QTest::mouseClick(pagina->DBNavigator25->button(ui::nbPost), Qt::LeftButton);
    ASSERT_EQ(intero(p.db, "SELECT COUNT(*) FROM ripclassi"), 1);
    // A short busy wait makes each locked read fail at once; it is restored to 5000 ms at the end.
    sqlite3_busy_timeout(DataProgetto->ZConproge.handle(), 20); // no waiting in a test
    sqlite3* altro = nullptr;
    ASSERT_EQ(sqlite3_open_v2(p.db.toUtf8().constData(), &altro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A second connection holding an exclusive transaction blocks the page's reads of the file
    // until it rolls back.
    auto blocca = [&] { ASSERT_EQ(sqlite3_exec(altro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK); };
    auto sblocca = [&] { sqlite3_exec(altro, "ROLLBACK", nullptr, nullptr, nullptr); };

    blocca();
    // The duplicate check cannot read the file, so it shows an error containing 'locked' and
    // starts no insert.
    dialogs->expectMessageContaining(ui::MessageKind::Error, "locked", ui::Ok);
    QTest::mouseClick(pagina->DBNavigator25->button(ui::nbInsert), Qt::LeftButton);
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(comp().editing());
    sblocca();
    // Once the file is readable, the same check finds class 01 and refuses it.
    dialogs->expectInfo("Non è possibile inserire due Classi uguali");
    QTest::mouseClick(pagina->DBNavigator25->button(ui::nbInsert), Qt::LeftButton);
    EXPECT_FALSE(comp().editing());

    // The share typed while the class cannot be read: the component stays as stored.
    ui::DBGrid* g = pagina->DBGrid35;
    g->setFocus(Qt::OtherFocusReason);
    doppioClic(g, 0, 3);
    // Ctrl+A selects the cell's text so that 4 replaces it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    digita("4");
    blocca();
    dialogs->expectMessageContaining(ui::MessageKind::Error, "locked", ui::Ok);
    // Committing the share needs the class amounts. With the file locked the error shows, and the
    // component keeps share 1 and the whole class.
    tasto(Qt::Key_Return);
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(comp().editing());
    EXPECT_DOUBLE_EQ(valore("percentuale"), 1);
    EXPECT_DOUBLE_EQ(valore("importo"), 100.10);
    sblocca();
    sqlite3_close(altro);
    sqlite3_busy_timeout(DataProgetto->ZConproge.handle(), 5000);
    // The stored row is untouched.
    EXPECT_EQ(righe(p.db, "SELECT classe, percentuale, importo FROM ripclassi"), QStringList{"01|1.0|100.1"});
}

TEST_F(PaginaLottiDigitata, AShareBelowOneTypedInTheGridIsRefused)
{
    classeCorrente("01");
    pagina->DBNavigator25->click(ui::nbInsert);
    pagina->DBNavigator25->click(ui::nbPost);
    ui::DBGrid* g = pagina->DBGrid35;
    g->setFocus(Qt::OtherFocusReason);
    doppioClic(g, 0, 3);
    dialogs->expectInfo(kQuotaNonValida);
    // 0,5 is below 1, so the grid refuses it at commit with the same message and the values stay
    // as they were.
    digita("0,5");
    tasto(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(valore("percentuale"), 1);
    EXPECT_DOUBLE_EQ(valore("importo"), 100.10);
    doppioClic(g, 0, 3);
    digita("4");
    tasto(Qt::Key_Return);
    pagina->DBNavigator25->click(ui::nbPost);
    // A valid 4 goes through: 100.10 / 4 = 25.025.
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT importo FROM ripclassi"), 25.025);
}

// A message box takes the focus as a real one does: the cell's editor loses it and
// is let go while the message is up, before the script answers.
class MessaggioCheTogliIlFuoco : public ui::DialogScript {
public:
    using ui::DialogScript::DialogScript;
    // Runs a short event loop that first takes the focus from whatever holds it and ends after 20
    // ms; only then is the scripted answer given.
    int showMessage(const ui::MessageRequest& r) override
    {
        QEventLoop giro;
        QTimer::singleShot(0, &giro, [] {
            if (QWidget* f = QApplication::focusWidget())
                f->clearFocus();
        });
        QTimer::singleShot(20, &giro, &QEventLoop::quit);
        giro.exec();
        return ui::DialogScript::showMessage(r);
    }
};

// A share refused at the tick leaves the whole class; corrected in its cell and
// posted again with the tick, the new share is handed over and stored.
TEST_F(PaginaLottiDigitata, AShareRefusedAtTheTickIsCorrectedAndPostedAgain)
{
    // Any message that was not scripted fails the test through the callback.
    MessaggioCheTogliIlFuoco messaggi([](const QString& f) { ADD_FAILURE() << f.toStdString(); });
    // The earlier handler is put back before the final checks.
    ui::DialogHandler* prima = ui::dialogHandler();
    ui::setDialogHandler(&messaggi);
    classeCorrente("02");
    QTest::mouseClick(pagina->DBNavigator25->button(ui::nbInsert), Qt::LeftButton);
    ui::DBGrid* c = pagina->DBGrid35;
    ASSERT_TRUE(c->isAncestorOf(QApplication::focusWidget()));
    // The class column takes 02 as typed, then Tab moves to the share.
    digita("02");
    tasto(Qt::Key_Tab);
    ASSERT_EQ(c->currentIndex().column(), 3);
    digita("0,5");
    messaggi.expectInfo(kQuotaNonValida);
    // 0,5 is refused at the tick while the editor loses focus to the message. The component is
    // stored with the whole class: 1 and 50.
    QTest::mouseClick(pagina->DBNavigator25->button(ui::nbPost), Qt::LeftButton);
    EXPECT_TRUE(messaggi.done());
    EXPECT_EQ(righe(p.db, "SELECT classe, percentuale, importo FROM ripclassi"), QStringList{"02|1.0|50.0"});

    c->setFocus(Qt::OtherFocusReason);
    const QRect r = c->visualRect(c->model()->index(c->currentRow(), 3));
    QTest::mouseClick(c->viewport(), Qt::LeftButton, {}, r.center());
    // F2 opens the editor on the share cell selected by the click.
    tasto(Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    digita("2");
    QTest::mouseClick(pagina->DBNavigator25->button(ui::nbPost), Qt::LeftButton);
    ui::setDialogHandler(prima);
    EXPECT_FALSE(comp().editing());
    // The corrected share is stored: 50 / 2 = 25.
    EXPECT_EQ(righe(p.db, "SELECT classe, percentuale, importo FROM ripclassi"), QStringList{"02|2.0|25.0"});
}

} // namespace
