/*
 * Runs the five-tab main screen, and separately the in-app web page, against fake services inside
 * the test process. The main screen's tests set up stored state first (the unread total, the demo
 * flag, a token), then build the screen as the window's root, then tap or post notifications and
 * read back badges, the selected tab and the bar's picture. That order matters, because the screen
 * looks at the demo flag while it is built and its tabs send requests soon after. Clean-up waits
 * for those requests to end. The web page tests push a page with a title and an address and watch
 * what is loaded.
 */
#include "../platform/ui/UiFixture.h"
#include "CrmModel.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "NotificationSpy.h"
#include "composition/ZQMainViewController.h"
#include "crm/ZQCrmViewController.h"
#include "crm/ZQWebViewController.h"
#include "device/Reachability.h"
#include "fieldwork/ZQWorkHomeVIewController.h"
#include "foundation/Keychain.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "home/ZQHomePageViewController.h"
#include "im/centre/ZQCommunicateViewController.h"
#include "im/client/AccountDataManager.h"
#include "im/client/ImHttpClient.h"
#include "profile/ZQProfileViewController.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"
#include "shell/ZQBaseViewController.h"
#include "shell/ZQNavigationController.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarItem.h"
#include "ui/UIWebView.h"

#include <QPointer>

namespace {

const QString kMsgUpdate = QStringLiteral("_notice_msg_update_");
const QString kMsgCount = QStringLiteral("_notice_msg_count_");
const QString kBackMessage = QStringLiteral("backMessageViewController");

class MainScreen : public UiTest {
protected:
    // The tabs ask their services once built (the messages tab its
    // conversations, the home tab its summary and unread count): here, not
    // the outside.
    void SetUp() override
    {
        // The configuration must point at the fake services before a screen is built, since the
        // tabs send their first requests without being asked.
        UiTest::SetUp();
        services_.pointConfigAtSelf();
        im_.install(services_);
        CrmModel::answerHomeByDefault(services_);
        // Forces the network state, so the outcome does not depend on the machine that runs the
        // tests.
        Reachability::setForcedReachable(true);
    }
    // The wait comes before the base class takes its part down, while the services that answer are
    // still there. Its result is ignored: a request that does not end lets the wait run out and
    // the clean-up goes on.
    void TearDown() override
    {
        // A request still on its way would fail into the next test.
        pumpUntil([] { return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0; });
        UiTest::TearDown();
    }
    ZQMainViewController* showMain()
    {
        main_ = new ZQMainViewController;
        show(main_);
        return main_;
    }
    // Needs showMain first and an index from 0 to 4, as at() does not accept one out of range.
    UITabBarItem* item(int index) const { return main_->viewControllers().at(index)->tabBarItem(); }
    // Gives the first screen of a tab's stack as T. The result is null when the tab does not
    // exist, is not a ZQNavigationController, has an empty stack or starts with another type, so a
    // non-null result proves the whole chain.
    template <typename T>
    T* rootOf(int index) const
    {
        auto* navigation = qobject_cast<ZQNavigationController*>(main_->viewControllers().value(index));
        return navigation ? qobject_cast<T*>(navigation->viewControllers().value(0)) : nullptr;
    }
    QString barBackground() const
    {
        // A bar without a background picture gives an empty name, so comparing names needs no
        // separate check.
        const std::optional<UIImage> image = main_->tabBar()->backgroundImage();
        return image ? image->name() : QString();
    }
    bool tapTab(int index) { return driver_.tap(main_->tabBar()->itemViews().value(index)); }
    // Changes the stored total; the tests then post a notification themselves to have the badge
    // read it.
    static void setUnread(qint64 count)
    {
        AccountDataManager::sharedManager().messageCenterInfo()->setAllImNewMessageCount(count);
    }
    static void post(const QString& name) { NotificationCenter::defaultCenter().post(name); }

