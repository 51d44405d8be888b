// The page "Cronoprogramma" on a real page with scripted dialogs: its controls,
// the numbering of new phases, the assignment of items, the emptying and the
// recomputation of phases, and the hidden import of an old schedule file written
// by an independent dBase writer.

#include "appalto_fixture.h"

#include "support/dialog_script.h"

#include "contract/cronoprogramma_page.h"
#include "data/unit_state.h"
#include "platform/sys/program_folder.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace contest;
using ui::No;
using ui::Yes;

namespace {

// Each test gets a fresh project "P1", made the active one, with a progetto row and two classes of
// items, A "Edili" and B "Finiture", plus a window that owns the page under test. The data modules
// are pointed at the project only by apri, so a test writes its starting rows first and opens the
// page after.
class PaginaCronoprogramma : public ::testing::Test {
protected:
    void SetUp() override
    {
        a.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), a.db);
        a.progetto(1000, 0);
        a.classe("A", "Edili");
        a.classe("B", "Finiture");
        finestra = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(finestra.get());
        page = new CronoprogrammaPage(finestra.get());
        l->addWidget(page);
        finestra->resize(1400, 900);
    }
    // Destroying the window destroys the page too, since the page is its child. page is never
    // deleted on its own and must not be used after this.
    void TearDown() override { finestra.reset(); }
    // Points the data modules at the project file, shows the window and runs the queued events, so
    // the page has reacted to being shown before the test clicks anything.
    void apri()
    {
        DaiDirProge(a.db);
        finestra->show();
        QApplication::processEvents();
    }
    // The column name is pasted into the SQL as it stands, so an expression such as
    // coalesce(descrizio, '') works too. Rows come in phase-number order, and a NULL reads back as
    // "<null>".
    QStringList fasi(const char* colonna) const
    {
        return colonna_(QStringLiteral("SELECT %1 FROM cronoprg ORDER BY numcrono").arg(colonna));
    }
    QStringList colonna_(const QString& sql) const { return colonna(a.db, sql); }
    // Selects an item as the S column would, but straight in the file. ripcod is the class
    // followed by the code, so riga("A", "X1") is picked as "AX1".
    void scegli(const QString& ripcod)
    {
        DataFixture::exec(a.db, "UPDATE TOTARTICOLI SET ceck = 1 WHERE ripcod = " + q(ripcod));
    }
    // Moves the page's phase table to phase n. If the phase is missing, the assertion ends only
    // this helper and the test carries on from whatever row is current.
    void vaiFase(int n) { ASSERT_TRUE(DataProgetto->Cronoprg.locate("numcrono", db::Value(n))); }

    DataFixture fx;
    Appalto a;
    // Dialogs the page will open, queued by the expect… calls with the answer each one gets.
    // done() is asserted after an action where the test must know the queue was used up.
    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> finestra;
    CronoprogrammaPage* page = nullptr;
};

