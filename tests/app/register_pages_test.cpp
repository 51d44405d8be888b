// The File pages "Scelta Listino" and "Scelta Progetto" on the real main window:
// creating, deleting, activating and correcting register rows, with scripted
// dialogs and checks on the disk and in the system database.

#include "register_fixture.h"

#include "archive_support.h"
#include "support/damaged_archives.h"
#include "support/killed_write.h"

#include "app/mem_file.h"
#include "platform/db/connection.h"
#include "platform/sys/paths.h"
#include "platform/sys/program_folder.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

using namespace regtest;
using ui::No;
using ui::Yes;

namespace {

const Kind kKinds[] = {Kind::Listino, Kind::Progetto};

// A click of the left button in the middle of a control.
void clicca(QWidget* w)
{
    const QPointF at(w->rect().center());
    const QPointF global(w->mapToGlobal(at.toPoint()));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class RegistriTest : public RegistriFixture, public ::testing::WithParamInterface<Kind> {
protected:
    Registro r() { return registro(GetParam()); }
    QString confermaCreazione(const QString& code) const
    {
        return QStringLiteral("Confermi la creazione del ") + kindName(GetParam()) + "\r\n " + code;
    }
};

INSTANTIATE_TEST_SUITE_P(Registri, RegistriTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(kindName(info.param)); });

// ---- creation

TEST_P(RegistriTest, CreationMakesTheFolderFromTheTemplateAndStoresItsPath)
{
    Registro reg = r();
    const QString path = percorso(reg, "NUOVO");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation(confermaCreazione("NUOVO"), Yes);
        dialogs->expectInfo("Nuovo " + reg.nome + " creato");
        inserisci(reg, "NUOVO", "Nuovo archivio");
    }
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(stored(reg, "NUOVO", reg.colonna), path);
    EXPECT_EQ(stored(reg, "NUOVO", "nome"), "Nuovo archivio");
    EXPECT_EQ(reg.scelto->text(), path);
    EXPECT_TRUE(reg.codice->isReadOnly());
    EXPECT_TRUE(reg.descrizione->isReadOnly());
    EXPECT_TRUE(reg.opzione->isReadOnly());
    EXPECT_FALSE(quotrixp.InInserimento);
    EXPECT_EQ(quotrixp.UltimaAzione, "nbPost");
    // A creation activates nothing; only the price list is opened.
    EXPECT_EQ(captions::text(reg.labelCodice), QString()) << "still none active";
    EXPECT_FALSE(QFile::exists(pf() + reg.nome + ".mem"));
    if (reg.kind == Kind::Listino)
        EXPECT_TRUE(sys::samePath(Datagen->ZConDati.database(), path) && Datagen->ZConDati.connected());
    else
        EXPECT_FALSE(DataProgetto->ZConproge.connected());
}

TEST_P(RegistriTest, AnsweringNoToTheCreationRemovesTheRowJustPosted)
{
    Registro reg = r();
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation(confermaCreazione("NO"), No);
        inserisci(reg, "NO", "rinunciato");
    }
    EXPECT_EQ(righe(reg), 0);
    EXPECT_FALSE(QFile::exists(pf() + reg.cartella + "/NO"));
    EXPECT_FALSE(quotrixp.InInserimento);
}

// A code is a folder name: none of these may reach a folder of its own, inside
// or outside the archives' folder.
TEST_P(RegistriTest, CreationRefusesCodesThatAreNoPlainFolderName)
{
    for (const QString code : {"..", "a/b", "..\\fuori", "c:", "fine.", "fine ", "a*b", "   ", " L9", " L9 "}) {
        SCOPED_TRACE(code.toStdString());
        Registro reg = r();
        const std::string prima = contenuto();
        {
            ScriptedDialogs dialogs;
            dialogs->expectConfirmation(confermaCreazione(code), Yes);
            dialogs->expectWarning("Codice non valido");
            inserisci(reg, code, "descrizione");
        }
        EXPECT_EQ(righe(reg), 0);
        EXPECT_EQ(contenuto(), prima);
        EXPECT_FALSE(quotrixp.InInserimento);
    }
}

// A creation that fails half-way (its template is missing) ends the insertion
// all the same: the next post of the register is no creation.
TEST_P(RegistriTest, ACreationThatThrowsStillEndsTheInsertion)
{
    Registro reg = r();
    ASSERT_TRUE(QFile::remove(pf() + "Dati/" + reg.database));
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation(confermaCreazione("T1"), Yes);
        dialogs->expectMessageContaining(ui::MessageKind::Error, reg.database, ui::Ok);
        inserisci(reg, "T1", "senza modello");
    }
    EXPECT_FALSE(quotrixp.InInserimento);
    // Editing and posting the row asks nothing.
    {
        ScriptedDialogs dialogs;
        reg.nav->click(ui::nbEdit);
        digita(reg.descrizione, " bis");
        reg.nav->click(ui::nbPost);
    }
    EXPECT_FALSE(quotrixp.InInserimento);
}

class SceltaListinoTest : public RegistriFixture {
protected:
    Registro reg() { return registro(Kind::Listino); }
};

