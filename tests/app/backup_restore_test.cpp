// Backup of the working databases into a QuotrixArchivi-Backup tree and the
// restore of one archive of it, on a temporary program folder.

#include "archive_support.h"
#include "support/damaged_archives.h"
#include "support/dialog_script.h"
#include "support/killed_write.h"

#include "app/archive_backup.h"
#include "data/archive_copy.h"
#include "data/data_modules.h"
#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

#include <map>
#include <tuple>

using namespace archivi;
using namespace danni;

namespace {

const QString kSuccesso = QStringLiteral("Copia Files effettuata con successo");
const QString kErrore = QStringLiteral("Si è verificato un errore nella copia dei files");
const QString kRipristinato = QStringLiteral("Ripristino effettuato con successo");

// The closing message of a restore over a working file, which names the copy kept.
QString ripristinatoSopra(const QString& riserva)
{
    return kRipristinato + QStringLiteral("\r\nIl file sostituito è conservato in ") + riserva;
}

struct Backup : ::testing::Test {
    DataFixture fx;
    ArchiviAttivi attivi;
    QProgressBar stato;
    QLabel etichetta;
    QString destinazione;

    void SetUp() override
    {
        ScriptedDialogs quiet;
        attivi.crea(fx);
        stato.setRange(0, 438);
        destinazione = cartella(fx, QStringLiteral("Chiavetta"));
    }

    QString root() const { return destinazione + QStringLiteral("/QuotrixArchivi-Backup"); }

    void backupTutto()
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo(kSuccesso);
        EXPECT_TRUE(EseguiBackup(destinazione, true, true, true, &stato));
        EXPECT_EQ(stato.value(), 438);
    }

    void ripristina(const QString& sotto, const QStringList& messaggi = {kRipristinato})
    {
        ScriptedDialogs dialogs;
        for (const QString& m : messaggi)
            dialogs->expectInfo(m);
        EseguiRipristino(root() + QLatin1Char('/') + sotto, &etichetta, &stato);
    }
};

} // namespace

TEST_F(Backup, RoundTripBringsBackEveryRowOfTheThreeDatabases)
{
    const QString sistema = contenuto(attivi.sistema);
    const QString listino = contenuto(attivi.listino);
    const QString progetto = contenuto(attivi.progetto);
    backupTutto();
    EXPECT_EQ(contenuto(root() + "/Sistema/sistema.sdb"), sistema);
    EXPECT_EQ(contenuto(root() + "/Listini/L1/datigenerali.sdb"), listino);
    EXPECT_EQ(contenuto(root() + "/Progetti/P1/progetto.sdb"), progetto);
    EXPECT_EQ(leggiFileMem(root() + "/Listini/L1/Listino.mem").code, "L1");
    EXPECT_EQ(leggiFileMem(root() + "/Progetti/P1/Progetto.mem").code, "P1");
    EXPECT_FALSE(QFileInfo::exists(root() + "/Sistema/superdati.sdb"));
    // The connections are back on the active archives.
    EXPECT_TRUE(DataSistema->Listini.active());
    EXPECT_TRUE(Datagen->Articoli.active());
    EXPECT_TRUE(DataProgetto->Lotti.active());
    EXPECT_TRUE(DataProgePlus->misure.active());

    // The working databases are lost...
    for (const QString& p : {attivi.sistema, attivi.listino, attivi.progetto})
        ASSERT_TRUE(QFile::copy(fx.folder.file("Dati/") + QFileInfo(p).fileName(), p + ".vuoto"));
    {
        ScriptedDialogs quiet;
        ChiudiProgetto();
        Datagen->ZConDati.disconnect();
        DataSistema->ZSistema.disconnect();
    }
    for (const QString& p : {attivi.sistema, attivi.listino, attivi.progetto}) {
        ASSERT_TRUE(QFile::remove(p));
        ASSERT_TRUE(QFile::rename(p + ".vuoto", p));
    }
    ScriptedDialogs quiet;
    DirSistema();
    DaiDirGen();
    DaiDirProge(attivi.progetto);
    EXPECT_EQ(DataProgetto->Lotti.recordCount(), 0);

    // ... and come back one by one.
    ripristina("Sistema", {ripristinatoSopra(attivi.sistema + ".bak")});
    EXPECT_EQ(stato.value(), 100);
    ripristina("Listini/L1", {ripristinatoSopra(attivi.listino + ".bak")});
    ripristina("Progetti/P1", {ripristinatoSopra(attivi.progetto + ".bak")});
    EXPECT_EQ(contenuto(attivi.sistema), sistema);
    EXPECT_EQ(contenuto(attivi.listino), listino);
    EXPECT_EQ(contenuto(attivi.progetto), progetto);
    EXPECT_EQ(etichetta.text(), root() + "/Progetti/P1");
    // The registers had both codes: no row added.
    EXPECT_EQ(righe(attivi.sistema, "listini"), 1);
    EXPECT_EQ(righe(attivi.sistema, "progetti"), 1);
    // The active archives are open again on their restored files.
    EXPECT_EQ(DataSistema->Utente.fieldByName("utente").asString(), "Ing. Bianchi");
    EXPECT_EQ(DataProgetto->Lotti.recordCount(), 1);
    EXPECT_EQ(DataProgetto->ZConproge.database(), attivi.progetto);
    EXPECT_TRUE(DataProgePlus->misure.active());
    EXPECT_TRUE(Datagen->Gruppi.active());
    EXPECT_EQ(Datagen->Gruppi.recordCount(), 2);
}

