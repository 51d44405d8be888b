/*
 * Runs an FTP session over one libcurl easy handle, reused from request to request so that its
 * control connection stays open. Each operation resolves a folder against the current one, builds
 * a URL on the checked base, reconfigures the handle in prepare and runs it through perform, which
 * stores a password-masked error in m_lastError. connectAndLogin drops the old handle, the current
 * folder and the cached resume answer, then sends NOOP; changeDir stores a folder only after the
 * server has reached it. An optional deadline cuts every timeout to the time left. download writes
 * through a QSaveFile, so the target changes only when a complete file is committed.
 */
#include "platform/net/ftp_session.h"

#include "platform/net/curl_support.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace net {

namespace {

// Callbacks run inside libcurl's C frames: nothing may escape them.

size_t appendToBuffer(char* data, size_t size, size_t count, void* user) noexcept
{
    // Returning 0 makes libcurl abort the request with a write error, so a failing append ends the
    // transfer instead of unwinding through C frames.
    try {
        static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
        return size * count;
    } catch (...) {
        return 0;
    }
}

// Body data of requests that want none is dropped; reporting the full size keeps libcurl from
// treating it as a write error.
size_t discard(char*, size_t size, size_t count, void*) noexcept
{
    return size * count;
}

size_t writeToFile(char* data, size_t size, size_t count, void* user) noexcept
{
    try {
        const qint64 n = qint64(size * count);
        // A short write returns 0, which aborts the transfer; download then finds the QSaveFile's
        // error and reports a local failure.
        return static_cast<QSaveFile*>(user)->write(data, n) == n ? size * count : 0;
    } catch (...) {
        return 0;
    }
}

// Each segment of a path percent-encoded, the slashes kept.
QByteArray encodePath(const QString& path)
{
    // Empty segments stay empty, so a trailing slash survives: "my dir/" becomes "my%20dir/".
    QByteArrayList parts;
    for (const QString& part : path.split(QLatin1Char('/')))
        parts.append(QUrl::toPercentEncoding(part));
    return parts.join('/');
}

// True when a FEAT reply lists REST STREAM.
bool featListsRestStream(const QByteArray& replies)
{
    // "211-" opens the feature list and "211 " closes it; each trimmed line between is compared in
    // upper case, so "rest stream" also matches.
    bool inFeat = false;
    for (QByteArray line : replies.split('\n')) {
        line = line.trimmed();
        if (line.startsWith("211-")) {
            inFeat = true;
            continue;
        }
        if (!inFeat)
            continue;
        if (line.startsWith("211 "))
            inFeat = false;
        else if (line.toUpper() == "REST STREAM")
            return true;
    }
    return false;
}

long secondsAtLeastOne(int ms)
{
    // Rounds up to whole seconds with a floor of 1: 2500 ms gives 3, while 1000 ms or less, zero
    // and negatives included, gives 1.
    return ms > 1000 ? (long(ms) + 999) / 1000 : 1L;
}

} // namespace

FtpSession::FtpSession(FtpSettings settings) : m_settings(std::move(settings))
{
    // An empty base, from a bad host or port, makes every later operation fail in ensureHandle.
    m_base = detail::baseUrl("ftp", m_settings.host, m_settings.port);
}

FtpSession::~FtpSession()
{
    close();
}

bool FtpSession::ensureHandle()
{
    if (m_base.isEmpty()) {
        m_lastError = QStringLiteral("Invalid server address");
        return false;
    }
    // Made lazily and kept until close, so consecutive requests share one connection.
    if (!m_curl) {
        detail::ensureCurl();
        m_curl = curl_easy_init();
    }
    if (!m_curl)
        m_lastError = QStringLiteral("Cannot create the FTP client");
    return m_curl != nullptr;
}