TEST_F(SceltaListinoTest, AnExistingFolderIsLeftAsItIsAndTheRowKeepsNoPath)
{
    const QString path = archivio(reg(), "C1");
    DataFixture::exec(path, "INSERT INTO gruppi (codgruppo) VALUES ('G1')");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Confermi la creazione del Listino\r\n C1", Yes);
        dialogs->expectInfo("Non posso creare la Cartella : " + pf() + "Listini/C1");
        inserisci(reg(), "C1", "esistente");
    }
    EXPECT_EQ(DataFixture::scalar(path, "SELECT codgruppo FROM gruppi"), "G1");
    EXPECT_EQ(stored(reg(), "C1", "percolis"), "<null>");
    // The price-list connection now shows the existing price list.
    EXPECT_TRUE(sys::samePath(Datagen->ZConDati.database(), path));
}

class SceltaProgettoTest : public RegistriFixture {
protected:
    Registro reg() { return registro(Kind::Progetto); }
};

TEST_F(SceltaProgettoTest, MandatoryFieldsMissingDeleteTheNewRow)
{
    const struct {
        const char* code;
        const char* descr;
    } casi[] = {{"", "senza codice"}, {"P1", ""}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.code);
        {
            ScriptedDialogs dialogs;
            dialogs->expectConfirmation(QStringLiteral("Confermi la creazione del Progetto\r\n ") + c.code, Yes);
            dialogs->expectWarning("Immetti i campi obbligatori");
            inserisci(reg(), c.code, c.descr);
        }
        EXPECT_EQ(righe(reg()), 0);
        EXPECT_FALSE(QFile::exists(pf() + "Progetti/P1/progetto.sdb"));
    }
}

TEST_F(SceltaProgettoTest, TheCodeBeingTypedShowsThePathTheProjectWillHave)
{
    ScriptedDialogs dialogs;
    reg().nav->click(ui::nbInsert);
    digita(reg().codice, "NU");
    EXPECT_EQ(reg().scelto->text(), pf() + "Progetti/NU/progetto.sdb");
    reg().nav->click(ui::nbCancel);
}

TEST_F(SceltaProgettoTest, AnExistingDatabaseIsOfferedAndNeverOverwritten)
{
    for (int answer : {Yes, No}) {
        SCOPED_TRACE(answer);
        const QString path = data.makeProject("ESISTE");
        DataFixture::exec(path, "UPDATE progetto SET COMMITTE = 'Comune'; INSERT INTO progetto (COMMITTE) "
                                "SELECT 'Comune' WHERE NOT EXISTS (SELECT 1 FROM progetto)");
        {
            ScriptedDialogs dialogs;
            dialogs->expectConfirmation("Confermi la creazione del Progetto\r\n ESISTE", Yes);
            dialogs->expectConfirmation("Il progetto esiste sul disco, vuoi attivarlo?", answer);
            if (answer == No)
                dialogs->expectWarning("Operazione annullata");
            inserisci(reg(), "ESISTE", "già sul disco");
        }
        EXPECT_EQ(DataFixture::scalar(path, "SELECT COMMITTE FROM progetto"), "Comune");
        EXPECT_EQ(stored(reg(), "ESISTE", "perco"), answer == Yes ? path : QStringLiteral("<null>"));
        EXPECT_FALSE(DataProgetto->ZConproge.connected());
        DataFixture::exec(sistema, "DELETE FROM progetti");
        reg().table().refresh();
    }
}

