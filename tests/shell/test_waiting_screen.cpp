// The waiting-for-approval screen as a user meets it: a pending application
// with its withdrawal and the refresh that signs in again, a refused one,
// and a member whose companies have not opened the CRM for him.
#include "WaitingScreenTest.h"

#include "foundation/NotificationCenter.h"
#include "shell/ZQJoinCompanyViewController.h"
#include "shell/ZQVerifyAndLoginViewController.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"

namespace {

constexpr const char* kPendingQzId = "61";
constexpr const char* kOtherQzId = "62";

// Sets up the platform and a stored session, shows the waiting screen with a status and follows
// its buttons. Two number series must be kept apart. The manager's login status is 0 for no
// company, 1 for a pending application, 2 for inside a company and 3 for no access. The screen's
// own status is 0 for pending, 1 for refused, and 2 for no access.
class WaitingScreen : public WaitingScreenTest {
protected:
    // A user without a company who has applied to kPendingQzId, with a
    // stored session (the root switch's status 1).
    void startPending()
    {
        // The manager's name and mobile number are filled in because the screen joins them into
        // one label.
        Model::Company company;
        company.qzId = QString::fromLatin1(kPendingQzId);
        company.name = QStringLiteral("云帆科技");
        company.adminName = QStringLiteral("李管理");
        company.adminMobile = QStringLiteral("13700000061");
        platform.addCompany(company);
        // The account and the company exist before the application that links them. The session is
        // stored last, without a company id, so that the manager's status reflects what was set
        // up.
        addAccount();
        platform.addApplication(phone(), company.qzId);
        storeSession(QString());
        ASSERT_EQ(manager().getLoginStatusShow(), 1U);
    }

    // A member of a company that has not opened the CRM for him (status 3).
    void startWithoutAccess()
    {
        // The call gives back the stored company, so the flag is changed on the platform's own
        // record, before the session is stored.
        platform.addCompany(QString::fromLatin1(kOtherQzId), QStringLiteral("青石贸易")).crmOpened = false;
        addAccount();
        platform.addMembership(phone(), QString::fromLatin1(kOtherQzId));
        storeSession(QString::fromLatin1(kOtherQzId));
        ASSERT_EQ(manager().getLoginStatusShow(), 3U);
    }

    // The screen as the root switch makes it: from its resource, the status
    // set at once, before the view exists.
    ZQJoinCompanyViewController* showWaiting(quint64 status)
    {
        // Made by its class from the registry. Failing to make it is recorded and null returned,
        // as a function with a result cannot use ASSERT.
        auto* screen = ResourceRegistry::shared().make<ZQJoinCompanyViewController>();
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        // The order matters: the status arrives while no panel exists yet, so the screen has to
        // remember it and apply it when the view loads.
        screen->setJoinStatu(status);
        return show(screen);
    }

