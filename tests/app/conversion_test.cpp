// Conversion of archives written by earlier versions to the layout of the
// templates: whole tables in SQL for a price list or a project, row by row for
// the system database; nothing of the old archive lost on the way.

#include "archive_support.h"
#include "support/damaged_archives.h"
#include "support/dialog_script.h"

#include "app/archive_conversion.h"
#include "data/data_modules.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

using namespace archivi;

namespace {

// Collects each item's text in display order, so a test can compare a whole list widget against
// one QStringList; an empty widget gives an empty list.
QStringList testi(const QListWidget& l)
{
    QStringList out;
    for (int i = 0; i < l.count(); ++i)
        out << l.item(i)->text();
    return out;
}

// Each test gets a fresh data fixture with its active archives, and two list widgets for
// ConvertiArchivio to fill: sinistra starts with "DATI" followed by table names, and destra starts
// with the archive's code followed by the old archive's tables.
struct Conversione : ::testing::Test {
    DataFixture fx;
    ArchiviAttivi attivi;
    QListWidget sinistra, destra;

    void SetUp() override
    {
        ScriptedDialogs quiet;
        attivi.crea(fx);
        // Every listini row's percolis and every progetti row's perco is set to the files just
        // created, because a conversion finds the archive to convert through these register rows.
        DataFixture::exec(attivi.sistema, QStringLiteral("UPDATE listini SET percolis = '%1';"
                                                         "UPDATE progetti SET perco = '%2';")
                                              .arg(attivi.listino, attivi.progetto));
        // Runs only after the register is rewritten by raw SQL, so the system tables the tests
        // read through DataSistema show the new paths.
        DirSistema();
    }

    // The active price list as an earlier version left it: one table with other
    // columns, one table missing, one table the current version no longer has.
    void listinoVecchio()
    {
        ScriptedDialogs quiet;
        // The active price list's connection is dropped before its file is changed directly with
        // SQL; DaiDirGen below then reopens the modules on the altered file.
        Datagen->ZConDati.disconnect();
        // Leaves three kinds of difference from the template: gruppi gets other columns (idx,
        // gruppo, codgruppo, titolo) and two rows, gesana is missing, and vecchia is a table the
        // template lacks. Deleting 01.A01.002 leaves elenco keys 1 and 3, so a copy that keeps
        // keys reads "101.A01.001,302.B01.001" rather than renumbering them 1 and 2.
        DataFixture::exec(attivi.listino,
                          "DROP TABLE gesana; DROP TABLE gruppi;"
                          "CREATE TABLE gruppi (idx INTEGER PRIMARY KEY AUTOINCREMENT, gruppo VARCHAR, codgruppo VARCHAR,"
                          " titolo VARCHAR);"
                          "INSERT INTO gruppi (gruppo, codgruppo, titolo) VALUES ('01', '01.A', 'Scavi'), ('02', '02.B', 'Mur');"
                          "CREATE TABLE vecchia (idx INTEGER PRIMARY KEY, nota VARCHAR);"
                          "INSERT INTO vecchia (nota) VALUES ('non serve più');"
                          "DELETE FROM elenco WHERE CODICE = '01.A01.002';");
        DaiDirGen();
    }
};

} // namespace

// gruppi cannot be copied because its columns differ, so the user is asked whether to replace
// anyway. On No the file stays byte for byte, no .bak is made, and the result is 1, the count of
// tables not copied. The failed table shows in destra with the kTabellaNonCopiata suffix.
TEST_F(Conversione, ATableThatCannotBeCopiedKeepsTheOldFileUnlessTheUserConfirms)
{
    listinoVecchio();
    const QString prima = contenuto(attivi.listino);
    ScriptedDialogs dialogs;
    dialogs->expectConfirmation("Procedo con la conversione del Listino L1?", ui::Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Confirmation, "1 tabelle presenti in entrambi gli archivi", ui::No);
    // The closing message counts the tables left out and says the archive was not replaced, naming
    // its path.
    dialogs->expectInfo("Conversione Listino conclusa !!!\r\nTabelle non copiate: 1\r\n" + attivi.listino +
                        " non è stato sostituito");
    EXPECT_EQ(ConvertiArchivio(TipoConversione::Listino, &sinistra, &destra), 1);
    EXPECT_EQ(contenuto(attivi.listino), prima);
    EXPECT_FALSE(QFileInfo::exists(attivi.listino + ".bak"));
    EXPECT_EQ(testi(sinistra), QStringList({"DATI", "gruppi", "elenco", "capitcga", "analisi", "gesana"}));
    EXPECT_EQ(testi(destra), QStringList({"L1", "elenco", "capitcga", "analisi", "gruppi" + kTabellaNonCopiata, "vecchia"}));
    // The template keeps the rows converted.
    EXPECT_EQ(DataFixture::scalar(fx.folder.file("Dati/datigenerali.sdb"), "SELECT group_concat(IDX || CODICE) FROM elenco"),
              "101.A01.001,302.B01.001");
    // Whether or not the user confirms, both copy connections are closed again and the active
    // price list's items are open.
    EXPECT_FALSE(DMPcopia->ZDati.connected());
    EXPECT_FALSE(DMPcopia->ZProge.connected());
    EXPECT_TRUE(Datagen->Articoli.active());
}

