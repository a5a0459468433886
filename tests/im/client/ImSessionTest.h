#pragma once

#include "ImClientTest.h"
#include "ManualTimerClock.h"
#include "NotificationSpy.h"
#include "foundation/Keychain.h"
#include "foundation/UserDefaults.h"
#include "im/client/AImService.h"
#include "im/client/KPLWebSocketOperation.h"
#include "im/client/MessengerEvents.h"

// The messenger's session against the fake back end's socket, its restarts
// on a clock the test moves: an IM account with a token and the session
// codes of its space are stored, but no "im_uid" or push token.
class ImSessionTest : public ImClientTest {
protected:
    static constexpr const char* kSessionCode = "S-stored";
    static constexpr const char* kSocketCode = "T-stored";

    void SetUp() override
    {
        ImClientTest::SetUp();
        AppDelegate::resetForTesting();
        logIn();
        storeSessionCodes(QString::fromLatin1(kSessionCode), QString::fromLatin1(kSocketCode));
    }

    static void storeSessionCodes(const QString& sesscode, const QString& socketCode)
    {
        const QString service = QString::fromLatin1(AImService::kSessionService);
        Keychain::shared().setString(service, QStringLiteral("sesscode"), sesscode);
        Keychain::shared().setString(service, QStringLiteral("im_socket_code"), socketCode);
    }

    void TearDown() override
    {
        appDelegate.imStop();
        ImClientTest::TearDown();
    }

    // Starts the session and waits for its login frame.
    void startAndOpen()
    {
        appDelegate.imStart();
        ASSERT_TRUE(backend.waitForSocketMessage(QStringLiteral("\"login\"")));
    }

    // Starts, opens and answers the login frame with success.
    void startLoggedIn()
    {
        startAndOpen();
        backend.pushFrame(QStringLiteral(R"({"type":"login","success":1})"));
        ASSERT_TRUE(backend.waitForSocketMessage(QStringLiteral("ischanged")));
        ASSERT_EQ(AppDelegate::imStatus(), 5);
    }

    // Sends a frame to the client and waits until the delegate has seen it.
    void push(const QString& frame)
    {
        NotificationSpy seen(QString::fromLatin1(Events::SocketMessageReceived::kName));
        ASSERT_EQ(backend.pushFrame(frame), 1);
        ASSERT_TRUE(seen.wait());
    }

    // Frames received since the last clearLog(), login frames left out.
    QStringList framesAfterLogin() const
    {
        QStringList out;
        for (const QString& frame : backend.socketMessages())
            if (!frame.contains(QStringLiteral("\"type\":\"login\"")))
                out.append(frame);
        return out;
    }

    ManualTimerClock clock;
};
