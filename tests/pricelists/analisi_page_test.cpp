// The tab "Prezzi Elementari e Analisi Prezzi" on a real page with scripted
// dialogs: categories, elementary prices by sector, analyses built, costed and
// published, the checks before a post, and the deletion of an analysis.

#include "analisi_fixture.h"

#include "platform/db/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "pricelists/analisi_calcoli.h"
#include "pricelists/analisi_page.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace anatest;
using ui::No;
using ui::Yes;

namespace {

const char* const kRiparti = "INSERT INTO riparti (rip, descrizione) VALUES ('01', 'Scavi'), ('02', 'Noli');";
// Two elementary prices in category 01 (labour and material) and one in 02. Each key is
// sector.category.code, so 'MD.01.01.01' is sector MD, category 01 and code 01.01. Linked to
// category 01, the prices dataset shows two rows; unlinked, it shows three.
const char* const kPrezzi =
    "INSERT INTO prezzielementari (codice, rip, settore, descrizio, prezzo, unita_mis, clacod) VALUES "
    "('01.01', '01', 'MD', 'Operaio', 100, 'h', 'MD.01.01.01'),"
    "('01.02', '01', 'MT', 'Sabbia', 40, 'mc', 'MT.01.01.02'),"
    "('01.03', '02', 'NT', 'Autocarro', 60, 'h', 'NT.02.01.03');";

} // namespace

// Puts a real AnalisiPage inside a plain 1400x800 window, so its grids lay out and their cells
// have visual rectangles that mouse clicks can reach.
class AnalisiPageTest : public AnalisiFixture {
protected:
    void SetUp() override
    {
        AnalisiFixture::SetUp();
        finestra = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(finestra.get());
        page = new AnalisiPage(finestra.get());
        l->addWidget(page);
        finestra->resize(1400, 800);
    }

    void TearDown() override
    {
        // The window owns the page, so resetting it first removes the page and its bound controls
        // before the base TearDown deletes the secondary windows and disconnects both databases.
        finestra.reset();
        AnalisiFixture::TearDown();
    }

    // Focus changes and real mouse clicks only behave as for a user once the window is shown and
    // active, and once the pending events have been processed.
    void mostra()
    {
        finestra->show();
        QApplication::setActiveWindow(finestra.get());
        QApplication::processEvents();
    }

