// The bill-of-quantities page: its controls, the search by code, the delete
// guard and the opening of the price-list browser and the measurements window.

#include "progetto_fixture.h"

#include "support/dialog_script.h"
#include "support/whole_text.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "estimate/cambia_c_window.h"
#include "estimate/computo_page.h"
#include "estimate/copia_misura_window.h"
#include "estimate/pr_misure_window.h"
#include "platform/db/format.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "pricelists/scorri_list_window.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace esttest;
using ui::No;
using ui::Yes;

namespace {

// Fixture: project P1 with classes 01 and 02, four items at price 2 (one code in lower case), and
// one row and one measurement, both on A.2 in class 02. The page reaches its windows through the
// global pointers set here, and TearDown deletes them.
class PaginaComputo : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), p.db);
        p.intestazione(true, 0);
        p.classe("01", "Uno", 22);
        p.classe("02", "Due", 10);
        // "a.3" is lower case so the search test can show that case counts. In byte order the
        // codes run A.1, A.2, B.1, a.3.
        for (const char* c : {"A.1", "A.2", "a.3", "B.1"})
            p.articolo(c, 2);
        p.riga("02", "A.2", 2);
        p.misura("02", "A.2", 1, "3", 3);
        // The stored totals agree with the measurement: quantity 3 at price 2 gives 6.
        DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = 3, tot_arti_i = 6 WHERE codice = 'A.2'");
        DaiDirProge(p.db);
        // Ties the measurements to the current item, so that with A.2 current they hold one
        // record.
        DataProgePlus->misure.setMasterSource(&DataProgetto->DArticoli);
        // Each window the page can open must exist before the page is built.
        CambiaCF = new TCambiaCF;
        CopiamisuraF = new TCopiamisuraF;
        PrMisureF = new TPrMisureF;
        ScorriListF = new TScorriListF;
        pagina = new ComputoPage(&contenitore);
    }
    void TearDown() override
    {
        // The page goes before the windows it uses. The pointers are then nulled so that no later
        // test finds them dangling.
        delete pagina;
        for (QDialog* d : std::initializer_list<QDialog*>{ScorriListF, PrMisureF, CopiamisuraF, CambiaCF})
            delete d;
        ScorriListF = nullptr;
        PrMisureF = nullptr;
        CopiamisuraF = nullptr;
        CambiaCF = nullptr;
        // Whatever a test left, the next one starts with ',' as the separator. The Misure test
        // relies on this.
        db::setDecimalSeparator(QLatin1Char(','));
    }
    // The code of the item the search or the navigator has made current.
    QString corrente() const { return DataProgetto->Articoli.fieldByName("codice").asString(); }

    DataFixture fx;
    Progetto p;
    ScriptedDialogs dialogs;
    QWidget contenitore;
    ComputoPage* pagina = nullptr;
};

