// The entry screen and the password login, used as a person does against the
// account platform of the fake back end.
#include "ShellFlow.h"
#include "foundation/UserDefaults.h"
#include "server/TarnUserManager.h"
#include "shell/LoginFieldCell.h"
#include "shell/ZQAddToCompanyViewController.h"
#include "shell/ZQLoginOrRegisterViewController.h"
#include "shell/ZQLoginViewController.h"
#include "shell/ZQNavigationController.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UINavigationBar.h"
#include "ui/UIPresenter.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

#include <gtest/gtest.h>

namespace {

using Model = AccountPlatformModel;

const QString kPhone = QStringLiteral("13800000001");
const QString kPassword = QStringLiteral("Pw-Secret-4242");

UserDefaults& defaults() { return UserDefaults::standard(); }

class LoginScreen : public ShellFlow {
protected:
    void SetUp() override
    {
        // The base fixture is set up first because the lines below fill its platform. The company
        // and the user exist before the membership that links them, and the messaging model is
        // installed on the same platform and back end.
        ShellFlow::SetUp();
        platform.addCompany(QStringLiteral("42"), QStringLiteral("星河科技"));
        platform.addUser(kPhone, kPassword, QStringLiteral("张三"));
        platform.addMembership(kPhone, QStringLiteral("42"));
        im.installWith(platform, backend);
    }

    // The entry screen as the root switch shows it.
    ZQLoginOrRegisterViewController* showEntry()
    {
        auto* entry = ResourceRegistry::shared().make<ZQLoginOrRegisterViewController>();
        EXPECT_NE(entry, nullptr);
        showInNavigation(entry);
        return entry;
    }
    // The entry screen, then its "登录".
    ZQLoginViewController* openLogin()
    {
        showEntry();
        // Going through the visible button leaves the entry screen below the login in the stack,
        // which the back item and the expected depths in later tests rely on.
        EXPECT_TRUE(driver.tap(QStringLiteral("登录")));
        ZQLoginViewController* login = waitForTop<ZQLoginViewController>();
        EXPECT_NE(login, nullptr);
        // Let the rows slide in.
        ScreenDriver::pump(50);
        return login;
    }
    UITextField* phoneField() const
    {
        // Looked up by tag on each call, so the result belongs to the screen shown now. It is null
        // when the tagged view is not a text field.
        return qobject_cast<UITextField*>(driver.findByTag(LoginFieldCell::kUserNameFieldTag));
    }
    UITextField* passwordField() const
    {
        return qobject_cast<UITextField*>(driver.findByTag(LoginFieldCell::kPasswordFieldTag));
    }
    // Types both fields (an empty text leaves a field empty) and taps the footer's "登录".
    void submit(const QString& phone, const QString& password)
    {
        // The form opens with the last typed number, so the phone is cleared before typing. The
        // password field is not cleared here: a test that submits twice on one screen has to empty
        // it itself.
        phoneField()->setText(QString());
        if (!phone.isEmpty()) {
            ASSERT_TRUE(driver.type(phoneField(), phone));
        }
        if (!password.isEmpty()) {
            ASSERT_TRUE(driver.type(passwordField(), password));
        }
        // The entry screen's own "登录" lies under the pushed screen.
        ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("登录"))));
    }
    // The user's first company, where a login lands, has not opened the CRM;
    // the company choice then moves to the one that has.
    void landInACompanyWithoutTheCrm()
    {
        // Membership order decides which company comes first. Company 42 is taken out and added
        // again after 41, so the order becomes 41, 42 and a login lands in 41.
        platform.addCompany(QStringLiteral("41"), QStringLiteral("旧公司")).crmOpened = false;
        platform.removeMembership(kPhone, QStringLiteral("42"));
        platform.addMembership(kPhone, QStringLiteral("41"));
        platform.addMembership(kPhone, QStringLiteral("42"));
    }
    // Counts the login requests that have reached the fake back end so far; 0 proves that a form
    // was stopped before sending.
    int loginRequests() const { return backend.requestsTo(QString::fromLatin1(Model::kLoginWithDevicePath)).size(); }
    static QString alertShown()
    {
        // Without an alert the result is a null string, so callers can wait until it is no longer
        // empty.
        UIPresentable* alert = UIPresenter::sharePresenter().top(UIPresentable::Kind::Alert);
        return alert ? alert->presentedMessage() : QString();
    }
};

// --- The entry screen -----------------------------------------------------------------------