    QPointer<ZQMainViewController> main_;
    ImModel im_; // before the back end, whose routes use it
    // Members are destroyed in reverse order, so the back end goes before the model that its
    // routes use.
    FakeBackend services_;
};

// --- Tabs ------------------------------------------------------------------------

TEST_F(MainScreen, FiveTabsEachInItsOwnNavigationStack)
{
    showMain();
    ASSERT_EQ(main_->viewControllers().size(), 5);
    for (UIViewController* tab : main_->viewControllers())
        EXPECT_NE(qobject_cast<ZQNavigationController*>(tab), nullptr);
    EXPECT_NE(rootOf<ZQHomePageViewController>(0), nullptr);
    EXPECT_NE(rootOf<ZQCommunicateViewController>(1), nullptr);
    EXPECT_NE(rootOf<ZQCrmViewController>(2), nullptr);
    EXPECT_NE(rootOf<ZQWorkHomeVIewController>(3), nullptr);
    EXPECT_NE(rootOf<ZQProfileViewController>(4), nullptr);
    EXPECT_EQ(main_->selectedIndex(), 0);
    // The first four tabs' roots must refuse the slide back. The fifth is not covered by this
    // check.
    for (int i : {0, 1, 2, 3})
        EXPECT_TRUE(rootOf<ZQBaseViewController>(i)->canNotSlideToPop()) << i;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rootOf<UIViewController>(i)->view()->backgroundColor(), Style::whiteColor()) << i;
}

TEST_F(MainScreen, TabItemsCarryTheirTitlesPicturesAndColours)
{
    // Expected look of one tab. The CRM row has no title and uses one picture for both states.
    struct Tab {
        QString title;
        QString image;
        QString selectedImage;
    };
    const QList<Tab> tabs{
        {QStringLiteral("首页"), QStringLiteral("btn_img_50_n"), QStringLiteral("btn_img_50_h")},
        {QStringLiteral("沟通"), QStringLiteral("btn_img_51_n"), QStringLiteral("btn_img_51_h")},
        {QString(), QStringLiteral("btn_img_52_n22"), QStringLiteral("btn_img_52_n22")},
        {QStringLiteral("工作"), QStringLiteral("btn_img_56_n"), QStringLiteral("btn_img_56_h")},
        {QStringLiteral("我"), QStringLiteral("btn_img_54_n"), QStringLiteral("btn_img_54_h")},
    };
    showMain();
    const QString colourKey = QString::fromLatin1(kForegroundColorAttributeName);
    for (int i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(i);
        UITabBarItem* tab = item(i);
        EXPECT_EQ(tab->title(), tabs.at(i).title);
        // The CRM home titles its own bar; its tab stays untitled.
        EXPECT_EQ(rootOf<UIViewController>(i)->title(), i == 2 ? QStringLiteral("CRM") : tabs.at(i).title);
        EXPECT_EQ(tab->image().name(), tabs.at(i).image);
        EXPECT_FALSE(tab->image().isPlaceholder());
        // A template picture is drawn in the bar's tint, an original one in its own colours, so
        // only the selected picture keeps the colours it was made with.
        EXPECT_EQ(tab->imageRendering(), UITabBarItem::Rendering::Template);
        EXPECT_EQ(tab->selectedImage().name(), tabs.at(i).selectedImage);
        EXPECT_FALSE(tab->selectedImage().isPlaceholder());
        EXPECT_EQ(tab->selectedImageRendering(), UITabBarItem::Rendering::Original);
        EXPECT_EQ(tab->titleTextAttributes(UIControl::StateNormal).value(colourKey).value<QColor>(),
                  QColor(0x84, 0x84, 0x84));
        EXPECT_EQ(tab->titleTextAttributes(UIControl::StateSelected).value(colourKey).value<QColor>(),
                  QColor(0x1c, 0xbf, 0x9b));
    }
    for (const QString& title : {QStringLiteral("首页"), QStringLiteral("沟通"), QStringLiteral("工作"),
                                 QStringLiteral("我")})
        EXPECT_NE(driver_.findByText(title), nullptr) << title.toStdString();
}

