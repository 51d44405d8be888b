// The update check against a real FTP server on loopback, with its dialogs scripted.

#include "app/update_check.h"

#include "platform/net/ftp_test_server.h"
#include "support/dialog_script.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using nettest::FtpTestServer;
using nettest::kPassword;
using nettest::kUser;
using nettest::Listener;

namespace {

const QString kFolder = QStringLiteral("public_html/quotrix/download/");
const QString kUpdater = QStringLiteral("Aggiorna_Quotrix.exe");
const QString kQuestion = QStringLiteral("È disponibile un aggiornamento di Quotrix, vuoi scaricarlo?");
const QString kOverwrite = QStringLiteral("File già presente : sovrascrivere ?");
const QString kFailed = QStringLiteral("Scaricamento non riuscito: ");
const QString kExeFilter = QStringLiteral(".exe files (*.exe);;All Files (*)");
// Seconds in a day, the margin of the comparison. The server copy must be strictly newer than the
// program file's time plus kDay. For example, with ahead = 86400 nothing is asked, and with 86401
// the question comes.
constexpr qint64 kDay = 86400;
constexpr qint64 kProgramTime = 1700000000; // mid-November: no clock change near it

// Every byte value and bare line ends: a transfer that is not binary shows.
QByteArray updaterContent()
{
    // Since 11 and 256 share no factor, i*11 % 256 runs through all 256 byte values in every 256
    // steps (i = 24 gives 264 % 256 = 8). The four line-end bytes then make 4004 bytes. A
    // text-mode FTP transfer would rewrite the line ends and fail the byte comparisons.
    QByteArray b;
    for (int i = 0; i < 4000; ++i)
        b.append(char((i * 11) % 256));
    b.append("\r\n\n\r");
    return b;
}

// Creates the parent folders first. An ASSERT here only leaves this helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop the test as well. A short write counts as a failure.
void writeFile(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(content), content.size());
}

// An unreadable or absent file yields the marker "(missing)" instead of an empty array, so a
// comparison can tell a missing target from an emptied one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The time is given in UTC epoch seconds. QFile::setFileTime needs an open file, hence the
// ReadWrite open. It must come after any write, because writing moves the time again.
void setModified(const QString& path, qint64 epoch)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC), QFileDevice::FileModificationTime));
}