// A project whose file was taken away after a write that died half way left its
// journal in the folder: the new project made there from the template must open as
// the template, never with the other file's pages rolled onto it.
TEST_F(SceltaProgettoTest, ANewProjectOpensAsTheTemplateWhereAnEarlierFileLeftItsJournal)
{
    const QString path = pf() + "Progetti/RESIDUO-GIORNALE-01/progetto.sdb";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(QFile::copy(pf() + "Dati/progetto.sdb", path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The earlier project held rows of its own, then a write on them died.
    DataFixture::exec(path, "CREATE TABLE prima AS " + giornali::molteRighe("SELECT randomblob(300) AS x FROM n"));
    ASSERT_NO_FATAL_FAILURE(giornali::scritturaInterrotta(
        path, "DELETE FROM prima; CREATE TABLE scritta (x); " +
                  giornali::molteRighe("INSERT INTO scritta SELECT randomblob(900) FROM n")));
    ASSERT_TRUE(QFile::remove(path));
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Confermi la creazione del Progetto\r\n RESIDUO-GIORNALE-01", Yes);
        dialogs->expectInfo("Nuovo Progetto creato");
        inserisci(reg(), "RESIDUO-GIORNALE-01", "Palestra comunale\nlotto unico");
    }
    EXPECT_FALSE(QFile::exists(giornali::giornaleDi(path)));
    EXPECT_EQ(DataFixture::scalar(path, "PRAGMA quick_check"), "ok");
    EXPECT_EQ(DataFixture::scalar(path, "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('prima', 'scritta')"), "0");
    EXPECT_EQ(bytesOf(path), bytesOf(pf() + "Dati/progetto.sdb"));
}

// ---- one register row per code

// A code that a row registers already is refused at the post, before any question
// and before anything is written; the row stays as typed, to be corrected, or
// cancelled, and a move that would post it is refused the same way.
TEST_P(RegistriTest, ACodeAlreadyRegisteredIsRefusedAtThePostAndTheRowStaysAsTyped)
{
    const QString code = "SCUOLA-MEDIA-2026";
    const QString gia = "Il " + QString(kindName(GetParam())) + " " + code +
                        " è già registrato: cambia il codice o annulla l'inserimento.";
    enum class Poi { Corregge, Annulla, SiSposta };
    for (Poi poi : {Poi::Corregge, Poi::Annulla, Poi::SiSposta}) {
        SCOPED_TRACE(int(poi));
        Registro reg = r();
        const QString path = archivio(reg, code);
        const QByteArray archivioPrima = bytesOf(path);
        riga(reg, code, path, "Scuola media\nvia Roma 12");
        {
            ScriptedDialogs dialogs;
            dialogs->expectWarning(gia);
            inserisci(reg, code, "doppione");
        }
        EXPECT_EQ(righe(reg), 1);
        EXPECT_EQ(stored(reg, code, "nome"), "Scuola media\nvia Roma 12");
        EXPECT_EQ(stored(reg, code, reg.colonna), path);
        EXPECT_EQ(reg.table().state(), db::DatasetState::Insert);
        EXPECT_FALSE(reg.codice->isReadOnly());
        EXPECT_EQ(reg.codice->text(), code);
        EXPECT_TRUE(quotrixp.InInserimento);

        const QString nuovo = "SCUOLA-MEDIA-2027";
        switch (poi) {
        case Poi::Corregge: {
            ScriptedDialogs dialogs;
            clicca(reg.codice);
            QTest::keyClick(reg.codice, Qt::Key_End);
            QTest::keyClick(reg.codice, Qt::Key_Backspace);
            digita(reg.codice, "7");
            dialogs->expectConfirmation(confermaCreazione(nuovo), Yes);
            dialogs->expectInfo("Nuovo " + reg.nome + " creato");
            reg.nav->click(ui::nbPost);
            break;
        }
        case Poi::SiSposta: {
            ScriptedDialogs dialogs;
            dialogs->expectWarning(gia);
            reg.nav->click(ui::nbFirst);
            EXPECT_EQ(reg.table().state(), db::DatasetState::Insert);
            reg.nav->click(ui::nbCancel);
            break;
        }
        case Poi::Annulla: {
            ScriptedDialogs dialogs;
            reg.nav->click(ui::nbCancel);
            break;
        }
        }
        EXPECT_EQ(reg.table().state(), db::DatasetState::Browse);
        EXPECT_EQ(righe(reg), poi == Poi::Corregge ? 2 : 1);
        EXPECT_EQ(stored(reg, code, "nome"), "Scuola media\nvia Roma 12");
        EXPECT_EQ(stored(reg, code, reg.colonna), path);
        EXPECT_EQ(bytesOf(path), archivioPrima);
        EXPECT_EQ(QFile::exists(percorso(reg, nuovo)), poi == Poi::Corregge);
        if (poi == Poi::Corregge) {
            EXPECT_EQ(stored(reg, nuovo, "nome"), "doppione");
            EXPECT_EQ(stored(reg, nuovo, reg.colonna), percorso(reg, nuovo));
        }
        QDir(pf() + reg.cartella + "/" + code).removeRecursively();
        QDir(pf() + reg.cartella + "/" + nuovo).removeRecursively();
        DataFixture::exec(sistema, "DELETE FROM " + reg.tabella);
        reg.table().refresh();
        quotrixp.InInserimento = false;
    }
}

// An edit that gives a row the code of another is refused the same way; rows that
// share a code already (written before) can still have their description changed.
TEST_P(RegistriTest, AnEditTakingTheCodeOfAnotherRowIsRefused)
{
    Registro reg = r();
    riga(reg, "STRADA-COMUNALE-01", percorso(reg, "STRADA-COMUNALE-01"), "Strada comunale");
    riga(reg, "STRADA-COMUNALE-02", percorso(reg, "STRADA-COMUNALE-02"), "Seconda strada");
    scegli(reg, "STRADA-COMUNALE-02");
    {
        ScriptedDialogs dialogs;
        dialogs->expectWarning("Il " + reg.nome + " STRADA-COMUNALE-01 è già registrato: cambia il codice o annulla "
                               "la modifica.");
        reg.nav->click(ui::nbEdit);
        QTest::keyClick(reg.codice, Qt::Key_End);
        QTest::keyClick(reg.codice, Qt::Key_Backspace);
        digita(reg.codice, "1");
        reg.nav->click(ui::nbPost);
        reg.nav->click(ui::nbCancel);
    }
    EXPECT_EQ(DataFixture::scalar(sistema, "SELECT group_concat(cod || '|' || nome, ';') FROM (SELECT * FROM " +
                                               reg.tabella + " ORDER BY idx)"),
              "STRADA-COMUNALE-01|Strada comunale;STRADA-COMUNALE-02|Seconda strada");

    riga(reg, "STRADA-COMUNALE-01", percorso(reg, "STRADA-COMUNALE-01"), "doppione");
    ASSERT_TRUE(reg.table().locate("nome", db::Value("doppione")));
    {
        ScriptedDialogs dialogs;
        reg.nav->click(ui::nbEdit);
        digita(reg.descrizione, " vecchio");
        reg.nav->click(ui::nbPost);
    }
    EXPECT_EQ(DataFixture::scalar(sistema, "SELECT count(*) FROM " + reg.tabella +
                                               " WHERE cod = 'STRADA-COMUNALE-01' AND nome = 'doppione vecchio'"),
              "1");
}

// Archives written before may hold two rows of one code: deleting one of them
// takes only that row, never the folder that the other still registers.
TEST_P(RegistriTest, DeletingARowWhoseCodeAnotherRowRegistersLeavesTheFolder)
{
    Registro reg = r();
    const QString code = "SCUOLA-MEDIA-2026";
    const QString path = archivio(reg, code);
    const QString copia = path + ".bak";
    ASSERT_TRUE(QFile::copy(path, copia));
    const QString altro = archivio(reg, "ALTRO-ARCHIVIO-01");
    reg.setAttivo("ALTRO-ARCHIVIO-01", altro);
    riga(reg, code, path, "Scuola media");
    riga(reg, code, "", "doppione");
    const std::string prima = contenuto();
    ASSERT_TRUE(reg.table().locate("nome", db::Value("doppione")));
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Confermi la cancellazione del " + reg.nome + " : " + code, Yes);
        dialogs->expectInfo("Il " + reg.nome + " " + code +
                            " è registrato anche in un'altra riga: sarà cancellata solo questa riga, la cartella "
                            "resta sul disco.");
        reg.nav->click(ui::nbDelete);
    }
    EXPECT_EQ(contenuto(), prima);
    EXPECT_EQ(DataFixture::scalar(sistema, "SELECT group_concat(cod || '|' || nome || '|' || " + reg.colonna +
                                               ", ';') FROM " + reg.tabella),
              code + "|Scuola media|" + path);

    // The row left is the code's only one: deleting it asks for the folder as always.
    scegli(reg, code);
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Confermi la cancellazione del " + reg.nome + " : " + code, Yes);
        dialogs->expectConfirmation("Sarà cancellato il " + reg.nome + " " + path + " anche dal disco.Procedo?", No);
        if (reg.kind == Kind::Progetto)
            dialogs->expectInfo("Cancellazione annullata");
        reg.nav->click(ui::nbDelete);
    }
    EXPECT_EQ(righe(reg), 1);
    EXPECT_TRUE(QFile::exists(path));
}

