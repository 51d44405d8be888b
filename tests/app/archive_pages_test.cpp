// The three archive pages on the main window: their controls under their names,
// and the handlers driven through them.

#include "archive_support.h"
#include "support/damaged_archives.h"
#include "support/dialog_script.h"

#include "app/archive_backup.h"
#include "app/archive_conversion.h"
#include "app/archive_pages.h"
#include "app/backup_page.h"
#include "app/dbf_conversion_page.h"
#include "app/quotrix_main_window.h"
#include "app/register_pages.h"
#include "app/riconversione_page.h"
#include "data/captions.h"
#include "platform/ui/tab_page.h"
#include "data/data_modules.h"
#include "platform/ui/check_group.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/directory_edit.h"
#include "platform/ui/frame_controls.h"
#include "platform/ui/radio_group.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

using namespace archivi;

namespace {

// Each test gets a fresh program folder, a main window with its register and archive pages built,
// and the active system database, price list and project filled with the rows of
// archive_support.h. The pages are reached through the window's accessor functions, so the tests
// drive the same objects the user would.
class PagineArchivi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptedDialogs quiet;
        // The system database is made before the window exists; attivi.crea below makes it again
        // with the price list and project, writes their .mem files and opens all three.
        fx.makeSystem();
        window = std::make_unique<TQuotrixF>();
        buildRegisterPages(*window);
        // Built after the register pages; EachTabHasItsTitleBarAndItsPageOnce calls this again to
        // check that a second call adds no page.
        buildArchivePages(*window);
        attivi.crea(fx);
    }
    // The window goes first, while fx and attivi still hold the files and connections its pages
    // were built on.
    void TearDown() override { window.reset(); }

    BackupPage& backup() { return *backupPage(*window); }

    // The backup of the active project: its folder in the backup tree.
    QString backupDelProgetto()
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Copia Files effettuata con successo");
        // The three flags pick system, price list and project in that order, so only the project
        // is copied here, with no progress bar; the returned P1 folder is where that copy lands.
        EXPECT_TRUE(EseguiBackup(cartella(fx, "Chiavetta"), false, false, true, nullptr));
        return fx.folder.file("Chiavetta/QuotrixArchivi-Backup/Progetti/P1");
    }

    // "Restore" chosen and the folder picked in its box, as the user does.
    void scegliDaRipristinare(const QString& dir)
    {
        // Item 1 of RadioGroup13 is the restore side, which shows Panel166 and hides Panel164.
        backup().RadioGroup13->clickItem(1);
        ScriptedDialogs dialogs;
        // Answers the folder box that DirectoryEdit5's button opens with dir.
        dialogs->expectFolder(dir);
        backup().DirectoryEdit5->clickButton();
    }
    RiconversionePage& riconversione() { return *riconversionePage(*window); }
    DbfConversionPage& dbf() { return *dbfConversionPage(*window); }

    DataFixture fx;
    std::unique_ptr<TQuotrixF> window;
    ArchiviAttivi attivi;
};

// False when either widget is null, so a missing control fails the expectation instead of
// crashing.
bool contiene(QWidget* esterno, QWidget* interno)
{
    return esterno && interno && esterno->isAncestorOf(interno);
}

} // namespace

TEST_F(PagineArchivi, EachTabHasItsTitleBarAndItsPageOnce)
{
    // Each tab's title-bar panel name and caption, leading blanks and doubled spaces included,
    // since the caption is compared exactly.
    struct Caso {
        ui::TabSheet* sheet;
        const char* titleBar;
        const char* caption;
    } casi[] = {{window->TabSheet8, "Panel80", "          Menu File - Backup e Restore Archivi"},
                {window->TabSheet6, "Panel71", "            Menu File -  Converti da precedenti versioni"},
                {window->TabSheet3, "Panel66", "          Menu File - Converti Archivi da DBF a SQLite"}};
    for (const Caso& c : casi) {
        ui::TabPage* page = ui::TabPage::of(c.sheet);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleBar()->objectName(), c.titleBar);
        EXPECT_EQ(page->titleBar()->caption(), QString::fromUtf8(c.caption));
    }
    // Only the backup tab offers help here, and the DBF tab is hidden from the tab bar.
    EXPECT_TRUE(ui::TabPage::of(window->TabSheet8)->hasHelp());
    EXPECT_FALSE(ui::TabPage::of(window->TabSheet3)->hasHelp());
    EXPECT_FALSE(window->TabSheet3->tabVisible());
    // A second build must reuse the existing BackupPage: same pointer, and one BackupPage under
    // the window.
    BackupPage* prima = backupPage(*window);
    buildArchivePages(*window);
    EXPECT_EQ(backupPage(*window), prima);
    EXPECT_EQ(window->findChildren<BackupPage*>().size(), 1);
}