// Everything in a folder, hidden files too: what a download left behind.
QStringList entries(const QString& dir)
{
    // Sorted by name, and hidden and system entries included, so a leftover temporary or partial
    // file changes the list and fails the before/after comparisons.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Keeps the server's command order; for example, the prefix "RETR" picks out "RETR
// Aggiorna_Quotrix.exe" from the whole log.
QStringList startingWith(const QStringList& commands, const QString& prefix)
{
    QStringList out;
    for (const QString& c : commands)
        if (c.startsWith(prefix))
            out << c;
    return out;
}

// Hands every dialog on to the script; runs `beforeSave` as the save dialog
// opens, while the user would be choosing.
class SaveDialogHook : public ui::DialogHandler {
public:
    // Installs itself as the dialog handler for as long as it lives. The script it forwards to
    // must outlive it.
    SaveDialogHook(ui::DialogScript& script, std::function<void()> beforeSave)
        : script_(script), beforeSave_(std::move(beforeSave))
    {
        ui::setDialogHandler(this);
    }
    // Hands dialogs back to the script, so the hook's effect ends with its scope (one loop
    // iteration in the failure test).
    ~SaveDialogHook() override { ui::setDialogHandler(&script_); }

    int showMessage(const ui::MessageRequest& r) override { return script_.showMessage(r); }
    void beep() override { script_.beep(); }
    QString chooseFolder(const QString& t, const QString& r, const QString& s) override
    {
        return script_.chooseFolder(t, r, s);
    }
    // beforeSave_ runs after the question was answered and before the script supplies the file
    // name, so the test can change the server between the time comparison and the download.
    QString chooseSaveFile(const QString& t, const QString& f, const QString& n, const QString& s) override
    {
        beforeSave_();
        return script_.chooseSaveFile(t, f, n, s);
    }
    QString chooseOpenFile(const QString& t, const QString& f, const QString& s) override
    {
        return script_.chooseOpenFile(t, f, s);
    }
    int execModal(QDialog& w) override { return script_.execModal(w); }

private:
    ui::DialogScript& script_;
    std::function<void()> beforeSave_;
};

// A server that lets every FTP client log in and then answers nothing more
// (no CWD, no listing), on a thread of its own.
class SilentAfterLogin {
public:
    // Binds loopback with port 0, so the system picks a free port, read back with getsockname. On
    // any failure it returns with m_port still 0 and no thread, which ASSERT_GT on port() catches.
    SilentAfterLogin()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, 8) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        // Started only after m_fd and m_port are set, since serve() reads them.
        m_thread = std::thread([this] { serve(); });
    }
    // serve() sees m_stop within one 50 ms poll timeout. Joining before closing m_fd keeps the
    // thread from polling a closed socket.
    ~SilentAfterLogin()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }
    // Counts accepted sockets. It is atomic because the test thread reads it while serve()
    // increments it.
    int connections() const { return m_connections; }
    // A copy taken under the lock: the bytes of all connections, appended in the order they were
    // read.
    QByteArray received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    // Slot 0 is the listening socket and the rest are clients. Each poll waits at most 50 ms, so
    // m_stop is checked regularly, and a timeout or error just loops.
    void serve()
    {
        std::vector<pollfd> fds{{m_fd, POLLIN, 0}};
        while (!m_stop) {
            if (::poll(fds.data(), nfds_t(fds.size()), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c >= 0) {
                    ++m_connections;
                    // An FTP client waits for a 220 greeting before it sends USER, so it goes out
                    // at once on accept.
                    const char greeting[] = "220 Pronto\r\n";
                    (void)!::write(c, greeting, sizeof greeting - 1);
                    fds.push_back({c, POLLIN, 0});
                }
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                // Skips slots already closed (fd -1) and those with no event on this round.
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buf[512];
                const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                // Zero bytes means the peer closed, and a negative count is an error. The slot's
                // pending text is dropped and its fd set to -1, which poll ignores, so the vector
                // indices stay valid.
                if (n <= 0) {
                    m_lines.erase(fds[i].fd);
                    ::close(fds[i].fd);
                    fds[i].fd = -1; // poll passes over it
                    continue;
                }
                {
                    // Only m_received is shared with the test thread; the lock covers just that
                    // append.
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_received.append(buf, qsizetype(n));
                }
                // A command can arrive split across reads, so bytes gather per connection and only
                // complete lines up to '\n' are handled.
                QByteArray& pending = m_lines[fds[i].fd];
                pending.append(buf, qsizetype(n));
                for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
                    // The first word, trimmed of the '\r' and upper-cased: "cwd /x\r" gives "CWD".
                    const QByteArray command = pending.left(end).trimmed().split(' ').value(0).toUpper();
                    pending.remove(0, end + 1);
                    // Only login, PWD, NOOP and TYPE are answered. CWD, listings, MDTM and the
                    // rest get no reply, so the client waits on them, which is what the deadline
                    // test measures.
                    const char* reply = command == "USER"   ? "331 Password\r\n"
                                        : command == "PASS" ? "230 Entrato\r\n"
                                        : command == "PWD"  ? "257 \"/\"\r\n"
                                        : command == "NOOP" || command == "TYPE" ? "200 OK\r\n"
                                                                                 : nullptr;
                    if (reply)
                        (void)!::write(fds[i].fd, reply, std::strlen(reply));
                }
            }
        }
        // Closes the client sockets still open once stopping.
        for (std::size_t i = 1; i < fds.size(); ++i)
            if (fds[i].fd >= 0)
                ::close(fds[i].fd);
    }

    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::map<int, QByteArray> m_lines; // the serving thread's own

    std::thread m_thread;
};

