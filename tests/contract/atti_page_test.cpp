// The page of the additional acts on a real page: its controls, the numbering of
// new acts, the act's own item row and the contract's count and total of acts.

#include "appalto_fixture.h"

#include "support/dialog_script.h"

#include "contract/atti_page.h"
#include "contract/calcoli_appalto.h"
#include "data/unit_state.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"

#include <QPushButton>
#include <QToolButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <memory>

using namespace contest;

namespace {

// Each test builds a project with a contract, four phases numbered 1 to 4 and one item row on
// phase 1, so the acts added later take phase numbers from 5. The AttiPage sits in a layout of a
// parentless window owned by finestra, so destroying finestra also destroys the page that `page`
// points to.
class PaginaAtti : public ::testing::Test {
protected:
    void SetUp() override
    {
        a.db = fx.makeProject("P1");
        archivi::setProgettoAttivo(QString(), a.db);
        a.contratto("TOT_COMP, NETTO_IMPO", "1000, 1000");
        for (int n = 1; n <= 4; ++n)
            a.fase(n, 100 * n, "X" + QString::number(n));
        a.riga("A", "X1", 100, 1);
        // Keep finestra alive until TearDown: page is a raw pointer whose lifetime follows its Qt
        // parent.
        finestra = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(finestra.get());
        page = new AttiPage(finestra.get());
        l->addWidget(page);
    }
    void TearDown() override
    {
        // DataProgePlus outlives each test, so CronoBB's sort and filter are put back here.
        // BitBtn19Click widens the view from one act to all five rows, and leaving it widened
        // would change recordCount in later tests.
        DataProgePlus->CronoBB.setSort("attoagnum");
        DataProgePlus->CronoBB.setFiltered(true);
        // The window and the page go before the fixture members that the page reads from.
        finestra.reset();
    }
    // Tests that write through the navigator call this first; only the control-layout test skips
    // it.
    void apri()
    {
        DaiDirProge(a.db);
        finestra->show();
        // Lets the events queued by showing the window run before the test clicks anything.
        QApplication::processEvents();
    }
    // Sets the fields straight on CronoBB rather than typing them, so this covers only the logic
    // run on post. The typed path is tested separately.
    void nuovoAtto(double importo, const QString& descrizione)
    {
        page->DBNavigator17->click(ui::nbInsert);
        db::Table& atti = DataProgePlus->CronoBB;
        atti.fieldByName("importoaa").setAsFloat(importo);
        atti.fieldByName("descrizio").setAsString(descrizione);
        page->DBNavigator17->click(ui::nbPost);
    }
    // Edits whatever record CronoBB is on, so callers with more than one act must locate the one
    // they mean first.
    void cambiaImporto(double importo)
    {
        page->DBNavigator17->click(ui::nbEdit);
        DataProgePlus->CronoBB.fieldByName("importoaa").setAsFloat(importo);
        page->DBNavigator17->click(ui::nbPost);
    }
    // The act rows in TOTARTICOLI are the ones with a NULL or empty item code. Each comes back as
    // "numcrono:tot_arti_i:desabb1:annotazion", ordered by phase number.
    QStringList righeAtti() const
    {
        return colonna(a.db, "SELECT numcrono || ':' || tot_arti_i || ':' || desabb1 || ':' || annotazion FROM TOTARTICOLI "
                             "WHERE COALESCE(codice, '') = '' ORDER BY numcrono");
    }