// On Yes the old file is kept as listino.bak and the converted file takes its place. elenco keeps
// each key, code and title. The result is still 1, because gruppi was left out.
TEST_F(Conversione, ConfirmedReplacementKeepsTheOldFileBesideTheNewOne)
{
    listinoVecchio();
    const QString prima = contenuto(attivi.listino);
    const QString elenco = DataFixture::scalar(attivi.listino, "SELECT group_concat(IDX || CODICE || TITOLO) FROM elenco");
    ScriptedDialogs dialogs;
    dialogs->expectConfirmation("Procedo con la conversione del Listino L1?", ui::Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Confirmation, attivi.listino + ".bak", ui::Yes);
    dialogs->expectInfo("Conversione Listino conclusa !!!\r\nTabelle non copiate: 1");
    EXPECT_EQ(ConvertiArchivio(TipoConversione::Listino, &sinistra, &destra), 1);
    EXPECT_EQ(contenuto(attivi.listino + ".bak"), prima);
    EXPECT_EQ(DataFixture::scalar(attivi.listino, "SELECT group_concat(IDX || CODICE || TITOLO) FROM elenco"), elenco);
    // The converted gruppi and gesana exist only as the template made them, with no rows: gruppi
    // because its copy failed, gesana because the old file lacked it. vecchia is dropped.
    EXPECT_EQ(righe(attivi.listino, "gruppi"), 0);
    EXPECT_EQ(righe(attivi.listino, "gesana"), 0);
    EXPECT_EQ(DataFixture::scalar(attivi.listino, "SELECT count(*) FROM sqlite_master WHERE name = 'vecchia'"), "0");
    // The active price list is open again, on the converted file.
    EXPECT_EQ(Datagen->ZConDati.database(), attivi.listino);
    // Both Articoli and Gruppi are open again after the file is replaced, not only the connection.
    EXPECT_TRUE(Datagen->Articoli.active());
    EXPECT_TRUE(Datagen->Gruppi.active());
    // A second conversion keeps the first copy too.
    dialogs->expectConfirmation("Procedo con la conversione del Listino L1?", ui::Yes);
    dialogs->expectInfo("Conversione Listino conclusa !!!");
    // The archive now matches the template, so no table question is asked and the result is 0. The
    // first .bak is not overwritten; this copy goes to .2.bak.
    EXPECT_EQ(ConvertiArchivio(TipoConversione::Listino, &sinistra, &destra), 0);
    EXPECT_EQ(contenuto(attivi.listino + ".bak"), prima);
    EXPECT_TRUE(QFileInfo::exists(attivi.listino + ".2.bak"));
}