// ---- navigator states

TEST_P(RegistriTest, NavigatorButtonsSetTheEditingControlsAndTheSharedState)
{
    Registro reg = r();
    riga(reg, "A", percorso(reg, "A"));
    riga(reg, "B", percorso(reg, "B"));
    reg.table().first();
    ASSERT_TRUE(reg.codice->isReadOnly());
    const struct {
        ui::NavButton button;
        bool codeReadOnly;
        bool otherReadOnly;
        bool inInserimento;
        const char* ultima;
    } passi[] = {
        {ui::nbInsert, false, false, true, "nbInsert"}, {ui::nbCancel, true, false, true, "none"},
        {ui::nbEdit, false, false, false, "nbEdit"},    {ui::nbPost, true, false, false, "nbPost"},
        {ui::nbNext, true, false, false, "none"},       {ui::nbPrior, true, false, false, "none"},
        {ui::nbRefresh, true, false, false, "none"},
    };
    ScriptedDialogs dialogs;
    for (const auto& p : passi) {
        SCOPED_TRACE(ui::navButtonName(p.button).toStdString());
        ASSERT_TRUE(reg.nav->isButtonEnabled(p.button));
        reg.nav->click(p.button);
        EXPECT_EQ(reg.codice->isReadOnly(), p.codeReadOnly);
        EXPECT_EQ(reg.descrizione->isReadOnly(), p.otherReadOnly);
        EXPECT_EQ(reg.opzione->isReadOnly(), p.otherReadOnly);
        EXPECT_EQ(quotrixp.InInserimento, p.inInserimento);
        EXPECT_EQ(quotrixp.UltimaAzione, p.ultima);
    }
}

// One flag for both registers: an insert cancelled on the price lists makes the
// next post of an edited project ask for a creation.
TEST_F(SceltaProgettoTest, AnInsertCancelledOnThePriceListsIsSeenByTheProjectPost)
{
    Registro listini = registro(Kind::Listino);
    const QString path = data.makeProject("P1");
    riga(reg(), "P1", path);
    listini.nav->click(ui::nbInsert);
    listini.nav->click(ui::nbCancel);
    ASSERT_TRUE(quotrixp.InInserimento);

    scegli(reg(), "P1");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Confermi la creazione del Progetto\r\n P1", Yes);
        dialogs->expectConfirmation("Il progetto esiste sul disco, vuoi attivarlo?", No);
        dialogs->expectWarning("Operazione annullata");
        // Typing starts the edit without the navigator's edit button, which would clear the flag.
        digita(reg().descrizione, " bis");
        reg().nav->click(ui::nbPost);
    }
    EXPECT_FALSE(quotrixp.InInserimento);
    EXPECT_EQ(stored(reg(), "P1", "nome"), "descrizione bis");
    EXPECT_EQ(stored(reg(), "P1", "perco"), path);
}