    // The focus goes from the box to another control, as the user's Tab.
    void esci(QWidget* box, QWidget* verso)
    {
        // The box takes the focus first, so that moving on with Qt::TabFocusReason runs whatever
        // the box does when it is left, just as a Tab key would.
        box->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        verso->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // Calls the navigator's click directly, so no button takes the focus and no box is left.
    // cliccaPulsante, by contrast, presses the button with the real mouse.
    void premi(ui::DBNavigator* n, ui::NavButton b) { n->click(b); }

    // Types into a box after emptying it.
    void scrivi(QWidget* box, const QString& testo)
    {
        // svuota erases at most twelve characters from the end, so longer contents would keep a
        // head in front of what is typed.
        svuota(box);
        digita(box, testo);
    }

    void scegliRiparto(const QString& rip)
    {
        // The index is looked up by the category's rip in the page's list, then set on ComboBox3
        // and passed to its change handler, which is what assigns the category to the analysis.
        const int i = page->ripartiCombo().indexOf(rip);
        ASSERT_GE(i, 0) << rip.toStdString();
        page->ComboBox3->setCurrentIndex(i);
        page->ComboBox3Change();
    }

    // A new analysis with its mandatory boxes typed, posted and published.
    void nuovaAnalisi(const QString& codice, const QString& rip, const QString& spese, const QString& utile)
    {
        // The fields are typed in this order: code, category, description, general expenses,
        // profit, unit. The code is typed as bare digits ('01001'), and the box shows it as
        // '01.001'.
        premi(page->DBNavigator14, ui::nbInsert);
        ASSERT_EQ(DataSistema->gesana.state(), db::DatasetState::Insert);
        digita(page->DBEdit187, codice);
        scegliRiparto(rip);
        digita(page->DBMemo14, QStringLiteral("Muratura"));
        digita(page->DBEdit197, spese);
        digita(page->DBEdit190, utile);
        digita(page->DBEdit196, QStringLiteral("mc"));
        premi(page->DBNavigator14, ui::nbPost);
    }

    // A line on the elementary price with this key.
    void nuovaVoce(const QString& clacod, const QString& coeff, const QString& uso)
    {
        // A new line is built from the current elementary price, so that price must be located
        // before the insert.
        ASSERT_TRUE(DataSistema->PrezziEle.locate("clacod", db::Value(clacod)));
        premi(page->DBNavigator15, ui::nbInsert);
        ASSERT_EQ(DataSistema->analisi.state(), db::DatasetState::Insert);
        digita(page->DBEdit192, coeff);
        digita(page->DBEdit193, uso);
        premi(page->DBNavigator15, ui::nbPost);
    }

    std::unique_ptr<QWidget> finestra;
    AnalisiPage* page = nullptr;
};

TEST_F(AnalisiPageTest, EveryControlIsThereByNameAndKind)
{
    EXPECT_EQ(page->Panel251, page->findChild<ui::Panel*>("Panel251"));
    EXPECT_EQ(page->BitBtn25, page->findChild<QPushButton*>("BitBtn25"));
    EXPECT_EQ(page->BitBtn24, page->findChild<QPushButton*>("BitBtn24"));
    EXPECT_EQ(page->BitBtn25->text(), "Prezzi Elementari");
    EXPECT_EQ(page->BitBtn24->text(), "Analisi Prezzi");
    EXPECT_EQ(page->Panel255, page->findChild<ui::Panel*>("Panel255"));
    EXPECT_EQ(page->DBNavigator21, page->findChild<ui::DBNavigator*>("DBNavigator21"));
    EXPECT_EQ(page->DBEdit167, page->findChild<ui::DBEdit*>("DBEdit167"));
    EXPECT_EQ(page->DBMemo16, page->findChild<ui::DBMemo*>("DBMemo16"));
    EXPECT_EQ(page->DBGrid28, page->findChild<ui::DBGrid*>("DBGrid28"));
    EXPECT_EQ(page->Panel256, page->findChild<ui::Panel*>("Panel256"));
    for (const char* n : {"DBEdit181", "DBEdit182", "DBEdit184", "DBEdit185", "DBEdit186", "DBEdit195", "DBEdit198",
                          "DBEdit187", "DBEdit189", "DBEdit197", "DBEdit190", "DBEdit191", "DBEdit196", "DBEdit192",
                          "DBEdit193"})
        EXPECT_NE(page->findChild<ui::DBEdit*>(n), nullptr) << n;
    EXPECT_EQ(page->DBEdit187, page->findChild<ui::DBEdit*>("DBEdit187"));
    EXPECT_EQ(page->DBMemo13, page->findChild<ui::DBMemo*>("DBMemo13"));
    EXPECT_EQ(page->DBMemo14, page->findChild<ui::DBMemo*>("DBMemo14"));
    EXPECT_EQ(page->ComboBox2, page->findChild<QComboBox*>("ComboBox2"));
    EXPECT_EQ(page->ComboBox3, page->findChild<QComboBox*>("ComboBox3"));
    EXPECT_EQ(page->DBNavigator13, page->findChild<ui::DBNavigator*>("DBNavigator13"));
    EXPECT_EQ(page->DBNavigator14, page->findChild<ui::DBNavigator*>("DBNavigator14"));
    EXPECT_EQ(page->DBNavigator15, page->findChild<ui::DBNavigator*>("DBNavigator15"));
    EXPECT_EQ(page->DBGrid22, page->findChild<ui::DBGrid*>("DBGrid22"));
    EXPECT_EQ(page->DBGrid6, page->findChild<ui::DBGrid*>("DBGrid6"));
    EXPECT_EQ(page->DBGrid23, page->findChild<ui::DBGrid*>("DBGrid23"));
    EXPECT_EQ(page->ScrollBox6, page->findChild<QScrollArea*>("ScrollBox6"));
    EXPECT_EQ(page->SpeedButton13, page->findChild<ui::SpeedButton*>("SpeedButton13"));
    EXPECT_EQ(page->SpeedButton13->caption(), "Duplica Analisi");

    // Index 0 is '<Tutti>', 1 to 3 are the enterable sectors, and 4 is the analysed prices. A
    // later test shows that inserting a price is refused at -1, 0 and 4.
    const QStringList settori = {"<Tutti>", "Manodopera", "Materiali", "Noli e Trasporti", "Prezzi Analizzati"};
    QStringList voci;
    for (int i = 0; i < page->ComboBox2->count(); ++i)
        voci << page->ComboBox2->itemText(i);
    EXPECT_EQ(voci, settori);
    EXPECT_EQ(page->DBEdit182->dataField(), "codice");
    EXPECT_EQ(page->DBEdit187->dataField(), "codana");
    EXPECT_EQ(page->DBEdit192->dataField(), "coeffi");
    EXPECT_EQ(page->DBEdit193->dataField(), "usovolte");
    // There are no edit masks, so the coefficient and uses boxes take free text, and a value that
    // is not a number is refused only when the box is left.
    EXPECT_TRUE(page->DBEdit192->editMask().isEmpty());
    EXPECT_TRUE(page->DBEdit193->editMask().isEmpty());
    // These boxes are read-only in browse; the navigators' insert and edit unlock the code,
    // coefficient and uses boxes.
    for (ui::DBEdit* e : {page->DBEdit181, page->DBEdit195, page->DBEdit198, page->DBEdit187, page->DBEdit189,
                          page->DBEdit191, page->DBEdit192, page->DBEdit193})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_FALSE(page->ComboBox3->isEnabled());
    EXPECT_TRUE(page->DBGrid22->isReadOnly());
    EXPECT_TRUE(page->DBGrid6->isReadOnly());
    EXPECT_TRUE(page->DBGrid23->isReadOnly());
    QStringList titoli;
    for (const auto& c : page->DBGrid23->columns())
        titoli << c.title;
    EXPECT_EQ(titoli, QStringList({"Codice", "Descrizione", "Prezzo", "Coeff.", "N.U.", "Costo"}));
    // The navigators ask no question of their own; the page asks its own confirmations, which the
    // deletion tests script.
    EXPECT_FALSE(page->DBNavigator14->confirmDelete());
    EXPECT_FALSE(page->DBNavigator15->confirmDelete());
}

TEST_F(AnalisiPageTest, TheTwoViewsShowTheirPanelsAndOnlyPrezziElementariLinksThePricesAgain)
{
    apriSistema(QString::fromLatin1(kRiparti) + kPrezzi);
    mostra();
    // The elementary prices view links the prices to the current category, so only category 01's
    // two prices show.
    page->TabSheet12Show();
    EXPECT_TRUE(page->Panel255->isVisible());
    EXPECT_TRUE(page->Panel256->isVisible());
    EXPECT_FALSE(page->ScrollBox6->isVisible());
    EXPECT_EQ(DataSistema->PrezziEle.recordCount(), 2); // category 01

    // The analyses view shows every price unlinked, and its category list reads 'rip-descrizione',
    // sorted by rip.
    page->BitBtn24->click();
    EXPECT_FALSE(page->Panel255->isVisible());
    EXPECT_TRUE(page->ScrollBox6->isVisible());
    EXPECT_EQ(DataSistema->PrezziEle.recordCount(), 3);
    EXPECT_EQ(page->ComboBox3->count(), 2);
    EXPECT_EQ(page->ComboBox3->itemText(1), "02-Noli");

    // Showing the tab again brings back the prices panel but leaves the prices unlinked; only
    // BitBtn25 links them again.
    page->TabSheet12Show();
    EXPECT_TRUE(page->Panel255->isVisible());
    EXPECT_FALSE(page->ScrollBox6->isVisible());
    EXPECT_EQ(DataSistema->PrezziEle.recordCount(), 3);

    page->BitBtn25->click();
    EXPECT_EQ(DataSistema->PrezziEle.masterSource(), &DataSistema->Driparti);
    DataSistema->riparti.first();
    EXPECT_EQ(DataSistema->PrezziEle.recordCount(), 2);
}

TEST_F(AnalisiPageTest, TheCategoryCodeIsPaddedFromItsTrimmedText)
{
    apriSistema();
    mostra();
    // A leading space is trimmed before padding, so '7' and ' 7' both become '07'. The last row by
    // idx is the one just posted.
    for (const QString typed : {"7", " 7"}) {
        SCOPED_TRACE(typed.toStdString());
        premi(page->DBNavigator21, ui::nbInsert);
        page->DBEdit167->setFocus();
        digita(page->DBEdit167, typed);
        esci(page->DBEdit167, page->DBMemo16);
        EXPECT_EQ(page->DBEdit167->text(), "07");
        premi(page->DBNavigator21, ui::nbPost);
        EXPECT_EQ(sis("SELECT rip FROM riparti ORDER BY idx DESC LIMIT 1"), "07");
    }
    // 0 and a code of two characters stay as typed.
    for (const QString typed : {"0", "12"}) {
        premi(page->DBNavigator21, ui::nbInsert);
        page->DBEdit167->setFocus();
        digita(page->DBEdit167, typed);
        esci(page->DBEdit167, page->DBMemo16);
        EXPECT_EQ(page->DBEdit167->text(), typed);
        premi(page->DBNavigator21, ui::nbPost);
    }
}

TEST_F(AnalisiPageTest, LeavingTheCategoryBoxWithNoWholeNumberKeepsTheFocusThere)
{
    apriSistema();
    mostra();
    premi(page->DBNavigator21, ui::nbInsert);
    // Both the empty text and 'x' fail the whole-number check. The message starts with the text
    // typed, which is nothing in the first case.
    for (const QString typed : {"", "x"}) {
        SCOPED_TRACE(typed.toStdString());
        page->DBEdit167->setFocus();
        scrivi(page->DBEdit167, typed);
        {
            ScriptedDialogs dialogs;
            dialogs->expectPlain(typed + " non è un codice valido per Riparti prego prova ancora.");
            esci(page->DBEdit167, page->DBMemo16);
        }
        EXPECT_TRUE(page->DBEdit167->hasFocus());
    }
}

TEST_F(AnalisiPageTest, ANewPriceTakesTheChosenSectorAndTheCurrentCategoryAndItsKey)
{
    apriSistema(kRiparti);
    mostra();
    // Index 2 is Materiali, so the new price's sector is MT. Its category is the current one, 01,
    // the first in the riparti order.
    page->ComboBox2->setCurrentIndex(2);
    page->ComboBox2Change();
    premi(page->DBNavigator13, ui::nbInsert);
    EXPECT_EQ(quotrixp.UltimaAzione, "nbInsert");
    // The digits '0210' become the code 02.10, and the key is built as sector.category.code,
    // giving MT.01.02.10.
    digita(page->DBEdit182, "0210");
    premi(page->DBNavigator13, ui::nbPost);
    EXPECT_EQ(quotrixp.UltimaAzione, "nbPost");
    EXPECT_EQ(sis("SELECT settore || '|' || rip || '|' || codice || '|' || clacod FROM prezzielementari"),
              "MT|01|02.10|MT.01.02.10");

    // A changed code changes the key.
    premi(page->DBNavigator13, ui::nbEdit);
    // An edit that changes the code rebuilds the key: 03.11 gives MT.01.03.11.
    scrivi(page->DBEdit182, "0311");
    premi(page->DBNavigator13, ui::nbPost);
    EXPECT_EQ(sis("SELECT clacod FROM prezzielementari"), "MT.01.03.11");
}

TEST_F(AnalisiPageTest, APriceDateTypedWithItsWholeYearIsStoredInThatYear)
{
    apriSistema(kRiparti);
    mostra();
    page->ComboBox2->setCurrentIndex(2);
    page->ComboBox2Change();
    premi(page->DBNavigator13, ui::nbInsert);
    digita(page->DBEdit182, "0210");
    // A price is posted first, so every case edits a stored row.
    premi(page->DBNavigator13, ui::nbPost);
    const struct {
        const char* digitato;
        const char* data;
    } casi[] = {{"19072024", "2024-07-19"}, {"05/03/1999", "1999-03-05"}, {"310724", "2024-07-31"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.digitato);
        premi(page->DBNavigator13, ui::nbEdit);
        page->DBEdit185->setFocus();
        // The box is emptied and the cursor put at its start, so each date is typed from the first
        // position.
        svuota(page->DBEdit185);
        tasto(page->DBEdit185, Qt::Key_Home);
        digita(page->DBEdit185, QString::fromLatin1(c.digitato));
        premi(page->DBNavigator13, ui::nbPost);
        EXPECT_EQ(sis("SELECT substr(dataprezzo, 1, 10) FROM prezzielementari"), QString::fromLatin1(c.data));
    }
}

TEST_F(AnalisiPageTest, InsertingAPriceWithoutAnEnterableSectorIsRefused)
{
    apriSistema(kRiparti);
    // No sector (-1), '<Tutti>' (0) and the analysed prices (4) all refuse the insert with the
    // same warning, and the dataset never leaves browse.
    for (int indice : {-1, 0, 4}) {
        SCOPED_TRACE(indice);
        page->ComboBox2->setCurrentIndex(indice);
        page->ComboBox2Change();
        {
            ScriptedDialogs dialogs;
            dialogs->expectWarning("Devi selezionare il Settore o Settore non permesso");
            premi(page->DBNavigator13, ui::nbInsert);
        }
        EXPECT_FALSE(DataSistema->PrezziEle.editing());
    }
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari"), "0");
}

TEST_F(AnalisiPageTest, TypingIntoAnEmptyListOfPricesStoresNothingOnlyThePlusMakesARow)
{
    apriSistema(kRiparti);
    mostra();
    // A sector chosen, then "<Tutti>": the category has no price in either.
    for (int indice : {1, 0}) {
        SCOPED_TRACE(indice);
        page->ComboBox2->setCurrentIndex(indice);
        page->ComboBox2Change();
        // With no current row, keys reach the bound boxes but no row is put in edit, so nothing
        // typed is kept and nothing is stored.
        ASSERT_TRUE(DataSistema->PrezziEle.isEmpty());
        clicca(page->DBMemo13->viewport());
        QTest::keyClicks(page->DBMemo13, "Prova vuota");
        clicca(page->DBEdit186);
        QTest::keyClicks(page->DBEdit186, "5");
        QTest::keyClick(page->DBEdit186, Qt::Key_Tab);
        clicca(page->DBEdit184);
        QTest::keyClicks(page->DBEdit184, "h");
        clicca(page->DBEdit182);
        QTest::keyClicks(page->DBEdit182, "0105");
        QTest::keyClick(page->DBEdit182, Qt::Key_Return);
        EXPECT_EQ(page->DBMemo13->toPlainText(), "");
        EXPECT_EQ(page->DBEdit186->text(), "");
        EXPECT_EQ(DataSistema->PrezziEle.state(), db::DatasetState::Browse);
        EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari"), "0");
        // Nor does the navigator's Edit open a row there to type into.
        EXPECT_FALSE(page->DBNavigator13->button(ui::nbEdit)->isEnabled());
        // The Edit button is disabled, so the click does nothing; the later Post click finds
        // nothing to post.
        cliccaPulsante(page->DBNavigator13, ui::nbEdit);
        clicca(page->DBEdit186);
        QTest::keyClicks(page->DBEdit186, "5");
        cliccaPulsante(page->DBNavigator13, ui::nbPost);
        EXPECT_EQ(DataSistema->PrezziEle.state(), db::DatasetState::Browse);
        EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari"), "0");
    }
    // The navigator's insert makes the row, with its sector, category and key.
    page->ComboBox2->setCurrentIndex(1);
    page->ComboBox2Change();
    cliccaPulsante(page->DBNavigator13, ui::nbInsert);
    ASSERT_EQ(DataSistema->PrezziEle.state(), db::DatasetState::Insert);
    clicca(page->DBEdit182);
    QTest::keyClicks(page->DBEdit182, "0105");
    clicca(page->DBMemo13->viewport());
    QTest::keyClicks(page->DBMemo13, "Operaio comune");
    clicca(page->DBEdit184);
    QTest::keyClicks(page->DBEdit184, "h");
    clicca(page->DBEdit186);
    QTest::keyClicks(page->DBEdit186, "28,5");
    cliccaPulsante(page->DBNavigator13, ui::nbPost);
    EXPECT_EQ(sis("SELECT settore || '|' || rip || '|' || codice || '|' || clacod || '|' || "
                  "replace(descrizio, char(10), '/') || '|' || unita_mis || '|' || prezzo FROM prezzielementari"),
              "MD|01|01.05|MD.01.01.05|Operaio comune|h|28.5");
}

TEST_F(AnalisiPageTest, TheSectorFilterShowsOneSectorAndTheActivationSwitchesItOffAndLinksAgain)
{
    // The analyses view unlinks the prices, so the sector filter works over all three: Materiali
    // leaves only MT.01.01.02, and '<Tutti>' brings back all three.
    apriSistema(QString::fromLatin1(kRiparti) + kPrezzi);
    page->BitBtn24->click();
    page->ComboBox2->setCurrentIndex(2);
    page->ComboBox2Change();
    EXPECT_EQ(DataSistema->PrezziEle.recordCount(), 1);
    EXPECT_EQ(DataSistema->PrezziEle.fieldByName("clacod").asString(), "MT.01.01.02");
    page->ComboBox2->setCurrentIndex(0);
    page->ComboBox2Change();
    EXPECT_EQ(DataSistema->PrezziEle.recordCount(), 3);
    page->ComboBox2->setCurrentIndex(3);
    page->ComboBox2Change();

    // The activation drops the filter left on Noli e Trasporti and links the prices to the
    // categories again.
    analisiPageActivate();
    EXPECT_FALSE(DataSistema->PrezziEle.filtered());
    EXPECT_EQ(DataSistema->PrezziEle.masterSource(), &DataSistema->Driparti);
    DataSistema->riparti.first();
    EXPECT_EQ(DataSistema->PrezziEle.recordCount(), 2);
}

TEST_F(AnalisiPageTest, AnAnalysisIsBuiltCostedAndPublishedAtTheExactPrice)
{
    apriSistema(QString::fromLatin1(kRiparti) + kPrezzi);
    mostra();
    page->BitBtn24->click();
    // Analysis 01.001 in category 02, with general expenses 15% and profit 10%.
    nuovaAnalisi("01001", "02", "15", "10");
    EXPECT_EQ(quotrixp.UltimaAzione, "nbPost");
    // InInserimento stays true after the post of a new analysis; the header's edit button clears
    // it.
    EXPECT_TRUE(quotrixp.InInserimento);
    EXPECT_TRUE(page->DBEdit187->isReadOnly());
    EXPECT_FALSE(page->ComboBox3->isEnabled());
    // The analysis key is 'PA.' followed by the category and the analysis code, and posting it
    // publishes a PA price under that key.
    EXPECT_EQ(sis("SELECT codana || '|' || rip || '|' || clacod FROM gesana"), "01.001|02|PA.02.01.001");
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari WHERE clacod = 'PA.02.01.001' AND settore = 'PA'"), "1");

    // Lines: 1 x 100 and 0.5 x 40 / 2 uses... written so that the cost is 100 in the end.
    nuovaVoce("MD.01.01.01", "0,5", "1");
    // 40 x 5 / 4 = 50, because the uses divide the line's cost. Together with the labour line's
    // 100 x 0.5 / 1 = 50, the analysis costs 100.
    nuovaVoce("MT.01.01.02", "5", "4");
    EXPECT_TRUE(page->DBEdit192->isReadOnly());
    EXPECT_TRUE(page->DBEdit193->isReadOnly());
    // Each line copies the code, description, sector and category of its elementary price, and
    // stores its own cost.
    EXPECT_EQ(sis("SELECT group_concat(codice || ':' || costo || ':' || descrizio || ':' || settore || ':' || rip, ' ') "
                  "FROM analisi"),
              "MD.01.01.01:50.0:Operaio:MD:01 MT.01.01.02:50.0:Sabbia:MT:01");
    EXPECT_EQ(sis("SELECT costo FROM gesana").toDouble(), 100.0);
    // The price and the published price follow the cost at once.
    EXPECT_EQ(sis("SELECT prezzo_app FROM gesana"), "126.5");
    // 100 x 1.15 x 1.10 = 126.5, general expenses first and then profit; the published PA price
    // carries the same value.
    EXPECT_EQ(sis("SELECT prezzo FROM prezzielementari WHERE clacod = 'PA.02.01.001'"), "126.5");

    // In edit, the category list is unlocked but the code stays read-only, so the key cannot
    // change through the code box.
    premi(page->DBNavigator14, ui::nbEdit);
    EXPECT_FALSE(quotrixp.InInserimento);
    EXPECT_TRUE(page->ComboBox3->isEnabled());
    EXPECT_TRUE(page->DBEdit187->isReadOnly());
    premi(page->DBNavigator14, ui::nbPost);
    EXPECT_EQ(DataSistema->gesana.fieldByName("prezzo_app").asFloat(), 126.5);
    EXPECT_EQ(sis("SELECT prezzo_app FROM gesana"), "126.5");
    EXPECT_EQ(sis("SELECT prezzo FROM prezzielementari WHERE clacod = 'PA.02.01.001'"), "126.5");
    // Posting the header again updates the one PA price instead of adding a second.
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari WHERE clacod = 'PA.02.01.001'"), "1");
    // The prices' dataset shows the publication at once.
    EXPECT_TRUE(DataSistema->PrezziEle.locate("clacod", db::Value("PA.02.01.001")));
    EXPECT_EQ(DataSistema->PrezziEle.fieldByName("prezzo").asFloat(), 126.5);

    // Deleting a line recomputes the cost, the price and the published price.
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Eliminare il record?", Yes);
        // Either line costs 50, so deleting the first leaves a cost of 50, and 50 x 1.265 = 63.25.
        DataSistema->analisi.first();
        premi(page->DBNavigator15, ui::nbDelete);
    }
    // The last action is recorded with a trailing space, and the comparison is exact.
    EXPECT_EQ(quotrixp.UltimaAzione, "nbDelete ");
    EXPECT_EQ(sis("SELECT costo || '|' || prezzo_app FROM gesana"), "50.0|63.25");
    EXPECT_EQ(sis("SELECT prezzo FROM prezzielementari WHERE clacod = 'PA.02.01.001'"), "63.25");
}

