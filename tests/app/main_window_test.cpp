// The main window on the real data modules in a temporary program folder: the
// start-up with its .mem files, the activation after modal windows, the menu and
// tab marks, the side panel and the companion programs.
#include "app/mem_file.h"
#include "app/program.h"
#include "app/quotrix_main_window.h"
#include "app/sistema_window.h"
#include "data/active_archives.h"
#include "data/captions.h"
#include "data/data_modules.h"
#include "estimate/cambia_c_window.h"
#include "estimate/dati_generali_page.h"
#include "estimate/quadro_economico_page.h"
#include "estimate/copia_misura_window.h"
#include "estimate/pr_misure_window.h"
#include "estimate/var_prezzi_l_window.h"
#include "platform/report/designer_window.h"
#include "platform/report/report.h"
#include "platform/report/report_variables.h"
#include "platform/sys/files.h"
#include "platform/ui/speed_button.h"
#include "pricelists/duplica_ana_window.h"
#include "pricelists/duplica_art_window.h"
#include "pricelists/scorri_ana_window.h"
#include "pricelists/scorri_list_window.h"
#include "platform/ui/handler.h"
#include "platform/ui/radio_group.h"
#include "reports/stampa_progetto_page.h"
#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the main window TQuotrixF on real databases in a temporary program folder, with every
// message box and modal window answered by a ScriptedDialogs script. Each test queues the messages
// it expects, calls start() to build the main window and then the other windows, clicks buttons or
// tabs, and checks captions, colours, visibility, report variables and the connections of the data
// modules. Each activation of the main window with no archive active shows the two "Scegli"
// warnings, so tests queue expectNoArchives() before start() and before any action that ends in an
// activation. The fixture shares the global windows and report::variables(), and TearDown clears
// both between tests.
const QString kScegliListino = QStringLiteral("Scegli un Listino!");
const QString kScegliProgetto = QStringLiteral("Scegli un Progetto!");