TEST_F(PagineArchivi, BackupThenRestoreThroughThePage)
{
    BackupPage& p = backup();
    // Neither side's panel shows until a side is chosen in RadioGroup13.
    EXPECT_TRUE(p.Panel164->isHidden());
    EXPECT_TRUE(p.Panel166->isHidden());
    // The paths in use sit in the backup panel and are filled when the tab is entered.
    EXPECT_TRUE(contiene(p.Panel164, p.Label204));
    EXPECT_EQ(p.Label204, captions::label("Label204"));
    // Entering the tab fills the path labels; Label212 shows the active price list's file.
    TabSheet8Enter();
    EXPECT_EQ(p.Label212->text(), attivi.listino);

    p.RadioGroup13->clickItem(0);
    EXPECT_FALSE(p.Panel164->isHidden());
    EXPECT_TRUE(p.Panel166->isHidden());
    const QString dest = cartella(fx, "Chiavetta");
    // Setting the directory is echoed in Label200 without any button being pressed.
    p.DirectoryEdit3->setDirectory(dest);
    EXPECT_EQ(p.Label200->text(), dest);
    for (int i = 0; i < 3; ++i)
        p.CheckGroup1->clickItem(i);
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Copia Files effettuata con successo");
        p.SpeedButton23->click();
    }
    // After a successful backup the page resets: every tick cleared, Status1 back to 0 and the
    // destination emptied.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(p.CheckGroup1->checked(i));
    EXPECT_EQ(p.Status1->value(), 0);
    EXPECT_TRUE(p.DirectoryEdit3->directory().isEmpty());
    const QString root = dest + "/QuotrixArchivi-Backup";
    EXPECT_EQ(contenuto(root + "/Progetti/P1/progetto.sdb"), contenuto(attivi.progetto));

    p.RadioGroup13->clickItem(1);
    EXPECT_TRUE(p.Panel164->isHidden());
    EXPECT_FALSE(p.Panel166->isHidden());
    // Adds a third group to the backup copy only: the working list has the two groups of
    // riempiListino, so 3 rows after the restore proves the copy replaced it, and Gruppi reporting
    // 3 proves its connection was reopened on the restored file.
    DataFixture::exec(root + "/Listini/L1/datigenerali.sdb", "INSERT INTO gruppi (codgruppo) VALUES ('99')");
    p.DirectoryEdit5->setDirectory(root + "/Listini/L1");
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Ripristino effettuato con successo\r\nIl file sostituito è conservato in " + attivi.listino +
                            ".bak");
        p.SpeedButton28->click();
    }
    // After the restore Label205 shows the folder restored from, and Status2 ends at 100.
    EXPECT_EQ(p.Label205->text(), root + "/Listini/L1");
    EXPECT_EQ(p.Status2->value(), 100);
    EXPECT_EQ(righe(attivi.listino, "gruppi"), 3);
    EXPECT_EQ(Datagen->Gruppi.recordCount(), 3);
}