TEST_F(AnalisiPageTest, TheCategoryOfAnAnalysisIsTheRipOfTheChosenEntryWhateverItsLength)
{
    // The category list sorts as text, so '123' comes before '5'.
    apriSistema("INSERT INTO riparti (rip, descrizione) VALUES ('5', 'Cinque'), ('123', 'Lungo');");
    mostra();
    page->BitBtn24->click();
    EXPECT_EQ(page->ComboBox3->itemText(0), "123-Lungo");
    EXPECT_EQ(page->ComboBox3->itemText(1), "5-Cinque");
    nuovaAnalisi("01001", "5", "0", "0");
    // The category goes into the key as stored, with no padding: PA.5.01.001.
    EXPECT_EQ(sis("SELECT rip || '|' || clacod FROM gesana"), "5|PA.5.01.001");
    nuovaAnalisi("01002", "123", "0", "0");
    EXPECT_EQ(sis("SELECT rip FROM gesana WHERE codana = '01.002'"), "123");
}

TEST_F(AnalisiPageTest, PublishingUnderAnotherSectorFilterUpdatesTheOnePaPrice)
{
    apriSistema(QString::fromLatin1(kRiparti) + kPrezzi);
    mostra();
    page->BitBtn24->click();
    page->ComboBox2->setCurrentIndex(2); // "Materiali"
    page->ComboBox2Change();
    nuovaAnalisi("01001", "02", "15", "10");
    // Under the Materiali filter, two more publications of the same analysis still leave one PA
    // row. The filter stays on, with the one material price current.
    for (int volta = 0; volta < 2; ++volta) {
        premi(page->DBNavigator14, ui::nbEdit);
        premi(page->DBNavigator14, ui::nbPost);
    }
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari WHERE clacod = 'PA.02.01.001'"), "1");
    EXPECT_TRUE(DataSistema->PrezziEle.filtered());
    EXPECT_EQ(DataSistema->PrezziEle.fieldByName("clacod").asString(), "MT.01.01.02");
}

TEST_F(AnalisiPageTest, AnEmptyUseOrCoefficientIsRefusedBeforeThePost)
{
    // Analysis 01.001 of category 02. Its first line, 100 x 2 / 1, brings its cost to 200.
    apriSistema(QString::fromLatin1(kRiparti) + kPrezzi + "INSERT INTO gesana (codana, rip) VALUES ('01.001', '02');");
    mostra();
    page->BitBtn24->click();
    nuovaVoce("MD.01.01.01", "2", "1");
    ASSERT_TRUE(DataSistema->PrezziEle.locate("clacod", db::Value("MT.01.01.02")));
    premi(page->DBNavigator15, ui::nbInsert);
    // Only the coefficient is typed, so the uses are missing.
    digita(page->DBEdit192, "3");
    {
        ScriptedDialogs dialogs;
        // Answered Yes, the line stays in insert so it can be completed; answered No at the next
        // post, the line is discarded.
        dialogs->expectConfirmation("Riempi i campi obbligatori", Yes);
        premi(page->DBNavigator15, ui::nbPost);
    }
    EXPECT_EQ(DataSistema->analisi.state(), db::DatasetState::Insert);
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Riempi i campi obbligatori", No);
        premi(page->DBNavigator15, ui::nbPost);
    }
    EXPECT_FALSE(DataSistema->analisi.editing());
    EXPECT_EQ(sis("SELECT count(*) FROM analisi"), "1");
    // The discarded line never reached the cost, which is still the first line's 200.
    EXPECT_EQ(sis("SELECT costo FROM gesana"), "200.0");

    // An empty coefficient is refused the same way.
    premi(page->DBNavigator15, ui::nbInsert);
    // Here the uses are typed and the coefficient is left empty, and the result is the same: No
    // discards the line.
    digita(page->DBEdit193, "2");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Riempi i campi obbligatori", No);
        premi(page->DBNavigator15, ui::nbPost);
    }
    EXPECT_EQ(sis("SELECT count(*) FROM analisi"), "1");
}

TEST_F(AnalisiPageTest, AStoredAnalysisWhoseProfitIsBlankedAndAnsweredNoIsLeftUnchanged)
{
    apriSistema(QString::fromLatin1(kRiparti) +
                "INSERT INTO gesana (codana, rip, costo, spese_gen, percutili, unita_mis, prezzo_app, clacod) VALUES "
                "('01.001', '02', 100, 15, 10, 'mc', 126.5, 'PA.02.01.001');");
    mostra();
    page->BitBtn24->click();
    premi(page->DBNavigator14, ui::nbEdit);
    page->DBEdit190->setFocus();
    // The profit box is emptied, which makes the header incomplete.
    svuota(page->DBEdit190);
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Riempi i campi obbligatori", Yes);
        premi(page->DBNavigator14, ui::nbPost);
    }
    EXPECT_EQ(DataSistema->gesana.state(), db::DatasetState::Edit);
    // Answered Yes, the header stays in edit and the focus is put on DBEdit196.
    EXPECT_TRUE(page->DBEdit196->hasFocus());
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Riempi i campi obbligatori", No);
        premi(page->DBNavigator14, ui::nbPost);
    }
    // Answered No, the edit is cancelled. The stored profit of 10 and price of 126.5 come back,
    // and nothing is published.
    EXPECT_EQ(DataSistema->gesana.state(), db::DatasetState::Browse);
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "1");
    EXPECT_EQ(sis("SELECT percutili || '|' || prezzo_app FROM gesana"), "10.0|126.5");
    EXPECT_EQ(DataSistema->gesana.fieldByName("percutili").asFloat(), 10.0);
    EXPECT_EQ(page->DBEdit190->text(), "10");
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari"), "0");
}

TEST_F(AnalisiPageTest, ANewIncompleteAnalysisAnsweredNoIsDiscarded)
{
    apriSistema(kRiparti);
    mostra();
    page->BitBtn24->click();
    premi(page->DBNavigator14, ui::nbInsert);
    // The category, description and profit are never set, so the post finds required fields empty.
    digita(page->DBEdit187, "01001");
    digita(page->DBEdit197, "15");
    digita(page->DBEdit196, "mc");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Riempi i campi obbligatori", No);
        premi(page->DBNavigator14, ui::nbPost);
    }
    // A new analysis answered No is discarded, and neither gesana nor the prices get a row.
    EXPECT_FALSE(DataSistema->gesana.editing());
    EXPECT_TRUE(page->DBEdit187->isReadOnly());
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "0");
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari"), "0");
}

TEST_F(AnalisiPageTest, ANewAnalysisWithTheCodeOfAnotherIsRefused)
{
    apriSistema(QString::fromLatin1(kRiparti) +
                "INSERT INTO gesana (codana, rip, spese_gen, percutili, unita_mis) VALUES ('01.001', '01', 1, 1, 'm');");
    mostra();
    page->BitBtn24->click();
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("il Codice immesso è già presente, cambialo!");
        // 01.001 already exists, so the post is refused with an info message even though the new
        // one is in another category.
        nuovaAnalisi("01001", "02", "15", "10");
    }
    EXPECT_EQ(DataSistema->gesana.state(), db::DatasetState::Insert);
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "1");
    // The refused insert is still pending, so it is cancelled here.
    DataSistema->gesana.cancel();
}