TEST_F(Backup, RestoringTheOpenActiveArchiveReleasesItAndOpensTheRestoredFile)
{
    backupTutto();
    DataFixture::exec(attivi.listino, "INSERT INTO gruppi (codgruppo) VALUES ('03.C')");
    ripristina("Listini/L1", {ripristinatoSopra(attivi.listino + ".bak")});
    ASSERT_TRUE(Datagen->Gruppi.active());
    EXPECT_EQ(Datagen->Gruppi.recordCount(), 2);
    // Rows written afterwards go into the restored file.
    Datagen->Gruppi.append();
    Datagen->Gruppi.fieldByName("codgruppo").setAsString("04.D");
    Datagen->Gruppi.post();
    EXPECT_EQ(righe(attivi.listino, "gruppi"), 3);
    EXPECT_EQ(DataFixture::scalar(attivi.listino, "SELECT count(*) FROM gruppi WHERE codgruppo = '03.C'"), "0");
}

TEST_F(Backup, RestoreOnAnotherInstallationCreatesTheFolderAndTheRegisterRow)
{
    backupTutto();
    // Another installation: neither the code folders nor the register rows exist.
    {
        ScriptedDialogs quiet;
        ChiudiProgetto();
        Datagen->ZConDati.disconnect();
    }
    ASSERT_TRUE(QDir(fx.folder.file("Listini/L1")).removeRecursively());
    ASSERT_TRUE(QDir(fx.folder.file("Progetti/P1")).removeRecursively());
    DataFixture::exec(attivi.sistema, "DELETE FROM listini; DELETE FROM progetti;");
    {
        ScriptedDialogs quiet;
        DirSistema();
    }
    ripristina("Listini/L1");
    ripristina("Progetti/P1");
    const QString listino = fx.folder.file("Listini/L1/datigenerali.sdb");
    const QString progetto = fx.folder.file("Progetti/P1/progetto.sdb");
    EXPECT_EQ(righe(listino, "elenco"), 3);
    EXPECT_EQ(righe(progetto, "misure"), 2);
    EXPECT_EQ(DataFixture::scalar(attivi.sistema, "SELECT cod || '|' || nome || '|' || percolis FROM listini"),
              "L1|L1|" + listino);
    EXPECT_EQ(DataFixture::scalar(attivi.sistema, "SELECT cod || '|' || nome || '|' || perco FROM progetti"),
              "P1|P1|" + progetto);
    // Restoring again adds no second row.
    ripristina("Listini/L1", {ripristinatoSopra(listino + ".bak")});
    EXPECT_EQ(righe(attivi.sistema, "listini"), 1);
    // The restored project is the active one: both project connections are on it.
    EXPECT_EQ(DataProgetto->ZConproge.database(), progetto);
    EXPECT_EQ(DataProgePlus->ZConnProgePlus.database(), progetto);
    EXPECT_TRUE(DataProgetto->Lotti.active());
}

