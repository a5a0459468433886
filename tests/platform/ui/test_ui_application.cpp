/*
 * Drives the shared application object through launch, life cycle steps, memory warnings, opening
 * of addresses, window stacking, first-frame work and the status bar. A delegate that writes its
 * callbacks as strings and a notification spy give two logs, so order is checked by comparing
 * plain lists. The application object is shared between cases, so the fixture installs its
 * delegate before each one and resets the object afterwards. Cases about later steps call launch()
 * first and then clear both logs, which keeps the launch entries out of their exact comparisons.
 */
#include "UiFixture.h"

#include "NotificationSpy.h"
#include "foundation/DebugLog.h"
#include "ui/ScreenDisplay.h"
#include "ui/UIApplicationDelegate.h"
#include "ui/UIScreen.h"

namespace {

// Callbacks append a short tag to one list, so a single comparison checks both which of them ran
// and in what order.
class RecordingDelegate : public UIApplicationDelegate {
public:
    QStringList calls;
    QVariantMap options;
    bool didFinishLaunchingWithOptions(UIApplication&, const QVariantMap& o) override
    {
        options = o;
        calls << "didFinishLaunching";
        return true;
    }
    void applicationWillResignActive(UIApplication&) override { calls << "willResignActive"; }
    void applicationDidEnterBackground(UIApplication&) override { calls << "didEnterBackground"; }
    void applicationWillEnterForeground(UIApplication&) override { calls << "willEnterForeground"; }
    void applicationDidBecomeActive(UIApplication&) override { calls << "didBecomeActive"; }
    void applicationWillTerminate(UIApplication&) override { calls << "willTerminate"; }
    void applicationDidReceiveMemoryWarning(UIApplication&) override { calls << "memoryWarning"; }
    // The address and the source follow the tag in the same entry, so one string comparison covers
    // both. The last argument is not recorded.
    bool openURL(UIApplication&, const QUrl& url, const QString& source, const QVariant&) override
    {
        calls << "openURL " + url.toString() + " " + source;
        return true;
    }
};

class WarnedController : public UIViewController {
public:
    int warnings = 0;
    void didReceiveMemoryWarning() override { ++warnings; }
};

class UiApplicationTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        app().setDelegate(&delegate_);
    }
    // A second launch() does nothing, so without this reset a launched application would carry
    // over into the next case of the same process. It runs while delegate_ and the base fixture
    // still exist.
    void TearDown() override
    {
        app().resetForTesting();
        UiTest::TearDown();
    }
    static UIApplication& app() { return UIApplication::sharedApplication(); }
    RecordingDelegate delegate_;
    // Takes a null name instead of one notification's name, because the cases read several
    // different names from the same spy.
    NotificationSpy all_{QString()};
    // Keeps the order of posting but drops names without the UIApplication prefix, so
    // notifications from other classes cannot upset the exact list comparisons.
    QStringList postedNames() const
    {
        QStringList names;
        for (const auto& e : all_.entries()) {
            if (e.name.startsWith(QLatin1String("UIApplication")))
                names << e.name;
        }
        return names;
    }
};

TEST_F(UiApplicationTest, LaunchFinishesThenBecomesActive)
{
    EXPECT_TRUE(app().launch({{QStringLiteral("key"), 1}}));
    EXPECT_EQ(delegate_.calls, (QStringList{"didFinishLaunching", "didBecomeActive"}));
    EXPECT_EQ(delegate_.options.value(QStringLiteral("key")), 1);
    EXPECT_EQ(app().applicationState(), UIApplication::State::Active);
    EXPECT_EQ(postedNames(), (QStringList{"UIApplicationDidFinishLaunchingNotification",
                                          "UIApplicationDidBecomeActiveNotification"}));
    // Launching again does nothing.
    app().launch();
    EXPECT_EQ(delegate_.calls.size(), 2);
}

TEST_F(UiApplicationTest, MinimisingAndRestoringTheWindowMoveTheState)
{
    app().launch();
    delegate_.calls.clear();
    all_.clear();
    ScreenDisplay& display = UIScreen::mainScreen().display();
    display.setWindowState(Qt::WindowMinimized);
    // The window change may come back through the event loop, so the test pumps until two calls
    // are in. The result of the wait goes unchecked because the comparison below fails anyway if
    // they never arrive.
    ScreenDriver::pumpUntil([&] { return delegate_.calls.size() >= 2; }, 1000);
    EXPECT_EQ(delegate_.calls, (QStringList{"willResignActive", "didEnterBackground"}));
    EXPECT_EQ(app().applicationState(), UIApplication::State::Background);
    display.setWindowState(Qt::WindowNoState);
    // The list is not cleared between the two halves: four entries are the two from minimising
    // plus two new ones, and mid(2) below skips the old pair.
    ScreenDriver::pumpUntil([&] { return delegate_.calls.size() >= 4; }, 1000);
    EXPECT_EQ(delegate_.calls.mid(2), (QStringList{"willEnterForeground", "didBecomeActive"}));
    EXPECT_EQ(postedNames(), (QStringList{"UIApplicationWillResignActiveNotification",
                                          "UIApplicationDidEnterBackgroundNotification",
                                          "UIApplicationWillEnterForegroundNotification",
                                          "UIApplicationDidBecomeActiveNotification"}));
    // Focus moving elsewhere is no resignation.
    delegate_.calls.clear();
    QWidget other;
    other.show();
    other.activateWindow();
    // There is no condition to wait for when nothing should happen, so a short fixed pump gives a
    // stray callback the chance to show up.
    ScreenDriver::pump(20);
    EXPECT_TRUE(delegate_.calls.isEmpty());
}

