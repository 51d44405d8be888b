// Conversion of old dBase archives: the fixtures were written by an independent
// writer (Debian's python3-dbf, tests/data/dbf/make_fixtures.py) in the Western
// code page, with memo files, deleted records, dates, logicals and numbers.

#include "archive_support.h"
#include "support/dialog_script.h"
#include "support/killed_write.h"

#include "app/dbf_conversion.h"
#include "data/data_modules.h"
#include "data/dbf_modules.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

using namespace archivi;

namespace {

// The closing message of a conversion that ran to its end; converti expects only this unless it is
// given other messages.
const QString kFine = QStringLiteral("Elaborazione finita");

QString fixture(const char* nome)
{
    // QX_TEST_DATA_DIR is a string literal joined to "/dbf/" at compile time; nome is read as
    // Latin-1.
    return QStringLiteral(QX_TEST_DATA_DIR "/dbf/") + QString::fromLatin1(nome);
}

QStringList testi(const QListWidget& l)
{
    QStringList out;
    for (int i = 0; i < l.count(); ++i)
        out << l.item(i)->text();
    return out;
}

// ConvertiDBF reports through the widgets in ControlliDBF. lb2 gets the converted tables, lb7 the
// errors, l223 the target database, l228 a "done of total" count, l226 the last table handled, and
// p7 the progress.
struct ConversioneDBF : ::testing::Test {
    DataFixture fx;
    ArchiviAttivi attivi;
    // l223 starts with a placeholder, so a test can see that the conversion sets the target path
    // itself.
    QLabel l223{"****"}, l226, l227, l228, l230;
    QProgressBar p2, p7;
    QListWidget lb2, lb3, lb7;
    ControlliDBF c;

    void SetUp() override
    {
        ScriptedDialogs quiet;
        attivi.crea(fx);
        // c holds only pointers. The widgets are members of the same fixture, so they outlive
        // every ConvertiDBF call made through it.
        c.Label223 = &l223;
        c.Label226 = &l226;
        c.Label227 = &l227;
        c.Label228 = &l228;
        c.Label230 = &l230;
        c.ProgressBar2 = &p2;
        c.ProgressBar7 = &p7;
        c.ListBox2 = &lb2;
        c.ListBox3 = &lb3;
        c.ListBox7 = &lb7;
    }

    // A copy of a fixture folder under a name of the test's choice.
    QString vecchiArchivi(const char* sorgente, const QString& nome)
    {
        // The folder's last name becomes the code in the register: "REG2003" is registered as cod
        // REG2003.
        const QString dir = fx.folder.file(QStringLiteral("Vecchi/") + nome);
        copiaCartella(fixture(sorgente), dir);
        return dir;
    }

    // The choice is 0 for a price list, 1 for a project and -1 for nothing. Every expected message
    // is scripted, in order, before the conversion runs.
    void converti(int scelta, const QString& dir, const QStringList& messaggi = {kFine})
    {
        ScriptedDialogs dialogs;
        for (const QString& m : messaggi)
            dialogs->expectInfo(m);
        ConvertiDBF(scelta, dir, c);
    }
};

} // namespace

TEST(DbfConversionText, ShortDescriptionsAndTypedExpressions)
{
    // The three lines are joined with one blank each even when empty: "Scavo", "", "" gives
    // "Scavo" followed by two blanks.
    EXPECT_EQ(UnisciDescrizione("A", "B", "C"), "A B C");
    EXPECT_EQ(UnisciDescrizione("Scavo", "", ""), "Scavo  ");
    // Each expression ends in seven blanks. Decimal points become commas, "*" becomes " x ", "/"
    // becomes " ÷ " and "+" gets blanks on both sides. A leading minus becomes " - ".
    const QString sette(7, QLatin1Char(' '));
    // Built with QChar(0x00F7) so the expected division sign does not depend on the source file's
    // encoding.
    const QString div = QStringLiteral(" ") + QChar(0x00F7) + QStringLiteral(" ");
    struct Case {
        QString misura, espre1;
    } cases[] = {
        {"1.5*2", "1,5 x 2" + sette},
        {"(2+3)*4.25", "(2 + 3) x 4,25" + sette},
        {"-1.2*2.1", " - 1,2 x 2,1" + sette},
        {"7/2", "7" + div + "2" + sette},
        {"", sette},
        // A computable form stored with its four blanks keeps them.
        {"2.50*(3+1.2)/2    ", "2,50 x (3 + 1,2)" + div + "2" + QString(11, QLatin1Char(' '))},
    };
    // The stored measure is printed with each failure, so the failing case is named.
    for (const Case& k : cases)
        EXPECT_EQ(EspressioneDaMisura(k.misura), k.espre1) << k.misura.toStdString();
}