TEST_F(Backup, CopiesTheActiveArchivesNotWhateverTheConnectionsShow)
{
    // The price-list connection shows another list (a new one just created).
    const QString altro = fx.makePriceList("NUOVO");
    riempiListino(altro, "Altro");
    {
        ScriptedDialogs quiet;
        archivi::setListinoScelto(altro);
        DaiDirGen();
    }
    // The code of the active list comes with blanks around it.
    archivi::setListinoAttivo("  L1 ", archivi::listinoAttivo().percorso);
    ScriptedDialogs dialogs;
    dialogs->expectInfo(kSuccesso);
    EXPECT_TRUE(EseguiBackup(destinazione + "/", false, true, false, &stato));
    EXPECT_EQ(contenuto(root() + "/Listini/L1/datigenerali.sdb"), contenuto(attivi.listino));
    EXPECT_FALSE(QFileInfo::exists(root() + "/Listini/NUOVO"));
    EXPECT_FALSE(QFileInfo::exists(root() + "/Sistema"));
    EXPECT_EQ(stato.value(), 292);
    // The connection on the other list was not touched.
    EXPECT_EQ(Datagen->ZConDati.database(), altro);
    EXPECT_TRUE(Datagen->Gruppi.active());
}

// An earlier backup copy whose write died half way (opened from the backup
// folder by another program, say): the new copy overwrites it with no journal
// of the old one beside it, and it restores as it was copied.
TEST_F(Backup, ABackupOverACopyWithAJournalLeavesNoneBesideTheNewCopy)
{
    backupTutto();
    const QString copia = root() + "/Progetti/P1/progetto.sdb";
    ASSERT_NO_FATAL_FAILURE(giornali::scritturaInterrotta(copia, giornali::scritturaGrande(Genere::Progetto)));
    DataFixture::exec(attivi.progetto, "UPDATE progetto SET COMUNE = 'Comune di Bisenti'");
    backupTutto();
    EXPECT_FALSE(QFileInfo::exists(giornali::giornaleDi(copia)));
    EXPECT_EQ(contenuto(copia), contenuto(attivi.progetto));
    const QString salvato = contenuto(attivi.progetto);
    DataFixture::exec(attivi.progetto, "UPDATE progetto SET COMUNE = 'Comune di Teramo'");
    ripristina("Progetti/P1", {ripristinatoSopra(attivi.progetto + ".bak")});
    EXPECT_EQ(contenuto(attivi.progetto), salvato);
}

TEST_F(Backup, AFolderThatCannotBeMadeFailsTheBackupAndReopensTheArchives)
{
    // The chosen "folder" is a file: the backup root cannot be made in it.
    const QString file = destinazione + "/documento.txt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ScriptedDialogs dialogs;
    dialogs->expectInfo(kErrore);
    EXPECT_FALSE(EseguiBackup(file, true, true, true, &stato));
    EXPECT_EQ(stato.value(), 0);
    EXPECT_TRUE(DataSistema->Listini.active());
    EXPECT_TRUE(Datagen->Articoli.active());
    EXPECT_TRUE(DataProgetto->Lotti.active());
}

TEST_F(Backup, ADatabaseThatCannotBeCopiedIsReportedAndTheOtherPartsFollow)
{
    // A folder stands where the copy of the system database should go.
    ASSERT_TRUE(QDir().mkpath(root() + "/Sistema/sistema.sdb"));
    ScriptedDialogs dialogs;
    dialogs->expectInfo("Files NON copiato. : " + root() + "/Sistema/sistema.sdb\r\n...ERRORE...");
    dialogs->expectInfo(kErrore);
    EXPECT_FALSE(EseguiBackup(destinazione, true, true, true, &stato));
    EXPECT_EQ(stato.value(), 438);
    EXPECT_EQ(contenuto(root() + "/Progetti/P1/progetto.sdb"), contenuto(attivi.progetto));
    EXPECT_TRUE(DataSistema->Listini.active());
}