// One simulated event with the delegate tag, the notification name and the application state it
// must lead to.
struct LifeCycleCase {
    UIApplication::LifeCycleEvent event;
    const char* call;
    const char* notification;
    UIApplication::State state;
};

class UiLifeCycleTest : public UiApplicationTest, public ::testing::WithParamInterface<LifeCycleCase> {};

// Both logs must hold exactly one entry, so a simulated step may not pull in its neighbours:
// DidEnterBackground from the active state gives "didEnterBackground" alone, without
// "willResignActive" before it.
TEST_P(UiLifeCycleTest, TestEntryFiresEachStep)
{
    app().launch();
    delegate_.calls.clear();
    all_.clear();
    app().simulate(GetParam().event);
    EXPECT_EQ(delegate_.calls, QStringList{QString::fromUtf8(GetParam().call)});
    EXPECT_EQ(postedNames(), QStringList{QString::fromUtf8(GetParam().notification)});
    EXPECT_EQ(app().applicationState(), GetParam().state);
    EXPECT_EQ(all_.last().object.value<QObject*>(), &app());
}

using Event = UIApplication::LifeCycleEvent;
using State = UIApplication::State;
// Every row starts from a freshly launched, active application. The Active expected for
// WillTerminate and DidReceiveMemoryWarning therefore means that these events leave the state
// alone, while WillEnterForeground only gets as far as Inactive.
INSTANTIATE_TEST_SUITE_P(Steps, UiLifeCycleTest, ::testing::Values(
    LifeCycleCase{Event::WillResignActive, "willResignActive", "UIApplicationWillResignActiveNotification", State::Inactive},
    LifeCycleCase{Event::DidEnterBackground, "didEnterBackground", "UIApplicationDidEnterBackgroundNotification", State::Background},
    LifeCycleCase{Event::WillEnterForeground, "willEnterForeground", "UIApplicationWillEnterForegroundNotification", State::Inactive},
    LifeCycleCase{Event::DidBecomeActive, "didBecomeActive", "UIApplicationDidBecomeActiveNotification", State::Active},
    LifeCycleCase{Event::WillTerminate, "willTerminate", "UIApplicationWillTerminateNotification", State::Active},
    LifeCycleCase{Event::DidReceiveMemoryWarning, "memoryWarning", "UIApplicationDidReceiveMemoryWarningNotification", State::Active}));

TEST_F(UiApplicationTest, MemoryWarningReachesTheScreens)
{
    auto* screen = new WarnedController;
    show(screen);
    app().simulate(UIApplication::LifeCycleEvent::DidReceiveMemoryWarning);
    EXPECT_EQ(screen->warnings, 1);
}

TEST_F(UiApplicationTest, AddressesFromOtherApplicationsGoToTheDelegate)
{
    EXPECT_TRUE(app().handleOpenURL(QUrl(QStringLiteral("wx123://oauth?code=1")), QStringLiteral("com.other")));
    EXPECT_EQ(delegate_.calls, QStringList{"openURL wx123://oauth?code=1 com.other"});
}

struct UrlCase {
    const char* url;
    UIApplication::URLKind kind;
    bool opens;
};

class UiOpenUrlTest : public UiApplicationTest, public ::testing::WithParamInterface<UrlCase> {};

// The question and the act must agree for each row. An accepted address is recorded exactly once
// although canOpenURL runs first, so asking leaves no record, and a refused address leaves the
// list empty.
TEST_P(UiOpenUrlTest, OnlyAddressesOfTheRightKindOpen)
{
    app().setRecordsOpenedURLs(true);
    const QUrl url(QString::fromUtf8(GetParam().url));
    EXPECT_EQ(app().canOpenURL(url, GetParam().kind), GetParam().opens);
    EXPECT_EQ(app().openURL(url, GetParam().kind), GetParam().opens);
    EXPECT_EQ(app().openedURLs(), GetParam().opens ? QList<QUrl>{url} : QList<QUrl>{});
}