QString FtpSession::resolveDir(const QString& path) const
{
    // A relative path is appended to the current folder, which always ends in a slash: current
    // "/pub/" with "data" gives "/pub/data/"; an empty path with no current folder stays empty.
    QString dir = path;
    if (!dir.startsWith(QLatin1Char('/')) && !m_dir.isEmpty())
        dir = m_dir + dir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// With one CWD per request (below), libcurl sends the folder part of the URL
// path as it stands; a leading %2F makes it absolute.
QByteArray FtpSession::urlFor(const QString& dir, const QString& name) const
{
    // With dir "/pub/" and name "a b.dbf" this appends "%2Fpub/a%20b.dbf" to the base; a relative
    // dir is appended without the %2F.
    QByteArray url = m_base;
    if (dir.startsWith(QLatin1Char('/')))
        url += "%2F" + encodePath(dir.mid(1));
    else
        url += encodePath(dir);
    return url + encodePath(name);
}

void FtpSession::prepare(const QByteArray& url)
{
    // A reset clears the options of the previous request but keeps the live
    // control connection, which the next request reuses.
    curl_easy_reset(m_curl);
    detail::applyCommonOptions(m_curl, bounded(m_settings.connectTimeoutMs), bounded(m_settings.overallTimeoutMs));
    curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // libcurl copies string options, so the temporary UTF-8 buffers may end after each call.
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_settings.user.toUtf8().constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_settings.password.toUtf8().constData());
    // One CWD to the whole folder per request, which is why urlFor writes the folder as a single
    // path.
    curl_easy_setopt(m_curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // A missing folder fails the request instead of being created.
    curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    curl_easy_setopt(m_curl, CURLOPT_FTP_USE_EPSV, 1L);
    // A null value selects passive mode; "-" asks for active mode on the default interface.
    curl_easy_setopt(m_curl, CURLOPT_FTPPORT, m_passive ? nullptr : "-");
    curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, m_binary ? 0L : 1L);
    // Also waiting for a reply on a connection being closed, where the overall
    // limit does not apply.
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, secondsAtLeastOne(bounded(m_settings.overallTimeoutMs)));
    curl_easy_setopt(m_curl, CURLOPT_ACCEPTTIMEOUT_MS, long(qMax(1, bounded(m_settings.connectTimeoutMs))));
    // Every reply line of the request collects in m_replies, which supportsResume scans after
    // FEAT.
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, appendToBuffer);
    curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_replies);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
}

int FtpSession::bounded(int limitMs) const
{
    // With a deadline, each limit is cut to the time left and kept at least 1 ms: 3000 ms left
    // against a 10000 ms limit gives 3000, and an expired deadline gives 1.
    if (m_deadline.isForever())
        return limitMs;
    const qint64 left = m_deadline.remainingTime();
    return int(std::clamp<qint64>(left, 1, qMax(1, limitMs)));
}

void FtpSession::setDeadline(QDeadlineTimer deadline)
{
    m_deadline = deadline;
}

bool FtpSession::perform(const char* what)
{
    // Cleared per request, so the replies and the error text describe this request only.
    m_replies.clear();
    m_errorBuffer[0] = '\0';
    // An expired deadline fails before any network traffic.
    if (!m_deadline.isForever() && m_deadline.hasExpired()) {
        m_lastError = QString::fromLatin1(what) + QStringLiteral(": deadline passed");
        return false;
    }
    const CURLcode rc = curl_easy_perform(m_curl);
    if (rc == CURLE_OK)
        return true;
    // libcurl's detailed message is preferred; the generic text for the code is the fallback.
    const QString reason = m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer)
                                            : QString::fromUtf8(curl_easy_strerror(rc));
    m_lastError = scrub(QString::fromLatin1(what) + QStringLiteral(": ") + reason.trimmed());
    return false;
}

QString FtpSession::scrub(QString text) const
{
    // Nothing is masked when no password is set.
    if (!m_settings.password.isEmpty())
        text.replace(m_settings.password, QStringLiteral("***"));
    return text;
}

