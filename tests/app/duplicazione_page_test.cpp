// The File pages "Duplicazione Progetto" and "Prendi Annotazion", and the paths
// shown on entering "Backup-Restore Archivi", on the real main window.

#include "archive_support.h"
#include "register_fixture.h"
#include "support/killed_write.h"

#include "app/annotazioni_page.h"
#include "app/duplicazione_page.h"
#include "platform/ui/tab_page.h"
#include "platform/db/connection.h"
#include "platform/sys/paths.h"
#include "platform/ui/check_group.h"

#include <QDir>
#include <QLineEdit>

using namespace regtest;
using ui::No;
using ui::Yes;

namespace {

// Reads the whole file in one go; a file that cannot be opened gives an empty array, so a missing
// file compares equal to an empty one.
QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes the single value the query returns as a double; text that is not a number reads as 0.0.
double numero(const QString& db, const QString& sql)
{
    return DataFixture::scalar(db, sql).toDouble();
}

} // namespace

class DuplicazioneTest : public RegistriFixture {
protected:
    // Builds the source project "SRC" with one lot, one article, one item total, one measurement
    // and one row of project totals. It then registers it, makes it the active project, opens it
    // and refreshes the page control, in that order, before fetching the duplication page.
    void SetUp() override
    {
        RegistriFixture::SetUp();
        sorgente = data.makeProject("SRC");
        DataFixture::exec(sorgente,
                          "INSERT INTO lotti (riparto, num, iva, impoiva, importo) VALUES ('01', '01', 22, 22, 100);"
                          "INSERT INTO articoli (codice, annotazion, tot_arti_i, quan_tot_i, prezzo_app) "
                          "VALUES ('A1', 'Scavo', 100, 2, 50);"
                          "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i) "
                          "VALUES ('01A1', 'A1', '01', 100, 2);"
                          "INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto) "
                          "VALUES ('01A1', 'A1', '01', 1, '2', '2', 2);"
                          "INSERT INTO progetto (COMMITTE, TOTAIVA, TOT_COMP, SOMMEA_DIS, TOTALE1, TOTLETTERE) "
                          "VALUES ('Comune di Prova', 22, 100, 10, 132, 'centotrentadue');");
        // The register row and the active project must both name SRC; the page's captions and the
        // "coincide con il progetto attivo" check read the active project.
        riga(registro(Kind::Progetto), "SRC", sorgente);
        archivi::setProgettoAttivo("SRC", sorgente);
        {
            // Opening the project runs with scripted dialogs and none expected, so any box it
            // raised would be handled by the script rather than block the test.
            ScriptedDialogs dialogs;
            DaiDirProge(sorgente);
        }
        // Refreshing the page control after the project is active is what fills the page's source
        // captions checked in the first test.
        window->PageControl1Change();
        page = duplicazionePage(*window);
        ASSERT_NE(page, nullptr);
        // The snapshot is taken after the project is opened, so the comparison in sorgenteIntatta
        // is against the file as the open connection left it.
        sorgenteBytes = bytesOf(sorgente);
    }

    // The source as it was: never written by a duplication.
    void sorgenteIntatta()
    {
        EXPECT_EQ(bytesOf(sorgente), sorgenteBytes);
        EXPECT_EQ(DataFixture::scalar(sorgente, "SELECT count(*) FROM misure"), "1");
        // After any duplication the program's project connection must still point at the source
        // file and be connected, together with the second project connection.
        EXPECT_TRUE(sys::samePath(DataProgetto->ZConproge.database(), sorgente));
        EXPECT_TRUE(DataProgetto->ZConproge.connected());
        EXPECT_TRUE(DataProgePlus->ZConnProgePlus.connected());
    }

    // Path of the source project database made in SetUp.
    QString sorgente;
    // Bytes of the source file at the end of SetUp.
    QByteArray sorgenteBytes;
    DuplicazionePage* page = nullptr;
};

TEST_F(DuplicazioneTest, TheSourceCaptionsShowTheActiveProject)
{
    EXPECT_EQ(page->Label288->text(), "SRC");
    EXPECT_EQ(page->Label292->text(), "SRC");
    EXPECT_EQ(page->Label284->text(), sorgente);
    EXPECT_EQ(page->Label291->text(), sorgente);
    // Typing a code rebuilds the destination path as pf() + "Progetti/<code>/progetto.sdb":
    // "NUOVO" gives ".../Progetti/NUOVO/progetto.sdb", shown both in Edit10 and in Label294.
    digita(page->Edit9, "NUOVO");
    const QString nuovo = pf() + "Progetti/NUOVO/progetto.sdb";
    EXPECT_EQ(page->Edit10->text(), nuovo);
    EXPECT_EQ(page->Label295->text(), "NUOVO");
    EXPECT_EQ(page->Label294->text(), nuovo);
}

