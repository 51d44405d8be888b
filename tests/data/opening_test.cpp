// Opening the databases: the routines every archive operation ends with.

#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include "data/active_archives.h"
#include "data/data_modules.h"
#include "data/opening.h"
#include "platform/db/connection.h"
#include "platform/db/component.h"

#include <QFileInfo>

using ui::MessageKind;

namespace {

// Every test builds its own DataFixture. The DataModules test below shows that building one leaves
// the nine modules created and every dataset closed, so each test starts from closed tables. The
// tests use it to make archives with makePriceList, makeProject and makeSystem, and to reach paths
// under fx.folder.
struct Opening : ::testing::Test {
    DataFixture fx;
};

// The frame the opening routine gives the layer's message, which names the file.
QString lottiMissing(const QString& path)
{
    // Builds the exact text expected when a project lacks lotti. The path goes through
    // db::Connection::canonicalFile so the file is named the same way the opening routine names
    // it. The separators mix "\r\n" with a lone "\r" and must match character for character.
    return QStringLiteral("In :Lotti  si è verificato il seguente errore\r\nImpossibile leggere l'archivio ") +
           db::Connection::canonicalFile(path) +
           QStringLiteral(": manca una tabella (l'archivio è di un'altra versione o di un altro tipo).\r\n"
                          "no such table: lotti\rè necessario riconvertire gli archivi\r\n"
                          "se l'errore persiste contattare il fornitore del programma!!!!");
}

} // namespace

TEST_F(Opening, DaiDirGenOpensThePriceListOfLabel35)
{
    QString path = fx.makePriceList("L1");
    // Item 02.001 points to group 02, which gruppi does not hold. Only group 01 exists, so a
    // linked Articoli can show one row out of the two.
    DataFixture::exec(path, "INSERT INTO gruppi (codgruppo, titolo) VALUES ('01', 'Scavi');"
                            "INSERT INTO elenco (CODICE, GRUPPO) VALUES ('01.001', '01'), ('02.001', '02');");
    // DaiDirGen takes no path, so the chosen price list must be set before the call.
    archivi::setListinoScelto(path);
    ScriptedDialogs dialogs;
    DaiDirGen();
    EXPECT_TRUE(Datagen->Gruppi.active());
    EXPECT_TRUE(Datagen->Articoli.active());
    // One record out of two in elenco, so Articoli follows the current Gruppi row (01) rather than
    // showing the whole table.
    EXPECT_EQ(Datagen->Articoli.recordCount(), 1); // linked to the current group
    EXPECT_FALSE(Datagen->ZTable1.active());
}

// Without a database at the path, the routine must report once with one beep, stay disconnected,
// and not create the file as a side effect of connecting.
TEST_F(Opening, DaiDirGenOnAPathWithoutDatabaseReportsAndCreatesNothing)
{
    ScriptedDialogs dialogs;
    dialogs->expectInfo("Si è verificato un errore in DaiDirGen");
    archivi::setListinoScelto("****"); // used as it stands
    DaiDirGen();
    EXPECT_FALSE(Datagen->ZConDati.connected());
    EXPECT_FALSE(QFileInfo::exists("****"));
    EXPECT_EQ(dialogs->beeps(), 1);
}

// Every table of both project modules is checked, and its name is streamed into the failure so a
// closed table is named. ZQuery1 is the exception that stays closed.
TEST_F(Opening, DaiDirProgeOpensBothProjectConnectionsOnOneFile)
{
    QString path = fx.makeProject("P1");
    ScriptedDialogs dialogs;
    DaiDirProge(path);
    for (db::Component* c : DataProgetto->components()) {
        if (auto* t = dynamic_cast<db::Table*>(c)) {
            EXPECT_TRUE(t->active()) << t->name().toStdString();
        }
    }
    for (db::Component* c : DataProgePlus->components()) {
        if (auto* t = dynamic_cast<db::Table*>(c)) {
            EXPECT_TRUE(t->active()) << t->name().toStdString();
        }
    }
    EXPECT_TRUE(QuotrixFDati->Totarti.active());
    EXPECT_FALSE(DataProgetto->ZQuery1.active());
    // Equal handles show the two connections share one underlying database connection on the same
    // file.
    EXPECT_EQ(DataProgetto->ZConproge.handle(), DataProgePlus->ZConnProgePlus.handle());
}

TEST_F(Opening, DaiDirProgeWithAMissingPathOnlyWarns)
{
    QString a = fx.makeProject("A");
    {
        ScriptedDialogs dialogs;
        DaiDirProge(a);
    }
    ScriptedDialogs dialogs;
    dialogs->expectWarning("Non vi dati nel Progetto,scegline un'altro!");
    DaiDirProge(fx.folder.file("Progetti/none/progetto.sdb"));
    // A missing project only warns, and both connections and their tables stay on project A.
    EXPECT_EQ(DataProgetto->ZConproge.database(), a);
    EXPECT_TRUE(DataProgetto->Lotti.active());
    EXPECT_EQ(DataProgePlus->ZConnProgePlus.database(), a);
}