// Creates the parent folder first, so a caller can write into Report/ or VIN-WINDOWS/ before they
// exist; a failed open stops this helper (a fatal gtest assertion in a void function) and fails
// the test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A small program under a companion's name: it waits a moment, then leaves a
// mark beside itself, so a caller that returned before it ended finds no mark.
void writeCompanion(const QString& path)
{
    // "$0" is the script's own path, so Wordelk.exe leaves Wordelk.exe.ran beside it about 0.3
    // seconds after it starts.
    writeBytes(path, "#!/bin/sh\nsleep 0.3\necho done > \"$0.ran\"\n");
    // The script runs through its shebang line, which needs the owner's execute bit.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Fixture shared by every test and by the parameterised MemFilesTest; data builds the temporary
// program folder and dialogs holds the script.
class MainWindowTest : public ::testing::Test {
protected:
    // Report variables are global and defined at each activation; clearing them lets each test
    // check that exactly twelve exist.
    void TearDown() override
    {
        destroyWindows();
        report::variables().clear();
    }

    // Gives the absolute path of a file inside the temporary program folder, used both for files
    // to lay down and for paths the window is expected to show.
    QString file(const QString& relative) const { return data.folder.file(relative); }

    // The main window shown (FormShow, FormActivate) and the other windows.
    void start()
    {
        // The main window starts up first; TheMainWindowStartsUpBeforeTheOtherWindowsExist checks
        // that this start-up runs while SistemaF is still null.
        createMainWindow();
        createOtherWindows();
    }
    // Dereferences the global QuotrixF, so it is valid only after createMainWindow() or start().
    TQuotrixF& w() { return *QuotrixF; }

    // Queues the two warnings in the order each activation shows them with no archive active:
    // price list first, then project.
    void expectNoArchives()
    {
        dialogs->expectWarning(kScegliListino);
        dialogs->expectWarning(kScegliProgetto);
    }

    DataFixture data;
    ScriptedDialogs dialogs;
};

TEST_F(MainWindowTest, FirstStartWarnsTwiceCopiesTheSystemDatabaseAndDefinesTheReportVariables)
{
    // The system database must not exist yet, so its presence afterwards shows that the start-up
    // copied it in.
    ASSERT_FALSE(sys::fileExists(file("Bin/sistema.sdb")));
    expectNoArchives();
    start();

    EXPECT_EQ(w().windowTitle(), QStringLiteral("Quotrix- Stima e Contabilità lavori Edili"));
    QStringList shown;
    // Collects the text of every message shown, so the comparison also fails on any extra message.
    for (const auto& s : dialogs->shown())
        shown << s.text;
    EXPECT_EQ(shown, (QStringList{kScegliListino, kScegliProgetto}));
    EXPECT_TRUE(sys::fileExists(file("Bin/sistema.sdb")));
    EXPECT_TRUE(sys::fileExists(file("Bin/superdati.sdb")));
    // After a first start only the system connection is open; the price list and project
    // connections stay closed.
    EXPECT_TRUE(DataSistema->ZSistema.connected());
    EXPECT_TRUE(DataSistema->Utente.active());
    EXPECT_FALSE(Datagen->ZConDati.connected());
    EXPECT_FALSE(DataProgetto->ZConproge.connected());
    // No archive is active: the top bar shows nothing beside "Listino   :" and "Progetto:".
    for (QLabel* l : {w().Label146, w().Label147, w().Label148, w().Label149}) {
        EXPECT_EQ(l->text(), QString()) << l->objectName().toStdString();
        EXPECT_EQ(captions::text(l->objectName()), QString());
    }
    // The opened registers are empty: the chosen paths follow their (empty) current row.
    EXPECT_EQ(QDir::cleanPath(captions::text(QStringLiteral("Label35"))), file("Listini/datigenerali.sdb"));
    EXPECT_EQ(QDir::cleanPath(captions::text(QStringLiteral("Label51"))), file("Progetti/progetto.sdb"));
    EXPECT_EQ(DataProgePlus->misure.masterSource(), &DataProgetto->DArticoli);

    // At start-up every page control is hidden; PageControl4 stays aligned to the bottom until a
    // menu aligns it to the client area.
    for (ui::PageControl* pc : w().pageControls())
        EXPECT_FALSE(pc->isVisibleTo(&w())) << pc->objectName().toStdString();
    EXPECT_EQ(w().allineamento(w().PageControl1), TQuotrixF::Allineamento::Nessuno);
    EXPECT_EQ(w().allineamento(w().PageControl4), TQuotrixF::Allineamento::Basso);
    EXPECT_FALSE(w().Image1->isVisibleTo(&w()));
    EXPECT_TRUE(w().Image2->isVisibleTo(&w()));
    EXPECT_TRUE(w().isMaximized());

    // All twelve variables are defined, in this order, with empty text and a zero row number,
    // because neither archive nor user is known.
    const report::Variables& v = report::variables();
    EXPECT_EQ(v.names(), (QStringList{"numriga", "utente", "codice", "totclasse", "totpagina", "ripa", "ripb",
                                      "codiceproge", "codicelisti", "mnum", "mnumlettera", "LineaMemo"}));
    EXPECT_EQ(v.value("codiceproge").toString(), QString());
    EXPECT_EQ(v.value("codicelisti").toString(), QString());
    EXPECT_EQ(v.value("numriga").toInt(), 0);
    EXPECT_EQ(v.value("utente").toString(), QString());
}

// With no archive active, the buttons that need one say which archive to
// activate and where, in place of the database layer's own words.
TEST_F(MainWindowTest, WithNoArchiveActiveTheButtonsSayWhichArchiveToActivate)
{
    expectNoArchives();
    start();
    // The start-up warnings must be used up before the script for the buttons is queued, or the
    // next expectations would match them.
    ASSERT_TRUE(dialogs->done());
    const QString progetto =
        "Nessun Progetto attivo: scegline uno in File - Scelta Progetto e premi \"Attiva progetto scelto\".";
    const QString listino =
        "Nessun Listino attivo: scegline uno in File - Scelta Listino e premi \"Attiva listino scelto\".";
    auto* dati = w().findChild<DatiGeneraliPage*>();
    auto* quadro = w().findChild<QuadroEconomicoPage*>();
    auto* stampaProgetto = w().findChild<StampaProgettoPage*>();
    ASSERT_TRUE(dati && quadro && stampaProgetto);

    // "Modifica" on Dati Generali.
    dialogs->expectError(progetto);
    dati->SpeedButton8->click();
    EXPECT_TRUE(dialogs->done());
    // "Ricalcola Tutto".
    dialogs->expectConfirmation("Ricalcolo il Progetto ?", ui::Yes).expectError(progetto);
    quadro->Speed2->click();
    EXPECT_TRUE(dialogs->done());
    // "Stampa" of the bill of quantities.
    stampaProgetto->RadioGroup4->clickItem(0);
    dialogs->expectInfo("Si è verificato un errore-\r" + progetto);
    stampaProgetto->SpeedButton67->click();
    EXPECT_TRUE(dialogs->done());
    // The price list's tables say the same through their own connection.
    EXPECT_EQ(Datagen->ZConDati.database(), QString());
    EXPECT_EQ(Datagen->ZConDati.noDatabaseText, listino);
    EXPECT_FALSE(DataProgetto->ZConproge.connected());
    EXPECT_FALSE(Datagen->ZConDati.connected());
}

TEST_F(MainWindowTest, TheMainWindowStartsUpBeforeTheOtherWindowsExist)
{
    expectNoArchives();
    createMainWindow();
    // The start-up warnings arrive from createMainWindow() alone, before any other window exists.
    EXPECT_TRUE(dialogs->done());
    EXPECT_EQ(SistemaF, nullptr);
    createOtherWindows();
    // One row per window: its caption and whether it stays on top of the others.
    struct Window {
        QDialog* window;
        const char* caption;
        bool onTop;
    };
    for (const Window& x : std::initializer_list<Window>{
             {ScorriListF, "Quotrix - Listino in uso", false},
             {PrMisureF, "Quotrix - Computo metrico - Misure", true},
             {DuplicaArtF, "Duplicazione Articolo", false},
             {ScorriAnaF, "Elenco Analisi Prezzi", false},
             {SistemaF, "Quotrix - Sistema e parametri gestionali", false},
             {CambiaCF, "Quotrix - Spostamento misura", true},
             {CopiamisuraF, "Quotrix - Copia misura", true},
             {DuplicaAnaF, "Duplicazione Analisi", false},
             {VarPrezziLF, "Variazione prezzi da nuovo Listino", true}}) {
        ASSERT_NE(x.window, nullptr) << x.caption;
        EXPECT_EQ(x.window->windowTitle(), QString::fromUtf8(x.caption));
        EXPECT_EQ(bool(x.window->windowFlags() & Qt::WindowStaysOnTopHint), x.onTop) << x.caption;
        // Every window is created hidden; only the main window is shown at start-up.
        EXPECT_FALSE(x.window->isVisible()) << x.caption;
    }
}

TEST_F(MainWindowTest, TheUserNameOfTheSystemDatabaseIsAReportVariable)
{
    // The system database is made beforehand, so the start-up opens this one with its user row
    // rather than copying a new one.
    data.makeSystem();
    DataFixture::exec(file("Bin/sistema.sdb"), "INSERT INTO utente (utente) VALUES ('Ing. Rossi');");
    expectNoArchives();
    start();
    EXPECT_EQ(w().nomeUtente(), QStringLiteral("Ing. Rossi"));
    // The user name read from the utente table reaches both the window and the "utente" report
    // variable.
    EXPECT_EQ(report::variables().value("utente").toString(), QStringLiteral("Ing. Rossi"));
}

TEST_F(MainWindowTest, ASystemDatabaseThatDoesNotOpenIsReportedAndTheActivationGoesOn)
{
    // 4096 bytes of 'x' are no database, so opening it fails.
    writeBytes(file("Bin/sistema.sdb"), QByteArray(4096, 'x'));
    expectNoArchives();
    // Queued after the two warnings; the failure is shown as an information message containing the
    // error prefix and answered Ok.
    dialogs->expectMessageContaining(ui::MessageKind::Information, QStringLiteral("Si è verificato un errore"), ui::Ok);
    start();
    EXPECT_TRUE(dialogs->done());
    EXPECT_FALSE(DataSistema->Utente.active());
    EXPECT_EQ(w().nomeUtente(), QString());
    // The report variables are still defined and the window still maximized, so the steps after
    // the failed open ran.
    EXPECT_EQ(report::variables().count(), 12);
    EXPECT_TRUE(w().isMaximized());
}

// The two .mem files as they may be found at start-up.
struct MemCase {
    const char* name;
    QByteArray listino;  // file content; "<dir>" a folder of that name; "" no file
    QByteArray progetto;
    QStringList dialogs; // kind:text of every message, in order
    // Expected top-bar captions: price list code, its path, project code, its path; the paths may
    // hold $L or $P, replaced by the real database paths.
    QString label146, label147, label148, label149;
    // Whether each archive ends connected; listinoOpen covers ZConDati and Gruppi, progettoOpen
    // the project and ProgePlus connections.
    bool listinoOpen, progettoOpen;
};

class MemFilesTest : public MainWindowTest, public ::testing::WithParamInterface<MemCase> {};

TEST_P(MemFilesTest, StartUp)
{
    const MemCase& c = GetParam();
    // Real databases for L1 and P1; their paths replace $L and $P in the file contents and in the
    // expected captions.
    const QString listino = data.makePriceList(QStringLiteral("L1"));
    const QString progetto = data.makeProject(QStringLiteral("P1"));
    // An empty content lays down no file; "<dir>" makes a folder under the file's name, which
    // exists but cannot be read as a file.
    auto lay = [&](const QString& name, QByteArray content) {
        if (content.isEmpty())
            return;
        if (content == "<dir>") {
            QDir().mkpath(file(name));
            return;
        }
        content.replace("$L", listino.toUtf8());
        content.replace("$P", progetto.toUtf8());
        writeBytes(file(name), content);
    };
    lay(QStringLiteral("Listino.mem"), c.listino);
    lay(QStringLiteral("Progetto.mem"), c.progetto);
    // Each entry splits at its first colon: the kind before it, the text after (later colons
    // kept). "warning" expects that exact warning; anything else expects an error containing the
    // text, answered Ok, so "error:Listino.mem" matches any error naming that file.
    for (const QString& d : c.dialogs) {
        const QString kind = d.section(QLatin1Char(':'), 0, 0);
        const QString text = d.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("warning"))
            dialogs->expectWarning(text);
        else
            dialogs->expectMessageContaining(ui::MessageKind::Error, text, ui::Ok);
    }
    start();

    auto expand = [&](QString s) {
        return s.replace(QStringLiteral("$L"), listino).replace(QStringLiteral("$P"), progetto);
    };
    EXPECT_EQ(w().Label146->text(), c.label146);
    EXPECT_EQ(w().Label147->text(), expand(c.label147));
    EXPECT_EQ(w().Label148->text(), c.label148);
    EXPECT_EQ(w().Label149->text(), expand(c.label149));
    // The captions show the state the routines read.
    EXPECT_EQ(archivi::listinoAttivo().codice, c.label146);
    EXPECT_EQ(archivi::listinoAttivo().percorso, expand(c.label147));
    EXPECT_EQ(archivi::progettoAttivo().codice, c.label148);
    EXPECT_EQ(archivi::progettoAttivo().percorso, expand(c.label149));
    EXPECT_EQ(Datagen->ZConDati.connected(), c.listinoOpen);
    EXPECT_EQ(Datagen->Gruppi.active(), c.listinoOpen);
    EXPECT_EQ(DataProgetto->ZConproge.connected(), c.progettoOpen);
    EXPECT_EQ(DataProgetto->Totarti.active(), c.progettoOpen);
    EXPECT_EQ(DataProgePlus->ZConnProgePlus.connected(), c.progettoOpen);
    // Whatever happened before, the system database is opened.
    EXPECT_TRUE(DataSistema->ZSistema.connected());
    // The price list code and the "codiceproge" variable follow the same state as the captions.
    EXPECT_EQ(w().codiceListinoAttivo(), c.label146);
    EXPECT_EQ(report::variables().value("codiceproge").toString(), c.label148);
}