TEST_F(ConversioneDBF, PriceListOpensWithItsGroupsAndItems)
{
    const QString dir = vecchiArchivi("listino1", "REG2003");
    converti(0, dir);
    const QString db = dir + "/datigenerali.sdb";
    // l223 shows the price-list database made inside the converted folder.
    EXPECT_EQ(l223.text(), db);
    EXPECT_EQ(testi(lb2), QStringList({"Articoli", "Gruppi"}));
    // The three tables with no old file each get an lb7 entry whose last line names the table.
    ASSERT_EQ(lb7.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lb7.item(i)->text().endsWith("\r\nERRORE Tabella..." + QStringList{"CapGen", "Analisi", "Gesana"}[i]))
            << lb7.item(i)->text().toStdString();
    // Two tables of five were converted; the other three are the errors above.
    EXPECT_EQ(l228.text(), "Tabelle Elaborate..: 2 su 5");
    EXPECT_EQ(l226.text(), "DGesana");
    // The bar ends full, its maximum being one step per component of DataGenDBF.
    EXPECT_EQ(p7.value(), p7.maximum());
    EXPECT_EQ(p7.maximum(), int(DataGenDBF->components().size()));

    // Six items (one was deleted in the old file), the three description lines joined.
    EXPECT_EQ(righe(db, "elenco"), 6);
    // DESABB1 joins the three description lines with single blanks.
    EXPECT_EQ(DataFixture::scalar(db, "SELECT DESABB1 FROM elenco WHERE CODICE = '01.A01.001'"),
              "Scavo di sbancamento in terreno di qualsiasi natura, compreso il carico e il trasporto a discarica");
    // An item whose second and third lines are empty keeps the two joining blanks.
    EXPECT_EQ(DataFixture::scalar(db, "SELECT DESABB1 FROM elenco WHERE CODICE = '01.A02.002'"),
              "Intonaco civile per interni  ");
    EXPECT_EQ(DataFixture::scalar(db, "SELECT DESABB2 FROM elenco WHERE CODICE = '01.A01.001'"),
              "qualsiasi natura, compreso il carico");
    EXPECT_EQ(DataFixture::scalar(db, "SELECT count(*) FROM elenco WHERE CODICE = '02.B01.002'"), "0");
    // m² and the ISO date show that the Western code page and the date field were decoded. USATO
    // holds the logical as 0 or 1.
    EXPECT_EQ(DataFixture::scalar(db, "SELECT UNITA_MIS || '|' || PREZZO_APP || '|' || USATO || '|' || DATA "
                                      "FROM elenco WHERE CODICE = '01.A02.001'"),
              "m²|38.9|0|2003-05-14");
    EXPECT_EQ(DataFixture::scalar(db, "SELECT USATO FROM elenco WHERE CODICE = '01.A01.002'"), "1");
    EXPECT_EQ(DataFixture::scalar(db, "SELECT ANNOTAZION FROM elenco WHERE CODICE = '02.B01.001'"),
              "Fornitura e posa di pavimento in gres porcellanato: € 42,00 al m².");
    EXPECT_EQ(DataFixture::scalar(db, "SELECT descrizion FROM gruppi WHERE codgruppo = '01.A01'"),
              "Scavi di sbancamento e a sezione obbligata,\r\neseguiti con mezzi meccanici.");

    // Entered in the register, not activated: the active price list is open again.
    EXPECT_EQ(DataFixture::scalar(attivi.sistema, "SELECT nome || '|' || percolis FROM listini WHERE cod = 'REG2003'"),
              "REG2003|" + db);
    // The conversion opened the new file on its own connection but left the active price list's
    // connection on its old file. The template's elenco is still empty.
    EXPECT_EQ(Datagen->ZConDati.database(), attivi.listino);
    EXPECT_TRUE(Datagen->Articoli.active());
    EXPECT_FALSE(DMPcopia->ZDati.connected());
    EXPECT_EQ(righe(fx.folder.file("Dati/datigenerali.sdb"), "elenco"), 0);

    // The program opens the new price list.
    ScriptedDialogs dialogs;
    // The new price list is chosen and opened as the program would; the counts are what the
    // modules show for it.
    archivi::setListinoScelto(db);
    DaiDirGen();
    EXPECT_EQ(Datagen->Gruppi.recordCount(), 3);
    EXPECT_EQ(Datagen->Gruppi.fieldByName("codgruppo").asString(), "01.A01");
    EXPECT_EQ(Datagen->Articoli.recordCount(), 2);
    EXPECT_EQ(Datagen->Articoli.fieldByName("COSTO").asFloat(), 6.8);
}

