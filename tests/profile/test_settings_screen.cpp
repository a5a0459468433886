// The settings screen: its rows by the company list, the version line, the
// guide, the company switch and the logout.
#include "SettingsAppTest.h"

#include "NotificationSpy.h"
#include "composition/AppDelegate.h"
#include "foundation/AppConfig.h"
#include "foundation/UserDefaults.h"
#include "im/client/LoginService.h"
#include "profile/ZQAccountInfoViewController.h"
#include "profile/ZQVersionsViewController.h"
#include "records/CRMUser.h"
#include "records/ZQCustomerParamer.h"
#include "server/TarnUserManager.h"
#include "server/ZQDBTool.h"
#include "shell/ZQChangeCompanyViewController.h"
#include "shell/ZQLoginOrRegisterViewController.h"
#include "shell/ZQNewFeatureViewController.h"
#include "ui/UIApplication.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Sections = QList<QStringList>;
// Row titles of the first section in display order. The tests compare whole section lists with it,
// so a renamed, added or moved row fails in several of them at once.
const QStringList kFirst{"欢迎页", "联系我们", "账户保护"};

class SettingsScreen : public SettingsAppTest {};

// The comparison with a list holding just kFirst also proves that no company switch is offered
// while the account has a single company.
TEST_F(SettingsScreen, OneCompanyShowsThreeRowsTheVersionLineAndTheLogout)
{
    // Set before the screen opens, because the version line checked below must end in this same
    // 2.1.0.
    AppConfig::shared().setOverride("CRM_SHORT_VERSION", "2.1.0");
    ZQSettingViewController* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->navigationItem()->title(), QStringLiteral("设置"));
    EXPECT_EQ(settings->sections(), Sections{kFirst});
    UITableView* table = settings->h_tableView();
    EXPECT_EQ(rowTexts(table), kFirst);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(0, 1)).height(), 47);
    // The first row shows below the see-through bar.
    EXPECT_GE(ScreenDriver::screenPointOf(cell(table, 0)).y(), 64);
    EXPECT_EQ(cell(table, 0)->accessoryType(), UITableViewCell::AccessoryType::DisclosureIndicator);
    UILabel* version = settings->versionLabel();
    EXPECT_EQ(version->text(), QStringLiteral("当前版本：Corvane2.1.0"));
    // The label spans x 60 to 260 and y 528 to 568. These are fixed numbers, so a change of the
    // layout or of the test screen's size shows up here.
    EXPECT_EQ(version->frame(), QRectF(60, 528, 200, 40));
    EXPECT_EQ(version->textAlignment(), NSTextAlignment::Center);
    EXPECT_NE(driver.findControlByText(QStringLiteral("退出登录")), nullptr);
    // The contact page test checks the opposite state after a push; together the two pin down both
    // sides of the bar's change.
    EXPECT_TRUE(meNavigation()->navigationBar()->isTranslucent());
    pump(300);
    ScreenDriver::screenshot(QStringLiteral("settings-one-company.png"));
}

// Holds the list reply at the fake backend so that the wait text can be seen in between. Without
// the hold the reply might arrive before the first look, and the result would depend on timing.
TEST_F(SettingsScreen, TheLoadingHudShowsUntilTheListArrives)
{
    // The way to the settings is walked by hand here, because the reply has to be scripted and
    // held before setUp() asks for the list.
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(waitForSummaries(2));
    backend.onPost(QString::fromLatin1(kCompanyListPath),
                   FakeBackend::accountReply(0, "", {{"data", platform.companyList(kSalesperson)}}));
    // Held until the wait text has been seen.
    FakeHold* companies = backend.hold(QString::fromLatin1(kCompanyListPath));
    me->setUp();
    // Proves that the request has reached the backend, so the text looked for next belongs to a
    // request still in flight.
    ASSERT_TRUE(companies->waitHeld());
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("正在加载...")) != nullptr; }));
    companies->release();
    // The text has to go after the release as well; checking only that it appears would also pass
    // a HUD that stays open.
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("正在加载...")) == nullptr; }));
}

