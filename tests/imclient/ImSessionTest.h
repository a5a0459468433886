#pragma once

#include "ImClientTest.h"
#include "ManualTimerClock.h"
#include "NotificationSpy.h"
#include "foundation/UserDefaults.h"
#include "im/client/AImService.h"
#include "im/client/KPLWebSocketOperation.h"

// The messenger's session against the fake back end's socket, its restarts
// on a clock the test moves: an IM account with a token is stored, but no
// "im_uid", session codes or push token.
class ImSessionTest : public ImClientTest {
protected:
    void SetUp() override
    {
        ImClientTest::SetUp();
        AppDelegate::resetForTesting();
        logIn();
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
        NotificationSpy seen(QString::fromLatin1(KPLWebSocketOperation::kMessageNotification));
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