// The backup of the active project cut short, picked and restored as the user
// does: refused, and the working project keeps every byte.
TEST_F(PagineArchivi, ADamagedBackupPickedOnThePageIsRefused)
{
    BackupPage& p = backup();
    const QString backupP1 = backupDelProgetto();
    // The backup copy is truncated; the working project's bytes are taken before the restore to
    // compare against.
    danni::danneggia(fx, backupP1 + "/progetto.sdb", danni::Genere::Progetto, danni::Danno::Troncato);
    const QByteArray prima = danni::byteDi(attivi.progetto);
    scegliDaRipristinare(backupP1);
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Il file " + backupP1 + "/progetto.sdb non è un archivio di Progetto integro:\r\n"
                            "database disk image is malformed\r\n\r\nNon ripristinato: Progetto P1 (" +
                            attivi.progetto + " è rimasto com'era)");
        p.SpeedButton28->click();
    }
    // Refused: the working file is byte-identical, no .bak was made, and the project connection
    // still shows its single lotti row.
    EXPECT_EQ(danni::byteDi(attivi.progetto), prima);
    EXPECT_FALSE(QFileInfo::exists(attivi.progetto + ".bak"));
    EXPECT_EQ(DataProgetto->Lotti.recordCount(), 1);
}

// A sound backup of the active project from an earlier version, without the
// tables contabilita and riparti, picked and restored on the page: not called a
// success, but told to be converted, the copy kept named; "Riconversione" then
// makes it whole.
TEST_F(PagineArchivi, ABackupLackingTablesIsRestoredAndToldToBeConverted)
{
    BackupPage& p = backup();
    const QString backupP1 = backupDelProgetto();
    // The backup copy loses both tables while staying a readable database; the working copy gets a
    // different COMUNE so the .bak can be told from the restored file.
    DataFixture::exec(backupP1 + "/progetto.sdb", "DROP TABLE contabilita; DROP TABLE riparti;");
    DataFixture::exec(attivi.progetto, "UPDATE progetto SET COMUNE = 'Comune di Bisenti'");
    const QByteArray sostituito = danni::byteDi(attivi.progetto);
    scegliDaRipristinare(backupP1);
    {
        ScriptedDialogs dialogs;
        // The project's pages try the restored file, as at any opening.
        dialogs->expectMessageContaining(ui::MessageKind::Information, "contabilita", ui::Ok);
        dialogs->expectInfo("Ripristinato: Progetto P1, ma mancano le tabelle contabilita, riparti: è un archivio di una "
                            "versione precedente e le sue pagine non si aprono.\r\nConvertilo con \"Riconversione\" "
                            "(Riconversione Versioni Precedenti) prima di usarlo.\r\nIl file sostituito è conservato in " +
                            attivi.progetto + ".bak");
        p.SpeedButton28->click();
    }
    EXPECT_EQ(danni::byteDi(attivi.progetto), danni::byteDi(backupP1 + "/progetto.sdb"));
    EXPECT_EQ(danni::byteDi(attivi.progetto + ".bak"), sostituito);
    EXPECT_EQ(p.Status2->value(), 100);

    // The conversion brings the missing tables back, every row kept.
    DataFixture::exec(attivi.sistema, QStringLiteral("UPDATE progetti SET perco = '%1'").arg(attivi.progetto));
    DataSistema->Progetti.refresh();
    ASSERT_TRUE(DataSistema->Progetti.locate("cod", db::Value("P1")));
    RiconversionePage& r = riconversione();
    r.RadioGroup10->clickItem(1);
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Procedo con la conversione del Progetto P1?", ui::Yes).withDefault(ui::No);
        // The restore already kept progetto.sdb.bak, so this conversion keeps its replaced file as
        // .2.bak.
        dialogs->expectInfo("Conversione Progetto conclusa !!!\r\nIl file sostituito è conservato in " +
                            attivi.progetto + ".2.bak");
        r.SpeedButton68->click();
    }
    // contabilita comes back empty, both misure rows stay, and COMUNE is 'Comune di Àrsita' from
    // the backup, not the Bisenti value the restore replaced.
    EXPECT_EQ(righe(attivi.progetto, "contabilita"), 0);
    EXPECT_EQ(righe(attivi.progetto, "misure"), 2);
    EXPECT_EQ(DataFixture::scalar(attivi.progetto, "SELECT COMUNE FROM progetto"), "Comune di Àrsita");
    EXPECT_TRUE(ProgettoAperto(attivi.progetto));
}