TEST_F(AnalisiPageTest, LeavingTheCodeBoxWarnsOfAnotherPriceWithTheKeyButNotOfItsOwn)
{
    apriSistema(QString::fromLatin1(kRiparti) +
                "INSERT INTO prezzielementari (codice, rip, settore, clacod) VALUES "
                "('01.001', '02', 'PA', 'PA.02.01.001'), ('01.002', '01', 'PA', 'PA.01.01.002');"
                "INSERT INTO gesana (codana, rip, clacod, spese_gen, percutili, unita_mis) VALUES "
                "('01.002', '01', 'PA.01.01.002', 1, 1, 'm');");
    mostra();
    page->BitBtn24->click();
    // Filtered on another sector, the look-up still sees every price.
    page->ComboBox2->setCurrentIndex(1);
    page->ComboBox2Change();
    premi(page->DBNavigator14, ui::nbInsert);
    // Category 02 with code 01.001 builds PA.02.01.001. A PA price already holds that key without
    // being this analysis's own.
    scegliRiparto("02");
    page->DBEdit187->setFocus();
    digita(page->DBEdit187, "01001");
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("il Codice immesso è già presente, cambialo!");
        esci(page->DBEdit187, page->DBMemo14);
    }
    EXPECT_TRUE(page->DBEdit187->hasFocus());
    DataSistema->gesana.cancel();

    // The one stored analysis, 01.002, is put in edit. The code box is unlocked by hand, because
    // edit keeps it read-only.
    premi(page->DBNavigator14, ui::nbEdit);
    page->DBEdit187->setReadOnly(false);
    {
        ScriptedDialogs dialogs; // nothing to say: the key is the analysis's own
        esci(page->DBEdit187, page->DBMemo14);
    }
    DataSistema->gesana.cancel();
}

TEST_F(AnalisiPageTest, DeletingAnAnalysisAsksOnceAndDeletesItsLinesWithItOrNothing)
{
    apriSistema("INSERT INTO prezzielementari (settore, clacod) VALUES ('PA', 'PA.02.01.001');"
                "INSERT INTO gesana (codana, clacod) VALUES ('01.001', 'PA.02.01.001'), ('01.002', '');"
                "INSERT INTO analisi (codana, codice) VALUES ('01.001', 'A'), ('01.001', 'B'), ('01.002', 'C');");
    page->BitBtn24->click();
    {
        ScriptedDialogs dialogs;
        // One question covers the analysis and its lines. Answered No, nothing is deleted,
        // although the last action is still recorded.
        dialogs->expectConfirmation("Cancello i prezzi elementari dell'analisi?", No);
        premi(page->DBNavigator14, ui::nbDelete);
    }
    EXPECT_EQ(quotrixp.UltimaAzione, "nbDelete ");
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "2");
    EXPECT_EQ(sis("SELECT count(*) FROM analisi"), "3");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Cancello i prezzi elementari dell'analisi?", Yes);
        // Answered Yes, 01.001 and its lines A and B go. Line C of 01.002 and the published PA
        // price stay.
        premi(page->DBNavigator14, ui::nbDelete);
    }
    EXPECT_EQ(sis("SELECT group_concat(codana) FROM gesana"), "01.002");
    EXPECT_EQ(sis("SELECT group_concat(codice) FROM analisi"), "C");
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari WHERE clacod = 'PA.02.01.001'"), "1");
}

TEST_F(AnalisiPageTest, TheHeaderNavigatorLocksTheBoxesAsItsButtonsSay)
{
    apriSistema(QString::fromLatin1(kRiparti) + "INSERT INTO gesana (codana) VALUES ('01.001');"
                "INSERT INTO analisi (codana, codice, descrizio, prezzo, coeffi, usovolte, costo, clacod, rip, settore) "
                "VALUES ('01.001', '01.01', 'Operaio', 100, 1, 1, 100, 'MD.01.01.01', '01', 'MD');");
    page->BitBtn24->click();
    premi(page->DBNavigator14, ui::nbInsert);
    // The header's insert unlocks the code box and the category list, and its cancel locks them
    // again.
    EXPECT_FALSE(page->DBEdit187->isReadOnly());
    EXPECT_TRUE(page->ComboBox3->isEnabled());
    EXPECT_TRUE(quotrixp.InInserimento);
    premi(page->DBNavigator14, ui::nbCancel);
    EXPECT_EQ(quotrixp.UltimaAzione, "nbCancel");
    EXPECT_TRUE(page->DBEdit187->isReadOnly());
    EXPECT_FALSE(page->ComboBox3->isEnabled());
    premi(page->DBNavigator15, ui::nbEdit);
    // The lines navigator's edit unlocks the uses. Its cancel locks the coefficient but leaves the
    // uses writable until the header's refresh.
    EXPECT_FALSE(page->DBEdit193->isReadOnly());
    premi(page->DBNavigator15, ui::nbCancel);
    EXPECT_TRUE(page->DBEdit192->isReadOnly());
    EXPECT_FALSE(page->DBEdit193->isReadOnly());
    premi(page->DBNavigator14, ui::nbRefresh);
    EXPECT_TRUE(page->DBEdit193->isReadOnly());
}

// ---- categories: the code rule takes only what was typed

namespace {

// Category 7 was stored with one digit (through the navigator's post, which takes no
// focus, or by a converted archive); its prices carry "7" in their keys.
const char* const kRipartoBreve =
    "INSERT INTO riparti (rip, descrizione) VALUES ('7', 'Movimenti di terra\nscavi e rinterri'),"
    " ('12', 'Noli a caldo\ncon operatore');"
    "INSERT INTO prezzielementari (codice, rip, settore, descrizio, prezzo, unita_mis, clacod) VALUES "
    "('01.01', '7', 'MT', 'Sabbia di fiume\nlavata', 38.5, 'mc', 'MT.7.01.01'),"
    "('01.02', '7', 'MD', 'Operaio comune', 31.2, 'h', 'MD.7.01.02');";

// Categories in stored order, so a rewritten code or an added row changes the string.
const char* const kRipartiSalvati = "SELECT group_concat(rip, ' ') FROM (SELECT rip FROM riparti ORDER BY idx)";

} // namespace

TEST_F(AnalisiPageTest, LeavingTheCategoryBoxWithoutTypingNeverRewritesAStoredCode)
{
    apriSistema(kRipartoBreve);
    mostra();
    // Sorted by code: "12" then "7".
    ASSERT_EQ(page->DBGrid28->cellText(1, 0), "7");
    cliccaCella(page->DBGrid28, 1, 0);
    // The box gets the focus and then loses it to the grid without anything typed; stored '7' is
    // neither padded nor posted.
    clicca(page->DBEdit167);
    ASSERT_TRUE(page->DBEdit167->hasFocus());
    cliccaCella(page->DBGrid28, 0, 0);
    EXPECT_EQ(DataSistema->riparti.state(), db::DatasetState::Browse);
    EXPECT_EQ(sis(kRipartiSalvati), "7 12");

    // Nor while the row is in edit for another box: the description is posted, the code stays.
    cliccaCella(page->DBGrid28, 1, 0);
    clicca(page->DBMemo16);
    QTest::keyClick(page->DBMemo16, Qt::Key_End, Qt::ControlModifier);
    digita(page->DBMemo16, " (aggiornato)");
    // Typing into the description put the category row in edit, and moving to another row posts
    // it.
    EXPECT_EQ(DataSistema->riparti.state(), db::DatasetState::Edit);
    clicca(page->DBEdit167);
    cliccaCella(page->DBGrid28, 0, 0);
    EXPECT_EQ(DataSistema->riparti.state(), db::DatasetState::Browse);
    EXPECT_EQ(sis(kRipartiSalvati), "7 12");
    EXPECT_EQ(sis("SELECT descrizione FROM riparti WHERE rip = '7'"), "Movimenti di terra\nscavi e rinterri (aggiornato)");
    // Category 7 keeps its code, so both of its prices still point at it.
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari WHERE rip = '7'"), "2");
}

TEST_F(AnalisiPageTest, AfterItsOwnRefusalTheCategoryRulePadsTheCodeTypedNext)
{
    apriSistema(kRipartoBreve);
    mostra();
    cliccaPulsante(page->DBNavigator21, ui::nbInsert);
    ASSERT_EQ(DataSistema->riparti.state(), db::DatasetState::Insert);
    clicca(page->DBEdit167);
    {
        ScriptedDialogs dialogs;
        // The box takes the focus away while the refusal is shown and gives it back when it is
        // answered, as a real message box does.
        BoxCheToglieIlFuoco box;
        // The refused code is empty, so the message begins with a space.
        dialogs->expectPlain(" non è un codice valido per Riparti prego prova ancora.");
        clicca(page->DBMemo16);
    }
    EXPECT_TRUE(page->DBEdit167->hasFocus());
    digita(page->DBEdit167, "8");
    clicca(page->DBMemo16);
    // After the refusal the next code typed is padded again: '8' becomes '08', and the post
    // appends it after 7 and 12.
    EXPECT_EQ(page->DBEdit167->text(), "08");
    digita(page->DBMemo16, "Opere provvisionali\nponteggi");
    cliccaPulsante(page->DBNavigator21, ui::nbPost);
    EXPECT_EQ(sis(kRipartiSalvati), "7 12 08");

    // Its prices take the padded code into their keys.
    page->ComboBox2->setCurrentIndex(2);
    page->ComboBox2Change();
    // The new category is current, so the price inserted under Materiali takes it.
    ASSERT_EQ(DataSistema->riparti.fieldByName("rip").asString(), "08");
    cliccaPulsante(page->DBNavigator13, ui::nbInsert);
    digita(page->DBEdit182, "0102");
    cliccaPulsante(page->DBNavigator13, ui::nbPost);
    // The price's key takes the padded category: MT.08.01.02.
    EXPECT_EQ(sis("SELECT rip || '|' || clacod FROM prezzielementari WHERE codice = '01.02' AND settore = 'MT'"),
              "08|MT.08.01.02");
}