TEST_F(MainScreen, NoLineIsDrawnAboveTheTabBar)
{
    showMain();
    const std::optional<UIImage> shadow = main_->tabBar()->shadowImage();
    // A picture that is set but empty is different from none set: with none, a tab bar draws its
    // standard line.
    ASSERT_TRUE(shadow.has_value());
    EXPECT_TRUE(shadow->isNull());
}

TEST_F(MainScreen, Screenshot)
{
    // Set before the screen is built, because the demo buttons are decided at that time.
    UserDefaults::standard().setInteger(QStringLiteral("simulateExpeience"), 1);
    showMain();
    main_->updateBadge(12, ZQMainViewController::kMessageTabIndex);
    // The picture is of the screen once the tabs' first answers are in.
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0; }));
    // Finished requests may still have queued events; delivering them lets the answers reach the
    // views before the picture is taken.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("shell-main-screen.png")).isEmpty());
}

// --- Badges ----------------------------------------------------------------------

TEST_F(MainScreen, BadgeTextFollowsTheCount)
{
    // The limits from both sides: -101 gives "new" but -100 gives no badge, 99 is shown as a
    // number and 100 becomes "...". Zero and the small negative counts show nothing.
    const QList<QPair<qint64, QString>> cases{
        {-5000, QStringLiteral("new")}, {-101, QStringLiteral("new")}, {-100, QString()}, {-1, QString()},
        {0, QString()},                 {1, QStringLiteral("1")},      {99, QStringLiteral("99")},
        {100, QStringLiteral("...")},   {123456, QStringLiteral("...")},
    };
    showMain();
    for (const auto& [count, text] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(ZQMainViewController::badgeText(count), text);
        main_->updateBadge(count, ZQMainViewController::kMessageTabIndex);
        EXPECT_EQ(item(ZQMainViewController::kMessageTabIndex)->badgeValue(), text);
        // The badge value is there at once, but the text is looked for among the shown views only
        // after the pump. An empty badge has no text to look for.
        pump(0);
        if (!text.isEmpty()) {
            EXPECT_NE(driver_.findByText(text), nullptr);
        }
    }
}