TEST_F(Conversione, AProjectWithAnApostropheInItsPathKeepsEveryRowAndItsKeys)
{
    const QString progetto = fx.makeProject("Dell'Orto");
    riempiProgetto(progetto);
    // After this delete the only misure row left has idx 2, and the converted file must still read
    // "2", not a renumbered 1.
    DataFixture::exec(progetto, "DELETE FROM misure WHERE n_mis = 1;"); // a gap in the keys
    // The quote in both the code and the path is doubled for the SQL literal; the conversion must
    // cope with the single quote in the path and in the name shown in its question.
    DataFixture::exec(attivi.sistema, QStringLiteral("INSERT INTO progetti (cod, nome, perco) VALUES ('Dell''Orto', 'Orto', '%1');")
                                          .arg(QString(progetto).replace("'", "''")));
    ScriptedDialogs dialogs;
    DirSistema();
    ASSERT_TRUE(DataSistema->Progetti.locate("cod", db::Value("Dell'Orto")));
    // The dump taken here is compared with the one after the conversion; equal dumps mean every
    // row and key survived.
    const QString prima = contenuto(progetto, false);
    dialogs->expectConfirmation("Procedo con la conversione del Progetto Dell'Orto?", ui::Yes);
    dialogs->expectInfo("Conversione Progetto conclusa !!!");
    EXPECT_EQ(ConvertiArchivio(TipoConversione::Progetto, &sinistra, &destra), 0);
    EXPECT_EQ(contenuto(progetto, false), prima);
    EXPECT_EQ(DataFixture::scalar(progetto, "SELECT group_concat(idx) FROM misure"), "2");
    EXPECT_TRUE(QFileInfo::exists(progetto + ".bak"));
    // On success destra's first entry is the converted archive's code.
    EXPECT_EQ(destra.item(0)->text(), "Dell'Orto");
    // The active project was another one: its connections stayed where they were.
    EXPECT_EQ(DataProgetto->ZConproge.database(), attivi.progetto);
    EXPECT_TRUE(DataProgetto->Lotti.active());
}

// The project being converted is the active one. Its connection must point at the same path
// afterwards, open on the new file, and the modules must work again: Lotti keeps its one row and
// misure is active.
TEST_F(Conversione, TheActiveProjectIsReleasedWhileReplacedAndOpenedAgain)
{
    ASSERT_TRUE(DataSistema->Progetti.locate("cod", db::Value("P1")));
    const QString prima = contenuto(attivi.progetto, false);
    ScriptedDialogs dialogs;
    dialogs->expectConfirmation("Procedo con la conversione del Progetto P1?", ui::Yes);
    dialogs->expectInfo("Conversione Progetto conclusa !!!");
    EXPECT_EQ(ConvertiArchivio(TipoConversione::Progetto, &sinistra, &destra), 0);
    EXPECT_EQ(contenuto(attivi.progetto, false), prima);
    EXPECT_EQ(DataProgetto->ZConproge.database(), attivi.progetto);
    EXPECT_EQ(DataProgetto->Lotti.recordCount(), 1);
    EXPECT_TRUE(DataProgePlus->misure.active());
    // The program writes into the new file, not into the one it replaced.
    DataProgetto->Lotti.append();
    // Appending a lotto and counting the rows on disk gives 2, the one carried over plus the new
    // one. This shows the reopened connection writes into the replacing file.
    DataProgetto->Lotti.fieldByName("num").setAsString("B");
    DataProgetto->Lotti.post();
    EXPECT_EQ(righe(attivi.progetto, "lotti"), 2);
}