// A register row whose progetto.sdb is in fact a price list: the conversion of
// the project refuses it before anything is emptied.
TEST_F(PagineArchivi, RiconversioneRefusesAFileOfAnotherKind)
{
    const QString falso = fx.folder.file("Progetti/P2/progetto.sdb");
    QDir().mkpath(fx.folder.file("Progetti/P2"));
    // A copy of the active price list stands as P2's progetto.sdb, registered as an ordinary
    // project row.
    ASSERT_TRUE(QFile::copy(attivi.listino, falso));
    DataFixture::exec(attivi.sistema, QStringLiteral("INSERT INTO progetti (cod, nome, perco, contabilit) VALUES "
                                                     "('P2', 'Palestra comunale', '%1', 'N')")
                                          .arg(falso));
    DataSistema->Progetti.refresh();
    ASSERT_TRUE(DataSistema->Progetti.locate("cod", db::Value("P2")));
    const QByteArray prima = danni::byteDi(falso);
    // The model project under Dati must also keep its bytes.
    const QString modello = fx.folder.file("Dati/progetto.sdb");
    const QByteArray modelloPrima = danni::byteDi(modello);
    RiconversionePage& r = riconversione();
    r.RadioGroup10->clickItem(1);
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Procedo con la conversione del Progetto P2?", ui::Yes);
        dialogs->expectInfo("Il file " + falso + " non è un archivio di Progetto integro:\r\nno such table: progetto\r\n"
                            "Conversione annullata");
        r.SpeedButton68->click();
    }
    EXPECT_EQ(danni::byteDi(falso), prima);
    // The three elenco rows of riempiListino are still there, and no .bak was written.
    EXPECT_EQ(righe(falso, "elenco"), 3);
    EXPECT_EQ(danni::byteDi(modello), modelloPrima);
    EXPECT_FALSE(QFileInfo::exists(falso + ".bak"));
}

TEST_F(PagineArchivi, TheFailedBackupStillResetsThePage)
{
    BackupPage& p = backup();
    p.RadioGroup13->clickItem(0);
    ScriptedDialogs dialogs;
    // No destination chosen: the backup stops on this message, yet the tick on item 1 is cleared
    // all the same.
    dialogs->expectInfo("Scegli dove copiare");
    p.CheckGroup1->clickItem(1);
    p.SpeedButton23->click();
    EXPECT_FALSE(p.CheckGroup1->checked(1));
    // A restore with no folder chosen stops on its own message.
    dialogs->expectInfo("Scegli la cartella da ripristinare");
    p.SpeedButton28->click();
}

TEST_F(PagineArchivi, ConversionPanelsAndTheSystemButton)
{
    RiconversionePage& p = riconversione();
    // BitBtn11 shows only for item 2, the system conversion, together with ListBox8 and Label279,
    // while Panel230 hides.
    EXPECT_TRUE(p.BitBtn11->isHidden());
    p.RadioGroup10->clickItem(2);
    EXPECT_FALSE(p.BitBtn11->isHidden());
    EXPECT_FALSE(p.ListBox8->isHidden());
    EXPECT_FALSE(p.Label279->isHidden());
    EXPECT_TRUE(p.Panel230->isHidden());
    // Choosing the price list leaves the log where it is.
    p.RadioGroup10->clickItem(0);
    // Item 0 shows Panel230 and hides the project panel and the system button.
    EXPECT_FALSE(p.Panel230->isHidden());
    EXPECT_TRUE(p.Panel231->isHidden());
    EXPECT_TRUE(p.BitBtn11->isHidden());
    EXPECT_FALSE(p.ListBox8->isHidden());
    EXPECT_EQ(p.DBGrid29->dataSource(), &DataSistema->DListini);
    EXPECT_EQ(p.DBGrid13->dataSource(), &DataSistema->DProgetti);

    p.RadioGroup10->clickItem(2);
    {
        ScriptedDialogs dialogs;
        // Answered No: nothing is converted and the button stays visible.
        dialogs->expectConfirmation("Procedo con la conversione dell'archivio sistema?", ui::No);
        p.BitBtn11->click();
        EXPECT_FALSE(p.BitBtn11->isHidden());
    }
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Procedo con la conversione dell'archivio sistema?", ui::Yes);
        dialogs->expectInfo("Conversione archivio sistema conclusa !!!\r\nIl file sostituito è conservato in " +
                            attivi.sistema + ".bak");
        p.BitBtn11->click();
    }
    // After the system conversion its button, label and list are hidden, and Progetti is open
    // again.
    EXPECT_TRUE(p.BitBtn11->isHidden());
    EXPECT_TRUE(p.Label279->isHidden());
    EXPECT_TRUE(p.ListBox8->isHidden());
    EXPECT_TRUE(QFileInfo::exists(attivi.sistema + ".bak"));
    EXPECT_TRUE(DataSistema->Progetti.active());

    // The project of the register's current row, with its lists.
    DataFixture::exec(attivi.sistema, QStringLiteral("UPDATE progetti SET perco = '%1'").arg(attivi.progetto));
    DataSistema->Progetti.refresh();
    p.RadioGroup10->clickItem(1);
    // Item 1 shows the project panel, Panel231.
    EXPECT_FALSE(p.Panel231->isHidden());
    ScriptedDialogs dialogs;
    dialogs->expectConfirmation("Procedo con la conversione del Progetto P1?", ui::Yes);
    dialogs->expectInfo("Conversione Progetto conclusa !!!\r\nIl file sostituito è conservato in " + attivi.progetto +
                        ".bak");
    p.SpeedButton68->click();
    // The two lists run in step: ListBox4 starts with DATI, ListBox6 with P1, and they hold as
    // many lines.
    EXPECT_EQ(p.ListBox4->item(0)->text(), "DATI");
    EXPECT_EQ(p.ListBox6->item(0)->text(), "P1");
    EXPECT_EQ(p.ListBox6->count(), p.ListBox4->count());
}