TEST_F(MainScreen, BadgeOfAnIndexOutOfRangeChangesNothing)
{
    showMain();
    // With five tabs the valid indexes are 0 to 4, so -1 and 5 are the nearest ones outside.
    main_->updateBadge(5, -1);
    main_->updateBadge(5, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(item(i)->badgeValue().isEmpty()) << i;
}

TEST_F(MainScreen, NoBadgeAtLoadUntilANotificationArrives)
{
    // The total is already 7 when the screen is built, yet the badge must stay empty: loading does
    // not read it, the first notification does.
    setUnread(7);
    showMain();
    EXPECT_TRUE(item(1)->badgeValue().isEmpty());
    post(kMsgUpdate);
    EXPECT_EQ(item(1)->badgeValue(), QStringLiteral("7"));
    EXPECT_NE(driver_.findByText(QStringLiteral("7")), nullptr);
}

TEST_F(MainScreen, AfterTheFirstRecountOnlyRecountsChangeTheBadge)
{
    showMain();
    // No recount has been posted by the test yet, so here an update alone must bring the badge to
    // 3.
    setUnread(3);
    post(kMsgUpdate);
    EXPECT_EQ(item(1)->badgeValue(), QStringLiteral("3"));
    setUnread(4);
    post(kMsgCount);
    EXPECT_EQ(item(1)->badgeValue(), QStringLiteral("4"));
    // The messages tab's root announces the total on every update, so after
    // the first recount an update reaches the badge through that recount.
    setUnread(8);
    // The spy is created just before the post, so its count covers this update alone. One update
    // must lead to exactly one recount; two would mean that the total is announced twice.
    NotificationSpy counts(kMsgCount);
    post(kMsgUpdate);
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(item(1)->badgeValue(), QStringLiteral("8"));
    setUnread(9);
    post(kMsgCount);
    EXPECT_EQ(item(1)->badgeValue(), QStringLiteral("9"));
    // A total of 0 removes the badge; it does not show "0".
    setUnread(0);
    post(kMsgCount);
    EXPECT_TRUE(item(1)->badgeValue().isEmpty());
}

// --- Tab bar background ----------------------------------------------------------

TEST_F(MainScreen, BackgroundPictureFollowsTheDisplayMode)
{
    struct Case {
        QSizeF mode;
        bool crm;
        QString name;
    };
    // Width 640 selects the _6s names whatever the height, as 640 by 2001 shows. 1125 by 2001
    // selects the 998 pair, and the remaining sizes use the plain bg_img_22 pair. For the CRM tab
    // the name loses its "_n" part.
    const QList<Case> cases{
        {{640, 1136}, false, QStringLiteral("bg_img_22_n_6s")}, {{640, 1136}, true, QStringLiteral("bg_img_22_6s")},
        {{640, 960}, false, QStringLiteral("bg_img_22_n_6s")},  {{640, 960}, true, QStringLiteral("bg_img_22_6s")},
        {{640, 2001}, true, QStringLiteral("bg_img_22_6s")},    {{1125, 2001}, false, QStringLiteral("bg_img_998_n")},
        {{1125, 2001}, true, QStringLiteral("bg_img_998")},     {{750, 1334}, false, QStringLiteral("bg_img_22_n")},
        {{750, 1334}, true, QStringLiteral("bg_img_22")},       {{1242, 2208}, false, QStringLiteral("bg_img_22_n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ZQMainViewController::tabBarBackgroundImageName(c.mode, c.crm), c.name);
        EXPECT_TRUE(UIImage::hasImageNamed(c.name));
    }
}

TEST_F(MainScreen, CrmTabSwitchesTheBarPictureAndOtherTabsSwitchItBack)
{
    showMain();
    // The _6s name tells that the test display counts as 640 wide.
    EXPECT_EQ(barBackground(), QStringLiteral("bg_img_22_n_6s"));
    ASSERT_TRUE(tapTab(2));
    EXPECT_EQ(main_->selectedIndex(), 2);
    EXPECT_EQ(barBackground(), QStringLiteral("bg_img_22_6s"));
    ASSERT_TRUE(tapTab(3));
    EXPECT_EQ(main_->selectedIndex(), 3);
    EXPECT_EQ(barBackground(), QStringLiteral("bg_img_22_n_6s"));
    // A second visit shows that the switch works again after the way back, not just once.
    ASSERT_TRUE(tapTab(2));
    EXPECT_EQ(barBackground(), QStringLiteral("bg_img_22_6s"));
}

TEST_F(MainScreen, LeavingAChatSelectsTheMessageTab)
{
    showMain();
    ASSERT_TRUE(tapTab(2));
    ASSERT_EQ(barBackground(), QStringLiteral("bg_img_22_6s"));
    // Starts from the CRM tab, so the notification has to change the selection and the bar's
    // picture without a tap on the bar.
    post(kBackMessage);
    EXPECT_EQ(main_->selectedIndex(), 1);
    EXPECT_EQ(barBackground(), QStringLiteral("bg_img_22_n_6s"));
    EXPECT_TRUE(ScreenDriver::isShown(rootOf<UIViewController>(1)->view()));
}

// --- Demo account ----------------------------------------------------------------

TEST_F(MainScreen, DemoButtonsOnlyWithTheDemoFlag)
{
    // Only a value that converts to the number 1 makes a demo: 1 and "1" do, while an absent
    // value, 0, 2, -1 and "0" do not.
    const QList<QVariant> flags{QVariant(), 0, 2, -1, QStringLiteral("0"), 1, QStringLiteral("1")};
    for (const QVariant& flag : flags) {
        SCOPED_TRACE(flag.toString().toStdString());
        UserDefaults::standard().setObject(QStringLiteral("simulateExpeience"), flag);
        showMain();
        // showMain has just replaced the previous round's screen. Its deferred deletion is carried
        // out here, so the text searches below cannot find the old buttons.
        flushDeletes();
        const bool demo = flag.toInt() == 1;
        EXPECT_EQ(main_->launchButton() != nullptr, demo);
        EXPECT_EQ(main_->registerButton() != nullptr, demo);
        EXPECT_EQ(driver_.findByText(QStringLiteral("退出")) != nullptr, demo);
        EXPECT_EQ(driver_.findByText(QStringLiteral("注册")) != nullptr, demo);
    }
}

TEST_F(MainScreen, DemoButtonsFloatAboveTheTabBarAtBothEdges)
{
    UserDefaults::standard().setInteger(QStringLiteral("simulateExpeience"), 1);
    showMain();
    const double barTop = main_->tabBar()->frame().top();
    UIButton* leave = main_->launchButton();
    UIButton* join = main_->registerButton();
    ASSERT_TRUE(leave && join);
    // Placed from the bar's top edge: starting 40 above it with a height of 39, the button ends
    // one point short of the bar. The other button starts at 320 - 44 = 276, flush with the right
    // edge.
    EXPECT_EQ(leave->frame(), QRectF(0, barTop - 40, 44, 39));
    EXPECT_EQ(join->frame(), QRectF(320 - 44, barTop - 40, 44, 39));
    EXPECT_EQ(leave->currentTitle(), QStringLiteral("退出"));
    EXPECT_EQ(join->currentTitle(), QStringLiteral("注册"));
    EXPECT_EQ(leave->currentBackgroundImage().name(), QStringLiteral("btn_img_168"));
    EXPECT_EQ(join->currentBackgroundImage().name(), QStringLiteral("btn_img_169"));
    EXPECT_EQ(leave->currentTitleColor(), Style::whiteColor());
    EXPECT_EQ(leave->titleLabel()->font().pointSizeF(), Style::systemFont(12).pointSizeF());
}

// Fixture for a demo user who is logged in, with the main screen already shown. A logout can only
// be proved if there was a login before it.
class MainScreenDemo : public MainScreen {
protected:
    void SetUp() override
    {
        MainScreen::SetUp();
        UserDefaults::standard().setInteger(QStringLiteral("simulateExpeience"), 1);
        TarnUserManager& manager = TarnUserManager::shareUserManager();
        manager.setUserInputPhone(QStringLiteral("13800138000"));
        // Puts the token straight into the keychain under the manager's own key, without a login
        // request. The assertion below confirms that the manager finds it there.
        Keychain::shared().setString(QString::fromLatin1(TarnUserManager::kTokenKeychainService), manager.tokenKey(),
                                     QStringLiteral("demo-token"));
        ASSERT_TRUE(loggedIn());
        showMain();
    }
    // A null token is what counts as logged out here.
    static bool loggedIn() { return !TarnUserManager::shareUserManager().loginUserToken().isNull(); }

    NotificationSpy loginOrLogout_{QStringLiteral("loginOrLogout")};
};

TEST_F(MainScreenDemo, LeaveLogsOutAndForgetsTheDemo)
{
    ASSERT_TRUE(driver_.tap(QStringLiteral("退出")));
    EXPECT_EQ(loginOrLogout_.count(), 1);
    EXPECT_FALSE(loggedIn());
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("simulateExpeience")));
    // Leaving must not ask for a registration; only the other button stores this flag.
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("changRegisterVC")));
}