    DataFixture fx;
    Appalto a;
    // Expectations must be queued before the action that raises the dialog. done() then confirms
    // they were all consumed.
    ScriptedDialogs dialogs;
    std::unique_ptr<QWidget> finestra;
    AttiPage* page = nullptr;
};

TEST_F(PaginaAtti, HasEveryControlByNameAndKind)
{
    AttiPage& p = *page;
    EXPECT_EQ(p.DBNavigator17, p.findChild<ui::DBNavigator*>("DBNavigator17"));
    // Nine buttons show and delete is not one of them, so acts cannot be removed from this page.
    EXPECT_FALSE(p.DBNavigator17->visibleButtons().contains(ui::nbDelete));
    EXPECT_EQ(p.DBNavigator17->visibleButtons().size(), 9);
    EXPECT_EQ(p.DBGrid25, p.findChild<ui::DBGrid*>("DBGrid25"));
    EXPECT_TRUE(p.DBGrid25->isReadOnly());
    EXPECT_EQ(p.DBMemoAtto, p.findChild<ui::DBMemo*>("DBMemoAtto"));
    EXPECT_EQ(p.BitBtn19, p.findChild<QPushButton*>("BitBtn19"));
    EXPECT_EQ(p.BitBtn20, p.findChild<QPushButton*>("BitBtn20"));
    struct Casella {
        ui::DBEdit* box;
        const char* nome;
        const char* colonna;
        bool solaLettura;
    };
    for (const Casella& c : std::initializer_list<Casella>{{p.DBEditAttoagnum, "DBEditAttoagnum", "attoagnum", true},
                                                           {p.DBEditNumcrono, "DBEditNumcrono", "numcrono", true},
                                                           {p.DBEditDataatto, "DBEditDataatto", "dataatto", false},
                                                           {p.DBEditDatainizio, "DBEditDatainizio", "datainizio", false},
                                                           {p.DBEditImportoaa, "DBEditImportoaa", "importoaa", false},
                                                           {p.DBEditImpoese, "DBEditImpoese", "impoese", true},
                                                           {p.DBEditDataultim, "DBEditDataultim", "dataultim", false},
                                                           {p.DBEditNETTO_PER1, "DBEditNETTO_PER1", "NETTO_PER1", true},
                                                           {p.DBEditNUMPERI, "DBEditNUMPERI", "NUMPERI", true}}) {
        // Names the failing box when one row of the table below breaks.
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.box, p.findChild<ui::DBEdit*>(c.nome));
        EXPECT_EQ(c.box->dataField(), c.colonna);
        EXPECT_EQ(c.box->isReadOnly(), c.solaLettura);
    }
    // The date box takes a day/month/year mask.
    EXPECT_EQ(p.DBEditDataatto->editMask(), "!99/99/0099;1;_");
    QStringList titoli;
    for (const auto& c : p.DBGrid25->columns())
        titoli << c.title + "=" + c.fieldName;
    EXPECT_EQ(titoli, (QStringList{"Atto N.=attoagnum", "Cr.PRG=numcrono", "Descrizione=descrizio", "Data Atto=dataatto",
                                   "Data Ult.=dataultim", "Importo Lavori=importo"}));
    // Visibility is only meaningful once the window is shown. Before the filter is switched, only
    // BitBtn19 is offered.
    finestra->show();
    EXPECT_TRUE(p.BitBtn19->isVisible());
    EXPECT_FALSE(p.BitBtn20->isVisible());
    // Column 2 is the description column, which carries its own delegate.
    EXPECT_NE(dynamic_cast<QStyledItemDelegate*>(p.DBGrid25->itemDelegateForColumn(2)), nullptr);
}

TEST_F(PaginaAtti, ActsTakeTheNextActAndPhaseNumbers)
{
    // Acts are numbered 1, 2 in order, and each takes the next free phase number after phases 1–4,
    // giving 1/5 and 2/6.
    apri();
    nuovoAtto(0, "Primo");
    EXPECT_EQ(quotrixp.UltimaAzione, "nbPost");
    nuovoAtto(0, "Secondo");
    EXPECT_EQ(colonna(a.db, "SELECT attoagnum || '/' || numcrono FROM cronoprg WHERE attoagnum IS NOT NULL ORDER BY attoagnum"),
              (QStringList{"1/5", "2/6"}));
    // A phase inserted after the acts still follows them.
    EXPECT_EQ(prossimoNumeroFase(DataProgetto->ZConproge), 7);
}

