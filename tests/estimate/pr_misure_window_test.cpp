// The measurements window on a real project: adding, changing, deleting,
// deductions, discarding, moving and copying measurements, in an undivided and
// a divided project, with every stored total checked after each step against a
// recomputation from the measurements.

#include "progetto_fixture.h"

#include "support/dialog_script.h"
#include "support/whole_text.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/cambia_c_window.h"
#include "estimate/copia_misura_window.h"
#include "estimate/pr_misure_window.h"
#include "platform/db/format.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/html_panel.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace esttest;
using ui::No;
using ui::Yes;

namespace {

// Drives the measurements window through real mouse clicks and keystrokes, and checks the database
// and the datasets after each step. The fixture FinestraMisure runs every test twice, on a divided
// project with classes "01" and "02" and on an undivided one with class "A". apri opens the
// project and shows the window on an item. clic, scrivi and aggiungi play the user's actions, and
// stato compares the eight command buttons with an expected pattern. A dialog the window raises
// must be queued on dialogs before the click that raises it. The free helpers at the end
// re-evaluate every stored expression through SQLite, and SpostaMisura repeats the class moves on
// the divided project alone. kDiv is the division sign, which the keypad shows and the typed text
// stores.
const QString kDiv = QString(QChar(0x00F7));

// The boolean parameter says whether the project is divided into classes; c1 and the expected
// class names and amounts follow from it.
class FinestraMisure : public ::testing::TestWithParam<bool> {
protected:
    bool divisa() const { return GetParam(); }
    // The class the window opens in, and a second one of a divided project.
    QString c1() const { return divisa() ? "01" : "A"; }

