/*
 * Exercises net::FtpSession against the test server, which is started once per suite on a
 * temporary home holding the download folder, and against a silent Listener. Each test builds its
 * sessions from settingsFor. Most tests check both the session's results and the server's command
 * log: commandsFrom keeps only the log lines after a mark taken before the action, and lastBefore
 * picks the latest matching command that precedes a given RETR. Downloads go into fresh temporary
 * folders so that entries can show no extra file was left behind.
 */
#include "ftp_test_server.h"

#include "platform/net/ftp_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <memory>
#include <optional>

using nettest::FtpTestServer;
using nettest::kPassword;
using nettest::kUser;
using nettest::Listener;

namespace {

const QString kDownloadDir = QStringLiteral("/public_html/quotrix/download/");
const QString kUpdater = QStringLiteral("Aggiorna_Quotrix.exe");
// These epochs reach the server through kHomeTimes and come back as file times.
constexpr qint64 kUpdaterTime = 1700000007;
constexpr qint64 kNoteTime = 1262304000;

// Every byte value, line ends among them, so a transfer that is not binary shows.
QByteArray updaterContent()
{
    QByteArray b;
    // Because 7 is odd, the first 256 values of (i*7)%256 are all distinct and so cover every
    // byte. The mixed line ends make the total 3004 bytes.
    for (int i = 0; i < 3000; ++i)
        b.append(char((i * 7) % 256));
    b.append("\r\n\n\r");
    return b;
}

const QByteArray kReadme("riga uno\nriga due\n");

void writeFile(const QString& path, const QByteArray& content)
{
    // Parent folders are created first so nested paths under the home work. The ASSERTs return
    // from this helper only, not from the calling test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(content), content.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file reads as an empty array, just like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The server's home: the download folder with a few files, and one more folder.
void makeHome(const QString& root)
{
    const QString d = root + kDownloadDir;
    writeFile(d + kUpdater, updaterContent());
    writeFile(d + QStringLiteral("Leggimi.txt"), kReadme);
    writeFile(d + QStringLiteral("nota bene.txt"), "spazi nel nome");
    writeFile(d + QStringLiteral("zeta.txt"), "z");
}

// Paths are relative to the root, with no leading slash, in the "path=epoch" form the server
// expects. Only these two files get a set time.
const QStringList kHomeTimes{
    QStringLiteral("public_html/quotrix/download/Aggiorna_Quotrix.exe=%1").arg(kUpdaterTime),
    QStringLiteral("public_html/quotrix/download/nota bene.txt=%1").arg(kNoteTime),
};

// Everything in a local folder, hidden files too: what a download left behind.
QStringList entries(const QString& dir)
{
    // Sorting by name makes the comparison stable, and hidden entries are included so leftover
    // temporary files also show.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

net::FtpSettings settingsFor(int port)
{
    net::FtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.user = kUser;
    s.password = kPassword;
    // Short limits keep a broken session from stalling the suite.
    s.connectTimeoutMs = 3000;
    s.overallTimeoutMs = 15000;
    return s;
}

// Logged in, binary, passive, in the download folder: where the update check works.
std::unique_ptr<net::FtpSession> openDownloadFolder(int port)
{
    // Binary is set before login and passive after it, the same order the wire test uses.
    auto s = std::make_unique<net::FtpSession>(settingsFor(port));
    s->setBinary(true);
    // ADD_FAILURE records the problem but still returns the session, so the test goes on and
    // reports the later failures too.
    if (!s->connectAndLogin())
        ADD_FAILURE() << "login: " << s->lastError().toStdString();
    s->setPassive(true);
    if (!s->changeDir(kDownloadDir))
        ADD_FAILURE() << "CWD: " << s->lastError().toStdString();
    return s;
}

// The commands after `from` (an earlier size of the log).
QStringList commandsFrom(const FtpTestServer& server, qsizetype from)
{
    // If `from` is past the end of the log, the result is an empty list.
    return server.commands().mid(from);
}

// The last command before `until` among those starting with one of `prefixes`.
QString lastBefore(const QStringList& commands, const QString& until, const QStringList& prefixes)
{
    // Only the first occurrence of `until` matters. For ["TYPE A", "TYPE I", "RETR x"] with the
    // prefix "TYPE ", the result is "TYPE I". An empty result means `until` was found with no
    // matching command before it.
    QString found;
    for (const QString& c : commands) {
        if (c == until)
            return found;
        for (const QString& p : prefixes)
            if (c.startsWith(p))
                found = c;
    }
    // When `until` never appears, this readable marker makes the comparison fail instead of
    // passing as empty.
    return QStringLiteral("(no %1)").arg(until);
}

class FtpSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The home and the server are shared by every test in the suite. TearDownTestSuite deletes
        // the server before the home, so the process is stopped before its root disappears.
        s_home = new QTemporaryDir;
        makeHome(s_home->path());
        // This sets rest to true and mtimes to kHomeTimes; shortFiles stays empty.
        s_server = new FtpTestServer(s_home->path(), {true, kHomeTimes});
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        delete s_home;
        s_server = nullptr;
        s_home = nullptr;
    }
    void SetUp() override
    {
        // If the server did not start, every test stops here and shows the server's stderr.
        ASSERT_TRUE(s_server->isListening()) << s_server->startError().toStdString();
        ASSERT_TRUE(m_local.isValid());
    }
    static int port() { return s_server->port(); }
    QString local(const QString& name) const { return m_local.filePath(name); }

    static QTemporaryDir* s_home;
    static FtpTestServer* s_server;
    QTemporaryDir m_local;
};

QTemporaryDir* FtpSessionTest::s_home = nullptr;
FtpTestServer* FtpSessionTest::s_server = nullptr;

TEST_F(FtpSessionTest, LoginAcceptsOnlyTheAccount)
{
    // A wrong password and an unknown user must both fail, and the error text must not echo the
    // password.
    const struct {
        QString user;
        QString password;
        bool ok;
    } cases[] = {
        {kUser, kPassword, true},
        {kUser, QStringLiteral("Sbagliata-9x!"), false},
        {QStringLiteral("nessuno"), kPassword, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        net::FtpSettings s = settingsFor(port());
        s.user = c.user;
        s.password = c.password;
        net::FtpSession session(s);
        EXPECT_EQ(session.connectAndLogin(), c.ok) << session.lastError().toStdString();
        if (!c.ok) {
            EXPECT_FALSE(session.lastError().isEmpty());
            EXPECT_FALSE(session.lastError().contains(c.password));
        }
    }
}

TEST_F(FtpSessionTest, ChangeDirMovesOnlyToAFolderThatExists)
{
    const QStringList downloadNames{QStringLiteral("zeta.txt"), QStringLiteral("nota bene.txt"),
                                    QStringLiteral("Leggimi.txt"), kUpdater};
    const struct {
        QString start; // folder changed to first, empty for the login folder
        QString path;
        bool ok;
        QString dir;
        QStringList listed;
    } cases[] = {
        {QString(), kDownloadDir, true, kDownloadDir, downloadNames},
        {QString(), QStringLiteral("/public_html/quotrix/download"), true, kDownloadDir, downloadNames},
        {QStringLiteral("/public_html/"), QStringLiteral("quotrix/download/"), true, kDownloadDir, downloadNames},
        {kDownloadDir, QStringLiteral("/public_html/"), true, QStringLiteral("/public_html/"),
         {QStringLiteral("quotrix")}},
        {kDownloadDir, QStringLiteral("/public_html/mancante/"), false, kDownloadDir, downloadNames},
        {QString(), QStringLiteral("/public_html/quotrix/download/Leggimi.txt/"), false, QString(),
         {QStringLiteral("public_html")}},
    };
    // The cases are: an absolute path with and without its trailing slash, a relative path from
    // /public_html/, a move up, and a missing folder, which must leave the previous folder
    // current. A file given as a folder must also fail, leaving the session in the login folder,
    // where currentDir is empty.
    for (const auto& c : cases) {
        SCOPED_TRACE((c.start + QStringLiteral(" -> ") + c.path).toStdString());
        net::FtpSession session(settingsFor(port()));
        ASSERT_TRUE(session.connectAndLogin()) << session.lastError().toStdString();
        if (!c.start.isEmpty()) {
            ASSERT_TRUE(session.changeDir(c.start));
        }
        EXPECT_EQ(session.changeDir(c.path), c.ok) << session.lastError().toStdString();
        // The expected folder keeps its trailing slash even when the path given had none, as in
        // the second case.
        EXPECT_EQ(session.currentDir(), c.dir);
        // The listing shows where the session really is.
        EXPECT_EQ(session.listNames(), std::optional<QStringList>(c.listed));
    }
}

TEST_F(FtpSessionTest, ListNamesKeepsTheServerOrder)
{
    // The test server sends names in reverse order, which no sorting gives back.
    auto session = openDownloadFolder(port());
    // The reverse order is the test server's order, so a session that sorted would fail here.
    EXPECT_EQ(session->listNames(),
              std::optional<QStringList>({QStringLiteral("zeta.txt"), QStringLiteral("nota bene.txt"),
                                          QStringLiteral("Leggimi.txt"), kUpdater}));
}

TEST_F(FtpSessionTest, ModificationTimeIsTheServerFileTimeInUtc)
{
    auto session = openDownloadFolder(port());
    const struct {
        QString name;
        std::optional<qint64> epoch;
    } cases[] = {
        {kUpdater, kUpdaterTime},
        {QStringLiteral("nota bene.txt"), kNoteTime},
        {QStringLiteral("Mancante.exe"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A missing file yields nullopt; files that exist must match their epoch and be in UTC.
        const std::optional<QDateTime> t = session->modificationTime(c.name);
        ASSERT_EQ(t.has_value(), c.epoch.has_value()) << session->lastError().toStdString();
        if (t) {
            EXPECT_EQ(t->toSecsSinceEpoch(), *c.epoch);
            EXPECT_EQ(t->timeSpec(), Qt::UTC);
        }
    }
}

TEST_F(FtpSessionTest, SupportsResumeFollowsTheServerFeatures)
{
    auto session = openDownloadFolder(port());
    EXPECT_TRUE(session->supportsResume());

    QTemporaryDir home;
    makeHome(home.path());
    // A second server is started on a fresh copy of the home with rest off; that session must
    // report no resume.
    FtpTestServer noRest(home.path(), {false, {}});
    ASSERT_TRUE(noRest.isListening()) << noRest.startError().toStdString();
    auto other = openDownloadFolder(noRest.port());
    EXPECT_FALSE(other->supportsResume());
}

TEST_F(FtpSessionTest, DownloadWritesTheTargetWholeOrContinued)
{
    QTemporaryDir home;
    makeHome(home.path());
    // This server is used by the case whose serverResumes is false.
    FtpTestServer noRest(home.path(), {false, {}});
    ASSERT_TRUE(noRest.isListening()) << noRest.startError().toStdString();

    const QByteArray exe = updaterContent();
    const QByteArray head("xxxxx");
    // This is 3004 bytes of 'y', the server file's length. With resume it must be kept as it is,
    // and no RETR must be sent.
    const QByteArray sameLength(exe.size(), 'y');
    const struct {
        const char* what;
        bool serverResumes;
        QString name;
        std::optional<QByteArray> existing;
        bool resume;
        QByteArray expected;
        QString rest; // REST the server must have seen, empty for none
        bool retr = true; // false: nothing left to fetch
    } cases[] = {
        {"new file", true, kUpdater, std::nullopt, false, exe, {}},
        {"new file, resume asked", true, kUpdater, std::nullopt, true, exe, {}},
        {"name with a blank", true, QStringLiteral("nota bene.txt"), std::nullopt, false, "spazi nel nome", {}},
        {"existing file replaced", true, kUpdater, head, false, exe, {}},
        {"existing file continued", true, kUpdater, head, true, head + exe.mid(head.size()), QStringLiteral("REST 5")},
        {"existing file already as long", true, kUpdater, sameLength, true, sameLength, {}, false},
        {"server cannot resume: whole file", false, kUpdater, head, true, exe, {}},
    };
    // In "existing file continued", head is 5 bytes, so REST 5 is expected and the result is head
    // followed by exe from offset 5, 3004 bytes in all. Without resume, or when the server cannot
    // resume, the whole file replaces the target.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FtpTestServer& server = c.serverResumes ? *s_server : noRest;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Aggiorna.exe"));
        if (c.existing)
            writeFile(target, *c.existing);
        auto session = openDownloadFolder(server.port());
        // The mark is taken after openDownloadFolder, so the login and CWD commands fall outside
        // `sent`.
        const qsizetype mark = server.commands().size();

        const net::DownloadResult r = session->download(c.name, target, c.resume);

        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(r.message.isEmpty());
        EXPECT_EQ(readFile(target), c.expected);
        // Only the target may remain in the folder, with no partial or temporary file beside it.
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Aggiorna.exe")});
        const QStringList sent = commandsFrom(server, mark);
        const QString retr = QStringLiteral("RETR ") + c.name;
        if (!c.retr) {
            EXPECT_FALSE(sent.contains(retr));
            continue;
        }
        const QString rest = lastBefore(sent, retr, {QStringLiteral("REST ")});
        if (c.rest.isEmpty()) {
            // REST 0 counts the same as no REST, since both start from the beginning.
            EXPECT_TRUE(rest.isEmpty() || rest == QStringLiteral("REST 0")) << rest.toStdString();
        } else {
            EXPECT_EQ(rest, c.rest);
        }
    }
}

TEST_F(FtpSessionTest, FailedDownloadLeavesNoPartAndTheTargetAsItWas)
{
    // A resumed target that is already longer than the server file must fail rather than be cut
    // down.
    const QByteArray longer = kReadme + "e ancora altro";
    const struct {
        const char* what;
        QString name;
        std::optional<QByteArray> existing;
        bool resume;
    } cases[] = {
        {"missing file, no target", QStringLiteral("Mancante.exe"), std::nullopt, false},
        {"missing file, target replaced", QStringLiteral("Mancante.exe"), QByteArray("vecchio"), false},
        {"missing file, target continued", QStringLiteral("Mancante.exe"), QByteArray("vecchio"), true},
        {"target longer than the server file", QStringLiteral("Leggimi.txt"), longer, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Aggiorna.exe"));
        if (c.existing)
            writeFile(target, *c.existing);
        auto session = openDownloadFolder(port());

        const net::DownloadResult r = session->download(c.name, target, c.resume);

        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_FALSE(r.message.contains(kPassword));
        // On failure an existing target keeps its old bytes, and when there was none, nothing is
        // created.
        if (c.existing) {
            EXPECT_EQ(readFile(target), *c.existing);
            EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Aggiorna.exe")});
        } else {
            EXPECT_EQ(entries(dir.path()), QStringList());
        }
    }
}

TEST_F(FtpSessionTest, WireCarriesTheChosenTypeAndModeOnOneControlConnection)
{
    const struct {
        bool binary;
        bool passive;
        QString type;
        QStringList dataCommands;
    } cases[] = {
        {true, true, QStringLiteral("TYPE I"), {QStringLiteral("EPSV"), QStringLiteral("PASV")}},
        {true, false, QStringLiteral("TYPE I"), {QStringLiteral("EPRT"), QStringLiteral("PORT")}},
        {false, true, QStringLiteral("TYPE A"), {QStringLiteral("EPSV"), QStringLiteral("PASV")}},
        {false, false, QStringLiteral("TYPE A"), {QStringLiteral("EPRT"), QStringLiteral("PORT")}},
    };
    const QStringList dataPrefixes{QStringLiteral("EPSV"), QStringLiteral("PASV"), QStringLiteral("EPRT"),
                                   QStringLiteral("PORT")};
    // Passive mode must use EPSV or PASV and active mode EPRT or PORT; left(4) compares only the
    // command name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toStdString() + (c.passive ? " passive" : " active"));
        // The mark comes before the session exists, so this session's USER and QUIT are both in
        // `sent`.
        const qsizetype mark = s_server->commands().size();
        net::FtpSession session(settingsFor(port()));
        session.setBinary(c.binary);
        ASSERT_TRUE(session.connectAndLogin()) << session.lastError().toStdString();
        session.setPassive(c.passive);
        ASSERT_TRUE(session.changeDir(kDownloadDir));
        ASSERT_TRUE(session.listNames().has_value()) << session.lastError().toStdString();
        ASSERT_TRUE(session.modificationTime(kUpdater).has_value());
        const QString target = local(QStringLiteral("wire.exe"));
        const net::DownloadResult r = session.download(kUpdater, target, false);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // Content is checked only in binary mode, because ASCII mode may legitimately change line
        // ends.
        if (c.binary) {
            EXPECT_EQ(readFile(target), updaterContent());
        }
        // close() is expected to send the single QUIT counted below.
        session.close();

        const QStringList sent = commandsFrom(*s_server, mark);
        const QString retr = QStringLiteral("RETR ") + kUpdater;
        EXPECT_EQ(lastBefore(sent, retr, {QStringLiteral("TYPE ")}), c.type);
        const QString data = lastBefore(sent, retr, dataPrefixes);
        EXPECT_TRUE(c.dataCommands.contains(data.left(4))) << data.toStdString();
        // Listing and download went through the login's control connection.
        EXPECT_EQ(sent.count(QStringLiteral("USER ") + kUser), 1) << sent.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(sent.count(QStringLiteral("QUIT")), 1);
    }
}

TEST(FtpSessionSilentServer, IsAbandonedWithinTheLimits)
{
    // Accepts the connection and never says a word, not even the greeting.
    Listener silent;
    // A port of 0 would mean the socket could not be bound or set to listen.
    ASSERT_GT(silent.port(), 0);
    net::FtpSettings s = settingsFor(silent.port());
    s.connectTimeoutMs = 2000;
    // Both limits are 2 s, so each call below must give up on its own.
    s.overallTimeoutMs = 2000;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Aggiorna.exe"));

    QElapsedTimer clock;
    clock.start();
    net::FtpSession session(s);
    EXPECT_FALSE(session.connectAndLogin());
    EXPECT_FALSE(session.lastError().isEmpty());
    EXPECT_FALSE(session.lastError().contains(kPassword));
    EXPECT_FALSE(session.listNames().has_value());
    EXPECT_FALSE(session.download(kUpdater, target, true).ok);
    session.close();
    // Only proves that nothing hung: three bounded calls.
    EXPECT_LT(clock.elapsed(), 20000);
    // A download that never got a greeting must leave no file at all.
    EXPECT_EQ(entries(dir.path()), QStringList());
}

} // namespace