    // Which panels show: withdrawal, refusal, call-manager, refresh.
    static QList<bool> panelsShown(ZQJoinCompanyViewController* screen)
    {
        return {ScreenDriver::isShown(screen->viewForCancelApply()), ScreenDriver::isShown(screen->viewForApplyRefuse()),
                ScreenDriver::isShown(screen->viewForCallManager()), ScreenDriver::isShown(screen->refreshView())};
    }
};

TEST_F(WaitingScreen, APendingApplicationShowsTheCompanyItsManagerAndRefresh)
{
    startPending();
    ZQJoinCompanyViewController* screen = showWaiting(0);
    ASSERT_NE(screen, nullptr);

    EXPECT_EQ(screen->title(), QStringLiteral("加入已创建的企业"));
    EXPECT_EQ(panelsShown(screen), (QList<bool>{true, false, false, true}));
    EXPECT_EQ(screen->applyCompany()->text(), QStringLiteral("云帆科技"));
    // The label is the name followed by the mobile number in brackets.
    EXPECT_EQ(screen->companyManager()->text(), QStringLiteral("李管理(13700000061)"));
    EXPECT_TRUE(driver.findByText(QStringLiteral("刷新")));
    EXPECT_TRUE(driver.findByText(QStringLiteral("退出登录")));
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    ScreenDriver::screenshot(QStringLiteral("shell-waiting.png"));
}

TEST_F(WaitingScreen, EachStatusShowsItsPanelsWhetherSetBeforeOrAfterLoading)
{
    startPending();
    struct Row {
        quint64 status;
        QList<bool> shown; // withdrawal, refusal, call-manager, refresh
    };
    // 7 is a status without a meaning of its own and falls to the call-manager panel, just as 2
    // does. Refresh goes with a pending application alone.
    const Row rows[] = {{0, {true, false, false, true}},
                        {1, {false, true, false, false}},
                        {2, {false, false, true, false}},
                        {7, {false, false, true, false}}};
    // A fresh screen for each status, set before the view is loaded.
    for (const Row& row : rows) {
        ZQJoinCompanyViewController* before = showWaiting(row.status);
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(panelsShown(before), row.shown) << "set before loading: " << row.status;
        if (row.status == 1)
            ScreenDriver::screenshot(QStringLiteral("shell-waiting-refused.png"));
    }
    ZQJoinCompanyViewController* screen = showWaiting(0);
    // Now one loaded screen runs through the same statuses. Besides showing its own panel, each
    // change has to hide the one of the status before.
    for (const Row& row : rows) {
        screen->setJoinStatu(row.status);
        EXPECT_EQ(panelsShown(screen), row.shown) << "set after loading: " << row.status;
    }
}

TEST_F(WaitingScreen, AMemberWithoutAccessSeesOnlyTheCallManagerNotice)
{
    startWithoutAccess();
    ZQJoinCompanyViewController* screen = showWaiting(2);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(panelsShown(screen), (QList<bool>{false, false, true, false}));
    EXPECT_FALSE(driver.findByText(QStringLiteral("刷新")));

    // Forgets the requests made so far, so that an empty log speaks about the tap alone.
    backend.clearLog();
    ASSERT_TRUE(driver.tap(QStringLiteral("我知道了")));
    ScreenDriver::pump(50);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(loginOrLogout.count(), 0);
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
    // The button acknowledges the notice and nothing more: no login or logout is announced, no
    // address is opened and the panel stays.
    EXPECT_EQ(panelsShown(screen), (QList<bool>{false, false, true, false}));
    ScreenDriver::screenshot(QStringLiteral("shell-waiting-no-access.png"));
}

TEST_F(WaitingScreen, LogoutEndsTheSessionAtOnceWithoutAQuestion)
{
    startPending();
    showWaiting(0);
    ASSERT_TRUE(driver.tap(QStringLiteral("退出登录")));
    // Checked straight after the tap without any wait, so the logout has to be complete within the
    // tap itself.
    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_FALSE(manager().isLogin());
    // The session stored under this key must be gone, or the next start would sign the user in
    // again.
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("data")));
    EXPECT_EQ(driver.topAlert(), nullptr);
    // Ending the session is a local matter and the server is not told.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(WaitingScreen, RefreshWhileStillPendingSignsInAgainAndAnnouncesIt)
{
    startPending();
    showWaiting(0);
    ASSERT_TRUE(driver.tap(QStringLiteral("刷新")));
    // The progress toast must show while the login is still under way, so it is looked for before
    // anything is waited for.
    EXPECT_TRUE(toastShowing(QStringLiteral("刷新中…")));
    ASSERT_TRUE(loginOrLogout.wait(1));
    settle();

    const RecordedRequest login = lastRequestTo(Model::kLoginWithDevicePath);
    // Refreshing is a complete login with the remembered user name and password; the user types
    // nothing.
    expectFields(login, {{"username", phone()}, {"password", QString::fromLatin1(kPassword)}});
    // Counted again after settling, so that a second announcement for the same refresh would be
    // noticed.
    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_EQ(manager().getLoginStatusShow(), 1U) << "the root switch shows this screen again";
    // The login issues a token, and the manager must hold the one that the platform now regards as
    // valid.
    EXPECT_EQ(manager().loginUserToken(), platform.tokenOf(phone()));
    EXPECT_FALSE(toastShowing(QStringLiteral("刷新中…")));
}

TEST_F(WaitingScreen, RefreshAfterTheApplicationWasAcceptedEntersTheCompany)
{
    startPending();
    showWaiting(0);
    // Accepted after the screen is up, so the screen still shows the application as pending until
    // the refresh fetches the new state.
    platform.acceptApplication(phone(), QString::fromLatin1(kPendingQzId));
    ASSERT_TRUE(driver.tap(QStringLiteral("刷新")));
    ASSERT_TRUE(loginOrLogout.wait(1));
    settle();
    EXPECT_EQ(loginOrLogout.count(), 1);
    // Status 2 means inside a company, and the login data must name the one that accepted.
    EXPECT_EQ(manager().getLoginStatusShow(), 2U);
    EXPECT_EQ(manager().getLoginData()->qz_id(), QString::fromLatin1(kPendingQzId));
}