// Each case is named after its name field, so the names must be distinct and valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, MemFilesTest,
    ::testing::Values(
        MemCase{"OneLine", "L1\r\n", "", {"warning:Non vi dati nel listino,scegline un'altro!", "warning:" + kScegliProgetto},
                "L1", "", "", "", false, false},
        MemCase{"MissingPath", "L1\r\n/nessuna/cartella/datigenerali.sdb\r\n",
                "P1\r\n/nessuna/cartella/progetto.sdb\r\n",
                {"warning:Non vi dati nel listino,scegline un'altro!", "warning:Non vi dati nel Progetto,scegline un'altro!"},
                "L1", "/nessuna/cartella/datigenerali.sdb", "P1", "/nessuna/cartella/progetto.sdb", false, false},
        MemCase{"CrLf", "L1\r\n$L\r\n", "P1\r\n$P\r\n", {}, "L1", "$L", "P1", "$P", true, true},
        MemCase{"LfAndByteOrderMark", "\xEF\xBB\xBFL1\n$L\nriga in piu\n", "\xEF\xBB\xBFP1\n$P", {}, "L1", "$L", "P1",
                "$P", true, true},
        // An unreadable file is reported and the later steps still run.
        MemCase{"UnreadableFiles", "<dir>", "<dir>", {"error:Listino.mem", "error:Progetto.mem"}, "", "",
                "", "", false, false},
        MemCase{"ProjectOnly", "", "P1\r\n$P\r\n", {"warning:" + kScegliListino}, "", "", "P1", "$P",
                false, true}),
    [](const ::testing::TestParamInfo<MemCase>& i) { return std::string(i.param.name); });

