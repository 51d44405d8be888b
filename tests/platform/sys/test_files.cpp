/*
 * Checks the sys file helpers: existence tests, one-level folder creation, copying with and
 * without overwrite, removal, error texts built from errno and Qt file errors, and whole-file
 * reads that throw sys::IoError. Each fixture test works inside a fresh temporary folder. The
 * helpers at, write, read and entries build paths in it, seed files and inspect what is left on
 * disk. Most checks therefore cover both the return value and the folder's contents afterwards.
 * The copy tests also check that the optional reason argument is filled on failure and left alone
 * on success.
 */
#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

class Files : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test when the temporary folder could not be made, so no test
    // writes outside it.
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    // The name may contain a subfolder, as in "x/y"; nothing checks that it exists.
    QString at(const QString& name) const { return tmp.path() + '/' + name; }

    void write(const QString& name, const QByteArray& data) const
    {
        QFile f(at(name));
        // A failed ASSERT here returns only from this helper, not from the test, but the failure
        // is still recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QByteArray read(const QString& name) const
    {
        QFile f(at(name));
        // A missing or unreadable file reads as the marker "<missing>", so it can never compare
        // equal to an expected empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // An empty folder means the temporary root. Hidden entries are listed and "." and ".." are
    // left out, sorted by name, so a comparison with a fixed list also catches stray side files
    // left by a copy.
    QStringList entries(const QString& folder = {}) const
    {
        return QDir(folder.isEmpty() ? tmp.path() : at(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir tmp;
};

TEST_F(Files, ExistenceTellsFilesFromFolders)
{
    write("a.sdb", "x");
    ASSERT_TRUE(QDir().mkdir(at("Bin")));
    EXPECT_TRUE(sys::fileExists(at("a.sdb")));
    EXPECT_FALSE(sys::fileExists(at("Bin")));
    EXPECT_FALSE(sys::fileExists(at("none")));
    // An empty path is neither a file nor a folder.
    EXPECT_FALSE(sys::fileExists(QString()));
    EXPECT_TRUE(sys::dirExists(at("Bin")));
    EXPECT_FALSE(sys::dirExists(at("a.sdb")));
    EXPECT_FALSE(sys::dirExists(QString()));
}

TEST_F(Files, CreateDirMakesOneLevelOnly)
{
    EXPECT_TRUE(sys::createDir(at("L1")));
    EXPECT_TRUE(sys::dirExists(at("L1")));
    // Unlike QDir::mkpath, createDir fails on an existing folder and does not create missing
    // parents, so the next two checks expect false and no "x".
    EXPECT_FALSE(sys::createDir(at("L1"))) << "an existing folder";
    EXPECT_FALSE(sys::createDir(at("x/y"))) << "a missing parent";
    EXPECT_FALSE(sys::dirExists(at("x")));
}

TEST_F(Files, CopyWritesTheWholeFile)
{
    // 3 MiB plus 17 bytes, so the size is not a multiple of a power-of-two buffer and a copy that
    // drops a final partial chunk would differ.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    // Each byte is i*31 truncated to char, e.g. i = 9 gives 279, stored as 23, so misplaced blocks
    // also show.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 31);
    write("src.sdb", big);
    EXPECT_TRUE(sys::copyFile(at("src.sdb"), at("dst.sdb"), false));
    EXPECT_EQ(read("dst.sdb"), big);
    // Only the source and the copy exist afterwards, with nothing left over.
    EXPECT_EQ(entries(), (QStringList{"dst.sdb", "src.sdb"}));
}

TEST_F(Files, CopyOverwritesOnlyWhenAsked)
{
    write("src.sdb", "new");
    write("dst.sdb", "old");
    // Without overwrite an existing target makes the copy fail and keeps "old".
    EXPECT_FALSE(sys::copyFile(at("src.sdb"), at("dst.sdb"), false));
    EXPECT_EQ(read("dst.sdb"), "old");
    EXPECT_TRUE(sys::copyFile(at("src.sdb"), at("dst.sdb"), true));
    EXPECT_EQ(read("dst.sdb"), "new");
}

TEST_F(Files, FailedCopyLeavesTargetAndFolderAsTheyWere)
{
    write("dst.sdb", "old");
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    // Four failures in turn: missing source, a folder as source, a target folder that does not
    // exist, and a folder as target.
    EXPECT_FALSE(sys::copyFile(at("missing.sdb"), at("dst.sdb"), true));
    EXPECT_FALSE(sys::copyFile(at("folder"), at("dst.sdb"), true)) << "a folder is no source";
    EXPECT_FALSE(sys::copyFile(at("dst.sdb"), at("nofolder/dst.sdb"), true));
    EXPECT_FALSE(sys::copyFile(at("dst.sdb"), at("folder"), true)) << "a folder is no target";
    // After the failures the target keeps its content, and no entry appears in the root or inside
    // "folder".
    EXPECT_EQ(read("dst.sdb"), "old");
    EXPECT_EQ(entries(), (QStringList{"dst.sdb", "folder"}));
    EXPECT_TRUE(entries("folder").isEmpty());
}

TEST_F(Files, RemoveFile)
{
    write("a.sdb", "x");
    // The file is read-only for its owner, and removeFile is still expected to delete it.
    ASSERT_TRUE(QFile::setPermissions(at("a.sdb"), QFile::ReadOwner));
    EXPECT_TRUE(sys::removeFile(at("a.sdb")));
    EXPECT_FALSE(sys::fileExists(at("a.sdb")));
    // A second removal fails because the file is gone.
    EXPECT_FALSE(sys::removeFile(at("a.sdb")));
    ASSERT_TRUE(QDir().mkdir(at("Bin")));
    // removeFile refuses a folder and leaves it in place.
    EXPECT_FALSE(sys::removeFile(at("Bin")));
    EXPECT_TRUE(sys::dirExists(at("Bin")));
}

TEST_F(Files, AFailedCopySaysWhyInItalian)
{
    write("dst.sdb", "old");
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    const struct {
        const char* what;
        QString src, dst;
        bool overwrite;
        const char* why;
    } cases[] = {
        {"missing source", at("missing.sdb"), at("dst.sdb"), true, "File o cartella inesistente"},
        {"missing target folder", at("dst.sdb"), at("nofolder/dst.sdb"), true, "File o cartella inesistente"},
        {"folder as source", at("folder"), at("x.sdb"), true, "È una cartella, non un file"},
        {"target there, no overwrite", at("dst.sdb"), at("dst.sdb"), false, "Il file esiste già"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reason starts as a marker, so the check proves copyFile wrote it.
        QString why = QStringLiteral("<none>");
        EXPECT_FALSE(sys::copyFile(c.src, c.dst, c.overwrite, &why));
        EXPECT_EQ(why, QString::fromUtf8(c.why));
    }
    // On success the reason is left as it was.
    QString why = QStringLiteral("<untouched>");
    EXPECT_TRUE(sys::copyFile(at("dst.sdb"), at("copy.sdb"), false, &why));
    EXPECT_EQ(why, QStringLiteral("<untouched>"));
}

// errno values map to fixed texts, and EACCES and EPERM share one. Any other code gets a generic
// text carrying the number, e.g. 99999 gives "(codice 99999)".
TEST(FileErrorText, SystemErrorsInTheProgramsWords)
{
    const struct {
        int err;
        const char* text;
    } cases[] = {
        {ENOENT, "File o cartella inesistente"},
        {EACCES, "Permesso negato"},
        {EPERM, "Permesso negato"},
        {EEXIST, "Il file esiste già"},
        {EISDIR, "È una cartella, non un file"},
        {ENOTDIR, "Una parte del percorso non è una cartella"},
        {ENOSPC, "Spazio su disco esaurito"},
        {EROFS, "Disco di sola lettura"},
        {EBUSY, "File in uso da un altro programma"},
        {EMFILE, "Troppi file aperti"},
        {ENAMETOOLONG, "Nome del file troppo lungo"},
        {EIO, "Errore di lettura o scrittura sul disco"},
        {99999, "Errore del file system (codice 99999)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::fileErrorText(c.err), QString::fromUtf8(c.text)) << c.err;
    // What Qt reports, when the errno is not known.
    EXPECT_EQ(sys::fileErrorText(QFileDevice::PermissionsError), QStringLiteral("Permesso negato"));
    // With only a Qt error kind, each kind has its own fallback text.
    EXPECT_EQ(sys::fileErrorText(QFileDevice::ReadError), QStringLiteral("Errore di lettura del file"));
    EXPECT_EQ(sys::fileErrorText(QFileDevice::OpenError), QStringLiteral("Impossibile aprire il file"));
    // An errno passed together with the Qt error takes precedence over it.
    EXPECT_EQ(sys::fileErrorText(QFileDevice::OpenError, ENOENT), QStringLiteral("File o cartella inesistente"));
    // NoError gives an empty text, even when an errno is passed.
    EXPECT_EQ(sys::fileErrorText(QFileDevice::NoError, ENOENT), QString());
}

TEST_F(Files, ReadWholeFileSaysWhyInItalian)
{
    // The bytes come back unchanged, including the CR LF.
    write("a.mem", "L1\r\n");
    EXPECT_EQ(sys::readWholeFile(at("a.mem")), QByteArray("L1\r\n"));
    ASSERT_TRUE(QDir().mkdir(at("cartella")));
    const struct {
        QString path;
        const char* why;
    } cases[] = {
        {at("manca.mem"), "File o cartella inesistente"},
        {at("cartella"), "È una cartella, non un file"},
    };
    for (const auto& c : cases) {
        try {
            sys::readWholeFile(c.path);
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const sys::IoError& e) {
            // The thrown message quotes the path and appends the reason text.
            EXPECT_EQ(e.message(), QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(c.path, QString::fromUtf8(c.why)));
        }
    }
}

TEST(IoError, CarriesItsClassName)
{
    const sys::IoError e(QStringLiteral("Cartella non trovata"));
    // The class name is fixed at "EInOutError", independent of the message.
    EXPECT_EQ(e.className(), QStringLiteral("EInOutError"));
    EXPECT_EQ(e.message(), QStringLiteral("Cartella non trovata"));
}

} // namespace
