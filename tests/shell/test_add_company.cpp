// The add-to-company screen as a person uses it: the paged company search,
// the empty state, the search bar, the join and registration steps and the
// sign-in that ends them, against the account platform over real HTTP.
#include "CompanyScreenTest.h"
#include "ScreenDriverTables.h"
#include "records/ZQCompanyResultAndParamer.h"
#include "shell/ZQAddToCompanyViewController.h"
#include "shell/ZQCompanyTool.h"
#include "shell/ZQCreateNewCompanyViewController.h"
#include "shell/ZQJoinCompanyViewController.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshFooter.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using Screen = ZQAddToCompanyViewController;
namespace Tables = ScreenDriverTables;

// Drives the add-to-company screen against the fake platform. A test first starts a session or a
// registration, then puts companies on the platform, and only then calls open(), so that the first
// search already finds them. `screen` is null until open() has run, and table(), footer(), rows(),
// emptyStateShown() and rowSelected() all read through it, so none of them can be called earlier.
// tapCompany() leaves its alert open for the test to read, while confirmJoin() answers it and
// returns with the join still under way.
class AddCompany : public CompanyScreenTest {
protected:
    // `count` companies "企业01"…, each with its manager "管理人01"…; ids from 100.
    void addCompanies(int count, bool invitationOnly = false)
    {
        for (int i = 1; i <= count; ++i) {
            Model::Company company;
            // Ids and names go on from earlier calls: with companyCount_ at 0 the first company
            // gets 99 + 1 + 0 = 100 and the name 企业01; after a batch of three the next one gets
            // 103 and 企业04.
            company.qzId = QString::number(99 + i + companyCount_);
            company.name = QStringLiteral("企业%1").arg(i + companyCount_, 2, 10, QLatin1Char('0'));
            company.adminName = QStringLiteral("管理人%1").arg(i + companyCount_, 2, 10, QLatin1Char('0'));
            company.invitationOnly = invitationOnly;
            platform.addCompany(company);
        }
        // Raised only after the loop, because each pass adds the old value to `i`.
        companyCount_ += count;
    }

    // Shows the screen and waits for its first page.
    Screen* open()
    {
        screen = show(new Screen);
        // EXPECT instead of ASSERT, since a fatal assertion needs a function that returns void and
        // this one returns the screen.
        EXPECT_TRUE(backend.waitForRequest(QString::fromLatin1(Model::kCompanySearchPath)));
        EXPECT_TRUE(settle());
        return screen;
    }

    UITableView* table() const { return screen->tableView(); }
    RefreshFooter* footer() const { return table()->refreshFooter(); }
    int rows() const { return table()->numberOfRowsInSection(0); }
    bool emptyStateShown() const
    {
        // Both parts are needed: the view has to be the table's background and also be visible, as
        // a hidden background view would meet the first part alone.
        return table()->backgroundView() == screen->iNothingView() && ScreenDriver::isShown(screen->iNothingView());
    }
    // Taps the row showing `name` and waits for the alert it opens.
    void tapCompany(const QString& name)
    {
        // A fatal failure here leaves only this helper; the calling test goes on with its next
        // line.
        ASSERT_TRUE(Tables::tapRow(driver, table(), name)) << name.toStdString();
        ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
    }
    // Taps the company and confirms the join.
    void confirmJoin(const QString& name)
    {
        tapCompany(name);
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    }
    // Read after an alert has closed, to check that the tap left no row selected.
    bool rowSelected() const { return table()->indexPathForSelectedRow().has_value(); }

    Screen* screen = nullptr;
    int companyCount_ = 0;
};

TEST_F(AddCompany, FirstPageIsAskedForOnShowAndListsTheCompanies)
{
    startLoggedIn();
    addCompanies(3);
    open();

    EXPECT_EQ(screen->title(), QStringLiteral("加入已创建企业"));
    const RecordedRequest sent = lastRequestTo(Model::kCompanySearchPath);
    expectFields(sent, {{"page", "1"}, {"count", "25"}, {"fromType", "3"}, {"keyword", ""}});
    ASSERT_EQ(rows(), 3);
    EXPECT_TRUE(driver.findByText(QStringLiteral("企业02")));
    EXPECT_TRUE(driver.findByText(QStringLiteral("企业管理人：管理人02")));
    // Three companies are fewer than the 25 asked for, so the screen takes the reply as the last
    // page.
    EXPECT_TRUE(footer()->isNoMoreData());
    EXPECT_FALSE(emptyStateShown());
    EXPECT_TRUE(driver.findByText(QStringLiteral("创建新企业")));
    EXPECT_TRUE(driver.findByText(QStringLiteral("扫码加入企业")));
    ScreenDriver::screenshot(QStringLiteral("shell-add-company.png"));
}