TEST_F(MainScreenDemo, RegisterAsksForRegistrationThenLogsOut)
{
    QString registerFlagAtLogout;
    // Reads the flag at the moment of the notification. The entry screen that follows depends on
    // it, so it must be stored before the post; a check at the end of the test would not notice
    // the wrong order.
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("loginOrLogout"), [&](const Notification&) {
        registerFlagAtLogout = UserDefaults::standard().stringForKey(QStringLiteral("changRegisterVC"));
    });
    ASSERT_TRUE(driver_.tap(QStringLiteral("注册")));
    EXPECT_EQ(loginOrLogout_.count(), 1);
    EXPECT_EQ(registerFlagAtLogout, QStringLiteral("1"));
    EXPECT_EQ(UserDefaults::standard().objectForKey(QStringLiteral("changRegisterVC")), QVariant(QStringLiteral("1")));
    EXPECT_FALSE(loggedIn());
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("simulateExpeience")));
}

TEST_F(MainScreenDemo, TheRootSwitchMayReleaseTheScreenDuringLogout)
{
    // The root switch replaces (and so releases) this screen on "loginOrLogout".
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("loginOrLogout"), [this](const Notification&) {
        // Replaces the root in the middle of the logout, while the button's action is still
        // running. The screen may be released by this, so the action must not depend on the screen
        // surviving the post.
        window_->setRootViewController(new UIViewController);
    });
    ASSERT_TRUE(driver_.tap(QStringLiteral("注册")));
    flushDeletes();
    EXPECT_TRUE(main_.isNull());
    // Both flags must come out as in an ordinary logout, although the screen was replaced on the
    // way.
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("simulateExpeience")));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("changRegisterVC")), QStringLiteral("1"));
}