TEST_F(AnalisiPageTest, TheCodeOfACategoryWithPricesCannotChangeButOneWithoutCan)
{
    apriSistema(kRipartoBreve);
    mostra();
    // Category 7 has two prices, so its code is locked.
    cliccaCella(page->DBGrid28, 1, 0); // 7, with prices
    clicca(page->DBEdit167);
    svuota(page->DBEdit167);
    digita(page->DBEdit167, "9");
    {
        ScriptedDialogs dialogs;
        BoxCheToglieIlFuoco box;
        dialogs->expectWarning("Il Riparto 7 ha dei prezzi elementari: il suo codice non si può cambiare.");
        clicca(page->DBMemo16);
    }
    EXPECT_TRUE(page->DBEdit167->hasFocus());
    // Leaving the box refuses the change with a warning, puts '7' back and keeps the focus there.
    EXPECT_EQ(page->DBEdit167->text(), "7");
    cliccaPulsante(page->DBNavigator21, ui::nbPost);
    EXPECT_EQ(sis(kRipartiSalvati), "7 12");

    // The post button takes no focus: the code typed is refused when the row is posted.
    svuota(page->DBEdit167);
    digita(page->DBEdit167, "9");
    {
        ScriptedDialogs dialogs;
        // Posting with the navigator, which takes no focus, skips the leave check; the same rule
        // is applied at the post as an error, and the row stays in edit.
        dialogs->expectError("Il Riparto 7 ha dei prezzi elementari: il suo codice non si può cambiare.");
        cliccaPulsante(page->DBNavigator21, ui::nbPost);
    }
    EXPECT_EQ(DataSistema->riparti.state(), db::DatasetState::Edit);
    cliccaPulsante(page->DBNavigator21, ui::nbCancel);
    EXPECT_EQ(sis(kRipartiSalvati), "7 12");
    // After the cancel, neither the category nor its prices' keys have changed.
    EXPECT_EQ(sis("SELECT group_concat(clacod, ' ') FROM prezzielementari"), "MT.7.01.01 MD.7.01.02");

    // Category 12 has no prices: its code may change.
    cliccaCella(page->DBGrid28, 0, 0);
    clicca(page->DBEdit167);
    svuota(page->DBEdit167);
    digita(page->DBEdit167, "5");
    clicca(page->DBMemo16);
    // Category 12 has no prices, so '5' is accepted and padded to '05', and the post stores it in
    // place of 12.
    EXPECT_EQ(page->DBEdit167->text(), "05");
    cliccaPulsante(page->DBNavigator21, ui::nbPost);
    EXPECT_EQ(sis(kRipartiSalvati), "7 05");
}

// ---- elementary prices: a refused insert writes nothing on any path

TEST_F(AnalisiPageTest, ARefusedPriceInsertWritesNothingWhileACategoryCellIsBeingEdited)
{
    apriSistema(QString::fromLatin1(kRiparti) + kPrezzi);
    mostra();
    ASSERT_EQ(page->ComboBox2->currentIndex(), 0); // <Tutti>
    // A double click opens an editor on category 01's description cell.
    cliccaCella(page->DBGrid28, 0, 1, true);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(page->DBGrid28->isAncestorOf(editor)) << "the cell's editor is open";
    {
        ScriptedDialogs dialogs;
        BoxCheToglieIlFuoco box;
        dialogs->expectWarning("Devi selezionare il Settore o Settore non permesso");
        // With '<Tutti>' chosen, the insert is refused while the cell editor is open.
        cliccaPulsante(page->DBNavigator13, ui::nbInsert);
    }
    EXPECT_EQ(quotrixp.UltimaAzione, "nbInsert");
    EXPECT_FALSE(DataSistema->PrezziEle.editing());
    // The category row is back in browse with its description unchanged, and no price row without
    // a key or code was written.
    EXPECT_EQ(DataSistema->riparti.state(), db::DatasetState::Browse);
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari"), "3");
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari WHERE clacod IS NULL OR codice IS NULL"), "0");
    EXPECT_EQ(sis("SELECT group_concat(rip || ':' || descrizione, ' ') FROM riparti"), "01:Scavi 02:Noli");
}

// ---- analyses: a unit price to the cent, a cost always stored

TEST_F(AnalisiPageTest, TheAnalysisPriceIsStoredAndPublishedToTheCent)
{
    apriSistema(QString::fromLatin1(kRiparti) +
                "INSERT INTO prezzielementari (codice, rip, settore, descrizio, prezzo, unita_mis, clacod) VALUES "
                "('01.09', '01', 'MT', 'Blocchi di tufo\nsquadrati', 115, 'mc', 'MT.01.01.09');");
    mostra();
    page->BitBtn24->click();
    nuovaAnalisi("01007", "02", "15", "10");
    nuovaVoce("MT.01.01.09", "1", "1");
    // 115 x 1 / 1 = 115.
    EXPECT_EQ(sis("SELECT costo FROM gesana").toDouble(), 115.0);
    premi(page->DBNavigator14, ui::nbEdit);
    premi(page->DBNavigator14, ui::nbPost);
    // 1.10 x 1.15 x 115 = 145.475: half a cent goes up.
    EXPECT_EQ(sis("SELECT prezzo_app FROM gesana"), "145.48");
    EXPECT_EQ(sis("SELECT prezzo FROM prezzielementari WHERE clacod = 'PA.02.01.007'"), "145.48");
    // The field in memory holds 145.48, not the unrounded 145.475.
    EXPECT_EQ(DataSistema->gesana.fieldByName("prezzo_app").asFloat() * 10, 1454.8);
    // The box shows the price with a decimal comma.
    EXPECT_EQ(page->DBEdit191->text(), "145,48");
}

TEST_F(AnalisiPageTest, ALinePostedWhileTheHeaderIsInEditStoresTheCostAndACancelKeepsIt)
{
    // Analysis 01.001 costs 20 from its one line, 40 x 0.5 / 1.
    apriSistema(QString::fromLatin1(kRiparti) + kPrezzi +
                "INSERT INTO gesana (codana, rip, descrizio, costo, spese_gen, percutili, unita_mis, prezzo_app, clacod)"
                " VALUES ('01.001', '02', 'Muratura di tufo\nuna testa', 20, 15, 10, 'mq', 25.3, 'PA.02.01.001');"
                "INSERT INTO analisi (codana, codice, descrizio, prezzo, coeffi, usovolte, costo, rip, settore) VALUES "
                "('01.001', 'MT.01.01.02', 'Sabbia', 40, 0.5, 1, 20, '01', 'MT');");
    mostra();
    page->BitBtn24->click();
    premi(page->DBNavigator14, ui::nbEdit);
    clicca(page->DBMemo14);
    QTest::keyClick(page->DBMemo14, Qt::Key_End, Qt::ControlModifier);
    // The header is in edit with its description changed, and that change is not stored.
    digita(page->DBMemo14, " (rev.)");
    // 100 x 0.125 / 1 = 12.5 is added to the cost while the header is still in edit.
    nuovaVoce("MD.01.01.01", "0,125", "1");

    // 20 + 100 x 0.125: stored at once; the typed description is still pending.
    EXPECT_EQ(sis("SELECT costo FROM gesana"), "32.5");
    EXPECT_EQ(DataSistema->gesana.state(), db::DatasetState::Edit);
    EXPECT_EQ(DataSistema->gesana.fieldByName("descrizio").asString(), "Muratura di tufo\nuna testa (rev.)");
    EXPECT_EQ(sis("SELECT descrizio FROM gesana"), "Muratura di tufo\nuna testa");

    premi(page->DBNavigator14, ui::nbCancel);
    // The header's cancel drops the pending description but not the cost already stored, which the
    // dataset shows too. The box shows it with two decimals.
    EXPECT_EQ(sis("SELECT costo FROM gesana"), "32.5");
    EXPECT_EQ(DataSistema->gesana.fieldByName("costo").asFloat(), 32.5);
    EXPECT_EQ(page->DBEdit189->text(), "32,50");
    EXPECT_EQ(DataSistema->gesana.fieldByName("descrizio").asString(), "Muratura di tufo\nuna testa");
    // The price follows at the next post of the header, from the cost stored.
    premi(page->DBNavigator14, ui::nbEdit);
    premi(page->DBNavigator14, ui::nbPost);
    // The price is computed only when the header is posted again, and is rounded to the cent.
    EXPECT_EQ(sis("SELECT prezzo_app FROM gesana"), "41.11"); // 1.10 x 1.15 x 32.5 = 41.1125
}

// ---- all or nothing

TEST_F(AnalisiPageTest, ALineWhoseAnalysisCannotTakeItsNewCostIsNotDeleted)
{
    // The trigger aborts any update of gesana, so the analysis cannot take the cost that a line
    // deletion would give it.
    apriSistema(QString::fromLatin1(kRiparti) + kPrezzi +
                "INSERT INTO gesana (codana, rip, costo) VALUES ('01.001', '02', 70);"
                "INSERT INTO analisi (codana, codice, descrizio, prezzo, coeffi, usovolte, costo) VALUES "
                "('01.001', 'MD.01.01.01', 'Operaio', 100, 0.5, 1, 50), ('01.001', 'MT.01.01.02', 'Sabbia', 40, 0.5, 1, 20);"
                "CREATE TRIGGER bloccata BEFORE UPDATE ON gesana BEGIN SELECT RAISE(ABORT, 'analisi bloccata'); END;");
    mostra();
    page->BitBtn24->click();
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Eliminare il record?", Yes);
        dialogs->expectMessageContaining(ui::MessageKind::Error, "analisi bloccata", ui::Ok);
        // Answered Yes, the deletion fails with the database's error, and the line is kept in both
        // the table and the dataset.
        cliccaPulsante(page->DBNavigator15, ui::nbDelete);
    }
    EXPECT_EQ(quotrixp.UltimaAzione, "nbDelete ");
    EXPECT_EQ(sis("SELECT count(*) FROM analisi"), "2");
    EXPECT_EQ(DataSistema->analisi.recordCount(), 2);
    // The cost stays at 70, the sum of 50 and 20.
    EXPECT_EQ(sis("SELECT costo FROM gesana"), "70.0");

    // Answered no, nothing at all happens.
    DataFixture::exec(sistema, "DROP TRIGGER bloccata;");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Eliminare il record?", No);
        // Answered No, no deletion is tried.
        cliccaPulsante(page->DBNavigator15, ui::nbDelete);
    }
    EXPECT_EQ(sis("SELECT count(*) FROM analisi"), "2");
}

TEST_F(AnalisiPageTest, APublicationThatFailsLeavesTheAnalysisKeyAndPriceAsTheyWere)
{
    // The published key has no price row, so publishing needs an insert, which the trigger aborts.
    apriSistema(QString::fromLatin1(kRiparti) +
                "INSERT INTO gesana (codana, rip, costo, spese_gen, percutili, unita_mis, prezzo_app, clacod) VALUES "
                "('01.001', '02', 100, 15, 10, 'mc', 99, 'PA.02.01.001');"
                "CREATE TRIGGER nessuna BEFORE INSERT ON prezzielementari BEGIN SELECT RAISE(ABORT, 'nessuna'); END;");
    mostra();
    page->BitBtn24->click();
    premi(page->DBNavigator14, ui::nbEdit);
    {
        ScriptedDialogs dialogs;
        dialogs->expectMessageContaining(ui::MessageKind::Error, "nessuna", ui::Ok);
        // Without the trigger, the post would price the analysis at 100 x 1.265 = 126.5 and
        // publish it.
        premi(page->DBNavigator14, ui::nbPost);
    }
    // After the failed publication, both the stored row and the dataset keep the price of 99 and
    // the key.
    EXPECT_EQ(sis("SELECT prezzo_app || '|' || clacod FROM gesana"), "99.0|PA.02.01.001");
    EXPECT_EQ(DataSistema->gesana.fieldByName("prezzo_app").asFloat(), 99.0);
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari"), "0");
}

// ---- what is typed into an analysis is kept