// Number of companies on the platform, and whether the footer must mark the end of the list after
// the first page.
struct PageCase {
    int companies;
    bool noMoreData;
};

class AddCompanyPageSize : public AddCompany, public ::testing::WithParamInterface<PageCase> {};

TEST_P(AddCompanyPageSize, OnlyAFullPageOffersMore)
{
    startLoggedIn();
    addCompanies(GetParam().companies);
    open();
    EXPECT_EQ(rows(), GetParam().companies);
    EXPECT_EQ(footer()->isNoMoreData(), GetParam().noMoreData);
    EXPECT_FALSE(footer()->isHidden());
}

// Exactly 25 companies fill the page, so the screen still offers more although none are left; it
// judges by the page size alone. With 24 or 1 the page falls short and the list ends.
INSTANTIATE_TEST_SUITE_P(AddCompany, AddCompanyPageSize,
                         ::testing::Values(PageCase{25, false}, PageCase{24, true}, PageCase{1, true}));

// Thirty companies make a first page of 25 and a second of 5. The retry shows why the counter must
// wait for the reply: raised on sending, it would make the second attempt ask for page 3, and
// companies 26 to 30 would be skipped.
TEST_F(AddCompany, LoadingMoreAppendsTheNextPageAndAdvancesOnlyOnItsReply)
{
    startLoggedIn();
    addCompanies(30);
    open();
    ASSERT_EQ(rows(), 25);
    ASSERT_FALSE(footer()->isNoMoreData());

    // A failed next page keeps the rows and the page counter.
    platform.failNext(QString::fromLatin1(Model::kCompanySearchPath));
    ASSERT_TRUE(Tables::loadMore(driver, table()));
    ASSERT_TRUE(settle());
    expectFields(lastRequestTo(Model::kCompanySearchPath), {{"page", "2"}, {"count", "25"}});
    EXPECT_EQ(rows(), 25);
    EXPECT_EQ(screen->currentPage, 1);
    EXPECT_FALSE(footer()->isRefreshing());
    // Takes down whatever the failure put up, so that the second attempt starts from the bare
    // list.
    UIPresenter::sharePresenter().dismissAllForTesting();

    // Trying again asks for the same page, which then arrives.
    ASSERT_TRUE(Tables::loadMore(driver, table()));
    ASSERT_TRUE(settle());
    expectFields(lastRequestTo(Model::kCompanySearchPath), {{"page", "2"}, {"count", "25"}});
    EXPECT_EQ(rows(), 30);
    EXPECT_EQ(screen->currentPage, 2);
    // The second page brought 5 of 25, which ends the list just as a short first page does.
    EXPECT_TRUE(footer()->isNoMoreData());
    EXPECT_TRUE(Tables::findRowShowing(table(), QStringLiteral("企业30")));
}

