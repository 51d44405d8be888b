// The "Gruppi" and "Elenco Prezzi" tabs on the real main window over the small
// price list: their controls, the navigator handlers, the rules kept while an
// item is edited, the analysed-items filter and its reset by the activation,
// the group tools and the searches with their messages.

#include "listino_fixture.h"

#include "app/mem_file.h"
#include "app/quotrix_main_window.h"
#include "platform/db/connection.h"
#include "data/active_archives.h"
#include "platform/ui/char_case.h"
#include "platform/ui/db_combo_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "pricelists/duplica_art_window.h"
#include "pricelists/elenco_prezzi_page.h"
#include "pricelists/gruppi_page.h"
#include "pricelists/pricelist_pages.h"
#include "pricelists/scorri_list_window.h"

#include <QComboBox>

#include <sqlite3.h>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace listino;
using ui::Yes;

namespace {

// Expected title, field and width of one grid column; a width of 0 leaves the width unchecked.
struct Colonna {
    const char* titolo;
    const char* campo;
    int larghezza;
};

// Stops at the count check when the sizes differ, so columns()[i] never reads past the list. It
// then compares title, field and any non-zero width in order, and requires the grid to be
// read-only.
void expectColonne(const ui::DBGrid* g, std::initializer_list<Colonna> attese)
{
    ASSERT_EQ(g->columns().size(), attese.size()) << g->objectName().toStdString();
    size_t i = 0;
    for (const Colonna& c : attese) {
        EXPECT_EQ(g->columns()[i].title, QString::fromUtf8(c.titolo));
        EXPECT_EQ(g->columns()[i].fieldName, QString::fromUtf8(c.campo));
        if (c.larghezza) {
            EXPECT_EQ(g->columns()[i].width, c.larghezza) << c.campo;
        }
        ++i;
    }
    EXPECT_TRUE(g->isReadOnly()) << g->objectName().toStdString();
}

// Sends a left press and release at point (3, 3) straight to the widget, so its mouse handlers run
// as for a user's click. The release carries NoButton because no button is held any more.
void clicca(QWidget* w)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

class PagineListinoTest : public ListinoFixture {
protected:
    void SetUp() override
    {
        ListinoFixture::SetUp();
        // The main window is made after the fixture has opened L1, so it is built over tables
        // already open; L1 is then set active once more.
        window = std::make_unique<TQuotrixF>();
        archivi::setListinoAttivo("L1", listino);
        g = gruppiPage(window->TabSheet11);
        e = elencoPrezziPage(window->TabSheet10);
        // Both pages are found from their tab sheets. The test stops here if either is missing, so
        // no test dereferences a null page.
        ASSERT_TRUE(g && e);
    }
    // The window is destroyed before the fixture's data members.
    void TearDown() override { window.reset(); }

