// The analysis duplication window TDuplicaAnaF on the real system tables, with
// scripted dialogs and the stored rows read back with raw sqlite3.

#include "analisi_fixture.h"

#include "platform/ui/db_grid.h"
#include "platform/ui/db_memo.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/speed_button.h"
#include "pricelists/analisi_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace anatest;
using ui::MessageKind;
using ui::No;
using ui::Yes;

namespace {

// Three headers and four lines. 01.001 has three lines, whose costs are prezzo × coeffi /
// usovolte: 100 × 0.5 / 1 = 50, 40 × 5 / 4 = 50 and 60 × 0 = 0, which sum to its costo of 100.
// 01.002 has one line, and 01.003 has none.
const char* const kAnalisi =
    "INSERT INTO gesana (codana, costo, prezzo_app, descrizio, spese_gen, percutili, unita_mis, clacod, rip) VALUES "
    "('01.001', 100, 126.5, 'Muratura', 15, 10, 'mc', 'PA.02.01.001', '02'),"
    "('01.002', 30, 33, 'Intonaco', 5, 5, 'mq', 'PA.02.01.002', '02'),"
    "('01.003', 0, 0, 'Vuota', 0, 0, 'n', 'PA.03.01.003', '03');"
    "INSERT INTO analisi (codana, codice, descrizio, prezzo, coeffi, usovolte, costo, unita_mis, clacod, rip, settore) "
    "VALUES ('01.001', 'MD.01.01.01', 'Operaio', 100, 0.5, 1, 50, 'h', 'x1', '01', 'MD'),"
    "('01.001', 'MT.01.01.02', 'Sabbia', 40, 5, 4, 50, 'mc', 'x2', '01', 'MT'),"
    "('01.001', 'NT.02.01.03', 'Autocarro', 60, 0, 1, 0, 'h', NULL, '02', 'NT'),"
    "('01.002', 'MT.01.01.09', 'Malta', 30, 1, 1, 30, 'mq', NULL, '01', 'MT');";

// Lists the lines of the analysis %1, ordered by codice, with a NULL clacod shown as '-'. It
// leaves out codana, so a copy's lines compare equal to those of its source.
const char* const kVoci = "SELECT group_concat(codice || ':' || descrizio || ':' || prezzo || ':' || coeffi || ':' || "
                          "usovolte || ':' || costo || ':' || unita_mis || ':' || ifnull(clacod, '-') || ':' || rip || "
                          "':' || settore, ' ') FROM (SELECT * FROM analisi WHERE codana = '%1' ORDER BY codice)";
// Header fields of analysis %1 without its codana, so a copy's header can be compared with its
// source's.
const char* const kTestata = "SELECT costo || '|' || prezzo_app || '|' || descrizio || '|' || spese_gen || '|' || "
                             "percutili || '|' || unita_mis || '|' || clacod || '|' || rip FROM gesana WHERE codana = '%1'";

} // namespace

class DuplicaAnaTest : public AnalisiFixture {
protected:
    void SetUp() override
    {
        // The windows must exist before w can point at the duplication window.
        AnalisiFixture::SetUp();
        creaFinestre();
        w = DuplicaAnaF;
    }

    // "Salva" with the code typed, the confirmation answered yes, then the dialogs that follow.
    void salva(const QString& codice, const std::function<void(ui::DialogScript&)>& poi)
    {
        // The script stays alive until the end of salva, so it covers the dialogs raised by the
        // click at the bottom.
        ScriptedDialogs dialogs;
        w->show();
        QApplication::setActiveWindow(w);
        w->NCodice->setFocus();
        // Selecting all first makes the typed code replace whatever the mask already holds.
        w->NCodice->selectAll();
        digita(w->NCodice, codice);
        dialogs->expectConfirmation("Confermi la duplicazione dell'analisi", Yes);
        // Dialogs added by the caller are expected after the confirmation.
        poi(dialogs.script());
        w->SpeedButton1->click();
    }

