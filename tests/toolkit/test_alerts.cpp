/*
 * Raises alerts through the toolkit helpers and checks them as a user would: the screen driver
 * reads the title, message and buttons, then answers by button title or by index. The presenter,
 * the application's log of opened URLs and the alert manager are shared objects, so a test that
 * compares the log with an exact list clears it first. Covered are plain alerts, calls from a
 * worker thread, and permission alerts with and without a way to the settings.
 */
#include "../platform/ui/UiScreenTest.h"
#include "foundation/AppConfig.h"
#include "toolkit/sheets/UIAlterUtil.h"
#include "toolkit/sheets/UIViewTools.h"
#include "toolkit/waits/WaitViewUtil.h"

#include <QUrl>
#include <atomic>
#include <thread>

namespace {

class AlertsTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        UIApplication::sharedApplication().setRecordsOpenedURLs(true);
    }
    static QList<UIPresentable*> alerts() { return UIPresenter::sharePresenter().shown(UIPresentable::Kind::Alert); }
};

TEST_F(AlertsTest, PlainAlertsHaveOneButtonAndAreKeptUntilDismissed)
{
    WaitViewUtil::showAlart(QStringLiteral("错误"), QStringLiteral("网络连接中断"));
    UIAlertView* first = UIViewTools::lastAlert();
    UIViewTools::showAlart(QStringLiteral("提示"), QStringLiteral("第二个"));
    EXPECT_EQ(alerts().size(), 2);
    EXPECT_NE(UIViewTools::lastAlert(), first);
    // The driver reads the alert raised last. Once that one is answered, the earlier 错误 alert is
    // the one it reads.
    EXPECT_EQ(driver().alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(driver().alertButtons(), QStringList{QStringLiteral("确定")});
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("确定")));
    // Any dismissal of the group clears the kept alert; the other stays on screen.
    EXPECT_EQ(UIViewTools::lastAlert(), nullptr);
    EXPECT_EQ(driver().alertTitle(), QStringLiteral("错误"));
    EXPECT_EQ(driver().alertMessage(), QStringLiteral("网络连接中断"));
    ASSERT_TRUE(driver().answerAlert(0));
}

TEST_F(AlertsTest, APlainAlertFromABackgroundThreadIsOnScreenWhenTheCallReturns)
{
    std::atomic<bool> done{false};
    // Starts at -1 so that a call that never returned cannot be confused with one that returned
    // while no alert was up.
    std::atomic<int> shownWhenReturned{-1};
    std::thread worker([&] {
        UIViewTools::showAlart(QStringLiteral("提示"), QStringLiteral("后台"));
        shownWhenReturned = int(UIPresenter::sharePresenter().shown(UIPresentable::Kind::Alert).size());
        done = true;
    });
    // Keep the UI thread handling events until the worker reports back. Joining straight away
    // could leave both threads waiting for each other, because the alert has to appear on this
    // thread.
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(shownWhenReturned.load(), 1);
}

TEST_F(AlertsTest, PermissionAlertsOfferTheSettingsFromVersion8)
{
    struct Case {
        const char* name;
        std::function<void()> show;
        QString message;
    };
    const Case cases[] = {
        {"photos", [] { UIAlterUtil::sharedManager().showImageAlterView(); },
         QStringLiteral("请在iPhone的“设置－隐私－照片”选项中，允许Corvane营销访问你的手机相册。")},
        {"camera", [] { UIAlterUtil::sharedManager().showCamraAlterView(); },
         QStringLiteral("请在iPhone的“设置－隐私－相机”选项中，允许Corvane营销访问你的手机相机。")},
        {"microphone", [] { UIAlterUtil::sharedManager().showVoiceAlterView(); },
         QStringLiteral("请在iPhone的“设置－隐私－麦克风”选项中，允许Corvane营销访问你的手机麦克风。")},
    };
    for (const Case& c : cases) {
        // Emptied in each round, so the comparison below proves that this alert opened exactly one
        // URL.
        UIApplication::sharedApplication().clearOpenedURLs();
        c.show();
        EXPECT_EQ(driver().alertTitle(), QStringLiteral("提示")) << c.name;
        EXPECT_EQ(driver().alertMessage(), c.message) << c.name;
        EXPECT_EQ(driver().alertButtons(), (QStringList{QStringLiteral("确定"), QStringLiteral("去设置")})) << c.name;
        ASSERT_TRUE(driver().answerAlert(QStringLiteral("去设置")));
        EXPECT_EQ(UIApplication::sharedApplication().openedURLs(),
                  QList<QUrl>{QUrl(QString::fromLatin1(UIApplication::kOpenSettingsURLString))})
            << c.name;
    }
    // "确定" only closes.
    UIApplication::sharedApplication().clearOpenedURLs();
    UIAlterUtil::sharedManager().showImageAlterView();
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("确定")));
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(AlertsTest, BeforeVersion8ThereIsOnlyOneButton)
{
    // 7.1.2 is earlier than 8, so the 去设置 button is left out and 确定 is the only answer.
    AppConfig::shared().setOverride(QStringLiteral("CRM_SYSTEM_VERSION"), QStringLiteral("7.1.2"));
    UIAlterUtil::sharedManager().showCamraAlterView();
    EXPECT_EQ(driver().alertButtons(), QStringList{QStringLiteral("确定")});
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("确定")));
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
}

TEST_F(AlertsTest, TheCameraAlertWithItsOwnDelegate)
{
    struct Scanner final : UIAlertViewDelegate {
        QList<int> tapped;
        void alertView(UIAlertView* alert, int index) override
        {
            EXPECT_EQ(alert->tag(), UIAlterUtil::kPermissionAlertTag);
            tapped << index;
        }
    } scanner;
    // A delegate takes over the answer: it receives index 1, the second button 去设置, and the
    // settings are not opened on its behalf. The scanner lives on the stack, so the alert is
    // answered before it goes out of scope.
    UIAlterUtil::sharedManager().showCamraAlterView(&scanner);
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("去设置")));
    EXPECT_EQ(scanner.tapped, QList<int>{1});
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
}

TEST_F(AlertsTest, OneSharedManagerForEveryThread)
{
    UIAlterUtil* fromWorker = nullptr;
    std::thread worker([&fromWorker] { fromWorker = &UIAlterUtil::sharedManager(); });
    // The join makes the worker's write visible here, so a plain pointer is enough.
    worker.join();
    EXPECT_EQ(fromWorker, &UIAlterUtil::sharedManager());
}

} // namespace