TEST_F(AddCompany, AnEmptyReplyShowsTheEmptyStateUntilCompaniesArrive)
{
    startLoggedIn();
    open();
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(emptyStateShown());
    // With no rows the footer is hidden altogether; with one company or more it stays visible and
    // only its end mark changes.
    EXPECT_TRUE(footer()->isHidden());
    EXPECT_EQ(screen->iNothingView()->backgroundColor(), QColor(0xef, 0xee, 0xf4));
    const QRectF picture = screen->iNothingView()->iMageView()->frame();
    // The picture sits halfway down the view, whatever the view's height; its horizontal centre is
    // the fixed 160.
    EXPECT_EQ(picture.center(), QPointF(160, screen->iNothingView()->frame().height() / 2));
    EXPECT_FALSE(screen->iNothingView()->iMageView()->image().isNull());

    addCompanies(2);
    // The companies were added with the screen already open, so they appear only once the pull has
    // sent a new search.
    ASSERT_TRUE(Tables::pullToRefresh(driver, table()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(table()->backgroundView(), nullptr);
    EXPECT_FALSE(footer()->isHidden());
}

TEST_F(AddCompany, SearchingSendsTheKeywordFromTheFirstPage)
{
    startLoggedIn();
    addCompanies(3);
    // The id 7 lies below the range from 100 that addCompanies() hands out, so the two ways of
    // adding companies cannot clash.
    platform.addCompany(QStringLiteral("7"), QStringLiteral("星河科技"));
    open();
    UISearchBar* bar = screen->searchBar();
    ASSERT_TRUE(driver.type(bar->searchField(), QStringLiteral("星河")));
    EXPECT_TRUE(bar->showsCancelButton());
    ASSERT_TRUE(driver.pressReturn(bar->searchField()));
    ASSERT_TRUE(settle());

    expectFields(lastRequestTo(Model::kCompanySearchPath),
                 {{"page", "1"}, {"count", "25"}, {"fromType", "3"}, {"keyword", "星河"}});
    ASSERT_EQ(rows(), 1);
    EXPECT_TRUE(driver.findByText(QStringLiteral("星河科技")));
    // The search puts the cancel button away but keeps the focus, unlike an empty search, which
    // gives up both.
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_TRUE(bar->isFirstResponder()) << "the keyboard stays up after a search";
}

TEST_F(AddCompany, AnEmptySearchSendsNothingAndClosesTheKeyboard)
{
    startLoggedIn();
    addCompanies(2);
    open();
    // Opening the screen has already sent a search, so the test compares with this count and not
    // with zero.
    const int before = requestCount(Model::kCompanySearchPath);
    UISearchBar* bar = screen->searchBar();
    ASSERT_TRUE(driver.tap(bar->searchField()));
    ASSERT_TRUE(bar->isFirstResponder());
    ASSERT_TRUE(driver.pressReturn(bar->searchField()));
    // A request that must not come cannot be waited for, so the event loop runs for a while before
    // the count is read again.
    pump(100);
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestCount(Model::kCompanySearchPath), before);
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_EQ(rows(), 2);
}

TEST_F(AddCompany, CancellingASearchEmptiesTheListWithoutARequest)
{
    startLoggedIn();
    addCompanies(2);
    open();
    UISearchBar* bar = screen->searchBar();
    ASSERT_TRUE(driver.type(bar->searchField(), QStringLiteral("企业")));
    // Counted after the typing, so that only a request caused by the cancel button would change
    // the result.
    const int before = requestCount(Model::kCompanySearchPath);
    ASSERT_TRUE(driver.tap(bar->cancelButton()));
    pump(100);
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestCount(Model::kCompanySearchPath), before);
    EXPECT_TRUE(bar->text().isEmpty());
    // Both companies are still on the platform; the rows go because the screen clears its own
    // list, not because a search found nothing.
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(emptyStateShown());
    EXPECT_TRUE(footer()->isHidden());
    EXPECT_FALSE(bar->showsCancelButton());
}

TEST_F(AddCompany, AnInvitationOnlyCompanyIsNotJoined)
{
    startLoggedIn();
    addCompanies(1, /*invitationOnly=*/true);
    open();
    tapCompany(QStringLiteral("企业01"));
    const AlertShown alert = frontAlert();
    EXPECT_EQ(alert.title, QStringLiteral("提醒"));
    EXPECT_EQ(alert.message, QStringLiteral("该企业只允许邀请加入！"));
    EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("知道了")});
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("知道了")));
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestCount(Model::kJoinCompanyPath), 0);
    EXPECT_FALSE(rowSelected());
}

TEST_F(AddCompany, AMissingJoinFlagCountsAsInvitationOnly)
{
    startLoggedIn();
    // The platform's handlers go in first, so that the handler set next is the one that answers
    // the company search.
    installPlatform();
    backend.onPost(QString::fromLatin1(ZQCompanyTool::kCompanyListPath), [](const RecordedRequest&) {
        return FakeBackend::accountReply(
            0, QString(), {{"data", QJsonArray{QJsonObject{{"companyId", "5"}, {"companyName", "无标记企业"}}}}});
    });
    open();
    tapCompany(QStringLiteral("无标记企业"));
    EXPECT_EQ(frontAlert().message, QStringLiteral("该企业只允许邀请加入！"));
}

TEST_F(AddCompany, CancellingTheConfirmationSendsNothing)
{
    startLoggedIn();
    addCompanies(1);
    open();
    tapCompany(QStringLiteral("企业01"));
    const AlertShown alert = frontAlert();
    EXPECT_EQ(alert.title, QStringLiteral("确认加入该企业吗？"));
    EXPECT_TRUE(alert.message.isEmpty());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestCount(Model::kJoinCompanyPath), 0);
    EXPECT_FALSE(rowSelected());
}

