/*
 * Checks the path helpers: joining parts with one separator, reading backslash paths, splitting
 * off the last component and folder, resolving links in canonical paths, and the program folder
 * setting. Join and split cases run as parameterized suites. Their PrintTo overloads give each
 * case a readable label in the output. The program folder test changes a process-wide setting and
 * restores the default with an empty path before it ends.
 */
#include "platform/sys/paths.h"
#include "platform/sys/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct JoinCase {
    QStringList parts;
    QString expected;
};

// gtest finds this overload by argument lookup, so the case {"a", "", "b"} is labelled "a +  + b".
void PrintTo(const JoinCase& c, std::ostream* os)
{
    *os << c.parts.join(" + ").toStdString();
}

class JoinPath : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPath, JoinsWithOneSeparator)
{
    EXPECT_EQ(sys::joinPath(GetParam().parts), GetParam().expected);
}

// Duplicate separators between parts collapse and empty parts are skipped. A trailing slash on the
// last part is kept, a root "/" joins to "/tmp", and an empty first part leaves the path relative.
INSTANTIATE_TEST_SUITE_P(Cases, JoinPath,
                         ::testing::Values(JoinCase{{"/opt/Quotrix/", "Bin", "sistema.sdb"}, "/opt/Quotrix/Bin/sistema.sdb"},
                                           JoinCase{{"/opt/Quotrix", "/Bin/", "sistema.sdb"}, "/opt/Quotrix/Bin/sistema.sdb"},
                                           JoinCase{{"a", "", "b"}, "a/b"},
                                           JoinCase{{"a/", "b/"}, "a/b/"},
                                           JoinCase{{"/", "tmp"}, "/tmp"},
                                           JoinCase{{"", "rel"}, "rel"}));

TEST(Paths, VariadicJoinAcceptsLiterals)
{
    // Mixed QString and plain literal arguments go through the same join.
    EXPECT_EQ(sys::joinPath(QStringLiteral("/p/"), "VIN-WINDOWS", QStringLiteral("Vincolario.exe")),
              QStringLiteral("/p/VIN-WINDOWS/Vincolario.exe"));
}

TEST(Paths, StoredWindowsPathsReadLeniently)
{
    // These expectations hold where the native separator is the forward slash.
    EXPECT_EQ(sys::nativeSeparator(), QLatin1Char('/'));
    // Backslashes become forward slashes and the drive prefix is kept as text.
    EXPECT_EQ(sys::lenientPath(QStringLiteral("C:\\Quotrix\\Listini\\L1\\datigenerali.sdb")),
              QStringLiteral("C:/Quotrix/Listini/L1/datigenerali.sdb"));
    EXPECT_EQ(sys::lastComponent(QStringLiteral("C:\\Quotrix\\Listini\\L1")), QStringLiteral("L1"));
    EXPECT_EQ(sys::folderOf(QStringLiteral("C:\\Quotrix\\Listini\\L1")), QStringLiteral("C:/Quotrix/Listini"));
}

struct SplitCase {
    QString path;
    QString last;
    QString folder;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.path.toStdString();
}

class SplitPath : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPath, LastComponentAndFolder)
{
    EXPECT_EQ(sys::lastComponent(GetParam().path), GetParam().last) << GetParam().path.toStdString();
    EXPECT_EQ(sys::folderOf(GetParam().path), GetParam().folder) << GetParam().path.toStdString();
}

// A trailing slash is ignored ("a/b/" gives "b" and "a"), a child of the root has folder "/", a
// bare name has an empty folder, and blanks are kept.
INSTANTIATE_TEST_SUITE_P(Cases, SplitPath,
                         ::testing::Values(SplitCase{"a/b/c.sdb", "c.sdb", "a/b"}, SplitCase{"a/b/", "b", "a"},
                                           SplitCase{"/c", "c", "/"}, SplitCase{"c", "c", ""},
                                           SplitCase{"/opt/Quotrix prova/Bin", "Bin", "/opt/Quotrix prova"}));

TEST(Paths, CanonicalPathResolvesLinksEvenBelowMissingParts)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString real = tmp.path() + "/real";
    ASSERT_TRUE(QDir().mkdir(real));
    ASSERT_TRUE(QFile::link(real, tmp.path() + "/link"));
    // The temporary path may itself pass through links, so expectations are built from the
    // resolved real folder.
    const QString canonicalReal = QDir(real).canonicalPath();

    EXPECT_EQ(sys::canonicalPath(tmp.path() + "/link"), canonicalReal);
    // The part that does not exist is appended unchanged after the existing prefix is resolved.
    EXPECT_EQ(sys::canonicalPath(tmp.path() + "/link/missing/x.sdb"), canonicalReal + "/missing/x.sdb");
    // "." and ".." collapse and the trailing slash is dropped: "/link/./a/../b/" gives the real
    // folder plus "/b".
    EXPECT_EQ(sys::canonicalPath(tmp.path() + "/link/./a/../b/"), canonicalReal + "/b");
    EXPECT_TRUE(sys::samePath(tmp.path() + "/link/", real));
    EXPECT_TRUE(sys::samePath(tmp.path() + "/link/new", real + "/new"));
    EXPECT_FALSE(sys::samePath(real + "/a", real + "/b"));
    // An empty path (the caption of an archive while none is active) names no file,
    // not the current folder.
    EXPECT_FALSE(sys::samePath(QDir::currentPath(), QString()));
    // Two empty paths do not match each other either.
    EXPECT_FALSE(sys::samePath(QString(), QString()));
}

TEST(Paths, CanonicalPathOfRelativePathIsAbsolute)
{
    // A relative path that does not exist is still made absolute against the resolved current
    // folder.
    EXPECT_EQ(sys::canonicalPath(QStringLiteral("no-such-dir/x")),
              QDir(QDir::current().canonicalPath()).filePath(QStringLiteral("no-such-dir/x")));
}

TEST(ProgramFolder, IsTheExecutablesFolderUnlessPointedElsewhere)
{
    // The default is the executable's folder with a trailing slash.
    const QString exeFolder = QCoreApplication::applicationDirPath() + '/';
    EXPECT_EQ(sys::programFolder(), exeFolder);

    QTemporaryDir tmp;
    // An override ends in exactly one slash, whether or not it was given with one, and an empty
    // path restores the default.
    sys::setProgramFolder(tmp.path());
    EXPECT_EQ(sys::programFolder(), tmp.path() + '/');
    sys::setProgramFolder(tmp.path() + '/');
    EXPECT_EQ(sys::programFolder(), tmp.path() + '/');
    sys::setProgramFolder(QString());
    EXPECT_EQ(sys::programFolder(), exeFolder);
}

} // namespace