// One file for the server's download folder: its name there, its bytes, and its modification time
// in epoch seconds.
struct ServerFile {
    QString name;
    QByteArray content;
    qint64 modified;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Whatever happened, no dialog carried the password, none beeped, and
        // the cursor is back.
        for (const ui::DialogScript::Shown& s : dialogs->shown())
            for (const QString& text : {s.title, s.text, s.filter, s.proposedName})
                EXPECT_FALSE(text.contains(kPassword)) << s.describe().toStdString();
        EXPECT_EQ(dialogs->beeps(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // The file on disk that the server publishes under kFolder. Removing it or changing its time
    // between checks changes what the next check sees.
    QString serverFile(const QString& name) const { return root.path() + QLatin1Char('/') + kFolder + name; }

    // The server with these files in its download folder, and the program's
    // settings pointing at it.
    void startServer(const std::vector<ServerFile>& files, const FtpTestServer::Options& options = {})
    {
        // The download folder is created even when files is empty, so the server has its folder
        // either way.
        ASSERT_TRUE(QDir().mkpath(root.path() + QLatin1Char('/') + kFolder));
        for (const ServerFile& f : files) {
            ASSERT_NO_FATAL_FAILURE(writeFile(serverFile(f.name), f.content));
            // The time is set after writing, since the write itself moves it.
            ASSERT_NO_FATAL_FAILURE(setModified(serverFile(f.name), f.modified));
        }
        // The server starts only after its files are in place. The settings are written afterwards
        // because they need the port it ended up on.
        server = std::make_unique<FtpTestServer>(root.path(), options);
        ASSERT_TRUE(server->isListening()) << server->startError().toStdString();
        writeSettings(QStringLiteral("[Server]\nHost=127.0.0.1\nPort=%1\nUtente=%2\nPassword=%3\n")
                          .arg(server->port())
                          .arg(kUser, kPassword));
    }

    // The usual case: the program file at kProgramTime, the updater `ahead`
    // seconds later on the server.
    void startWithUpdater(qint64 ahead)
    {
        // The program file time comes first, so the server copy's time can be set relative to it.
        ASSERT_NO_FATAL_FAILURE(setProgramTime(kProgramTime));
        ASSERT_NO_FATAL_FAILURE(startServer({{kUpdater, updaterContent(), kProgramTime + ahead}}));
    }

    // The settings file that VerificaAggiornamento() without arguments depends on. The no-host
    // test shows that without a usable one no connection is made.
    void writeSettings(const QString& ini) { writeFile(program.file(QStringLiteral("Aggiornamento.ini")), ini.toUtf8()); }

    // A placeholder Quotrix.exe whose modification time is the program side of the comparison.
    // Without it, the running executable's time counts instead.
    void setProgramTime(qint64 epoch)
    {
        const QString exe = program.file(QStringLiteral("Quotrix.exe"));
        ASSERT_NO_FATAL_FAILURE(writeFile(exe, "MZ"));
        ASSERT_NO_FATAL_FAILURE(setModified(exe, epoch));
    }

    QStringList commands() const { return server->commands(); }
    // Commands from index `from` on, so a test that runs several checks against one server looks
    // only at the latest one.
    QStringList commandsSince(qsizetype from) const { return server->commands().mid(from); }

    // Targets go in their own temporary folder, the one entries() inspects for leftovers.
    QString target(const QString& name) const { return downloads.filePath(name); }

    TempProgramFolder program;
    QTemporaryDir root;
    QTemporaryDir downloads;
    ScriptedDialogs dialogs;
    // Declared last, so it is destroyed first and the server stops before root's folder is
    // deleted.
    std::unique_ptr<FtpTestServer> server;
};

// ---- settings

TEST(UpdateSettingsTest, ReadsTheServerSection)
{
    struct Case {
        const char* what;
        const char* ini;
        QString host;
        int port;
        QString user;
        QString password;
    };
    // Traced: a missing Port gives 21, while a non-number or 70000 gives 0. Spaces around Host are
    // trimmed. Commas in a password stay, and a quoted value keeps its inner spaces with "\\"
    // collapsed to one backslash. Keys outside [Server] are ignored, leaving an empty host with
    // port 21.
    const Case cases[] = {
        {"every key", "[Server]\nHost=ftp.esempio.it\nPort=2121\nUtente=mario\nPassword=Pw-7f3!segreta\n",
         "ftp.esempio.it", 2121, "mario", "Pw-7f3!segreta"},
        {"port left out", "[Server]\nHost=ftp.esempio.it\nUtente=mario\nPassword=x\n", "ftp.esempio.it", 21, "mario",
         "x"},
        {"blanks around the host", "[Server]\nHost=  ftp.esempio.it  \n", "ftp.esempio.it", 21, "", ""},
        {"commas in a password", "[Server]\nHost=h\nPassword=uno,due,,tre\n", "h", 21, "", "uno,due,,tre"},
        {"quoted password", "[Server]\nHost=h\nPassword=\" a;b\\\\c \"\n", "h", 21, "", " a;b\\c "},
        {"port not a number", "[Server]\nHost=h\nPort=ventuno\n", "h", 0, "", ""},
        {"port out of range", "[Server]\nHost=h\nPort=70000\n", "h", 0, "", ""},
        {"keys outside the section", "Host=h\nPort=21\n", "", 21, "", ""},
        {"another section", "[Altro]\nHost=h\n", "", 21, "", ""},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One file per case, named after it, so no case reads another's settings.
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".ini"));
        ASSERT_NO_FATAL_FAILURE(writeFile(path, c.ini));
        const UpdateServerSettings s = readUpdateServerSettings(path);
        EXPECT_EQ(s.host, c.host);
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.user, c.user);
        EXPECT_EQ(s.password, c.password);
    }
    // With no settings file at all, the host is empty.
    EXPECT_TRUE(readUpdateServerSettings(dir.filePath(QStringLiteral("nessuno.ini"))).host.isEmpty());
}