// ---- following the row and the picker

TEST_P(RegistriTest, TheChosenPathFollowsTheCodeWhateverPathIsStored)
{
    Registro reg = r();
    riga(reg, "A", "E:\\altrove\\vecchio.sdb");
    riga(reg, "B", "");
    for (const char* code : {"A", "B"}) {
        scegli(reg, code);
        EXPECT_EQ(reg.scelto->text(), percorso(reg, code));
        EXPECT_EQ(reg.picker->text(), pf() + reg.cartella + "/" + code);
    }
}

TEST_P(RegistriTest, ThePickerBrowsesTheArchivesFolderAndSetsTheChosenPath)
{
    Registro reg = r();
    const QString folder = pf() + reg.cartella + "/SCELTO";
    ScriptedDialogs dialogs;
    dialogs->expectFolder(folder);
    reg.picker->clickButton();
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].title, "Scegli");
    EXPECT_EQ(dialogs->shown()[0].rootDir, pf() + reg.cartella);
    EXPECT_EQ(reg.scelto->text(), folder + "/" + reg.database);
}

// ---- deletion

TEST_P(RegistriTest, DeletionAsksTwiceRefusesTheActiveArchiveAndRemovesFolderAndRow)
{
    const bool annuncia = GetParam() == Kind::Progetto; // the project page announces refusals
    const struct Caso {
        const char* name;
        bool onDisk;
        bool active;
        bool subFolder;
        int first, second; // answers; 0: not asked
        const char* outcome; // message after the questions, "" none
        bool rowStays, folderStays;
    } casi[] = {
        {"refused at once", true, false, false, No, 0, "", true, true},
        {"active archive", true, true, false, Yes, 0, "Impossibile cancellare il %1 in uso", true, true},
        {"missing on disk", false, false, false, Yes, 0,
         "%1 inesistente sul disco, verrà cancellato anche dagli archivi.", false, false},
        {"refused at the second question", true, false, false, Yes, No, "", true, true},
        {"deleted", true, false, false, Yes, Yes, "%1 Cancellato", false, false},
        {"folder that cannot go", true, false, true, Yes, Yes, " NON è stato possibile cancellare il %1", true, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.name);
        Registro reg = r();
        const QString path = c.onDisk ? archivio(reg, "DEL") : percorso(reg, "DEL");
        const QString folder = pf() + reg.cartella + "/DEL";
        if (c.subFolder)
            QDir().mkpath(folder + "/sotto");
        riga(reg, "DEL", path);
        reg.setAttivo(QString(), c.active ? path : QStringLiteral("altro"));
        scegli(reg, "DEL");
        {
            ScriptedDialogs dialogs;
            // Deleting an archive: Enter answers No.
            dialogs->expectConfirmation("Confermi la cancellazione del " + reg.nome + " : DEL", c.first).withDefault(No);
            if (c.first == No && annuncia)
                dialogs->expectInfo("Cancellazione annullata");
            if (c.second) {
                dialogs->expectConfirmation("Sarà cancellato il " + reg.nome + " " + path + " anche dal disco.Procedo?",
                                            c.second)
                    .withDefault(No);
                if (c.second == No && annuncia)
                    dialogs->expectInfo("Cancellazione annullata");
            }
            const QString outcome = *c.outcome ? QString::fromUtf8(c.outcome).arg(reg.nome) : QString();
            if (outcome.endsWith("Cancellato"))
                dialogs->expectPlain(outcome);
            else if (!outcome.isEmpty())
                dialogs->expectInfo(outcome);
            // The page has asked: the navigator asks nothing of its own.
            reg.nav->click(ui::nbDelete);
        }
        EXPECT_EQ(righe(reg), c.rowStays ? 1 : 0);
        EXPECT_EQ(QDir(folder).exists(), c.folderStays);
        EXPECT_EQ(quotrixp.UltimaAzione, "nbDelete");
        QDir(folder).removeRecursively();
        DataFixture::exec(sistema, "DELETE FROM " + reg.tabella);
        reg.table().refresh();
    }
}

// The folder deleted is the row's, never one typed meanwhile in the picker.
TEST_P(RegistriTest, DeletionTakesTheFolderOfTheRowNotTheOneInThePicker)
{
    Registro reg = r();
    const QString a = archivio(reg, "A");
    const QString b = archivio(reg, "B");
    riga(reg, "A", a);
    riga(reg, "B", b);
    scegli(reg, "A");
    reg.picker->setText(pf() + reg.cartella + "/B");
    ASSERT_EQ(reg.scelto->text(), b);
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Confermi la cancellazione del " + reg.nome + " : A", Yes);
        dialogs->expectConfirmation("Sarà cancellato il " + reg.nome + " " + a + " anche dal disco.Procedo?", Yes);
        dialogs->expectPlain(reg.nome + " Cancellato");
        reg.nav->click(ui::nbDelete);
    }
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_EQ(stored(reg, "A", "cod"), "<no row>");
    EXPECT_EQ(stored(reg, "B", "cod"), "B");
}