    void SetUp() override
    {
        // The project database is created fresh for each test and made the active project before
        // any item or class is written into it.
        p.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), p.db);
        // The rate that applies is 22 in both: the class's own when divided, IVA1 when not.
        p.intestazione(divisa(), divisa() ? 4 : 22);
        if (divisa()) {
            p.classe("01", "Opere edili", 22);
            // Class "02" at rate 10 exists only in the divided project; the move tests send
            // measurements there and expect VAT at 10 %, e.g. 10 % of 6.18 gives 0.62.
            p.classe("02", "Impianti", 10);
        } else {
            p.classe("A", "Unica", 4);
        }
        // A.1 at 10.01 is the price most amounts are checked against, e.g. two measurements of 1
        // give 20.02. B.2 is the second item, used as the source of copies and as an item with no
        // measurements.
        p.articolo("A.1", 10.01, "Scavo");
        p.articolo("B.2", 3.5, "Rinterro");
    }

    void TearDown() override
    {
        // A test may end with the window still open on an unstored measurement. Closing then asks
        // the store question, so the No answer is queued first and nothing pending reaches the
        // database.
        if (w && w->isVisible()) {
            if (w->misuraInSospeso())
                dialogs->expectConfirmation("Misura non memorizzata. La memorizzo ?", No);
            w->close();
        }
        // The window and both global dialogs are deleted, and the globals are reset to null, so
        // the next test's apri builds new ones from a clean state.
        delete w;
        delete CambiaCF;
        CambiaCF = nullptr;
        delete CopiamisuraF;
        CopiamisuraF = nullptr;
        // The window switches the decimal separator to '.' while it is open, as the tests at its
        // start and after closing check. The comma is put back here so a test that fails midway
        // does not carry '.' into the next one.
        db::setDecimalSeparator(QLatin1Char(','));
    }

    // Opens the project as the main window does and shows the window on an item.
    void apri(const QString& articolo = "A.1")
    {
        // The project is opened as the main window opens it. The measurement list is then tied to
        // the items dataset, so it follows whichever item is current.
        DaiDirProge(p.db);
        DataProgePlus->misure.setMasterSource(&DataProgetto->DArticoli);
        // The window opens on the current item, so the item must be located before the window is
        // built.
        ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value(articolo)));
        // The two dialogs live in globals that the window's move and copy commands open. Tests
        // reach them through the same globals, e.g. DMPcopia inside the CambiaCF script and
        // CopiamisuraF->mmisure.
        CambiaCF = new TCambiaCF;
        CopiamisuraF = new TCopiamisuraF;
        w = new TPrMisureF;
        w->show();
    }

    // A click of the mouse on a button, as the user gives it.
    static void clic(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Clicks a button of DBNavigator1, the navigator of the measurement list; nbFirst, nbNext and
    // nbLast move between measurements.
    void clic(ui::NavButton b) { clic(w->DBNavigator1->button(b)); }
    // A click on a cell of a grid.
    static void clic(ui::DBGrid* g, int riga, int colonna)
    {
        // The click lands at the centre of the cell's visual rectangle, so the cell must be
        // scrolled into view. The column is a model index; column 1 shows the measurement number,
        // as the numbering test reads it.
        const QRect r = g->visualRect(g->model()->index(riga, colonna));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Typed into the expression editor, replacing what it shows.
    void scrivi(const QString& espressione)
    {
        // The click focuses the editor and Ctrl+A selects all of it, so what follows replaces the
        // whole text instead of inserting at the caret.
        QTest::mouseClick(w->DBMmis->viewport(), Qt::LeftButton);
        QTest::keyClick(w->DBMmis, Qt::Key_A, Qt::ControlModifier);
        // An empty expression cannot be typed, since keyClicks of nothing leaves the selection in
        // place. Delete clears the selected text instead.
        if (espressione.isEmpty())
            QTest::keyClick(w->DBMmis, Qt::Key_Delete);
        else
            QTest::keyClicks(w->DBMmis, espressione);
    }

    // One full addition: Aggiungi, the text, evaluation as positive (SpeedB1) or as a deduction
    // (SpeedB2), then Memorizza. If the evaluation is refused, Memorizza stays disabled, the mouse
    // click does nothing, and the measurement stays pending.
    void aggiungi(const QString& espressione, bool deduzione = false)
    {
        clic(w->Speed1);
        scrivi(espressione);
        clic(deduzione ? w->SpeedB2 : w->SpeedB1);
        clic(w->Speed4);
    }

    // The row key of an item in a class is the class code followed by the item code, e.g. "01" and
    // "A.1" give "01A.1".
    QString ripcod(const QString& classe, const QString& codice = "A.1") const { return classe + codice; }

    // The expected enabled state of the eight command buttons, in the order stato checks them:
    // SpeedB1, SpeedB2, Speed1 to Speed5, SpeedBcopia.
    struct Stato {
        bool positiva, deduzione, aggiungi, cancella, modifica, memorizza, annulla, copia;
    };
    void stato(const Stato& s)
    {
        EXPECT_EQ(w->SpeedB1->isEnabled(), s.positiva);
        EXPECT_EQ(w->SpeedB2->isEnabled(), s.deduzione);
        EXPECT_EQ(w->Speed1->isEnabled(), s.aggiungi);
        EXPECT_EQ(w->Speed2->isEnabled(), s.cancella);
        EXPECT_EQ(w->Speed3->isEnabled(), s.modifica);
        EXPECT_EQ(w->Speed4->isEnabled(), s.memorizza);
        EXPECT_EQ(w->Speed5->isEnabled(), s.annulla);
        EXPECT_EQ(w->SpeedBcopia->isEnabled(), s.copia);
    }
    // At rest only Aggiungi, Cancella and Modifica are enabled.
    static constexpr Stato kRiposo{false, false, true, true, true, false, false, false};
    // Just after Aggiungi, the two evaluations, Annulla and the copy command are enabled.
    // Memorizza stays off until an evaluation succeeds.
    static constexpr Stato kAggiunta{true, true, false, false, false, false, true, true};

    // fx owns the project folder, which the help test writes into through fx.folder. p wraps p.db
    // with the builders and the total checks. w is created by apri and deleted in TearDown.
    DataFixture fx;
    Progetto p;
    ScriptedDialogs dialogs;
    TPrMisureF* w = nullptr;
};

// Each test's name gets the suffix Divisa or NonDivisa from the parameter.
INSTANTIATE_TEST_SUITE_P(Progetti, FinestraMisure, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Divisa" : "NonDivisa"; });

TEST_P(FinestraMisure, TheItemsCodeReadsWholeInTheArticoloBox)
{
    // A long dotted code and a two-line description, to see the code box show the whole code
    // without clipping.
    const QString codice = "03.C12.045.007.BIS.2";
    p.articolo(codice, 48.3, "Intonaco civile\nper interni");
    apri(codice);
    EXPECT_EQ(w->DBEdit1->text(), codice);
    EXPECT_TRUE(textReadsWhole(w->DBEdit1));
}

TEST_P(FinestraMisure, HasEveryControlByNameAndKind)
{
    apri();
    // Each control must be a child found by its object name and of the expected widget type, so
    // code that looks controls up by name finds the same objects the members point to.
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {w->Panel1, "Panel1"}, {w->Panel12, "Panel12"}, {w->Panel11, "Panel11"}, {w->Panel42, "Panel42"}})
        EXPECT_EQ(ptr, w->findChild<ui::Panel*>(name)) << name;
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {w->SpeedButton2, "SpeedButton2"}, {w->SpeedButton38, "SpeedButton38"}, {w->SpeedButton23, "SpeedButton23"},
             {w->SpeedB1, "SpeedB1"}, {w->SpeedB2, "SpeedB2"}, {w->Speed1, "Speed1"}, {w->Speed2, "Speed2"},
             {w->Speed3, "Speed3"}, {w->Speed4, "Speed4"}, {w->Speed5, "Speed5"}, {w->SpeedButton5, "SpeedButton5"},
             {w->SpeedBcopia, "SpeedBcopia"}})
        EXPECT_EQ(ptr, w->findChild<ui::SpeedButton*>(name)) << name;
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {w->DBEdit1, "DBEdit1"}, {w->DBEdit10, "DBEdit10"}, {w->DBEdit11, "DBEdit11"}, {w->DBEdit4, "DBEdit4"},
             {w->DBEdit8, "DBEdit8"}, {w->DBEdit2, "DBEdit2"}, {w->DBEdit9, "DBEdit9"}})
        EXPECT_EQ(ptr, w->findChild<ui::DBEdit*>(name)) << name;
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {w->DBMemo1, "DBMemo1"}, {w->DBMmis1, "DBMmis1"}, {w->DBMmis, "DBMmis"}})
        EXPECT_EQ(ptr, w->findChild<ui::DBMemo*>(name)) << name;
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {w->DBGrid1, "DBGrid1"}, {w->DBGrid2, "DBGrid2"}, {w->DBGrid3, "DBGrid3"}})
        EXPECT_EQ(ptr, w->findChild<ui::DBGrid*>(name)) << name;
    EXPECT_EQ(w->DBNavigator1, w->findChild<ui::DBNavigator*>("DBNavigator1"));
    EXPECT_EQ(w->DBNavigator2, w->findChild<ui::DBNavigator*>("DBNavigator2"));
    EXPECT_EQ(w->IpHtmlPanel10, w->findChild<ui::HtmlPanel*>("IpHtmlPanel10"));
    const struct {
        QPushButton* b;
        const char* name;
        QString caption;
    } tasti[] = {{w->BitBtn1, "BitBtn1", "["},   {w->BitBtn2, "BitBtn2", "{"},   {w->BitBtn3, "BitBtn3", "}"},
                 {w->BitBtn4, "BitBtn4", "]"},   {w->BitBtn5, "BitBtn5", "+"},   {w->BitBtn6, "BitBtn6", "-"},
                 {w->BitBtn7, "BitBtn7", "x"},   {w->BitBtn8, "BitBtn8", kDiv},  {w->BitBtn9, "BitBtn9", "7"},
                 {w->BitBtn10, "BitBtn10", "8"}, {w->BitBtn11, "BitBtn11", "9"}, {w->BitBtn12, "BitBtn12", "4"},
                 {w->BitBtn13, "BitBtn13", "5"}, {w->BitBtn14, "BitBtn14", "6"}, {w->BitBtn15, "BitBtn15", "1"},
                 {w->BitBtn16, "BitBtn16", "2"}, {w->BitBtn17, "BitBtn17", "3"}, {w->BitBtn18, "BitBtn18", "0"},
                 {w->BitBtn19, "BitBtn19", ","}, {w->BitBtn22, "BitBtn22", "("}, {w->BitBtn23, "BitBtn23", ")"},
                 {w->BitBtn26, "BitBtn26", "Canc."}, {w->BitBtn24, "BitBtn24", "Copia"},
                 {w->Button1, "Button1", "Correggi misura"}, {w->BitBtn21, "BitBtn21", "X"}};
    for (const auto& t : tasti) {
        EXPECT_EQ(t.b, w->findChild<QPushButton*>(t.name)) << t.name;
        EXPECT_EQ(t.b->text(), t.caption) << t.name;
    }
    // These three keys show icons, not captions, so only their presence and tooltips are checked.
    for (const char* n : {"BitBtn25", "BitBtn27", "BitBtn28"})
        EXPECT_NE(w->findChild<QPushButton*>(n), nullptr) << n;
    EXPECT_EQ(w->BitBtn25->toolTip(), "Canc. Carattere a SX");
    EXPECT_EQ(w->BitBtn27->toolTip(), "Inserisci spazio");
    EXPECT_EQ(w->BitBtn28->toolTip(), "Tastiera virtuale");
    EXPECT_EQ(w->SpeedB1->hint(), "Positiva");
    EXPECT_EQ(w->SpeedB2->hint(), "Deduzione");
    EXPECT_EQ(w->SpeedButton5->hint(), "Cambia Classe misura");
    EXPECT_EQ(w->SpeedBcopia->hint(), "Copia misura da");
    EXPECT_EQ(w->windowTitle(), "Quotrix - Computo metrico - Misure");
    // The initial layout: keypad panel Panel12 shown, help panel Panel42 hidden, and the window
    // exactly as wide as Panel1.
    EXPECT_FALSE(w->SpeedButton23->isVisible());
    EXPECT_FALSE(w->DBEdit2->isEnabled());
    EXPECT_TRUE(w->DBGrid1->isReadOnly());
    EXPECT_TRUE(w->Panel12->isVisible());
    EXPECT_FALSE(w->Panel42->isVisible());
    EXPECT_EQ(w->width(), w->Panel1->width());
    stato(kRiposo);
}