// Round trip of scriviFileMem and leggiFileMem.
TEST_F(MainWindowTest, TheMemFileIsWrittenAsTwoCrLfLinesAndReadBack)
{
    const QString f = file("Listino.mem");
    ASSERT_TRUE(scriviFileMem(f, QStringLiteral("Città"), QStringLiteral("/a b/datigenerali.sdb")));
    QFile in(f);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Two lines, each ended by CR LF, in UTF-8: "à" becomes the bytes C3 A0, and the blank in the
    // path is kept as is.
    EXPECT_EQ(in.readAll(), QByteArray("Citt\xC3\xA0\r\n/a b/datigenerali.sdb\r\n"));
    const MemFile m = leggiFileMem(f);
    EXPECT_EQ(m.code, QStringLiteral("Città"));
    EXPECT_EQ(m.path, QStringLiteral("/a b/datigenerali.sdb"));
}

TEST_F(MainWindowTest, AModalWindowActivatesTheMainWindowOnceItsHandlerHasReturned)
{
    expectNoArchives();
    start();
    // "Progetto" shows PageControl4, so the test can see whether the later activation hides it.
    w().SpeedButton18->click(); // "Progetto"
    ASSERT_TRUE(w().PageControl4->isVisibleTo(&w()));

    bool visibleWhileOpen = false;
    // The handler runs while SistemaF is open, so it records that the page was still shown then;
    // it returns Rejected to close the window.
    dialogs->expectModal(QStringLiteral("SistemaF"), [&](QDialog&) {
        visibleWhileOpen = w().PageControl4->isVisibleTo(&w());
        return int(QDialog::Rejected);
    });
    // The activation that follows the modal window shows the two warnings again.
    expectNoArchives();
    w().SpeedButton4->click(); // "Sistema"

    EXPECT_TRUE(visibleWhileOpen);
    EXPECT_TRUE(dialogs->done());
    // The report variables are defined again, not twice.
    EXPECT_EQ(report::variables().count(), 12);
    // The activation hides the page control and shows Image3 in its place.
    EXPECT_FALSE(w().PageControl4->isVisibleTo(&w()));
    EXPECT_TRUE(w().Image3->isVisibleTo(&w()));
    // The mark of "Sistema" stays while its page is gone.
    EXPECT_EQ(w().SpeedButton4->faceColor(), kColoreMenuSegnato);
    EXPECT_EQ(w().SpeedButton4->fontColor(), kNero);
}

TEST_F(MainWindowTest, AMessageBoxDoesNotActivateTheMainWindow)
{
    expectNoArchives();
    start();
    w().SpeedButton18->click();
    // Without Wordelk.exe the editor button shows only this message; no activation warnings are
    // queued, so an activation would make the script fail.
    dialogs->expectInfo(QStringLiteral("Editor non installato, richiedi al programmatore il file"));
    w().SpeedButton5->click(); // "Editor Testi" without the editor
    // No warnings again (the script would fail) and the page stays.
    EXPECT_TRUE(dialogs->done());
    EXPECT_TRUE(w().PageControl4->isVisibleTo(&w()));
}