TEST_F(PaginaAtti, AnActsItemRowFollowsItsAmount)
{
    apri();
    nuovoAtto(12000, "Varianti");
    // The act's amount is copied into the phase's importo.
    EXPECT_EQ(a.testo("SELECT importo FROM cronoprg WHERE attoagnum = 1"), "12000.0");
    // The description fills both desabb1 and annotazion of the act's item row.
    EXPECT_EQ(righeAtti(), QStringList{"5:12000.0:Varianti:Varianti"});
    // NETTO_PER1 is the sum of act amounts and NUMPERI their count: 12000 and 1 here.
    EXPECT_EQ(a.contabilita("NETTO_PER1"), 12000);
    EXPECT_EQ(a.contabilita("NUMPERI"), 1);

    cambiaImporto(15000);
    EXPECT_EQ(righeAtti(), QStringList{"5:15000.0:Varianti:Varianti"});
    EXPECT_EQ(a.contabilita("NETTO_PER1"), 15000);

    nuovoAtto(3000, "Recinzione");
    // 15000 + 3000 = 18000 after the second act.
    EXPECT_EQ(a.contabilita("NETTO_PER1"), 18000);
    EXPECT_EQ(a.contabilita("NUMPERI"), 2);

    ASSERT_TRUE(DataProgePlus->CronoBB.locate("attoagnum", db::Value(1)));
    // An amount of zero drops act 1's item row, leaving only the row on phase 6. The total falls
    // to 3000.
    cambiaImporto(0);
    EXPECT_EQ(righeAtti(), QStringList{"6:3000.0:Recinzione:Recinzione"});
    EXPECT_EQ(a.contabilita("NETTO_PER1"), 3000);
    EXPECT_EQ(a.contabilita("NUMPERI"), 2); // every act row counts
    // The rows with an item code are never touched by an act.
    EXPECT_EQ(colonna(a.db, "SELECT ripcod || ':' || tot_arti_i || ':' || numcrono FROM TOTARTICOLI WHERE codice <> ''"),
              QStringList{"AX1:100.0:1"});
}

TEST_F(PaginaAtti, AnAmountTypedAndPostedAtOnceReachesThePhaseAndTheStatements)
{
    apri();
    // The multi-line text checks that a newline survives into the act.
    nuovoAtto(1200.50, "Varianti in corso d'opera:\nrecinzione e accessi carrabili");
    QApplication::setActiveWindow(finestra.get());
    // ▲, the new amount typed, ✓ without leaving the box.
    clicca(page->DBNavigator17->button(ui::nbEdit));
    clicca(page->DBEditImportoaa);
    ASSERT_TRUE(page->DBEditImportoaa->hasFocus());
    svuota(page->DBEditImportoaa);
    batti("1500");
    clicca(page->DBNavigator17->button(ui::nbPost));
    EXPECT_FALSE(DataProgePlus->CronoBB.editing());
    // Both importoaa and the phase amount importo hold the new value, not the 1200.5 posted
    // before.
    EXPECT_EQ(colonna(a.db, "SELECT importoaa || '/' || importo FROM cronoprg WHERE attoagnum = 1"), QStringList{"1500.0/1500.0"});
    EXPECT_EQ(colonna(a.db, "SELECT numcrono || ':' || tot_arti_i FROM TOTARTICOLI WHERE COALESCE(codice, '') = ''"),
              QStringList{"5:1500.0"});
    EXPECT_EQ(a.contabilita("NETTO_PER1"), 1500);
    // The phases with an amount, which the statements measure, read it too.
    ASSERT_TRUE(DataProgePlus->CronoAA.locate("numcrono", db::Value(5)));
    EXPECT_EQ(DataProgePlus->CronoAA.fieldByName("importo").asFloat(), 1500);
}

TEST_F(PaginaAtti, AnActEndingBeforeItsStartIsRefusedAndNothingIsWritten)
{
    apri();
    QApplication::setActiveWindow(finestra.get());
    // Unlike nuovoAtto, every value here is typed as text. The amount uses a comma decimal that
    // must be read as 1200.5.
    clicca(page->DBNavigator17->button(ui::nbInsert));
    for (const auto& [box, testo] : std::initializer_list<std::pair<ui::DBEdit*, const char*>>{
             {page->DBEditDataatto, "10/02/2024"}, {page->DBEditDatainizio, "01/03/2024"},
             {page->DBEditImportoaa, "1200,50"}, {page->DBEditDataultim, "15/01/2024"}}) {
        riscrivi(box, QString::fromLatin1(testo));
    }
    // The end date precedes the start date, so post must warn and write nothing.
    dialogs->expectWarning("La data di \"Data Ultimazione\" (15/01/2024) non può precedere quella di \"Data Inizio Lavori\" "
                           "(01/03/2024)");
    clicca(page->DBNavigator17->button(ui::nbPost));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM cronoprg WHERE attoagnum IS NOT NULL"), 0);
    EXPECT_EQ(righeAtti(), QStringList{});
    EXPECT_EQ(a.testo("SELECT coalesce(NETTO_PER1, 0) FROM contabilita"), "0");
    // The record stays in insert mode after the refusal, so correcting only the end date and
    // posting again stores it. The date is stored as year-month-day.
    riscrivi(page->DBEditDataultim, QStringLiteral("30/06/2024"));
    clicca(page->DBNavigator17->button(ui::nbPost));
    EXPECT_EQ(colonna(a.db, "SELECT substr(dataultim, 1, 10) || ' ' || importo FROM cronoprg WHERE attoagnum = 1"),
              QStringList{"2024-06-30 1200.5"});
}