namespace {

// Analysis 01.001 of category 07, posted and published at its price, with two lines;
// the prices grid shows the labour first, as after opening the page.
const char* const kMuratura =
    "INSERT INTO riparti (rip, descrizione) VALUES ('02', 'Murature e intonaci'), ('07', 'Opere in cemento armato');"
    "INSERT INTO prezzielementari (codice, rip, settore, descrizio, dataprezzo, prezzo, unita_mis, clacod) VALUES "
    "('01.05', '07', 'MD', 'Operaio qualificato\nedile IV livello', '2025-03-01', 32.5, 'h', 'MD.07.01.05'),"
    "('02.10', '07', 'MT', 'Malta bastarda\nper murature', '2025-03-01', 115, 'mc', 'MT.07.02.10'),"
    "('03.01', '02', 'NT', 'Autocarro\nportata 10 t', '2025-03-01', 60, 'h', 'NT.02.03.01'),"
    "('01.001', '07', 'PA', 'Muratura di mattoni pieni\na una testa', '2025-03-02', 92.98, 'mq', 'PA.07.01.001');"
    "INSERT INTO gesana (codana, costo, prezzo_app, descrizio, spese_gen, percutili, unita_mis, clacod, rip) VALUES "
    "('01.001', 73.5, 92.98, 'Muratura di mattoni pieni\na una testa', 15, 10, 'mq', 'PA.07.01.001', '07'),"
    "('01.002', 60, 75.9, 'Intonaco civile\nper interni', 15, 10, 'mq', '', '02');"
    "INSERT INTO analisi (codana, codice, descrizio, prezzo, coeffi, usovolte, costo, unita_mis, rip, settore) VALUES "
    "('01.001', 'MD.07.01.05', 'Operaio qualificato\nedile IV livello', 32.5, 1.2, 1, 39, 'h', '07', 'MD'),"
    "('01.001', 'MT.07.02.10', 'Malta bastarda\nper murature', 115, 0.3, 1, 34.5, 'mc', '07', 'MT'),"
    "('01.002', 'NT.02.03.01', 'Autocarro\nportata 10 t', 60, 1, 1, 60, 'h', '02', 'NT');";

// The lines of 01.001 in code order, with each newline in a description shown as '/'.
const char* const kVoci = "SELECT group_concat(codice || ':' || replace(descrizio, char(10), '/') || ':' || prezzo || "
                          "':' || usovolte || ':' || costo || ':' || unita_mis || ':' || rip || ':' || settore, ' ') "
                          "FROM (SELECT * FROM analisi WHERE codana = '01.001' ORDER BY codice)";

} // namespace

// Opens kMuratura in the analyses view with real mouse clicks, starting from analysis 01.001 and
// labour price MD.07.01.05 as current.
class AnalisiDigitataTest : public AnalisiPageTest {
protected:
    void SetUp() override
    {
        AnalisiPageTest::SetUp();
        apriSistema(kMuratura);
        mostra();
        cliccaBottone(page->BitBtn24);
        ASSERT_EQ(DataSistema->gesana.fieldByName("codana").asString(), "01.001");
        ASSERT_EQ(DataSistema->PrezziEle.fieldByName("clacod").asString(), "MD.07.01.05");
    }

    void cliccaBottone(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // A line of the lines grid by its code.
    void cliccaVoce(const QString& codice)
    {
        // Looks through column 0 of the lines grid for the code, clicks the first row that
        // matches, and checks that the dataset followed the click.
        for (int r = 0; r < page->DBGrid23->gridModel()->rowCount(); ++r)
            if (page->DBGrid23->cellText(r, 0) == codice) {
                cliccaCella(page->DBGrid23, r, 0);
                ASSERT_EQ(DataSistema->analisi.fieldByName("codice").asString(), codice);
                return;
            }
        FAIL() << "no line " << codice.toStdString();
    }
    // Typed into a box after a click into it, over what it held.
    void scriviNel(QWidget* box, const QString& testo)
    {
        clicca(box);
        ASSERT_TRUE(box->hasFocus());
        // End, then Shift+Home, selects the whole line so that Delete empties the box before the
        // new text is typed.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, testo);
    }
};

TEST_F(AnalisiDigitataTest, EditingALineKeepsItsOwnElementaryPriceWhicheverIsHighlighted)
{
    // Meanwhile the mortar's price was revised: the line takes its own price as it stands.
    DataFixture::exec(sistema, "UPDATE prezzielementari SET prezzo = 118.4, descrizio = 'Malta bastarda\nM2,5' "
                               "WHERE clacod = 'MT.07.02.10';");
    // The mortar line of 01.001 is edited while the labour price is highlighted in the prices
    // grid.
    cliccaVoce("MT.07.02.10");
    cliccaPulsante(page->DBNavigator15, ui::nbEdit);
    scriviNel(page->DBEdit193, "2");
    cliccaPulsante(page->DBNavigator15, ui::nbPost);
    // 118.4 x 0.3 / 2 = 17.76, from the revised price and description of the line's own key. The
    // cost is 39 + 17.76 = 56.76.
    EXPECT_EQ(sis(kVoci), "MD.07.01.05:Operaio qualificato/edile IV livello:32.5:1.0:39.0:h:07:MD "
                          "MT.07.02.10:Malta bastarda/M2,5:118.4:2.0:17.76:mc:07:MT");
    EXPECT_EQ(sis("SELECT costo FROM gesana WHERE codana = '01.001'"), "56.76");
    EXPECT_EQ(DataSistema->PrezziEle.fieldByName("clacod").asString(), "MD.07.01.05");
}

TEST_F(AnalisiDigitataTest, TheUsesBoxLeftAtZeroUsesThePriceOnceAndKeepsAnyOtherValue)
{
    struct Caso {
        const char* digitato;
        const char* mostrato; // the box once left
        const char* usovolte;
        const char* costo;    // of the mortar line: 115 x 0.3 / uses
    };
    // Each expected cost is 115 x 0.3 / uses. Zero in any form becomes 1 when the box is left, so
    // 34.5; 0,5 gives 69 and 3 gives 11.5.
    const Caso casi[] = {{"0,5", "0,5", "0.5", "69.0"}, {"0", "1", "1.0", "34.5"}, {"00", "1", "1.0", "34.5"},
                         {"0,0", "1", "1.0", "34.5"},  {"3", "3", "3.0", "11.5"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.digitato);
        cliccaVoce("MT.07.02.10");
        cliccaPulsante(page->DBNavigator15, ui::nbEdit);
        scriviNel(page->DBEdit193, QString::fromUtf8(c.digitato));
        // Nothing is changed while typing.
        EXPECT_EQ(page->DBEdit193->text(), QString::fromUtf8(c.digitato));
        clicca(page->DBEdit192);
        EXPECT_EQ(page->DBEdit193->text(), QString::fromUtf8(c.mostrato));
        cliccaPulsante(page->DBNavigator15, ui::nbPost);
        EXPECT_EQ(sis("SELECT usovolte || '|' || costo FROM analisi WHERE codice = 'MT.07.02.10'"),
                  QString::fromUtf8(c.usovolte) + "|" + QString::fromUtf8(c.costo));
    }
    // Posted straight from the box, a zero is used once too.
    cliccaVoce("MT.07.02.10");
    cliccaPulsante(page->DBNavigator15, ui::nbEdit);
    scriviNel(page->DBEdit193, "00");
    cliccaPulsante(page->DBNavigator15, ui::nbPost);
    // Posted without leaving the box, '00' is still taken as one use.
    EXPECT_EQ(sis("SELECT usovolte || '|' || costo FROM analisi WHERE codice = 'MT.07.02.10'"), "1.0|34.5");
}

TEST_F(AnalisiDigitataTest, ACoefficientThatIsNoNumberIsRefusedAndNothingIsWritten)
{
    // A snapshot of every line's coefficient and cost and of the analysis's cost and price,
    // compared after each refusal.
    const QString stored = sis("SELECT group_concat(coeffi || '|' || costo, ' ') FROM analisi") + " " +
                           sis("SELECT costo || '|' || prezzo_app FROM gesana WHERE codana = '01.001'");
    cliccaVoce("MT.07.02.10");
    cliccaPulsante(page->DBNavigator15, ui::nbEdit);
    for (const char* digitato : {"1/3", "0,3a", "1:3", "0,3 x 2"}) {
        SCOPED_TRACE(digitato);
        scriviNel(page->DBEdit192, QString::fromUtf8(digitato));
        EXPECT_EQ(page->DBEdit192->text(), QString::fromUtf8(digitato));
        {
            ScriptedDialogs dialogs;
            dialogs->expectError(QStringLiteral("'%1' non è un valore numerico valido per Coeff.Utilizzo")
                                     .arg(QString::fromUtf8(digitato)));
            // Leaving the box refuses the text with an error naming it, and the focus stays in the
            // box with the text as typed.
            clicca(page->DBEdit193);
        }
        EXPECT_TRUE(page->DBEdit192->hasFocus());
        EXPECT_EQ(page->DBEdit192->text(), QString::fromUtf8(digitato));
        // Escape throws the typed text away while the line is still in edit, so the next case
        // types into the same edit.
        QTest::keyClick(page->DBEdit192, Qt::Key_Escape);
        EXPECT_EQ(sis("SELECT group_concat(coeffi || '|' || costo, ' ') FROM analisi") + " " +
                      sis("SELECT costo || '|' || prezzo_app FROM gesana WHERE codana = '01.001'"),
                  stored);
    }
    // A third typed as a decimal is taken: 115 x 0,33 = 37,95; 39 + 37,95 = 76,95.
    scriviNel(page->DBEdit192, "0,33");
    cliccaPulsante(page->DBNavigator15, ui::nbPost);
    EXPECT_EQ(sis("SELECT coeffi || '|' || costo FROM analisi WHERE codice = 'MT.07.02.10'"), "0.33|37.95");
    // The other line still costs 39, so the analysis costs 39 + 37.95 = 76.95.
    EXPECT_EQ(sis("SELECT costo FROM gesana WHERE codana = '01.001'"), "76.95");
}

TEST_F(AnalisiDigitataTest, ThePriceAndThePublishedPriceFollowALineEditedOrDeleted)
{
    cliccaVoce("MD.07.01.05");
    cliccaPulsante(page->DBNavigator15, ui::nbEdit);
    scriviNel(page->DBEdit192, "1,5");
    cliccaPulsante(page->DBNavigator15, ui::nbPost);
    // 32.5 x 1.5 + 34.5 = 83.25; x 1.15 x 1.10 = 105.31
    EXPECT_EQ(sis("SELECT costo || '|' || prezzo_app FROM gesana WHERE codana = '01.001'"), "83.25|105.31");
    EXPECT_EQ(sis("SELECT prezzo FROM prezzielementari WHERE clacod = 'PA.07.01.001'"), "105.31");
    // Republishing updates the one PA row, and the prices dataset shows the new value.
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari WHERE clacod = 'PA.07.01.001'"), "1");
    EXPECT_TRUE(DataSistema->PrezziEle.locate("clacod", db::Value("PA.07.01.001")));
    EXPECT_EQ(DataSistema->PrezziEle.fieldByName("prezzo").asFloat(), 105.31);
    // The header's price box follows at once, with a decimal comma.
    EXPECT_EQ(page->DBEdit191->text(), "105,31");

    cliccaVoce("MT.07.02.10");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Eliminare il record?", Yes);
        cliccaPulsante(page->DBNavigator15, ui::nbDelete);
    }
    // 48.75 x 1.265 = 61.67
    EXPECT_EQ(sis("SELECT costo || '|' || prezzo_app FROM gesana WHERE codana = '01.001'"), "48.75|61.67");
    // The lone labour line is 32.5 x 1.5 = 48.75.
    EXPECT_EQ(sis("SELECT prezzo FROM prezzielementari WHERE clacod = 'PA.07.01.001'"), "61.67");