// With no project active the page names none and copies nothing.
TEST_F(DuplicazioneTest, WithNoProjectActiveNothingIsCopied)
{
    // Both the connection and the active project are cleared, and the page control is refreshed
    // again so the page's captions read the empty state.
    ChiudiProgetto();
    archivi::setProgettoAttivo(QString(), QString());
    window->PageControl1Change();
    for (QLabel* l : {page->Label288, page->Label292, page->Label284, page->Label291})
        EXPECT_EQ(l->text(), QString()) << l->objectName().toStdString();
    digita(page->Edit9, "NUOVO");
    {
        ScriptedDialogs dialogs;
        dialogs->expectWarning("Nessun progetto attivo da duplicare: attivane uno dalla pagina \"Scelta Progetto\"");
        page->SpeedButton45->click();
    }
    // Neither a folder for the new code nor a register row may appear; stored answers "<no row>"
    // when the code has no row.
    EXPECT_FALSE(QDir(pf() + "Progetti/NUOVO").exists());
    EXPECT_EQ(stored(registro(Kind::Progetto), "NUOVO", "cod"), "<no row>");
}

TEST_F(DuplicazioneTest, ACopyWithOrWithoutItsMeasurements)
{
    // Both modes run on one fixture with different codes, so the second pass never overwrites the
    // first copy.
    for (bool elimina : {false, true}) {
        SCOPED_TRACE(elimina ? "Elimina le misure" : "tutto");
        const QString code = elimina ? "SENZA" : "COPIA";
        page->Edit9->clear();
        digita(page->Edit9, code);
        // The check button fills Label289; for a code not yet in use it says the duplication may
        // go ahead.
        page->SpeedButton76->click();
        EXPECT_EQ(page->Label289->text(), "Si può procedere con la Duplicazione del progetto.");
        // The check group keeps its state from the previous pass, so it is clicked only when its
        // first item differs from the wanted mode.
        if (page->CheckGroup2->checked(0) != elimina)
            page->CheckGroup2->clickItem(0);
        {
            ScriptedDialogs dialogs;
            dialogs->expectConfirmation("Confermi la creazione del Progetto " + code + " dal Progetto SRC?", Yes);
            dialogs->expectInfo("Duplicazione finita!!");
            page->SpeedButton45->click();
        }
        const QString copia = pf() + "Progetti/" + code + "/progetto.sdb";
        ASSERT_TRUE(QFile::exists(copia));
        // The register row stores the full path of the new database in "perco" and the code as its
        // name.
        EXPECT_EQ(stored(registro(Kind::Progetto), code, "perco"), copia);
        EXPECT_EQ(stored(registro(Kind::Progetto), code, "nome"), code);
        // The price list and the classes are always kept.
        EXPECT_EQ(DataFixture::scalar(copia, "SELECT codice || ' ' || annotazion FROM articoli"), "A1 Scavo");
        EXPECT_EQ(DataFixture::scalar(copia, "SELECT num FROM lotti"), "01");
        EXPECT_EQ(DataFixture::scalar(copia, "SELECT count(*) FROM TOTARTICOLI"), "1");
        EXPECT_EQ(DataFixture::scalar(copia, "SELECT count(*) FROM misure"), elimina ? "0" : "1");
        // Each query sums distinct seeded fields so a single number checks several columns at
        // once: lotti gives importo 100 + impoiva 22 = 122, progetto gives 22 + 100 + 10 + 132 =
        // 264. Without measurements every one of them must come out 0 in the copy, while the
        // source keeps them.
        const struct {
            const char* sql;
            double prima;
        } totali[] = {
            {"SELECT tot_arti_i + quan_tot_i FROM TOTARTICOLI", 102},
            {"SELECT tot_arti_i + quan_tot_i FROM articoli", 102},
            {"SELECT importo + impoiva FROM lotti", 122},
            {"SELECT TOTAIVA + TOT_COMP + SOMMEA_DIS + TOTALE1 FROM progetto", 264},
        };
        for (const auto& t : totali) {
            EXPECT_EQ(numero(copia, t.sql), elimina ? 0.0 : t.prima) << t.sql;
            EXPECT_EQ(numero(sorgente, t.sql), t.prima) << t.sql;
        }
        // Removing the measurements also empties the client and the amount in words, so the joined
        // text is just the separator.
        EXPECT_EQ(DataFixture::scalar(copia, "SELECT COMMITTE || '|' || TOTLETTERE FROM progetto"),
                  elimina ? "|" : "Comune di Prova|centotrentadue");
        // The active project stays the source, reopened.
        EXPECT_EQ(captions::text("Label148"), "SRC");
        // The source file must be byte for byte what SetUp left, and the measurements table must
        // be open again on it.
        sorgenteIntatta();
        EXPECT_TRUE(DataProgetto->Misure.active());
    }
}