TEST_P(FinestraMisure, AddingStoresTheQuantityOnlyWithMemorizza)
{
    apri();
    // While the window is open the separator is '.', so the item's price reads "10.01".
    EXPECT_EQ(db::decimalSeparator(), QLatin1Char('.'));
    EXPECT_EQ(w->DBEdit11->text(), "10.01");
    // Aggiungi already writes to the database: the new measurement row numbered 1, and the item's
    // total row for the class with the class description, unit, short description and price copied
    // in.
    w->Speed1->click();
    stato(kAggiunta);
    EXPECT_FALSE(w->DBGrid1->isEnabled());
    EXPECT_FALSE(w->DBNavigator2->isEnabled());
    EXPECT_FALSE(w->SpeedButton5->isEnabled());
    // The first measurement is number 1 and the item gets its row for the class.
    EXPECT_EQ(intero(p.db, "SELECT n_mis FROM misure"), 1);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT descri FROM TOTARTICOLI WHERE ripcod = " + q(ripcod(c1()))),
              divisa() ? "Opere edili" : "Unica");
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT unita_mis || desabb1 || prezzo_app FROM TOTARTICOLI"), "mcScavo10.01");
    // The text is typed with a decimal comma and the "x" operator, as the keypad writes them.
    scrivi("(1,5 + 2) x 3");
    w->SpeedB1->click();
    // Evaluated, still pending: nothing reached the database.
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT prodotto FROM misure"), "<null>");
    EXPECT_DOUBLE_EQ(DataProgetto->Misure.fieldByName("prodotto").asFloat(), 10.5);
    // After a positive evaluation Memorizza comes on, and both evaluation keys stay available for
    // a further change.
    stato({true, true, false, false, false, true, true, true});
    w->Speed4->click();
    stato(kRiposo);
    // The stored typed form gets spaces around each bracket. The computable form uses '.' and '*'
    // with no spaces, padded at the end.
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT espre1 FROM misure"), " ( 1,5 + 2 )  x 3");
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT misura FROM misure"), "(1.5+2)*3    ");
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT riparto FROM misure"), c1());
    EXPECT_DOUBLE_EQ(p.rigaQuantita(ripcod(c1())), 10.5);
    // 10.5 x 10.01 = 105.105: to the cent, the half going up.
    EXPECT_DOUBLE_EQ(p.articoloImporto("A.1"), 105.11);
    p.verificaTotali();
    // The page's list of the item's measurements sees it.
    EXPECT_EQ(DataProgePlus->misure.recordCount(), 1);
    // The datasets show what is stored.
    EXPECT_DOUBLE_EQ(DataProgetto->Articoli.fieldByName("quan_tot_i").asFloat(), 10.5);
    EXPECT_DOUBLE_EQ(DataProgetto->Lotti.fieldByName("importo").asFloat(), p.classeImporto(c1()));
}

TEST_P(FinestraMisure, TwoMeasurementsOfOneAtTenOhOneGiveTheClassVatOfItsAmount)
{
    apri();
    aggiungi("1");
    aggiungi("1");
    // p.misure lists each measurement as number:typed text=stored quantity, in number order.
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:1=1", "2:1=1"}));
    // Two measurements of 1 at 10.01 give 2 x 10.01 = 20.02 for the class.
    EXPECT_DOUBLE_EQ(p.classeImporto(c1()), 20.02);
    EXPECT_DOUBLE_EQ(p.classeIva(c1()), 4.41);
    p.verificaTotali();
}

TEST_P(FinestraMisure, TheClassAtTwentyOhTwoHasVatFourFortyOne)
{
    apri();
    aggiungi("2");
    EXPECT_DOUBLE_EQ(p.classeImporto(c1()), 20.02);
    EXPECT_DOUBLE_EQ(p.classeIva(c1()), 4.41);
}

// While the window is open the decimal separator is '.': a '.' grouping the
// thousands could not be told from it.
TEST_P(FinestraMisure, AmountsShowNoThousandsDotWhileTheSeparatorIsAPoint)
{
    // A price above a thousand, so a thousands separator would show if the amount columns added
    // one.
    const QString codice = QStringLiteral("E.03.040.0020.b.02");
    p.articolo(codice, 2731.44, QStringLiteral("Conglomerato cementizio C25/30\nper strutture di fondazione"));
    apri(codice);
    EXPECT_EQ(w->DBEdit11->text(), "2731.44");
    aggiungi("2");
    // 2 x 2731.44 = 5462.88, shown in the measurement and item grids as plain digits with '.' as
    // decimal point.
    EXPECT_DOUBLE_EQ(p.rigaImporto(ripcod(c1(), codice)), 5462.88);
    EXPECT_EQ(w->DBGrid2->cellText(0, 4), "5462.88");
    EXPECT_EQ(w->DBGrid1->cellText(0, 3), "5462.88");
    w->close();
    // Once the window is closed the separator is ',' again, so the same format groups thousands
    // with '.'.
    EXPECT_EQ(db::formatFloat(QStringLiteral("#,##0.00"), DataProgetto->Lotti.fieldByName("importo").asFloat()),
              "5.462,88");
}

TEST_P(FinestraMisure, ChangingAMeasurementCarriesTheNewQuantity)
{
    apri();
    aggiungi("2 x 3");
    aggiungi("4");
    // Modifica acts on the current measurement, so the list is first moved to measurement 1.
    DataProgetto->Misure.first();
    w->Speed3->click();
    // During a change the copy command is off, unlike during an addition.
    stato({true, true, false, false, false, false, true, false});
    scrivi("10 " + kDiv + " 4");
    w->SpeedB1->click();
    w->Speed4->click();
    // Measurement 1 changed from 2 x 3 = 6 to 10 ÷ 4 = 2.5, so the row quantity becomes 2.5 + 4 =
    // 6.5.
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:10 " + kDiv + " 4=2.5", "2:4=4"}));
    EXPECT_DOUBLE_EQ(p.rigaQuantita(ripcod(c1())), 6.5);
    p.verificaTotali();
    // The change after "Deduzione" is taken back by "Annulla".
    DataProgetto->Misure.first();
    w->Speed3->click();
    scrivi("100");
    w->SpeedB2->click();
    w->Speed5->click();
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:10 " + kDiv + " 4=2.5", "2:4=4"}));
    p.verificaTotali();
}

TEST_P(FinestraMisure, DeletingAMeasurementOfAMissingItemSaysSo)
{
    p.riga(c1(), "A.1", 10.01);
    // A measurement whose item code names no item of the project.
    DataFixture::exec(p.db, "INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, prodotto) VALUES (" +
                                q(ripcod(c1())) + ", 'ZZ', " + q(c1()) + ", 1, '2', 2)");
    apri();
    ASSERT_EQ(DataProgetto->Misure.recordCount(), 1);
    dialogs->expectConfirmation("Cancello la misura 1 ?", Yes);
    dialogs->expectInfo("Errore nel modificare Articoli");
    w->Speed2->click();
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM misure"), 0);
    p.verificaTotali();
    // A measurement numbered 0 is neither removed from the totals nor deleted.
    p.misura(c1(), "A.1", 0, "5", 5);
    DataProgetto->Misure.refresh();
    dialogs->expectConfirmation("Cancello la misura 0 ?", Yes);
    w->Speed2->click();
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM misure"), 1);
}

TEST_P(FinestraMisure, ModificaOnAnEmptyListDoesNothing)
{
    apri();
    w->Speed3->click();
    stato(kRiposo);
    EXPECT_FALSE(DataProgetto->Misure.editing());
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM misure"), 0);
}

TEST_P(FinestraMisure, ADeductionStoresTheNegativeQuantity)
{
    apri();
    // 10 positive, then 2 x 3 as a deduction: the deduction is stored negated as -6, and the item
    // totals 10 - 6 = 4.
    aggiungi("10");
    aggiungi("2 x 3", true);
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:10=10", "2:2 x 3=-6"}));
    EXPECT_DOUBLE_EQ(p.articoloQuantita("A.1"), 4);
    p.verificaTotali();
}