// Checks each control by object name and class, and where the progress bar sits. It then checks
// the captions, the starting state, the navigator's buttons and the grid's columns.
TEST_F(PaginaComputo, HasEveryControlByNameAndKind)
{
    ComputoPage& g = *pagina;
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {g.Panel30, "Panel30"}, {g.Panel31, "Panel31"}, {g.Panel428, "Panel428"}, {g.Panel32, "Panel32"},
             {g.Panel33, "Panel33"}})
        EXPECT_EQ(ptr, g.findChild<ui::Panel*>(name)) << name;
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {g.Speed1, "Speed1"}, {g.SpeedButton11, "SpeedButton11"}, {g.SpeedButton22, "SpeedButton22"},
             {g.SpeedButton78, "SpeedButton78"}})
        EXPECT_EQ(ptr, g.findChild<ui::SpeedButton*>(name)) << name;
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {g.DBEdit39, "DBEdit39"}, {g.DBEdit40, "DBEdit40"}, {g.DBEdit41, "DBEdit41"}})
        EXPECT_EQ(ptr, g.findChild<ui::DBEdit*>(name)) << name;
    EXPECT_EQ(g.DBGrid10, g.findChild<ui::DBGrid*>("DBGrid10"));
    EXPECT_EQ(g.DBGrid8, g.findChild<ui::DBGrid*>("DBGrid8"));
    EXPECT_EQ(g.DBMemo3, g.findChild<ui::DBMemo*>("DBMemo3"));
    EXPECT_EQ(g.DBMemo4, g.findChild<ui::DBMemo*>("DBMemo4"));
    EXPECT_EQ(g.DBNavigator5, g.findChild<ui::DBNavigator*>("DBNavigator5"));
    EXPECT_EQ(g.Edit3, g.findChild<QLineEdit*>("Edit3"));
    EXPECT_EQ(g.BitBtn9, g.findChild<QPushButton*>("BitBtn9"));
    EXPECT_EQ(g.ProgressBar4, g.findChild<QProgressBar*>("ProgressBar4"));
    EXPECT_EQ(g.ProgressBar4->parentWidget(), g.Panel428);
    EXPECT_EQ(g.Panel428->parentWidget(), g.Panel31);

    // Qt reports a widget as not visible until its window is shown. Without this line the
    // visibility checks would hold for the wrong reason.
    contenitore.show();
    EXPECT_EQ(g.Speed1->caption(), "Listino");
    EXPECT_EQ(g.SpeedButton11->caption(), "Misure");
    EXPECT_EQ(g.SpeedButton78->caption(), "Riordino Archivi");
    EXPECT_EQ(g.SpeedButton22->hint(), "Cerca Codice");
    EXPECT_EQ(g.Edit3->toolTip(), "Cerca Codice");
    EXPECT_EQ(g.Panel31->caption(), "   Elenco Prezzi di Progetto con quantità computate");
    EXPECT_EQ(g.Panel32->caption(), "Misure su Articoli - Descrizione modificabile");
    EXPECT_FALSE(g.BitBtn9->isVisible());
    EXPECT_FALSE(g.BitBtn9->isEnabled());
    EXPECT_FALSE(g.Panel428->isVisible());
    EXPECT_TRUE(g.DBGrid10->isReadOnly());
    EXPECT_TRUE(g.DBMemo4->isReadOnly());
    EXPECT_FALSE(g.DBMemo3->isReadOnly());
    EXPECT_EQ(g.DBNavigator5->visibleButtons(), (QList<ui::NavButton>{ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast,
                                                                      ui::nbDelete, ui::nbEdit, ui::nbPost}));
    // The width given to the description; shown narrower where the page lacks the room.
    EXPECT_EQ(g.DBGrid10->columns()[1].width, 360);
    // Joins each title to its field, so that the order of the columns and their binding are
    // compared in one list.
    QStringList titoli;
    for (const auto& c : g.DBGrid10->columns())
        titoli << c.title + "=" + c.fieldName;
    EXPECT_EQ(titoli, (QStringList{"Codice=codice", "Descrizione=desabb1", "Prezzo App=prezzo_app",
                                   "Quant.Prog.=quan_tot_i", "Tot.Prog.=tot_arti_i", "Quant.Eseg.=quan_tot_f",
                                   "Tot.Eseg.=tot_arti_f"}));
}

// A long code with a two-line description must read whole in the code box of a wide page.
TEST_F(PaginaComputo, TheItemsCodeReadsWholeInTheCodiceBox)
{
    const QString codice = "03.C12.045.007.BIS.2";
    p.articolo(codice, 48.3, "Intonaco civile\nper interni");
    DataProgetto->Articoli.refresh();
    ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value(codice)));
    pagina->resize(1400, 800);
    contenitore.show();
    EXPECT_EQ(pagina->DBEdit39->text(), codice);
    EXPECT_TRUE(textReadsWhole(pagina->DBEdit39));
}

// Each text moves the current item to the first code that starts with it, comparing case. "A.29"
// and "Z" match nothing and leave the item where the step before put it. The empty text goes back
// to the first code.
TEST_F(PaginaComputo, TheSearchFollowsEachTypedCharacterCaseSensitively)
{
    const struct {
        const char* testo;
        const char* atteso;
    } passi[] = {{"A", "A.1"}, {"A.2", "A.2"}, {"A.29", "A.2"}, {"a", "a.3"}, {"Z", "a.3"}, {"B", "B.1"}, {"", "A.1"}};
    for (const auto& s : passi) {
        pagina->Edit3->setText(s.testo);
        EXPECT_EQ(corrente(), s.atteso) << s.testo;
    }
}

TEST_F(PaginaComputo, AnItemWithMeasurementsIsNotDeletedWhateverItsQuantity)
{
    // Once the item has a measurement, the stored quantity does not matter: 3, 0 and -1 are all
    // refused.
    for (double quantita : {3.0, 0.0, -1.0}) {
        DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = " + num(quantita) + " WHERE codice = 'A.2'");
        DataProgetto->Articoli.refresh();
        ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value("A.2")));
        // The warning is scripted before the click. The scripted dialogs answer it and check its
        // text.
        dialogs->expectWarning("Articolo con misure. Per cancellare l'articolo devi prima cancellare le misure!");
        pagina->DBNavigator5->click(ui::nbDelete);
        EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM articoli WHERE codice = 'A.2'"), 1) << quantita;
    }
    // A positive stored quantity refuses it as well.
    DataFixture::exec(p.db, "UPDATE articoli SET quan_tot_i = 1 WHERE codice = 'B.1'");
    DataProgetto->Articoli.refresh();
    ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value("B.1")));
    dialogs->expectWarning("Articolo con misure. Per cancellare l'articolo devi prima cancellare le misure!");
    pagina->DBNavigator5->click(ui::nbDelete);
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM articoli WHERE codice = 'B.1'"), 1);
}

