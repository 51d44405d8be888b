// "Classificazione Articoli": its controls, deleting a class with its rows,
// renaming a class into its rows, refusing a code already used.

#include "progetto_fixture.h"

#include "support/dialog_script.h"

#include "data/data_modules.h"
#include "data/opening.h"
#include "data/unit_state.h"
#include "estimate/classi_page.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/panel.h"

#include <QApplication>
#include <QProgressBar>
#include <QToolButton>
#include <QTest>

using namespace esttest;
using ui::No;
using ui::Yes;

namespace {

// The exact question texts, separated by a lone "\r". Lots A and B are both named because the
// fixture puts class 1 in both.
const QString kDomandaCancella = QStringLiteral("La Classe ha articoli e misure collegate\rche saranno cancellate\r"
                                                "La Classe è componente dei Lotti: A, B\rche la perderanno\rProcedo?");
const QString kDomandaRinomina = QStringLiteral(
    "Codice Classe modificato\rLa Classe ha articoli e misure collegate\rsarà necessario modificare i collegamenti\rProcedo?");

class PaginaClassi : public ::testing::Test {
protected:
    // Classes 1 and 2 each get item X with two measures, and class 1 also gets Y with one measure,
    // so misure holds 5 rows. Class 4 has none. The data is written before DaiDirProge so the
    // opened datasets see it. The page lives in a shown container so isVisible can be checked.
    void SetUp() override
    {
        p.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), p.db);
        p.intestazione(true, 0);
        p.classe("1", "Uno", 22);
        p.classe("2", "Due", 10);
        p.classe("4", "Vuota", 4);
        for (const char* c : {"1", "2"}) {
            p.riga(c, "X", 2);
            p.misura(c, "X", 1, "3", 3);
            p.misura(c, "X", 2, "1", 1);
        }
        p.riga("1", "Y", 5);
        p.misura("1", "Y", 1, "1", 1);
        // Lot A takes classes 1 and 2, lot B class 1 and the empty class 4.
        DataFixture::exec(p.db, "INSERT INTO riparti (riparto, codice, descrizione) VALUES "
                                "('A', 'P1-Lotto-A', 'Lotto A'), ('B', 'P1-Lotto-B', 'Lotto B');"
                                "INSERT INTO ripclassi (riparto, codice, classe, percentuale) VALUES "
                                "('A', 'P1-Lotto-A', '1', 1), ('A', 'P1-Lotto-A', '2', 2), "
                                "('B', 'P1-Lotto-B', '1', 4), ('B', 'P1-Lotto-B', '4', 1)");
        DaiDirProge(p.db);
        pagina = new ClassiPage(&contenitore);
        contenitore.show();
    }
    // A failed ASSERT returns only from vai, so the calling test goes on.
    void vai(const char* num) { ASSERT_TRUE(DataProgetto->Lotti.locate("num", db::Value(QString::fromLatin1(num)))); }
    // Reads the file, not the dataset, so the checks see what was stored, sorted by code.
    QString classi() const { return DataFixture::scalar(p.db, "SELECT group_concat(num, ',') FROM (SELECT num FROM lotti ORDER BY num)"); }
    QString componenti() const
    {
        return DataFixture::scalar(p.db, "SELECT group_concat(riparto || ':' || classe, ',') FROM "
                                         "(SELECT riparto, classe FROM ripclassi ORDER BY riparto, classe)");
    }
    QString righe(const char* tab) const
    {
        // The expected values such as "1:1X" show that ripcod begins with the class code. Ordering
        // by ripcod then idx keeps rows with the same ripcod in a stable order.
        return DataFixture::scalar(p.db, QStringLiteral("SELECT group_concat(riparto || ':' || ripcod, ',') FROM (SELECT riparto, ripcod FROM %1 ORDER BY ripcod, idx)")
                                             .arg(QLatin1String(tab)));
    }

    // Members are built in this order and destroyed in reverse. The page is a child of
    // contenitore, which deletes it.
    DataFixture fx;
    Progetto p;
    ScriptedDialogs dialogs;
    QWidget contenitore;
    ClassiPage* pagina = nullptr;
};

