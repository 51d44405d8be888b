#include "ftp_test_server.h"

#include "platform/net/tcp_probe.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using nettest::Listener;

TEST(TcpProbe, ConnectsWritesTheLineAndLeaves)
{
    Listener server;
    ASSERT_GT(server.port(), 0);
    const QByteArray line("Client message\r\n");
    EXPECT_TRUE(net::tcpProbe(QStringLiteral("127.0.0.1"), server.port(), line, 2000));
    // The probe has already gone: the peer finds the line and then the end.
    EXPECT_EQ(server.acceptAndReadAll(5000), line);
}

TEST(TcpProbe, RefusedOrInvalidAddressIsNotReachable)
{
    Listener closed(false);
    ASSERT_GT(closed.port(), 0);
    const struct {
        QString host;
        int port;
    } cases[] = {
        {QStringLiteral("127.0.0.1"), closed.port()},
        {QStringLiteral(""), closed.port()},
        {QStringLiteral("127.0.0.1"), 0},
        // A host setting that tries to carry a path of its own.
        {QStringLiteral("127.0.0.1/x"), closed.port()},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(net::tcpProbe(c.host, c.port, "Client message\r\n", 2000)) << c.host.toStdString() << ":" << c.port;
        EXPECT_LT(clock.elapsed(), 20000);
    }
}