// Overwriting a project: the warning of "Verifica", the confirmation, one register
// row, and the file released by the connection that still held it.
TEST_F(DuplicazioneTest, AnExistingProjectIsOverwrittenAndKeepsItsOneRow)
{
    // "OLD" is a registered project with its own data, so the overwrite can be seen in its client
    // field.
    const QString vecchio = data.makeProject("OLD");
    DataFixture::exec(vecchio, "INSERT INTO progetto (COMMITTE) VALUES ('vecchio')");
    riga(registro(Kind::Progetto), "OLD", vecchio);
    // Keeping OLD open on a second connection makes the duplication release that connection before
    // writing the file, checked at the end.
    ConnettiDatabase(DataLotti->ZProge, vecchio); // a reference project, still open
    digita(page->Edit9, "OLD");
    page->SpeedButton76->click();
    EXPECT_EQ(page->Label289->text(), "Il Progetto OLD!! già esiste cambia Codice, se continui il Progetto esistente "
                                      "verrà sovrascritto.");
    {
        ScriptedDialogs dialogs;
        // The confirmation is answered Yes, while No is expected as its default answer.
        dialogs->expectConfirmation("Confermi la duplicazione del Progetto SRC sovrascrivendo il Progetto OLD esistente?",
                                    Yes)
            .withDefault(No);
        dialogs->expectInfo("Duplicazione finita!!");
        page->SpeedButton45->click();
    }
    EXPECT_EQ(DataFixture::scalar(vecchio, "SELECT COMMITTE FROM progetto"), "Comune di Prova");
    // Overwriting reuses the existing register row instead of adding a second one for the same
    // code.
    EXPECT_EQ(DataFixture::scalar(sistema, "SELECT count(*) FROM progetti WHERE cod = 'OLD'"), "1");
    EXPECT_FALSE(DataLotti->ZProge.connected());
    sorgenteIntatta();
}

// A project to overwrite whose write died half way, or only its journal left
// where its file is gone: the duplicate opens as the source, every row, never with
// that journal rolled onto it.
TEST_F(DuplicazioneTest, AJournalLeftByTheOverwrittenProjectNeverRollsOntoTheCopy)
{
    // The first case keeps the old file with its journal; the second deletes the file so only the
    // journal remains.
    const struct {
        const char* codice;
        bool fileRimasto; // else only the journal is left
    } casi[] = {{"VECCHIO-CON-GIORNALE", true}, {"SOLO-GIORNALE", false}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.codice);
        const QString vecchio = data.makeProject(c.codice);
        DataFixture::exec(vecchio, "INSERT INTO progetto (COMMITTE) VALUES ('vecchio');"
                                   "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i) "
                                   "VALUES ('09Z9', 'Z9', '09', 900, 9);");
        // Leaves the old project as a large write stopped half way, with its journal beside the
        // file.
        ASSERT_NO_FATAL_FAILURE(giornali::scritturaInterrotta(vecchio, giornali::scritturaGrande(danni::Genere::Progetto)));
        if (!c.fileRimasto) {
            ASSERT_TRUE(QFile::remove(vecchio));
        }
        page->Edit9->clear();
        digita(page->Edit9, c.codice);
        {
            ScriptedDialogs dialogs;
            // Only "Confermi" is matched, since the confirmation's wording can differ between a
            // code whose file exists and one whose file is gone.
            dialogs->expectMessageContaining(ui::MessageKind::Confirmation, "Confermi", Yes);
            dialogs->expectInfo("Duplicazione finita!!");
            page->SpeedButton45->click();
        }
        // The journal must be gone after the copy, and the copy must hold exactly the source's
        // content, not the old row Z9 or the old client.
        EXPECT_FALSE(QFileInfo::exists(giornali::giornaleDi(vecchio)));
        EXPECT_EQ(archivi::contenuto(vecchio), archivi::contenuto(sorgente));
        sorgenteIntatta();
    }
}