TEST_F(MainWindowTest, IstruzioniOpensTheSystemWindowWithoutTouchingTheMenuMarks)
{
    expectNoArchives();
    start();
    // Marks "Archivi di base" first, so the test can see that closing the window opened by
    // Istruzioni leaves the marks as they were.
    w().SpeedButton2->click();
    dialogs->expectModal(QStringLiteral("SistemaF"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Quotrix - Sistema e parametri gestionali"));
        return int(QDialog::Rejected);
    });
    // Closing the system window activates the main window, which shows the warnings again.
    expectNoArchives();
    w().SpeedButton49->click();
    EXPECT_EQ(w().SpeedButton2->fontColor(), kRosso);
    EXPECT_EQ(w().SpeedButton2->faceColor(), kColoreMenuSegnato);
    EXPECT_EQ(w().SpeedButton4->faceColor(), kColoreMenu);
}

TEST_F(MainWindowTest, TheFrameHoldsEveryTabAndButtonAsStored)
{
    expectNoArchives();
    start();
    // Lists each tab's caption, adding " [nascosta]" for a tab that is not shown.
    auto tabs = [](ui::PageControl* pc) {
        QStringList out;
        for (ui::TabSheet* s : pc->pages())
            out << s->caption() + (s->tabVisible() ? QString() : QStringLiteral(" [nascosta]"));
        return out;
    };
    // Captions are compared exactly as stored, spelling included.
    EXPECT_EQ(tabs(w().PageControl1),
              (QStringList{"Scelta Listino", "Scelta Progetto", "Riconversione Versioni Precedenti",
                           "Backup-Restore Archivi", "Duplicazione Progetto", "Converti vecchi archivi DBF [nascosta]",
                           "Prendi Annotazion [nascosta]"}));
    EXPECT_EQ(tabs(w().PageControl2),
              (QStringList{"Gruppi", "Elenco Prezzi", "Prezzi Elementari e Analisi Prezzi"}));
    EXPECT_EQ(tabs(w().PageControl4),
              (QStringList{"Dati Generali", "Classificazione Articoli", "Elenco Prezzi e Computo Metrico",
                           "El.Finali e Quadro Economico", "Divisione in Lotti", "Variazione Prezzi ", "Prendi Classi"}));
    EXPECT_EQ(tabs(w().PageControl5), (QStringList{"Angrafica Appalto", "Cronoprogramma", "Atti Aggiuntivi",
                                                   "Gestione S.A.L.", "Conto Finale"}));
    EXPECT_EQ(tabs(w().PageControl6), (QStringList{"Archivi di base", "Progetto", "Appalto", "Contabilità"}));
    EXPECT_EQ(w().findChild<ui::TabSheet*>(QStringLiteral("TabSheet24")), w().TabSheet24);

    // One row per menu button: caption, hint, whether shown, and font colour at start-up; only
    // "File" starts red, and every face starts with the menu colour.
    struct Button {
        ui::FlatButton* b;
        const char* caption;
        const char* hint;
        bool visible;
        int font;
    };
    for (const Button& b : std::initializer_list<Button>{
             {w().SpeedButton1, "File", "Menu File", true, kRosso},
             {w().SpeedButton2, "Archivi di base", "Menu-Archivi di base", true, kNero},
             {w().SpeedButton18, "Progetto", "Menu-Progetto", true, kNero},
             {w().SpeedButton17, "Appalto-Contabilità Semplificata", "Menu-Appalto-Copntabilità Semplificata", true, kNero},
             {w().SpeedButton16, "Contabilità Analitica", "", false, kNero},
             {w().SpeedButton24, "Capitolati e Contratti", "", false, kNero},
             {w().SpeedButton29, "Gestione fogli elettronici", "", false, kNero},
             {w().SpeedButton5, "Editor Testi", "Editor", true, kNero},
             {w().SpeedButton4, "Sistema", "Menu Sistema", true, kNero},
             {w().SpeedButton15, "Stampe", "Stampe", true, kNero}}) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.b->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.b->hint(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.b->isVisibleTo(&w()), b.visible);
        EXPECT_EQ(b.b->faceColor(), kColoreMenu);
        EXPECT_EQ(b.b->fontColor(), b.font);
    }
    // The report-management button is shown and Button3 is hidden.
    EXPECT_FALSE(w().Button3->isVisibleTo(&w()));
    EXPECT_EQ(w().Button2->text(), QStringLiteral("Gestione Report"));
    EXPECT_EQ(w().Image1->toolTip(), QStringLiteral("Menù"));
    EXPECT_EQ(w().Image2->toolTip(), QStringLiteral("Chiudi Menu"));
    EXPECT_EQ(w().SpeedButton49->toolTip(), QStringLiteral("Istruzioni"));
    EXPECT_EQ(w().Panel5->caption(), QStringLiteral("Menù"));
}

