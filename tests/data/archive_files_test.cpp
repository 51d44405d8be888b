// Codes as folder names, and database files released while they are replaced.

#include "support/data_fixture.h"
#include "support/dialog_script.h"

#include "data/archive_files.h"
#include "data/active_archives.h"
#include "data/data_modules.h"
#include "data/opening.h"

// Each case pairs a code with whether CodiceValido must accept it. The rejected ones are empty or
// blank, a dot name, a path separator or colon, one of * ? " < |, a tab, a trailing dot or space,
// or a device name such as CON, even with an extension as in nul.txt.
TEST(CodiceValido, OnlyOnePlainFolderName)
{
    struct Case {
        const char* code;
        bool ok;
    } cases[] = {{"L2024", true},     {"Via Roma 12", true}, {"01.A", true},   {"Progetto-Lotto-A", true},
                 {"àèé", true},       {"", false},           {"   ", false},    {".", false},
                 {"..", false},       {"../x", false},       {"a/b", false},   {"a\\b", false},
                 {"C:", false},       {"x:y", false},        {"a*", false},    {"a?", false},
                 {"a\"b", false},     {"a<b", false},        {"a|b", false},   {"fine.", false},
                 {"fine ", false},    {"CON", false},        {"nul.txt", false}, {"tab\tx", false}};
    // The code is streamed into the failure message so that a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(CodiceValido(QString::fromUtf8(c.code)), c.ok) << c.code;
}

namespace {

// Each test starts with a system, project P1 and price list L1, and connections open on all three
// files.
struct Rilascio : ::testing::Test {
    DataFixture fx;
    QString project, priceList;
    ScriptedDialogs dialogs;

    void SetUp() override
    {
        fx.makeSystem();
        project = fx.makeProject("P1");
        priceList = fx.makePriceList("L1");
        // P1 and L1 are registered as the active archives before DirSistema, DaiDirGen and
        // DaiDirProge open the modules on them, because the tests check what is reopened against
        // these active files.
        archivi::setListinoAttivo(QString(), priceList);
        archivi::setProgettoAttivo(QString(), project);
        archivi::setListinoScelto(priceList);
        DirSistema();
        DaiDirGen();
        DaiDirProge(project);
    }
};

} // namespace

TEST_F(Rilascio, ClosesEveryConnectionOnTheFileAndReopensTheActiveProject)
{
    // A further connection is opened on the project through DMPcopia, so the release has more than
    // the data modules' own connections to close.
    ConnettiDatabase(DMPcopia->ZProge, project);
    {
        // RilascioFile keeps the file released while r lives: inside the block the project's
        // connections are closed and the price list's stays open, and once r goes out of scope the
        // active project's tables are open again.
        RilascioFile r(project);
        EXPECT_TRUE(r.closedAny());
        EXPECT_FALSE(DataProgetto->ZConproge.connected());
        EXPECT_FALSE(DataProgePlus->ZConnProgePlus.connected());
        EXPECT_FALSE(DMPcopia->ZProge.connected());
        EXPECT_TRUE(Datagen->ZConDati.connected());
        EXPECT_TRUE(db::Connection::connectionsOnFile(project).empty());
    }
    EXPECT_TRUE(DataProgetto->Lotti.active());
    EXPECT_TRUE(DataProgePlus->misure.active());
    EXPECT_FALSE(DMPcopia->ZProge.connected()); // serves no active archive
}

TEST_F(Rilascio, ReopensThePriceListAndTheSystemButNotAFileThatIsNotActive)
{
    {
        // Releasing the price list closes Datagen's connection, and the system file does the same
        // with DataSistema; each is active again on leaving its block.
        RilascioFile r(priceList);
        EXPECT_FALSE(Datagen->ZConDati.connected());
    }
    EXPECT_TRUE(Datagen->Articoli.active());
    {
        RilascioFile r(fx.folder.file("Bin/sistema.sdb"));
        EXPECT_FALSE(DataSistema->ZSistema.connected());
    }
    EXPECT_TRUE(DataSistema->Listini.active());

    // P2 is only set as the chosen price list, never as an active archive, and DataLotti opens a
    // connection on it.
    QString other = fx.makeProject("P2");
    archivi::setListinoScelto(other);
    ConnettiDatabase(DataLotti->ZProge, other);
    {
        RilascioFile r(other);
        EXPECT_TRUE(r.closedAny());
    }
    // After the release DataLotti stays closed, and the active project P1 is still the file
    // connected.
    EXPECT_FALSE(DataLotti->ZProge.connected());
    EXPECT_TRUE(DataProgetto->ZConproge.connected());
    EXPECT_EQ(DataProgetto->ZConproge.database(), project);
}
