#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    QString at(const QString& name) const { return tmp.path() + '/' + name; }

    void write(const QString& name, const QByteArray& data) const
    {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QByteArray read(const QString& name) const
    {
        QFile f(at(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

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
    EXPECT_FALSE(sys::fileExists(QString()));
    EXPECT_TRUE(sys::dirExists(at("Bin")));
    EXPECT_FALSE(sys::dirExists(at("a.sdb")));
    EXPECT_FALSE(sys::dirExists(QString()));
}

TEST_F(Files, CreateDirMakesOneLevelOnly)
{
    EXPECT_TRUE(sys::createDir(at("L1")));
    EXPECT_TRUE(sys::dirExists(at("L1")));
    EXPECT_FALSE(sys::createDir(at("L1"))) << "an existing folder";
    EXPECT_FALSE(sys::createDir(at("x/y"))) << "a missing parent";
    EXPECT_FALSE(sys::dirExists(at("x")));
}

TEST_F(Files, CopyWritesTheWholeFile)
{
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 31);
    write("src.sdb", big);
    EXPECT_TRUE(sys::copyFile(at("src.sdb"), at("dst.sdb"), false));
    EXPECT_EQ(read("dst.sdb"), big);
    EXPECT_EQ(entries(), (QStringList{"dst.sdb", "src.sdb"}));
}

TEST_F(Files, CopyOverwritesOnlyWhenAsked)
{
    write("src.sdb", "new");
    write("dst.sdb", "old");
    EXPECT_FALSE(sys::copyFile(at("src.sdb"), at("dst.sdb"), false));
    EXPECT_EQ(read("dst.sdb"), "old");
    EXPECT_TRUE(sys::copyFile(at("src.sdb"), at("dst.sdb"), true));
    EXPECT_EQ(read("dst.sdb"), "new");
}

TEST_F(Files, FailedCopyLeavesTargetAndFolderAsTheyWere)
{
    write("dst.sdb", "old");
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    EXPECT_FALSE(sys::copyFile(at("missing.sdb"), at("dst.sdb"), true));
    EXPECT_FALSE(sys::copyFile(at("folder"), at("dst.sdb"), true)) << "a folder is no source";
    EXPECT_FALSE(sys::copyFile(at("dst.sdb"), at("nofolder/dst.sdb"), true));
    EXPECT_FALSE(sys::copyFile(at("dst.sdb"), at("folder"), true)) << "a folder is no target";
    EXPECT_EQ(read("dst.sdb"), "old");
    EXPECT_EQ(entries(), (QStringList{"dst.sdb", "folder"}));
    EXPECT_TRUE(entries("folder").isEmpty());
}

TEST_F(Files, RemoveFile)
{
    write("a.sdb", "x");
    ASSERT_TRUE(QFile::setPermissions(at("a.sdb"), QFile::ReadOwner));
    EXPECT_TRUE(sys::removeFile(at("a.sdb")));
    EXPECT_FALSE(sys::fileExists(at("a.sdb")));
    EXPECT_FALSE(sys::removeFile(at("a.sdb")));
    ASSERT_TRUE(QDir().mkdir(at("Bin")));
    EXPECT_FALSE(sys::removeFile(at("Bin")));
    EXPECT_TRUE(sys::dirExists(at("Bin")));
}

TEST(IoError, CarriesItsClassName)
{
    const sys::IoError e(QStringLiteral("Cartella non trovata"));
    EXPECT_EQ(e.className(), QStringLiteral("EInOutError"));
    EXPECT_EQ(e.message(), QStringLiteral("Cartella non trovata"));
}

} // namespace