TEST_F(PaginaClassi, HasEveryControlByNameAndKind)
{
    ClassiPage& g = *pagina;
    EXPECT_EQ(g.DBNavigator4, g.findChild<ui::DBNavigator*>("DBNavigator4"));
    EXPECT_EQ(g.DBGrid7, g.findChild<ui::DBGrid*>("DBGrid7"));
    EXPECT_TRUE(g.DBGrid7->isReadOnly());
    // Every button is shown and the navigator asks no confirmation, because the page asks its own
    // question before a delete.
    EXPECT_EQ(g.DBNavigator4->visibleButtons().size(), ui::kNavButtonCount);
    EXPECT_FALSE(g.DBNavigator4->confirmDelete());
    for (const auto& [ptr, name, campo] : std::initializer_list<std::tuple<ui::DBEdit*, const char*, const char*>>{
             {g.DBEdit36, "DBEdit36", "num"}, {g.DBEdit37, "DBEdit37", "descri"}, {g.DBEdit38, "DBEdit38", "iva"}}) {
        EXPECT_EQ(ptr, g.findChild<ui::DBEdit*>(name)) << name;
        EXPECT_EQ(ptr->dataField(), campo);
    }
    EXPECT_EQ(g.DBEdit36->editMask(), "!>A;1;_");
    EXPECT_EQ(g.Panel429, g.findChild<ui::Panel*>("Panel429"));
    EXPECT_EQ(g.ProgressBarClassi->parentWidget(), g.Panel429);
    EXPECT_FALSE(g.Panel429->isVisible());
}

TEST_F(PaginaClassi, DeletingAClassWithRowsAsksThenTakesItsRowsWithIt)
{
    vai("1");
    dialogs->expectConfirmation(kDomandaCancella, No);
    pagina->DBNavigator4->click(ui::nbDelete);
    EXPECT_EQ(classi(), "1,2,4");
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT COUNT(*) FROM misure"), "5");
    // Its amount is 0 (never recomputed), and still it has rows.
    EXPECT_DOUBLE_EQ(p.classeImporto("1"), 0);
    vai("1");
    dialogs->expectConfirmation(kDomandaCancella, Yes);
    pagina->DBNavigator4->click(ui::nbDelete);
    EXPECT_EQ(classi(), "2,4");
    // With Yes, rows 1X and 1Y, their three measures and the lots' entries for class 1 all go.
    EXPECT_EQ(righe("TOTARTICOLI"), "2:2X");
    EXPECT_EQ(righe("misure"), "2:2X,2:2X");
    // The lots no longer take it; their other classes stay.
    EXPECT_EQ(componenti(), "A:2,B:4");
    EXPECT_EQ(quotrixp.UltimaAzione, "nbDelete");
    // The cascade leaves DataLotti's connection closed and no transaction open. Lotti is left with
    // the two classes that remain.
    EXPECT_FALSE(DataLotti->ZProge.connected());
    EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());
    EXPECT_EQ(DataProgetto->Lotti.recordCount(), 2);
}

TEST_F(PaginaClassi, AClassWithoutRowsGoesWithoutAQuestionUnlessALotTakesIt)
{
    DataFixture::exec(p.db, "INSERT INTO lotti (num, descri, iva, importo, impoiva) VALUES ('5', 'Libera', 10, 0, 0)");
    DaiDirProge(p.db);
    vai("5");
    // Class 5 has no rows and no lot, so no confirmation is scripted and the delete happens
    // straight away.
    pagina->DBNavigator4->click(ui::nbDelete);
    EXPECT_EQ(classi(), "1,2,4");

    // Class 4 has no rows, so its question holds only the lots part, with lot B.
    const QString domanda = QStringLiteral("La Classe è componente dei Lotti: B\rche la perderanno\rProcedo?");
    vai("4");
    dialogs->expectConfirmation(domanda, No);
    pagina->DBNavigator4->click(ui::nbDelete);
    EXPECT_EQ(classi(), "1,2,4");
    EXPECT_EQ(componenti(), "A:1,A:2,B:1,B:4");
    vai("4");
    dialogs->expectConfirmation(domanda, Yes);
    pagina->DBNavigator4->click(ui::nbDelete);
    EXPECT_EQ(classi(), "1,2");
    EXPECT_EQ(componenti(), "A:1,A:2,B:1");
    EXPECT_EQ(righe("TOTARTICOLI"), "1:1X,1:1Y,2:2X");
}