    // A failed locate ends only this helper, not the calling test.
    void vaiA(const QString& codana) { ASSERT_TRUE(DataSistema->gesana.locate("codana", db::Value(codana))); }
    QString voci(const QString& codana) const { return sis(QString::fromLatin1(kVoci).arg(codana)); }
    QString testata(const QString& codana) const { return sis(QString::fromLatin1(kTestata).arg(codana)); }

    TDuplicaAnaF* w = nullptr;
};

TEST_F(DuplicaAnaTest, TheWindowHasItsControlsAndItsBufferOfTenColumns)
{
    EXPECT_EQ(w->objectName(), "DuplicaAnaF");
    EXPECT_EQ(w->windowTitle(), "Duplicazione Analisi");
    // The four header fields are read-only and show the current analysis through Dgesana.
    for (const char* n : {"DBEdit198", "DBEdit187", "DBEdit189", "DBEdit199"}) {
        auto* e = w->findChild<ui::DBEdit*>(n);
        ASSERT_NE(e, nullptr) << n;
        EXPECT_TRUE(e->isReadOnly()) << n;
        EXPECT_EQ(e->dataSource(), &DataSistema->Dgesana) << n;
    }
    EXPECT_EQ(w->DBMemo14, w->findChild<ui::DBMemo*>("DBMemo14"));
    EXPECT_EQ(w->DBGrid23, w->findChild<ui::DBGrid*>("DBGrid23"));
    EXPECT_EQ(w->DBGrid23->dataSource(), &DataSistema->Danalisi);
    EXPECT_EQ(w->NCodice, w->findChild<QLineEdit*>("NCodice"));
    // The analysis code's own mask, as on the analysis page.
    EXPECT_EQ(w->NCodice->editMask(), "!>AA.AAA;1;_");
    // With the mask unfilled, the value keeps the literal dot with blanks around it, while the
    // text shows the blank character _.
    EXPECT_EQ(w->NCodice->value(), "  .   ");
    EXPECT_EQ(w->NCodice->text(), "__.___");
    EXPECT_EQ(w->Label1->text(), "Analisi in uso");
    EXPECT_EQ(w->Label2->text(), "Nuova Analisi");
    EXPECT_EQ(w->SpeedButton1->caption(), "Salva");
    EXPECT_EQ(w->SpeedButton3->caption(), "Esci");
    EXPECT_EQ(w->DataSource1.dataSet(), &w->BufAna);
    EXPECT_TRUE(w->BufAna.active());
    // Expected BufAna columns in order. A size of 0 means the size is not checked, which applies
    // to the float columns.
    const struct {
        const char* nome;
        db::FieldType tipo;
        int size;
    } colonne[] = {{"codana", db::FieldType::String, 50},   {"codice", db::FieldType::String, 50},
                   {"descrizio", db::FieldType::String, 250}, {"prezzo", db::FieldType::Float, 0},
                   {"coeffi", db::FieldType::Float, 0},     {"usovolte", db::FieldType::Float, 0},
                   {"costo", db::FieldType::Float, 0},      {"unita_mis", db::FieldType::String, 50},
                   {"clacod", db::FieldType::String, 50},   {"rip", db::FieldType::String, 50}};
    ASSERT_EQ(w->BufAna.columns().size(), std::size(colonne));
    for (size_t i = 0; i < std::size(colonne); ++i) {
        SCOPED_TRACE(colonne[i].nome);
        EXPECT_EQ(w->BufAna.columns()[i].name, colonne[i].nome);
        EXPECT_EQ(w->BufAna.columns()[i].type, colonne[i].tipo);
        if (colonne[i].size) {
            EXPECT_EQ(w->BufAna.columns()[i].size, colonne[i].size);
        }
    }
}