TEST_F(DuplicazioneTest, RefusedDuplicationsTouchNothing)
{
    const struct {
        const char* code;
        // Zero means the code is refused before any confirmation; No means the user declines it.
        int answer; // to the confirmation; 0: none asked
        const char* message;
    } casi[] = {
        {"SRC", 0, "Il nuovo progetto coincide con il progetto attivo"},
        {"..", 0, "Codice non valido"},
        {"a/b", 0, "Codice non valido"},
        {"..\\SRC", 0, "Codice non valido"},
        {"spazio ", 0, "Codice non valido"},
        {" spazio", 0, "Codice non valido"},
        {"", 0, "Codice non valido"},
        {"NO", No, "Duplicazione abortita"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.code);
        // Everything contenuto() reports must be the same before and after each refused code.
        const std::string prima = contenuto();
        page->Edit9->clear();
        digita(page->Edit9, QString::fromUtf8(c.code));
        {
            ScriptedDialogs dialogs;
            if (c.answer)
                dialogs->expectConfirmation(QStringLiteral("Confermi la creazione del Progetto ") + c.code +
                                                " dal Progetto SRC?",
                                            c.answer);
            // A declined confirmation ends with an information box, while a code refused up front
            // ends with a warning.
            if (c.answer)
                dialogs->expectInfo(c.message);
            else
                dialogs->expectWarning(c.message);
            page->SpeedButton45->click();
        }
        EXPECT_EQ(contenuto(), prima);
        // Only the source's own register row may exist after every refused code.
        EXPECT_EQ(DataFixture::scalar(sistema, "SELECT count(*) FROM progetti"), "1");
        sorgenteIntatta();
    }
}

TEST_F(DuplicazioneTest, AFailedCopyTakesAwayOnlyTheFolderItMade)
{
    // The source file is gone when the copy starts: the copy fails.
    const QString mancante = data.folder.file("Progetti/SPARITO/progetto.sdb");
    // One pass with the destination folder absent and one with it already there, to see which
    // folder the failure removes.
    for (const bool cartellaGiaPresente : {false, true}) {
        SCOPED_TRACE(cartellaGiaPresente);
        const QString cartella = data.folder.file("Progetti/NUOVO");
        if (cartellaGiaPresente) {
            ASSERT_TRUE(QDir().mkpath(cartella));
        }
        page->Edit9->clear();
        digita(page->Edit9, "NUOVO");
        // The copy takes its source path from this caption, so pointing it at a file that does not
        // exist makes the copy fail after the confirmation.
        page->Label291->setText(mancante);
        {
            ScriptedDialogs dialogs;
            dialogs->expectConfirmation("Confermi la creazione del Progetto NUOVO dal Progetto SRC?", Yes);
            dialogs->expectInfo("Non posso copiare il progetto");
            dialogs->expectWarning("Non vi dati nel Progetto,scegline un'altro!");
            page->SpeedButton45->click();
        }
        // The folder survives only when it existed before the attempt; one made by the failed copy
        // is removed again.
        EXPECT_EQ(QFileInfo(cartella).isDir(), cartellaGiaPresente);
        // A failed copy adds no register row for the new code.
        EXPECT_EQ(DataFixture::scalar(sistema, "SELECT count(*) FROM progetti WHERE cod = 'NUOVO'"), "0");
    }
}

// ---- "Prendi Annotazion"

class AnnotazioniTest : public RegistriFixture {
protected:
    void SetUp() override
    {
        RegistriFixture::SetUp();
        // Two lots, two articles and four item totals: A1 appears under both lots, 01A2 starts
        // with a different text, and 01X9 has no article behind it.
        progetto = data.makeProject("ANN");
        DataFixture::exec(progetto, "INSERT INTO lotti (riparto, num) VALUES ('01', '01'), ('02', '02');"
                                    "INSERT INTO articoli (codice, annotazion) VALUES ('A1', 'Scavo a sezione'), "
                                    "('A2', 'Rinterro');"
                                    "INSERT INTO TOTARTICOLI (ripcod, codice, riparto, annotazion) VALUES "
                                    "('01A1', 'A1', '01', ''), ('02A1', 'A1', '02', ''), ('01A2', 'A2', '01', 'x'), "
                                    "('01X9', 'X9', '01', 'resta');");
        // The dialogs script stays alive until SetUp ends, so opening the project raises no box
        // the test would have to answer.
        ScriptedDialogs dialogs;
        DaiDirProge(progetto);
        pagina = annotazioniPage(*window);
        ASSERT_NE(pagina, nullptr);
    }
    // The code is pasted into the query text, so it must be one of the test's own literals.
    QString annotazione(const QString& ripcod) const
    {
        return DataFixture::scalar(progetto, "SELECT annotazion FROM TOTARTICOLI WHERE ripcod = '" + ripcod + "'");
    }

