/*
 * Tests CancellaCartella, which deletes the files matching a mask in an archive folder under a
 * temporary program folder and removes that folder once nothing is left in it. Each test builds
 * its folder through archive and passes the current folder as the return folder. It then checks
 * the result code, which entries remain and whether the folder still exists. TearDown checks that
 * the working folder is unchanged after every test, including the ones that throw.
 */
#include "common/folders.h"
#include "platform/sys/files.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

class CancellaCartellaTest : public ::testing::Test {
protected:
    // Captured before any call so that TearDown can show CancellaCartella left the working folder
    // where it found it.
    void SetUp() override { here = QDir::currentPath(); }
    void TearDown() override { EXPECT_EQ(QDir::currentPath(), here) << "the current folder never changes"; }

    // A price-list folder with an ordinary, a hidden and a read-only file.
    QString archive(const QString& relative)
    {
        const QString folder = program.file(relative);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const char* name : {"datigenerali.sdb", ".nascosto", "sola lettura.txt", "LEGGIMI"})
            touch(folder + '/' + name);
        // The owner can only read this file, yet the first test expects the whole folder to be
        // gone, so read-only files must be deleted too.
        QFile::setPermissions(folder + "/sola lettura.txt", QFile::ReadOwner | QFile::ReadUser);
        return folder;
    }

    static void touch(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("x");
    }

    // Hidden and system entries are included and sorted by name, so comparisons see the hidden
    // file and always list entries in a fixed order.
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    TempProgramFolder program;
    QString here;
};

TEST_F(CancellaCartellaTest, RemovesTheFolderWithEveryFile)
{
    const QString folder = archive("Listini/L1");
    EXPECT_EQ(CancellaCartella("*.*", here, folder), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(sys::dirExists(program.file("Listini")));
}

TEST_F(CancellaCartellaTest, LeavesSubFoldersAndReportsTheFolderNotRemoved)
{
    const QString folder = archive("Progetti/P 1");
    ASSERT_TRUE(QDir().mkpath(folder + "/sotto"));
    touch(folder + "/sotto/misure.sdb");
    // The result is nonzero because the subfolder keeps the folder from being removed; the loose
    // files go, and the subfolder's contents stay untouched.
    EXPECT_NE(CancellaCartella("*.*", here, folder), 0);
    EXPECT_EQ(entries(folder), QStringList{"sotto"});
    EXPECT_EQ(entries(folder + "/sotto"), QStringList{"misure.sdb"});
}

TEST_F(CancellaCartellaTest, AMaskChoosesTheFiles)
{
    const QString folder = archive("Listini/L2");
    EXPECT_NE(CancellaCartella("*.sdb", here, folder), 0);
    // Only datigenerali.sdb matches the mask, so the other three files remain and the folder
    // stays, giving a nonzero result.
    EXPECT_EQ(entries(folder), (QStringList{".nascosto", "LEGGIMI", "sola lettura.txt"}));
}

TEST_F(CancellaCartellaTest, RefusesAnyFolderButAnArchiveFolder)
{
    QTemporaryDir outside;
    const QString elsewhere = outside.path() + "/L1";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    touch(elsewhere + "/datigenerali.sdb");
    const QString nested = archive("Listini/L3/interno");
    const QString bin = program.file("Bin");
    touch(bin + "/sistema.sdb");
    ASSERT_TRUE(QFile::link(elsewhere, program.file("Listini/collegato")));
    // This path is spelled under Listini but resolves to Bin, so the refusal has to go by the
    // resolved path, not by the text.
    const QString sibling = program.file("Listini/../Bin");

    // The list covers an outside folder, one nested too deep, Bin, the archive roots, a link out
    // of Listini and the program folder; each is refused with nothing deleted.
    for (const QString& folder :
         {elsewhere, nested, bin, sibling, program.file("Listini"), program.file("Progetti"),
          program.file("Listini/collegato"), program.path()}) {
        const QStringList before = entries(folder);
        EXPECT_NE(CancellaCartella("*.*", here, folder), 0) << folder.toStdString();
        EXPECT_TRUE(sys::dirExists(folder)) << folder.toStdString();
        EXPECT_EQ(entries(folder), before) << folder.toStdString();
    }
    // The outside folder is refused with EACCES in particular.
    EXPECT_EQ(CancellaCartella("*.*", here, elsewhere), EACCES);
}

TEST_F(CancellaCartellaTest, TheFolderMayBeGivenThroughALinkToTheProgramFolder)
{
    QTemporaryDir links;
    const QString link = links.path() + "/programma";
    ASSERT_TRUE(QFile::link(QDir(program.path()).absolutePath(), link));
    archive("Progetti/P2");
    // The link resolves into the program folder, so the deletion is allowed.
    EXPECT_EQ(CancellaCartella("*.*", here, link + "/Progetti/P2"), 0);
    EXPECT_FALSE(QFileInfo::exists(program.file("Progetti/P2")));
}

TEST_F(CancellaCartellaTest, AMissingFolderRaisesAnIoError)
{
    EXPECT_THROW(CancellaCartella("*.*", here, program.file("Listini/assente")), sys::IoError);
}

TEST_F(CancellaCartellaTest, AMissingReturnFolderRaisesAfterTheFilesWentAndKeepsTheFolder)
{
    const QString folder = archive("Listini/L4");
    // The files are already deleted by the time the missing return folder raises, and the emptied
    // folder is kept.
    EXPECT_THROW(CancellaCartella("*.*", program.file("assente"), folder), sys::IoError);
    EXPECT_TRUE(sys::dirExists(folder));
    EXPECT_TRUE(entries(folder).isEmpty());
}

} // namespace