TEST_F(DuplicaAnaTest, AnAnalysisIsCopiedWithItsLinesUnderTheNewCode)
{
    apriSistema(kAnalisi);
    const QString voceSorgente = voci("01.001");
    const QString testataSorgente = testata("01.001");
    // Typing "01102" into the mask gives the code 01.102, because the dot is a literal of the
    // mask.
    salva("01102", [](ui::DialogScript& d) { d.expectInfo("Duplicazione finita"); });
    // A successful copy closes the window.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(voci("01.102"), voceSorgente);
    EXPECT_EQ(sis("SELECT count(*) FROM analisi WHERE codana = '01.102'"), "3");
    EXPECT_EQ(testata("01.102"), testataSorgente);
    EXPECT_EQ(testata("01.102"), "100.0|126.5|Muratura|15.0|10.0|mc|PA.02.01.001|02");
    // The source is unchanged and not published again.
    EXPECT_EQ(voci("01.001"), voceSorgente);
    // Four headers are the three of kAnalisi plus the copy.
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "4");
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari"), "0");
    // The current analysis is still the source.
    EXPECT_EQ(DataSistema->gesana.fieldByName("codana").asString(), "01.001");
}

// As the user does: a click into the new-code box (at its end), the code typed in
// small letters, "Salva" clicked.
TEST_F(DuplicaAnaTest, TheNewCodeIsTypedIntoTheAnalysisCodesMaskAfterAClick)
{
    apriSistema(kAnalisi);
    ScriptedDialogs dialogs;
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    ui::MaskEdit* box = w->NCodice;
    // Clicking near the right end of an empty box puts the cursor at 0, the first position that
    // can be typed.
    clicca(box, QPoint(box->width() - 4, box->height() / 2));
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->cursorPosition(), 0);
    digita(box, "01");
    EXPECT_EQ(box->text(), "01.___");
    // Blanks and signs are no code characters; a click past what is typed goes on after it.
    digita(box, " -");
    clicca(box, QPoint(box->width() - 4, box->height() / 2));
    // Position 3 is just after the literal dot, where the next character belongs.
    EXPECT_EQ(box->cursorPosition(), 3);
    digita(box, "a02");
    // The lowercase a is stored as A by the mask's uppercase rule.
    EXPECT_EQ(box->text(), "01.A02");
    EXPECT_EQ(box->value(), "01.A02");
    dialogs->expectConfirmation("Confermi la duplicazione dell'analisi", Yes);
    dialogs->expectInfo("Duplicazione finita");
    clicca(w->SpeedButton1);
    // A click on Salva gives the same outcome as calling click() directly.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(sis("SELECT count(*) FROM analisi WHERE codana = '01.A02'"), "3");
    EXPECT_EQ(testata("01.A02"), testata("01.001"));
}

TEST_F(DuplicaAnaTest, TheCopyReadsOnTheAnalysisPageAndPublishesUnderItsOwnKeyOncePosted)
{
    apriSistema(kAnalisi);
    salva("01102", [](ui::DialogScript& d) { d.expectInfo("Duplicazione finita"); });
    QWidget finestra;
    auto* page = new AnalisiPage(&finestra);
    (new QVBoxLayout(&finestra))->addWidget(page);
    finestra.resize(1400, 800);
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    page->BitBtn24->click();
    vaiA("01.102");
    EXPECT_EQ(page->DBEdit187->text(), "01.102");
    // Not published yet: it carries its source's key until it is posted.
    EXPECT_EQ(sis("SELECT count(*) FROM prezzielementari"), "0");
    // Posting the copy is what publishes it. Edit and post are both needed, because the copy is
    // stored with its source's clacod.
    cliccaPulsante(page->DBNavigator14, ui::nbEdit);
    cliccaPulsante(page->DBNavigator14, ui::nbPost);
    // The new clacod matches "PA." + rip + "." + codana, which gives PA.02.01.102 for rip 02 and
    // code 01.102.
    EXPECT_EQ(sis("SELECT clacod || '|' || prezzo_app FROM gesana WHERE codana = '01.102'"), "PA.02.01.102|126.5");
    // The published row carries the copy's code and price, with settore PA.
    EXPECT_EQ(sis("SELECT codice || '|' || settore || '|' || prezzo || '|' || rip FROM prezzielementari"),
              "01.102|PA|126.5|02");
    EXPECT_EQ(sis("SELECT clacod FROM gesana WHERE codana = '01.001'"), "PA.02.01.001");
}

