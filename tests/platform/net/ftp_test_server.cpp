/*
 * Runs a Python FTP server script as a child process for the tests, reports the port it announces,
 * and reads its command log back on request. It also provides a bare loopback TCP socket on a port
 * the system chooses. The constructor passes the root, the account, the log path and the options
 * as flags, then waits for a "PORT <n>" line and records either the port or a start error.
 * Listener binds through boundSocket and can optionally listen; acceptAndReadAll drains one
 * connection until the peer closes or a wait runs out.
 */
#include "ftp_test_server.h"

#include <QDeadlineTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest {

FtpTestServer::FtpTestServer(const QString& root, const Options& options)
{
    QStringList args{QStringLiteral(QX_TEST_DATA_DIR "/ftp/ftp_server.py"),
                     QStringLiteral("--root"), root,
                     QStringLiteral("--user"), kUser,
                     QStringLiteral("--password"), kPassword,
                     QStringLiteral("--log"), m_work.filePath(QStringLiteral("commands.log"))};
    // Each mtime and short-file entry becomes its own repeated flag.
    if (!options.rest)
        args << QStringLiteral("--no-rest");
    for (const QString& m : options.mtimes)
        args << QStringLiteral("--mtime") << m;
    for (const QString& f : options.shortFiles)
        args << QStringLiteral("--short") << f;
    // The server's own log goes to a file: an unread pipe would fill and stall it.
    m_process.setStandardErrorFile(m_work.filePath(QStringLiteral("server.err")));
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return;
    }
    QByteArray out;
    QDeadlineTimer deadline(20000);
    // The loop ends when the deadline passes or the process exits. Output accumulates because the
    // PORT line can arrive split across several reads.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        // qMax keeps the wait at least 1 ms, since remainingTime reaches 0 near expiry.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        out += m_process.readAllStandardOutput();
        const qsizetype at = out.indexOf("PORT ");
        // The newline is required so a half-read number is never parsed. For example, "PORT
        // 2121\n" yields the text 5 characters after "PORT ", trimmed, which is 2121.
        if (at >= 0 && out.indexOf('\n', at) > at) {
            m_port = out.mid(at + 5, out.indexOf('\n', at) - at - 5).trimmed().toInt();
            return;
        }
    }
    // On a timeout or an early exit, m_port stays 0, so isListening() is false and the stderr file
    // becomes the error text.
    QFile err(m_work.filePath(QStringLiteral("server.err")));
    err.open(QIODevice::ReadOnly);
    m_error = QStringLiteral("server did not start: ") + QString::fromUtf8(err.readAll());
}

FtpTestServer::~FtpTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QStringList FtpTestServer::commands() const
{
    QFile f(m_work.filePath(QStringLiteral("commands.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

namespace {

int boundSocket(int* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

} // namespace

Listener::Listener(bool listening)
{
    m_fd = boundSocket(&m_port);
    // If listen fails, the port is reset to 0 so that port() shows the failure.
    if (m_fd >= 0 && listening && ::listen(m_fd, 8) != 0) {
        ::close(m_fd);
        m_fd = -1;
        m_port = 0;
    }
}

Listener::~Listener()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray Listener::acceptAndReadAll(int timeoutMs)
{
    pollfd p{m_fd, POLLIN, 0};
    if (m_fd < 0 || ::poll(&p, 1, timeoutMs) <= 0)
        return {};
    const int c = ::accept(m_fd, nullptr, nullptr);
    if (c < 0)
        return {};
    QByteArray data;
    char buf[256];
    for (;;) {
        pollfd q{c, POLLIN, 0};
        // Each read waits up to timeoutMs again, so the total can exceed timeoutMs. A read of 0
        // means the peer closed.
        if (::poll(&q, 1, timeoutMs) <= 0)
            break;
        const ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0)
            break;
        data.append(buf, n);
    }
    ::close(c);
    return data;
}

} // namespace nettest