TEST_F(PaginaClassi, AFailedCascadeLeavesEverythingAsItWas)
{
    // The class row, then the lots' components, refuse to go.
    for (const char* tabella : {"lotti", "ripclassi"}) {
        SCOPED_TRACE(tabella);
        // Each pass blocks one table with a trigger that aborts the delete. The trigger is dropped
        // at the end of the pass so the next one can create it again under the same name.
        DataFixture::exec(p.db, QStringLiteral("CREATE TRIGGER blocco BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, "
                                               "'bloccato'); END").arg(QLatin1String(tabella)));
        DaiDirProge(p.db);
        vai("1");
        dialogs->expectConfirmation(kDomandaCancella, Yes);
        dialogs->expectMessageContaining(ui::MessageKind::Error, "bloccato", ui::Ok);
        pagina->DBNavigator4->click(ui::nbDelete);
        // After the error, nothing is deleted: the three classes, 5 measures and four lot entries
        // remain, with no open transaction and no busy cursor left.
        EXPECT_EQ(classi(), "1,2,4");
        EXPECT_EQ(DataFixture::scalar(p.db, "SELECT COUNT(*) FROM misure"), "5");
        EXPECT_EQ(componenti(), "A:1,A:2,B:1,B:4");
        EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The tables show what is stored.
        EXPECT_EQ(DataProgetto->Lotti.recordCount(), 3);
        EXPECT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), "1");
        DataFixture::exec(p.db, "DROP TRIGGER blocco");
    }
}

TEST_F(PaginaClassi, RenamingFromOneToThreeCarriesTheCodeIntoItsRows)
{
    vai("1");
    pagina->DBNavigator4->click(ui::nbEdit);
    // nbEdit stores the class's code before the change.
    EXPECT_EQ(quotrixp.VecchiaClasse, "1");
    DataProgetto->Lotti.fieldByName("num").setAsString("3");
    dialogs->expectConfirmation(kDomandaRinomina, Yes);
    pagina->DBNavigator4->click(ui::nbPost);
    EXPECT_EQ(classi(), "2,3,4");
    // The ripcod prefix follows the new code, so 1X becomes 3X.
    EXPECT_EQ(righe("TOTARTICOLI"), "2:2X,3:3X,3:3Y");
    EXPECT_EQ(righe("misure"), "2:2X,2:2X,3:3X,3:3X,3:3Y");
    // The lots follow the class; their shares stay.
    EXPECT_EQ(componenti(), "A:2,A:3,B:3,B:4");
    // Lot B had class 1 at 4, and after the rename it has class 3 still at 4.
    EXPECT_DOUBLE_EQ(reale(p.db, "SELECT percentuale FROM ripclassi WHERE riparto = 'B' AND classe = '3'"), 4);
    EXPECT_FALSE(pagina->Panel429->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());
}

TEST_F(PaginaClassi, AFailedRenameLeavesRowsAndLotsOnTheOldCode)
{
    // Only the update of ripclassi.classe is blocked, so the failure comes after the class and its
    // rows have been handled in the same run.
    DataFixture::exec(p.db, "CREATE TRIGGER blocco BEFORE UPDATE OF classe ON ripclassi BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
    vai("1");
    pagina->DBNavigator4->click(ui::nbEdit);
    DataProgetto->Lotti.fieldByName("num").setAsString("3");
    dialogs->expectConfirmation(kDomandaRinomina, Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Error, "bloccato", ui::Ok);
    pagina->DBNavigator4->click(ui::nbPost);
    EXPECT_EQ(classi(), "1,2,4");
    EXPECT_EQ(righe("TOTARTICOLI"), "1:1X,1:1Y,2:2X");
    EXPECT_EQ(componenti(), "A:1,A:2,B:1,B:4");
    EXPECT_FALSE(DataProgetto->ZConproge.inTransaction());
    // The code typed waits for another try or a cancel.
    EXPECT_TRUE(DataProgetto->Lotti.editing());
    EXPECT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), "3");
    pagina->DBNavigator4->click(ui::nbCancel);
    EXPECT_FALSE(DataProgetto->Lotti.editing());
    ASSERT_TRUE(DataProgetto->Totarti.active());
    EXPECT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), "1");
    EXPECT_EQ(DataProgetto->Totarti.fieldByName("riparto").asString(), "1");
    EXPECT_FALSE(pagina->Panel429->isVisible());
}