TEST_F(AddCompany, LoggedInJoinAppliesThenRefreshesTheListAndSwitchesRoot)
{
    startLoggedIn();
    addCompanies(2);
    open();
    confirmJoin(QStringLiteral("企业02"));
    ASSERT_TRUE(loginOrLogout.wait());
    ASSERT_TRUE(settle());

    // 企业02 is the second company added, hence the id 101. With a session the token identifies the
    // person, so the phone is left out; a registration does the reverse.
    expectFields(lastRequestTo(Model::kJoinCompanyPath),
                 {{"companyId", "101"}, {"fromType", "3"}, {"token", sessionToken}});
    EXPECT_FALSE(lastRequestTo(Model::kJoinCompanyPath).field("phone"));
    EXPECT_EQ(platform.application(kPhone, "101"), Model::Application::Pending);
    // The list is fetched once after the join, which is how the new application gets into the
    // stored list that getLoginStatusShow() reads below.
    EXPECT_EQ(requestCount(Model::kCompanyListPath), 1);
    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_EQ(manager().getLoginStatusShow(), 1u) << "the stored list holds the application";
    EXPECT_FALSE(rowSelected());
}

TEST_F(AddCompany, RegistrationJoinsThenSignsInWithTheTypedAccount)
{
    startRegistering();
    addCompanies(1);
    open();
    confirmJoin(QStringLiteral("企业01"));
    ASSERT_TRUE(loginOrLogout.wait());
    ASSERT_TRUE(settle());

    // No account exists yet, so the join request itself carries the name, password and phone and
    // creates the user along with the application. The sign-in that follows can succeed only after
    // that.
    expectFields(lastRequestTo(Model::kJoinCompanyPath), {{"realName", QString::fromUtf8(kName)},
                                                          {"password", kPassword},
                                                          {"phone", kPhone},
                                                          {"companyId", "100"},
                                                          {"fromType", "3"}});
    EXPECT_FALSE(lastRequestTo(Model::kJoinCompanyPath).field("token"));
    expectFields(lastRequestTo(Model::kLoginWithDevicePath), {{"username", kPhone}, {"password", kPassword}});
    EXPECT_TRUE(platform.hasUser(kPhone));
    EXPECT_EQ(platform.application(kPhone, "100"), Model::Application::Pending);
    EXPECT_TRUE(manager().isLogin());
    EXPECT_EQ(loginOrLogout.count(), 1);
}

// `label` becomes the test's name, `loggedIn` chooses between a session and a registration, and
// `toast` is a text the failure message must contain.
struct JoinFailureCase {
    const char* label;
    bool loggedIn;
    const char* toast;
};

class AddCompanyJoinFailure : public AddCompany, public ::testing::WithParamInterface<JoinFailureCase> {};

TEST_P(AddCompanyJoinFailure, ToastsAndGoesNoFurther)
{
    const JoinFailureCase& c = GetParam();
    if (c.loggedIn)
        startLoggedIn();
    else
        startRegistering();
    addCompanies(1);
    open();
    platform.failNext(QString::fromLatin1(Model::kJoinCompanyPath));
    confirmJoin(QStringLiteral("企业01"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QString::fromUtf8(c.toast)); }))
        << driver.toastText().toStdString();
    // These are the next steps of the two flows: the list request follows a join with a session,
    // the sign-in follows a registration. Neither may happen after a failed join, and no root
    // switch may be announced.
    EXPECT_EQ(requestCount(Model::kCompanyListPath), 0);
    EXPECT_EQ(requestCount(Model::kLoginWithDevicePath), 0);
    EXPECT_EQ(loginOrLogout.count(), 0);
    // The failure changes nothing about the session: a person who was logged in stays so, and a
    // registering one is not signed in.
    EXPECT_EQ(manager().isLogin(), c.loggedIn);
    EXPECT_EQ(rows(), 1);
}

INSTANTIATE_TEST_SUITE_P(AddCompany, AddCompanyJoinFailure,
                         ::testing::Values(JoinFailureCase{"loggedIn", true, "加入失败！"},
                                           JoinFailureCase{"registering", false, "注册失败！"}),
                         [](const ::testing::TestParamInfo<JoinFailureCase>& info) {
                             // Google Test accepts only letters, digits and underscores here, so
                             // the label has to keep to them.
                             return std::string(info.param.label);
                         });