// Typed as the user types: every stored change leaves the row at its quantity
// times its price to the cent, the item and the class the sums of the rounded
// rows, the class VAT on the class amount.
TEST_P(FinestraMisure, EveryStoredChangeLeavesTheAmountsToTheCent)
{
    const QString codice = "01.A04.B12.005.a";
    const QString riga = ripcod(c1(), codice);
    p.articolo(codice, 12.35, "Calcestruzzo per sottofondi,\nconfezionato in cantiere");
    apri(codice);
    // 3.333 x 12.35 = 41.16255, so the row rounds to 41.16.
    aggiungi("3,333");
    EXPECT_DOUBLE_EQ(p.rigaImporto(riga), 41.16); // 41.16255
    EXPECT_DOUBLE_EQ(p.classeImporto(c1()), 41.16);
    EXPECT_DOUBLE_EQ(p.classeIva(c1()), 9.06); // 22 % of 41.16 = 9.0552
    p.verificaTotali();
    aggiungi("4", true);
    EXPECT_DOUBLE_EQ(p.rigaImporto(riga), -8.24); // -0.667 x 12.35 = -8.23745: the deductions prevail
    p.verificaTotali();
    aggiungi("0,5");
    EXPECT_DOUBLE_EQ(p.rigaImporto(riga), -2.06); // -2.06245
    p.verificaTotali();

    // Measurement 1 chosen in the list and deleted: -3.5 x 12.35 = -43.225.
    clic(w->DBGrid3, 0, 1);
    ASSERT_EQ(DataProgetto->Misure.fieldByName("n_mis").asInteger(), 1);
    dialogs->expectConfirmation("Cancello la misura 1 ?", Yes);
    clic(w->Speed2);
    ASSERT_TRUE(dialogs->done());
    EXPECT_DOUBLE_EQ(p.rigaQuantita(riga), -3.5);
    EXPECT_DOUBLE_EQ(p.rigaImporto(riga), -43.23);
    EXPECT_DOUBLE_EQ(p.articoloImporto(codice), -43.23);
    p.verificaTotali();

    // "Correggi misura" over totals left wrong by an older version.
    DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET tot_arti_i = -43.225 WHERE ripcod = " + q(riga) +
                                "; UPDATE articoli SET tot_arti_i = -43.225 WHERE codice = " + q(codice) +
                                "; UPDATE lotti SET importo = -43.225, impoiva = -9.5 WHERE num = " + q(c1()));
    for (db::Table* t : {&DataProgetto->Totarti, &DataProgetto->Articoli, &DataProgetto->Lotti})
        t->refresh();
    clic(w->Button1);
    EXPECT_DOUBLE_EQ(p.rigaImporto(riga), -43.23);
    p.verificaTotali();

    if (!divisa())
        return;
    // The measurement of 0.5 moved to the other class: each row to the cent.
    clic(w->DBGrid3, 1, 1);
    ASSERT_DOUBLE_EQ(DataProgetto->Misure.fieldByName("prodotto").asFloat(), 0.5);
    // The scripted dialog chooses class 02 by locating it in the dialog's class table before
    // accepting. What is current there when the dialog closes is the target class.
    dialogs->expectModal("CambiaCF", [&](QDialog&) {
        EXPECT_TRUE(DMPcopia->ZTable2.locate("num", db::Value("02")));
        return QDialog::Accepted;
    });
    dialogs->expectConfirmation("Confermi lo spostamento della misura ?", Yes);
    clic(w->SpeedButton5);
    ASSERT_TRUE(dialogs->done());
    // Left in 01: -4 x 12.35 = -49.4. In 02: 0.5 x 12.35 = 6.175, rounded to 6.18.
    EXPECT_DOUBLE_EQ(p.rigaImporto(riga), -49.4);
    EXPECT_DOUBLE_EQ(p.rigaImporto(ripcod("02", codice)), 6.18); // 6.175
    EXPECT_DOUBLE_EQ(p.articoloImporto(codice), -49.4 + 6.18);
    EXPECT_DOUBLE_EQ(p.classeIva("02"), 0.62);                    // 10 % of 6.18
    p.verificaTotali();
}

TEST_P(FinestraMisure, DeletingTheMiddleMeasurementRenumbersTheOnesAfter)
{
    apri();
    aggiungi("1");
    aggiungi("2");
    aggiungi("3");
    // Measurement 2 is made current by locating it in the dataset; Cancella deletes the current
    // measurement.
    ASSERT_TRUE(DataProgetto->Misure.locate("n_mis", db::Value(2)));
    dialogs->expectConfirmation("Cancello la misura 2 ?", Yes);
    w->Speed2->click();
    // Measurement 3 becomes 2, and the row quantity is 1 + 3 = 4.
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:1=1", "2:3=3"}));
    EXPECT_DOUBLE_EQ(p.rigaQuantita(ripcod(c1())), 4);
    stato(kRiposo);
    p.verificaTotali();
    // No changes nothing.
    dialogs->expectConfirmation("Cancello la misura 2 ?", No);
    DataProgetto->Misure.last();
    w->Speed2->click();
    EXPECT_EQ(p.misure(ripcod(c1())).size(), 2);
}

TEST_P(FinestraMisure, AnnullaAfterAggiungiLeavesMeasurementOneUntouched)
{
    apri();
    aggiungi("7");
    // Aggiungi inserts measurement 2 and Annulla removes it again: only measurement 1 remains,
    // with its quantity and totals unchanged.
    w->Speed1->click();
    scrivi("5");
    w->SpeedB1->click();
    w->Speed5->click();
    // "Copia misura" stays as the addition left it.
    stato({false, false, true, true, true, false, false, true});
    EXPECT_EQ(p.misure(ripcod(c1())), QStringList{"1:7=7"});
    EXPECT_DOUBLE_EQ(p.rigaQuantita(ripcod(c1())), 7);
    p.verificaTotali();
}

TEST_P(FinestraMisure, AnInvalidExpressionIsRefusedAndNothingStored)
{
    apri();
    aggiungi("3");
    w->Speed1->click();
    // Division by zero: the evaluation shows a plain message and refuses the text, so Memorizza
    // stays disabled and Annulla drops the addition.
    scrivi("5 " + kDiv + " 0");
    dialogs->expectPlain("Divisione per zero - Espressione non valida");
    w->SpeedB1->click();
    EXPECT_FALSE(w->Speed4->isEnabled());
    w->Speed5->click();
    EXPECT_EQ(p.misure(ripcod(c1())), QStringList{"1:3=3"});
    p.verificaTotali();
}

TEST_P(FinestraMisure, AStoreThatFailsLeavesTheMeasurementAndItsTotalsAsTheyWere)
{
    apri();
    aggiungi("3");
    // A trigger makes every update of the class table fail, so storing fails at the class totals
    // after the measurement and item totals were reached.
    DataFixture::exec(p.db, "CREATE TRIGGER no_lotti BEFORE UPDATE ON lotti BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
    w->Speed1->click();
    scrivi("4");
    w->SpeedB1->click();
    dialogs->expectMessageContaining(ui::MessageKind::Plain, "Errore:", ui::Ok);
    w->Speed4->click();
    // Measurement 2 stays as "Aggiungi" stored it; the totals count measurement 1 only.
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:3=3", "2:=0"}));
    EXPECT_DOUBLE_EQ(p.rigaQuantita(ripcod(c1())), 3);
    EXPECT_DOUBLE_EQ(DataProgetto->Totarti.fieldByName("quan_tot_i").asFloat(), 3);
    EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());
    // With the trigger gone, Annulla removes the empty measurement, and the totals match the
    // measurements again.
    DataFixture::exec(p.db, "DROP TRIGGER no_lotti");
    w->Speed5->click();
    p.verificaTotali();
}

TEST_P(FinestraMisure, ClosingWithAPendingMeasurementAsksToStoreIt)
{
    apri();
    w->Speed1->click();
    scrivi("8");
    w->SpeedB1->click();
    // SpeedButton2 closes the window. With a measurement pending, the store question comes first,
    // and Yes stores it before the window goes.
    dialogs->expectConfirmation("Misura non memorizzata. La memorizzo ?", Yes);
    w->SpeedButton2->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(p.misure(ripcod(c1())), QStringList{"1:8=8"});
    p.verificaTotali();
    // Closed: decimal comma again, the item totals' filter text of the rest state.
    EXPECT_EQ(db::decimalSeparator(), QLatin1Char(','));
    // After closing, the totals dataset is back on its rest filter and the measurement list is
    // unfiltered.
    EXPECT_EQ(DataProgetto->Totarti.filter(), "codice<>' '");
    EXPECT_TRUE(DataProgetto->Totarti.filtered());
    EXPECT_FALSE(DataProgetto->Misure.filtered());

    // Shown again and closed with an unstored addition; No discards it, leaving only measurement
    // 8.
    w->show();
    w->Speed1->click();
    scrivi("9");
    dialogs->expectConfirmation("Misura non memorizzata. La memorizzo ?", No);
    w->close();
    EXPECT_EQ(p.misure(ripcod(c1())), QStringList{"1:8=8"});
}