// --- Life cycle ------------------------------------------------------------------

TEST_F(MainScreen, ReleasedScreenAndItsTabsStopObserving)
{
    // Taken before the screen exists. Coming back to exactly this number after the release means
    // that the screen and its tabs left no observer behind.
    const int before = NotificationCenter::defaultCenter().observerCount();
    showMain();
    EXPECT_GT(NotificationCenter::defaultCenter().observerCount(), before);
    window_->setRootViewController(new UIViewController);
    flushDeletes();
    ASSERT_TRUE(main_.isNull());
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), before);
    // With the screen gone, a registration left behind would be called here on a deleted object.
    for (const QString& name : {kMsgUpdate, kMsgCount, kBackMessage, QStringLiteral("switchQzId")})
        post(name);
}

// --- Tab screens -----------------------------------------------------------------

class TabScreens : public MainScreen {};

TEST_F(TabScreens, CompanySwitchReloadsTheFirstPageOfHomeAndWork)
{
    showMain();
    auto* home = rootOf<ZQHomePageViewController>(0);
    auto* work = rootOf<ZQWorkHomeVIewController>(3);
    ASSERT_TRUE(home && work);
    // Each list asks for its first page once it is built.
    ASSERT_TRUE(pumpUntil([&] { return home->firstPageLoads() == 1 && work->firstPageLoads() == 1; }));
    const int homeLoads = home->firstPageLoads();
    const int workLoads = work->firstPageLoads();
    post(QStringLiteral("switchQzId"));
    pump(50);
    EXPECT_EQ(home->firstPageLoads(), homeLoads + 1);
    EXPECT_EQ(work->firstPageLoads(), workLoads + 1);
    // An unrelated name must not reload anything, so the count stays at one more than before the
    // switch.
    post(QStringLiteral("somethingElse"));
    EXPECT_EQ(home->firstPageLoads(), homeLoads + 1);
}

TEST_F(TabScreens, ScreensShowTheirTitlesInTheNavigationBar)
{
    showMain();
    // Under the tab's picture only: the home bar shows its records/dynamics toggle.
    EXPECT_EQ(driver_.findAllByText(QStringLiteral("首页")).size(), 1);
    EXPECT_NE(driver_.findByText(QStringLiteral("记录")), nullptr);
    for (int i : {1, 3}) {
        ASSERT_TRUE(tapTab(i));
        EXPECT_EQ(main_->selectedIndex(), i);
    }
    EXPECT_EQ(rootOf<ZQCommunicateViewController>(1)->navigationItem()->title(), QStringLiteral("沟通"));
    EXPECT_EQ(rootOf<ZQWorkHomeVIewController>(3)->navigationItem()->title(), QStringLiteral("工作"));
    EXPECT_EQ(rootOf<ZQCrmViewController>(2)->navigationItem()->title(), QStringLiteral("CRM"));
}