TEST_F(PaginaAtti, AnActWhoseContractTotalsCannotBeWrittenIsNotStored)
{
    // The trigger aborts every update of contabilita, so the contract totals cannot be written
    // when the act is posted.
    DataFixture::exec(a.db, "CREATE TRIGGER guasto BEFORE UPDATE ON contabilita BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    apri();
    // Queued before nuovoAtto because the error dialog appears during its post.
    dialogs->expectMessageContaining(ui::MessageKind::Error, "disco pieno", ui::Ok);
    nuovoAtto(12000, "Varianti in corso d'opera:\nrecinzione e accessi");
    // The act row, its item row and the totals are all left unwritten together.
    EXPECT_EQ(intero(a.db, "SELECT COUNT(*) FROM cronoprg WHERE attoagnum IS NOT NULL"), 0);
    EXPECT_EQ(righeAtti(), QStringList{});
    EXPECT_EQ(a.testo("SELECT coalesce(NETTO_PER1, 0) || '/' || coalesce(NUMPERI, 0) FROM contabilita"), "0/0");
    // What was typed waits on the page, to be stored once the fault is gone.
    EXPECT_EQ(DataProgePlus->CronoBB.state(), db::DatasetState::Insert);
    EXPECT_EQ(DataProgePlus->CronoBB.fieldByName("descrizio").asString(), "Varianti in corso d'opera:\nrecinzione e accessi");

    DataFixture::exec(a.db, "DROP TRIGGER guasto");
    // With the trigger gone, posting the same pending record stores it unchanged.
    page->DBNavigator17->click(ui::nbPost);
    EXPECT_FALSE(DataProgePlus->CronoBB.editing());
    EXPECT_EQ(righeAtti(), QStringList{"5:12000.0:Varianti in corso d'opera:\nrecinzione e accessi:Varianti in corso d'opera:\nrecinzione e accessi"});
    EXPECT_EQ(a.contabilita("NETTO_PER1"), 12000);
    EXPECT_EQ(a.contabilita("NUMPERI"), 1);
}

TEST_F(PaginaAtti, EnteringThePageReadsTheActsAgain)
{
    apri();
    nuovoAtto(12000, "Varianti");
    // The statements write the executed amount through another view of the same row.
    DataFixture::exec(a.db, "UPDATE cronoprg SET impoese = 600 WHERE attoagnum = 1");
    // Entering the page re-reads the acts. The later edit then keeps 600 instead of writing back
    // the stale value.
    page->TabSheet28Enter();
    cambiaImporto(13000);
    EXPECT_EQ(a.testo("SELECT impoese || '/' || importo FROM cronoprg WHERE attoagnum = 1"), "600.0/13000.0");
}

TEST_F(PaginaAtti, TheFilterButtonsSwitchTheView)
{
    apri();
    nuovoAtto(100, "Atto");
    EXPECT_EQ(DataProgePlus->CronoBB.recordCount(), 1);
    // Switches from acts only (1 row) to all of cronoprg: four phases plus the act, 5 rows. The
    // two buttons swap visibility.
    page->BitBtn19Click();
    EXPECT_EQ(DataProgePlus->CronoBB.recordCount(), 5);
    EXPECT_FALSE(page->BitBtn19->isVisible());
    EXPECT_TRUE(page->BitBtn20->isVisible());
    // Switches back to the acts-only view.
    page->BitBtn20Click();
    EXPECT_EQ(DataProgePlus->CronoBB.recordCount(), 1);
    EXPECT_TRUE(page->BitBtn19->isVisible());
}

} // namespace