// ---- when the check stops before any question

TEST_F(UpdateCheckTest, WithoutAHostThereIsNoNetworkAtAll)
{
    Listener listener;
    // Each entry lacks a usable host: no file, no Host key, a blank Host, Host in another section,
    // or Host outside any section. %1 is the listener's port, so any connection would land there.
    const char* files[] = {
        nullptr, // no settings file
        "[Server]\nPort=%1\nUtente=quotrix\nPassword=x\n",
        "[Server]\nHost=   \nPort=%1\n",
        "[Altro]\nHost=127.0.0.1\nPort=%1\n",
        "Host=127.0.0.1\nPort=%1\n",
    };
    for (const char* ini : files) {
        SCOPED_TRACE(ini ? ini : "no settings file");
        // Removed before every case so the previous case's file cannot carry over.
        QFile::remove(program.file(QStringLiteral("Aggiornamento.ini")));
        if (ini) {
            ASSERT_NO_FATAL_FAILURE(writeSettings(QString::fromLatin1(ini).arg(listener.port())));
        }
        VerificaAggiornamento();
        // The check is over: a connection it made would be waiting already.
        EXPECT_TRUE(listener.acceptAndReadAll(0).isEmpty());
        EXPECT_TRUE(dialogs->shown().empty());
        // The check neither creates the settings file nor deletes it.
        EXPECT_EQ(QFileInfo::exists(program.file(QStringLiteral("Aggiornamento.ini"))), ini != nullptr);
    }
}

TEST_F(UpdateCheckTest, RefusedConnectionIsSilent)
{
    Listener closed(false);
    ASSERT_NO_FATAL_FAILURE(
        writeSettings(QStringLiteral("[Server]\nHost=127.0.0.1\nPort=%1\nUtente=u\nPassword=%2\n").arg(closed.port()).arg(kPassword)));
    VerificaAggiornamento();
    EXPECT_TRUE(dialogs->shown().empty());
}

// A server that takes the connection and never answers used to hold up the
// start-up for good.
TEST_F(UpdateCheckTest, ServerThatNeverAnswersCannotHoldUpTheStart)
{
    Listener mute;
    UpdateServerSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = mute.port();
    s.user = kUser;
    s.password = kPassword;
    // Short limits, 1 s to connect and 2 s overall, so the silent peer is given up on quickly.
    s.connectTimeoutMs = 1000;
    s.overallTimeoutMs = 2000;
    QElapsedTimer clock;
    clock.start();
    VerificaAggiornamento(s);
    // A bound far above the limits: this catches a hang, not slowness.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(dialogs->shown().empty());
    // The probe came first and said its line.
    EXPECT_EQ(mute.acceptAndReadAll(5000), QByteArray("Client message\r\n"));
}