// Each member pointer must be the child found by its object name and kind, so the names and the
// members cannot drift apart.
TEST_F(PaginaCronoprogramma, HasEveryControlByNameAndKind)
{
    CronoprogrammaPage& p = *page;
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {p.DBGrid24, "DBGrid24"}, {p.DBGrid15, "DBGrid15"}, {p.DBGrid16, "DBGrid16"}})
        EXPECT_EQ(ptr, p.findChild<ui::DBGrid*>(name)) << name;
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {p.DBEdit51, "DBEdit51"}, {p.DBEdit171, "DBEdit171"}, {p.DBEditNumCrono, "DBEditNumCrono"}})
        EXPECT_EQ(ptr, p.findChild<ui::DBEdit*>(name)) << name;
    for (const auto& [ptr, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {p.BitBtn3, "BitBtn3"}, {p.BitBtn17, "BitBtn17"}, {p.BitBtn26, "BitBtn26"}, {p.BitBtn15, "BitBtn15"},
             {p.Button5, "Button5"}, {p.BitBtn2, "BitBtn2"}})
        EXPECT_EQ(ptr, p.findChild<QPushButton*>(name)) << name;
    EXPECT_EQ(p.SpeedButton55, p.findChild<ui::SpeedButton*>("SpeedButton55"));
    EXPECT_EQ(p.DBNavigator11, p.findChild<ui::DBNavigator*>("DBNavigator11"));
    EXPECT_EQ(p.DBNavigatorGruppi, p.findChild<ui::DBNavigator*>("DBNavigatorGruppi"));
    EXPECT_EQ(p.DBMemoFase, p.findChild<ui::DBMemo*>("DBMemoFase"));
    EXPECT_EQ(p.DBMemoArticolo, p.findChild<ui::DBMemo*>("DBMemoArticolo"));

    // Visibility is read only after showing, because a child of a window never shown reports
    // itself not visible whatever its own flag.
    finestra->show();
    EXPECT_EQ(p.PanelGruppi->caption(), "Gruppi");
    EXPECT_EQ(p.PanelArticoli->caption(), "Articoli");
    EXPECT_EQ(p.PanelCronoprogramma->caption(), "Gestione Cronoprogramma");
    EXPECT_EQ(p.DBNavigatorGruppi->visibleButtons(), (QList<ui::NavButton>{ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast}));
    EXPECT_EQ(p.DBNavigator11->visibleButtons(), (QList<ui::NavButton>{ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast,
                                                                        ui::nbInsert, ui::nbEdit, ui::nbPost}));
    EXPECT_EQ(p.BitBtn3->toolTip(), "Inizializza Num CronoPRG");
    EXPECT_EQ(p.BitBtn17->toolTip(), "Salva articoli scelti nel CPRG selezionato");
    EXPECT_EQ(p.BitBtn26->text(), "Ricalcola");
    // These four stay hidden even on a shown page; the tests below reach their handlers by calling
    // the Click methods directly.
    for (QWidget* w : std::initializer_list<QWidget*>{p.SpeedButton55, p.BitBtn15, p.Button5, p.BitBtn2})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(p.SpeedButton55->isEnabled());
    EXPECT_EQ(p.SpeedButton55->caption(), "Ricostruisci il Cronoprogramma dagli archivi");
    EXPECT_EQ(p.Button5->text(), "Ricostruisci cronoPRG da DBF");
    EXPECT_TRUE(p.DBGrid16->isReadOnly());
    EXPECT_TRUE(p.DBGrid24->isReadOnly());
    EXPECT_TRUE(p.DBMemoArticolo->isReadOnly());
    EXPECT_FALSE(p.DBMemoFase->isReadOnly());
    EXPECT_TRUE(p.DBEditNumCrono->isReadOnly());
    EXPECT_TRUE(p.DBEdit51->isReadOnly());
    EXPECT_TRUE(p.DBEdit171->isReadOnly());
    EXPECT_EQ(p.DBEdit51->editMask(), "!99/99/0099;1;_");
    EXPECT_EQ(p.DBEdit171->editMask(), "!99/99/0099;1;_");
    // titoli pairs each title with its field; sola gathers the titles of the columns the user may
    // change, and the selection column S is expected to be the only one there.
    QStringList titoli, sola;
    for (const auto& c : p.DBGrid15->columns()) {
        titoli << c.title + "=" + c.fieldName;
        if (!c.readOnly)
            sola << c.title;
    }
    EXPECT_EQ(titoli, (QStringList{"S=ceck", "CPRG=numcrono", "Codice=codice", "Rip.=riparto", "Quatità=quan_tot_i",
                                   "Importo Opera=tot_arti_i", "DataUltimaz.=dataultim", "Descrizione=descri"}));
    EXPECT_EQ(sola, QStringList{"S"});
    EXPECT_TRUE(p.DBGrid15->columns()[0].checkBox); // the selection shows as a check box
    titoli.clear();
    for (const auto& c : p.DBGrid16->columns())
        titoli << c.title + "=" + c.fieldName;
    EXPECT_EQ(titoli, (QStringList{"Num. C.PRG=numcrono", "Data inizio L.=datainizio", "Importo.In.=importo",
                                   "Importo.Es.=impoese", "Ultimazione=dataultim"}));
}

