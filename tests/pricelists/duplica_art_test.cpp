// The item duplication window TDuplicaArtF on the real price-list tables, with
// scripted dialogs and the stored rows read back with raw sqlite3.

#include "analisi_fixture.h"

#include "platform/ui/db_memo.h"
#include "platform/ui/speed_button.h"

#include <QLabel>
#include <QLineEdit>

using namespace anatest;
using ui::MessageKind;

namespace {

// Every column gets a non-NULL value. In SQLite, || yields NULL as soon as one operand is NULL, so
// one empty column would turn both sides of the colonneArticolo comparison into NULL alike and
// hide a column that was left uncopied.
const char* const kListino =
    "INSERT INTO gruppi (codgruppo, titolo) VALUES ('01.A05', 'Scavi');"
    "INSERT INTO elenco (CODICE, GRUPPO, TITOLO, UNITA_MIS, DESABB1, DESABB2, DESABB3, SI_ANALISI, COLLE_CAP, COSTO,"
    " PREZZO_APP, DATA, ABILE, USATO, LISTINO, ANALISTINO, SISTEMAMIS, UTILI, SP_GEN, IMPO_ANA, ANNOTAZION, CODLISTI,"
    " GRUPPOLIS, TIPOLISTI, DESABBREV, COD_COLLE) VALUES "
    "('01.A05.001.002', '01.A05', 'Scavi', 'mc', 'Scavo', 'a mano', 'in terra', 'S', 'c', 12.5, 15.75,"
    " '2024-02-29', 'a', 1, 'L', '01.001', '[*]', 1.5, 2.5, 3.5, 'Scavo a mano in terreno di qualsiasi natura', 'cl',"
    " 'gl', 'tl', 'abbrev', 'cc');";

// Every column of the stored item but its key and code, joined.
QString colonneArticolo(const QString& listino, const QString& codice)
{
    // The values are joined with no separator, so they are compared only as one string. CODICE and
    // IDX stay out because the copy must differ in them. The code is pasted into the SQL text, so
    // it must contain no quote.
    return DataFixture::scalar(
        listino,
        "SELECT GRUPPO || TITOLO || UNITA_MIS || DESABB1 || DESABB2 || DESABB3 || SI_ANALISI || COLLE_CAP || COSTO ||"
        " PREZZO_APP || DATA || ABILE || USATO || LISTINO || ANALISTINO || SISTEMAMIS || UTILI || SP_GEN || IMPO_ANA ||"
        " ANNOTAZION || CODLISTI || GRUPPOLIS || TIPOLISTI || DESABBREV || COD_COLLE FROM elenco WHERE CODICE = '" +
            codice + "'");
}

} // namespace

class DuplicaArtTest : public AnalisiFixture {
protected:
    void SetUp() override
    {
        AnalisiFixture::SetUp();
        apriSistema();
        creaFinestre();
        // w only points at the global window made by creaFinestre; the fixture neither creates nor
        // deletes it.
        w = DuplicaArtF;
    }

    // The window as "Duplica Articolo" shows it; the code typed; "Salva".
    void salva(const QString& codice)
    {
        // Showing the window is what makes Table1 active, as
        // AnnullaRightAfterOpeningDeletesNothing checks, so the code is typed only after show().
        w->show();
        w->NCodice->setText(codice);
        w->SpeedButton1->click();
    }

    // The count comes back as text, hence the comparisons with "1", "2" and "0".
    QString righe() const { return lis("SELECT count(*) FROM elenco"); }

    TDuplicaArtF* w = nullptr;
};

TEST_F(DuplicaArtTest, TheWindowHasItsControlsAndItsOwnTableOnThePriceList)
{
    EXPECT_EQ(w->objectName(), "DuplicaArtF");
    EXPECT_EQ(w->windowTitle(), "Duplicazione Articolo");
    EXPECT_EQ(w->DBEdit15, w->findChild<ui::DBEdit*>("DBEdit15"));
    EXPECT_EQ(w->DBMemo1, w->findChild<ui::DBMemo*>("DBMemo1"));
    EXPECT_EQ(w->NCodice, w->findChild<QLineEdit*>("NCodice"));
    EXPECT_EQ(w->Label23, w->findChild<QLabel*>("Label23"));
    EXPECT_EQ(w->Label23->text(), "Articolo in uso");
    EXPECT_EQ(w->Label24->text(), "Nuovo Articolo");
    EXPECT_EQ(w->SpeedButton1, w->findChild<ui::SpeedButton*>("SpeedButton1"));
    EXPECT_EQ(w->SpeedButton1->caption(), "Salva");
    EXPECT_EQ(w->SpeedButton2->caption(), "Annulla");
    EXPECT_EQ(w->SpeedButton3->caption(), "Esci");
    EXPECT_EQ(w->DBEdit15->dataSource(), &Datagen->DArticoli);
    EXPECT_EQ(w->DBEdit15->dataField(), "CODICE");
    EXPECT_TRUE(w->DBEdit15->isReadOnly());
    EXPECT_TRUE(w->DBMemo1->isReadOnly());
    EXPECT_TRUE(w->NCodice->inputMask().isEmpty());
    EXPECT_EQ(w->Table1.connection(), &Datagen->ZConDati);
    EXPECT_EQ(w->Table1.tableName(), "elenco");
    EXPECT_EQ(w->Table1.updateMode, db::UpdateMode::All);
    EXPECT_TRUE(w->Table1.sort().isEmpty());
    EXPECT_EQ(w->Table1.masterSource(), nullptr);
}