using Kind = UIApplication::URLKind;
INSTANTIATE_TEST_SUITE_P(Cases, UiOpenUrlTest, ::testing::Values(
    UrlCase{"https://example.com/page", Kind::Web, true},
    UrlCase{"http://example.com", Kind::Web, true},
    UrlCase{"HTTPS://EXAMPLE.COM", Kind::Web, true},
    UrlCase{"file:///etc/passwd", Kind::Web, false},
    UrlCase{"javascript:alert(1)", Kind::Web, false},
    UrlCase{"tel:13800138000", Kind::Web, false},
    UrlCase{"https:///nohost", Kind::Web, false},
    UrlCase{"smb://server/share", Kind::Web, false},
    UrlCase{"tel:13800138000", Kind::Phone, true},
    UrlCase{"https://example.com", Kind::Phone, false},
    UrlCase{"sms:13800138000", Kind::Message, true},
    UrlCase{"tel:13800138000", Kind::Message, false},
    UrlCase{"app-settings:", Kind::Settings, true},
    UrlCase{"https://example.com", Kind::Settings, false}));

TEST_F(UiApplicationTest, RefusedAddressIsLoggedWithoutItsQuery)
{
    app().setRecordsOpenedURLs(true);
    // Clearing first means that the lines searched below come from this refusal and not from
    // earlier logging.
    DebugLog::clearCaptured();
    EXPECT_FALSE(app().openURL(QUrl(QStringLiteral("file:///tmp/x?token=secret"))));
    const QString lines = DebugLog::capturedLines().join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("file:///tmp/x")));
    EXPECT_FALSE(lines.contains(QStringLiteral("secret")));
}

// The list runs from back to front, sorted by level first and by order of showing within a level.
// Here that gives window_, overlay, alert, although overlay was shown after alert.
TEST_F(UiApplicationTest, WindowsStackByLevelAndTheKeyWindow)
{
    UIWindow alert;
    alert.setWindowLevel(UIWindow::kLevelAlert);
    UIWindow overlay;
    window_->makeKeyAndVisible();
    alert.makeKeyAndVisible();
    overlay.makeKeyAndVisible();   // shown last: in front of its level, still behind the alert level
    // Taking the key status back does not restack: window_ becomes the key window yet stays behind
    // overlay.
    window_->makeKeyWindow();
    const QList<UIWindow*> windows = app().windows();
    EXPECT_EQ(windows.last(), &alert);
    EXPECT_GT(windows.indexOf(&overlay), windows.indexOf(window_.get()));
    EXPECT_LT(windows.indexOf(&overlay), windows.indexOf(&alert));
    EXPECT_EQ(app().keyWindow(), window_.get());
    EXPECT_TRUE(window_->isKeyWindow());
    EXPECT_FALSE(overlay.isKeyWindow());
    // No frame was set on this window, so the full screen size is what it gets by default.
    EXPECT_EQ(alert.frame(), QRectF(0, 0, 320, 568));
}

// Work held for the first frame runs right after the window's first paint,
// at once once it has painted, and at once for a window not on screen.
TEST_F(UiApplicationTest, WorkAfterTheFirstFrameWaitsForTheFirstPaint)
{
    UIWindow hidden;
    int ranHidden = 0;
    hidden.afterFirstFrame([&ranHidden] { ++ranHidden; });
    EXPECT_EQ(ranHidden, 1);

    UIWindow shown;
    shown.makeKeyAndVisible();
    int ran = 0;
    shown.afterFirstFrame([&ran] { ++ran; });
    // The blocks add 1 and 10, so a total of 11 shows that both ran, once each. Before the event
    // loop turns there is no paint, hence the 0 checked first.
    shown.afterFirstFrame([&ran] { ran += 10; });
    EXPECT_EQ(ran, 0);
    ASSERT_TRUE(ScreenDriver::pumpUntil([&ran] { return ran == 11; }));
    shown.afterFirstFrame([&ran] { ++ran; });
    EXPECT_EQ(ran, 12);
    // Further event handling must not run the blocks again, so the total stays at 12.
    ScreenDriver::pump(50);
    EXPECT_EQ(ran, 12);
}

TEST_F(UiApplicationTest, StatusBarState)
{
    EXPECT_EQ(app().statusBarFrame(), QRectF(0, 0, 320, 20));
    app().setStatusBarHidden(true);
    EXPECT_TRUE(app().statusBarFrame().isEmpty());
    // Hiding the bar gives its 20 points back to the application frame. Showing it again moves the
    // frame down to y = 20 and shortens it to 568 - 20 = 548.
    EXPECT_EQ(UIScreen::mainScreen().applicationFrame(), QRectF(0, 0, 320, 568));
    app().setStatusBarHidden(false);
    EXPECT_EQ(UIScreen::mainScreen().applicationFrame(), QRectF(0, 20, 320, 548));
    app().setApplicationIconBadgeNumber(5);
    EXPECT_EQ(app().applicationIconBadgeNumber(), 5);
    app().setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(app().isNetworkActivityIndicatorVisible());
    EXPECT_EQ(UIScreen::mainScreen().bounds(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(UIScreen::mainScreen().scale(), 2);
    // The mode size is the bounds times the scale: 320 * 2 = 640 and 568 * 2 = 1136.
    EXPECT_EQ(UIScreen::mainScreen().currentModeSize(), QSizeF(640, 1136));
}

} // namespace