TEST_F(PaginaClassi, AnEditBegunByTypingRenamesTheRowsOfItsOwnOldCode)
{
    // A stale old code from an earlier edit. Class 2's rows must not move.
    quotrixp.VecchiaClasse = QStringLiteral("2"); // left by an earlier edit of another class
    vai("1");
    DataProgetto->Lotti.edit(); // as typing into the box does
    DataProgetto->Lotti.fieldByName("num").setAsString("3");
    dialogs->expectConfirmation(kDomandaRinomina, Yes);
    pagina->DBNavigator4->click(ui::nbPost);
    // Class 1's rows are renamed and class 2's stay, so the old code comes from the record being
    // edited, not from the stale value.
    EXPECT_EQ(righe("TOTARTICOLI"), "2:2X,3:3X,3:3Y");
}

TEST_F(PaginaClassi, AnsweringNoUndoesTheRename)
{
    vai("1");
    pagina->DBNavigator4->click(ui::nbEdit);
    DataProgetto->Lotti.fieldByName("num").setAsString("3");
    dialogs->expectConfirmation(kDomandaRinomina, No);
    pagina->DBNavigator4->click(ui::nbPost);
    // With No, the edit is dropped rather than left pending.
    EXPECT_FALSE(DataProgetto->Lotti.editing());
    EXPECT_EQ(classi(), "1,2,4");
    EXPECT_EQ(righe("TOTARTICOLI"), "1:1X,1:1Y,2:2X");
}

TEST_F(PaginaClassi, ACodeAlreadyUsedIsRefusedAndTheRowStaysInEdit)
{
    // On insert, and on a rename before its question.
    pagina->DBNavigator4->click(ui::nbInsert);
    EXPECT_TRUE(quotrixp.InInserimento);
    DataProgetto->Lotti.fieldByName("num").setAsString("2");
    dialogs->expectWarning("Classe già presente");
    pagina->DBNavigator4->click(ui::nbPost);
    EXPECT_EQ(DataProgetto->Lotti.state(), db::DatasetState::Insert);
    DataProgetto->Lotti.fieldByName("num").setAsString("5");
    DataProgetto->Lotti.fieldByName("iva").setAsInteger(22);
    pagina->DBNavigator4->click(ui::nbPost); // a new class: no rename question
    EXPECT_EQ(classi(), "1,2,4,5");
    vai("1");
    pagina->DBNavigator4->click(ui::nbEdit);
    DataProgetto->Lotti.fieldByName("num").setAsString("4");
    dialogs->expectWarning("Classe già presente");
    pagina->DBNavigator4->click(ui::nbPost);
    EXPECT_EQ(DataProgetto->Lotti.state(), db::DatasetState::Edit);
    EXPECT_EQ(righe("TOTARTICOLI"), "1:1X,1:1Y,2:2X");
}

// A rate typed over another: the class's VAT is the new rate on its amount at once.
TEST_F(PaginaClassi, ANewRateGivesTheClassItsVatOnItsAmount)
{
    // 9.42 is 22 % of 42.80, rounded. The new rate of 10 must replace it with 10 % of 42.80, which
    // is 4.28.
    DataFixture::exec(p.db, "UPDATE lotti SET importo = 42.8, impoiva = 9.42 WHERE num = '1'");
    DataProgetto->Lotti.refresh();
    vai("1");
    pagina->DBNavigator4->click(ui::nbEdit);
    QTest::mouseClick(pagina->DBEdit38, Qt::LeftButton);
    pagina->DBEdit38->selectAll();
    QTest::keyClicks(pagina->DBEdit38, "10");
    pagina->DBNavigator4->click(ui::nbPost);
    // No dialog is scripted, so done() shows the rate change asked nothing.
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(intero(p.db, "SELECT iva FROM lotti WHERE num = '1'"), 10);
    EXPECT_DOUBLE_EQ(p.classeIva("1"), 4.28); // 10 % of 42.80
    EXPECT_EQ(righe("TOTARTICOLI"), "1:1X,1:1Y,2:2X");
}

