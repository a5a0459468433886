// The create-company screen as a person uses it: the form, the full-name
// length rule, the create request in both login states and the sign-in
// that follows it, against the account platform over real HTTP.
#include "CompanyScreenTest.h"
#include "shell/ZQCreateNewCompanyViewController.h"
#include "ui/ProgressHUD.h"
#include "ui/UITextField.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Screen = ZQCreateNewCompanyViewController;

// Each test calls startRegistering() or startLoggedIn(), then open(), then works on the form. The
// field accessors dereference screen without a check, so nothing may use them before open() has
// set it.
class CreateCompany : public CompanyScreenTest {
protected:
    // The input language is set through a static call, so it would outlive the test that chose it.
    // It is cleared here so that a later test does not start in zh-Hans.
    void TearDown() override
    {
        ScreenDriver::setInputLanguage(QString());
        CompanyScreenTest::TearDown();
    }

    Screen* open()
    {
        screen = show(new Screen);
        pump(50);
        return screen;
    }
    UITextField* fullName() const { return screen->companyFullName(); }
    UITextField* code() const { return screen->companyVerificationCode(); }

    // Types the form and taps the create button.
    void create(const QString& name, const QString& invitation = {})
    {
        // An empty name leaves the field untouched, which is how a test submits a blank form. A
        // failed ASSERT returns from create() alone; the calling test is marked failed but runs
        // on.
        if (!name.isEmpty()) {
            ASSERT_TRUE(driver.type(fullName(), name));
        }
        if (!invitation.isEmpty()) {
            ASSERT_TRUE(driver.type(code(), invitation));
        }
        ASSERT_TRUE(driver.tap(QStringLiteral("创建企业")));
    }
    // A spinner panel is up on the window (result toasts do not count).
    bool progressShowing() const
    {
        const QList<ProgressHUD*> huds = ProgressHUD::allHUDsForView(window.get());
        // The mode tells a spinner from a toast, and a listed panel that is not showing does not
        // count either. An empty list gives false.
        return std::any_of(huds.begin(), huds.end(), [](const ProgressHUD* hud) {
            return hud->isShowing() && hud->mode() == ProgressHUD::Mode::Indeterminate;
        });
    }

    Screen* screen = nullptr;
};

TEST_F(CreateCompany, ShowsTheFormWithItsPlaceholders)
{
    startRegistering();
    open();
    EXPECT_EQ(screen->title(), QStringLiteral("创建新企业"));
    ASSERT_TRUE(fullName());
    ASSERT_TRUE(code());
    EXPECT_EQ(fullName()->placeholder(), QStringLiteral("企业全称"));
    EXPECT_EQ(code()->placeholder(), QStringLiteral("邀请码（如无可不填）"));
    EXPECT_EQ(fullName()->tag(), Screen::kTextFieldTag);
    EXPECT_TRUE(ScreenDriver::isShown(driver.findByText(QStringLiteral("创建企业"))));
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    ScreenDriver::screenshot(QStringLiteral("shell-create-company.png"));
}

// The driver types typed, and kept is what the field must hold afterwards; label ends up in the
// test's name.
struct CutCase {
    const char* label;
    QString typed;
    QString kept;
};

class CreateCompanyFullName : public CreateCompany, public ::testing::WithParamInterface<CutCase> {};

// The cases fix the weights: an ASCII letter counts 1, a Han character 2, and the total may reach
// 40. Ten letters and twenty Han weigh 50, so the last five Han go and 10 + 15 × 2 = 40 stays.
// Nineteen Han and xyz weigh 41, so z goes.
TEST_P(CreateCompanyFullName, IsCutToItsWeightedLimit)
{
    startRegistering();
    open();
    ASSERT_TRUE(driver.type(fullName(), GetParam().typed));
    EXPECT_EQ(fullName()->text(), GetParam().kept);
}

// Twenty characters at weight 2 fill the limit of 40 exactly. The cut cases and the composition
// test rely on that, so a replacement text must also have twenty Han characters.
const QString kTwentyHan = QStringLiteral("星河科技有限公司北京分公司销售管理中心部");