TEST_P(FinestraMisure, TheKeypadTypesAtTheCaretAndLeavesTheClipboardAlone)
{
    apri();
    // The clipboard holds the user's text, to check that the keypad inserts its characters without
    // going through the clipboard.
    QGuiApplication::clipboard()->setText("appunti dell'utente");
    w->Speed1->click();
    scrivi("23");
    QTextCursor c = w->DBMmis->textCursor();
    // The caret is placed between "2" and "3", so the "x" key inserts " x " there, giving "2 x 3".
    c.setPosition(1);
    w->DBMmis->setTextCursor(c);
    w->BitBtn7->click();
    EXPECT_EQ(w->DBMmis->text(), "2 x 3");
    w->BitBtn19->click();
    w->BitBtn18->click();
    // The caret follows each insertion, so "," and "0" go in after "x ", giving "2 x ,03".
    EXPECT_EQ(w->DBMmis->text(), "2 x ,03");
    // Backspace works on the pressed signal, not on click; it removes the "0" before the caret.
    emit w->BitBtn25->pressed(); // Backspace
    EXPECT_EQ(w->DBMmis->text(), "2 x ,3");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "appunti dell'utente");
    w->SpeedB1->click();
    w->Speed4->click();
    // ",3" evaluates as 0.3, and 2 x 0.3 = 0.6.
    EXPECT_DOUBLE_EQ(p.rigaQuantita(ripcod(c1())), 0.6);
}

TEST_P(FinestraMisure, CopiaRebuildsTheTypedForm)
{
    apri();
    aggiungi("2,50 x (3 + 1,2) " + kDiv + " 2");
    // Modifica on the stored measurement, then Copia rewrites espre1 in the dataset from the typed
    // form, padded with spaces.
    w->Speed3->click();
    w->BitBtn24->click();
    EXPECT_EQ(DataProgetto->Misure.fieldByName("espre1").asString(),
              "2,50 x (3 + 1,2) " + kDiv + " 2" + QString(11, QLatin1Char(' ')));
    // Annulla leaves the stored measurement unchanged.
    w->Speed5->click();
}

TEST_P(FinestraMisure, CopyingAnotherMeasurementLeavesTheAdditionPending)
{
    apri("B.2");
    aggiungi("4 x 5");
    DataProgetto->Articoli.locate("codice", db::Value("A.1"));
    // The window does not follow the item on its own: FormActivate reloads it for A.1, now
    // current.
    w->FormActivate();
    aggiungi("1");
    w->Speed1->click();
    // The copy chooser lists the project's measurements. Locating B.2's measurement 1 and clicking
    // its SpeedButton2 asks for confirmation and copies it into the pending addition.
    dialogs->expectModal("CopiamisuraF", [&](QDialog&) {
        // Measurement 1 of B.2.
        EXPECT_TRUE(CopiamisuraF->mmisure.locate("codice", db::Value("B.2")));
        dialogs->expectConfirmation("Copio la misura 1 dell'Articolo " + ripcod(c1(), "B.2") + " ?", Yes);
        CopiamisuraF->SpeedButton2->click();
        return QDialog::Accepted;
    });
    w->SpeedBcopia->click();
    // The copy leaves measurement 2 pending as a new one, with Memorizza available. The row
    // quantity is still 1 until storing gives 1 + 20 = 21.
    EXPECT_FALSE(w->SpeedBcopia->isEnabled());
    EXPECT_TRUE(w->Speed4->isEnabled());
    EXPECT_TRUE(w->MisuraNuova);
    EXPECT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), c1());
    // Not stored yet.
    EXPECT_DOUBLE_EQ(p.rigaQuantita(ripcod(c1())), 1);
    w->Speed4->click();
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:1=1", "2:4 x 5=20"}));
    EXPECT_DOUBLE_EQ(p.rigaQuantita(ripcod(c1())), 21);
    p.verificaTotali();

    // No changes nothing and the chooser closes all the same.
    w->Speed1->click();
    // A second copy answered No. The chooser still closes, and Annulla then drops the addition,
    // leaving two measurements.
    dialogs->expectModal("CopiamisuraF", [&](QDialog&) {
        // The list is read afresh and starts again from its first row.
        dialogs->expectConfirmation("Copio la misura 1 dell'Articolo " + ripcod(c1(), "B.2") + " ?", No);
        CopiamisuraF->SpeedButton2->click();
        EXPECT_FALSE(CopiamisuraF->isVisible());
        return QDialog::Accepted;
    });
    w->SpeedBcopia->click();
    w->Speed5->click();
    EXPECT_EQ(p.misure(ripcod(c1())).size(), 2);
    p.verificaTotali();
}

TEST_P(FinestraMisure, CorreggiMisuraSetsTheTotalsFromTheMeasurements)
{
    // Rows written straight into the database with no totals computed. Correggi misura sums the
    // measurements, 3 + 1.5 = 4.5, and sets every total from them.
    p.riga(c1(), "A.1", 10.01);
    p.misura(c1(), "A.1", 1, "3", 3);
    p.misura(c1(), "A.1", 2, "1,5", 1.5);
    apri();
    w->Button1->click();
    EXPECT_DOUBLE_EQ(p.rigaQuantita(ripcod(c1())), 4.5);
    p.verificaTotali();
}

TEST_P(FinestraMisure, AQuoteInACodeBreaksNoFilter)
{
    p.articolo("O'K", 2);
    apri("O'K");
    aggiungi("5");
    // The quote in the code is doubled in the totals filter, so the filter matches the item's one
    // row.
    EXPECT_EQ(DataProgetto->Totarti.filter(), "Codice='O''K' and Riparto='" + c1() + "'");
    EXPECT_EQ(DataProgetto->Totarti.recordCount(), 1);
    EXPECT_EQ(DataProgetto->Misure.recordCount(), 1);
    // 5 x 2 = 10 for the item.
    EXPECT_DOUBLE_EQ(p.articoloImporto("O'K"), 10);
    p.verificaTotali();
}

TEST_P(FinestraMisure, TheHelpPanelWidensTheWindowAndBack)
{
    // The help page is copied into the project folder, where the help panel reads it from.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QX_RESOURCE_DIR "/Help/ProCompMisure.html"),
                            fx.folder.file("Help/ProCompMisure.html")));
    apri();
    const int stretta = w->width();
    // SpeedButton38 toggles the help panel, widening the window by exactly the panel's width and
    // narrowing it back.
    w->SpeedButton38->click();
    EXPECT_TRUE(w->Panel42->isVisible());
    EXPECT_EQ(w->width(), stretta + w->Panel42->width());
    EXPECT_TRUE(w->IpHtmlPanel10->toPlainText().contains("Misure")) << w->IpHtmlPanel10->toPlainText().toStdString();
    w->SpeedButton38->click();
    EXPECT_FALSE(w->Panel42->isVisible());
    EXPECT_EQ(w->width(), stretta);
    // BitBtn21 hides the keypad and BitBtn28 shows it again; the window height follows.
    w->BitBtn21->click();
    EXPECT_FALSE(w->Panel12->isVisible());
    EXPECT_EQ(w->height(), 691);
    w->BitBtn28->click();
    EXPECT_TRUE(w->Panel12->isVisible());
    EXPECT_EQ(w->height(), 820);
}