// Numbers come from the largest number stored, not from the current row or the rows loaded. After
// phases 2–4 are added and the table moves to its first row, the insert gets 5. After phase 6 is
// written straight to the file without a refresh, the insert still gets 7.
TEST_F(PaginaCronoprogramma, NewPhasesAreNumberedFromTheStoredSchedule)
{
    apri();
    // quotrixp.UltimaAzione holds the name of the last navigator button pressed, read back after
    // each click.
    page->DBNavigator11->click(ui::nbInsert);
    EXPECT_EQ(quotrixp.UltimaAzione, "nbInsert");
    // The start-date edit is writable while a row is being inserted or edited, and read-only again
    // once posted.
    EXPECT_FALSE(page->DBEdit51->isReadOnly());
    page->DBNavigator11->click(ui::nbPost);
    EXPECT_EQ(quotrixp.UltimaAzione, "nbPost");
    EXPECT_TRUE(page->DBEdit51->isReadOnly());
    EXPECT_EQ(fasi("numcrono"), QStringList{"1"});

    for (int n : {2, 3, 4})
        a.fase(n, 0);
    DataProgetto->Cronoprg.refresh();
    DataProgetto->Cronoprg.first(); // whatever the current row
    page->DBNavigator11->click(ui::nbInsert);
    page->DBNavigator11->click(ui::nbPost);
    EXPECT_EQ(fasi("numcrono"), (QStringList{"1", "2", "3", "4", "5"}));
    // An act written through the other connection: the next phase still comes after it.
    DataFixture::exec(a.db, "INSERT INTO cronoprg (numcrono, attoagnum, importo) VALUES (6, 1, 100)");
    page->DBNavigator11->click(ui::nbInsert);
    page->DBNavigator11->click(ui::nbPost);
    EXPECT_EQ(fasi("numcrono"), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    page->DBNavigator11->click(ui::nbEdit);
    EXPECT_EQ(quotrixp.UltimaAzione, "nbEdit");
    EXPECT_FALSE(page->DBEdit171->isReadOnly());
}

// X1 is class A in phase 1, X2 is class A in phase 2, and Y1 is class B in phase 1. Only X1 takes
// the date, so the date goes to items that are both in the posted phase and of class A; the
// class-B item of the same phase keeps NULL.
TEST_F(PaginaCronoprogramma, PostingACompletionDateGivesItToTheItemsOfTheClass)
{
    a.fase(1, 300, "X1");
    a.riga("A", "X1", 300, 1);
    a.riga("A", "X2", 100, 2);
    a.riga("B", "Y1", 50, 1);
    apri();
    page->DBNavigator11->click(ui::nbEdit);
    DataProgetto->Cronoprg.fieldByName("dataultim").setAsDate(QDate(2021, 5, 31));
    page->DBNavigator11->click(ui::nbPost);
    // Ordered by ripcod: AX1, AX2, BY1.
    EXPECT_EQ(colonna(a.db, "SELECT substr(dataultim, 1, 10) FROM TOTARTICOLI ORDER BY ripcod"),
              (QStringList{"2021-05-31", "<null>", "<null>"}));
}

// Each case is typed over the date shown and posted with the navigator buttons. Both the phase and
// its item must store the date, and the edit must show it back with a four-digit year.
TEST_F(PaginaCronoprogramma, ACompletionDateTypedWithItsWholeYearIsStoredInThatYear)
{
    a.fase(1, 300, "01.A03.A10.005.a");
    a.riga("A", "01.A03.A10.005.a", 300, 1);
    apri();
    QApplication::setActiveWindow(finestra.get());
    // digitato is what is typed, data the stored day and mostrata the text shown afterwards. A
    // two-digit year goes to the 2000s, 26 to 2026 and 98 to 2098 alike; eight digits without
    // separators read as day, month, year.
    const struct {
        const char* digitato;
        const char* data;
        const char* mostrata;
    } casi[] = {{"19/07/2024", "2024-07-19", "19/07/2024"}, {"20112025", "2025-11-20", "20/11/2025"},
                {"05/03/26", "2026-03-05", "05/03/2026"}, {"310798", "2098-07-31", "31/07/2098"},
                {"01/02/1999", "1999-02-01", "01/02/1999"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.digitato);
        // ▲, the date typed over the one shown, ✓.
        clicca(page->DBNavigator11->button(ui::nbEdit));
        riscrivi(page->DBEdit171, QString::fromLatin1(c.digitato));
        clicca(page->DBNavigator11->button(ui::nbPost));
        EXPECT_FALSE(DataProgetto->Cronoprg.editing());
        EXPECT_EQ(colonna(a.db, "SELECT substr(dataultim, 1, 10) FROM cronoprg"), QStringList{c.data});
        EXPECT_EQ(colonna(a.db, "SELECT substr(dataultim, 1, 10) FROM TOTARTICOLI"), QStringList{c.data});
        EXPECT_EQ(page->DBEdit171->text(), QString::fromLatin1(c.mostrata));
    }
    // A year half typed is refused, nothing written.
    clicca(page->DBNavigator11->button(ui::nbEdit));
    riscrivi(page->DBEdit171, QStringLiteral("19/07/202"));
    dialogs->expectMessageContaining(ui::MessageKind::Error, "non è una data valida", ui::Ok);
    clicca(page->DBNavigator11->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    // The refused post leaves the last good value in the file, 1999-02-01 from the final case.
    EXPECT_EQ(colonna(a.db, "SELECT substr(dataultim, 1, 10) FROM cronoprg"), QStringList{"1999-02-01"});
}

// Start 01/03/2024 and completion 28/02/2024, typed in the same edit, are refused together. The
// warning quotes both dates as typed, no row of either table changes, and the row stays in edit so
// only the completion needs retyping.
TEST_F(PaginaCronoprogramma, ACompletionDateBeforeTheStartIsRefusedAndNothingIsWritten)
{
    a.fase(1, 300, "01.A03.A10.005.a");
    a.riga("A", "01.A03.A10.005.a", 300, 1);
    apri();
    QApplication::setActiveWindow(finestra.get());
    // Every row of the phase table and of the items, taken before the edit, to prove later that
    // nothing at all was written.
    const QStringList prima = tutteLeRighe(a.db, "cronoprg") + tutteLeRighe(a.db, "TOTARTICOLI");
    clicca(page->DBNavigator11->button(ui::nbEdit));
    riscrivi(page->DBEdit51, QStringLiteral("01/03/2024"));
    riscrivi(page->DBEdit171, QStringLiteral("28/02/2024"));
    dialogs->expectWarning("La data di \"Data Ultimazione\" (28/02/2024) non può precedere quella di \"Data Inizio Lavori\" "
                           "(01/03/2024)");
    clicca(page->DBNavigator11->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(a.db, "cronoprg") + tutteLeRighe(a.db, "TOTARTICOLI"), prima);
    EXPECT_FALSE(page->DBEdit171->isReadOnly()); // to be corrected
    // The start date typed earlier is still pending and is stored together with the corrected
    // completion.
    riscrivi(page->DBEdit171, QStringLiteral("19/07/2024"));
    clicca(page->DBNavigator11->button(ui::nbPost));
    EXPECT_EQ(colonna(a.db, "SELECT substr(datainizio, 1, 10) || ' ' || substr(dataultim, 1, 10) FROM cronoprg"),
              QStringList{"2024-03-01 2024-07-19"});
    EXPECT_EQ(colonna(a.db, "SELECT substr(dataultim, 1, 10) FROM TOTARTICOLI"), QStringList{"2024-07-19"});
}

// The sal lines of phase 1 sum to 50 in statement 1, 125.50 in statement 2 and 150 in statement 3.
// Only statements whose certipag row has stampato = 1 count as saved, so the open statement 3 is
// ignored and the question names statement 2, the later of the two saved. The phase-2 line of
// statement 2 never adds to phase 1.
TEST_F(PaginaCronoprogramma, EmptyingAPhaseWithWorkInSavedStatementsSaysSoInItsQuestion)
{
    a.fase(1, 300, "01.A03.A10.005.a + 01.A04.B20.010.b");
    a.fase(2, 100, "02.P10.A05.030.a");
    a.riga("A", "01.A03.A10.005.a", 200, 1);
    a.riga("A", "01.A04.B20.010.b", 100, 1);
    a.riga("A", "02.P10.A05.030.a", 100, 2);
    // Statement 1 and 2 saved, 3 open: their lines of phase 1.
    DataFixture::exec(a.db, "INSERT INTO certipag (ncertifpag, stampato) VALUES (1, 1), (2, 1), (3, 0);"
                            "INSERT INTO sal (numsal, numcrono, codice, tot_arti_f) VALUES "
                            "(1, 1, '01.A03.A10.005.a', 50), (2, 1, '01.A03.A10.005.a', 100), (2, 1, '01.A04.B20.010.b', 25.5),"
                            "(3, 1, '01.A03.A10.005.a', 150), (2, 2, '02.P10.A05.030.a', 10);");
    apri();
    const QStringList prima = tutteLeRighe(a.db, "cronoprg") + tutteLeRighe(a.db, "TOTARTICOLI");
    // The amount is shown in Italian form with the euro sign. Answering No must leave both tables
    // exactly as they were.
    dialogs->expectConfirmation("Vuoi azzerare i dati del CronoProgramma numero :1\r\nAttenzione: nel S.A.L. n. 2, già salvato, "
                                "la fase ha lavori eseguiti per € 125,50; azzerandola, il prossimo S.A.L. risulterà "
                                "inferiore a quanto già certificato.",
                                No);
    clicca(page->BitBtn3);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(tutteLeRighe(a.db, "cronoprg") + tutteLeRighe(a.db, "TOTARTICOLI"), prima);
    // A phase whose work is in no saved statement asks as before.
    DataFixture::exec(a.db, "UPDATE certipag SET stampato = 0 WHERE ncertifpag = 2");
    // With statement 2 no longer saved, the question falls back to statement 1 and its single line
    // of 50.
    dialogs->expectConfirmation("Vuoi azzerare i dati del CronoProgramma numero :1\r\nAttenzione: nel S.A.L. n. 1, già salvato, "
                                "la fase ha lavori eseguiti per € 50,00; azzerandola, il prossimo S.A.L. risulterà "
                                "inferiore a quanto già certificato.",
                                No);
    clicca(page->BitBtn3);
    vaiFase(2);
    DataFixture::exec(a.db, "UPDATE certipag SET stampato = 0");
    // With no statement saved, the question for phase 2 carries no warning. Confirming sets its
    // amount to 0, while phase 1 keeps its 300.
    dialogs->expectConfirmation("Vuoi azzerare i dati del CronoProgramma numero :2", Yes);
    clicca(page->BitBtn3);
    EXPECT_EQ(fasi("importo"), (QStringList{"300.0", "0.0"}));
}

// Items X1, X2 and X3 of class A start in no phase, numcrono 0. Assigning appends the chosen codes
// to the phase description joined by " + ", adds their amounts (300 + 100 = 400, then + 50 = 450),
// sets the items' phase and clears their selection. Answering No keeps the selection as it was.
TEST_F(PaginaCronoprogramma, AssigningBuildsTheDescriptionAndTheAmount)
{
    a.fase(1, 0);
    a.riga("A", "X1", 300);
    a.riga("A", "X2", 100);
    a.riga("A", "X3", 50);
    apri();
    scegli("AX1");
    scegli("AX2");
    page->TabSheet26Enter();
    dialogs->expectConfirmation("Vuoi copiare i dati selezionati nel CronoProgramma numero :1", Yes);
    page->BitBtn17Click();
    EXPECT_EQ(fasi("descrizio"), QStringList{"X1 + X2"});
    EXPECT_EQ(fasi("importo"), QStringList{"400.0"});
    // No item stays selected after a confirmed assignment.
    EXPECT_EQ(colonna(a.db, "SELECT ceck FROM TOTARTICOLI WHERE ceck <> 0"), QStringList{});
    EXPECT_EQ(colonna(a.db, "SELECT numcrono FROM TOTARTICOLI ORDER BY ripcod"), (QStringList{"1", "1", "0"}));

    scegli("AX3");
    page->TabSheet26Enter();
    dialogs->expectConfirmation("Vuoi copiare i dati selezionati nel CronoProgramma numero :1", Yes);
    page->BitBtn17Click();
    EXPECT_EQ(fasi("descrizio"), QStringList{"X1 + X2 + X3"});
    EXPECT_EQ(fasi("importo"), QStringList{"450.0"});

    scegli("AX2");
    page->TabSheet26Enter();
    dialogs->expectConfirmation("Vuoi copiare i dati selezionati nel CronoProgramma numero :1", No);
    page->BitBtn17Click();
    EXPECT_EQ(colonna(a.db, "SELECT ceck FROM TOTARTICOLI WHERE ripcod = 'AX2'"), QStringList{"1"});
}

// A1 leaves phase 2 for phase 3. Its code is taken out of the old description and its 300 out of
// the old amount (400 − 300 = 100). The new phase keeps its free text, gets " + A1" appended, and
// rises to 50 + 300 = 350.
TEST_F(PaginaCronoprogramma, MovingAnItemFromPhaseTwoToThree)
{
    a.fase(2, 400, "A1 + A10");
    a.fase(3, 50, "Scavi generali + B2");
    a.riga("A", "A1", 300, 2);
    a.riga("A", "A10", 100, 2);
    a.riga("A", "B2", 50, 3);
    apri();
    scegli("AA1");
    page->TabSheet26Enter();
    vaiFase(3);
    dialogs->expectConfirmation("Vuoi copiare i dati selezionati nel CronoProgramma numero :3", Yes);
    page->BitBtn17Click();
    EXPECT_EQ(fasi("descrizio"), (QStringList{"A10", "Scavi generali + B2 + A1"}));
    EXPECT_EQ(fasi("importo"), (QStringList{"100.0", "350.0"}));
    EXPECT_EQ(colonna(a.db, "SELECT numcrono FROM TOTARTICOLI WHERE ripcod = 'AA1'"), QStringList{"3"});
}

// No phase row exists, so neither button changes anything. The item stays selected (ceck 1) in
// phase 0, and the two values read together as "10".
TEST_F(PaginaCronoprogramma, AssigningOrEmptyingWithoutAPhaseDoesNothing)
{
    a.riga("A", "X1", 300);
    scegli("AX1");
    apri();
    page->BitBtn17Click();
    page->BitBtn3Click();
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM cronoprg"), 0);
    EXPECT_EQ(colonna(a.db, "SELECT ceck || numcrono FROM TOTARTICOLI"), QStringList{"10"}); // still selected, in no phase
}

// The other connection stores quan_per_f 40, tot_arti_f 120 and the selection after the page has
// read the items. The assignment changes only the item's phase, so those two figures survive.
TEST_F(PaginaCronoprogramma, AssigningNeverOverwritesWhatTheOtherConnectionStored)
{
    a.fase(1, 0);
    a.riga("A", "X1", 300);
    apri();
    // A percentage executed typed on the statements page, through the second connection.
    DataFixture::exec(a.db, "UPDATE TOTARTICOLI SET quan_per_f = 40, tot_arti_f = 120, ceck = 1");
    dialogs->expectConfirmation("Vuoi copiare i dati selezionati nel CronoProgramma numero :1", Yes);
    page->BitBtn17Click();
    EXPECT_EQ(colonna(a.db, "SELECT quan_per_f || '/' || tot_arti_f || '/' || numcrono FROM TOTARTICOLI"),
              QStringList{"40.0/120.0/1"});
}

// Phase 1 holds X1 of class A and Y1 of class B. Emptying sets the phase amount to 0 and its
// description to empty. It frees only X1, whose phase becomes 0 and whose date becomes 1899-12-30,
// while Y1 stays in phase 1 with its date.
TEST_F(PaginaCronoprogramma, EmptyingAPhaseFreesOnlyTheItemsOfTheCurrentClass)
{
    a.fase(1, 350, "X1 + Y1");
    a.riga("A", "X1", 300, 1);
    a.riga("B", "Y1", 50, 1);
    DataFixture::exec(a.db, "UPDATE TOTARTICOLI SET dataultim = '2021-05-31'");
    apri();
    dialogs->expectConfirmation("Vuoi azzerare i dati del CronoProgramma numero :1", Yes);
    page->BitBtn3Click();
    EXPECT_EQ(fasi("importo"), QStringList{"0.0"});
    EXPECT_EQ(fasi("descrizio"), QStringList{""});
    EXPECT_EQ(colonna(a.db, "SELECT numcrono || ' ' || substr(dataultim, 1, 10) FROM TOTARTICOLI ORDER BY ripcod"),
              (QStringList{"0 1899-12-30", "1 2021-05-31"}));

    // "Ricalcola" no longer visits the emptied phase.
    a.fase(2, 10, "Z");
    a.riga("A", "Z1", 80, 2);
    a.riga("B", "Z2", 20, 2);
    // Phase 1 would sum to Y1's 50 if it were visited, but it stays 0. Phase 2 sums the items of
    // both classes, 80 + 20 = 100.
    dialogs->expectPlain("Ricalcolo Finito");
    page->BitBtn26Click();
    EXPECT_EQ(fasi("importo"), (QStringList{"0.0", "100.0"}));
}

// Each phase takes the sum of tot_arti_i over its own items, whatever their class: 4000 + 6000,
// 5000 + 9000, and the added act with its one item of 3000.
TEST_F(PaginaCronoprogramma, RicalcolaSumsEachPhaseOverItsOwnItems)
{
    // Stale amounts, none of them 0, so that every phase is visited.
    a.fase(1, 9000, "01.A03.A10.005.a + 01.A04.B20.010.b");
    a.fase(2, 12000, "02.P10.A05.030.a + 02.P12.F40.015.d");
    DataFixture::exec(a.db, "INSERT INTO cronoprg (numcrono, attoagnum, descrizio, importo, importoaa) "
                            "VALUES (3, 1, 'Atto aggiuntivo: recinzione del cantiere', 3000, 3000)");
    a.riga("A", "01.A03.A10.005.a", 4000, 1);
    a.riga("A", "01.A04.B20.010.b", 6000, 1);
    a.riga("A", "02.P10.A05.030.a", 5000, 2);
    a.riga("B", "02.P12.F40.015.d", 9000, 2);
    // The item of the added act has empty ripcod, codice and riparto, yet belongs to phase 3 by
    // its numcrono.
    DataFixture::exec(a.db, "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, numcrono, desabb1) "
                            "VALUES ('', '', '', 3000, 3, 'Atto aggiuntivo: recinzione del cantiere')");
    apri();
    dialogs->expectPlain("Ricalcolo Finito");
    clicca(page->BitBtn26);
    EXPECT_EQ(fasi("importo"), (QStringList{"10000.0", "14000.0", "3000.0"}));
    DataProgetto->Cronoprg.first();
    EXPECT_DOUBLE_EQ(DataProgetto->Cronoprg.fieldByName("importo").asFloat(), 10000); // shown as stored
}

// Both chosen items are in phase 1 and are moved to phase 2, whose update the trigger aborts.
// Nothing moves: phase 1 keeps its 300 and its description, the items keep phase 1 and their
// selection, and the page's tables show the stored rows in browse state.
TEST_F(PaginaCronoprogramma, AFailedAssignmentMovesNothing)
{
    a.fase(1, 300, "01.A03.A10.005.a + 01.A04.B20.010.b");
    a.fase(2, 0);
    a.riga("A", "01.A03.A10.005.a", 120, 1);
    a.riga("A", "01.A04.B20.010.b", 180, 1);
    scegli("A01.A03.A10.005.a");
    scegli("A01.A04.B20.010.b");
    // A full disk or a file held by another program, when phase 2 is written.
    DataFixture::exec(a.db, "CREATE TRIGGER guasto BEFORE UPDATE ON cronoprg WHEN NEW.numcrono = 2 "
                            "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    apri();
    vaiFase(2);
    dialogs->expectConfirmation("Vuoi copiare i dati selezionati nel CronoProgramma numero :2", Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Error, "disco pieno", ui::Ok);
    clicca(page->BitBtn17);
    EXPECT_EQ(fasi("importo"), (QStringList{"300.0", "0.0"}));
    // coalesce turns a NULL description into an empty string, so phase 2 matches whichever way it
    // is empty.
    EXPECT_EQ(fasi("coalesce(descrizio, '')"), (QStringList{"01.A03.A10.005.a + 01.A04.B20.010.b", ""}));
    EXPECT_EQ(colonna(a.db, "SELECT numcrono || '/' || ceck FROM TOTARTICOLI ORDER BY ripcod"), (QStringList{"1/1", "1/1"}));
    // The page shows what is stored.
    db::Table& crono = DataProgetto->Cronoprg;
    ASSERT_TRUE(crono.locate("numcrono", db::Value(1)));
    EXPECT_DOUBLE_EQ(crono.fieldByName("importo").asFloat(), 300);
    EXPECT_EQ(crono.state(), db::DatasetState::Browse);
    db::Table& art = DataProgetto->Totarti;
    for (art.first(); !art.eof(); art.next())
        EXPECT_EQ(art.fieldByName("numcrono").asInteger(), 1) << art.fieldByName("codice").asString().toStdString();
}

// The trigger aborts only the update of the second item. After the error the phase keeps 300 and
// its description, and both items keep phase 1, the first one included.
TEST_F(PaginaCronoprogramma, AFailedEmptyingKeepsThePhaseAndItsItems)
{
    a.fase(1, 300, "01.A03.A10.005.a + 01.A04.B20.010.b");
    a.riga("A", "01.A03.A10.005.a", 120, 1);
    a.riga("A", "01.A04.B20.010.b", 180, 1);
    DataFixture::exec(a.db, "CREATE TRIGGER guasto BEFORE UPDATE ON TOTARTICOLI WHEN OLD.codice = '01.A04.B20.010.b' "
                            "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    apri();
    dialogs->expectConfirmation("Vuoi azzerare i dati del CronoProgramma numero :1", Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Error, "disco pieno", ui::Ok);
    clicca(page->BitBtn3);
    EXPECT_EQ(fasi("importo"), QStringList{"300.0"});
    EXPECT_EQ(fasi("descrizio"), QStringList{"01.A03.A10.005.a + 01.A04.B20.010.b"});
    EXPECT_EQ(colonna(a.db, "SELECT numcrono FROM TOTARTICOLI ORDER BY ripcod"), (QStringList{"1", "1"}));
    EXPECT_DOUBLE_EQ(DataProgetto->Cronoprg.fieldByName("importo").asFloat(), 300);
}

// Every item update fails, so the post of the completion date fails with it. Neither the phase nor
// its item holds the date, and a second post after the trigger is dropped stores it in both.
TEST_F(PaginaCronoprogramma, AFailedCompletionDateIsStoredNowhere)
{
    a.fase(1, 300, "01.A03.A10.005.a");
    a.riga("A", "01.A03.A10.005.a", 300, 1);
    DataFixture::exec(a.db, "CREATE TRIGGER guasto BEFORE UPDATE ON TOTARTICOLI BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    apri();
    page->DBNavigator11->click(ui::nbEdit);
    DataProgetto->Cronoprg.fieldByName("dataultim").setAsDate(QDate(2021, 5, 31));
    dialogs->expectMessageContaining(ui::MessageKind::Error, "disco pieno", ui::Ok);
    page->DBNavigator11->click(ui::nbPost);
    EXPECT_EQ(fasi("dataultim"), QStringList{"<null>"});
    EXPECT_EQ(colonna(a.db, "SELECT dataultim FROM TOTARTICOLI"), QStringList{"<null>"});
    // The date typed waits for the phase's own post, once the fault is gone.
    EXPECT_EQ(DataProgetto->Cronoprg.state(), db::DatasetState::Edit);
    EXPECT_EQ(DataProgetto->Cronoprg.fieldByName("dataultim").asDate(), QDate(2021, 5, 31));
    DataFixture::exec(a.db, "DROP TRIGGER guasto");
    page->DBNavigator11->click(ui::nbPost);
    EXPECT_EQ(DataProgetto->Cronoprg.state(), db::DatasetState::Browse);
    EXPECT_EQ(colonna(a.db, "SELECT substr(dataultim, 1, 10) FROM cronoprg"), QStringList{"2021-05-31"});
    EXPECT_EQ(colonna(a.db, "SELECT substr(dataultim, 1, 10) FROM TOTARTICOLI"), QStringList{"2021-05-31"});
}

// A1 is the start of A10. After A10, A1 and B2 go to phase 1, moving A1 to phase 2 takes out the
// whole code A1 and leaves "A10 + B2" with A10 intact. The amounts follow: 10 + 20 = 30 and 100.
TEST_F(PaginaCronoprogramma, ShortCodesAreJoinedAndTakenOutWhole)
{
    a.fase(1, 0);
    a.fase(2, 0);
    a.riga("A", "A1", 100);
    a.riga("A", "A10", 10);
    a.riga("A", "B2", 20);
    apri();
    // Picks one item, enters the tab, moves to the phase and confirms the question naming that
    // phase's number.
    auto assegna = [&](const QString& ripcod, int fase) {
        scegli(ripcod);
        page->TabSheet26Enter();
        vaiFase(fase);
        dialogs->expectConfirmation(QStringLiteral("Vuoi copiare i dati selezionati nel CronoProgramma numero :%1").arg(fase), Yes);
        clicca(page->BitBtn17);
    };
    assegna("AA10", 1);
    assegna("AA1", 1);
    assegna("AB2", 1);
    EXPECT_EQ(fasi("descrizio"), (QStringList{"A10 + A1 + B2", ""}));
    assegna("AA1", 2);
    EXPECT_EQ(fasi("descrizio"), (QStringList{"A10 + B2", "A1"}));
    EXPECT_EQ(fasi("importo"), (QStringList{"30.0", "100.0"}));
}

// A system file lists project P1 with its perco set to the project file. The old CRONOPRG.DBF and
// its .FPT memo file are copied into the project folder. The hidden import must replace the phase
// written here with exactly the three records of the expected JSON.
TEST_F(PaginaCronoprogramma, HiddenImportOfAnOldScheduleFile)
{
    const QString sistema = fx.makeSystem();
    DataFixture::exec(sistema, "INSERT INTO progetti (cod, nome, perco) VALUES ('P1', 'Prova', " + q(a.db) + ")");
    DirSistema();
    a.fase(9, 123, "da sostituire");
    const QString origine = QStringLiteral(QX_TEST_DATA_DIR) + "/dbf/progetto1/";
    for (const char* f : {"CRONOPRG.DBF", "CRONOPRG.FPT"})
        ASSERT_TRUE(QFile::copy(origine + f, fx.folder.file(QStringLiteral("Progetti/P1/") + f)));
    apri();
    page->Button5Click();

    QFile atteso(QStringLiteral(QX_TEST_DATA_DIR) + "/dbf/expected.json");
    ASSERT_TRUE(atteso.open(QIODevice::ReadOnly));
    // Each expected record is an array of typed values, each an object with "i" for an integer,
    // "t" for text or "f" for a float, and a null where the date is missing. They are taken in the
    // order numcrono, description, amount, completion date, percentage, executed amount.
    const QJsonArray righe = QJsonDocument::fromJson(atteso.readAll())
                                 .object()
                                 .value(QStringLiteral("progetto1/CRONOPRG.DBF"))
                                 .toObject()
                                 .value(QStringLiteral("records"))
                                 .toArray();
    ASSERT_EQ(righe.size(), 3);
    QStringList attese;
    for (const QJsonValue& r : righe) {
        const QJsonArray v = r.toArray();
        attese << QStringLiteral("%1|%2|%3|%4|%5|%6")
                      .arg(v[0].toObject().value("i").toInt())
                      .arg(v[1].toObject().value("t").toString())
                      .arg(v[2].toObject().value("f").toDouble())
                      .arg(v[3].isNull() ? QStringLiteral("<null>") : v[3].toObject().value("t").toString())
                      .arg(v[4].toObject().value("i").toInt())
                      .arg(v[5].toObject().value("f").toDouble());
    }
    QStringList lette;
    for (const QString& r : colonna(a.db, "SELECT numcrono || '|' || descrizio || '|' || importo || '|' || "
                                          "coalesce(substr(dataultim, 1, 10), '<null>') || '|' || peres || '|' || "
                                          "impoese FROM cronoprg ORDER BY numcrono")) {
        // Numbers are rewritten through QString::number so that a stored real such as 300.0 reads
        // 300, as on the JSON side. The percentage is compared as a whole number because the
        // expected file holds it as an integer.
        QStringList c = r.split('|');
        c[2] = QString::number(c[2].toDouble());
        c[4] = QString::number(int(c[4].toDouble()));
        c[5] = QString::number(c[5].toDouble());
        lette << c.join('|');
    }
    EXPECT_EQ(lette, attese);
    EXPECT_EQ(DataProgetto->Cronoprg.recordCount(), 3);
}

// With no CRONOPRG.DBF in the project folder, the page warns and the existing phase is left as it
// was.
TEST_F(PaginaCronoprogramma, HiddenImportWithoutTheFileKeepsTheSchedule)
{
    const QString sistema = fx.makeSystem();
    DataFixture::exec(sistema, "INSERT INTO progetti (cod, nome, perco) VALUES ('P1', 'Prova', " + q(a.db) + ")");
    DirSistema();
    a.fase(9, 123, "resta");
    apri();
    dialogs->expectMessageContaining(ui::MessageKind::Warning, "Non trovo il file CRONOPRG.DBF", ui::Ok);
    page->Button5Click();
    EXPECT_EQ(fasi("descrizio"), QStringList{"resta"});
}

// The rebuild drops phase 7, which has no items, and makes one phase for each phase number found
// among the items, 0 included. Each description lists the codes in code order, each followed by "
// + ", so X1 comes before X2 though written after it; each amount is the sum, 300 + 100 = 400. The
// items table is left sorted by ripcod.
TEST_F(PaginaCronoprogramma, HiddenRebuildFromTheItems)
{
    a.fase(7, 1, "vecchia");
    a.riga("A", "X2", 100, 2);
    a.riga("A", "X1", 300, 2);
    a.riga("A", "X3", 50, 0);
    apri();
    page->SpeedButton55Click();
    EXPECT_EQ(fasi("numcrono"), (QStringList{"0", "2"}));
    EXPECT_EQ(fasi("descrizio"), (QStringList{"X3 + ", "X1 + X2 + "}));
    EXPECT_EQ(fasi("importo"), (QStringList{"50.0", "400.0"}));
    EXPECT_EQ(DataProgetto->Totarti.sort(), "ripcod");
}

} // namespace