bool FtpSession::connectAndLogin()
{
    // The folder and the cached FEAT answer belong to the previous connection, so they are dropped
    // with it.
    close();
    m_dir.clear();
    m_resumable.reset();
    if (!ensureHandle())
        return false;
    // A NOOP over a fresh handle makes libcurl connect and log in; success means the login was
    // accepted.
    return command("NOOP", "Login");
}

bool FtpSession::command(const char* text, const char* what)
{
    prepare(urlFor(m_dir, QString()));
    // The command goes as a QUOTE before a body-less request on the current folder; the list is
    // detached from the handle before it is freed.
    curl_slist* commands = curl_slist_append(nullptr, text);
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, commands);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    const bool ok = perform(what);
    curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(commands);
    return ok;
}

void FtpSession::setBinary(bool binary)
{
    m_binary = binary;
}

void FtpSession::setPassive(bool passive)
{
    m_passive = passive;
}

bool FtpSession::changeDir(const QString& path)
{
    if (!ensureHandle())
        return false;
    const QString dir = resolveDir(path);
    // A body-less request on the folder URL makes libcurl change to that folder.
    prepare(urlFor(dir, QString()));
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    if (!perform("CWD"))
        return false;
    // Stored only now, so a failed CWD leaves the current folder unchanged.
    m_dir = dir;
    return true;
}

std::optional<QStringList> FtpSession::listNames()
{
    if (!ensureHandle())
        return std::nullopt;
    QByteArray listing;
    prepare(urlFor(m_dir, QString()));
    curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, appendToBuffer);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &listing);
    if (!perform("NLST"))
        return std::nullopt;
    QStringList names;
    // Lines split on LF with a trailing CR dropped; empty lines are skipped and names decoded as
    // UTF-8.
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            names.append(QString::fromUtf8(line));
    }
    return names;
}

std::optional<QDateTime> FtpSession::modificationTime(const QString& name)
{
    if (!ensureHandle())
        return std::nullopt;
    prepare(urlFor(m_dir, name));
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_FILETIME, 1L);
    // libcurl follows the MDTM with a SIZE, which servers may refuse in ASCII
    // mode; the transfer type means nothing to a time query.
    curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 0L);
    if (!perform("MDTM"))
        return std::nullopt;
    curl_off_t seconds = -1;
    // A request that succeeded still fails here when no time came back, shown as -1.
    if (curl_easy_getinfo(m_curl, CURLINFO_FILETIME_T, &seconds) != CURLE_OK || seconds < 0) {
        m_lastError = QStringLiteral("MDTM: the server gave no modification time");
        return std::nullopt;
    }
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
}

bool FtpSession::supportsResume()
{
    // Cached until the next connectAndLogin; a failed FEAT is not cached and is asked again next
    // time.
    if (m_resumable)
        return *m_resumable;
    if (!ensureHandle())
        return false;
    if (!command("FEAT", "FEAT"))
        return false;
    // command's perform cleared m_replies first, so only this exchange's lines are scanned.
    m_resumable = featListsRestStream(m_replies);
    return *m_resumable;
}