// With the program's own limits, a server that takes the login and then never
// answers: the change of folder alone would wait out a request's whole limit
// (30 s), and a server slow at each request held the start-up for minutes. The
// whole check has one deadline of a few seconds.
TEST_F(UpdateCheckTest, TheWholeCheckHasOneDeadline)
{
    SilentAfterLogin peer;
    ASSERT_GT(peer.port(), 0);
    UpdateServerSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = peer.port();
    s.user = kUser;
    s.password = kPassword;
    // The defaults are pinned (5 s to connect, 30 s per request, a whole-check deadline of at most
    // 10 s), so a change to them fails here instead of silently changing what this test proves.
    ASSERT_EQ(s.connectTimeoutMs, 5000);
    ASSERT_EQ(s.overallTimeoutMs, 30000);
    ASSERT_LE(s.checkDeadlineMs, 10000);
    QElapsedTimer clock;
    clock.start();
    VerificaAggiornamento(s);
    // Far above the deadline and below one request's own limit: this catches the
    // check waiting out its requests, not a slow machine.
    EXPECT_LT(clock.elapsed(), 25000);
    EXPECT_TRUE(dialogs->shown().empty());
    // The probe, then the FTP session that got past its login.
    EXPECT_GE(peer.connections(), 2);
    EXPECT_TRUE(peer.received().contains("Client message\r\n"));
    // NOOP and a change of folder reaching the peer show that the session got past login and then
    // stalled on the unanswered CWD.
    EXPECT_TRUE(peer.received().contains("NOOP"));
    EXPECT_TRUE(peer.received().contains("CWD "));
}