TEST_F(Opening, AProjectLackingLottiStopsTheReopeningThere)
{
    QString path = fx.makeProject("P1");
    // Lotti comes third in DataProgetto's creation order (Totarti, Progetto, Lotti, Misure, ...).
    // Dropping it shows reopening goes in that order and stops at the first failure.
    DataFixture::exec(path, "DROP TABLE lotti;");
    ScriptedDialogs dialogs;
    dialogs->expectInfo(lottiMissing(path));
    DaiDirProge(path);
    EXPECT_TRUE(DataProgetto->Totarti.active());
    EXPECT_TRUE(DataProgetto->Progetto.active());
    EXPECT_FALSE(DataProgetto->Lotti.active());
    EXPECT_FALSE(DataProgetto->Misure.active());
    EXPECT_FALSE(DataProgetto->RipClassi.active());
    // The failure in DataProgetto does not stop the other modules: QuotrixFDati and DataProgePlus
    // still open.
    EXPECT_TRUE(QuotrixFDati->Totarti.active());
    EXPECT_TRUE(DataProgePlus->ZConnProgePlus.connected());
    EXPECT_TRUE(DataProgePlus->misure.active());
}

TEST_F(Opening, AFailedOpeningNeverLeavesTheTwoConnectionsOnDifferentProjects)
{
    QString a = fx.makeProject("A");
    // A file of 2048 'z' bytes is not an SQLite database, so opening it fails at the database
    // layer rather than as a missing path.
    QString junk = fx.folder.file("Progetti/J/progetto.sdb");
    QDir().mkpath(fx.folder.file("Progetti/J"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'z'));
    }
    {
        ScriptedDialogs dialogs;
        DaiDirProge(a);
    }
    ScriptedDialogs dialogs;
    dialogs->expectMessageContaining(MessageKind::Information, "Database error : EDatabaseError\r\n", ui::Ok);
    DaiDirProge(junk);
    // After A was open, the failed switch must leave neither connection on A, so the two can never
    // point at different projects.
    EXPECT_FALSE(DataProgetto->ZConproge.connected());
    EXPECT_FALSE(DataProgePlus->ZConnProgePlus.connected());
}

TEST_F(Opening, RiapriTabelleProgePlusNamesTheTableThatFailed)
{
    QString path = fx.makeProject("P1");
    DataFixture::exec(path, "DROP TABLE cronoprg;");
    ScriptedDialogs dialogs;
    // Each message names its table after "In :". Two messages are expected, with TotACr open and
    // CronoBB and misure closed, which fixes how far DataProgePlus gets once cronoprg is gone.
    dialogs->expectMessageContaining(MessageKind::Information, "In :Cronoprg  si è verificato", ui::Ok);
    dialogs->expectMessageContaining(MessageKind::Information, "In :CronoAA  si è verificato", ui::Ok);
    DaiDirProge(path);
    EXPECT_TRUE(DataProgePlus->TotACr.active());
    EXPECT_FALSE(DataProgePlus->CronoBB.active());
    EXPECT_FALSE(DataProgePlus->misure.active());
}

// The first block runs before makeSystem, so sistema.sdb is absent. The error must be reported
// without the file being created under Bin.
TEST_F(Opening, DirSistemaOpensEveryTableAndNeverCreatesTheFile)
{
    {
        ScriptedDialogs dialogs;
        dialogs->expectInfo("Si è verificato un errore in DirSistema");
        DirSistema();
        EXPECT_FALSE(QFileInfo::exists(fx.folder.file("Bin/sistema.sdb")));
    }
    QString path = fx.makeSystem();
    ScriptedDialogs dialogs;
    DirSistema();
    for (db::Component* c : DataSistema->components()) {
        if (auto* t = dynamic_cast<db::Table*>(c)) {
            EXPECT_TRUE(t->active()) << t->name().toStdString();
        }
    }
    // ZSuperdati stays disconnected, and ZSistema's database is exactly the path makeSystem
    // returned.
    EXPECT_FALSE(DataSistema->ZSuperdati.connected());
    EXPECT_EQ(DataSistema->ZSistema.database(), path);
}

TEST_F(Opening, RiapriTabelleSistemaStopsAtTheFirstMissingTable)
{
    QString path = fx.makeSystem();
    DataFixture::exec(path, "DROP TABLE prezzielementari;");
    ScriptedDialogs dialogs;
    // This message separates its lines with "\n\r", compared as it stands.
    dialogs->expectInfo(QStringLiteral("Si è verificato un errore in apertura Tabelle Sistema\n\rProva a riconvertire gli archivi"));
    DirSistema();
    EXPECT_TRUE(DataSistema->CapGen.active());
    // CapGen before prezzielementari opens, while PrezziEle and gesana after it stay closed.
    EXPECT_FALSE(DataSistema->PrezziEle.active());
    EXPECT_FALSE(DataSistema->gesana.active());
}