// The .mem file goes beside its database only once that was copied: never beside
// nothing, never beside an older copy of another file.
TEST_F(Backup, AMemFileIsWrittenOnlyAfterItsDatabaseWasCopied)
{
    // Beside nothing: a folder stands where the copy of the project should go.
    ASSERT_TRUE(QDir().mkpath(root() + "/Progetti/P1/progetto.sdb"));
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Files NON copiato. : " + root() + "/Progetti/P1/progetto.sdb\r\n...ERRORE...");
        dialogs->expectInfo(kErrore);
        EXPECT_FALSE(EseguiBackup(destinazione, false, false, true, &stato));
    }
    EXPECT_FALSE(QFileInfo::exists(root() + "/Progetti/P1/Progetto.mem"));
    ASSERT_TRUE(QDir(root() + "/Progetti/P1/progetto.sdb").removeRecursively());

    // Beside an older copy: the active list is now another file, which cannot be read.
    backupTutto();
    const QByteArray database = byteDi(root() + "/Listini/L1/datigenerali.sdb");
    const QByteArray mem = byteDi(root() + "/Listini/L1/Listino.mem");
    const QString altrove = fx.folder.file("Altrove/datigenerali.sdb");
    archivi::setListinoAttivo("L1", altrove);
    ASSERT_TRUE(scriviFileMem(fileListinoMem(), "L1", altrove));
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Files NON copiato. : " + root() + "/Listini/L1/datigenerali.sdb\r\n...ERRORE...");
        dialogs->expectInfo(kErrore);
        EXPECT_FALSE(EseguiBackup(destinazione, false, true, false, &stato));
    }
    EXPECT_EQ(byteDi(root() + "/Listini/L1/datigenerali.sdb"), database);
    EXPECT_EQ(byteDi(root() + "/Listini/L1/Listino.mem"), mem);
}

TEST_F(Backup, AMissingMemFileFailsTheBackup)
{
    ASSERT_TRUE(QFile::remove(fileListinoMem()));
    ScriptedDialogs dialogs;
    dialogs->expectInfo(kErrore);
    EXPECT_FALSE(EseguiBackup(destinazione, false, true, true, &stato));
    // The parts after the failing one are skipped.
    EXPECT_FALSE(QFileInfo::exists(root() + "/Progetti"));
    EXPECT_TRUE(Datagen->Articoli.active());
}

TEST_F(Backup, NothingTickedOrNoFolder)
{
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo(kSuccesso);
        EXPECT_TRUE(EseguiBackup(destinazione, false, false, false, &stato));
    }
    EXPECT_FALSE(QFileInfo::exists(root() + "/Sistema"));
    ScriptedDialogs dialogs;
    dialogs->expectInfo("Scegli dove copiare");
    dialogs->expectInfo("Scegli la cartella da ripristinare");
    EXPECT_FALSE(EseguiBackup(QString(), true, true, true, &stato));
    EXPECT_FALSE(EseguiRipristino(QString(), &etichetta, &stato));
}

TEST_F(Backup, ARestoreWhoseCopyFailsAddsNoRegisterRowAndClaimsNoSuccess)
{
    backupTutto();
    ASSERT_TRUE(scriviFileMem(root() + "/Listini/L1/Listino.mem", "NUOVO", "C:\\Quotrix\\Listini\\NUOVO"));
    // A folder stands where the restored database should go.
    ASSERT_TRUE(QDir().mkpath(fx.folder.file("Listini/NUOVO/datigenerali.sdb")));
    ScriptedDialogs dialogs;
    dialogs->expectInfo("Files NON copiato. : " + fx.folder.file("Listini/NUOVO/datigenerali.sdb") +
                        "\r\n...ERRORE...");
    dialogs->expectInfo("Non ripristinato: Listino NUOVO (" + fx.folder.file("Listini/NUOVO/datigenerali.sdb") +
                        " è rimasto com'era)");
    EXPECT_FALSE(EseguiRipristino(root() + "/Listini/L1", &etichetta, &stato));
    EXPECT_EQ(righe(attivi.sistema, "listini"), 1);
    EXPECT_NE(stato.value(), 100);
}

