#pragma once
// FTP client of the update check, on one libcurl easy handle so that the
// control connection made by the login serves every later request.
//
// Every call is bounded by the session's limits (connect and overall, per
// request) and fails quietly: false, an empty optional or a failed result, with
// the reason in lastError(). Nothing throws, nothing is logged, and no text the
// session produces contains the password.

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>

typedef void CURL;

namespace net {

struct FtpSettings {
    QString host;
    int port = 21;
    QString user;
    QString password;
    int connectTimeoutMs = 5000;
    int overallTimeoutMs = 30000;
};

struct DownloadResult {
    bool ok = false;
    QString message; // why it failed; never holds the password
    // The failure was the local file's (not writable, disk full, ...): what the
    // file object reported, with the errno taken right after the failing call.
    bool localFile = false;
    QFileDevice::FileError fileError = QFileDevice::NoError;
    int fileErrno = 0;
    // The transfer ended without the whole file: nothing (an empty server file
    // is no file to install either), or fewer bytes than the server's size.
    bool incomplete = false;
    qint64 received = 0; // bytes of the file, the resumed part included
    qint64 expected = -1; // the server's size; -1 when it gave none
};

class FtpSession {
public:
    explicit FtpSession(FtpSettings settings);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Drops any open connection, connects and logs in (USER/PASS, then NOOP).
    bool connectAndLogin();
    // Transfer type of later downloads: TYPE I when true (the default), TYPE A
    // otherwise. Name listings always go in ASCII, as FTP wants.
    void setBinary(bool binary);
    // Data connections of later requests: passive (EPSV, falling back to PASV;
    // the default) or active (EPRT/PORT).
    void setPassive(bool passive);
    // Changes the current folder after checking with a CWD that it exists; the
    // folder stays unchanged when it does not. An absolute path starts at the
    // server's root, a relative one at the current folder.
    bool changeDir(const QString& path);
    QString currentDir() const { return m_dir; }
    // NLST of the current folder: the names in the order the server sends them.
    std::optional<QStringList> listNames();
    // MDTM of a file of the current folder, as a UTC date-time; compare it with
    // local file times directly or call toLocalTime() to show it.
    std::optional<QDateTime> modificationTime(const QString& name);
    // FEAT lists "REST STREAM". Asked once per session.
    bool supportsResume();
    // Downloads a file of the current folder to targetPath through a temporary
    // file beside it, renamed over the target only when complete; on failure the
    // temporary file is removed and an existing target stays as it was. With
    // resume, an existing target is continued from its length when the server
    // can resume (REST), and replaced by the whole file when it cannot; a target
    // longer than the server file makes the download fail. A transfer that brings
    // no byte, or fewer than the server's SIZE, fails (incomplete) and changes nothing.
    DownloadResult download(const QString& name, const QString& targetPath, bool resume);
    // Ends the session (QUIT on a live connection, bounded by the connect limit).
    void close();
    // Requests from now on also end by this time at the latest, whatever their
    // own limits leave; a request started after it fails at once. Forever (the
    // default) lifts it.
    void setDeadline(QDeadlineTimer deadline);

    QString lastError() const { return m_lastError; }

private:
    bool ensureHandle();
    QByteArray urlFor(const QString& dir, const QString& name) const;
    void prepare(const QByteArray& url);
    // A limit of the settings, cut to the time the deadline leaves (at least 1 ms).
    int bounded(int limitMs) const;
    bool perform(const char* what);
    // Sends one command on the control connection, in the current folder, with no transfer.
    bool command(const char* text, const char* what);
    QString scrub(QString text) const;
    QString resolveDir(const QString& path) const;

    FtpSettings m_settings;
    CURL* m_curl = nullptr;
    bool m_binary = true;
    bool m_passive = true;
    QString m_dir; // empty: the login folder
    std::optional<bool> m_resumable;
    QByteArray m_base; // "ftp://host:port/"
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_replies; // server replies of the last request
    char m_errorBuffer[256] = {};
    QString m_lastError;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
};

} // namespace net