TEST_F(Opening, ChiudiProgettoAndSvuotaTabella)
{
    QString path = fx.makeProject("P1");
    DataFixture::exec(path, "INSERT INTO cronoprg (numcrono, importo) VALUES (1, 10), (2, 20);");
    ScriptedDialogs dialogs;
    DaiDirProge(path);
    SvuotaTabella(DataProgetto->Cronoprg);
    // SvuotaTabella deletes the rows in the file.
    EXPECT_EQ(DataFixture::scalar(path, "SELECT count(*) FROM cronoprg"), "0");
    EXPECT_EQ(DataProgetto->Cronoprg.recordCount(), 2); // neither closed nor refreshed
    // ChiudiProgetto closes both connections together with their tables and QuotrixFDati's
    // Totarti.
    ChiudiProgetto();
    EXPECT_FALSE(DataProgetto->ZConproge.connected());
    EXPECT_FALSE(DataProgePlus->ZConnProgePlus.connected());
    EXPECT_FALSE(DataProgetto->Cronoprg.active());
    EXPECT_FALSE(QuotrixFDati->Totarti.active());
}

TEST_F(Opening, SharedTablesOpenInTheirRestState)
{
    QString path = fx.makeProject("P1");
    // Rows are inserted out of order so the expected first records reveal each table's sort.
    // TOTARTICOLI row ('1', '', '1') has an empty item code and must not appear. Measures of 1A
    // are inserted with n_mis 2 before 1.
    DataFixture::exec(path,
                      "INSERT INTO lotti (num, descri) VALUES ('2', 'Seconda'), ('1', 'Prima');"
                      "INSERT INTO TOTARTICOLI (ripcod, codice, riparto) VALUES ('1B', 'B', '1'), ('1A', 'A', '1'),"
                      " ('1', '', '1'), ('2A', 'A', '2');"
                      "INSERT INTO misure (ripcod, codice, riparto, n_mis) VALUES ('1A', 'A', '1', 2), ('1A', 'A', '1', 1),"
                      " ('1B', 'B', '1', 1), ('2A', 'A', '2', 1);"
                      "INSERT INTO articoli (codice) VALUES ('B'), ('A');");
    ScriptedDialogs dialogs;
    DaiDirProge(path);
    auto& p = *DataProgetto;
    // Lot '2' was inserted first, yet '1' is current, so Lotti is ordered by num.
    EXPECT_EQ(p.Lotti.fieldByName("num").asString(), "1");
    ASSERT_EQ(p.Totarti.recordCount(), 2); // class 1, rows with an item code
    EXPECT_EQ(p.Totarti.fieldByName("ripcod").asString(), "1A");
    ASSERT_EQ(p.Misure.recordCount(), 2);
    // Misure follows Totarti's current row 1A, giving two measures with n_mis 1 first.
    EXPECT_EQ(p.Misure.fieldByName("n_mis").asInteger(), 1);
    p.Lotti.next();
    // Moving Lotti to '2' moves Totarti to 2A and Misure to its single measure.
    EXPECT_EQ(p.Totarti.fieldByName("ripcod").asString(), "2A");
    EXPECT_EQ(p.Misure.recordCount(), 1);
    EXPECT_EQ(p.Articoli.fieldByName("codice").asString(), "A");
    EXPECT_EQ(p.Articoli.recordCount(), 2); // named link columns, no master: not linked
    // The qualified name "Dataprogetto.DProgetto", with a lower-case p, resolves to the DProgetto
    // member of the DataProgetto module.
    EXPECT_EQ(db::DataModule::resolve("Dataprogetto.DProgetto"), &p.DProgetto);
}

// Fixes the module creation order and DataProgetto's 21 tables in creation order. The opening
// tests above rely on that order when a missing table stops the reopening. Every dataset of every
// module must start closed.
TEST(DataModules, AreCreatedInOrderWithTheirComponentsInCreationOrder)
{
    DataFixture fx;
    QStringList names;
    for (db::DataModule* m : db::DataModule::modules())
        names << m->name();
    EXPECT_EQ(names, QStringList({"Datagen", "DataprogeDBF", "DataProgetto", "DataProgePlus", "DataSistema",
                                  "DataLotti", "DMPcopia", "DataGenDBF", "QuotrixF"}));
    QStringList tables;
    for (db::Component* c : DataProgetto->components())
        if (dynamic_cast<db::Table*>(c))
            tables << c->name();
    EXPECT_EQ(tables, QStringList({"Totarti", "Progetto", "Lotti", "Misure", "Articoli", "Capitolato", "Contabilita",
                                   "ArticoliC", "MisureC", "ComputoC", "Sal", "Perizia", "ArticoliP", "MisureP",
                                   "Aggiorna", "Numeri", "Cronoprg", "Pagamenti", "Certipag", "Riparti", "RipClassi"}));
    for (db::DataModule* m : db::DataModule::modules()) {
        for (db::Component* c : m->components()) {
            if (auto* d = dynamic_cast<db::Dataset*>(c)) {
                EXPECT_FALSE(d->active()) << c->name().toStdString();
            }
        }
    }
}
