#pragma once
// Reachability probe of the update server: a plain TCP connection that says
// one line and leaves.

#include <QByteArray>
#include <QString>

namespace net {

// Connects to host:port, writes `line` and disconnects. True when the
// connection was made, whether or not the line could be written; false on any
// failure (unknown host, refused, no answer within connectTimeoutMs, which
// also bounds the write). Never throws, never blocks past the limit.
bool tcpProbe(const QString& host, int port, const QByteArray& line, int connectTimeoutMs);

} // namespace net
