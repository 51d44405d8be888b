#pragma once
// Peers for the network tests: the loopback FTP server (pyftpdlib, run by
// Debian's Python) and a bare listening socket.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace nettest {

inline const QString kUser = QStringLiteral("quotrix");
inline const QString kPassword = QStringLiteral("Pw-7f3!segreta");

class FtpTestServer {
public:
    struct Options {
        bool rest = true;
        QStringList mtimes; // "path/under/root=epoch"
        QStringList shortFiles; // "name=bytes": RETR sends only the first bytes, SIZE the whole
    };
    // Starts the server on `root` and waits until it listens.
    explicit FtpTestServer(const QString& root, const Options& options);
    explicit FtpTestServer(const QString& root) : FtpTestServer(root, Options{}) {}
    ~FtpTestServer();

    bool isListening() const { return m_port > 0; }
    int port() const { return m_port; }
    QString startError() const { return m_error; }
    // Every command the server received so far, one per line.
    QStringList commands() const;

private:
    QTemporaryDir m_work;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// A socket on 127.0.0.1 that accepts nothing itself. Listening, the system
// completes the connections and nobody ever answers them; not listening, the
// port is held closed and connections are refused.
class Listener {
public:
    explicit Listener(bool listening = true);
    ~Listener();
    int port() const { return m_port; }
    // Accepts one pending connection and reads it to its end (bounded wait).
    QByteArray acceptAndReadAll(int timeoutMs);

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace nettest