TEST_F(MainWindowTest, AMenuButtonMarksItselfShowsItsPageControlAndMarksItsActiveTab)
{
    expectNoArchives();
    start();
    struct Menu {
        ui::FlatButton* button;
        ui::PageControl* pc;
    };
    // Each menu button with the page control it shows; "Progetto" shows PageControl4, and
    // PageControl3 has no button here.
    const std::vector<Menu> menus{{w().SpeedButton1, w().PageControl1},
                                  {w().SpeedButton2, w().PageControl2},
                                  {w().SpeedButton18, w().PageControl4},
                                  {w().SpeedButton17, w().PageControl5},
                                  {w().SpeedButton15, w().PageControl6}};
    for (const Menu& m : menus) {
        SCOPED_TRACE(m.pc->objectName().toStdString());
        // Twice gives the same state as once.
        for (int i = 0; i < 2; ++i)
            m.button->click();
        // After each menu only its own button is red on the marked face and only its page control
        // is shown.
        for (const Menu& o : menus) {
            const bool self = o.button == m.button;
            EXPECT_EQ(o.button->fontColor(), self ? kRosso : kNero);
            EXPECT_EQ(o.button->faceColor(), self ? kColoreMenuSegnato : kColoreMenu);
            EXPECT_EQ(o.pc->isVisibleTo(&w()), self);
        }
        // The shown page control is aligned to the client area and takes Image3's place exactly.
        EXPECT_EQ(w().allineamento(m.pc), TQuotrixF::Allineamento::Cliente);
        EXPECT_EQ(m.pc->geometry(), w().Image3->geometry());
        // The active tab of the shown page control is marked: red, bold, image 3.
        ui::TabSheet* active = m.pc->activePage();
        EXPECT_EQ(active->fontColor(), kRosso);
        EXPECT_TRUE(active->bold());
        EXPECT_EQ(active->imageIndex(), 3);
    }
    // Tabs marked by earlier menus keep their marks until a tab changes.
    EXPECT_TRUE(w().TabSheet1->bold());
}

TEST_F(MainWindowTest, ATabChangeUnmarksEveryTabAndMarksTheNewOne)
{
    expectNoArchives();
    start();
    w().SpeedButton2->click();
    w().SpeedButton18->click();
    // Changing the tab bar's index runs the tab-change handler, as a click would; index 2 is
    // TabSheet24, "Elenco Prezzi e Computo Metrico".
    w().PageControl4->tabBar()->setCurrentIndex(2); // as the user's click
    // Every tab of every page control is reset to image 1 and the default colour; only the new tab
    // is marked.
    for (ui::TabSheet* s : w().tabSheets()) {
        const bool marked = s == w().TabSheet24;
        EXPECT_EQ(s->bold(), marked) << s->objectName().toStdString();
        EXPECT_EQ(s->imageIndex(), marked ? 3 : 1);
        EXPECT_EQ(s->fontColor(), marked ? kRosso : ui::TabSheet::kDefaultColor);
    }
    // Choosing a page from code is no change of the user's.
    w().PageControl4->setActivePageIndex(0);
    EXPECT_TRUE(w().TabSheet24->bold());
}

TEST_F(MainWindowTest, TheFileTabChangeCopiesTheActiveProjectToTheDuplicationCaptions)
{
    expectNoArchives();
    start();
    std::vector<std::unique_ptr<QLabel>> labels;
    // Labels under the names the tab-change handler writes, registered so captions::text can read
    // them back.
    for (const char* n : {"Label288", "Label292", "Label284", "Label291"}) {
        labels.push_back(std::make_unique<QLabel>());
        labels.back()->setObjectName(QString::fromLatin1(n));
        captions::registerLabel(labels.back().get());
    }
    archivi::setProgettoAttivo(QStringLiteral("P7"), QStringLiteral("/x/progetto.sdb"));
    w().SpeedButton1->click();
    // Index 4 is "Duplicazione Progetto", whose change copies the active project's code and path
    // into the four captions.
    w().PageControl1->tabBar()->setCurrentIndex(4);
    EXPECT_TRUE(w().TabSheet5->bold());
    EXPECT_EQ(captions::text("Label288"), QStringLiteral("P7"));
    EXPECT_EQ(captions::text("Label292"), QStringLiteral("P7"));
    EXPECT_EQ(captions::text("Label284"), QStringLiteral("/x/progetto.sdb"));
    EXPECT_EQ(captions::text("Label291"), QStringLiteral("/x/progetto.sdb"));
    // Unregistering before the labels are destroyed keeps the registry from holding pointers to
    // deleted labels.
    for (auto& l : labels)
        captions::unregisterLabel(l.get());
}

TEST_F(MainWindowTest, ThePrintMenuAndTheActivationResetTheChoicesOfOtherPages)
{
    expectNoArchives();
    start();
    // The controls that the print and search pages build.
    auto* panel209 = new ui::Panel(QStringLiteral("Panel209"), w().TabSheet29);
    auto* radio2 = new ui::RadioGroup(QStringLiteral("RadioGroup2"), w().TabSheet29);
    auto* radio17 = new ui::RadioGroup(QStringLiteral("RadioGroup17"), w().TabSheet10);
    radio2->setItems({"Anteprima", "Stampa", "Opzioni"});
    radio2->setItemIndex(2);
    radio17->setItems({"si", "no"});
    radio17->setItemIndex(0);

    // The print menu hides Panel209 and moves RadioGroup2 back to its first item.
    w().SpeedButton15->click();
    EXPECT_TRUE(panel209->isHidden());
    EXPECT_EQ(radio2->itemIndex(), 0);

    expectNoArchives();
    // An activation request shows the warnings again and sets RadioGroup17 to its second item.
    ui::requestActivation();
    EXPECT_EQ(radio17->itemIndex(), 1);
}

