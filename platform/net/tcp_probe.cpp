#include "platform/net/tcp_probe.h"

#include "platform/net/curl_support.h"

#include <QElapsedTimer>
#include <QThread>

namespace net {

namespace {

// Writes the whole line on the connected handle within the time left.
void sendLine(CURL* curl, const QByteArray& line, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype sent = 0;
    while (sent < line.size()) {
        size_t n = 0;
        const CURLcode rc = curl_easy_send(curl, line.constData() + sent, size_t(line.size() - sent), &n);
        if (rc == CURLE_OK) {
            sent += qsizetype(n);
            continue;
        }
        // A line this short fits the socket's buffer at once; AGAIN is rare,
        // a short nap until the limit does.
        if (rc != CURLE_AGAIN || clock.elapsed() >= timeoutMs)
            return;
        QThread::msleep(10);
    }
}

} // namespace

bool tcpProbe(const QString& host, int port, const QByteArray& line, int connectTimeoutMs)
{
    detail::ensureCurl();
    // Any scheme without a handshake of its own does: with CONNECT_ONLY libcurl
    // stops once the TCP connection stands.
    const QByteArray url = detail::baseUrl("http", host, port);
    if (url.isEmpty())
        return false;
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    detail::applyCommonOptions(curl, connectTimeoutMs, connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    const bool connected = curl_easy_perform(curl) == CURLE_OK;
    if (connected)
        sendLine(curl, line, connectTimeoutMs > 0 ? connectTimeoutMs : 1);
    curl_easy_cleanup(curl);
    return connected;
}

} // namespace net