TEST_F(PaginaClassi, ChangingOnlyTheDescriptionAsksNothing)
{
    vai("2");
    pagina->DBNavigator4->click(ui::nbEdit);
    // Only the description changes, so no question is expected and the rows keep their codes.
    DataProgetto->Lotti.fieldByName("descri").setAsString("Impianti");
    pagina->DBNavigator4->click(ui::nbPost);
    EXPECT_EQ(DataFixture::scalar(p.db, "SELECT descri FROM lotti WHERE num = '2'"), "Impianti");
    EXPECT_EQ(righe("TOTARTICOLI"), "1:1X,1:1Y,2:2X");
}

} // namespace

namespace {

// A class inserted as a user types it: without its code it is refused as a lot
// is, and its VAT rate must be a whole number; the row stays in insert to be
// completed, and nothing is written until it is.
TEST_F(PaginaClassi, AClassWithoutItsCodeOrItsRateIsRefusedAndWritesNothing)
{
    const QStringList prima = ::esttest::righe(p.db, "SELECT * FROM lotti ORDER BY idx");
    // Clicks the navigator's real button with the mouse, as a user would, instead of calling
    // click().
    auto premi = [&](ui::NavButton b) { QTest::mouseClick(pagina->DBNavigator4->button(b), Qt::LeftButton); };
    // The box's text replaced by what is typed (nothing typed: emptied).
    auto scrivi = [](ui::DBEdit* box, const char* testo) {
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromUtf8(testo));
    };
    premi(ui::nbInsert);
    scrivi(pagina->DBEdit37, "Impianti elettrici e speciali");
    scrivi(pagina->DBEdit38, "10");
    // A missing code gets a plain message, and the record stays in Insert with the file unchanged.
    dialogs->expectPlain("Manca il Codice Classe");
    premi(ui::nbPost);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(DataProgetto->Lotti.state(), db::DatasetState::Insert);
    EXPECT_EQ(::esttest::righe(p.db, "SELECT * FROM lotti ORDER BY idx"), prima);

    // Letters for the rate (refused by the box itself, which names it), a rate out of
    // range, then no rate at all.
    scrivi(pagina->DBEdit36, "6");
    const struct {
        const char* aliquota;
        ui::MessageKind tipo;
        const char* avviso;
    } casi[] = {{"dieci", ui::MessageKind::Error, "'dieci' non è un valore intero valido per I.V.A. [%]"},
                {"10,5", ui::MessageKind::Error, "'10,5' non è un valore intero valido per I.V.A. [%]"},
                {"150", ui::MessageKind::Warning, "Aliquota I.V.A. della Classe"},
                {"", ui::MessageKind::Warning, "Aliquota I.V.A. della Classe"}};
    for (const auto& c : casi) {
        const char* aliquota = c.aliquota;
        SCOPED_TRACE(aliquota);
        scrivi(pagina->DBEdit38, aliquota);
        dialogs->expectMessageContaining(c.tipo, QString::fromUtf8(c.avviso), ui::Ok);
        premi(ui::nbPost);
        ASSERT_TRUE(dialogs->done());
        EXPECT_TRUE(DataProgetto->Lotti.editing());
        EXPECT_EQ(::esttest::righe(p.db, "SELECT * FROM lotti ORDER BY idx"), prima);
    }
    scrivi(pagina->DBEdit38, "10");
    premi(ui::nbPost);
    ASSERT_TRUE(dialogs->done());
    // The helper joins each row's columns with '|'.
    EXPECT_EQ(::esttest::righe(p.db, "SELECT num, descri, iva FROM lotti WHERE num = '6'"),
              QStringList{"6|Impianti elettrici e speciali|10"});

    // An existing class whose code is wiped is refused the same way, its rows untouched.
    vai("2");
    premi(ui::nbEdit);
    // Wiping an existing class's code gives the same message. Cancel then leaves the classes and
    // rows as they were.
    scrivi(pagina->DBEdit36, "");
    dialogs->expectPlain("Manca il Codice Classe");
    premi(ui::nbPost);
    ASSERT_TRUE(dialogs->done());
    premi(ui::nbCancel);
    EXPECT_EQ(classi(), "1,2,4,6");
    EXPECT_EQ(righe("TOTARTICOLI"), "1:1X,1:1Y,2:2X");
}

} // namespace