TEST_F(AddCompany, ANewDeviceCheckAfterRegistrationPostsNothing)
{
    startRegistering();
    addCompanies(1);
    open();
    // The application is stored for company 100, the id that addCompanies(1) gave to the row
    // tapped below.
    registerWithProtection(Model::kJoinCompanyPath,
                           [this] { platform.addApplication(QString::fromLatin1(kPhone), QStringLiteral("100")); });
    confirmJoin(QStringLiteral("企业01"));
    expectHeldForDeviceCheck();
}

class AddCompanyLogout : public AddCompany, public ::testing::WithParamInterface<bool> {};

TEST_P(AddCompanyLogout, LogoutIsOfferedOnlyWithASession)
{
    const bool loggedIn = GetParam();
    if (loggedIn)
        startLoggedIn();
    else
        startRegistering();
    open();
    EXPECT_EQ(driver.findByText(QStringLiteral("退出登录")) != nullptr, loggedIn);
    // Without a session there is no button to tap, so that case is complete here.
    if (!loggedIn)
        return;
    ASSERT_TRUE(driver.tap(QStringLiteral("退出登录")));
    EXPECT_TRUE(loginOrLogout.wait());
    EXPECT_FALSE(manager().isLogin());
}

INSTANTIATE_TEST_SUITE_P(AddCompany, AddCompanyLogout, ::testing::Bool());

TEST_F(AddCompany, TheButtonsBelowTheListOpenTheCreateAndScanScreens)
{
    startLoggedIn();
    open();
    struct Case {
        const char* button;
        const char* screenClass;
    };
    // Each round pushes one screen and pops it again, because the next button belongs to the list
    // at the bottom of the stack.
    for (const Case& c : {Case{"创建新企业", "ZQCreateNewCompanyViewController"},
                          Case{"扫码加入企业", "ZQScanningViewController"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(driver.tap(QString::fromUtf8(c.button)));
        ASSERT_TRUE(pumpUntil([&] { return navigation()->viewControllers().size() == 2; }));
        // inherits() compares class names through the meta-object, so the scanning screen's header
        // is not needed here.
        EXPECT_TRUE(navigation()->topViewController()->inherits(c.screenClass));
        navigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return navigation()->viewControllers().size() == 1; }));
    }
}

// --- The sign-in the company screens share -----------------------------------------------------

// A sign-in whose reply carries no login data fails; its reason, a toast by
// the time the screen's failure block runs, stays for the person to read,
// while the screen's own progress panel goes.
class CompanySignIn : public CompanyScreenTest {
protected:
    // The template parameter hides the file-wide alias `Screen`. Callers name the type themselves,
    // since it cannot be deduced from a lambda passed as a std::function.
    template <class Screen>
    void expectTheReasonStays(Screen* screen, const std::function<void(Screen*)>& signIn, const QString& progress)
    {
        startRegistering();
        show(screen);
        pump(50);
        ASSERT_TRUE(settle());
        // Set once the screen has settled, so that only the sign-in started below gets this reply.
        // Its code 0 reports success, yet it has no login data, which is the case under test.
        backend.onPost(QString::fromLatin1(Model::kLoginWithDevicePath),
                       FakeBackend::accountReply(0, QStringLiteral("ok")));
        signIn(screen);
        EXPECT_TRUE(waitForToast(QStringLiteral("登录失败，请重试")));
        // Checked after the reason has appeared, so the progress panel must be gone while the
        // reason still shows.
        EXPECT_FALSE(toastShowing(progress));
        EXPECT_FALSE(manager().isLogin());
        EXPECT_EQ(loginOrLogout.count(), 0);
    }
};

TEST_F(CompanySignIn, TheReasonStaysOnTheCompanyList)
{
    expectTheReasonStays<ZQAddToCompanyViewController>(
        new ZQAddToCompanyViewController, [](auto* screen) { screen->login(); }, QStringLiteral("登录中…"));
}

TEST_F(CompanySignIn, TheReasonStaysOnTheCreateScreen)
{
    expectTheReasonStays<ZQCreateNewCompanyViewController>(
        new ZQCreateNewCompanyViewController, [](auto* screen) { screen->login(); }, QStringLiteral("登录中…"));
}

TEST_F(CompanySignIn, TheReasonStaysOnTheWaitingScreen)
{
    // This screen signs in through refreshProgress() and not login(), so its progress text differs
    // from that of the other two.
    expectTheReasonStays<ZQJoinCompanyViewController>(
        new ZQJoinCompanyViewController, [](auto* screen) { screen->refreshProgress(); }, QStringLiteral("刷新中…"));
}

} // namespace