TEST_F(ConversioneDBF, ProjectOpensWithItsClassesItemsMeasurementsAndExpressions)
{
    const QString dir = vecchiArchivi("progetto1", "Scuola Verdi");
    converti(1, dir);
    const QString db = dir + "/progetto.sdb";
    // Six of the 22 project tables have old files. The other 16 each get an lb7 entry, as l228
    // confirms.
    EXPECT_EQ(testi(lb2), QStringList({"Progetto", "Lotti", "Misure", "Articoli", "Totarti", "Cronoprg"}));
    EXPECT_EQ(lb7.count(), 16);
    EXPECT_EQ(l228.text(), "Tabelle Elaborate..: 6 su 22");

    // Nine measurements survive; the deleted record, "Misura annullata", is not among them.
    EXPECT_EQ(righe(db, "misure"), 9);
    const QString sette(7, QLatin1Char(' '));
    EXPECT_EQ(DataFixture::scalar(db, "SELECT espre1 FROM misure WHERE misura = '1.5*2'"), "1,5 x 2" + sette);
    EXPECT_EQ(DataFixture::scalar(db, "SELECT espre1 FROM misure WHERE misura = '2*(4.5+3.2)*2.7+4.5*3.2'"),
              "2 x (4,5 + 3,2) x 2,7 + 4,5 x 3,2" + sette);
    EXPECT_EQ(DataFixture::scalar(db, "SELECT count(*) FROM misure WHERE descrizio = 'Misura annullata'"), "0");
    // prodotto holds the computed measure: 1.5*2 gives 3.0. The date and the printed flag are kept
    // as well.
    EXPECT_EQ(DataFixture::scalar(db, "SELECT prodotto || '|' || datamis || '|' || stampata FROM misure "
                                      "WHERE misura = '1.5*2'"),
              "3.0|2004-04-03|1");
    EXPECT_EQ(DataFixture::scalar(db, "SELECT desabb1 FROM articoli WHERE codice = '01.A02.002'"),
              "Intonaco civile per interni  ");
    EXPECT_EQ(DataFixture::scalar(db, "SELECT desabb1 FROM articoli WHERE codice = '01.A02.001'"),
              "Muratura in blocchi di laterizio spessore 30 cm ");
    EXPECT_EQ(DataFixture::scalar(db, "SELECT desabb1 FROM TOTARTICOLI WHERE ripcod = 'B02.B01.001'"),
              "Pavimento in gres porcellanato formato 30x30 ");
    // The row of an additional act has no item code: the standing filter leaves it alone.
    EXPECT_EQ(DataFixture::scalar(db, "SELECT descri || '|' || desabb1 FROM TOTARTICOLI WHERE codice = ''"),
              "Atto aggiuntivo n. 1|");
    // Accented letters and «» come through the Western code page.
    EXPECT_EQ(DataFixture::scalar(db, "SELECT COMUNE || '|' || DESCRIZ1 || '|' || DIV_RIPART FROM progetto"),
              "Comune di Città di Castello|Ristrutturazione della scuola elementare «G. Verdi»|S");
    EXPECT_EQ(righe(db, "cronoprg"), 3);

    EXPECT_EQ(DataFixture::scalar(attivi.sistema, "SELECT nome || '|' || perco FROM progetti WHERE cod = 'Scuola Verdi'"),
              "Scuola Verdi|" + db);
    // The active project is open again, the measurements in their usual order.
    EXPECT_EQ(DataProgetto->ZConproge.database(), attivi.progetto);
    EXPECT_TRUE(DataProgetto->RipClassi.active());
    // After reopening, the active project's measurements are sorted by n_mis again.
    EXPECT_EQ(DataProgetto->Misure.sort(), "n_mis");

    // The program opens the new project.
    ScriptedDialogs dialogs;
    // The new project is opened as the program would; the counts are what its modules show.
    DaiDirProge(db);
    EXPECT_EQ(DataProgetto->Lotti.recordCount(), 2);
    EXPECT_EQ(DataProgetto->Lotti.fieldByName("num").asString(), "A");
    EXPECT_EQ(DataProgetto->Totarti.recordCount(), 3);
    ASSERT_TRUE(DataProgetto->Totarti.locate("codice", db::Value("01.A02.001")));
    EXPECT_EQ(DataProgetto->Misure.recordCount(), 3);
    DataProgetto->Misure.first();
    EXPECT_EQ(DataProgetto->Misure.fieldByName("espre1").asString(), "1,5 x 2" + sette);
    EXPECT_EQ(DataProgetto->Misure.fieldByName("prodotto").asFloat(), 3.0);
}