TEST_F(UpdateCheckTest, RefusalsOfTheServerAreSilent)
{
    // The updater is 30 days newer, so only the spoiling stops the question.
    ASSERT_NO_FATAL_FAILURE(startWithUpdater(30 * kDay));
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const QString folder = root.path() + QStringLiteral("/public_html/quotrix");
    const Case cases[] = {
        {"wrong password",
         [&] {
             writeSettings(QStringLiteral("[Server]\nHost=127.0.0.1\nPort=%1\nUtente=%2\nPassword=sbagliata\n")
                               .arg(server->port())
                               .arg(kUser));
         }},
        {"no download folder",
         [&] { ASSERT_TRUE(QDir(folder + QStringLiteral("/download")).removeRecursively()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        // Index where this check's commands start, so RETR is looked for only in what it sent.
        const qsizetype from = commands().size();
        VerificaAggiornamento();
        EXPECT_TRUE(dialogs->shown().empty());
        EXPECT_TRUE(startingWith(commandsSince(from), QStringLiteral("RETR")).isEmpty());
    }
}

// ---- the comparison

TEST_F(UpdateCheckTest, AsksOnlyWhenTheServerCopyIsNewerThanTheProgramPlusOneDay)
{
    // Each case below resets the server copy's time, so the starting offset does not matter.
    ASSERT_NO_FATAL_FAILURE(startWithUpdater(0));
    struct Case {
        qint64 ahead; // server time - program file time
        bool asks;
    };
    const Case cases[] = {
        {-30 * kDay, false}, {0, false}, {kDay - 1, false}, {kDay, false}, {kDay + 1, true}, {400 * kDay, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        ASSERT_NO_FATAL_FAILURE(setModified(serverFile(kUpdater), kProgramTime + c.ahead));
        // Lets the case check that exactly one dialog, or none, was added by this check.
        const size_t shown = dialogs->shown().size();
        const qsizetype from = commands().size();
        if (c.asks)
            dialogs->expectConfirmation(kQuestion, ui::No);
        VerificaAggiornamento();
        EXPECT_TRUE(dialogs->done());
        ASSERT_EQ(dialogs->shown().size(), shown + (c.asks ? 1 : 0));
        if (c.asks) {
            EXPECT_EQ(dialogs->shown().back().buttons, ui::Yes | ui::No);
        }
        const QStringList sent = commandsSince(from);
        // Exactly one MDTM, for the updater only, whether or not the question follows.
        EXPECT_EQ(startingWith(sent, QStringLiteral("MDTM")), QStringList{QStringLiteral("MDTM ") + kUpdater});
        // Answered No: nothing is fetched, and the session is closed.
        EXPECT_TRUE(startingWith(sent, QStringLiteral("RETR")).isEmpty());
        // The last command is QUIT even when nothing is downloaded.
        EXPECT_EQ(sent.value(sent.size() - 1), QStringLiteral("QUIT"));
    }
    EXPECT_TRUE(entries(downloads.path()).isEmpty());
}

// This system has no Quotrix.exe: the running executable's time counts.
TEST_F(UpdateCheckTest, WithoutQuotrixExeTheRunningProgramCounts)
{
    // This test run has no Quotrix.exe in the program folder, so the time is the test executable's
    // own.
    const qint64 exeTime = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toSecsSinceEpoch();
    // 60 seconds short of a day newer gives no question. Pushed 60 seconds past a day below, it
    // asks.
    ASSERT_NO_FATAL_FAILURE(startServer({{kUpdater, updaterContent(), exeTime + kDay - 60}}));
    VerificaAggiornamento();
    EXPECT_TRUE(dialogs->shown().empty());

    ASSERT_NO_FATAL_FAILURE(setModified(serverFile(kUpdater), exeTime + kDay + 60));
    dialogs->expectConfirmation(kQuestion, ui::No);
    VerificaAggiornamento();
}

// Only the name exactly "Aggiorna_Quotrix.exe" counts, wherever the server lists it.
TEST_F(UpdateCheckTest, NamesLikeTheUpdaterAreSkipped)
{
    // The server lists in reverse name order: all of these come before the updater.
    ASSERT_NO_FATAL_FAILURE(setProgramTime(kProgramTime));
    // The look-alikes are 90 days newer than the program, while the real updater has the program's
    // own time.
    ASSERT_NO_FATAL_FAILURE(startServer({
        {QStringLiteral("zeta.txt"), "z", kProgramTime + 90 * kDay},
        {QStringLiteral("aggiorna_quotrix.exe"), "minuscolo", kProgramTime + 90 * kDay},
        {QStringLiteral("Leggimi.txt"), "leggimi", kProgramTime + 90 * kDay},
        {QStringLiteral("Aggiorna_Quotrix.exe.old"), "vecchio", kProgramTime + 90 * kDay},
        {kUpdater, updaterContent(), kProgramTime},
    }));

    // The updater itself is not newer: the newer look-alikes change nothing.
    qsizetype from = commands().size();
    VerificaAggiornamento();
    EXPECT_TRUE(dialogs->shown().empty());
    // Only the exact name gets an MDTM: case and suffix variants are never checked.
    EXPECT_EQ(startingWith(commandsSince(from), QStringLiteral("MDTM")), QStringList{QStringLiteral("MDTM ") + kUpdater});

    // Newer: it is the updater that comes down.
    ASSERT_NO_FATAL_FAILURE(setModified(serverFile(kUpdater), kProgramTime + 2 * kDay));
    // After the time is moved two days ahead, Yes and a target bring down the real updater's
    // bytes.
    dialogs->expectConfirmation(kQuestion, ui::Yes).expectSaveFile(target(kUpdater));
    VerificaAggiornamento();
    EXPECT_EQ(readFile(target(kUpdater)), updaterContent());

    // Without it, nothing is asked at all.
    ASSERT_TRUE(QFile::remove(serverFile(kUpdater)));
    from = commands().size();
    VerificaAggiornamento();
    // Still the question and save dialog of the previous check: this one added none.
    EXPECT_EQ(dialogs->shown().size(), 2u);
    // No MDTM when the updater is missing from the listing.
    EXPECT_TRUE(startingWith(commandsSince(from), QStringLiteral("MDTM")).isEmpty());
}

// ---- the download

TEST_F(UpdateCheckTest, YesDownloadsToTheChosenFile)
{
    ASSERT_NO_FATAL_FAILURE(startWithUpdater(3 * kDay));
    dialogs->expectConfirmation(kQuestion, ui::Yes).expectSaveFile(target(QStringLiteral("nuovo.exe")));
    VerificaAggiornamento();

    // The question, then the save dialog, and nothing else.
    ASSERT_EQ(dialogs->shown().size(), 2u);
    const ui::DialogScript::Shown& save = dialogs->shown().at(1);
    EXPECT_EQ(save.filter, kExeFilter);
    EXPECT_EQ(save.proposedName, kUpdater);
    EXPECT_EQ(readFile(target(QStringLiteral("nuovo.exe"))), updaterContent());
    // Only the chosen file exists afterwards: no temporary or partial file stays.
    EXPECT_EQ(entries(downloads.path()), QStringList{QStringLiteral("nuovo.exe")});

    const QStringList sent = commands();
    // The probe's line shows up in the server's command log like a command.
    EXPECT_TRUE(sent.contains(QStringLiteral("Client message")));
    EXPECT_TRUE(sent.contains(QStringLiteral("USER ") + kUser));
    const qsizetype retr = sent.indexOf(QStringLiteral("RETR ") + kUpdater);
    ASSERT_GE(retr, 0);
    // The last TYPE before RETR must be TYPE I, binary, or the line ends in the content would be
    // altered.
    const QStringList types = startingWith(sent.mid(0, retr), QStringLiteral("TYPE"));
    EXPECT_EQ(types.value(types.size() - 1), QStringLiteral("TYPE I"));
    // Neither PORT nor EPRT: the data connection is passive, opened by the client.
    EXPECT_TRUE(startingWith(sent, QStringLiteral("PORT")).isEmpty() && startingWith(sent, QStringLiteral("EPRT")).isEmpty());
    EXPECT_EQ(sent.value(sent.size() - 1), QStringLiteral("QUIT"));
}

TEST_F(UpdateCheckTest, NothingComesDownWithoutYesAndATarget)
{
    ASSERT_NO_FATAL_FAILURE(startWithUpdater(3 * kDay));
    dialogs->expectConfirmation(kQuestion, ui::No);
    VerificaAggiornamento();
    // Yes followed by an empty file name from the save dialog counts as cancelled.
    dialogs->expectConfirmation(kQuestion, ui::Yes).expectSaveFile(QString());
    VerificaAggiornamento();
    EXPECT_TRUE(startingWith(commands(), QStringLiteral("RETR")).isEmpty());
    EXPECT_TRUE(entries(downloads.path()).isEmpty());
}

// No keeps the existing file exactly as it is; Yes replaces it with the whole
// server file, whatever it held.
TEST_F(UpdateCheckTest, ExistingTargetIsKeptOnNoAndReplacedOnYes)
{
    ASSERT_NO_FATAL_FAILURE(startWithUpdater(3 * kDay));
    struct Case {
        const char* what;
        QByteArray existing;
        int answer;
        bool replaced;
    };
    const Case cases[] = {
        {"other file, No", "vecchio", ui::No, false},
        {"beginning of the updater, No", updaterContent().left(1000), ui::No, false},
        {"other file, Yes", "vecchio", ui::Yes, true},
        {"beginning of the updater, Yes", updaterContent().left(1000), ui::Yes, true},
        {"longer than the updater, Yes", QByteArray(9000, 'x'), ui::Yes, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh name per case (caso1.exe, caso2.exe, …) so an earlier case's result cannot
        // affect a later one.
        const QString name = QStringLiteral("caso%1.exe").arg(++n);
        ASSERT_NO_FATAL_FAILURE(writeFile(target(name), c.existing));
        const QStringList before = entries(downloads.path());
        const qsizetype from = commands().size();
        dialogs->expectConfirmation(kQuestion, ui::Yes)
            .expectSaveFile(target(name))
            .expectMessage(ui::MessageKind::Warning, kOverwrite, c.answer);
        VerificaAggiornamento();
        EXPECT_TRUE(dialogs->done());
        // The overwrite warning, the last dialog, offers Yes and No.
        EXPECT_EQ(dialogs->shown().back().buttons, ui::Yes | ui::No);
        EXPECT_EQ(readFile(target(name)), c.replaced ? updaterContent() : c.existing);
        EXPECT_EQ(entries(downloads.path()), before);
        // One RETR only when the answer was Yes; No stops before any transfer.
        EXPECT_EQ(startingWith(commandsSince(from), QStringLiteral("RETR")).size(), c.replaced ? 1 : 0);
        // Never continued from the old file's length.
        for (const QString& rest : startingWith(commandsSince(from), QStringLiteral("REST ")))
            EXPECT_EQ(rest, QStringLiteral("REST 0"));
    }
}

// A download that fails leaves nothing half-written and says so.
TEST_F(UpdateCheckTest, FailedDownloadSaysSoAndLeavesNoPartialFile)
{
    ASSERT_NO_FATAL_FAILURE(startWithUpdater(3 * kDay));
    struct Case {
        const char* what;
        QString target;
        QByteArray existing; // empty: no file there before
        bool serverFileGoes;
        QString reason; // after kFailed, in the program's words
    };
    // The reason expected when the file vanished after the question.
    const QString notSent = QStringLiteral("il server non ha inviato il file Aggiorna_Quotrix.exe");
    const Case cases[] = {
        {"file gone from the server", target(QStringLiteral("a.exe")), {}, true, notSent},
        {"file gone, existing target", target(QStringLiteral("b.exe")), "vecchio", true, notSent},
        {"target folder missing", target(QStringLiteral("manca/c.exe")), {}, false,
         QStringLiteral("impossibile scrivere il file \"%1\": File o cartella inesistente")
             .arg(target(QStringLiteral("manca/c.exe")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.existing.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(writeFile(c.target, c.existing));
        }
        const QStringList before = entries(downloads.path());
        const QByteArray content = updaterContent();
        // Deleting the server file as the save dialog opens means the time check has already
        // passed and the RETR then finds nothing.
        SaveDialogHook hook(dialogs.script(), [&] {
            if (c.serverFileGoes)
                QFile::remove(serverFile(kUpdater));
        });
        dialogs->expectConfirmation(kQuestion, ui::Yes).expectSaveFile(c.target);
        if (!c.existing.isEmpty())
            dialogs->expectMessage(ui::MessageKind::Warning, kOverwrite, ui::Yes);
        // Matched by prefix here, then compared whole against kFailed plus the reason.
        dialogs->expectMessageContaining(ui::MessageKind::Information, kFailed, ui::Ok);
        VerificaAggiornamento();
        EXPECT_TRUE(dialogs->done());
        const ui::DialogScript::Shown& message = dialogs->shown().back();
        EXPECT_EQ(message.text, kFailed + c.reason);
        EXPECT_EQ(entries(downloads.path()), before);
        if (c.existing.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.target));
        } else {
            EXPECT_EQ(readFile(c.target), c.existing);
        }
        // Restores the server file for the next case; its time is reset after, because writing
        // moves it.
        if (!QFileInfo::exists(serverFile(kUpdater))) {
            ASSERT_NO_FATAL_FAILURE(writeFile(serverFile(kUpdater), content));
        }
        ASSERT_NO_FATAL_FAILURE(setModified(serverFile(kUpdater), kProgramTime + 3 * kDay));
    }
}

// A server file that comes down empty, or shorter than the server's own size,
// is no update: the download is told as failed and the file chosen stays as it was.
TEST_F(UpdateCheckTest, ADownloadThatDoesNotBringTheWholeFileFailsAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(setProgramTime(kProgramTime));
    const QByteArray content = updaterContent();
    struct Case {
        const char* what;
        QByteArray onServer;
        QStringList shortFiles;
        QByteArray existing; // empty: no file there before
        QString reason;
    };
    const QString vuoto = QStringLiteral("il file Aggiorna_Quotrix.exe sul server è vuoto");
    // 1500 bytes arrive out of the 4004 of updaterContent().
    const QString parziale = QStringLiteral("il file Aggiorna_Quotrix.exe è arrivato incompleto (1500 byte su %1)")
                                 .arg(content.size());
    const Case cases[] = {
        {"empty on the server, existing target", QByteArray(), {}, "versione precedente", vuoto},
        {"empty on the server, no target", QByteArray(), {}, {}, vuoto},
        {"shorter than its size, existing target", content, {kUpdater + QStringLiteral("=1500")},
         "versione precedente", parziale},
        {"shorter than its size, no target", content, {kUpdater + QStringLiteral("=1500")}, {}, parziale},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test server is told to cut the named file short, as "name=bytes".
        FtpTestServer::Options options;
        options.shortFiles = c.shortFiles;
        // A new server for each case, with the content and options of that case, writing the
        // settings anew.
        ASSERT_NO_FATAL_FAILURE(startServer({{kUpdater, c.onServer, kProgramTime + 3 * kDay}}, options));
        const QString file = target(QStringLiteral("aggiorna%1.exe").arg(++n));
        if (!c.existing.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(writeFile(file, c.existing));
        }
        const QStringList before = entries(downloads.path());
        dialogs->expectConfirmation(kQuestion, ui::Yes).expectSaveFile(file);
        if (!c.existing.isEmpty())
            dialogs->expectMessage(ui::MessageKind::Warning, kOverwrite, ui::Yes);
        dialogs->expectMessage(ui::MessageKind::Information, kFailed + c.reason, ui::Ok);
        VerificaAggiornamento();
        EXPECT_TRUE(dialogs->done());
        // One RETR in the fresh server's log: the file is asked for once, without retrying.
        EXPECT_EQ(startingWith(commands(), QStringLiteral("RETR")).size(), 1);
        EXPECT_EQ(entries(downloads.path()), before);
        EXPECT_EQ(readFile(file), c.existing.isEmpty() ? QByteArray("(missing)") : c.existing);
        // Stops this case's server before the next case starts its own.
        server.reset();
    }
}

} // namespace