TEST_F(LoginScreen, TheEntryOffersTheWaysInUnderAHiddenBar)
{
    ZQLoginOrRegisterViewController* entry = showEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(navigation()->isNavigationBarHidden());
    for (const char* title : {"登录", "注册", "体验"})
        EXPECT_NE(driver.findControlByText(QString::fromUtf8(title)), nullptr) << title;
    // The control exists, and the entry can open its screen by a direct call, but a user must not
    // see it.
    EXPECT_FALSE(ScreenDriver::isShown(entry->testViewButton()));
    ScreenDriver::screenshot(QStringLiteral("shell-login-entry.png"));

    ASSERT_TRUE(driver.tap(QStringLiteral("登录")));
    ASSERT_NE(waitForTop<ZQLoginViewController>(), nullptr);
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    EXPECT_EQ(topScreen()->title(), QStringLiteral("登录"));

    // Back on the entry screen the bar hides again.
    ASSERT_TRUE(tapBackItem());
    ASSERT_NE(waitForTop<ZQLoginOrRegisterViewController>(), nullptr);
    EXPECT_TRUE(navigation()->isNavigationBarHidden());
}

TEST_F(LoginScreen, TheEntryOpensTheScreensItNames)
{
    struct Row {
        const char* resource;
        std::function<void(ZQLoginOrRegisterViewController*)> act;
    };
    const QList<Row> rows{
        {"ZQRegisterViewController", [this](auto*) { driver.tap(QStringLiteral("注册")); }},
        {"ZQSimulatExpeienceViewController", [this](auto*) { driver.tap(QStringLiteral("体验")); }},
        // A developers' entry without a visible button.
        {"ZQAddToCompanyViewController", [](ZQLoginOrRegisterViewController* entry) { entry->pushToTestView(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.resource);
        // Each row gets a fresh entry in a fresh stack, so a depth of 2 means exactly one push by
        // this row's action.
        ZQLoginOrRegisterViewController* entry = showEntry();
        row.act(entry);
        ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return navigation()->viewControllers().size() == 2; }));
        // The run-time class name is compared, so a subclass or another screen of the same base
        // would not pass.
        EXPECT_STREQ(topScreen()->metaObject()->className(), row.resource);
    }
}

// One stored value of the registration flag and whether the entry screen must open the
// registration for it.
struct ChangeRegisterRow {
    const char* name;
    QVariant value; // invalid: not stored
    bool opensRegistration;
};

class EntryStart : public LoginScreen, public ::testing::WithParamInterface<ChangeRegisterRow> {};

TEST_P(EntryStart, OpensTheRegistrationAtOnceOnlyForOne)
{
    const ChangeRegisterRow& row = GetParam();
    if (row.value.isValid())
        defaults().setObject(QStringLiteral("changRegisterVC"), row.value);
    // Stored for all rows, so that the check below can tell a removed flag from one that was not
    // there.
    defaults().setObject(QStringLiteral("simulateExpeience"), QStringLiteral("1"));
    showEntry();
    ScreenDriver::pump(20);

    // Opening the registration uses up both flags. With "1" both are gone afterwards; with "0"
    // both remain; with no stored value the first is absent anyway and only "simulateExpeience"
    // remains.
    EXPECT_EQ(defaults().contains(QStringLiteral("changRegisterVC")), !row.opensRegistration && row.value.isValid());
    EXPECT_EQ(defaults().contains(QStringLiteral("simulateExpeience")), !row.opensRegistration);
    const int expectedDepth = row.opensRegistration ? 2 : 1;
    // A depth of 1 is already true at the start, so for those rows it is the pump above that gives
    // an unwanted push time to happen.
    ASSERT_TRUE(ScreenDriver::pumpUntil(
        [this, expectedDepth] { return navigation()->viewControllers().size() == expectedDepth; }));
    if (expectedDepth == 2) {
        EXPECT_STREQ(topScreen()->metaObject()->className(), "ZQRegisterViewController");
    }
}