// The value SQLite gives an expression of the computable notation.
double valoreSql(const QString& db, const QString& calcolabile)
{
    // Multiplying by 1.0 makes SQLite return a real even when the expression uses only integers.
    return reale(db, "SELECT (" + calcolabile + ") * 1.0");
}

// The typed notation read as the computable one: brackets, " x ", " ÷ ", ",".
QString comeCalcolabile(QString e)
{
    // Replacements run in order. " ÷ " is replaced only with a space on each side, and "," becomes
    // "." last. For example, "[2 + 3] x {4 - 1}" becomes "(2 + 3)*(4 - 1)".
    for (const auto& [da, a] : {std::pair<QString, QString>{"{", "("}, {"}", ")"}, {"[", "("}, {"]", ")"},
                                {" x ", "*"}, {" " + kDiv + " ", "/"}, {",", "."}})
        e.replace(da, a);
    return e;
}

// Every stored measurement is one evaluation of its text: its computable form
// has the value of its typed form, and its quantity is that value (negated for
// a deduction).
void unaValutazione(const QString& db)
{
    // Each row comes back as number|typed form|computable form|quantity, in storage order.
    for (const QString& r : righe(db, "SELECT n_mis, espre1, misura, prodotto FROM misure ORDER BY idx")) {
        SCOPED_TRACE(r.toStdString());
        const QStringList c = r.split(QLatin1Char('|'));
        ASSERT_EQ(c.size(), 4);
        // A null computable form or quantity means the measurement was never evaluated, which a
        // stored measurement must not be.
        ASSERT_NE(c[2], "<null>");
        ASSERT_NE(c[3], "<null>");
        const double v = valoreSql(db, c[2]);
        // The typed form, mapped to the computable notation, must give the same value as the
        // stored computable form.
        EXPECT_DOUBLE_EQ(valoreSql(db, comeCalcolabile(c[1])), v);
        // SQLite reads decimals its own way: equal to the last few digits.
        const double prodotto = c[3].toDouble();
        // The tolerance is relative, e.g. v = 0.3 allows 1e-12, and v = 5000 allows 5e-9. The
        // quantity may equal v or -v, since a deduction is stored negated.
        const double tolleranza = 1e-12 * std::max(1.0, std::abs(v));
        EXPECT_TRUE(std::abs(prodotto - v) < tolleranza || std::abs(prodotto + v) < tolleranza)
            << prodotto << " / " << v;
    }
}

TEST_P(FinestraMisure, KeypadKeysFromAggiungiOnGoInAtTheCaret)
{
    apri();
    const struct {
        std::vector<QPushButton*> tasti;
        QString testo;
    } casi[] = {
        {{w->BitBtn15, w->BitBtn16, w->BitBtn19, w->BitBtn13}, "12,5"},
        {{w->BitBtn1, w->BitBtn16, w->BitBtn5, w->BitBtn17, w->BitBtn4, w->BitBtn7, w->BitBtn2, w->BitBtn12,
          w->BitBtn6, w->BitBtn15, w->BitBtn3},
         "[2 + 3] x {4 - 1}"},
        {{w->BitBtn22, w->BitBtn18, w->BitBtn19, w->BitBtn13, w->BitBtn5, w->BitBtn15, w->BitBtn23, w->BitBtn8,
          w->BitBtn13},
         "(0,5 + 1) " + kDiv + " 5"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.testo.toStdString());
        clic(w->Speed1);
        for (QPushButton* t : caso.tasti)
            clic(t);
        EXPECT_EQ(w->DBMmis->text(), caso.testo);
        clic(w->SpeedB1);
        clic(w->Speed4);
    }
    // Typed on the keyboard straight after "Aggiungi", into the editor it focused.
    clic(w->Speed1);
    QTest::keyClicks(w->DBMmis, "7,25");
    EXPECT_EQ(w->DBMmis->text(), "7,25");
    clic(w->SpeedB1);
    clic(w->Speed4);
    // The bracketed case is stored with spaces around each bracket. (0.5 + 1) ÷ 5 = 0.3.
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:12,5=12.5", "2:[2 + 3] x {4 - 1}=15",
                                                   "3:( 0,5 + 1 )  " + kDiv + " 5=0.3", "4:7,25=7.25"}));
    unaValutazione(p.db);
    p.verificaTotali();
}

TEST_P(FinestraMisure, ANewMeasurementsNumberReadsAsTheListShowsIt)
{
    apri();
    for (const char* numero : {"001", "002", "003"}) {
        SCOPED_TRACE(numero);
        // After Aggiungi, the new measurement is the last row of the list. Its number shows
        // zero-padded there and in DBEdit4, and it still reads the same after storing.
        clic(w->Speed1);
        const int riga = w->DBGrid3->gridModel()->rowCount() - 1;
        ASSERT_EQ(w->DBGrid3->cellText(riga, 1), numero);
        EXPECT_EQ(w->DBEdit4->text(), numero);
        scrivi("2 x 1,5");
        clic(w->SpeedB1);
        clic(w->Speed4);
        EXPECT_EQ(w->DBEdit4->text(), numero);
    }
    // The stored numbers are plain integers 1, 2, 3.
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT group_concat(n_mis, ' ') FROM (SELECT n_mis FROM misure ORDER BY n_mis)"),
              "1 2 3");
}

TEST_P(FinestraMisure, MemorizzaStoresOneEvaluationOfTheTextShown)
{
    apri();
    // Evaluated, then changed: the text shown is evaluated again.
    clic(w->Speed1);
    scrivi("5 x 5");
    // Evaluated as 5 x 5, then the text changed to 7 without a new evaluation. Memorizza evaluates
    // the text shown, storing 7 with the description typed meanwhile.
    clic(w->SpeedB1);
    scrivi("7");
    QTest::mouseClick(w->DBEdit9, Qt::LeftButton);
    QTest::keyClicks(w->DBEdit9, "Parete nord");
    clic(w->Speed4);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT descrizio FROM misure WHERE n_mis = 1"), "Parete nord");
    // A deduction changed after its evaluation stays a deduction.
    clic(w->Speed1);
    scrivi("2 x 3");
    // A deduction changed to 4 after its evaluation is stored as -4.
    clic(w->SpeedB2);
    scrivi("4");
    clic(w->Speed4);
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:7=7", "2:4=-4"}));
    unaValutazione(p.db);
    p.verificaTotali();

    // A stored deduction changed and never evaluated, stored on closing.
    clic(w->Speed3);
    EXPECT_EQ(w->DBEdit4->text(), "002");
    scrivi("3");
    EXPECT_FALSE(w->Speed4->isEnabled());
    dialogs->expectConfirmation("Misura non memorizzata. La memorizzo ?", Yes);
    clic(w->SpeedButton2);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:7=7", "2:3=-3"}));

    // A new measurement typed and never evaluated, stored on closing.
    w->show();
    // A new addition never evaluated: closing with Yes evaluates and stores it as positive, 6.
    clic(w->Speed1);
    scrivi("2 x 3");
    dialogs->expectConfirmation("Misura non memorizzata. La memorizzo ?", Yes);
    clic(w->SpeedButton2);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:7=7", "2:3=-3", "3:2 x 3=6"}));
    unaValutazione(p.db);
    p.verificaTotali();
}