TEST_F(Backup, TheCodeOfARestoredMemFileMustBeAPlainFolderName)
{
    backupTutto();
    const QString mem = root() + "/Progetti/P1/Progetto.mem";
    for (const char* codice : {"../../Bin", "", "a/b", "CON"}) {
        ASSERT_TRUE(scriviFileMem(mem, QString::fromUtf8(codice), "x"));
        ScriptedDialogs dialogs;
        dialogs->expectMessageContaining(ui::MessageKind::Information, "Ripristino annullato", ui::Ok);
        EXPECT_FALSE(EseguiRipristino(root() + "/Progetti/P1", &etichetta, &stato)) << codice;
    }
    EXPECT_EQ(righe(attivi.sistema, "progetti"), 1);
    EXPECT_FALSE(QFileInfo::exists(fx.folder.file("Bin/progetto.sdb")));
}

TEST_F(Backup, RestoreFailures)
{
    backupTutto();
    ASSERT_TRUE(QFile::remove(root() + "/Listini/L1/Listino.mem"));
    {
        // The file error ends the restore before anything is copied or closed.
        ScriptedDialogs dialogs;
        // In the program's own words, not the system's.
        dialogs->expectInfo("Impossibile leggere il file \"" + root() +
                            "/Listini/L1/Listino.mem\": File o cartella inesistente\r\n...ERRORE...");
        EXPECT_FALSE(EseguiRipristino(root() + "/Listini/L1", &etichetta, &stato));
        EXPECT_TRUE(Datagen->ZConDati.connected());
    }
    ScriptedDialogs dialogs;
    dialogs->expectInfo("La cartella non contiene il Backup");
    EXPECT_FALSE(EseguiRipristino(root(), &etichetta, &stato));
    EXPECT_EQ(stato.value(), 100);
}