TEST_F(WaitingScreen, RefreshOnANewDeviceWaitsForTheSmsCheckWithoutAnnouncingALogin)
{
    startPending();
    // From here the platform answers a login with the demand for a code instead of a finished
    // session.
    platform.setNewDeviceCheck(phone(), true);
    showWaiting(0);
    ASSERT_TRUE(driver.tap(QStringLiteral("刷新")));
    ASSERT_TRUE(settle());
    // Extra time after the reply, so that a count of zero is not just an announcement that has yet
    // to come.
    ScreenDriver::pump(50);

    EXPECT_EQ(requestsTo(Model::kLoginWithDevicePath).size(), 1);
    // The login is kept as pending until the code is confirmed, so it is neither announced nor
    // followed by a switch into a company.
    EXPECT_TRUE(manager().hasPendingLogin());
    EXPECT_TRUE(manager().clientDevice()->needVerifyCode());
    EXPECT_EQ(loginOrLogout.count(), 0);
    EXPECT_TRUE(requestsTo(Model::kSwitchSpacePath).isEmpty());
    EXPECT_FALSE(toastShowing(QStringLiteral("刷新中…")));

    // The new-device prompt leads to the code screen, above this one.
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("您在新的设备登录，为了保障您的账号安全，需要使用短信验证码确认"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确认")));
    // The prompt has to be answered first, and the code screen is then pushed, which takes a
    // moment.
    ASSERT_TRUE(pumpUntil([this] {
        return qobject_cast<ZQVerifyAndLoginViewController*>(navigation()->topViewController()) != nullptr;
    }));
    EXPECT_EQ(requestsTo(Model::kProtectionCodePath).size(), 1);
    // Even with the code screen open no login is announced, since no code has been entered.
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(WaitingScreen, AFailedRefreshLeavesTheScreenAsItWas)
{
    startPending();
    ZQJoinCompanyViewController* screen = showWaiting(0);
    // Scripts a refusal of the next request to this path, with the text that the alert must
    // repeat.
    platform.failNext(QString::fromLatin1(Model::kLoginWithDevicePath), Model::ScriptedError, QStringLiteral("服务繁忙"));
    ASSERT_TRUE(driver.tap(QStringLiteral("刷新")));
    ASSERT_TRUE(settle());
    ScreenDriver::pump(50);

    EXPECT_EQ(loginOrLogout.count(), 0);
    EXPECT_FALSE(toastShowing(QStringLiteral("刷新中…")));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("服务繁忙")); // shown by the request layer
    // The same screen object stays on top, ready for another try.
    EXPECT_EQ(navigation()->topViewController(), screen);
}

TEST_F(WaitingScreen, WithdrawingTheApplicationSignsInAgainWithoutIt)
{
    startPending();
    showWaiting(0);
    // Taken before the withdrawal because the login that follows may replace it, while the revoke
    // request must carry the token valid at that time.
    const QString token = manager().loginUserToken();
    ASSERT_TRUE(driver.tap(QStringLiteral("取消申请")));
    EXPECT_TRUE(toastShowing(QStringLiteral("取消申请…")));
    // The success toast comes first and the announcement of the new login after it, and both are
    // waited for in that order.
    ASSERT_TRUE(waitForToast(QStringLiteral("取消成功！")));
    ASSERT_TRUE(loginOrLogout.wait(1));
    settle();

    // The company list is asked once during the withdrawal. It tells the current state of the
    // application, which may have changed since the screen was shown.
    EXPECT_EQ(requestsTo(Model::kCompanyListPath).size(), 1);
    const RecordedRequest revoke = lastRequestTo(Model::kRevokeJoinPath);
    expectFields(revoke, {{"qzId", QString::fromLatin1(kPendingQzId)},
                          {"member_id", QString::fromLatin1(kMuid)},
                          {"access_token", token}});
    EXPECT_EQ(platform.application(phone(), QString::fromLatin1(kPendingQzId)), Model::Application::Withdrawn);
    // The withdrawal is followed by one new login, so that the manager's status comes from the
    // server: 0, no company and no application.
    EXPECT_EQ(requestsTo(Model::kLoginWithDevicePath).size(), 1);
    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_EQ(manager().getLoginStatusShow(), 0U) << "the root switch shows the add-to-company screen";
}

TEST_F(WaitingScreen, AWithdrawalOfAnAcceptedApplicationTellsSoAndMovesIntoTheCompany)
{
    startPending();
    showWaiting(0);
    // The acceptance comes after the screen was shown, so the user withdraws something that is no
    // longer pending.
    platform.acceptApplication(phone(), QString::fromLatin1(kPendingQzId));
    ASSERT_TRUE(driver.tap(QStringLiteral("取消申请")));
    // The wait is for any alert; its text and its single button are checked afterwards.
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("申请加入企业已通过，暂无法取消申请"));
    EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("好的")});
    EXPECT_TRUE(requestsTo(Model::kSwitchSpacePath).isEmpty()) << "only once the alert is read";

    ASSERT_TRUE(driver.answerAlert(QStringLiteral("好的")));
    ASSERT_TRUE(waitForToast(QStringLiteral("取消成功！")));
    ASSERT_TRUE(loginOrLogout.wait(1));
    settle();
    // Reading the alert leads into the company that accepted. The request to revoke is left out,
    // as there is nothing to withdraw any more.
    expectFields(lastRequestTo(Model::kSwitchSpacePath), {{"qzid", QString::fromLatin1(kPendingQzId)}});
    EXPECT_TRUE(requestsTo(Model::kRevokeJoinPath).isEmpty());
    EXPECT_EQ(manager().getLoginStatusShow(), 2U);
}