// One membership and one application make two entries, and that is enough for the switch row: the
// application counts although the user is a member of one company only.
TEST_F(SettingsScreen, AnApplicationBesideOneCompanyAddsTheSwitchWithBothMembershipsFirst)
{
    // The platform is changed before openSettings(), since the list it serves decides which
    // sections the screen has.
    platform.addCompany(QStringLiteral("77"), QStringLiteral("远山物流"));
    platform.addApplication(kSalesperson, QStringLiteral("77"));
    ZQSettingViewController* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->sections(), (Sections{kFirst, {"切换企业"}}));
    EXPECT_EQ(rowTexts(settings->h_tableView(), 1), QStringList{"切换企业"});
    pump(300);
    ScreenDriver::screenshot(QStringLiteral("settings-company-switch.png"));
    ASSERT_TRUE(tapRow(QStringLiteral("切换企业")));
    auto* companies = meTopIs<ZQChangeCompanyViewController>();
    ASSERT_NE(companies, nullptr);
    const auto rows = companies->dataArray();
    ASSERT_EQ(rows->size(), 2);
    // The casts check order and type together: index 0 is the membership record of the usual
    // company, index 1 the application record for company 77.
    EXPECT_EQ(recordCast<QZInModel>(variantRecord(rows->at(0)))->qz_id(), kCompany);
    EXPECT_EQ(recordCast<QZApplyModel>(variantRecord(rows->at(1)))->qz_id(), QStringLiteral("77"));
    // The same list object as the settings hold.
    EXPECT_EQ(rows, settings->h_array());
}

// The salesperson belongs to two companies here, yet only the first section may show, because the
// list that would tell the screen about the second company is refused.
TEST_F(SettingsScreen, AFailedRefreshStillShowsTheFirstSectionAndEndsTheHud)
{
    platform.addCompany(QStringLiteral("77"), QStringLiteral("远山物流"));
    platform.addMembership(kSalesperson, QStringLiteral("77"));
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(waitForSummaries(2));
    // Scripted after the tab has loaded its summaries, so that the failure meets the request
    // started by setUp() and not one made earlier.
    platform.failNext(QString::fromLatin1(kCompanyListPath), 50000, QStringLiteral("服务繁忙"));
    me->setUp();
    auto* settings = meTopIs<ZQSettingViewController>();
    ASSERT_NE(settings, nullptr);
    // The request path's own self-closing notice.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("服务繁忙"); }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(settings->sections(), Sections{kFirst});
    // Looked for only after the notice has come up, when the request is known to have failed; the
    // wait text must not outlive it.
    EXPECT_EQ(driver.findByText(QStringLiteral("正在加载...")), nullptr);
}

// The guide opened from the settings must behave as a visit: leaving it returns to the same screen
// and changes nothing about the session.
TEST_F(SettingsScreen, TheGuideOpensAgainAndLeavesBackToTheSettings)
{
    ZQSettingViewController* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    // The root controller and the spy are taken before the guide opens, so that the checks at the
    // end can show that neither a new root nor a loginOrLogout notification came from leaving it.
    UIViewController* root = UIApplication::sharedApplication().rootViewController();
    NotificationSpy loginOrLogout(QStringLiteral("loginOrLogout"));
    ASSERT_TRUE(tapRow(QStringLiteral("欢迎页")));
    ZQNewFeatureViewController* guide = nullptr;
    // The guide is presented, not pushed, so it is found through the presenting screen. The cast
    // gives null for no controller or one of another class, and the wait then goes on.
    ASSERT_TRUE(pumpUntil([&] {
        guide = qobject_cast<ZQNewFeatureViewController*>(settings->presentedViewController());
        return guide != nullptr;
    }));
    EXPECT_EQ(guide->newFeatureType(), 1);
    ASSERT_NE(guide->backButton(), nullptr);
    pump(400);
    ASSERT_TRUE(driver.tap(guide->backButton()));
    ASSERT_TRUE(pumpUntil([&] { return settings->presentedViewController() == nullptr; }));
    // Runs on a little after the guide has gone, so that a late notification would still be
    // counted.
    pump(200);
    EXPECT_EQ(loginOrLogout.count(), 0);
    EXPECT_EQ(UIApplication::sharedApplication().rootViewController(), root);
    EXPECT_EQ(meTop(), settings);
}