// The system database's connection may be closed already, for instance after it
// failed to open; the system copy opens it again all the same.
TEST_F(Backup, RestoringTheSystemOverADamagedDatabaseOpensTheRegistersAgain)
{
    backupTutto();
    {
        ScriptedDialogs quiet;
        DataSistema->ZSistema.disconnect();
    }
    QFile danneggiato(attivi.sistema);
    ASSERT_TRUE(danneggiato.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(danneggiato.write(QByteArray(4096, '\x5A')), 4096);
    danneggiato.close();

    ripristina("Sistema", {ripristinatoSopra(attivi.sistema + ".bak")});
    EXPECT_EQ(contenuto(attivi.sistema), contenuto(root() + "/Sistema/sistema.sdb"));
    EXPECT_TRUE(DataSistema->ZSistema.connected());
    EXPECT_TRUE(DataSistema->Listini.active());
    EXPECT_TRUE(DataSistema->Progetti.active());
    EXPECT_EQ(DataSistema->Utente.fieldByName("utente").asString(), "Ing. Bianchi");
}

TEST_F(Backup, BackingUpTheSystemOpensItAgainAlsoWhenItWasClosed)
{
    {
        ScriptedDialogs quiet;
        DataSistema->ZSistema.disconnect();
    }
    ScriptedDialogs dialogs;
    dialogs->expectInfo(kSuccesso);
    EXPECT_TRUE(EseguiBackup(destinazione, true, false, false, &stato));
    EXPECT_EQ(contenuto(root() + "/Sistema/sistema.sdb"), contenuto(attivi.sistema));
    EXPECT_TRUE(DataSistema->ZSistema.connected());
    EXPECT_TRUE(DataSistema->Listini.active());
}

TEST_F(Backup, AFolderWithSeveralDatabasesRestoresOnlyTheSystem)
{
    backupTutto();
    const QString misto = cartella(fx, "Misto");
    ASSERT_TRUE(QFile::copy(root() + "/Sistema/sistema.sdb", misto + "/sistema.sdb"));
    ASSERT_TRUE(QFile::copy(fx.folder.file("Dati/progetto.sdb"), misto + "/progetto.sdb"));
    const QString progetto = contenuto(attivi.progetto);
    ScriptedDialogs dialogs;
    dialogs->expectInfo(ripristinatoSopra(attivi.sistema + ".bak"));
    EXPECT_TRUE(EseguiRipristino(misto, &etichetta, &stato));
    EXPECT_EQ(contenuto(attivi.progetto), progetto);
}

TEST(CopiaArchivio, MakesTheMissingFoldersAndTellsWhetherTheCopyWorked)
{
    DataFixture fx;
    const QString base = fx.folder.file("Copia");
    const QString origine = fx.folder.file("Dati/sistema.sdb");
    ScriptedDialogs dialogs;
    EXPECT_TRUE(CopiaArchivio(base, base + "/a", base + "/a/b", base + "/a/b/s.sdb", origine));
    EXPECT_EQ(contenuto(base + "/a/b/s.sdb"), contenuto(origine));
    // Overwrites an earlier copy.
    EXPECT_TRUE(CopiaArchivio(base, base, base, base + "/a/b/s.sdb", origine));
    dialogs->expectInfo("Files NON copiato. : " + base + "/manca.sdb\r\n...ERRORE...");
    EXPECT_FALSE(CopiaArchivio(base, base, base, base + "/manca.sdb", base + "/nessuno.sdb"));
    // A folder whose parent is missing cannot be made.
    try {
        CopiaArchivio(base, base + "/x/y", base + "/x/y", base + "/x/y/s.sdb", origine);
        ADD_FAILURE() << "no error";
    } catch (const qx::Error& e) {
        EXPECT_EQ(e.message(), "Non Posso Creare : " + base + "/x/y");
    }
}

TEST(RadiceBackup, InsideTheChosenFolderNeverBesideIt)
{
    EXPECT_EQ(RadiceBackup("/media/chiavetta"), "/media/chiavetta/QuotrixArchivi-Backup");
    EXPECT_EQ(RadiceBackup("/media/chiavetta/"), "/media/chiavetta/QuotrixArchivi-Backup");
    EXPECT_EQ(RadiceBackup("E:\\"), "E:\\QuotrixArchivi-Backup");
    EXPECT_EQ(RadiceBackup("/"), "/QuotrixArchivi-Backup");
}

// ---- damaged or wrong files in the backup

namespace {

// One archive of a backup tree and the working file it is restored over.
struct Parte {
    const char* nome;   // in the closing message
    Genere genere;
    const char* sotto;  // folder of the backup tree
    const char* file;
    const char* target; // in the program folder
};

const Parte kParti[] = {
    {"Sistema", Genere::Sistema, "Sistema", "sistema.sdb", "Bin/sistema.sdb"},
    {"Listino L1", Genere::Listino, "Listini/L1", "datigenerali.sdb", "Listini/L1/datigenerali.sdb"},
    {"Progetto P1", Genere::Progetto, "Progetti/P1", "progetto.sdb", "Progetti/P1/progetto.sdb"},
    // Not the active project, and not in the register.
    {"Progetto P2", Genere::Progetto, "Progetti/P2", "progetto.sdb", "Progetti/P2/progetto.sdb"},
};

void PrintTo(const Parte& p, std::ostream* os)
{
    *os << p.nome;
}

const char* genereDi(Genere g)
{
    return g == Genere::Sistema ? "di sistema" : g == Genere::Listino ? "di Listino" : "di Progetto";
}

// The backup tree of Backup, with the project P2 beside P1: in the program folder
// too, but not in the register.
struct RipristinoDifettoso : Backup {
    QString p2;

    void SetUp() override
    {
        Backup::SetUp();
        backupTutto();
        p2 = fx.makeProject("P2");
        riempiProgetto(p2);
        DataFixture::exec(p2, "UPDATE progetto SET DESCRIZ1 = 'Palestra'");
        QDir().mkpath(root() + "/Progetti/P2");
        ASSERT_TRUE(QFile::copy(p2, root() + "/Progetti/P2/progetto.sdb"));
        ASSERT_TRUE(scriviFileMem(root() + "/Progetti/P2/Progetto.mem", "P2", "C:\\Quotrix\\Progetti\\P2\\progetto.sdb"));
    }

    // The working file of a part changed after the backup, so that a restore shows.
    void cambiaDopoIlBackup(const Parte& p)
    {
        const QString t = fx.folder.file(p.target);
        ScriptedDialogs quiet;
        switch (p.genere) {
        case Genere::Sistema: DataFixture::exec(t, "UPDATE utente SET utente = 'Geom. Rossi'"); break;
        case Genere::Listino: DataFixture::exec(t, "UPDATE gruppi SET titolo = 'Scavi e rinterri'"); break;
        case Genere::Progetto: DataFixture::exec(t, "UPDATE progetto SET COMUNE = 'Comune di Bisenti'"); break;
        }
    }

    // Every file of the folder of the working file, with its bytes.
    std::map<QString, QByteArray> cartellaDi(const Parte& p) const
    {
        std::map<QString, QByteArray> out;
        const QString dir = QFileInfo(fx.folder.file(p.target)).path();
        for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            out[f] = byteDi(dir + "/" + f);
        return out;
    }

    // The active archives are open on their working files as before.
    void archiviApertiComePrima()
    {
        EXPECT_TRUE(DataSistema->Utente.active());
        EXPECT_EQ(DataSistema->Listini.recordCount(), 1);
        EXPECT_EQ(DataSistema->Progetti.recordCount(), 1);
        EXPECT_TRUE(Datagen->ZConDati.connectedTo(attivi.listino));
        EXPECT_EQ(Datagen->Gruppi.recordCount(), 2);
        EXPECT_TRUE(DataProgetto->ZConproge.connectedTo(attivi.progetto));
        EXPECT_TRUE(DataProgePlus->ZConnProgePlus.connectedTo(attivi.progetto));
        EXPECT_EQ(DataProgetto->Lotti.recordCount(), 1);
    }
};

struct RipristinoDanneggiato : RipristinoDifettoso, ::testing::WithParamInterface<std::tuple<Parte, Danno>> {};

} // namespace

// A damaged file, or one of another kind, is refused before anything of its part
// is replaced: the working file keeps every byte, the register every row.
TEST_P(RipristinoDanneggiato, IsRefusedAndNothingOfItsPartIsReplaced)
{
    const auto [parte, danno] = GetParam();
    const QString sorgente = root() + "/" + parte.sotto + "/" + parte.file;
    const QString target = fx.folder.file(parte.target);
    danneggia(fx, sorgente, parte.genere, danno);
    const QByteArray sorgentePrima = byteDi(sorgente);
    const auto cartellaPrima = cartellaDi(parte);
    const QString righePrima = contenuto(target);
    const QString sistemaPrima = contenuto(attivi.sistema);
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Il file " + sorgente + " non è un archivio " + genereDi(parte.genere) + " integro:\r\n" +
                            difettoAtteso(parte.genere, danno) + "\r\n\r\nNon ripristinato: " + parte.nome + " (" + target +
                            " è rimasto com'era)");
        EXPECT_FALSE(EseguiRipristino(root() + "/" + parte.sotto, &etichetta, &stato));
    }
    EXPECT_EQ(cartellaDi(parte), cartellaPrima) << "no file of the folder changed, none added";
    EXPECT_EQ(contenuto(target), righePrima);
    EXPECT_EQ(contenuto(attivi.sistema), sistemaPrima);
    EXPECT_EQ(byteDi(sorgente), sorgentePrima);
    EXPECT_NE(stato.value(), 100);
    archiviApertiComePrima();
}