    // An analysis never published has its price follow, and nothing is published.
    ASSERT_EQ(page->DBGrid6->cellText(1, 0), "01.002");
    cliccaCella(page->DBGrid6, 1, 0);
    cliccaVoce("NT.02.03.01");
    cliccaPulsante(page->DBNavigator15, ui::nbEdit);
    scriviNel(page->DBEdit192, "2");
    cliccaPulsante(page->DBNavigator15, ui::nbPost);
    // 60 x 2 = 120, and 120 x 1.265 = 151.8. An empty key publishes nothing, so only the one PA
    // price remains.
    EXPECT_EQ(sis("SELECT costo || '|' || prezzo_app FROM gesana WHERE codana = '01.002'"), "120.0|151.8");
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari WHERE settore = 'PA'"), "1");
}

TEST_F(AnalisiDigitataTest, ANewAnalysisWithATakenCodeShowsNoLinesAndCancelAlwaysCancels)
{
    cliccaPulsante(page->DBNavigator14, ui::nbInsert);
    // The insert puts the focus in the code box and empties the lines grid.
    ASSERT_TRUE(page->DBEdit187->hasFocus());
    EXPECT_EQ(page->DBGrid23->gridModel()->rowCount(), 0);
    scriviNel(page->DBEdit197, "15");
    scriviNel(page->DBEdit190, "10");
    scriviNel(page->DBEdit196, "mq");
    clicca(page->DBEdit187);
    QTest::keyClicks(page->DBEdit187, "01001");
    // Typed as digits, the code is shown as '01.001'.
    EXPECT_EQ(page->DBEdit187->text(), "01.001");
    // Tab to the category list: no category yet, no key to compare.
    QTest::keyClick(page->DBEdit187, Qt::Key_Tab);
    ASSERT_TRUE(page->ComboBox3->hasFocus());
    EXPECT_EQ(DataSistema->gesana.fieldByName("codana").asString(), "01.001");
    EXPECT_EQ(page->DBGrid23->gridModel()->rowCount(), 0);
    EXPECT_EQ(DataSistema->analisi.recordCount(), 0);
    // The category chosen after the code: the key PA.07.01.001 is taken.
    QTest::keyClick(page->ComboBox3, Qt::Key_Down); // 02
    {
        ScriptedDialogs dialogs;
        BoxCheToglieIlFuoco box;
        dialogs->expectInfo("il Codice immesso è già presente, cambialo!");
        // The second Down selects 07, giving PA.07.01.001, which is the stored 01.001's key. The
        // warning sends the focus back to the code box.
        QTest::keyClick(page->ComboBox3, Qt::Key_Down); // 07
    }
    EXPECT_TRUE(page->DBEdit187->hasFocus());
    EXPECT_EQ(DataSistema->gesana.fieldByName("rip").asString(), "07");

    // No line can be added to it before it is stored.
    {
        ScriptedDialogs dialogs;
        dialogs->expectWarning("Registra prima la nuova analisi, poi aggiungi le sue voci.");
        // While the header is unstored, the lines navigator's insert is refused with a warning.
        cliccaPulsante(page->DBNavigator15, ui::nbInsert);
    }
    EXPECT_FALSE(DataSistema->analisi.editing());
    {
        ScriptedDialogs dialogs;
        BoxCheToglieIlFuoco box;
        dialogs->expectInfo("il Codice immesso è già presente, cambialo!");
        // The post repeats the duplicate-key check and leaves the header in insert.
        cliccaPulsante(page->DBNavigator14, ui::nbPost);
    }
    EXPECT_EQ(DataSistema->gesana.state(), db::DatasetState::Insert);
    EXPECT_EQ(page->DBGrid23->gridModel()->rowCount(), 0);
    {
        ScriptedDialogs dialogs; // cancel says nothing
        BoxCheToglieIlFuoco box;
        // The cancel asks nothing, and the grid goes back to 01.001 with its two lines.
        cliccaPulsante(page->DBNavigator14, ui::nbCancel);
    }
    EXPECT_EQ(DataSistema->gesana.state(), db::DatasetState::Browse);
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "2");
    EXPECT_EQ(DataSistema->gesana.fieldByName("codana").asString(), "01.001");
    EXPECT_EQ(page->DBGrid23->gridModel()->rowCount(), 2);
    // Leaving the code box afterwards says nothing either.
    {
        ScriptedDialogs dialogs;
        BoxCheToglieIlFuoco box;
        // After the cancel, leaving the code box gives no warning.
        clicca(page->DBMemo14);
    }
    EXPECT_EQ(quotrixp.UltimaAzione, "nbCancel");
}

// ---- lines that add up

namespace {

// An excavation analysis to be built line by line, and the same analysis as an
// earlier version stored it: each line's cost to the tenth of a cent, the cost their
// sum, the price and the published price from that.
const char* const kScavo =
    "INSERT INTO riparti (rip, descrizione) VALUES ('01', 'Manodopera edile'), ('03', 'Noli e trasporti');"
    "INSERT INTO prezzielementari (codice, rip, settore, descrizio, dataprezzo, prezzo, unita_mis, clacod) VALUES "
    "('01.03', '01', 'MD', 'Operaio comune\nedile', '2025-01-01', 31.88, 'h', 'MD.01.01.03'),"
    "('01.01', '03', 'NT', 'Nolo di escavatore cingolato\nda 20 t con operatore', '2025-01-01', 78.6, 'h', 'NT.03.01.01'),"
    "('02.01', '03', 'NT', 'Nolo di autocarro a quattro assi\ncon autista', '2025-01-01', 66.25, 'h', 'NT.03.02.01'),"
    "('03.002', '03', 'PA', 'Scavo a sezione obbligata', '2025-01-02', 10.31, 'mc', 'PA.03.03.002');"
    "INSERT INTO gesana (codana, costo, prezzo_app, descrizio, spese_gen, percutili, unita_mis, clacod, rip) VALUES "
    "('03.001', 0, 0, 'Scavo di sbancamento con escavatore\ne trasporto a discarica', 15, 10, 'mc', 'PA.03.03.001', '03'),"
    "('03.002', 8.1496, 10.31, 'Scavo a sezione obbligata', 15, 10, 'mc', 'PA.03.03.002', '03');"
    "INSERT INTO analisi (codana, codice, descrizio, prezzo, coeffi, usovolte, costo, unita_mis, rip, settore) VALUES "
    "('03.002', 'NT.03.01.01', 'Nolo di escavatore cingolato\nda 20 t con operatore', 78.6, 0.045, 1, 3.537, 'h', '03', 'NT'),"
    "('03.002', 'NT.03.02.01', 'Nolo di autocarro a quattro assi\ncon autista', 66.25, 0.06, 1, 3.975, 'h', '03', 'NT'),"
    "('03.002', 'MD.01.01.03', 'Operaio comune\nedile', 31.88, 0.02, 1, 0.6376, 'h', '01', 'MD');";

const char* const kCostiVoci = "SELECT group_concat(codice || ':' || costo, ' ') FROM "
                               "(SELECT * FROM analisi WHERE codana = '%1' ORDER BY codice)";
// The LEFT JOIN shows '-' when the analysis has no published price row.
const char* const kCostoPrezzo = "SELECT a.costo || '|' || a.prezzo_app || '|' || ifnull(p.prezzo, '-') FROM gesana a "
                                 "LEFT JOIN prezzielementari p ON p.clacod = a.clacod WHERE a.codana = '%1'";

} // namespace

// Reuses the helpers of AnalisiDigitataTest, but calls AnalisiPageTest::SetUp directly, so
// kMuratura is never loaded and kScavo is loaded in its place.
class AnalisiCheTornaTest : public AnalisiDigitataTest {
protected:
    void SetUp() override
    {
        AnalisiPageTest::SetUp();
        apriSistema(kScavo);
        mostra();
        cliccaBottone(page->BitBtn24);
        // The analyses grid starts on 03.001, which has no lines and a cost of 0.
        ASSERT_EQ(DataSistema->gesana.fieldByName("codana").asString(), "03.001");
    }

    // A line on the elementary price clicked in the prices grid, its coefficient and uses typed.
    void aggiungiVoce(const QString& clacod, const QString& coeff)
    {
        int riga = -1;
        // Looks for the key in column 1 of the prices grid and keeps the last row that matches.
        for (int r = 0; r < page->DBGrid22->gridModel()->rowCount(); ++r)
            if (page->DBGrid22->cellText(r, 1) == clacod)
                riga = r;
        ASSERT_GE(riga, 0) << clacod.toStdString();
        cliccaCella(page->DBGrid22, riga, 1);
        ASSERT_EQ(DataSistema->PrezziEle.fieldByName("clacod").asString(), clacod);
        cliccaPulsante(page->DBNavigator15, ui::nbInsert);
        ASSERT_EQ(DataSistema->analisi.state(), db::DatasetState::Insert);
        scriviNel(page->DBEdit192, coeff);
        scriviNel(page->DBEdit193, "1");
        cliccaPulsante(page->DBNavigator15, ui::nbPost);
    }

    QString costi(const char* codana) const { return sis(QString::fromLatin1(kCostiVoci).arg(codana)); }
    QString costoPrezzo(const char* codana) const { return sis(QString::fromLatin1(kCostoPrezzo).arg(codana)); }
    QStringList coefficienti() const
    {
        QStringList c;
        for (int r = 0; r < page->DBGrid23->gridModel()->rowCount(); ++r)
            c << page->DBGrid23->cellText(r, 0) + "=" + page->DBGrid23->cellText(r, 3);
        return c;
    }
};