TEST_F(DuplicaArtTest, TheCopyEqualsItsSourceButForCodeAndKeyAndShowsAtOnce)
{
    apriListino(kListino);
    salva("01.A05.001.003");
    // A successful Salva hides the window and closes Table1. The copy is in Datagen->Articoli at
    // once: two rows, and the new code can be located.
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Table1.active());
    EXPECT_EQ(righe(), "2");
    EXPECT_EQ(colonneArticolo(listino, "01.A05.001.003"), colonneArticolo(listino, "01.A05.001.002"));
    EXPECT_NE(lis("SELECT IDX FROM elenco WHERE CODICE = '01.A05.001.003'"),
              lis("SELECT IDX FROM elenco WHERE CODICE = '01.A05.001.002'"));
    EXPECT_EQ(Datagen->Articoli.recordCount(), 2);
    EXPECT_TRUE(Datagen->Articoli.locate("CODICE", db::Value("01.A05.001.003")));
}

TEST_F(DuplicaArtTest, ACodeInSmallLettersIsStoredAsTyped)
{
    apriListino(kListino);
    salva("01.a05.x");
    EXPECT_EQ(lis("SELECT count(*) FROM elenco WHERE CODICE = '01.a05.x'"), "1");
}

TEST_F(DuplicaArtTest, AnEmptyOrExistingCodeOrNoSourceIsRefusedAndTheWindowStaysOpen)
{
    apriListino(kListino);
    // Three blanks count as an empty code like "", and a code already stored is refused. Each case
    // opens its own ScriptedDialogs, so each warning must appear within its own Salva.
    const struct {
        const char* codice;
        const char* avviso;
    } casi[] = {{"", "Inserisci il nuovo codice"}, {"   ", "Inserisci il nuovo codice"},
                {"01.A05.001.002", "Codice già presente!!"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.codice);
        ScriptedDialogs dialogs;
        dialogs->expectWarning(QString::fromUtf8(c.avviso));
        salva(c.codice);
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(righe(), "1");

    // With the table emptied and Articoli refreshed there is no current item, so even a new code
    // is refused with its own warning and nothing is inserted.
    DataFixture::exec(listino, "DELETE FROM elenco");
    Datagen->Articoli.refresh();
    {
        ScriptedDialogs dialogs;
        dialogs->expectWarning("Nessun articolo da duplicare");
        salva("NUOVO");
    }
    EXPECT_EQ(righe(), "0");
    // Esci is clicked because the refused Salva left the window open.
    w->SpeedButton3->click();
}

TEST_F(DuplicaArtTest, AFailedPostStoresNothingAndAnnullaDiscardsThePendingItemOnly)
{
    apriListino(kListino);
    // The trigger aborts every insert into elenco, so the post raises an error whose text contains
    // "guasto", shown as an error box answered with Ok.
    DataFixture::exec(listino, "CREATE TRIGGER guasto BEFORE INSERT ON elenco BEGIN SELECT RAISE(ABORT, 'guasto'); END;");
    {
        ScriptedDialogs dialogs;
        dialogs->expectMessageContaining(MessageKind::Error, "guasto", ui::Ok);
        salva("01.A05.001.003");
    }
    EXPECT_EQ(righe(), "1");
    EXPECT_TRUE(w->isVisible());
    // After the failed post, Table1 stays in editing with the pending row and the window stays
    // open. Annulla then cancels only that row: the source item survives and Articoli still holds
    // one row.
    EXPECT_TRUE(w->Table1.editing());
    w->SpeedButton2->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Table1.active());
    EXPECT_EQ(righe(), "1");
    EXPECT_EQ(Datagen->Articoli.recordCount(), 1);
}

TEST_F(DuplicaArtTest, AnnullaRightAfterOpeningDeletesNothing)
{
    apriListino(kListino);
    w->show();
    EXPECT_TRUE(w->Table1.active());
    w->SpeedButton2->click();
    EXPECT_EQ(righe(), "1");
    EXPECT_FALSE(w->isVisible());
}

TEST_F(DuplicaArtTest, AColumnThatCannotBeCopiedIsReportedAndLeftEmptyTheOthersAreCopied)
{
    apriListino(kListino);
    // COSTO now holds text that the copy cannot carry over. The information message names the
    // column after "...ERRORE in Copia Dati...", and the copy's COSTO stays NULL (shown as '-' by
    // ifnull), while PREZZO_APP and ANNOTAZION are copied.
    DataFixture::exec(listino, "UPDATE elenco SET COSTO = 'dodici'");
    Datagen->Articoli.refresh();
    {
        ScriptedDialogs dialogs;
        dialogs->expectMessageContaining(MessageKind::Information, "\r\n...ERRORE in Copia Dati...COSTO", ui::Ok);
        salva("01.A05.001.003");
    }
    EXPECT_EQ(lis("SELECT ifnull(COSTO, '-') || '|' || PREZZO_APP || '|' || ANNOTAZION FROM elenco "
                  "WHERE CODICE = '01.A05.001.003'"),
              "-|15.75|Scavo a mano in terreno di qualsiasi natura");
}