TEST_F(WaitingScreen, ARefusedApplicationIsToldEvenAfterTheRootSwitchReplacedTheScreen)
{
    startPending();
    // The screen is deleted in the middle of this test, so it is held by a guarded pointer that
    // can be asked whether it is still alive.
    QPointer<ZQJoinCompanyViewController> screen = showWaiting(0);
    platform.refuseApplication(phone(), QString::fromLatin1(kPendingQzId));
    // What the root switch does on "loginOrLogout": a new root, the old one released.
    QObject rootSwitch;
    // Runs within the announcement itself: the root is exchanged while the withdrawal is still
    // being dealt with, so what follows cannot rely on the screen.
    NotificationCenter::defaultCenter().addObserver(&rootSwitch, QStringLiteral("loginOrLogout"),
                                                    [this](const Notification&) {
                                                        window->setRootViewController(new UIViewController);
                                                    });
    ASSERT_TRUE(driver.tap(QStringLiteral("取消申请")));
    ASSERT_TRUE(pumpUntil([this] { return driver.alertTitle() == QStringLiteral("提醒"); }));
    // Delivers the pending deletion by hand, then makes sure that the screen is really gone while
    // the alert is still up. The alert must therefore not depend on it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(pumpUntil([&screen] { return screen.isNull(); }));

    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_EQ(driver.alertMessage(), QString::fromUtf8(TarnUserManager::kRefusedApplicationText));
    EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("知道了")});
    // Neither the progress toast nor the failure toast may be left over: a refusal is told by the
    // alert alone.
    EXPECT_FALSE(toastShowing(QStringLiteral("取消申请…")));
    EXPECT_FALSE(toastShowing(QStringLiteral("取消失败！")));
    EXPECT_TRUE(requestsTo(Model::kRevokeJoinPath).isEmpty());
    // With the refusal the application no longer counts, and the status is the one of a user
    // without a company.
    EXPECT_EQ(manager().getLoginStatusShow(), 0U);

    ASSERT_TRUE(driver.answerAlert(QStringLiteral("知道了")));
    ScreenDriver::pump(50);
    // Closing the alert announces nothing more and starts no login; the single announcement came
    // before.
    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_TRUE(requestsTo(Model::kLoginWithDevicePath).isEmpty());
}

TEST_F(WaitingScreen, AFailedWithdrawalSaysSoAndSignsNobodyIn)
{
    startPending();
    ZQJoinCompanyViewController* screen = showWaiting(0);
    // The revoke request itself fails here, so the steps before it succeed and the failure comes
    // at the last one.
    platform.failNext(QString::fromLatin1(Model::kRevokeJoinPath), Model::ScriptedError, QStringLiteral("撤回失败"));
    ASSERT_TRUE(driver.tap(QStringLiteral("取消申请")));
    ASSERT_TRUE(waitForToast(QStringLiteral("取消失败！")));
    settle();
    EXPECT_FALSE(toastShowing(QStringLiteral("取消申请…")));
    EXPECT_TRUE(requestsTo(Model::kLoginWithDevicePath).isEmpty());
    EXPECT_EQ(loginOrLogout.count(), 0);
    // The platform still has the application as pending, which is why the screen stays and the
    // user is not signed in anew.
    EXPECT_EQ(platform.application(phone(), QString::fromLatin1(kPendingQzId)), Model::Application::Pending);
    EXPECT_EQ(navigation()->topViewController(), screen);
}

} // namespace
