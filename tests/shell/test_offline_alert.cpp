// A sign-in on another device: the whole application signed in, its session
// told "offline" over the fake back end's socket.
#include "NotificationSpy.h"
#include "SignedInAppTest.h"
#include "im/client/LoginService.h"
#include "shell/ZQLoginOrRegisterViewController.h"
#include "shell/ZQNavigationController.h"
#include "toolkit/base/Utils.h"

#include <QDateTime>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Signs in through the base fixture and counts login frames, so a reconnect after the offline
// frame shows up as a higher count.
class OfflineAlert : public SignedInAppTest {
protected:
    OfflineAlert() : SignedInAppTest("tok-SECRET-off1") {}

    int loginFrames() const
    {
        // The raw text is matched, so a frame counts only when its type pair is written without
        // spaces.
        int count = 0;
        for (const QString& frame : backend.socketMessages())
            count += frame.contains(QStringLiteral("\"type\":\"login\"")) ? 1 : 0;
        return count;
    }
};

TEST_F(OfflineAlert, StopsTheSessionUntilConfirmedAndThenShowsTheLogin)
{
    launchLoggedIn();

    const qint64 seconds = 1765680000;
    // Both device fields are empty, which is the case where the alert names the device as 其它.
    backend.pushFrame(QStringLiteral(R"({"type":"offline","time":"%1","device_name":"","device_model":""})")
                          .arg(seconds));
    ASSERT_TRUE(backend.waitForSocketMessage(QStringLiteral("coffline")));
    EXPECT_TRUE(backend.socketMessages().contains(QStringLiteral(R"({"type":"coffline"})")));
    ASSERT_TRUE(driver.pumpUntil([&] { return driver.topAlert() != nullptr; }));
    // The expected time is built from the same seconds in local time, so the check holds in
    // whatever zone the test runs.
    const QString time =
        Utils::dateFromStringMessage(Utils::fixStringForDate(QDateTime::fromSecsSinceEpoch(seconds)));
    EXPECT_EQ(driver.alertTitle(), QString());
    EXPECT_EQ(driver.alertMessage(),
              QStringLiteral("当前帐号于%1在\n其它 \n设备上登录，若非本人操作，\n你的登录密码可能已经泄露，请及时修改密码")
                  .arg(time));
    EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("确认")});
    EXPECT_FALSE(driver.screenshot(QStringLiteral("offline-alert.png")).isEmpty());

    // Nothing reconnects while the alert waits, not even on becoming active.
    const int logins = loginFrames();
    // The count above is taken before this wait, so a login sent from then on breaks the later
    // comparison.
    EXPECT_TRUE(driver.pumpUntil([&] { return backend.socketClientCount() == 0; }));
    // Time moves 120 seconds before the activation and 120 after it, giving a delayed reconnect a
    // chance on either side.
    clock.advance(120);
    UIApplication::sharedApplication().simulate(UIApplication::LifeCycleEvent::DidBecomeActive);
    clock.advance(120);
    driver.pump(100);
    EXPECT_EQ(backend.socketClientCount(), 0);
    EXPECT_EQ(loginFrames(), logins);
    EXPECT_FALSE(delegate->isRun());
    EXPECT_NE(driver.topAlert(), nullptr);

    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确认")));
    // The root may not be a navigation controller yet, and value(0) gives null for an empty stack,
    // so the condition simply stays false until the login is in place.
    ASSERT_TRUE(driver.pumpUntil([&] {
        auto* navigation = qobject_cast<ZQNavigationController*>(root());
        return navigation && qobject_cast<ZQLoginOrRegisterViewController*>(navigation->viewControllers().value(0));
    }));
    EXPECT_FALSE(delegate->isRun());
    EXPECT_TRUE(LoginService::getToken().isEmpty());
}

} // namespace