TEST_F(AnalisiCheTornaTest, EachLineCostsItsAmountToTheCentAndTheAnalysisTheirSum)
{
    // 78,60 x 0,045 = 3,537; 66,25 x 0,06 = 3,975; 31,88 x 0,02 = 0,6376.
    aggiungiVoce("NT.03.01.01", "0,045");
    aggiungiVoce("NT.03.02.01", "0,06");
    aggiungiVoce("MD.01.01.03", "0,02");
    // Each line's cost is stored rounded to the cent: 3.537 becomes 3.54, 3.975 becomes 3.98, and
    // 0.6376 becomes 0.64. Their sum is 8.16.
    EXPECT_EQ(costi("03.001"), "MD.01.01.03:0.64 NT.03.01.01:3.54 NT.03.02.01:3.98");
    // 8,16 x 1,15 x 1,10 = 10,3224.
    EXPECT_EQ(costoPrezzo("03.001"), "8.16|10.32|-");
    EXPECT_EQ(page->DBEdit189->text(), "8,16");
    // The grid shows each coefficient with the decimals it has.
    EXPECT_EQ(coefficienti(), (QStringList{"MD.01.01.03=0,02", "NT.03.01.01=0,045", "NT.03.02.01=0,06"}));

    // Edited: 31,88 x 0,025 = 0,797.
    cliccaVoce("MD.01.01.03");
    cliccaPulsante(page->DBNavigator15, ui::nbEdit);
    scriviNel(page->DBEdit192, "0,025");
    cliccaPulsante(page->DBNavigator15, ui::nbPost);
    // 0.797 is stored as 0.8, and the cost becomes 0.8 + 3.54 + 3.98 = 8.32.
    EXPECT_EQ(costi("03.001"), "MD.01.01.03:0.8 NT.03.01.01:3.54 NT.03.02.01:3.98");
    // 8.32 x 1.265 = 10.5248, shown as 10.52. 03.001 has no published row, so the last column is
    // '-'.
    EXPECT_EQ(costoPrezzo("03.001"), "8.32|10.52|-");
    EXPECT_EQ(coefficienti().value(0), "MD.01.01.03=0,025");

    // Deleted: 3,54 + 0,80; x 1,265 = 5,4901.
    cliccaVoce("NT.03.02.01");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Eliminare il record?", Yes);
        cliccaPulsante(page->DBNavigator15, ui::nbDelete);
    }
    EXPECT_EQ(costi("03.001"), "MD.01.01.03:0.8 NT.03.01.01:3.54");
    // The deletion leaves 3.54 + 0.8 = 4.34.
    EXPECT_EQ(costoPrezzo("03.001"), "4.34|5.49|-");
}

TEST_F(AnalisiCheTornaTest, PostingAnAnalysisStoredByAnEarlierVersionCostsItsLinesToTheCentAndPublishesThat)
{
    cliccaCella(page->DBGrid6, 1, 0);
    ASSERT_EQ(DataSistema->gesana.fieldByName("codana").asString(), "03.002");
    // The stored coefficients are shown with their own decimals before any edit.
    EXPECT_EQ(coefficienti(), (QStringList{"MD.01.01.03=0,02", "NT.03.01.01=0,045", "NT.03.02.01=0,06"}));
    cliccaPulsante(page->DBNavigator14, ui::nbEdit);
    // Posting the header again re-costs each line to the cent.
    cliccaPulsante(page->DBNavigator14, ui::nbPost);
    EXPECT_EQ(costi("03.002"), "MD.01.01.03:0.64 NT.03.01.01:3.54 NT.03.02.01:3.98");
    // The cost drops from 8.1496 to 8.16, the price is 10.32, and the one published row takes it.
    EXPECT_EQ(costoPrezzo("03.002"), "8.16|10.32|10.32");
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari WHERE clacod = 'PA.03.03.002'"), "1");
    EXPECT_EQ(page->DBEdit191->text(), "10,32");
}

// ---- the sample archive of the sample prints

namespace {

// Reads the sample SQL script from beside the resources. An unreadable file gives an empty string,
// which SetUp refuses.
QString sistemaCampione()
{
    QFile f(QStringLiteral(QX_RESOURCE_DIR "/../tools/samples/sistema.sql"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class AnalisiCampioneTest : public AnalisiDigitataTest {
protected:
    void SetUp() override
    {
        AnalisiPageTest::SetUp();
        const QString script = sistemaCampione();
        ASSERT_FALSE(script.isEmpty());
        apriSistema(script);
        mostra();
    }

    // Each row of a grid clicked in turn: the rows whose box shows other than they store.
    QStringList mostratiDiversi(ui::DBGrid* g, ui::DBEdit* box, const char* colonna)
    {
        QStringList diversi;
        for (int r = 0; r < g->gridModel()->rowCount(); ++r) {
            cliccaCella(g, r, 0);
            const QString stored = box->dataSource()->dataSet()->fieldByName(QLatin1String(colonna)).asString();
            if (box->text() != stored)
                diversi << stored + " -> " + box->text();
        }
        return diversi;
    }
};

// The sample archive as its user typed it here: every category code two digits that
// the code rule keeps and its box shows whole, every line on its elementary price's
// key with that price's columns, so that a line edited takes its price as revised.
TEST_F(AnalisiCampioneTest, TheSampleArchiveKeepsThePagesRulesAndItsLinesFollowTheirPrices)
{
    cliccaBottone(page->BitBtn25);
    ASSERT_EQ(page->DBGrid28->gridModel()->rowCount(), 3);
    EXPECT_EQ(mostratiDiversi(page->DBGrid28, page->DBEdit167, "rip"), QStringList());
    // Each stored category code, passed through the code rule, must come back unchanged;
    // '<rifiutato>' stands for a refusal.
    for (const QString& rip : sis("SELECT group_concat(rip, ' ') FROM riparti").split(' '))
        EXPECT_EQ(codiceRiparto(rip).value_or("<rifiutato>"), rip);

    cliccaBottone(page->BitBtn24);
    ASSERT_EQ(page->DBGrid6->gridModel()->rowCount(), 2);
    // Every line must match an elementary price on its key, description, price, category and
    // sector.
    EXPECT_EQ(sis("SELECT count(*) FROM analisi a JOIN prezzielementari p ON p.clacod = a.codice AND "
                  "p.descrizio = a.descrizio AND p.prezzo = a.prezzo AND p.rip = a.rip AND p.settore = a.settore"),
              sis("SELECT count(*) FROM analisi"));

    // The block's price revised: its line, edited, takes it.
    DataFixture::exec(sistema, "UPDATE prezzielementari SET prezzo = 1.4 WHERE descrizio LIKE 'Blocco in laterizio%'");
    cliccaCella(page->DBGrid6, 0, 0);
    int blocco = -1;
    for (int r = 0; r < page->DBGrid23->gridModel()->rowCount(); ++r)
        if (page->DBGrid23->cellText(r, 1).startsWith("Blocco in laterizio"))
            blocco = r;
    ASSERT_GE(blocco, 0);
    cliccaCella(page->DBGrid23, blocco, 0);
    cliccaPulsante(page->DBNavigator15, ui::nbEdit);
    cliccaPulsante(page->DBNavigator15, ui::nbPost);
    // The edited block line takes the revised price: 1.4 x 20 = 28.
    EXPECT_EQ(sis("SELECT prezzo || '|' || coeffi || '|' || costo FROM analisi WHERE descrizio LIKE 'Blocco%'"),
              "1.4|20.0|28.0");
}

// An elementary price retyped in its boxes and left in edit while the analysis
// panel stores a line, the analysis or a deletion: the price is neither stored bare
// (its key would not follow its new code) nor lost, and its own ✓ stores it with
// the key the boxes give.
TEST_F(AnalisiPageTest, APriceLeftInEditWaitsForItsOwnPostWhileTheAnalysesAreStored)
{
    apriSistema(QString::fromLatin1(kRiparti) + kPrezzi);
    mostra();
    page->BitBtn24->click();
    nuovaAnalisi("01001", "02", "15", "10");
    // The two lines are 100 x 1 and 60 x 1, so the analysis costs 160.
    nuovaVoce("MD.01.01.01", "1", "1");
    nuovaVoce("NT.02.01.03", "1", "1");
    const QString sabbia = QStringLiteral("SELECT settore || '|' || rip || '|' || codice || '|' || clacod || '|' || "
                                          "descrizio || '|' || unita_mis || '|' || prezzo || '|' || "
                                          "COALESCE(dataprezzo, '') FROM prezzielementari WHERE idx = 2");
    const QString comeEra = sis(sabbia);
    ASSERT_EQ(comeEra, "MT|01|01.02|MT.01.01.02|Sabbia|mc|40.0|");
    // Puts the sand price in edit with code 01.07 and price 45,5. Tab leaves the price box, so the
    // value reaches the field.
    auto ritocca = [&] {
        ASSERT_TRUE(DataSistema->PrezziEle.locate("clacod", db::Value("MT.01.01.02")));
        cliccaPulsante(page->DBNavigator13, ui::nbEdit);
        clicca(page->DBEdit182, page->DBEdit182->rect().center());
        scrivi(page->DBEdit182, "0107");
        clicca(page->DBEdit186, page->DBEdit186->rect().center());
        scrivi(page->DBEdit186, "45,5");
        tasto(page->DBEdit186, Qt::Key_Tab);
        ASSERT_TRUE(DataSistema->PrezziEle.editing());
        ASSERT_DOUBLE_EQ(DataSistema->PrezziEle.fieldByName("prezzo").asFloat(), 45.5);
    };
    // Edits the current line of the analysis and posts it with a new coefficient.
    auto riscriviVoce = [&](const char* coefficiente) {
        cliccaPulsante(page->DBNavigator15, ui::nbEdit);
        clicca(page->DBEdit192, page->DBEdit192->rect().center());
        scrivi(page->DBEdit192, QString::fromLatin1(coefficiente));
        cliccaPulsante(page->DBNavigator15, ui::nbPost);
    };
    const struct {
        const char* nome;
        std::function<void(ScriptedDialogs&)> azione;
        const char* costo; // of the analysis, after it
    } casi[] = {
        {"a line", [&](ScriptedDialogs&) { riscriviVoce("2"); }, "260.0"},
        {"the analysis", [&](ScriptedDialogs&) {
             cliccaPulsante(page->DBNavigator14, ui::nbEdit);
             cliccaPulsante(page->DBNavigator14, ui::nbPost);
         }, "260.0"},
        {"a line deleted", [&](ScriptedDialogs& d) {
             // The deletion's cost is not checked, so only the sand row and its edit are compared
             // afterwards.
             d->expectConfirmation("Eliminare il record?", Yes);
             cliccaPulsante(page->DBNavigator15, ui::nbDelete);
         }, nullptr},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ScriptedDialogs dialogs;
        ritocca();
        c.azione(dialogs);
        // Every scripted dialog was answered, and no unexpected one appeared.
        ASSERT_TRUE(dialogs->done());
        if (c.costo) {
            EXPECT_EQ(sis("SELECT costo FROM gesana"), c.costo);
        }
        // In every case the sand row is stored as it was, while its edit stays pending with the
        // boxes as typed. The cancel then leaves the row unchanged.
        EXPECT_EQ(sis(sabbia), comeEra);
        EXPECT_TRUE(DataSistema->PrezziEle.editing());
        EXPECT_EQ(page->DBEdit182->text(), "01.07");
        EXPECT_EQ(page->DBEdit186->text(), "45,50");
        cliccaPulsante(page->DBNavigator13, ui::nbCancel);
        ASSERT_TRUE(dialogs->done());
        EXPECT_EQ(sis(sabbia), comeEra);
    }

    ScriptedDialogs dialogs;
    ritocca();
    riscriviVoce("3");
    // The price's own post stores the new code with the key rebuilt from it, MT.01.01.07, and the
    // price 45.5.
    cliccaPulsante(page->DBNavigator13, ui::nbPost);
    ASSERT_TRUE(dialogs->done());
    EXPECT_FALSE(DataSistema->PrezziEle.editing());
    EXPECT_EQ(sis(sabbia), "MT|01|01.07|MT.01.01.07|Sabbia|mc|45.5|");
}