// A connection of the program still on the database lets it go before it is deleted.
TEST_P(RegistriTest, DeletionReleasesTheConnectionsOnTheDatabase)
{
    Registro reg = r();
    const QString path = archivio(reg, "APERTO");
    riga(reg, "APERTO", path);
    db::Connection& holder = reg.kind == Kind::Listino ? Datagen->ZConDati : DataLotti->ZProge;
    ConnettiDatabase(holder, path);
    scegli(reg, "APERTO");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Confermi la cancellazione del " + reg.nome + " : APERTO", Yes);
        dialogs->expectConfirmation("Sarà cancellato il " + reg.nome + " " + path + " anche dal disco.Procedo?", Yes);
        dialogs->expectPlain(reg.nome + " Cancellato");
        reg.nav->click(ui::nbDelete);
    }
    EXPECT_FALSE(holder.connected());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(righe(reg), 0);
}

// ---- activation

TEST_P(RegistriTest, ActivationWritesTheMemFileThatTheNextActivationReads)
{
    Registro reg = r();
    const QString path = archivio(reg, "ATT");
    riga(reg, "ATT", "C:\\vecchio\\percorso.sdb");
    scegli(reg, "ATT");
    {
        ScriptedDialogs dialogs;
        if (reg.kind == Kind::Progetto)
            dialogs->expectInfo("ATT");
        dialogs->expectPlain(reg.nome + " attivato");
        reg.attiva->click();
    }
    const QString mem = pf() + reg.nome + ".mem";
    EXPECT_EQ(bytesOf(mem), ("ATT\r\n" + path + "\r\n").toUtf8());
    EXPECT_EQ(captions::text(reg.labelCodice), "ATT");
    EXPECT_EQ(captions::text(reg.labelPercorso), path);
    if (reg.kind == Kind::Listino) {
        EXPECT_EQ(window->codiceListinoAttivo(), "ATT");
        EXPECT_TRUE(sys::samePath(Datagen->ZConDati.database(), path));
        EXPECT_TRUE(Datagen->Articoli.active());
        EXPECT_EQ(stored(reg, "ATT", "percolis"), path); // the price list rewrites the stored path
    } else {
        EXPECT_EQ(window->codiceProgettoAttivo(), "ATT");
        EXPECT_TRUE(sys::samePath(DataProgetto->ZConproge.database(), path));
        EXPECT_TRUE(sys::samePath(DataProgePlus->ZConnProgePlus.database(), path));
        EXPECT_EQ(stored(reg, "ATT", "perco"), "C:\\vecchio\\percorso.sdb"); // the project keeps it
    }
    EXPECT_EQ(righe(reg), 1);

    // The next start reads the file back.
    reg.setAttivo("prima", "prima");
    {
        ScriptedDialogs dialogs;
        dialogs->expectWarning(reg.kind == Kind::Listino ? "Scegli un Progetto!" : "Scegli un Listino!");
        window->FormActivate();
    }
    EXPECT_EQ(captions::text(reg.labelCodice), "ATT");
    EXPECT_EQ(captions::text(reg.labelPercorso), path);
}

TEST_P(RegistriTest, ActivatingAFolderMissingFromTheRegisterAddsItOnce)
{
    Registro reg = r();
    const QString path = archivio(reg, "FUORI");
    for (int volta = 0; volta < 2; ++volta) {
        reg.picker->setText(pf() + reg.cartella + "/FUORI");
        ScriptedDialogs dialogs;
        if (reg.kind == Kind::Progetto)
            dialogs->expectInfo("FUORI");
        dialogs->expectPlain(reg.nome + " attivato");
        reg.attiva->click();
    }
    EXPECT_EQ(righe(reg), 1);
    EXPECT_EQ(stored(reg, "FUORI", reg.colonna), path);
    // The price list inserts the row without a description; the project names it after its code.
    EXPECT_EQ(stored(reg, "FUORI", "nome"), reg.kind == Kind::Listino ? "<null>" : "FUORI");
}

// An error while activating (here the file that names the active archive cannot
// be written) ends the activation with a warning instead of "attivato".
TEST_P(RegistriTest, AnErrorEndsTheActivationWithAWarning)
{
    Registro reg = r();
    archivio(reg, "ERR");
    riga(reg, "ERR", percorso(reg, "ERR"));
    QDir().mkpath(pf() + reg.nome + ".mem"); // a folder where the file should go
    scegli(reg, "ERR");
    {
        ScriptedDialogs dialogs;
        if (reg.kind == Kind::Listino) {
            dialogs->expectMessageContaining(ui::MessageKind::Warning, "Errore DaiDirGen:  EInOutError\r\n", ui::Ok);
        } else {
            dialogs->expectInfo("ERR");
            dialogs->expectWarning("Errore");
        }
        reg.attiva->click();
    }
    EXPECT_EQ(captions::text(reg.labelCodice), QString()) << "still none active";
}