DownloadResult FtpSession::download(const QString& name, const QString& targetPath, bool resume)
{
    if (!ensureHandle())
        return {false, m_lastError};

    // A failure of the local file, told apart so that the caller can word it.
    auto localFailure = [this](const QString& message, const QFileDevice& file, int err) {
        m_lastError = message;
        DownloadResult r{false, message};
        r.localFile = true;
        // The failure may show only in errno; UnspecifiedError is given then, so a local failure
        // never reports NoError.
        r.fileError = file.error() == QFileDevice::NoError ? QFileDevice::UnspecifiedError : file.error();
        r.fileErrno = err;
        return r;
    };

    const QFileInfo existing(targetPath);
    // Resume needs a non-empty existing file and a server listing REST STREAM; otherwise the
    // offset is 0 and the whole file is fetched. A 4096-byte partial file gives offset 4096.
    const qint64 offset = resume && existing.isFile() && existing.size() > 0 && supportsResume()
                              ? existing.size() : 0;

    // The temporary file beside the target; dropped unless committed.
    QSaveFile out(targetPath);
    // Cleared so the errno read after the call belongs to it.
    errno = 0;
    if (!out.open(QIODevice::WriteOnly)) {
        const int err = errno;
        return localFailure(QStringLiteral("Cannot write %1: %2").arg(targetPath, out.errorString()), out, err);
    }
    // The temporary file starts empty, so the bytes already held are copied into it before the
    // transfer appends from offset.
    if (offset > 0) {
        QFile old(targetPath);
        errno = 0;
        if (!old.open(QIODevice::ReadOnly)) {
            const int err = errno;
            return localFailure(QStringLiteral("Cannot read %1: %2").arg(targetPath, old.errorString()), old, err);
        }
        while (!old.atEnd()) {
            errno = 0;
            const QByteArray chunk = old.read(1 << 16);
            // An empty read before the end counts as a failure; it is blamed on whichever file
            // reports an error.
            if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
                const int err = errno;
                return localFailure(QStringLiteral("Cannot copy %1").arg(targetPath),
                                    old.error() != QFileDevice::NoError ? static_cast<QFileDevice&>(old) : out, err);
            }
        }
        // A size other than the one the offset came from means the file changed between the check
        // and the copy.
        if (old.size() != offset)
            return localFailure(QStringLiteral("%1 changed while being copied").arg(targetPath), old, 0);
    }

    prepare(urlFor(m_dir, name));
    curl_easy_setopt(m_curl, CURLOPT_RESUME_FROM_LARGE, curl_off_t(offset));
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &out);
    errno = 0;
    // errno is read straight after, so a failure set by the write callback is kept.
    const bool ok = perform("RETR");
    const int err = errno;
    // The file object dies with this call: no callback may keep pointing at it.
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, nullptr);
    // The server's SIZE, asked before a whole RETR in binary mode; -1 when it gave
    // none. A resumed transfer is left to libcurl's own check.
    curl_off_t size = -1;
    if (offset > 0 || curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
        size = -1;
    const qint64 expected = size >= 0 ? qint64(size) : -1;
    // Counts every byte in the temporary file, the copied prefix included.
    const qint64 received = out.pos();
    auto incomplete = [&] {
        out.cancelWriting();
        m_lastError = expected >= 0 ? QStringLiteral("RETR: %1 bytes of %2").arg(received).arg(expected)
                                    : QStringLiteral("RETR: no data");
        DownloadResult r{false, m_lastError};
        r.incomplete = true;
        r.received = received;
        r.expected = expected;
        return r;
    };
    if (!ok) {
        // The write callback refused: the file, not the server, failed.
        const bool fileFailed = out.error() != QFileDevice::NoError;
        const QString message = m_lastError;
        if (fileFailed) {
            out.cancelWriting();
            return localFailure(message, out, err);
        }
        // The file came in part (libcurl checks it against the SIZE).
        if (expected > 0 && received > 0 && received < expected)
            return incomplete();
        out.cancelWriting();
        return {false, m_lastError};
    }
    // A transfer libcurl accepted still fails when nothing was written or the count differs from a
    // known SIZE; incomplete() discards the temporary file.
    if (received == 0 || (expected >= 0 && received != expected))
        return incomplete();
    errno = 0;
    // Committing replaces the target with the temporary file; only here does the target change.
    if (!out.commit()) {
        const int commitErr = errno;
        return localFailure(QStringLiteral("Cannot write %1: %2").arg(targetPath, out.errorString()), out, commitErr);
    }
    return {true, QString()};
}

void FtpSession::close()
{
    // Called from the destructor and from connectAndLogin; without a handle there is nothing to
    // close.
    if (!m_curl)
        return;
    // The QUIT exchange of the cleanup waits for the reply under the response
    // limit only: keep it short.
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, secondsAtLeastOne(bounded(m_settings.connectTimeoutMs)));
    curl_easy_cleanup(m_curl);
    // Nulled so a later ensureHandle makes a new handle and a second close returns at once.
    m_curl = nullptr;
}

} // namespace net