// Text "1" and number 1 both open the registration, while 0, 2 and text that is no number do not.
// The row names become test name suffixes, so they must be unique and stay alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryStart,
    ::testing::Values(ChangeRegisterRow{"TextOne", QStringLiteral("1"), true},
                      ChangeRegisterRow{"NumberOne", 1, true},
                      ChangeRegisterRow{"Absent", QVariant(), false},
                      ChangeRegisterRow{"Zero", QStringLiteral("0"), false},
                      ChangeRegisterRow{"Two", QStringLiteral("2"), false},
                      ChangeRegisterRow{"NotANumber", QStringLiteral("yes"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The login form --------------------------------------------------------------------------

TEST_F(LoginScreen, OpensWithTheLastTypedNumberAndNoPassword)
{
    // Both values are stored, so an empty password field shows that the form leaves the stored
    // password out, not that there was none.
    manager().setUserInputPhone(kPhone);
    manager().setUserInputPassword(kPassword);
    ZQLoginViewController* login = openLogin();
    ASSERT_NE(login, nullptr);
    ASSERT_NE(phoneField(), nullptr);
    ASSERT_NE(passwordField(), nullptr);
    EXPECT_EQ(login->mobile(), phoneField());
    EXPECT_EQ(login->password(), passwordField());
    EXPECT_EQ(phoneField()->text(), kPhone);
    EXPECT_TRUE(passwordField()->text().isEmpty());
    EXPECT_TRUE(passwordField()->isSecureTextEntry());
    EXPECT_EQ(login->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(login->tableView()->isScrollEnabled());
    EXPECT_NE(driver.findControlByText(QStringLiteral("忘记密码？")), nullptr);
    ScreenDriver::screenshot(QStringLiteral("shell-login.png"));
}

TEST_F(LoginScreen, AFailedAttemptIsShownAgainNextTime)
{
    openLogin();
    submit(kPhone, QStringLiteral("wrong"));
    ASSERT_TRUE(settle());
    // The failed login leaves its alert up; it is cleared before the test goes on to the back
    // item.
    UIPresenter::sharePresenter().dismissAllForTesting();
    ASSERT_TRUE(tapBackItem());
    ASSERT_NE(waitForTop<ZQLoginOrRegisterViewController>(), nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("登录")));
    ASSERT_NE(waitForTop<ZQLoginViewController>(), nullptr);
    // Going back removed the first login screen, so the number shown here comes from what the
    // failed attempt stored. The password is not brought back.
    EXPECT_EQ(phoneField()->text(), kPhone);
    EXPECT_TRUE(passwordField()->text().isEmpty());
}

TEST_F(LoginScreen, AnEmptyFieldIsToldAndNothingIsSent)
{
    struct Row {
        QString phone;
        QString password;
        QString toast;
    };
    // The row with both fields empty fixes the order of the checks: the user name is asked for
    // first.
    const QList<Row> rows{
        {QString(), kPassword, QStringLiteral("请输入用户名")},
        {kPhone, QString(), QStringLiteral("请输入密码")},
        {QString(), QString(), QStringLiteral("请输入用户名")},
    };
    openLogin();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.toast.toStdString());
        // The password typed for one row would otherwise still be there for the next. In the
        // second row it would complete the form and a login would be sent.
        passwordField()->setText(QString());
        submit(row.phone, row.password);
        EXPECT_EQ(driver.toastText(), row.toast);
        // Removes this row's toast, so the next row cannot pass by reading an old one.
        UIPresenter::sharePresenter().dismissAllForTesting();
    }
    // Gives a request sent by mistake time to reach the back end before the count is read.
    ScreenDriver::pump(50);
    EXPECT_EQ(loginRequests(), 0);
    EXPECT_TRUE(manager().userInputPhone().isNull()) << "nothing is stored before a request";
}

TEST_F(LoginScreen, TheNumberAndPasswordAreSentExactlyAsTyped)
{
    openLogin();
    // Three spaces are not an empty text, so they pass the form's check and must arrive untrimmed,
    // as must the spaces around the password.
    const QString spaces = QStringLiteral("   ");
    const QString padded = QStringLiteral(" pw ");
    submit(spaces, padded);
    const auto sent = backend.waitForRequest(QString::fromLatin1(Model::kLoginWithDevicePath));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("username"), std::optional<QString>(spaces));
    EXPECT_EQ(sent->field("password"), std::optional<QString>(padded));
    EXPECT_EQ(manager().userInputPhone(), spaces);
}

TEST_F(LoginScreen, AGoodLoginAnnouncesItselfOnceAfterTheCompanyChoice)
{
    landInACompanyWithoutTheCrm();

    openLogin();
    submit(kPhone, kPassword);
    EXPECT_EQ(driver.toastText(), QStringLiteral("登录中…"));
    // Waits for the first announcement; the settling and the pump after it leave time for a second
    // one, which the count of 1 would then reveal.
    ASSERT_TRUE(loginOrLogout.wait(1));
    ASSERT_TRUE(settle());
    ScreenDriver::pump(50);

    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_EQ(backend.requestsTo(QString::fromLatin1(Model::kSwitchSpacePath)).size(), 1)
        << "announced after the company switch";
    // The login landed in 41, whose CRM is not opened, and the choice moved the user on to 42.
    EXPECT_EQ(platform.currentCompany(kPhone), QStringLiteral("42"));
    EXPECT_TRUE(manager().isLogin());
    EXPECT_EQ(manager().loginUserToken(), platform.tokenOf(kPhone));
    EXPECT_EQ(manager().getLoginStatusShow(), 2U);
    EXPECT_TRUE(loginOrLogout.last().object.isValid()) << "the switch's reply travels with it";
}

