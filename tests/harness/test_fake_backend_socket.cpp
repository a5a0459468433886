// The fake back end's WebSocket side, as a QWebSocket client sees it.
#include "CrmTest.h"
#include "FakeBackend.h"
#include "foundation/AppConfig.h"

#include <QWebSocket>
#include <gtest/gtest.h>

namespace {

// Drives the fake back end's WebSocket server with real QWebSocket clients and checks both
// directions: frames a client sends are recorded by the back end, and frames it pushes reach the
// clients. Each test opens its client, waits until both ends know of the connection, and only then
// pushes, closes or aborts. Frames to a client opened through connectClient gather in the
// fixture's one list, so a test with two clients gives the other its own list.
class FakeBackendSocket : public CrmTest {
protected:
    // The handler is connected before open(), so a frame pushed as soon as the connection stands
    // is not missed. The ASSERT here leaves this helper, not the test that called it.
    void connectClient(QWebSocket& client, const QString& url)
    {
        QObject::connect(&client, &QWebSocket::textMessageReceived,
                         [this](const QString& m) { received << m; });
        client.open(QUrl(url));
        ASSERT_TRUE(pumpUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    }

    FakeBackend backend;
    QStringList received;
};

TEST_F(FakeBackendSocket, ReceivesFramesAndPushesFrames)
{
    backend.pointConfigAtSelf();
    QWebSocket client;
    connectClient(client, AppConfig::shared().imSocketUrl());
    // The client can be connected before the server has taken in its socket, so a push without
    // this wait could find no one to send to.
    ASSERT_TRUE(backend.waitForSocketClient(1));
    EXPECT_EQ(backend.socketClientCount(), 1);

    client.sendTextMessage(R"({"type":"login","uid":"7"})");
    client.sendTextMessage(R"({"type":"pong"})");
    ASSERT_TRUE(backend.waitForSocketMessages(2));
    EXPECT_EQ(backend.socketMessages(),
              (QStringList{R"({"type":"login","uid":"7"})", R"({"type":"pong"})"}));
    EXPECT_EQ(backend.waitForSocketMessage("pong"), QStringLiteral(R"({"type":"pong"})"));
    EXPECT_FALSE(backend.waitForSocketMessage("never", 50).has_value());

    EXPECT_EQ(backend.pushFrame(R"({"type":"ping","text":"你好"})"), 1);
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.first(), QStringLiteral(R"({"type":"ping","text":"你好"})"));
}

TEST_F(FakeBackendSocket, PushGoesToAllClientsOrTheLatest)
{
    QWebSocket first;
    QWebSocket second;
    QStringList firstReceived;
    QObject::connect(&first, &QWebSocket::textMessageReceived,
                     [&](const QString& m) { firstReceived << m; });
    // Opened and registered before the second client, so that "last" can mean just the second.
    first.open(QUrl(backend.socketUrl()));
    ASSERT_TRUE(backend.waitForSocketClient(1));
    connectClient(second, backend.socketUrl());
    ASSERT_TRUE(backend.waitForSocketClient(2));

    EXPECT_EQ(backend.pushFrame("all"), 2);
    EXPECT_EQ(backend.pushFrame("last", FakeBackend::SocketTarget::Last), 1);
    // "all" goes to both and "last" to the second alone, hence 2 frames in one list and 1 in the
    // other.
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 2 && firstReceived.size() == 1; }));
    EXPECT_EQ(received, (QStringList{"all", "last"}));
    EXPECT_EQ(firstReceived, QStringList{"all"});
}

TEST_F(FakeBackendSocket, CloseSendsCodeAndReason)
{
    QWebSocket client;
    connectClient(client, backend.socketUrl());
    ASSERT_TRUE(backend.waitForSocketClient(1));
    bool closed = false;
    QObject::connect(&client, &QWebSocket::disconnected, [&] { closed = true; });

    backend.closeSocket("服务器关闭", QWebSocketProtocol::CloseCodeGoingAway);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(client.closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
    EXPECT_EQ(client.closeReason(), QStringLiteral("服务器关闭"));
    // The server lets go of its socket in its own time, so the count is awaited, not read at once.
    EXPECT_TRUE(pumpUntil([&] { return backend.socketClientCount() == 0; }));
    EXPECT_EQ(backend.pushFrame("nobody"), 0);
}

TEST_F(FakeBackendSocket, AbortDropsTheConnectionWithoutACloseFrame)
{
    QWebSocket client;
    connectClient(client, backend.socketUrl());
    ASSERT_TRUE(backend.waitForSocketClient(1));
    bool closed = false;
    // Starts at a value other than the expected one, so the check below also proves that the error
    // signal came.
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
    QObject::connect(&client, &QWebSocket::disconnected, [&] { closed = true; });
    QObject::connect(&client, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                     [&](QAbstractSocket::SocketError e) { error = e; });

    backend.abortSocket();
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(error, QAbstractSocket::RemoteHostClosedError);
    EXPECT_TRUE(client.closeReason().isEmpty());
}

} // namespace