    QString progetto;
    AnnotazioniPage* pagina = nullptr;
};

// The first pass keeps the item total without an article and expects "codice non trovato"; the
// second deletes it and expects no box at all.
TEST_F(AnnotazioniTest, DescriptionsGoToEveryItemTotalAndTheRestStateComesBack)
{
    for (bool mancante : {true, false}) {
        SCOPED_TRACE(mancante ? "with an item missing" : "all items present");
        if (!mancante) {
            DataFixture::exec(progetto, "DELETE FROM TOTARTICOLI WHERE codice = 'X9'");
            // The open table is refreshed so it no longer holds the row deleted behind its back.
            DataProgetto->Totarti.refresh();
        }
        {
            ScriptedDialogs dialogs;
            if (mancante)
                dialogs->expectInfo("codice non trovato");
            pagina->SpeedButton79->click();
        }
        // Every item total gets its article's description, whichever lot it is under, and the old
        // text of 01A2 is replaced.
        EXPECT_EQ(annotazione("01A1"), "Scavo a sezione");
        EXPECT_EQ(annotazione("02A1"), "Scavo a sezione");
        EXPECT_EQ(annotazione("01A2"), "Rinterro");
        if (mancante) {
            EXPECT_EQ(annotazione("01X9"), "resta");
        }
        // After the run the item totals must again follow the current lot, num to riparto, sorted
        // by ripcod, filtered and open, with the current row belonging to the current lot.
        db::Table& t = DataProgetto->Totarti;
        EXPECT_EQ(t.masterSource(), &DataProgetto->DLotti);
        EXPECT_EQ(t.masterFields(), "num");
        EXPECT_EQ(t.linkedFields(), "riparto");
        EXPECT_EQ(t.sort(), "ripcod Asc");
        EXPECT_TRUE(t.filtered());
        EXPECT_TRUE(t.active());
        EXPECT_EQ(t.fieldByName("riparto").asString(), DataProgetto->Lotti.fieldByName("num").asString());
    }
}

TEST_F(AnnotazioniTest, EitherNavigatorFindsTheItemTotalOfTheCurrentItem)
{
    ScriptedDialogs dialogs;
    // Moving the articles to A2 must move the item totals to 01A2, A2's only total.
    pagina->DBNavigator23->click(ui::nbNext);
    EXPECT_EQ(DataProgetto->Articoli.fieldByName("codice").asString(), "A2");
    EXPECT_EQ(DataProgetto->Totarti.fieldByName("ripcod").asString(), "01A2");
    // First on the other navigator must still leave the item totals on 01A2.
    pagina->DBNavigator24->click(ui::nbFirst);
    EXPECT_EQ(DataProgetto->Totarti.fieldByName("ripcod").asString(), "01A2");
}

// ---- "Backup-Restore Archivi"

TEST_F(RegistriFixture, EnteringTheBackupPageShowsTheDatabasesInUse)
{
    // A price list and a project are both open, so each of the three captions has its own path to
    // show.
    const QString listino = data.makePriceList("L");
    const QString progetto = data.makeProject("P");
    ConnettiDatabase(Datagen->ZConDati, listino);
    {
        ScriptedDialogs dialogs;
        DaiDirProge(progetto);
    }
    // Entering the backup tab runs its onEnter handler, which must exist before it is called.
    ASSERT_TRUE(window->TabSheet8->onEnter);
    window->TabSheet8->onEnter();
    const struct {
        const char* label;
        QString path;
    } attesi[] = {{"Label204", sistema}, {"Label212", listino}, {"Label214", progetto}};
    for (const auto& a : attesi) {
        QLabel* l = captions::label(a.label);
        ASSERT_NE(l, nullptr) << a.label;
        EXPECT_TRUE(sys::samePath(l->text(), a.path)) << a.label;
        // Each caption must sit inside the body of the backup tab.
        EXPECT_TRUE(ui::TabPage::of(window->TabSheet8)->body()->isAncestorOf(l)) << a.label;
    }
}