TEST_F(PagineArchivi, TheDbfPageConvertsForTheKindChosenWhenConverting)
{
    DbfConversionPage& p = dbf();
    // Label223 shows **** until a folder is chosen.
    EXPECT_EQ(p.Label223->text(), "****");
    EXPECT_EQ(p.SpeedButton54->hint(), "Conversione Aziende");
    const QString dir = fx.folder.file("Vecchi/REG2003");
    copiaCartella(QStringLiteral(QX_TEST_DATA_DIR "/dbf/listino1"), dir);
    // The folder chosen before the kind: the name is the project's.
    p.DirectoryEdit1->setDirectory(dir);
    EXPECT_EQ(p.Label223->text(), dir + "/progetto.sdb");
    {
        // "Converto i Dati di Sistema" alone chooses nothing.
        p.CheckBox1->setChecked(true);
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Devi scegliere cosa convertire!");
        dialogs->expectInfo("Elaborazione finita");
        // The missing choice is reported, the run still ends with its closing message, and no
        // database is made.
        p.SpeedButton54->click();
        EXPECT_FALSE(QFileInfo::exists(dir + "/progetto.sdb"));
    }
    // Item 0 of RadioG1 chooses the price list; the target name follows the kind chosen when
    // converting, so Label223 reads datigenerali.sdb afterwards and no progetto.sdb appears.
    p.RadioG1->clickItem(0);
    ScriptedDialogs dialogs;
    dialogs->expectInfo("Elaborazione finita");
    p.SpeedButton54->click();
    EXPECT_EQ(p.Label223->text(), dir + "/datigenerali.sdb");
    // The fixture's DBF price list gives 6 elenco rows; the two lists hold 2 and 3 lines, and the
    // progress bar and Label227 stop at the last table's last record, 3 of 3.
    EXPECT_EQ(righe(dir + "/datigenerali.sdb", "elenco"), 6);
    EXPECT_FALSE(QFileInfo::exists(dir + "/progetto.sdb"));
    EXPECT_EQ(p.ListBox2->count(), 2);
    EXPECT_EQ(p.ListBox7->count(), 3);
    EXPECT_EQ(p.ProgressBar7->value(), p.ProgressBar7->maximum());
    EXPECT_EQ(p.Label227->text(), "Elaborazione Tabella :  'Gruppi', record 3/3 fatto...");
    // A new folder clears the lists.
    p.DirectoryEdit1->setDirectory(fx.folder.path());
    EXPECT_EQ(p.ListBox2->count(), 0);
    EXPECT_EQ(p.ListBox7->count(), 0);
}