TEST_P(RegistriTest, ActivatingAMissingArchiveChangesNothing)
{
    Registro reg = r();
    riga(reg, "VIA", percorso(reg, "VIA"));
    scegli(reg, "VIA");
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Il " + reg.nome + " è inesistente sul Disco, cancellalo anche dagli archivi.");
        reg.attiva->click();
    }
    EXPECT_FALSE(QFile::exists(pf() + reg.nome + ".mem"));
    EXPECT_EQ(captions::text(reg.labelCodice), QString()) << "still none active";
}

// The code of an activation is the picked folder's name: one that is no plain
// folder name is refused before anything is written.
TEST_P(RegistriTest, ActivationRefusesAFolderWhoseNameIsNoCode)
{
    for (const QString name : {"spazio ", " spazio", "due:punti", "punto.", ".."}) {
        SCOPED_TRACE(name.toStdString());
        Registro reg = r();
        const QString folder = pf() + reg.cartella + "/" + name;
        QDir().mkpath(folder);
        QFile::copy(pf() + "Dati/" + reg.database, folder + "/" + reg.database);
        reg.picker->setText(folder);
        ASSERT_TRUE(QFile::exists(reg.scelto->text()));
        {
            ScriptedDialogs dialogs;
            dialogs->expectWarning("Codice non valido");
            reg.attiva->click();
        }
        EXPECT_FALSE(QFile::exists(pf() + reg.nome + ".mem"));
        EXPECT_EQ(righe(reg), 0);
        EXPECT_EQ(captions::text(reg.labelCodice), QString()) << "still none active";
        QFile::remove(folder + "/" + reg.database);
    }
}

// ---- activation of a damaged archive

class AttivazioneDanneggiata : public RegistriFixture,
                               public ::testing::WithParamInterface<std::tuple<Kind, danni::Danno>> {
protected:
    // The archive PRIMA activated as the user does: its row chosen, the button pressed.
    void attivaPrima(const Registro& reg)
    {
        prima = archivio(reg, "PRIMA");
        riga(reg, "PRIMA", prima);
        scegli(reg, "PRIMA");
        ScriptedDialogs dialogs;
        if (reg.kind == Kind::Progetto)
            dialogs->expectInfo("PRIMA");
        dialogs->expectPlain(reg.nome + " attivato");
        clicca(reg.attiva);
    }
    // Still PRIMA, on the captions and on the connections with their tables.
    void restaPrima(const Registro& reg)
    {
        EXPECT_EQ(captions::text(reg.labelCodice), "PRIMA");
        EXPECT_EQ(captions::text(reg.labelPercorso), prima);
        if (reg.kind == Kind::Listino) {
            EXPECT_EQ(window->codiceListinoAttivo(), "PRIMA");
            EXPECT_TRUE(Datagen->ZConDati.connectedTo(prima));
            EXPECT_TRUE(Datagen->Gruppi.active() && Datagen->Articoli.active());
        } else {
            EXPECT_EQ(window->codiceProgettoAttivo(), "PRIMA");
            EXPECT_TRUE(DataProgetto->ZConproge.connectedTo(prima));
            EXPECT_TRUE(DataProgePlus->ZConnProgePlus.connectedTo(prima));
            EXPECT_TRUE(DataProgetto->Lotti.active() && DataProgetto->Totarti.active() && DataProgePlus->misure.active());
        }
    }
    QString prima;
};

// A damaged database, or one of another kind, picked in its folder and activated:
// nothing is written (no .mem, no register row, not a byte of the file) and the
// archive active before stays active; the warning names the archive and says why.
TEST_P(AttivazioneDanneggiata, WritesNothingAndTheEarlierArchiveStaysActive)
{
    const auto [kind, danno] = GetParam();
    Registro reg = registro(kind);
    attivaPrima(reg);
    const QString path = archivio(reg, "ROTTO");
    const danni::Genere genere = kind == Kind::Listino ? danni::Genere::Listino : danni::Genere::Progetto;
    danni::danneggia(data, path, genere, danno);
    const QByteArray mem = bytesOf(pf() + reg.nome + ".mem");
    const QByteArray file = bytesOf(path);
    const QString registri = archivi::contenuto(sistema);
    {
        ScriptedDialogs dialogs;
        dialogs->expectFolder(pf() + reg.cartella + "/ROTTO");
        reg.picker->clickButton();
    }
    ASSERT_EQ(reg.scelto->text(), path);
    {
        ScriptedDialogs dialogs;
        dialogs->expectWarning("Il " + reg.nome + " ROTTO non è stato attivato.\r\nIl file " + path +
                               " non è un archivio di " + reg.nome + " integro:\r\n" + danni::difettoAtteso(genere, danno) +
                               "\r\nResta attivo il " + reg.nome + " PRIMA");
        clicca(reg.attiva);
    }
    EXPECT_EQ(bytesOf(pf() + reg.nome + ".mem"), mem);
    EXPECT_EQ(bytesOf(path), file);
    EXPECT_FALSE(QFile::exists(path + "-journal"));
    EXPECT_EQ(archivi::contenuto(sistema), registri);
    restaPrima(reg);
}

INSTANTIATE_TEST_SUITE_P(Registri, AttivazioneDanneggiata,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(danni::kDanni)),
                         [](const auto& info) {
                             return danni::nomeCaso(kindName(std::get<0>(info.param)), std::get<1>(info.param));
                         });