TEST_F(MainWindowTest, TheSidePanelFoldsAndKeepsThePageControl)
{
    expectNoArchives();
    start();
    w().SpeedButton18->click();
    // Visibility of the side panel, the "open" picture and the "close" picture.
    auto state = [&] {
        return std::make_tuple(w().Panel1->isVisibleTo(&w()), w().Image1->isVisibleTo(&w()),
                               w().Image2->isVisibleTo(&w()));
    };
    // Image2 folds the panel and leaves Image1 to open it; Image1 reverses both.
    w().Image2Click();
    EXPECT_EQ(state(), std::make_tuple(false, true, false));
    w().Image1Click();
    EXPECT_EQ(state(), std::make_tuple(true, false, true));
    // A click on the top-left panel or on the menu title toggles it too.
    w().Panel13->onClick();
    EXPECT_EQ(state(), std::make_tuple(false, true, false));
    w().Panel5->onClick();
    EXPECT_EQ(state(), std::make_tuple(true, false, true));
    // Folding and opening the side panel leaves the page control shown.
    EXPECT_TRUE(w().PageControl4->isVisibleTo(&w()));
}

// A click on a picture of the top bar, as the mouse gives it: one click, one toggle,
// though the pictures lie on Panel13, which toggles the side panel too.
TEST_F(MainWindowTest, OneClickOnTheMenuPicturesTogglesTheSidePanelOnce)
{
    expectNoArchives();
    start();
    // Makes the main window active and lets pending events run before the synthetic clicks.
    QApplication::setActiveWindow(&w());
    QApplication::processEvents();
    // Sends a press and a release straight to the widget, as the mouse would, without QTest's own
    // processing.
    auto clicca = [](QWidget* target) {
        const QPointF at(target->rect().center());
        const QPointF global(target->mapToGlobal(at.toPoint()));
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    };
    // Image2 lies on Panel13, whose click also toggles, so two toggles would leave the panel
    // unchanged.
    ASSERT_TRUE(w().Panel13->isAncestorOf(w().Image2));
    clicca(w().Image2);
    EXPECT_FALSE(w().Panel1->isVisibleTo(&w()));
    EXPECT_TRUE(w().Image1->isVisibleTo(&w()));
    EXPECT_FALSE(w().Image2->isVisibleTo(&w()));
    clicca(w().Image1);
    EXPECT_TRUE(w().Panel1->isVisibleTo(&w()));
    EXPECT_FALSE(w().Image1->isVisibleTo(&w()));
    EXPECT_TRUE(w().Image2->isVisibleTo(&w()));
    // The panel around the pictures still toggles by itself.
    clicca(w().LabelMenu);
    EXPECT_FALSE(w().Panel1->isVisibleTo(&w()));
}