INSTANTIATE_TEST_SUITE_P(Parti, RipristinoDanneggiato, ::testing::Combine(::testing::ValuesIn(kParti), ::testing::ValuesIn(kDanni)),
                         [](const auto& info) { return nomeCaso(std::get<0>(info.param).nome, std::get<1>(info.param)); });

// A sound file replaces the working one whole, and the file it replaces is kept
// beside it, every byte.
TEST_F(RipristinoDifettoso, TheReplacedFileIsKeptBesideTheRestoredOne)
{
    for (const Parte& parte : kParti) {
        SCOPED_TRACE(parte.nome);
        const QString sorgente = root() + "/" + parte.sotto + "/" + parte.file;
        const QString target = fx.folder.file(parte.target);
        cambiaDopoIlBackup(parte);
        const QByteArray sostituito = byteDi(target);
        ripristina(parte.sotto, {ripristinatoSopra(target + ".bak")});
        EXPECT_EQ(byteDi(target), byteDi(sorgente));
        EXPECT_EQ(byteDi(target + ".bak"), sostituito);
        // A second restore keeps the second file replaced too.
        cambiaDopoIlBackup(parte);
        const QByteArray secondo = byteDi(target);
        ripristina(parte.sotto, {ripristinatoSopra(target + ".2.bak")});
        EXPECT_EQ(byteDi(target + ".bak"), sostituito);
        EXPECT_EQ(byteDi(target + ".2.bak"), secondo);
    }
    // P2 came into the register with its restore.
    EXPECT_EQ(DataFixture::scalar(attivi.sistema, "SELECT perco FROM progetti WHERE cod = 'P2'"), p2);
    EXPECT_TRUE(DataProgetto->ZConproge.connectedTo(attivi.progetto));
    EXPECT_EQ(DataProgetto->Lotti.recordCount(), 1);
}