// Three ways to stop before anything is written, each returning -1: declining the question, a
// register path to a missing file, and a missing template. None leaves a .bak or changes the
// archive or the template.
TEST_F(Conversione, NoChangesWithoutConfirmationOrWithAMissingFile)
{
    const QString modello = fx.folder.file("Dati/datigenerali.sdb");
    const QString templ = contenuto(modello);
    const QString prima = contenuto(attivi.listino);
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Procedo con la conversione del Listino L1?", ui::No);
        // The entry put in sinistra beforehand is gone after the refusal, so the list is cleared
        // before the question. No wait cursor is left behind.
        sinistra.addItem("vecchio");
        EXPECT_EQ(ConvertiArchivio(TipoConversione::Listino, &sinistra, &destra), -1);
        EXPECT_EQ(sinistra.count(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    {
        // The register points at a file that is not there.
        DataSistema->Listini.edit();
        // The register now names a file in a folder that does not exist; the conversion reports it
        // and must not create the folder.
        DataSistema->Listini.fieldByName("percolis").setAsString(fx.folder.file("Listini/L9/datigenerali.sdb"));
        DataSistema->Listini.post();
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Procedo con la conversione del Listino L1?", ui::Yes);
        dialogs->expectInfo("L'archivio " + fx.folder.file("Listini/L9/datigenerali.sdb") +
                            " non esiste\r\nConversione annullata");
        EXPECT_EQ(ConvertiArchivio(TipoConversione::Listino, &sinistra, &destra), -1);
        EXPECT_FALSE(QFileInfo::exists(fx.folder.file("Listini/L9")));
    }
    {
        DataSistema->Listini.edit();
        DataSistema->Listini.fieldByName("percolis").setAsString(attivi.listino);
        DataSistema->Listini.post();
        // The template is moved aside to test the "Manca il modello" branch, then moved back so
        // the final byte checks compare it with its starting content.
        ASSERT_TRUE(QFile::rename(modello, modello + ".via"));
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Procedo con la conversione del Listino L1?", ui::Yes);
        dialogs->expectInfo("Manca il modello " + modello + "\r\nConversione annullata");
        EXPECT_EQ(ConvertiArchivio(TipoConversione::Listino, &sinistra, &destra), -1);
        EXPECT_FALSE(QFileInfo::exists(modello));
        ASSERT_TRUE(QFile::rename(modello + ".via", modello));
    }
    EXPECT_EQ(contenuto(modello), templ);
    EXPECT_EQ(contenuto(attivi.listino), prima);
    EXPECT_FALSE(QFileInfo::exists(attivi.listino + ".bak"));
}

TEST_F(Conversione, SystemRowByRowReportsTheTablesThatFailAndAsksBeforeReplacing)
{
    // An earlier system database: utente had one column more, and a table now gone.
    {
        ScriptedDialogs quiet;
        // The system database is disconnected before raw SQL rewrites it and reopened with
        // DirSistema after, here and in the tests below.
        DataSistema->ZSistema.disconnect();
    }
    // utente gets an extra column, telefono, and note is a table the template lacks. Both fail
    // with EDatabaseError. Only utente exists in both archives, so it alone is counted as not
    // copied and marked in the log; the result is 1.
    DataFixture::exec(attivi.sistema,
                      "DROP TABLE utente; CREATE TABLE utente (idx INTEGER PRIMARY KEY, utente VARCHAR, telefono VARCHAR);"
                      "INSERT INTO utente (utente, telefono) VALUES ('Ing. Bianchi', '075 123');"
                      "CREATE TABLE note (idx INTEGER PRIMARY KEY, testo VARCHAR);"
                      "INSERT INTO note (testo) VALUES ('vecchia nota');");
    {
        ScriptedDialogs quiet;
        DirSistema();
    }
    const QString prima = contenuto(attivi.sistema);
    QListWidget log;
    // The log is not cleared first: the earlier entry must stay first, with the tables and columns
    // of this conversion added after it.
    log.addItem("conversione precedente");
    ScriptedDialogs dialogs;
    dialogs->expectConfirmation("Procedo con la conversione dell'archivio sistema?", ui::Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Information, "Errore :  EDatabaseError\r\nutente-", ui::Ok);
    dialogs->expectMessageContaining(ui::MessageKind::Information, "Errore :  EDatabaseError\r\nnote-", ui::Ok);
    dialogs->expectMessageContaining(ui::MessageKind::Confirmation, "1 tabelle presenti in entrambi gli archivi", ui::Yes);
    dialogs->expectInfo("Conversione archivio sistema conclusa !!!\r\nTabelle non copiate: 1");
    EXPECT_EQ(ConvertiSistema(&log), 1);
    EXPECT_EQ(contenuto(attivi.sistema + ".bak"), prima);
    // The register row is copied with its path, so the price list it names can still be found
    // after the system database is replaced.
    EXPECT_EQ(DataFixture::scalar(attivi.sistema, "SELECT cod || nome || percolis FROM listini"),
              "L1Regione 2024" + attivi.listino);
    EXPECT_EQ(DataFixture::scalar(attivi.sistema, "SELECT descrizio || prezzo FROM prezzielementari"),
              "Operaio specializzato31.5");
    EXPECT_EQ(righe(attivi.sistema, "utente"), 0);
    const QStringList voci = testi(log);
    EXPECT_EQ(voci.first(), "conversione precedente"); // the log is never cleared
    EXPECT_TRUE(voci.contains("listini"));
    EXPECT_TRUE(voci.contains("percolis"));
    EXPECT_TRUE(voci.contains("utente" + kTabellaNonCopiata));
    EXPECT_FALSE(voci.contains("note" + kTabellaNonCopiata));
    // The system database is open again on the converted file.
    EXPECT_TRUE(DataSistema->Listini.active());
    EXPECT_EQ(DataSistema->Listini.recordCount(), 1);
    EXPECT_FALSE(DMPcopia->ZDati.connected());
}

TEST_F(Conversione, SystemRowsKeepTheirKeys)
{
    // Other tables and files refer to these rows by idx: the copy keeps it.
    {
        ScriptedDialogs quiet;
        DataSistema->ZSistema.disconnect();
    }
    // The keys are moved off their usual values (42 and 7) so that keeping them can be told apart
    // from renumbering from 1.
    DataFixture::exec(attivi.sistema, "UPDATE listini SET idx = 42; UPDATE prezzielementari SET idx = 7;");
    {
        ScriptedDialogs quiet;
        DirSistema();
    }
    QListWidget log;
    ScriptedDialogs dialogs;
    dialogs->expectConfirmation("Procedo con la conversione dell'archivio sistema?", ui::Yes);
    dialogs->expectInfo("Conversione archivio sistema conclusa !!!");
    EXPECT_EQ(ConvertiSistema(&log), 0);
    EXPECT_EQ(DataFixture::scalar(attivi.sistema, "SELECT idx || cod FROM listini"), "42L1");
    EXPECT_EQ(DataFixture::scalar(attivi.sistema, "SELECT idx || descrizio FROM prezzielementari"),
              "7Operaio specializzato");
    // A row added afterwards gets a key of its own, after the ones carried over.
    DataSistema->Listini.append();
    // After the copy the table's next key follows the largest one carried over: 42 gives 43 for
    // the new L2 row.
    DataSistema->Listini.fieldByName("cod").setAsString("L2");
    DataSistema->Listini.post();
    EXPECT_EQ(DataFixture::scalar(attivi.sistema, "SELECT idx FROM listini WHERE cod = 'L2'"), "43");
}

// An extra column in riparti makes that table fail. On No to "Sostituisco comunque" a closing
// message says the file was not replaced, the file keeps its old content, the result is still 1,
// and the system tables open again.
TEST_F(Conversione, SystemConversionDeclinedLeavesTheOldFile)
{
    {
        ScriptedDialogs quiet;
        DataSistema->ZSistema.disconnect();
    }
    DataFixture::exec(attivi.sistema, "ALTER TABLE riparti ADD COLUMN colore VARCHAR;");
    {
        ScriptedDialogs quiet;
        DirSistema();
    }
    const QString prima = contenuto(attivi.sistema);
    QListWidget log;
    ScriptedDialogs dialogs;
    dialogs->expectConfirmation("Procedo con la conversione dell'archivio sistema?", ui::Yes);
    dialogs->expectMessageContaining(ui::MessageKind::Information, "riparti-", ui::Ok);
    dialogs->expectMessageContaining(ui::MessageKind::Confirmation, "Sostituisco comunque", ui::No);
    dialogs->expectMessageContaining(ui::MessageKind::Information, "non è stato sostituito", ui::Ok);
    EXPECT_EQ(ConvertiSistema(&log), 1);
    EXPECT_EQ(contenuto(attivi.sistema), prima);
    EXPECT_TRUE(DataSistema->Listini.active());
}

// A damaged archive is not converted: the message says so in Italian and names
// the file, the database's own text after it; neither the archive nor the
// template loses a byte.
TEST_F(Conversione, ADamagedArchiveIsNotConvertedAndTheMessageNamesIt)
{
    using danni::Danno;
    using danni::Genere;
    // Each case pairs a kind of archive with a kind of damage and the SQLite error text that the
    // cancellation message must quote after the file name.
    const struct Caso {
        Genere genere;
        Danno danno;
        const char* difetto;
    } casi[] = {{Genere::Progetto, Danno::Troncato, "database disk image is malformed"},
                {Genere::Progetto, Danno::Testo, "file is not a database"},
                {Genere::Listino, Danno::Troncato, "database disk image is malformed"},
                {Genere::Sistema, Danno::Testo, "file is not a database"}};
    for (const Caso& c : casi) {
        // The trace names the kind and the damage, so a failure in the loop shows which case
        // failed.
        SCOPED_TRACE(std::string(c.genere == Genere::Sistema ? "sistema" : c.genere == Genere::Listino ? "listino" : "progetto") +
                     " " + danni::nomeDanno(c.danno));
        QString vecchio, modello;
        {
            ScriptedDialogs quiet;
            // For the system database the active file itself is damaged, after disconnecting it.
            // For a price list or project a copy under Vecchi is damaged instead, and the
            // register's first row is pointed at it.
            switch (c.genere) {
            case Genere::Sistema:
                vecchio = attivi.sistema;
                modello = fx.folder.file("Dati/sistema.sdb");
                DataSistema->ZSistema.disconnect();
                break;
            case Genere::Listino:
            case Genere::Progetto: {
                const bool listino = c.genere == Genere::Listino;
                // An old archive of its own, which the register's current row names.
                vecchio = fx.folder.file(listino ? "Vecchi/datigenerali.sdb" : "Vecchi/progetto.sdb");
                modello = fx.folder.file(listino ? "Dati/datigenerali.sdb" : "Dati/progetto.sdb");
                QDir().mkpath(fx.folder.file("Vecchi"));
                // Removed first because QFile::copy does not overwrite an existing file, and the
                // two project cases reuse Vecchi/progetto.sdb.
                QFile::remove(vecchio);
                ASSERT_TRUE(QFile::copy(listino ? attivi.listino : attivi.progetto, vecchio));
                db::Table& registro = listino ? DataSistema->Listini : DataSistema->Progetti;
                registro.first();
                registro.edit();
                registro.fieldByName(listino ? "percolis" : "perco").setAsString(vecchio);
                registro.post();
                break;
            }
            }
        }
        // The damage comes after the register points at the file. The bytes are taken after
        // damaging, so the checks prove the conversion wrote nothing to either file.
        danni::danneggia(fx, vecchio, c.genere, c.danno);
        const QByteArray prima = danni::byteDi(vecchio);
        const QByteArray modelloPrima = danni::byteDi(modello);
        {
            ScriptedDialogs dialogs;
            // The message names the damaged old archive, then quotes the database's own error
            // text, then says the conversion was cancelled.
            const QString annullata = "Il file " + vecchio + " non è un database integro:\r\n" + c.difetto +
                                      "\r\nConversione annullata";
            switch (c.genere) {
            case Genere::Sistema:
                dialogs->expectConfirmation("Procedo con la conversione dell'archivio sistema?", ui::Yes);
                dialogs->expectInfo(annullata);
                EXPECT_EQ(ConvertiSistema(&sinistra), -1);
                break;
            case Genere::Listino:
                dialogs->expectConfirmation("Procedo con la conversione del Listino L1?", ui::Yes);
                dialogs->expectInfo(annullata);
                EXPECT_EQ(ConvertiArchivio(TipoConversione::Listino, &sinistra, &destra), -1);
                break;
            case Genere::Progetto:
                dialogs->expectConfirmation("Procedo con la conversione del Progetto P1?", ui::Yes);
                dialogs->expectInfo(annullata);
                EXPECT_EQ(ConvertiArchivio(TipoConversione::Progetto, &sinistra, &destra), -1);
                break;
            }
        }
        // After a cancellation neither file changed by a byte, no .bak exists, the copy
        // connections are closed and no wait cursor remains.
        EXPECT_EQ(danni::byteDi(vecchio), prima);
        EXPECT_EQ(danni::byteDi(modello), modelloPrima);
        EXPECT_FALSE(QFileInfo::exists(vecchio + ".bak"));
        EXPECT_FALSE(DMPcopia->ZDati.connected());
        EXPECT_FALSE(DMPcopia->ZProge.connected());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A template that cannot be read ends the conversion with the same kind of
// message, naming the archive being converted; the archive keeps every byte.
TEST_F(Conversione, ADamagedTemplateEndsTheConversionInItalian)
{
    // This time the template is damaged and the archive is sound. The message names the archive
    // being converted, then the template with the database's text.
    ASSERT_TRUE(DataSistema->Progetti.locate("cod", db::Value("P1")));
    const QString modello = fx.folder.file("Dati/progetto.sdb");
    danni::danneggia(fx, modello, danni::Genere::Progetto, danni::Danno::Testo);
    const QByteArray prima = danni::byteDi(attivi.progetto);
    ScriptedDialogs dialogs;
    dialogs->expectConfirmation("Procedo con la conversione del Progetto P1?", ui::Yes);
    // The message nests two reports: the archive's error wraps the template's opening error, and
    // the SQLite text is followed again by the template path.
    dialogs->expectInfo("Errore nella conversione dell'archivio " + attivi.progetto + ":\r\nImpossibile aprire l'archivio " +
                        modello + ": il file è danneggiato o non è un archivio del programma.\r\nfile is not a database: " +
                        modello + "\r\nConversione annullata");
    EXPECT_EQ(ConvertiArchivio(TipoConversione::Progetto, &sinistra, &destra), -1);
    EXPECT_EQ(danni::byteDi(attivi.progetto), prima);
    EXPECT_FALSE(QFileInfo::exists(attivi.progetto + ".bak"));
    EXPECT_FALSE(DMPcopia->ZDati.connected());
    // The active project's modules stay open, since the conversion stopped before releasing
    // anything.
    EXPECT_TRUE(DataProgetto->Lotti.active());
}