// "Gestione Report": the open dialog on Report/ with the templates' filter; a
// cancel changes nothing, a file the engine cannot read ends with its message
// and no designer, a template opens the designer on it, modally.
TEST_F(MainWindowTest, GestioneReportOpensTheChosenTemplateInTheDesigner)
{
    expectNoArchives();
    start();
    const QString gruppi = file(QStringLiteral("Report/gruppi.lrf"));
    // A real template from the resources; gruppi.lrf is opened only after the earlier cases.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QX_RESOURCE_DIR "/Report/gruppi.lrf"), gruppi));
    const QString rotto = file(QStringLiteral("Report/rotto.lrf"));
    // Text with a report header but no template structure, which the engine refuses.
    writeBytes(rotto, "object frReport1: TfrReport\nend\n");
    report::Report& r = *w().frReport1;
    // The title is kept so the test can check the designer leaves the report's title unchanged.
    const QString title = r.title();

    // An empty file name answers the open dialog as cancelled.
    dialogs->expectOpenFile(QString());
    QTest::mouseClick(w().Button2, Qt::LeftButton);
    ASSERT_TRUE(dialogs->done());
    // The last entry shown is the open dialog, which records its filter and starting folder.
    const auto& picker = dialogs->shown().back();
    EXPECT_EQ(picker.filter, QStringLiteral("LazReport|*.lrf"));
    EXPECT_EQ(picker.startDir, file(QStringLiteral("Report")));
    EXPECT_EQ(r.fileName(), QString());
    EXPECT_TRUE(r.templ().pages.empty());

    dialogs->expectOpenFile(rotto);
    // The refused file gives this error, and the report keeps no file name.
    dialogs->expectMessageContaining(ui::MessageKind::Error, QStringLiteral("non è un modello di stampa"), ui::Ok);
    QTest::mouseClick(w().Button2, Qt::LeftButton);
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(r.fileName(), QString());

    bool seen = false;
    dialogs->expectOpenFile(gruppi);
    // The designer is modal; the handler checks it is shown on the chosen template, then closes
    // it.
    dialogs->expectModal(QStringLiteral("frDesigner1"), [&](QDialog& d) {
        auto& designer = dynamic_cast<report::DesignerWindow&>(d);
        seen = true;
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(designer.document().path(), gruppi);
        EXPECT_EQ(designer.document().templ().title, QStringLiteral("Sezioni del listino"));
        EXPECT_EQ(designer.windowTitle(), QStringLiteral("Progettazione report - gruppi.lrf"));
        return int(QDialog::Rejected);
    });
    // The warnings come from the activation after the designer closes.
    expectNoArchives(); // the activation once the designer has closed
    QTest::mouseClick(w().Button2, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(r.fileName(), gruppi);
    EXPECT_EQ(r.title(), title);

    // A template naming a data set the program does not have opens with a warning saying so.
    const QString ignoto = file(QStringLiteral("Report/ignoto.lrf"));
    // A template whose master-data band names the data set frDBDVoci.
    writeBytes(ignoto, "<report version=\"1\"><page><band type=\"masterdata\" dataset=\"frDBDVoci\" height=\"5\"/></page></report>");
    dialogs->expectOpenFile(ignoto);
    // The warning names the file and every unknown item; the designer still opens afterwards.
    dialogs->expectWarning(QStringLiteral("Il modello di stampa %1 contiene ciò che il programma non conosce:\n"
                                          "- il dataset \"frDBDVoci\" della banda Dati master")
                               .arg(ignoto));
    dialogs->expectModal(QStringLiteral("frDesigner1"), [&](QDialog&) { return int(QDialog::Rejected); });
    expectNoArchives();
    QTest::mouseClick(w().Button2, Qt::LeftButton);
    // On failure, prints the expectations the script still holds.
    EXPECT_TRUE(dialogs->done()) << dialogs->remaining().join('|').toStdString();
    EXPECT_EQ(r.fileName(), ignoto);
}

TEST_F(MainWindowTest, TheCloseButtonClosesTheMainWindow)
{
    expectNoArchives();
    start();
    ASSERT_TRUE(w().isVisible());
    // SpeedButton10 closes the main window, which leaves it hidden.
    w().SpeedButton10->click();
    EXPECT_FALSE(w().isVisible());
}

TEST_F(MainWindowTest, EnteringTheRegisterPanelMakesTheDescriptionReadOnly)
{
    expectNoArchives();
    start();
    // Panel20 with an edit inside, and DBEdit1 beside it on TabSheet1, under the names the focus
    // handling looks up.
    auto* panel = new QWidget(w().TabSheet1);
    panel->setObjectName(QStringLiteral("Panel20"));
    auto* edit = new QLineEdit(panel);
    auto* dbEdit1 = new QLineEdit(w().TabSheet1);
    dbEdit1->setObjectName(QStringLiteral("DBEdit1"));
    w().SpeedButton1->click();
    // Focus moves only within the active window, so the main window is made active first.
    w().activateWindow();
    QApplication::setActiveWindow(&w());
    dbEdit1->setFocus();
    ASSERT_FALSE(dbEdit1->isReadOnly());
    // Focus entering Panel20 makes DBEdit1 read-only.
    edit->setFocus();
    EXPECT_TRUE(dbEdit1->isReadOnly());
}

// Companion programs: small executables under their names, in a program folder
// whose path holds a blank.
TEST_F(MainWindowTest, CompanionProgramsAreShownWhenInstalledStartedAndWaitedFor)
{
    // The temporary folder's path holds a blank, so each companion is started from a path with a
    // space in it.
    ASSERT_TRUE(data.folder.path().contains(QLatin1Char(' ')));
    struct Companion {
        const char* file;
        // Pointer to the member that holds the companion's button, read as w().*button.
        ui::FlatButton* TQuotrixF::*button;
    };
    const std::vector<Companion> companions{{"Wordelk.exe", &TQuotrixF::SpeedButton5},
                                            {"VIN-WINDOWS/Vincolario.exe", &TQuotrixF::SpeedButton24},
                                            {"qsh/qsh.exe", &TQuotrixF::SpeedButton29}};
    // Each companion is written before start-up, so its button is shown.
    for (const Companion& c : companions)
        writeCompanion(file(QString::fromLatin1(c.file)));
    expectNoArchives();
    start();
    w().SpeedButton18->click();
    for (const Companion& c : companions) {
        SCOPED_TRACE(c.file);
        ui::FlatButton* b = w().*c.button;
        EXPECT_TRUE(b->isVisibleTo(&w()));
        b->click();
        // The click returns once the program has ended.
        EXPECT_TRUE(sys::fileExists(file(QString::fromLatin1(c.file) + ".ran")));
    }
    // Both companions of the menu reset the menu marks; nothing activates.
    EXPECT_EQ(w().SpeedButton18->faceColor(), kColoreMenu);
    EXPECT_TRUE(w().PageControl4->isVisibleTo(&w()));
}

TEST_F(MainWindowTest, ACompanionDeletedAfterStartUpIsReportedByTheGuard)
{
    // Present at start-up, so the button is shown; removed afterwards, so the click finds no file.
    writeCompanion(file("VIN-WINDOWS/Vincolario.exe"));
    expectNoArchives();
    start();
    ASSERT_TRUE(w().SpeedButton24->isVisibleTo(&w()));
    QFile::remove(file("VIN-WINDOWS/Vincolario.exe"));
    // The click shows an error naming the missing program, answered Ok.
    dialogs->expectMessageContaining(ui::MessageKind::Error, QStringLiteral("Vincolario.exe"), ui::Ok);
    w().SpeedButton24->click();
    EXPECT_TRUE(dialogs->done());
}

} // namespace