INSTANTIATE_TEST_SUITE_P(
    CreateCompany, CreateCompanyFullName,
    ::testing::Values(CutCase{"ascii41", QString(41, QLatin1Char('a')), QString(40, QLatin1Char('a'))},
                      CutCase{"ascii40", QString(40, QLatin1Char('b')), QString(40, QLatin1Char('b'))},
                      CutCase{"han21", kTwentyHan + QStringLiteral("甲"), kTwentyHan},
                      CutCase{"mixed", QStringLiteral("abcdefghij") + kTwentyHan,
                              QStringLiteral("abcdefghij") + kTwentyHan.left(15)},
                      CutCase{"hanThenAscii", kTwentyHan.left(19) + QStringLiteral("xyz"),
                              kTwentyHan.left(19) + QStringLiteral("xy")}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.label); });

TEST_F(CreateCompany, AChineseCompositionIsCutOnlyOnceCommitted)
{
    startRegistering();
    open();
    ScreenDriver::setInputLanguage(QStringLiteral("zh-Hans"));
    ASSERT_TRUE(driver.type(fullName(), kTwentyHan));
    // The uncommitted letters bring the weight to 40 + 3 = 43 and must stay, because cutting them
    // would disturb input that is still being composed.
    ASSERT_TRUE(driver.compose(fullName(), QStringLiteral("jia")));
    EXPECT_EQ(fullName()->text(), kTwentyHan + QStringLiteral("jia")) << "no cut while composing";
    // The commit replaces jia with one Han character, giving 42; now the rule applies and the new
    // character is dropped.
    ASSERT_TRUE(driver.commit(fullName(), QStringLiteral("甲")));
    EXPECT_EQ(fullName()->text(), kTwentyHan);
}

TEST_F(CreateCompany, TheInvitationCodeHasNoLengthRule)
{
    startRegistering();
    open();
    // Fifty digits would exceed the full-name limit of 40, so an unchanged text shows that the
    // rule does not reach this field.
    const QString longCode(50, QLatin1Char('7'));
    ASSERT_TRUE(driver.type(code(), longCode));
    EXPECT_EQ(code()->text(), longCode);
}

// fromSource depends on the code: 1 when the invitation is left empty, 2 when one is typed.
struct SourceCase {
    const char* label;
    QString code;
    QString fromSource;
};

class CreateCompanyRegistering : public CreateCompany, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(CreateCompanyRegistering, RegistersWithTheCompanyThenSignsIn)
{
    startRegistering();
    open();
    create(QStringLiteral("远山贸易"), GetParam().code);
    // The login event follows two requests, register and then sign-in, so it is awaited before the
    // recorded requests are read.
    ASSERT_TRUE(loginOrLogout.wait());
    ASSERT_TRUE(settle());

    const RecordedRequest sent = lastRequestTo(Model::kRegisterCompanyPath);
    expectFields(sent, {{"realName", QString::fromUtf8(kName)},
                        {"password", kPassword},
                        {"phone", kPhone},
                        {"companyName", "远山贸易"},
                        {"inviteUid", GetParam().code},
                        {"fromSource", GetParam().fromSource},
                        {"fromType", "3"}});
    // There is no session yet, so the request carries the personal details in place of a token.
    EXPECT_FALSE(sent.field("token"));
    expectFields(lastRequestTo(Model::kLoginWithDevicePath), {{"username", kPhone}, {"password", kPassword}});
    EXPECT_TRUE(platform.hasUser(kPhone));
    EXPECT_TRUE(manager().isLogin());
    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_FALSE(progressShowing());
}