TEST_P(FinestraMisure, ARefusedEvaluationIsCorrectedAndEvaluatedAgain)
{
    apri();
    clic(w->Speed1);
    scrivi("2 x");
    // "2 x" lacks an operand; the refusal shows a plain message ending in "Espressione non
    // valida".
    dialogs->expectMessageContaining(ui::MessageKind::Plain, " - Espressione non valida", ui::Ok);
    clic(w->SpeedB1);
    // Nothing typed is lost, and both evaluations stay at hand.
    EXPECT_EQ(w->DBMmis->text(), "2 x");
    stato({true, true, false, false, false, false, true, true});
    // Closing and answering Yes stores nothing that was not evaluated: the window stays.
    dialogs->expectConfirmation("Misura non memorizzata. La memorizzo ?", Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Plain, " - Espressione non valida", ui::Ok);
    clic(w->SpeedButton2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->misuraInSospeso());
    EXPECT_EQ(p.misure(ripcod(c1())), QStringList{"1:=0"});
    // Corrected at the end of the text and evaluated again.
    QTest::keyClick(w->DBMmis, Qt::Key_End);
    QTest::keyClicks(w->DBMmis, " 4");
    clic(w->SpeedB1);
    EXPECT_TRUE(w->Speed4->isEnabled());
    clic(w->Speed4);

    // The same after a refused deduction.
    clic(w->Speed1);
    scrivi("3 x");
    dialogs->expectMessageContaining(ui::MessageKind::Plain, " - Espressione non valida", ui::Ok);
    clic(w->SpeedB2);
    stato({true, true, false, false, false, false, true, true});
    scrivi("3 x 2");
    // A successful deduction turns both evaluation keys off and Memorizza on. After a positive
    // evaluation the keys stay on, as in the first addition test.
    clic(w->SpeedB2);
    stato({false, false, false, false, false, true, true, true});
    clic(w->Speed4);
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:2 x 4=8", "2:3 x 2=-6"}));
    unaValutazione(p.db);
    p.verificaTotali();
}

TEST_P(FinestraMisure, WhileAMeasurementIsPendingNothingPostsItOrMovesAway)
{
    apri();
    aggiungi("2");
    aggiungi("3");
    // Modifica on measurement 1 disables every control that could store the change or move the
    // list: Correggi misura, both navigators, the three grids and the class move.
    clic(ui::nbFirst);
    clic(w->Speed3);
    for (QWidget* c : std::initializer_list<QWidget*>{w->Button1, w->DBNavigator1, w->DBGrid3, w->DBGrid2, w->DBGrid1,
                                                      w->DBNavigator2, w->SpeedButton5})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    scrivi("5");
    clic(w->SpeedB1);
    // "Correggi misura", the list's navigator and grid: none of them takes the change away.
    clic(w->Button1);
    clic(ui::nbNext);
    clic(w->DBGrid3, 1, 1);
    EXPECT_EQ(w->DBEdit4->text(), "001");
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:2=2", "2:3=3"}));
    // "Annulla" gives back what is stored.
    clic(w->Speed5);
    // Annulla puts back the stored text and leaves edit state, with the stored measurements
    // unchanged.
    EXPECT_EQ(w->DBMmis->text(), "2");
    EXPECT_FALSE(DataProgetto->Misure.editing());
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:2=2", "2:3=3"}));
    p.verificaTotali();

    // The change goes to the measurement it began on.
    clic(w->Speed3);
    // The navigator is disabled during the change, so the change still lands on measurement 1.
    clic(ui::nbNext);
    scrivi("10");
    clic(w->SpeedB1);
    clic(w->Speed4);
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:10=10", "2:3=3"}));
    unaValutazione(p.db);
    p.verificaTotali();
    // At rest the list moves again.
    EXPECT_TRUE(w->DBNavigator1->isEnabled());
    // At rest the navigator works again and moves to 002.
    clic(ui::nbNext);
    EXPECT_EQ(w->DBEdit4->text(), "002");
}

TEST_P(FinestraMisure, TheMeasurementTakesTextOnlyWhileItIsPending)
{
    apri();
    aggiungi("4");
    clic(w->SpeedButton2);
    // Opened again on an item without measurements.
    ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value("B.2")));
    w->show();
    ASSERT_TRUE(DataProgetto->Misure.isEmpty());
    // On B.2 at rest, with no measurements, text typed into the editor and description, a keypad
    // key and Copia start nothing. Moving through the list discards the text, and no row is added.
    QTest::mouseClick(w->DBMmis->viewport(), Qt::LeftButton);
    QTest::keyClicks(w->DBMmis, "9 x 9");
    clic(w->BitBtn9);
    QTest::mouseClick(w->DBEdit9, Qt::LeftButton);
    QTest::keyClicks(w->DBEdit9, "Parete nord");
    clic(w->BitBtn24);
    clic(ui::nbLast);
    clic(ui::nbFirst);
    EXPECT_EQ(w->DBMmis->text(), "");
    EXPECT_EQ(w->DBEdit9->text(), "");
    EXPECT_FALSE(DataProgetto->Misure.editing());
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM misure"), 1);
    stato(kRiposo);

    // On a stored measurement too.
    ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value("A.1")));
    // Back on A.1, text typed into the stored measurement is thrown away when the list moves; the
    // stored 4 is shown and kept.
    w->FormActivate();
    QTest::mouseClick(w->DBMmis->viewport(), Qt::LeftButton);
    QTest::keyClicks(w->DBMmis, "1");
    clic(ui::nbLast);
    EXPECT_EQ(w->DBMmis->text(), "4");
    EXPECT_FALSE(DataProgetto->Misure.editing());
    EXPECT_EQ(p.misure(ripcod(c1())), QStringList{"1:4=4"});
    p.verificaTotali();
}

TEST_P(FinestraMisure, CopiaStartsAChangeOfTheMeasurement)
{
    apri();
    aggiungi("2,50 x (3 + 1,2) " + kDiv + " 2");
    // At rest, Copia starts a change of the current measurement with the rebuilt typed form.
    // Memorizza is enabled at once and the navigator is off.
    clic(w->BitBtn24);
    EXPECT_EQ(w->DBMmis->text(), "2,50 x (3 + 1,2) " + kDiv + " 2" + QString(11, QLatin1Char(' ')));
    stato({true, true, false, false, false, true, true, false});
    EXPECT_FALSE(w->DBNavigator1->isEnabled());
    // "Annulla" gives back the stored typed form.
    clic(w->Speed5);
    stato(kRiposo);
    // Annulla shows the stored form, with spaces around the brackets.
    EXPECT_EQ(w->DBMmis->text(), "2,50 x  ( 3 + 1,2 )  " + kDiv + " 2");
    // Stored, it is evaluated as any changed text.
    clic(w->BitBtn24);
    clic(w->Speed4);
    stato(kRiposo);
    EXPECT_EQ(p.misure(ripcod(c1())), QStringList{"1:2,50 x  ( 3 + 1,2 )  " + kDiv + " 2=5.25"});
    unaValutazione(p.db);
    p.verificaTotali();
}