TEST_F(ConversioneDBF, TheTargetFollowsTheChoiceAtTheMomentOfConversion)
{
    const QString dir = vecchiArchivi("listino1", "L2");
    // The folder was chosen while "Progetto" was selected.
    l223.setText(DatabaseDBF(dir, 1));
    // l223 was set to the project's target beforehand, but the price-list choice at conversion
    // time decides. Only datigenerali.sdb is made, and l223 is reset to it.
    converti(0, dir);
    EXPECT_EQ(l223.text(), dir + "/datigenerali.sdb");
    EXPECT_EQ(righe(dir + "/datigenerali.sdb", "elenco"), 6);
    EXPECT_FALSE(QFileInfo::exists(dir + "/progetto.sdb"));
}

TEST_F(ConversioneDBF, NothingChosenCopiesNothing)
{
    const QString dir = vecchiArchivi("progetto1", "P9");
    // With no choice the user is told, then the closing message still follows. No file or register
    // row is made, and the active archives stay open.
    converti(-1, dir, {"Devi scegliere cosa convertire!", kFine});
    EXPECT_FALSE(QFileInfo::exists(dir + "/progetto.sdb"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/datigenerali.sdb"));
    EXPECT_EQ(righe(attivi.sistema, "progetti"), 1);
    EXPECT_EQ(DataProgetto->ZConproge.database(), attivi.progetto);
    EXPECT_TRUE(DataProgetto->Lotti.active());
    EXPECT_TRUE(Datagen->Articoli.active());
}

TEST_F(ConversioneDBF, AFolderWithoutTheOldFilesGivesAnEmptyRegisteredPriceList)
{
    // An empty folder still gets a database from the template, registered under the folder's name.
    // All five tables are reported, and lb2 stays empty.
    const QString dir = cartella(fx, "Vecchi/Vuota");
    converti(0, dir);
    EXPECT_EQ(lb7.count(), 5);
    EXPECT_EQ(lb2.count(), 0);
    EXPECT_EQ(righe(dir + "/datigenerali.sdb", "elenco"), 0);
    EXPECT_EQ(righe(attivi.sistema, "listini WHERE cod = 'Vuota'"), 1);
}

TEST_F(ConversioneDBF, AnExistingCodeKeepsItsRegisterRow)
{
    const QString dir = vecchiArchivi("listino1", "L1");
    converti(0, dir);
    EXPECT_EQ(righe(attivi.sistema, "listini"), 1);
    // Code L1 is already registered: no second row is added, and the existing row keeps its path
    // unchanged.
    EXPECT_EQ(DataFixture::scalar(attivi.sistema, "SELECT percolis FROM listini"), "x");
}

TEST_F(ConversioneDBF, AFileLackingAFieldFailsWholeAndAFieldWithoutColumnKeepsTheRecord)
{
    const QString dir = vecchiArchivi("listino1", "Misto");
    // gruppi.dbf is an item file: it lacks the fields of the groups.
    ASSERT_TRUE(QFile::remove(dir + "/gruppi.dbf"));
    // The memo file goes with its table, so gruppi.dbf and gruppi.fpt are both replaced by the
    // item file's pair.
    ASSERT_TRUE(QFile::remove(dir + "/gruppi.fpt"));
    ASSERT_TRUE(QFile::copy(dir + "/elenco.dbf", dir + "/gruppi.dbf"));
    ASSERT_TRUE(QFile::copy(dir + "/elenco.fpt", dir + "/gruppi.fpt"));
    converti(0, dir);
    // A table lacking a field it needs fails whole: no gruppi rows at all, while elenco still
    // converts its six.
    EXPECT_EQ(righe(dir + "/datigenerali.sdb", "gruppi"), 0);
    EXPECT_EQ(righe(dir + "/datigenerali.sdb", "elenco"), 6);
    ASSERT_GE(lb7.count(), 1);
    EXPECT_TRUE(lb7.item(0)->text().endsWith("\r\nERRORE Tabella...Gruppi")) << lb7.item(0)->text().toStdString();

    // A project file read with every field: the classes' file under another name.
    const QString pro = vecchiArchivi("progetto1", "Capitolato");
    // LOTTI under the name CAPITOLATO has every field capitolato needs but one, RIPARTO, with no
    // column. Both records are kept, and lb7 gets entries whose last line names that field.
    ASSERT_TRUE(QFile::copy(pro + "/LOTTI.DBF", pro + "/CAPITOLATO.dbf"));
    converti(1, pro);
    EXPECT_EQ(righe(pro + "/progetto.sdb", "capitolato"), 2);
    QStringList campo;
    for (const QString& t : testi(lb7))
        if (t.contains("ERRORE Tabella...CAPITOLATO.dbf\r\n"))
            campo << t.section("\r\n", -1);
    EXPECT_EQ(campo, QStringList({"RIPARTO", "RIPARTO"}));
}

TEST_F(ConversioneDBF, ATemplateThatCannotBeCopiedEndsWithoutClosingMessage)
{
    const QString dir = fx.folder.file("Vecchi/Manca");
    const QString target = dir + "/datigenerali.sdb";
    // The folder does not exist, so copying the template fails. Only this message is shown,
    // without the closing one; no folder is made and the active price list stays open.
    converti(0, dir, {"Non posso copiare " + fx.folder.file("Dati/datigenerali.sdb") + " in " + target});
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_EQ(Datagen->ZConDati.database(), attivi.listino);
    EXPECT_TRUE(Datagen->Articoli.active());
}

// The chosen folder already holds a database: here the active price list's own
// folder, with its three items. It is replaced only on Yes, and kept beside.
TEST_F(ConversioneDBF, AnExistingDatabaseIsReplacedOnlyOnYesAndKeptBeside)
{
    const QString dir = QFileInfo(attivi.listino).absolutePath();
    copiaCartella(fixture("listino1"), dir);
    const QString prima = contenuto(attivi.listino);
    ASSERT_EQ(righe(attivi.listino, "elenco"), 3);
    const QString domanda = "L'archivio " + attivi.listino + " esiste già.\r\nLo sostituisco con l'archivio "
                            "convertito? L'originale resterà in " + attivi.listino + ".bak";
    {
        ScriptedDialogs dialogs;
        // No is also the default answer. It cancels with "Conversione annullata", leaves the file
        // and register as they were, and lists no table.
        dialogs->expectConfirmation(domanda, ui::No).withDefault(ui::No);
        dialogs->expectInfo("Conversione annullata");
        ConvertiDBF(0, dir, c);
    }
    EXPECT_EQ(contenuto(attivi.listino), prima);
    EXPECT_FALSE(QFileInfo::exists(attivi.listino + ".bak"));
    EXPECT_EQ(lb2.count(), 0);
    EXPECT_EQ(Datagen->ZConDati.database(), attivi.listino);
    EXPECT_TRUE(Datagen->Articoli.active());

    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation(domanda, ui::Yes);
        // On Yes the closing message adds where the replaced file is kept. The active price list
        // reopens on the six converted items, and the register still has one row.
        dialogs->expectInfo(kFine + "\r\nIl file sostituito è conservato in " + attivi.listino + ".bak");
        ConvertiDBF(0, dir, c);
    }
    EXPECT_EQ(contenuto(attivi.listino + ".bak"), prima);
    EXPECT_EQ(righe(attivi.listino, "elenco"), 6);
    EXPECT_EQ(righe(attivi.sistema, "listini"), 1);
    // The active price list is open again, on what the conversion made.
    EXPECT_EQ(Datagen->ZConDati.database(), attivi.listino);
    EXPECT_TRUE(Datagen->Articoli.active());
    EXPECT_TRUE(Datagen->Gruppi.active());
    EXPECT_EQ(Datagen->Gruppi.recordCount(), 3);
}

// A damaged old file is reported and nothing of it is converted: here an
// end-of-file mark stands in the deletion flag of the second item of seven.
TEST_F(ConversioneDBF, NothingOfADamagedFileIsConverted)
{
    const QString dir = vecchiArchivi("listino1", "Rotto");
    QFile f(dir + "/elenco.dbf");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Bytes 8–9 hold the header length and bytes 10–11 the record width, both little-endian, so
    // header + width is the first byte of the second record.
    const int header = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
    const int width = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
    // 0x1A is the dBase end-of-file mark, put where the deletion flag belongs.
    bytes[header + width] = '\x1A';
    ASSERT_TRUE(f.seek(0));
    // The buffer is written back whole from offset 0 with its size unchanged. The result: elenco
    // gets no rows, gruppi converts its three, and lb7's first entry reports the damaged file.
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();

    converti(0, dir);
    EXPECT_EQ(righe(dir + "/datigenerali.sdb", "elenco"), 0);
    EXPECT_EQ(righe(dir + "/datigenerali.sdb", "gruppi"), 3);
    ASSERT_GE(lb7.count(), 1);
    EXPECT_TRUE(lb7.item(0)->text().startsWith("File dBase danneggiato: ")) << lb7.item(0)->text().toStdString();
    EXPECT_TRUE(lb7.item(0)->text().endsWith("\r\nERRORE Tabella...Articoli")) << lb7.item(0)->text().toStdString();
    EXPECT_FALSE(testi(lb2).contains("Articoli"));
}

// The same in the active project's folder: on Yes both project connections read
// the converted database afterwards.
TEST_F(ConversioneDBF, TheActiveProjectReplacedOnYesIsReadAgainByBothConnections)
{
    const QString dir = QFileInfo(attivi.progetto).absolutePath();
    copiaCartella(fixture("progetto1"), dir);
    const QString prima = contenuto(attivi.progetto);
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("L'archivio " + attivi.progetto + " esiste già.\r\nLo sostituisco con "
                                    "l'archivio convertito? L'originale resterà in " + attivi.progetto + ".bak",
                                    ui::Yes);
        dialogs->expectInfo(kFine + "\r\nIl file sostituito è conservato in " + attivi.progetto + ".bak");
        ConvertiDBF(1, dir, c);
    }
    // Both the project connection and the ZConnProgePlus connection read the converted file, which
    // now has nine measurements, two lotti and two CronoAA rows.
    EXPECT_EQ(contenuto(attivi.progetto + ".bak"), prima);
    EXPECT_EQ(righe(attivi.progetto, "misure"), 9);
    EXPECT_EQ(DataProgetto->ZConproge.database(), attivi.progetto);
    EXPECT_EQ(DataProgetto->Lotti.recordCount(), 2);
    EXPECT_TRUE(DataProgePlus->ZConnProgePlus.connected());
    EXPECT_EQ(DataProgePlus->CronoAA.recordCount(), 2);
}