// A source stored by an earlier version, its lines costed to the tenth of a cent: the
// copy's lines cost their amounts to the cent, its cost is their sum and its price
// follows from it.
TEST_F(DuplicaAnaTest, TheCopyIsCostedToTheCentWhateverItsSourceHolds)
{
    // Stored costs to the tenth of a cent are rounded to the cent in the copy: 3.537 → 3.54, 3.975
    // → 3.98 and 0.6376 → 0.64. These sum to 8.16, and 8.16 × 1.15 × 1.10 = 10.3224 → 10.32.
    apriSistema(
        "INSERT INTO gesana (codana, costo, prezzo_app, descrizio, spese_gen, percutili, unita_mis, clacod, rip) VALUES "
        "('03.002', 8.1496, 10.31, 'Scavo a sezione obbligata', 15, 10, 'mc', 'PA.03.03.002', '03');"
        "INSERT INTO analisi (codana, codice, descrizio, prezzo, coeffi, usovolte, costo, unita_mis, rip, settore) "
        "VALUES ('03.002', 'NT.03.01.01', 'Escavatore', 78.6, 0.045, 1, 3.537, 'h', '03', 'NT'),"
        "('03.002', 'NT.03.02.01', 'Autocarro', 66.25, 0.06, 1, 3.975, 'h', '03', 'NT'),"
        "('03.002', 'MD.01.01.03', 'Operaio comune', 31.88, 0.04, 2, 0.6376, 'h', '01', 'MD');");
    salva("03102", [](ui::DialogScript& d) { d.expectInfo("Duplicazione finita"); });
    EXPECT_EQ(sis("SELECT group_concat(codice || ':' || coeffi || ':' || usovolte || ':' || costo, ' ') FROM "
                  "(SELECT * FROM analisi WHERE codana = '03.102' ORDER BY codice)"),
              "MD.01.01.03:0.04:2.0:0.64 NT.03.01.01:0.045:1.0:3.54 NT.03.02.01:0.06:1.0:3.98");
    EXPECT_EQ(testata("03.102"), "8.16|10.32|Scavo a sezione obbligata|15.0|10.0|mc|PA.03.03.002|03");
}

TEST_F(DuplicaAnaTest, TwoDuplicationsInARowCopyEachOnlyTheLinesOfTheirSource)
{
    apriSistema(kAnalisi);
    // The first copy is taken from 01.001, the analysis current after opening.
    salva("10000", [](ui::DialogScript& d) { d.expectInfo("Duplicazione finita"); });
    vaiA("01.002");
    salva("20000", [](ui::DialogScript& d) { d.expectInfo("Duplicazione finita"); });
    EXPECT_EQ(sis("SELECT count(*) FROM analisi WHERE codana = '10.000'"), "3");
    EXPECT_EQ(voci("20.000"), voci("01.002"));
    // One line shows that the lines buffered for the first copy are not carried into the second.
    EXPECT_EQ(sis("SELECT count(*) FROM analisi WHERE codana = '20.000'"), "1");
}

TEST_F(DuplicaAnaTest, AnAnalysisWithoutLinesGivesAHeaderOnly)
{
    apriSistema(kAnalisi);
    vaiA("01.003");
    // Only the header is written, with nothing to copy below it.
    salva("00003", [](ui::DialogScript& d) { d.expectInfo("Duplicazione finita"); });
    EXPECT_EQ(testata("00.003"), testata("01.003"));
    EXPECT_EQ(sis("SELECT count(*) FROM analisi WHERE codana = '00.003'"), "0");
}