TEST_P(FinestraMisure, CancellaAndCorreggiMisuraWriteAllOrNothing)
{
    apri();
    aggiungi("1");
    aggiungi("2");
    aggiungi("3");
    // A snapshot of every row of the four tables the delete and correction write, to compare whole
    // tables before and after.
    auto tabelle = [&] {
        QStringList t;
        for (const char* sql : {"SELECT * FROM misure ORDER BY idx", "SELECT * FROM TOTARTICOLI ORDER BY idx",
                                "SELECT * FROM articoli ORDER BY idx", "SELECT * FROM lotti ORDER BY idx"})
            t << righe(p.db, sql);
        return t;
    };
    const QStringList prima = tabelle();
    // The trigger makes the class update fail partway through the delete. The tables must equal
    // the snapshot: nothing of the delete is left.
    DataFixture::exec(p.db, "CREATE TRIGGER no_lotti BEFORE UPDATE ON lotti BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
    ASSERT_TRUE(DataProgetto->Misure.locate("n_mis", db::Value(2)));
    dialogs->expectConfirmation("Cancello la misura 2 ?", Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Information, "bloccato", ui::Ok);
    clic(w->Speed2);
    EXPECT_EQ(tabelle(), prima);
    // The datasets show what is stored, on the measurement the user chose.
    EXPECT_EQ(DataProgetto->Misure.recordCount(), 3);
    // The datasets stay on measurement 2, with the totals of 1 + 2 + 3 = 6.
    EXPECT_EQ(DataProgetto->Misure.fieldByName("n_mis").asInteger(), 2);
    EXPECT_DOUBLE_EQ(DataProgetto->Totarti.fieldByName("quan_tot_i").asFloat(), 6);
    EXPECT_DOUBLE_EQ(DataProgetto->Articoli.fieldByName("quan_tot_i").asFloat(), 6);
    EXPECT_DOUBLE_EQ(DataProgetto->Lotti.fieldByName("importo").asFloat(), p.classeImporto(c1()));
    stato(kRiposo);

    // "Correggi misura" on totals that do not match their measurements.
    DataFixture::exec(p.db, "DROP TRIGGER no_lotti");
    // All totals are zeroed directly, so the correction has something to change. The trigger is
    // then set again, so the correction fails.
    DataFixture::exec(p.db, "UPDATE TOTARTICOLI SET quan_tot_i = 0, tot_arti_i = 0");
    DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = 0, tot_arti_i = 0");
    DataFixture::exec(p.db, "UPDATE lotti SET importo = 0, impoiva = 0");
    DataFixture::exec(p.db, "CREATE TRIGGER no_lotti BEFORE UPDATE ON lotti BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
    const QStringList sbagliate = tabelle();
    for (db::Table* t : {&DataProgetto->Totarti, &DataProgetto->Articoli, &DataProgetto->Lotti})
        t->refresh();
    // The failed correction reports an error message naming the trigger's text. The zeroed tables
    // stay as they were.
    dialogs->expectMessageContaining(ui::MessageKind::Error, "bloccato", ui::Ok);
    clic(w->Button1);
    EXPECT_EQ(tabelle(), sbagliate);
    EXPECT_DOUBLE_EQ(DataProgetto->Totarti.fieldByName("quan_tot_i").asFloat(), 0);
    EXPECT_DOUBLE_EQ(DataProgetto->Articoli.fieldByName("quan_tot_i").asFloat(), 0);

    DataFixture::exec(p.db, "DROP TRIGGER no_lotti");
    // Without the trigger, the correction restores the totals, and the delete then succeeds and
    // renumbers.
    clic(w->Button1);
    p.verificaTotali();
    ASSERT_TRUE(DataProgetto->Misure.locate("n_mis", db::Value(2)));
    dialogs->expectConfirmation("Cancello la misura 2 ?", Yes);
    clic(w->Speed2);
    EXPECT_EQ(p.misure(ripcod(c1())), (QStringList{"1:1=1", "2:3=3"}));
    p.verificaTotali();
}

// Moves between classes need the second class, so these tests run only on the divided project.
class SpostaMisura : public FinestraMisure {};
INSTANTIATE_TEST_SUITE_P(Progetti, SpostaMisura, ::testing::Values(true), [](const auto&) { return "Divisa"; });

TEST_P(SpostaMisura, MovesTheMeasurementAndMakesTheRowInTheOtherClass)
{
    apri();
    aggiungi("2");
    aggiungi("3");
    // The move acts on the current measurement, here measurement 1.
    DataProgetto->Misure.first(); // measurement 1 moves
    dialogs->expectModal("CambiaCF", [&](QDialog&) {
        EXPECT_TRUE(DMPcopia->ZTable2.locate("num", db::Value("02")));
        return QDialog::Accepted;
    });
    dialogs->expectConfirmation("Confermi lo spostamento della misura ?", Yes);
    w->SpeedButton5->click();
    // Measurement 3 keeps its number 2 in class 01 after the move, and the moved one keeps number
    // 1 in 02.
    EXPECT_EQ(p.misure("01A.1"), QStringList{"2:3=3"});
    EXPECT_EQ(p.misure("02A.1"), QStringList{"1:2=2"});
    // The new row in class 02 takes that class's description and the item's price and unit.
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT descri || '|' || prezzo_app || '|' || unita_mis FROM TOTARTICOLI "
                                        "WHERE ripcod = '02A.1'"),
              "Impianti|10.01|mc");
    EXPECT_DOUBLE_EQ(p.classeImporto("02"), 20.02);
    EXPECT_DOUBLE_EQ(p.classeIva("02"), ArrotondaCentesimo(0.1 * 20.02));
    // The item's quantity counts both classes: 2 + 3 = 5.
    EXPECT_DOUBLE_EQ(p.articoloQuantita("A.1"), 5);
    p.verificaTotali();
    // The window follows the measurement into its new class, on the same item.
    EXPECT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), "02");
    EXPECT_EQ(DataProgetto->Articoli.fieldByName("codice").asString(), "A.1");
    EXPECT_EQ(DataProgetto->Misure.fieldByName("n_mis").asInteger(), 1);
    EXPECT_FALSE(DMPcopia->ZProge.connected());
    EXPECT_FALSE(w->mTotarti.active());
    stato(kRiposo);

    // Moving the only measurement of a class back: the row left empty goes.
    dialogs->expectModal("CambiaCF", [&](QDialog&) {
        EXPECT_TRUE(DMPcopia->ZTable2.locate("num", db::Value("01")));
        return QDialog::Rejected; // whichever way it closes
    });
    dialogs->expectConfirmation("Confermi lo spostamento della misura ?", Yes);
    w->SpeedButton5->click();
    // The 02 row, left without measurements, is deleted, and class 02's amount drops to 0.
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT COUNT(*) FROM TOTARTICOLI WHERE ripcod = '02A.1'"), "0");
    EXPECT_EQ(p.misure("01A.1"), (QStringList{"1:2=2", "2:3=3"}));
    EXPECT_DOUBLE_EQ(p.classeImporto("02"), 0);
    p.verificaTotali();
}

TEST_P(SpostaMisura, NoMovesNothing)
{
    apri();
    aggiungi("2");
    dialogs->expectModal("CambiaCF", [&](QDialog&) {
        DMPcopia->ZTable2.locate("num", db::Value("02"));
        return QDialog::Accepted;
    });
    // No to the confirmation leaves the measurement and the totals where they were.
    dialogs->expectConfirmation("Confermi lo spostamento della misura ?", No);
    w->SpeedButton5->click();
    EXPECT_EQ(p.misure("01A.1"), QStringList{"1:2=2"});
    p.verificaTotali();
}

TEST_P(SpostaMisura, AFailureRollsEverythingBack)
{
    apri();
    aggiungi("2");
    // The class table cannot be written: the measurement, already moved, comes back.
    DataFixture::exec(p.db, "CREATE TRIGGER no_lotti BEFORE UPDATE ON lotti BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
    dialogs->expectModal("CambiaCF", [&](QDialog&) {
        DMPcopia->ZTable2.locate("num", db::Value("02"));
        return QDialog::Accepted;
    });
    dialogs->expectConfirmation("Confermi lo spostamento della misura ?", Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Plain, "Errore:", ui::Ok);
    w->SpeedButton5->click();
    // After the rollback: the measurement is in 01, there is no 02 row, and 01 still totals 20.02.
    // The window stays on class 01 with its one measurement.
    EXPECT_EQ(p.misure("01A.1"), QStringList{"1:2=2"});
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT COUNT(*) FROM TOTARTICOLI WHERE ripcod = '02A.1'"), "0");
    EXPECT_DOUBLE_EQ(p.classeImporto("01"), 20.02);
    EXPECT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), "01");
    EXPECT_EQ(DataProgetto->Misure.recordCount(), 1);
}

} // namespace