TEST_F(TabScreens, TheCrmBarReadsCrmWhileItsTabStaysUntitled)
{
    showMain();
    ASSERT_TRUE(tapTab(2));
    // Only the bar shows the text; the tab shows its picture alone.
    const QList<UIView*> shown = driver_.findAllByText(QStringLiteral("CRM"));
    ASSERT_EQ(shown.size(), 1);
    auto* navigation = qobject_cast<ZQNavigationController*>(main_->viewControllers().value(2));
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(shown.first(), navigation->navigationBar()->titleLabel());
    EXPECT_TRUE(item(2)->title().isEmpty());
    EXPECT_EQ(barBackground(), QStringLiteral("bg_img_22_6s"));
    // Retitling a screen leaves a tab item that already exists alone.
    rootOf<ZQCrmViewController>(2)->setTitle(QStringLiteral("CRM"));
    // The stack is retitled as well as its root, since either could pass its title on to the tab
    // item.
    navigation->setTitle(QStringLiteral("CRM"));
    EXPECT_TRUE(item(2)->title().isEmpty());
    EXPECT_EQ(driver_.findAllByText(QStringLiteral("CRM")).size(), 1);
}

// --- The in-app web page ---------------------------------------------------------

class WebPageScreen : public UiTest {
protected:
    // Builds a new stack with a plain screen at the bottom on each call, so a test can open
    // several pages one after another. The title and address are set before the push, so the page
    // has them when its view is built.
    ZQWebViewController* pushPage(const QString& title, const QString& address)
    {
        navigation_ = new ZQNavigationController(new ZQBaseViewController);
        show(navigation_);
        auto* page = ResourceRegistry::shared().make<ZQWebViewController>();
        if (!page)
            return nullptr;
        page->setShowTitle(title);
        page->setShowURL(address);
        navigation_->pushViewController(page, true);
        pump(0);
        return page;
    }

    FakeBackend backend_;
    ZQNavigationController* navigation_ = nullptr;
};

TEST_F(WebPageScreen, LoadsTheWebAddressUnderItsTitle)
{
    // The route is in place before the page is pushed, because loading starts without a further
    // call.
    backend_.on("GET", "/card.html",
                FakeBackend::textReply("<html><body>名片</body></html>", "text/html; charset=utf-8"));
    const QString address = backend_.httpRoot() + QStringLiteral("/card.html");
    ZQWebViewController* page = pushPage(QStringLiteral("名片详情"), address);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->navigationItem()->title(), QStringLiteral("名片详情"));
    EXPECT_NE(driver_.findByText(QStringLiteral("名片详情")), nullptr);
    ASSERT_NE(page->webView(), nullptr);
    // The page fills the view, under a thin progress bar while it loads.
    EXPECT_EQ(page->webView()->frame().size(), page->view()->bounds().size());
    EXPECT_TRUE(backend_.waitForRequest(QStringLiteral("/card.html"), 15000).has_value());
    EXPECT_TRUE(pumpUntil([&] { return page->webView()->request() == QUrl(address); }, 15000));
    EXPECT_TRUE(pumpUntil([&] { return page->webView()->frame() == page->view()->bounds(); }, 15000));
}

TEST_F(WebPageScreen, OtherAddressesAreNeverLoaded)
{
    // One address of each refused kind: a script, a local file, a phone number, FTP, an empty
    // text, and a host and path without a scheme.
    const QStringList addresses{QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
                                QStringLiteral("tel:10086"), QStringLiteral("ftp://127.0.0.1/x"), QString(),
                                QStringLiteral("127.0.0.1/page")};
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        ZQWebViewController* page = pushPage(QStringLiteral("网页"), address);
        ASSERT_NE(page, nullptr);
        // Leaves time for a load to begin, so that an empty request and an idle view mean that it
        // was refused and not merely late.
        pump(100);
        EXPECT_TRUE(page->webView()->request().isEmpty());
        EXPECT_FALSE(page->webView()->isLoading());
        EXPECT_EQ(driver_.toastText(), QStringLiteral("无法打开该网址"));
    }
    EXPECT_TRUE(backend_.requests().isEmpty());
}

} // namespace