TEST_F(SettingsScreen, TheRowsOpenTheContactPageAndTheAccount)
{
    // Has to be set before the contact page opens, as the page shows this address as text.
    AppConfig::shared().setOverride("CRM_ROOT_WEBSITE", "https://www.corvane.example");
    ZQSettingViewController* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(tapRow(QStringLiteral("联系我们")));
    auto* contact = meTopIs<ZQContactUsViewController>();
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->navigationItem()->title(), QStringLiteral("联系我们"));
    // The settings made the bar opaque again as they went under.
    EXPECT_FALSE(meNavigation()->navigationBar()->isTranslucent());
    EXPECT_NE(driver.findByText(QStringLiteral("https://www.corvane.example")), nullptr);
    pump(300);
    ScreenDriver::screenshot(QStringLiteral("settings-contact.png"));
    ASSERT_TRUE(driver.back());
    // Going back must uncover the same settings object and not a new one; the next tap then works
    // on the original screen.
    ASSERT_EQ(meTopIs<ZQSettingViewController>(), settings);
    pump(400);
    ASSERT_TRUE(tapRow(QStringLiteral("账户保护")));
    EXPECT_NE(meTopIs<ZQAccountInfoViewController>(), nullptr);
}

TEST_F(SettingsScreen, CancellingTheLogoutKeepsTheSession)
{
    ZQSettingViewController* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    // Created after the sign-in, so only notifications posted from here on are counted.
    NotificationSpy loginOrLogout(QStringLiteral("loginOrLogout"));
    ASSERT_TRUE(driver.tap(QStringLiteral("退出登录")));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("确定要退出吗?"));
    EXPECT_EQ(driver.alertButtons(), (QStringList{"取消", "确定"}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // A notification that must not come cannot be waited for, so the test gives it 100 ms to
    // appear and then checks the count.
    pump(100);
    EXPECT_EQ(loginOrLogout.count(), 0);
    EXPECT_TRUE(TarnUserManager::shareUserManager().isLogin());
    // The stored "data" entry is one of the things the confirmed logout removes, so its presence
    // shows that cancelling did not start the clean-up.
    EXPECT_TRUE(UserDefaults::standard().contains(QStringLiteral("data")));
    EXPECT_EQ(meTop(), settings);
}

TEST_F(SettingsScreen, TheLogoutEndsTheWholeSessionAndShowsTheLogin)
{
    ZQSettingViewController* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    // The token and the customer list must exist beforehand; otherwise the checks for their
    // absence at the end would pass without the logout having done anything.
    ASSERT_FALSE(LoginService::getToken().isEmpty());
    // An empty result is enough, since the test asks only whether a list is stored and not what it
    // holds.
    ZQDBTool::saveCustomerList(std::make_shared<ZQCustomerResult>());
    ASSERT_NE(ZQDBTool::getCustomerList(), nullptr);
    NotificationSpy loginOrLogout(QStringLiteral("loginOrLogout"));
    ASSERT_TRUE(driver.tap(QStringLiteral("退出登录")));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(loginOrLogout.wait());
    EXPECT_EQ(loginOrLogout.count(), 1);
    // No further wait stands between the notification and these checks: the session data must be
    // gone once it has been received. Only the login screen is given extra time to appear.
    const UserDefaults& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.contains(QStringLiteral("data")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("qz_list")));
    EXPECT_FALSE(TarnUserManager::shareUserManager().isLogin());
    EXPECT_TRUE(TarnUserManager::shareUserManager().loginUserToken().isEmpty());
    EXPECT_TRUE(LoginService::getToken().isEmpty());
    EXPECT_FALSE(defaults.contains(QStringLiteral("KEY_KXN_ACCOUNT_SAVE")));
    EXPECT_EQ(ZQDBTool::getCustomerList(), nullptr);
    // The login screen sits inside a navigation controller that becomes the new root. Either cast
    // gives null until that has happened, which makes the condition false and keeps the loop
    // waiting.
    ASSERT_TRUE(pumpUntil([] {
        auto* navigation = qobject_cast<UINavigationController*>(UIApplication::sharedApplication().rootViewController());
        return navigation && qobject_cast<ZQLoginOrRegisterViewController*>(navigation->topViewController());
    }));
}

} // namespace