// An item that has a row but no measurement may be deleted, but only when the question is answered
// Yes.
TEST_F(PaginaComputo, AnItemWithoutMeasurementsIsDeletedAfterTheQuestion)
{
    // Gives A.1 a row in class 01 without a measurement. That row is the one counted after the
    // delete.
    p.riga("01", "A.1", 2);
    // A.1 sorts first, so it becomes the item the navigator deletes.
    DataProgetto->Articoli.first();
    dialogs->expectConfirmation("Eliminare il record?", No);
    pagina->DBNavigator5->click(ui::nbDelete);
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM articoli WHERE codice = 'A.1'"), 1);
    dialogs->expectConfirmation("Eliminare il record?", Yes);
    pagina->DBNavigator5->click(ui::nbDelete);
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM articoli WHERE codice = 'A.1'"), 0);
    // Only the item's own row goes.
    EXPECT_EQ(intero(p.db, "SELECT COUNT(*) FROM TOTARTICOLI WHERE codice = 'A.1'"), 1);
}

// The memo writes to annotazion only when the navigator's Post stores the record.
TEST_F(PaginaComputo, TheDescriptionIsStoredByTheNavigatorsPost)
{
    ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value("B.1")));
    pagina->DBMemo3->setPlainText("Descrizione estesa nuova");
    pagina->DBNavigator5->click(ui::nbPost);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT annotazion FROM articoli WHERE codice = 'B.1'"), "Descrizione estesa nuova");
}

// With A.2 current, Misure opens its window on class 02, the class of A.2's only measurement. The
// window shows just that measurement and hides Panel42. While the window is open the separator is
// '.', and it is ',' again once the window has closed.
TEST_F(PaginaComputo, MisureOpensTheWindowInTheClassOfTheChosenMeasurement)
{
    ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value("A.2")));
    ASSERT_EQ(DataProgePlus->misure.recordCount(), 1);
    // Shown first, so that finding it hidden inside the modal proves that the page hides it.
    PrMisureF->Panel42->show();
    dialogs->expectModal("PrMisureF", [&](QDialog&) {
        EXPECT_FALSE(PrMisureF->Panel42->isVisible());
        EXPECT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), "02");
        EXPECT_EQ(DataProgetto->Misure.recordCount(), 1);
        EXPECT_EQ(db::decimalSeparator(), QLatin1Char('.'));
        return QDialog::Rejected;
    });
    pagina->SpeedButton11->click();
    EXPECT_EQ(db::decimalSeparator(), QLatin1Char(','));

    // Without measurements: the class that is current.
    ASSERT_TRUE(DataProgetto->Articoli.locate("codice", db::Value("B.1")));
    // B.1 has no measurement, so the window keeps class 01, which this line makes current.
    DataProgetto->Lotti.first();
    dialogs->expectModal("PrMisureF", [&](QDialog&) {
        EXPECT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), "01");
        EXPECT_EQ(DataProgetto->Misure.recordCount(), 0);
        return QDialog::Rejected;
    });
    pagina->SpeedButton11->click();
}

// The guards come in order. With items but no class, the class warning appears. Once the items are
// gone too, the item warning appears, and it appears again after the project is closed.
TEST_F(PaginaComputo, MisureWithoutAnItemOrAClassSaysWhy)
{
    DataFixture::exec(p.db, "DELETE FROM lotti");
    DataProgetto->Lotti.refresh();
    dialogs->expectWarning("Nessuna classe nel progetto: inserisci prima una classe");
    pagina->SpeedButton11->click();
    DataFixture::exec(p.db, "DELETE FROM articoli");
    DataProgetto->Articoli.refresh();
    dialogs->expectWarning("Nessun articolo da misurare: copia prima gli articoli dal Listino");
    pagina->SpeedButton11->click();
    ChiudiProgetto();
    dialogs->expectWarning("Nessun articolo da misurare: copia prima gli articoli dal Listino");
    pagina->SpeedButton11->click();
}

// Listino opens the price-list browser modally. Rejecting it simply closes it.
TEST_F(PaginaComputo, ListinoOpensTheBrowser)
{
    dialogs->expectModal("ScorriListF", [&](QDialog&) { return QDialog::Rejected; });
    pagina->Speed1->click();
}

} // namespace
