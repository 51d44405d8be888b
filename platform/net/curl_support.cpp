#include "platform/net/curl_support.h"

#include <mutex>

namespace net::detail {

void ensureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray baseUrl(const char* scheme, const QString& host, int port)
{
    if (host.trimmed().isEmpty() || port <= 0 || port > 65535)
        return {};
    QByteArray h = host.trimmed().toUtf8();
    // An IPv6 literal goes in brackets in a URL.
    if (h.contains(':') && !h.startsWith('['))
        h = '[' + h + ']';

    CURLU* u = curl_url();
    if (!u)
        return {};
    QByteArray result;
    const QByteArray portText = QByteArray::number(port);
    if (curl_url_set(u, CURLUPART_SCHEME, scheme, 0) == CURLUE_OK
        && curl_url_set(u, CURLUPART_HOST, h.constData(), 0) == CURLUE_OK
        && curl_url_set(u, CURLUPART_PORT, portText.constData(), 0) == CURLUE_OK
        && curl_url_set(u, CURLUPART_PATH, "/", 0) == CURLUE_OK) {
        char* text = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK && text) {
            result = text;
            curl_free(text);
        }
    }
    curl_url_cleanup(u);
    return result;
}

void applyCommonOptions(CURL* curl, int connectTimeoutMs, int overallTimeoutMs)
{
    const long connectMs = connectTimeoutMs > 0 ? connectTimeoutMs : 1;
    const long overallMs = overallTimeoutMs > 0 ? overallTimeoutMs : 1;
    // The program reads no environment: an ftp_proxy or all_proxy variable must
    // not redirect the update check.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    // Never verbose: the log would carry the PASS line.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, overallMs);
}

} // namespace net::detail