TEST_F(LoginScreen, ALoginAlreadyInItsCompanyAnnouncesAtOnce)
{
    openLogin();
    submit(kPhone, kPassword);
    ASSERT_TRUE(loginOrLogout.wait(1));
    ASSERT_TRUE(settle());
    ScreenDriver::pump(50);
    EXPECT_EQ(loginOrLogout.count(), 1);
    // The user's only company is 42, so there is nothing to switch to and the announcement does
    // not wait for a switch.
    EXPECT_TRUE(backend.requestsTo(QString::fromLatin1(Model::kSwitchSpacePath)).isEmpty());
    EXPECT_FALSE(driver.toastText().contains(QStringLiteral("登录中")));
}

TEST_F(LoginScreen, AWrongPasswordShowsTheServersTextAndStays)
{
    ZQLoginViewController* login = openLogin();
    submit(kPhone, QStringLiteral("wrong"));
    ASSERT_TRUE(ScreenDriver::pumpUntil([] { return !alertShown().isEmpty(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(alertShown(), QStringLiteral("用户名或密码错误"));
    EXPECT_FALSE(driver.toastText().contains(QStringLiteral("登录中")));
    EXPECT_EQ(topScreen(), login);
    EXPECT_EQ(phoneField()->text(), kPhone);
    // The typed password stays while this screen lives; only a newly opened form starts without
    // it.
    EXPECT_EQ(passwordField()->text(), QStringLiteral("wrong"));
    EXPECT_FALSE(manager().isLogin());
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(LoginScreen, AReplyWithoutLoginDataLeavesItsReasonShowing)
{
    // Replaces the platform's login answer with one that reports 0 and "ok" but carries no login
    // data, so the code alone must not count as a login.
    backend.onPost(QString::fromLatin1(Model::kLoginWithDevicePath), FakeBackend::accountReply(0, QStringLiteral("ok")));
    ZQLoginViewController* login = openLogin();
    submit(kPhone, kPassword);
    // The failure block has run by the time the toast can be seen.
    ASSERT_TRUE(ShellFlow::waitForToast(QStringLiteral("登录失败，请重试")));
    ScreenDriver::screenshot(QStringLiteral("shell-login-failed-reason.png"));
    EXPECT_FALSE(toastShowing(QStringLiteral("登录中…")));
    EXPECT_EQ(topScreen(), login);
    EXPECT_FALSE(manager().isLogin());
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(LoginScreen, AFailedCompanyChoiceAnnouncesNothing)
{
    landInACompanyWithoutTheCrm();
    // Only the switch is made to fail. The login before it succeeds, which is why a token is
    // stored although nothing is announced.
    platform.failNext(QString::fromLatin1(Model::kSwitchSpacePath));

    ZQLoginViewController* login = openLogin();
    submit(kPhone, kPassword);
    ASSERT_TRUE(backend.waitForRequest(QString::fromLatin1(Model::kSwitchSpacePath)));
    ASSERT_TRUE(settle());
    ScreenDriver::pump(50);
    EXPECT_EQ(loginOrLogout.count(), 0);
    EXPECT_EQ(topScreen(), login);
    EXPECT_TRUE(manager().isLogin()) << "the session keeps the stored token";
}

TEST_F(LoginScreen, ATapOutsideTheFieldsEndsEditing)
{
    openLogin();
    ASSERT_TRUE(driver.type(phoneField(), QStringLiteral("138")));
    ASSERT_TRUE(phoneField()->isFirstResponder());
    // A point away from both fields; the tap must take the focus without changing the typed text.
    driver.tapAt(QPointF(160, 400));
    EXPECT_FALSE(phoneField()->isFirstResponder());
    EXPECT_EQ(phoneField()->text(), QStringLiteral("138"));
}

TEST_F(LoginScreen, TheForgottenPasswordLinkOpensTheReset)
{
    openLogin();
    ASSERT_TRUE(driver.tap(QStringLiteral("忘记密码？")));
    // Three screens deep: the entry, the login and the reset.
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return navigation()->viewControllers().size() == 3; }));
    EXPECT_STREQ(topScreen()->metaObject()->className(), "ZQFillMobileViewController");
}

} // namespace