    std::unique_ptr<TQuotrixF> window;
    GruppiPage* g = nullptr;
    ElencoPrezziPage* e = nullptr;
};

TEST_F(PagineListinoTest, TheGroupsPageHasEveryControlByNameAndKind)
{
    EXPECT_EQ(g->DBNavigator7, g->findChild<ui::DBNavigator*>("DBNavigator7"));
    EXPECT_EQ(g->SpeedButton9, g->findChild<ui::SpeedButton*>("SpeedButton9"));
    EXPECT_EQ(g->BitBtn12, g->findChild<QPushButton*>("BitBtn12"));
    EXPECT_EQ(g->DBGrid4, g->findChild<ui::DBGrid*>("DBGrid4"));
    EXPECT_EQ(g->DBEdit18, g->findChild<ui::DBEdit*>("DBEdit18"));
    EXPECT_EQ(g->DBEdit19, g->findChild<ui::DBEdit*>("DBEdit19"));
    EXPECT_EQ(g->DBEdit43, g->findChild<ui::DBEdit*>("DBEdit43"));
    EXPECT_EQ(g->DBComboBox5, g->findChild<ui::DBComboBox*>("DBComboBox5"));
    EXPECT_EQ(g->DBMemo5, g->findChild<ui::DBMemo*>("DBMemo5"));

    expectColonne(g->DBGrid4, {{"Sez.", "gruppo", 60}, {"Codice", "codgruppo", 70}, {"Titolo", "titolo", 300},
                               {"Tipo (G/S)", "tipo", 70}, {"Descrizione", "descrizion", 300}});
    // Column 3, the type, is centred.
    EXPECT_EQ(g->DBGrid4->columns()[3].alignment, Qt::AlignCenter);
    EXPECT_TRUE(g->DBGrid4->alternatingRowColors());
    for (auto [box, campo] : {std::pair{g->DBEdit18, "gruppo"}, {g->DBEdit19, "codgruppo"}, {g->DBEdit43, "titolo"}}) {
        EXPECT_EQ(box->dataSource(), &Datagen->DGruppi);
        EXPECT_EQ(box->dataField(), campo);
    }
    EXPECT_EQ(g->DBComboBox5->dataField(), "tipo");
    // DBComboBox5 offers only "G" and "S".
    EXPECT_EQ(g->DBComboBox5->items(), (QStringList{"G", "S"}));
    EXPECT_EQ(g->DBMemo5->dataField(), "descrizion");
    EXPECT_TRUE(ui::isUpperCase(g->DBEdit43));
    EXPECT_EQ(g->DBEdit19->editMask(), QString());
    EXPECT_EQ(g->SpeedButton9->caption(), "Assegna ID gruppo");
    EXPECT_EQ(g->BitBtn12->text(), "Inverti Sezione e Codice");
    // The invert button is hidden; TheGroupToolsWorkFromTheirButtons calls its handler directly.
    EXPECT_TRUE(g->BitBtn12->isHidden());
    EXPECT_EQ(g->DBNavigator7->visibleButtons().size(), ui::kNavButtonCount);
    EXPECT_EQ(g->Label18->text(), "Sez.");
    EXPECT_EQ(g->Label5->text(), "Tipo");
}

TEST_F(PagineListinoTest, TheItemsPageHasEveryControlByNameAndKind)
{
    for (const char* n : {"DBNavigator3", "DBNavigator1"})
        EXPECT_TRUE(e->findChild<ui::DBNavigator*>(n)) << n;
    for (const char* n : {"DBGrid3", "DBGrid5"})
        EXPECT_TRUE(e->findChild<ui::DBGrid*>(n)) << n;
    for (const char* n : {"DBEdit15", "DBEdit16", "DBEdit17", "DBEdit194", "DBEdit21", "DBEdit22"})
        EXPECT_TRUE(e->findChild<ui::DBEdit*>(n)) << n;
    for (const char* n : {"DBMemo17", "DBMemo18", "DBMemo1"})
        EXPECT_TRUE(e->findChild<ui::DBMemo*>(n)) << n;
    for (const char* n : {"SpeedButton20", "SpeedButton25", "SpeedButton26", "SpeedButton27", "SpeedButton21",
                          "SpeedButton35", "SpeedButton37", "SpeedButton40", "SpeedButton3"})
        EXPECT_TRUE(e->findChild<ui::SpeedButton*>(n)) << n;
    for (const char* n : {"Edit1", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"})
        EXPECT_TRUE(e->findChild<QLineEdit*>(n)) << n;
    EXPECT_EQ(e->DBComboBox1, e->findChild<ui::DBComboBox*>("DBComboBox1"));
    EXPECT_EQ(e->ComboBox1, e->findChild<QComboBox*>("ComboBox1"));
    EXPECT_EQ(e->RadioGroup17, e->findChild<ui::RadioGroup*>("RadioGroup17"));
    EXPECT_EQ(e->DBEdit15, e->findChild<ui::DBEdit*>("DBEdit15"));
    EXPECT_EQ(e->Edit7, e->findChild<QLineEdit*>("Edit7"));

    expectColonne(e->DBGrid3, {{"Sez.", "gruppo", 0}, {"Cod. Gruppo", "codgruppo", 0}, {"Titolo", "titolo", 0},
                               {"Tipo", "tipo", 0}});
    EXPECT_EQ(e->DBGrid3->dataSource(), &Datagen->DGruppi);
    expectColonne(e->DBGrid5, {{"Codice", "CODICE", 0}, {"Gruppo", "GRUPPO", 0}, {"Unità di Mis.", "UNITA_MIS", 0},
                               {"Prezzo", "PREZZO_APP", 0}, {"TITOLO", "TITOLO", 0}});
    EXPECT_EQ(e->DBGrid5->dataSource(), &Datagen->DArticoli);
    // The groups navigator on this page only moves, with no editing button.
    EXPECT_EQ(e->DBNavigator3->visibleButtons(), (QList<ui::NavButton>{ui::nbFirst, ui::nbPrior, ui::nbNext, ui::nbLast}));
    EXPECT_EQ(e->DBNavigator3->dataSource(), &Datagen->DGruppi);
    EXPECT_EQ(e->DBNavigator1->dataSource(), &Datagen->DArticoli);
    EXPECT_EQ(e->DBNavigator1->visibleButtons().size(), ui::kNavButtonCount);

    // Each box with the field it is bound to. DBMemo1 is bound to lower-case "annotazion" and is
    // hidden.
    const std::pair<QWidget*, const char*> campi[] = {
        {e->DBEdit15, "CODICE"},  {e->DBMemo17, "DESABB1"},   {e->DBEdit16, "UNITA_MIS"},  {e->DBEdit17, "SISTEMAMIS"},
        {e->DBEdit194, "ANALISTINO"}, {e->DBEdit21, "COSTO"}, {e->DBEdit22, "PREZZO_APP"}, {e->DBMemo18, "ANNOTAZION"},
        {e->DBMemo1, "annotazion"}};
    for (auto [w, campo] : campi) {
        // Each widget in the list is either a DBEdit or a DBMemo, and the field is read through
        // whichever cast succeeds.
        QString f = qobject_cast<ui::DBEdit*>(w) ? qobject_cast<ui::DBEdit*>(w)->dataField()
                                                 : qobject_cast<ui::DBMemo*>(w)->dataField();
        EXPECT_EQ(f, campo) << w->objectName().toStdString();
    }
    EXPECT_EQ(e->DBComboBox1->dataField(), "SI_ANALISI");
    EXPECT_EQ(e->DBComboBox1->items(), (QStringList{"S", "N"}));
    // The code mask is the one that turns the typed 01a05009009 into 01.A05.009.009 in the insert
    // test.
    EXPECT_EQ(e->DBEdit15->editMask(), "!>AA.AAA.AAA.AAA;1;_");
    EXPECT_TRUE(e->DBEdit194->isReadOnly());
    EXPECT_TRUE(e->DBMemo1->isHidden());
    for (QLineEdit* b : {static_cast<QLineEdit*>(e->DBEdit16), static_cast<QLineEdit*>(e->DBEdit17), e->Edit1, e->Edit4,
                         e->Edit6, e->Edit7})
        EXPECT_TRUE(ui::isUpperCase(b)) << b->objectName().toStdString();
    // Edit5, the code search, is the only search box that keeps lower case.
    EXPECT_FALSE(ui::isUpperCase(e->Edit5));
    QStringList voci;
    for (int i = 0; i < e->ComboBox1->count(); ++i)
        voci << e->ComboBox1->itemText(i);
    EXPECT_EQ(voci, (QStringList{"<nessuno>", "Si Analisi", "No Analisi"}));
    // The analysis filter starts with no entry chosen.
    EXPECT_EQ(e->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(e->RadioGroup17->items(), (QStringList{"si", "no"}));
    EXPECT_EQ(e->RadioGroup17->columns(), 2);
    EXPECT_EQ(e->RadioGroup17->caption(), "cerca in tutto il listino");
    // Continua ricerca stays off until a description search has run.
    EXPECT_FALSE(e->SpeedButton3->isEnabled());
    const std::pair<QLabel*, const char*> etichette[] = {
        {e->Label15, "Codice articolo"},      {e->Label17, "Descrizione ridotta"}, {e->Label16, "Unità di misura"},
        {e->Label20, "Sistema di Misurazione"}, {e->Label21, "Analisi<S/N>"},      {e->Label22, "Filtra per Analisi"},
        {e->Label23, "Costo all'Impresa"},    {e->Label24, "Prezzo d'Applicazione"}, {e->Label25, "Descrizione completa"},
        {e->Label26, "Lunghezza Codice Gruppo"}, {e->Label1, "Cerca per Sezione"}, {e->Label4, "Cerca per Titolo"},
        {e->Label5, "Cerca per Codice"},      {e->Label7, "N.Car.CodGruppo"},     {e->Label6, "Cerca nella descrizione"}};
    for (auto [l, t] : etichette)
        EXPECT_EQ(l->text(), QString::fromUtf8(t));
    const std::pair<ui::SpeedButton*, const char*> pulsanti[] = {{e->SpeedButton20, "Cerca Analisi"},
                                                                  {e->SpeedButton26, "Duplica Articolo"},
                                                                  {e->SpeedButton25, "Stampa"},
                                                                  {e->SpeedButton27, "Ricostruisci ID gruppo"},
                                                                  {e->SpeedButton3, "Continua ricerca"}};
    for (auto [b, t] : pulsanti)
        EXPECT_EQ(b->caption(), QString::fromUtf8(t));
}

TEST_F(PagineListinoTest, TheGroupsNavigatorMarksOnlyTheInsert)
{
    // UltimaAzione starts at "nbEdit". A move leaves it as it is, only nbInsert writes it, and the
    // insert puts the focus on the code box.
    quotrixp.UltimaAzione = "nbEdit";
    g->DBNavigator7->click(ui::nbNext);
    EXPECT_EQ(quotrixp.UltimaAzione, "nbEdit");
    g->DBNavigator7->click(ui::nbInsert);
    EXPECT_EQ(quotrixp.UltimaAzione, "nbInsert");
    EXPECT_EQ(gruppi().state(), db::DatasetState::Insert);
    EXPECT_EQ(window->focusWidget(), g->DBEdit19);
    digita(g->DBEdit19, "04.A");
    digita(g->DBEdit43, "opere varie");
    g->DBNavigator7->click(ui::nbPost);
    // The title box is a capitals box, so "opere varie" is stored as "OPERE VARIE".
    EXPECT_EQ(stored("SELECT titolo FROM gruppi WHERE codgruppo = '04.A'"), "OPERE VARIE");
}

// A price list that cannot be written: the title typed and confirmed is told in
// Italian, naming the file and why, and stays in the box to be confirmed again.
TEST_F(PagineListinoTest, AGroupThatCannotBeWrittenIsToldInItalianAndKeepsWhatWasTyped)
{
    vaiAlGruppo("01.B");
    // query_only makes SQLite refuse every write on Datagen's connection while reads go on, so the
    // post below fails.
    sqlite3_exec(Datagen->ZConDati.handle(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    QString typed;
    {
        ScriptedDialogs dialogs;
        // The expected error joins the canonical path of the file, the Italian reason, and
        // SQLite's own message after the table name.
        dialogs->expectError("Impossibile scrivere nell'archivio " + db::Connection::canonicalFile(listino) +
                             ": il file o la sua cartella sono in sola lettura.\r\n"
                             "gruppi: attempt to write a readonly database");
        clicca(g->DBEdit43);
        // End puts the cursor after the stored title, so the typed words are appended.
        QTest::keyClick(g->DBEdit43, Qt::Key_End);
        digita(g->DBEdit43, " armato");
        typed = g->DBEdit43->text();
        // The box turns the typed letters into capitals, so the text ends in "ARMATO".
        ASSERT_TRUE(typed.endsWith("ARMATO")) << typed.toStdString();
        g->DBNavigator7->click(ui::nbPost);
    }
    EXPECT_EQ(stored("SELECT titolo FROM gruppi WHERE codgruppo = '01.B'"), "Opere in calcestruzzo");
    // After the refused post, the file keeps its old title, the dataset stays in Edit and the box
    // keeps its text, so the same post can be tried again.
    EXPECT_EQ(gruppi().state(), db::DatasetState::Edit);
    EXPECT_EQ(g->DBEdit43->text(), typed);

    // With writes allowed again, the very same post stores the typed title.
    sqlite3_exec(Datagen->ZConDati.handle(), "PRAGMA query_only = 0", nullptr, nullptr, nullptr);
    g->DBNavigator7->click(ui::nbPost);
    EXPECT_EQ(stored("SELECT titolo FROM gruppi WHERE codgruppo = '01.B'"), typed);
}

// The items pages list a group's items: a group that still has any keeps them, and
// itself, whatever is answered; an empty one goes after the navigator's question.
TEST_F(PagineListinoTest, AGroupThatStillHasItemsIsNotDeleted)
{
    // 01.A counts 3 items, its three 01.A05 codes. 01.A07.003.004 starts with 01.A but has a NULL
    // GRUPPO, so the count follows GRUPPO, not the code. 03 has one item, and the message then
    // says "articolo".
    const struct {
        const char* gruppo;
        const char* avviso;
    } casi[] = {{"01.A", "Il gruppo 01.A ha 3 articoli: non si può cancellare."},
                {"03", "Il gruppo 03 ha 1 articolo: non si può cancellare."}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.gruppo);
        vaiAlGruppo(c.gruppo);
        {
            ScriptedDialogs dialogs;
            dialogs->expectWarning(QString::fromUtf8(c.avviso));
            // The delete button gets real mouse events; only the warning is expected, no
            // confirmation.
            clicca(g->DBNavigator7->button(ui::nbDelete));
        }
        EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM gruppi WHERE codgruppo = '%1'").arg(c.gruppo)), "1");
        EXPECT_EQ(gruppo(), c.gruppo);
    }
    // After both refusals all 5 groups and 9 items are still stored.
    EXPECT_EQ(stored("SELECT count(*) FROM gruppi"), "5");
    EXPECT_EQ(stored("SELECT count(*) FROM elenco"), "9");

    vaiAlGruppo("02.B");
    {
        ScriptedDialogs dialogs;
        // 02.B has no item, so the navigator asks its question and, answered Yes, deletes the
        // group.
        dialogs->expectConfirmation("Eliminare il record?", Yes);
        clicca(g->DBNavigator7->button(ui::nbDelete));
    }
    EXPECT_EQ(stored("SELECT group_concat(codgruppo, ' ') FROM (SELECT codgruppo FROM gruppi ORDER BY codgruppo)"),
              "01.A 01.B 02.A 03");
}

TEST_F(PagineListinoTest, TheItemsNavigatorWritesTheLastButtonAndANewItemStartsFromItsGroup)
{
    vaiAlGruppo("01.A");
    struct Passo {
        ui::NavButton button;
        const char* ultima;
    };
    // Each button writes its own name, except nbPost, which leaves the previous "nbEdit".
    const Passo passi[] = {{ui::nbLast, "nbLast"},   {ui::nbPrior, "nbPrior"},  {ui::nbFirst, "nbFirst"},
                           {ui::nbNext, "nbNext"},   {ui::nbEdit, "nbEdit"},    {ui::nbCancel, "nbCancel"},
                           {ui::nbRefresh, "nbRefresh"}, {ui::nbEdit, "nbEdit"}, {ui::nbPost, "nbEdit"}};
    for (const Passo& p : passi) {
        e->DBNavigator1->click(p.button);
        EXPECT_EQ(quotrixp.UltimaAzione, p.ultima) << ui::navButtonName(p.button).toStdString();
    }

    e->DBNavigator1->click(ui::nbInsert);
    EXPECT_EQ(quotrixp.UltimaAzione, "nbInsert");
    EXPECT_EQ(window->focusWidget(), e->DBEdit15);
    // A new item starts with its group's code as both CODICE and GRUPPO, and "-" as ANNOTAZION.
    EXPECT_EQ(articoli().fieldByName("CODICE").asString(), "01.A");
    EXPECT_EQ(articoli().fieldByName("GRUPPO").asString(), "01.A");
    EXPECT_EQ(articoli().fieldByName("ANNOTAZION").asString(), "-");
    // The mask stores its points; the capitals boxes store capitals.
    e->DBEdit15->setFocus();
    // From position 0, the typed "01a05009009" fills the blocks in order, giving 01.A05.009.009.
    e->DBEdit15->setCursorPosition(0);
    digita(e->DBEdit15, "01a05009009");
    digita(e->DBEdit16, "mc");
    digita(e->DBEdit17, "[*] forfait");
    e->DBNavigator1->click(ui::nbPost);
    // The post keeps "nbInsert" as the last action.
    EXPECT_EQ(quotrixp.UltimaAzione, "nbInsert");
    EXPECT_EQ(stored("SELECT GRUPPO || '|' || UNITA_MIS || '|' || SISTEMAMIS || '|' || ANNOTAZION FROM elenco"
                     " WHERE CODICE = '01.A05.009.009'"),
              "01.A|MC|[*] FORFAIT|-");

    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Eliminare il record?", Yes);
        e->DBNavigator1->click(ui::nbDelete);
    }
    // The delete writes its name with a trailing space.
    EXPECT_EQ(quotrixp.UltimaAzione, "nbDelete ");
    EXPECT_EQ(stored("SELECT count(*) FROM elenco WHERE CODICE = '01.A05.009.009'"), "0");
}

TEST_F(PagineListinoTest, AnAnalysedItemLocksCostAndPrice)
{
    vaiAlGruppo("01.A");
    vaiAllArticolo("01.A05.001.001");
    // Picking "S" makes cost and price read-only and enables Cerca Analisi; picking "N" undoes
    // both.
    e->DBComboBox1->pick(0); // "S"
    EXPECT_TRUE(e->DBEdit21->isReadOnly());
    EXPECT_TRUE(e->DBEdit22->isReadOnly());
    EXPECT_TRUE(e->SpeedButton20->isEnabled());
    e->DBComboBox1->pick(1); // "N"
    EXPECT_FALSE(e->DBEdit21->isReadOnly());
    EXPECT_FALSE(e->DBEdit22->isReadOnly());
    EXPECT_FALSE(e->SpeedButton20->isEnabled());
    // The S/N change is cancelled so it is never posted.
    articoli().cancel();

    // Entering the page: only an exact "S" locks; the analysis button is not touched.
    const std::pair<const char*, bool> casi[] = {
        {"01.A05.001.002", true}, {"01.A05.001.001", false}, {"01.B10.001.001", false}};
    for (auto [c, bloccato] : casi) {
        SCOPED_TRACE(c);
        const QString codice = QString::fromUtf8(c);
        // The first four characters of each code here are its group: 01.A or 01.B.
        vaiAlGruppo(codice.left(4));
        vaiAllArticolo(codice);
        e->TabSheet10Enter();
        EXPECT_EQ(e->DBEdit21->isReadOnly(), bloccato);
        EXPECT_EQ(e->DBEdit22->isReadOnly(), bloccato);
        EXPECT_FALSE(e->SpeedButton20->isEnabled());
    }
    // TabSheet10Enter is installed as the tab's onEnter handler.
    EXPECT_TRUE(window->TabSheet10->onEnter);
}

TEST_F(PagineListinoTest, TheAnalysisFilterKeepsToTheGroupAndTheActivationSwitchesItOff)
{
    vaiAlGruppo("01.A");
    // In 01.A, one item has 'S' and two have 'N'. So "Si Analisi" (1) leaves 1 row, "No Analisi"
    // (2) leaves 2, "<nessuno>" (0) all 3, and 1 again leaves 1 with filter SI_ANALISI='S'.
    const std::pair<int, int> scelte[] = {{1, 1}, {2, 2}, {0, 3}, {1, 1}};
    for (auto [voce, righe] : scelte) {
        e->ComboBox1->setCurrentIndex(voce);
        e->ComboBox1Change();
        EXPECT_EQ(articoli().recordCount(), righe) << voce;
    }
    EXPECT_TRUE(articoli().filtered());
    EXPECT_EQ(articoli().filter(), "SI_ANALISI='S'");

    // The memory file names L1 and a system exists, so the activation opens the list and only
    // warns that no project is chosen.
    scriviFileMem(fileListinoMem(), "L1", listino);
    data.makeSystem();
    {
        ScriptedDialogs dialogs;
        dialogs->expectWarning("Scegli un Progetto!");
        window->FormActivate();
    }
    // The activation removes the filter, so 01.A shows its 3 items again. Yet the combo still
    // reads "Si Analisi" and RadioGroup17 keeps item 1.
    EXPECT_FALSE(articoli().filtered());
    EXPECT_EQ(articoli().recordCount(), 3);
    EXPECT_EQ(e->ComboBox1->currentText(), "Si Analisi");
    EXPECT_EQ(e->RadioGroup17->itemIndex(), 1);
}

TEST_F(PagineListinoTest, TheGroupToolsWorkFromTheirButtons)
{
    // Assegna ID gruppo writes in each group the part of its code before the first point: 01.A and
    // 01.B give 01, 02.A and 02.B give 02, and 03 stays 03.
    g->SpeedButton9->click();
    EXPECT_EQ(stored("SELECT group_concat(gruppo, ' ') FROM (SELECT gruppo FROM gruppi ORDER BY codgruppo)"),
              "01 01 02 02 03");
    {
        ScriptedDialogs dialogs;
        // A length that is not an integer ends the rebuild with an error box and leaves RArticoli
        // closed.
        dialogs->expectError("'x' non è un valore intero valido");
        e->Edit8->setText("x");
        e->SpeedButton27->click();
    }
    EXPECT_FALSE(QuotrixFDati->RArticoli.active());
    // A group set by hand before the run is kept. Only the item with the blank group '  ' gets the
    // first four characters of its code, 01.B.
    DataFixture::exec(listino, "UPDATE elenco SET GRUPPO = '03' WHERE CODICE = '01.A07.003.004'");
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Riorganizzazione Terminata");
        e->Edit8->setText("4");
        e->SpeedButton27->click();
    }
    EXPECT_EQ(stored("SELECT GRUPPO FROM elenco WHERE CODICE = '01.A07.003.004'"), "03");
    EXPECT_EQ(stored("SELECT GRUPPO FROM elenco WHERE CODICE = '01.B12.000.001'"), "01.B");

    // The handler swaps the two columns, so codgruppo now holds the sections just written, and
    // DMPcopia's connection is closed again.
    g->BitBtn12Click();
    EXPECT_EQ(stored("SELECT group_concat(codgruppo, ' ') FROM (SELECT codgruppo FROM gruppi ORDER BY idx)"),
              "01 01 02 02 03");
    EXPECT_FALSE(DMPcopia->ZDati.connected());
}

// The items rewritten through RArticoli show at once on the items page and in the
// browser, which read the same items.
TEST_F(PagineListinoTest, RicostruisciIdGruppoShowsTheRebuiltItemsAtOnce)
{
    // The browser window reads the same items as the page.
    TScorriListF browser;
    vaiAlGruppo("01.B");
    // Before the rebuild, 01.B lists two items.
    ASSERT_EQ(e->DBGrid5->gridModel()->rowCount(), 2);
    e->Edit8->setFocus();
    digita(e->Edit8, "4");
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Riorganizzazione Terminata");
        clicca(e->SpeedButton27);
    }
    // The look-up leaves the last group found current: 01.B, now with its third item.
    EXPECT_EQ(gruppo(), "01.B");
    QStringList codici;
    for (int r = 0; r < e->DBGrid5->gridModel()->rowCount(); ++r)
        codici << e->DBGrid5->cellText(r, 0);
    EXPECT_EQ(codici, (QStringList{"01.B10.001.001", "01.B10.001.002", "01.B12.000.001"}));
    EXPECT_EQ(browser.DBGrid1->gridModel()->rowCount(), 3);
    vaiAlGruppo("01.A");
    // 01.A now lists 4 items: the three it had, plus 01.A07.003.004, which also took the group's
    // title.
    EXPECT_EQ(articoli().recordCount(), 4);
    EXPECT_TRUE(articoli().locate("CODICE", db::Value("01.A07.003.004")));
    EXPECT_EQ(articoli().fieldByName("TITOLO").asString(), "SCAVI E DEMOLIZIONI");
}

TEST_F(PagineListinoTest, TheTitleAndCodeSearchesSpeakAsTheyShould)
{
    ScriptedDialogs dialogs;
    // The title box turns "attività" into capitals, yet the search still finds "Attività di
    // cantiere" in group 03, and then puts back the normal cursor.
    digita(e->Edit4, "attività");
    EXPECT_EQ(e->Edit4->text(), "ATTIVITÀ");
    dialogs->expectInfo("Trovato Attività di cantiere");
    e->SpeedButton35->click();
    EXPECT_EQ(gruppo(), "03");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    vaiAlGruppo("01.B");
    e->Edit4->setText("SCAVI");
    // Searching SCAVI from 01.B does not reach 01.A, whose title holds the word, so the search
    // never goes back before the current group.
    dialogs->expectInfo("SCAVI Non trovato ");
    e->SpeedButton35->click();

    // An empty code gives a plain message.
    dialogs->expectPlain("Inserisci il codice da cercare");
    e->SpeedButton37->click();
    e->Edit5->setText("01.A05.001.002");
    e->SpeedButton37->click();
    // A hit makes 01.A05.001.002 current and writes 4 in Edit7.
    EXPECT_EQ(e->Edit7->text(), "4");
    EXPECT_EQ(codice(), "01.A05.001.002");
    // A miss leaves "0", and with "0" the next search does nothing.
    e->Edit5->setText("99.Z");
    e->Edit7->clear();
    e->SpeedButton37->click();
    EXPECT_EQ(e->Edit7->text(), "0");
    e->Edit5->setText("02.A01");
    e->SpeedButton37->click();
    EXPECT_EQ(e->Edit7->text(), "0");
    // The search with "0" moved nothing: the group stays 01.A, where the earlier hit left it.
    EXPECT_EQ(gruppo(), "01.A");
    dialogs->expectError("'x' non è un valore intero valido");
    e->Edit7->setText("x");
    e->SpeedButton37->click();
    // done() checks that every expected message has been shown.
    EXPECT_TRUE(dialogs->done());

    e->Edit1->setText("02");
    // The section search with "02" stops on the first group of that section, 02.A.
    e->SpeedButton21->click();
    EXPECT_EQ(gruppo(), "02.A");
}

TEST_F(PagineListinoTest, TheDescriptionSearchAndItsContinuation)
{
    ScriptedDialogs dialogs;
    // Three items hold "TRASPORTO" in their description, in 01.A, 01.B and 02.A. Each continuation
    // finds the next, and the fourth click leaves group 03 current.
    e->RadioGroup17->clickItem(0); // "si": the whole list
    digita(e->Edit6, "trasporto");
    EXPECT_EQ(e->Edit6->text(), "TRASPORTO");
    EXPECT_FALSE(e->SpeedButton3->isEnabled());
    dialogs->expectInfo("Trovato 01.A05.001.002");
    e->SpeedButton40->click();
    EXPECT_TRUE(e->SpeedButton3->isEnabled());
    dialogs->expectInfo("Trovato 01.B10.001.001");
    e->SpeedButton3->click();
    dialogs->expectInfo("Trovato 02.A01.001.001");
    e->SpeedButton3->click();
    e->SpeedButton3->click(); // past the last group: silent
    EXPECT_EQ(gruppo(), "03");
    EXPECT_TRUE(e->SpeedButton3->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The grid shows the row the search stopped on.
    vaiAlGruppo("01.A");
    dialogs->expectInfo("Trovato 01.A05.001.002");
    e->SpeedButton40->click();
    // 01.A's items sorted by code are 001.001, 001.002 and 002.001, so the hit is row 1.
    EXPECT_EQ(e->DBGrid5->currentRow(), 1);
    EXPECT_EQ(e->DBEdit15->text(), "01.A05.001.002");

    // Only the scope "no" keeps to the group.
    e->RadioGroup17->clickItem(1);
    EXPECT_FALSE(e->SpeedButton3->isEnabled());
    vaiAllArticolo("01.A05.002.001");
    dialogs->expectInfo("Non trovato altro nella sezione 01.A");
    e->SpeedButton40->click();
    EXPECT_TRUE(e->SpeedButton3->isEnabled());
    e->SpeedButton40->click(); // right after: nothing to say
    EXPECT_TRUE(dialogs->done());

    // What disables the continuation on this page.
    clicca(e->Edit5);
    EXPECT_FALSE(e->SpeedButton3->isEnabled());
    e->SpeedButton40->click();
    EXPECT_TRUE(e->SpeedButton3->isEnabled());
    clicca(e->Edit7);
    EXPECT_FALSE(e->SpeedButton3->isEnabled());
    e->SpeedButton40->click();
    digita(e->Edit6, "x");
    EXPECT_FALSE(e->SpeedButton3->isEnabled());
}

// ---- the code box of an item, as the user types into it

class ElencoSulloSchermoTest : public PagineListinoTest {
protected:
    void SetUp() override
    {
        PagineListinoTest::SetUp();
        // Adds group 01.A10 and an item whose 19-character code is longer than the code box's
        // mask.
        DataFixture::exec(listino,
                          "INSERT INTO gruppi (gruppo, codgruppo, titolo, tipo, descrizion) VALUES"
                          " ('01', '01.A10', 'MURATURE PORTANTI', 'G', 'Murature portanti\nin elevazione');"
                          // As "Duplica Articolo" stores a code typed longer than the mask.
                          "INSERT INTO elenco (CODICE, GRUPPO, TITOLO, UNITA_MIS, DESABB1, SI_ANALISI, COSTO,"
                          " PREZZO_APP, ANNOTAZION) VALUES ('01.A10.003.001.0001', '01.A10', 'MURATURE PORTANTI', 'MQ',"
                          " 'Muratura a una testa', 'N', 41.2, 52.4, 'Muratura di mattoni pieni\na una testa');");
        {
            ScriptedDialogs dialogs;
            // Showing the window runs its activation with no list or project chosen, hence the two
            // warnings.
            dialogs->expectWarning("Scegli un Listino!");
            dialogs->expectWarning("Scegli un Progetto!");
            window->show();
            QApplication::processEvents();
        }
        QApplication::setActiveWindow(window.get());
        // The list is opened again after the activation, so the tables read the rows added above;
        // later the items tab is made current.
        apriListino();
        window->SpeedButton2->click();
        window->PageControl2->setActivePage(window->TabSheet10);
        QApplication::processEvents();
        ASSERT_TRUE(e->DBGrid3->isVisible());
    }

    // A click on the row of the groups grid whose code is given.
    void cliccaGruppo(const QString& codice)
    {
        // Finds the row whose column 1 holds the code, clicks the centre of that cell in the
        // viewport, and requires the group to have become current. If no row matches, the test
        // fails.
        for (int r = 0; r < e->DBGrid3->gridModel()->rowCount(); ++r) {
            if (e->DBGrid3->cellText(r, 1) == codice) {
                const QRect cella = e->DBGrid3->visualRect(e->DBGrid3->gridModel()->index(r, 1));
                QTest::mouseClick(e->DBGrid3->viewport(), Qt::LeftButton, Qt::NoModifier, cella.center());
                ASSERT_EQ(gruppo(), codice);
                return;
            }
        }
        FAIL() << "no group " << codice.toStdString();
    }

    ScriptedDialogs nessunAltro; // a box nobody expects fails the test, never waits
};

TEST_F(ElencoSulloSchermoTest, ANewItemsCodeGoesOnAfterItsGroupsPart)
{
    cliccaGruppo("01.A10");
    QTest::mouseClick(e->DBNavigator1->button(ui::nbInsert), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), e->DBEdit15);
    // The new code holds the group part and its point with the rest of the mask blank, and the
    // cursor waits at 7, just after "01.A10.".
    EXPECT_EQ(e->DBEdit15->text(), "01.A10.___.___");
    EXPECT_EQ(e->DBEdit15->cursorPosition(), 7);
    QTest::keyClicks(QApplication::focusWidget(), "a10005");
    // "a10005" fills the two remaining blocks in capitals.
    EXPECT_EQ(e->DBEdit15->text(), "01.A10.A10.005");
    QTest::mouseClick(e->DBNavigator1->button(ui::nbPost), Qt::LeftButton);
    // The stored item gets the group 01.A10 and "-" as ANNOTAZION.
    EXPECT_EQ(stored("SELECT GRUPPO || '|' || ANNOTAZION FROM elenco WHERE CODICE = '01.A10.A10.005'"), "01.A10|-");
}

TEST_F(ElencoSulloSchermoTest, ACodeLongerThanTheMaskIsShownAndKeptWhole)
{
    cliccaGruppo("01.A10");
    ASSERT_EQ(codice(), "01.A10.003.001.0001");
    // The 19-character code is shown whole, though the mask "AA.AAA.AAA.AAA" holds 14 characters.
    EXPECT_EQ(e->DBEdit15->text(), "01.A10.003.001.0001");
    // Another box edited and posted: the code stays as it is.
    QTest::mouseClick(e->DBEdit16, Qt::LeftButton);
    QTest::keyClick(e->DBEdit16, Qt::Key_End);
    // Two backspaces remove "MQ", "mc" is stored as MC, and the long code is written back
    // unchanged.
    QTest::keyClick(e->DBEdit16, Qt::Key_Backspace);
    QTest::keyClick(e->DBEdit16, Qt::Key_Backspace);
    QTest::keyClicks(e->DBEdit16, "mc");
    QTest::mouseClick(e->DBNavigator1->button(ui::nbPost), Qt::LeftButton);
    EXPECT_EQ(stored("SELECT CODICE || '|' || UNITA_MIS FROM elenco WHERE GRUPPO = '01.A10'"),
              "01.A10.003.001.0001|MC");
    // The code itself is edited whole.
    e->DBEdit15->setFocus(Qt::TabFocusReason);
    QTest::keyClick(e->DBEdit15, Qt::Key_End);
    // The last character is replaced, so the code becomes 01.A10.003.001.0002, and is stored and
    // shown whole.
    QTest::keyClick(e->DBEdit15, Qt::Key_Backspace);
    QTest::keyClicks(e->DBEdit15, "2");
    QTest::mouseClick(e->DBNavigator1->button(ui::nbPost), Qt::LeftButton);
    EXPECT_EQ(stored("SELECT CODICE FROM elenco WHERE GRUPPO = '01.A10'"), "01.A10.003.001.0002");
    EXPECT_EQ(e->DBEdit15->text(), "01.A10.003.001.0002");
}

TEST_F(ElencoSulloSchermoTest, ARefusedCostNamesItsBoxsCaption)
{
    cliccaGruppo("01.A10");
    QTest::mouseClick(e->DBEdit21, Qt::LeftButton);
    e->DBEdit21->selectAll();
    // Text with two commas is not a number. The error names the box by Label23's caption "Costo
    // all'Impresa", the file keeps 41.2, and the edit is then cancelled.
    QTest::keyClicks(e->DBEdit21, "41,2,0");
    {
        ScriptedDialogs dialogs;
        dialogs->expectMessage(ui::MessageKind::Error,
                               "'41,2,0' non è un valore numerico valido per Costo all'Impresa", ui::Ok);
        QTest::mouseClick(e->DBNavigator1->button(ui::nbPost), Qt::LeftButton);
    }
    EXPECT_EQ(stored("SELECT COSTO FROM elenco WHERE GRUPPO = '01.A10'"), "41.2");
    articoli().cancel();
}

TEST_F(PagineListinoTest, DuplicaArticoloOpensItsWindowModally)
{
    // SpeedButton26 works on the global DuplicaArtF, so the test makes one, deletes it afterwards
    // and sets the global back to null.
    DuplicaArtF = new TDuplicaArtF;
    {
        ScriptedDialogs dialogs;
        // The modal window is answered Rejected at once, and the main window's activation then
        // warns twice.
        dialogs->expectModal("DuplicaArtF", [](QDialog&) { return int(QDialog::Rejected); });
        // Its closing activates the main window again.
        dialogs->expectWarning("Scegli un Listino!");
        dialogs->expectWarning("Scegli un Progetto!");
        e->SpeedButton26->click();
    }
    delete DuplicaArtF;
    DuplicaArtF = nullptr;
    // Print does nothing.
    ScriptedDialogs none;
    e->SpeedButton25->click();
}