// ---- a journal left by a write that died half way

// A project that no connection has open (not the active one) and whose write died
// half way. Its journal is part of it: the copy kept holds the file as it would
// open, rolled back; the restored file has no journal of the other beside it and
// opens as the backup holds it, every row. A journal left where the file is gone
// belongs to nothing and goes too.
TEST_F(RipristinoDifettoso, AJournalLeftByAWriteThatDiedGoesWithTheReplacedFileOnly)
{
    const Parte& parte = kParti[3];
    const QString sorgente = root() + "/" + parte.sotto + "/" + parte.file;
    const QString target = fx.folder.file(parte.target);
    const struct {
        const char* caso;
        bool fileRimasto; // else the file was taken away, its journal left behind
    } casi[] = {{"file con il giornale", true}, {"giornale senza file", false}};
    const QString originale = fx.folder.file("P2-originale.sdb");
    ASSERT_TRUE(QFile::copy(target, originale));
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        for (const QString& f : QDir(QFileInfo(target).path()).entryList({"progetto.sdb.*"}, QDir::Files)) {
            ASSERT_TRUE(QFile::remove(QFileInfo(target).path() + "/" + f));
        }
        if (!QFileInfo::exists(target)) {
            ASSERT_TRUE(QFile::copy(originale, target));
        }
        cambiaDopoIlBackup(parte);
        const QString comeSiApriva = contenuto(target);
        ASSERT_NO_FATAL_FAILURE(giornali::scritturaInterrotta(target, giornali::scritturaGrande(parte.genere)));
        if (!c.fileRimasto) {
            ASSERT_TRUE(QFile::remove(target));
        }
        {
            ScriptedDialogs dialogs;
            dialogs->expectMessageContaining(ui::MessageKind::Information, kRipristinato, ui::Ok);
            EXPECT_TRUE(EseguiRipristino(root() + "/" + parte.sotto, &etichetta, &stato));
        }
        EXPECT_FALSE(QFileInfo::exists(giornali::giornaleDi(target)));
        EXPECT_EQ(contenuto(target), contenuto(sorgente));
        EXPECT_EQ(QFileInfo::exists(target + ".bak"), c.fileRimasto);
        if (c.fileRimasto) {
            EXPECT_FALSE(QFileInfo::exists(giornali::giornaleDi(target + ".bak")));
            EXPECT_EQ(contenuto(target + ".bak"), comeSiApriva);
        }
        // The program opens the restored project as the backup holds it.
        ScriptedDialogs quiet;
        DaiDirProge(target);
        EXPECT_EQ(DataProgetto->Misure.recordCount(), 2);
        EXPECT_DOUBLE_EQ(DataProgetto->Totarti.fieldByName("tot_arti_i").asFloat(), 102);
        EXPECT_EQ(contenuto(target), contenuto(sorgente));
        DaiDirProge(attivi.progetto);
    }
}
