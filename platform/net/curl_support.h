#pragma once
// Small pieces shared by the probe and the FTP session; not part of the layer's API.

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

namespace net::detail {

// Initialises libcurl once per process, before the first handle is made.
void ensureCurl();

// "scheme://host:port/" built through libcurl's URL parser, so a host setting
// with stray characters cannot smuggle in a path, a user or another port.
// Empty when the host or port is not acceptable.
QByteArray baseUrl(const char* scheme, const QString& host, int port);

// Options every handle of this layer gets: no proxy from the environment, no
// signals, no progress output, and the two limits.
void applyCommonOptions(CURL* curl, int connectTimeoutMs, int overallTimeoutMs);

} // namespace net::detail