// A database left in the folder by an earlier conversion whose write died half
// way, or only its journal: the new database opens with the rows converted, every
// one, never with the old journal rolled onto it; the earlier one is kept as it
// would open.
TEST_F(ConversioneDBF, AJournalLeftInTheFolderNeverRollsOntoTheNewDatabase)
{
    const QString riferimento = vecchiArchivi("progetto1", "Riferimento");
    converti(1, riferimento);
    // A clean conversion of the same fixture gives the content every later case must match.
    const QString atteso = contenuto(riferimento + "/progetto.sdb", false);
    const struct {
        const char* caso;
        bool fileRimasto; // else only the journal is left
    } casi[] = {{"database con il giornale", true}, {"giornale senza database", false}};
    for (const auto& k : casi) {
        SCOPED_TRACE(k.caso);
        const QString dir = vecchiArchivi("progetto1", QStringLiteral("Scuola Verdi ") + (k.fileRimasto ? "1" : "2"));
        const QString db = dir + "/progetto.sdb";
        converti(1, dir);
        // COMUNE is changed so the earlier database can be told apart from a fresh conversion.
        DataFixture::exec(db, "UPDATE progetto SET COMUNE = 'Comune di Bisenti'");
        // Taken before the interrupted write, so it is the content the earlier file shows when
        // opened.
        const QString comeSiApriva = contenuto(db);
        // Leaves beside the database what a large write stopped half way would leave, including
        // its journal.
        ASSERT_NO_FATAL_FAILURE(giornali::scritturaInterrotta(db, giornali::scritturaGrande(danni::Genere::Progetto)));
        // When the database is still there, replacing it must be confirmed. When only the journal
        // is left, the database is removed and nothing is asked.
        if (k.fileRimasto) {
            ScriptedDialogs dialogs;
            dialogs->expectMessageContaining(ui::MessageKind::Confirmation, "Lo sostituisco", ui::Yes);
            dialogs->expectInfo(kFine + "\r\nIl file sostituito è conservato in " + db + ".bak");
            ConvertiDBF(1, dir, c);
        } else {
            ASSERT_TRUE(QFile::remove(db));
            converti(1, dir);
        }
        // The journal is gone, and the new database equals the reference conversion. A .bak exists
        // only when a database was replaced; it has no journal beside it and opens as the earlier
        // file did.
        EXPECT_FALSE(QFileInfo::exists(giornali::giornaleDi(db)));
        EXPECT_EQ(contenuto(db, false), atteso);
        EXPECT_EQ(QFileInfo::exists(db + ".bak"), k.fileRimasto);
        if (k.fileRimasto) {
            EXPECT_FALSE(QFileInfo::exists(giornali::giornaleDi(db + ".bak")));
            EXPECT_EQ(contenuto(db + ".bak"), comeSiApriva);
        }
    }
}