// A project of an earlier version holds the key tables but not all the others: it
// cannot be opened whole, so it is not activated either, and PRIMA comes back.
TEST_F(AttivazioneDanneggiata, AProjectWhoseTablesDoNotAllOpenIsNotActivated)
{
    Registro reg = registro(Kind::Progetto);
    attivaPrima(reg);
    const QString path = archivio(reg, "VECCHIO");
    DataFixture::exec(path, "DROP TABLE sal");
    const QByteArray mem = bytesOf(pf() + "Progetto.mem");
    const QString registri = archivi::contenuto(sistema);
    reg.picker->setText(pf() + "Progetti/VECCHIO");
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("VECCHIO");
        dialogs->expectMessageContaining(ui::MessageKind::Information, "In :Sal  si è verificato il seguente errore", ui::Ok);
        dialogs->expectWarning("Il Progetto VECCHIO non è stato attivato: non tutte le sue tabelle si aprono.\r\n"
                               "Resta attivo il Progetto PRIMA");
        clicca(reg.attiva);
    }
    EXPECT_EQ(bytesOf(pf() + "Progetto.mem"), mem);
    EXPECT_EQ(archivi::contenuto(sistema), registri);
    restaPrima(reg);
}

// ---- "Correggi Percorsi"

TEST_P(RegistriTest, CorrectingPathsRewritesEveryRowIncludingTheLast)
{
    Registro reg = r();
    archivio(reg, "B");
    for (const char* code : {"C", "A", "B"})
        riga(reg, code, QStringLiteral("D:\\vecchio\\") + code + ".sdb");
    const QString domanda = "Correggere i percorsi dei " + reg.cartella + "?";
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation(domanda, No);
        reg.correggi->click();
    }
    EXPECT_EQ(stored(reg, "C", reg.colonna), "D:\\vecchio\\C.sdb");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation(domanda, Yes);
        reg.correggi->click();
    }
    for (const char* code : {"A", "B", "C"})
        EXPECT_EQ(stored(reg, code, reg.colonna), percorso(reg, code)) << code;
    EXPECT_EQ(reg.scelto->text(), percorso(reg, "C"));
    EXPECT_FALSE(QDir(pf() + reg.cartella + "/A").exists()); // nothing is made on disk
    EXPECT_FALSE(reg.table().editing());
}

// ---- the page as a user drives it

// The main window shown and active, the File menu opened on "Scelta Listino".
class SceltaListinoMostrata : public RegistriFixture {
protected:
    void SetUp() override
    {
        RegistriFixture::SetUp();
        {
            ScriptedDialogs dialogs;
            dialogs->expectWarning("Scegli un Listino!");
            dialogs->expectWarning("Scegli un Progetto!");
            window->show();
            QApplication::processEvents();
        }
        window_ = window.get();
        QApplication::setActiveWindow(window.get());
        window->SpeedButton1->click();
        window->PageControl1->setActivePage(window->TabSheet1);
        QApplication::processEvents();
    }

    // A real message box, answered by a click on its button once it is up.
    static void boxReale(const QString& text)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                box->buttons().first()->click();
            }
        });
        timer->start(5);
        ui::showMessage(ui::MessageKind::Information, text, ui::Ok);
        // The window system gives the main window back its activation.
        QApplication::setActiveWindow(window_);
        QApplication::processEvents();
    }
    static inline QWidget* window_ = nullptr;
};

// Insert, or edit, right after the page was opened and a message box closed: the
// description takes what the user types, and the register stores it.
TEST_F(SceltaListinoMostrata, TheDescriptionTakesTypingAfterInsertAndEdit)
{
    SceltaListinoPage* p = sceltaListinoPage(*window);
    ASSERT_TRUE(p->isVisible());
    boxReale("Un messaggio qualsiasi");
    p->DBNavigator9->click(ui::nbInsert);
    QApplication::processEvents();
    EXPECT_TRUE(p->DBEdit50->hasFocus());
    digita(p->DBEdit50, "L7");
    clicca(p->DBEdit1);
    digita(p->DBEdit1, "Prezzi 2026");
    EXPECT_FALSE(p->DBEdit1->isReadOnly());
    EXPECT_EQ(p->DBEdit1->text(), "Prezzi 2026");
    {
        ScriptedDialogs dialogs;
        dialogs->expectConfirmation("Confermi la creazione del Listino\r\n L7", Yes);
        dialogs->expectInfo("Nuovo Listino creato");
        p->DBNavigator9->click(ui::nbPost);
    }
    EXPECT_EQ(stored(registro(Kind::Listino), "L7", "nome"), "Prezzi 2026");

    // The same for an edit, once more after a message box.
    window->SpeedButton2->click();
    window->SpeedButton1->click();
    boxReale("Un altro messaggio");
    p->DBNavigator9->click(ui::nbEdit);
    QApplication::processEvents();
    clicca(p->DBEdit1);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(p->DBEdit1, &end);
    digita(p->DBEdit1, " bis");
    p->DBNavigator9->click(ui::nbPost);
    EXPECT_EQ(stored(registro(Kind::Listino), "L7", "nome"), "Prezzi 2026 bis");
}