INSTANTIATE_TEST_SUITE_P(CreateCompany, CreateCompanyRegistering,
                         ::testing::Values(SourceCase{"withoutCode", QString(), QStringLiteral("1")},
                                           SourceCase{"withCode", QStringLiteral("AB12"), QStringLiteral("2")}),
                         [](const ::testing::TestParamInfo<SourceCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(CreateCompany, ACreatedCompanyStaysWhenTheSignInFails)
{
    startRegistering();
    open();
    // The sign-in is refused, a while later, so the success toast can be seen.
    backend.onPost(QString::fromLatin1(Model::kLoginWithDevicePath),
                   FakeBackend::accountReply(Model::WrongPassword, QStringLiteral("密码错误")));
    FakeHold* signIn = backend.hold(QString::fromLatin1(Model::kLoginWithDevicePath));
    create(QStringLiteral("远山贸易"));
    EXPECT_TRUE(pumpUntil([this] { return driver.shownTexts().contains(QStringLiteral("创建成功！")); }))
        << driver.shownTexts().join(u'|').toStdString();
    ASSERT_TRUE(signIn->waitHeld());
    signIn->release();
    ASSERT_TRUE(settle());
    pump(50);
    // The company was created before the sign-in was refused, so the membership remains although
    // there is no session and no login event.
    EXPECT_EQ(platform.memberships(kPhone).size(), 1);
    EXPECT_FALSE(manager().isLogin());
    EXPECT_EQ(loginOrLogout.count(), 0);
    EXPECT_EQ(navigation()->topViewController(), screen);
    EXPECT_FALSE(progressShowing());
}

TEST_F(CreateCompany, LoggedInSendsOnlyTheTokenAndTheName)
{
    startLoggedIn();
    manager().setUserInputPassword(QString::fromLatin1(kPassword));
    open();
    create(QStringLiteral("第二家公司"), QStringLiteral("AB12"));
    ASSERT_TRUE(loginOrLogout.wait());
    ASSERT_TRUE(settle());

    const RecordedRequest sent = lastRequestTo(Model::kRegisterCompanyPath);
    expectFields(sent, {{"token", sessionToken}, {"companyName", "第二家公司"}, {"fromType", "3"}});
    // The invitation code was typed above, yet with a session neither it nor fromSource is sent,
    // and the token replaces the personal details.
    for (const char* absent : {"inviteUid", "fromSource", "realName", "password", "phone"})
        EXPECT_FALSE(sent.field(QString::fromLatin1(absent))) << absent;
    EXPECT_EQ(platform.memberships(kPhone).size(), 1);
}

TEST_F(CreateCompany, AnEmptyFullNameIsSentAsItIs)
{
    startRegistering();
    open();
    // create() types nothing for an empty name, so this taps the button on an untouched form. The
    // client does not block it, and companyName goes out empty.
    create(QString());
    ASSERT_TRUE(backend.waitForRequest(QString::fromLatin1(Model::kRegisterCompanyPath)));
    ASSERT_TRUE(settle());
    expectFields(lastRequestTo(Model::kRegisterCompanyPath), {{"companyName", ""}, {"fromSource", "1"}});
}

TEST_F(CreateCompany, AFailedCreateKeepsTheFormAndDoesNotSignIn)
{
    startRegistering();
    open();
    platform.failNext(QString::fromLatin1(Model::kRegisterCompanyPath));
    create(QStringLiteral("远山贸易"), QStringLiteral("AB12"));
    ASSERT_TRUE(backend.waitForRequest(QString::fromLatin1(Model::kRegisterCompanyPath)));
    ASSERT_TRUE(settle());
    // The extra pump gives a late sign-in request time to show up before its absence is checked.
    pump(50);
    EXPECT_FALSE(progressShowing());
    EXPECT_EQ(fullName()->text(), QStringLiteral("远山贸易"));
    EXPECT_EQ(code()->text(), QStringLiteral("AB12"));
    EXPECT_EQ(requestCount(Model::kLoginWithDevicePath), 0);
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(CreateCompany, ANewDeviceCheckAfterCreatingPostsNothing)
{
    startRegistering();
    open();
    registerWithProtection(Model::kRegisterCompanyPath);
    create(QStringLiteral("远山贸易"));
    expectHeldForDeviceCheck();
}

} // namespace