TEST_F(DuplicaAnaTest, AnExistingCodeIsRefusedAndTheSourceStaysTheCurrentAnalysis)
{
    // Adds a bare header under 01.102, so the code about to be typed is already taken.
    apriSistema(QString::fromLatin1(kAnalisi) + "INSERT INTO gesana (codana) VALUES ('01.102');");
    vaiA("01.002");
    salva("01102", [](ui::DialogScript& d) { d.expectInfo("Codice già presente nell'analisi, Cambialo."); });
    // A refused code leaves the window open, so the user can change the code and try again.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(DataSistema->gesana.fieldByName("codana").asString(), "01.002");
    EXPECT_EQ(sis("SELECT count(*) FROM analisi WHERE codana = '01.102'"), "0");
    // The next "Salva" copies the same source.
    salva("01103", [](ui::DialogScript& d) { d.expectInfo("Duplicazione finita"); });
    EXPECT_EQ(voci("01.103"), voci("01.002"));
}

TEST_F(DuplicaAnaTest, AnIncompleteCodeIsRefused)
{
    apriSistema(kAnalisi);
    // The four digits of earlier copies are no analysis code either.
    for (const char* codice : {"", "01", "0102", " 0110", "01.10"}) {
        SCOPED_TRACE(codice);
        salva(codice, [](ui::DialogScript& d) {
            d.expectWarning("Scrivi il codice intero della nuova analisi: due e tre lettere o cifre (es. 01.002)");
        });
    }
    // Nothing is written for any of the five codes.
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "3");
    EXPECT_EQ(sis("SELECT count(*) FROM analisi"), "4");
}

TEST_F(DuplicaAnaTest, AnsweringNoOrHavingNoAnalysisMakesNothing)
{
    apriSistema(kAnalisi);
    w->show();
    // As in salva, the confirmation comes before the code is checked, so even this code ends at
    // the No answer.
    w->NCodice->setText("0102");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Confermi la duplicazione dell'analisi", No);
        w->SpeedButton1->click();
    }
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "3");

    // Emptying both tables and refreshing gesana leaves no current analysis.
    DataFixture::exec(sistema, "DELETE FROM gesana; DELETE FROM analisi;");
    DataSistema->gesana.refresh();
    {
        ScriptedDialogs dialogs;
        // With nothing to copy, the warning comes without a confirmation being asked.
        dialogs->expectWarning("Nessuna analisi da duplicare");
        w->SpeedButton1->click();
    }
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "0");
    EXPECT_EQ(sis("SELECT count(*) FROM analisi"), "0");
}

TEST_F(DuplicaAnaTest, AFailureOnTheHeaderPostLeavesNoLinesBehind)
{
    // The trigger makes the header insert fail after the new lines have been prepared.
    apriSistema(QString::fromLatin1(kAnalisi) +
                "CREATE TRIGGER guasto BEFORE INSERT ON gesana BEGIN SELECT RAISE(ABORT, 'guasto'); END;");
    salva("01102", [](ui::DialogScript& d) { d.expectMessageContaining(MessageKind::Error, "guasto", ui::Ok); });
    EXPECT_TRUE(w->isVisible());
    // No line of the copy is left in analisi when its header fails.
    EXPECT_EQ(sis("SELECT count(*) FROM analisi"), "4");
    EXPECT_EQ(sis("SELECT count(*) FROM gesana"), "3");
    // The failed copy leaves no transaction open on the system database.
    EXPECT_FALSE(DataSistema->ZSistema.inTransaction());
    EXPECT_EQ(DataSistema->gesana.fieldByName("codana").asString(), "01.001");
    // The lines dataset still shows the three lines of the source 01.001.
    EXPECT_EQ(DataSistema->analisi.recordCount(), 3);
    // The buffer of lines is emptied even on failure, so the next attempt starts from the source
    // alone.
    EXPECT_TRUE(w->BufAna.isEmpty());
}
