// The demo-account screen as a visitor uses it: the number and its SMS
// code, the resend countdown on a clock the test moves, and the two roles.
#include "WaitingScreenTest.h"

#include "ManualTimerClock.h"
#include "foundation/AppConfig.h"
#include "shell/ZQBaseViewController.h"
#include "shell/ZQSimulatExpeienceViewController.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"

#include <QJsonDocument>

namespace {

using Screen = ZQSimulatExpeienceViewController;

// The visitor's number is typed on the form, while the two demo numbers are accounts that the
// platform ties to the roles. They differ so that a test can tell whose token the client ended up
// with.
constexpr const char* kVisitor = "13600000031";
constexpr const char* kManagerDemo = "13500000001";
constexpr const char* kSalesmanDemo = "13500000002";

// Tests call open() before using the field helpers, since these look up views by tag on the shown
// screen. The countdown moves when a test advances clock, so its checks do not depend on real
// seconds.
class DemoAccount : public WaitingScreenTest {
protected:
    // Both demo users belong to company 81, and setDemoUser() ties user type 1 to the manager's
    // number and 2 to the salesman's. codesFollow() runs before any open(), so the clock is in
    // place before a countdown can start.
    void SetUp() override
    {
        WaitingScreenTest::SetUp();
        platform.addCompany(QStringLiteral("81"), QStringLiteral("体验企业"));
        for (const auto& [userType, demoPhone] : {std::pair{"1", kManagerDemo}, std::pair{"2", kSalesmanDemo}}) {
            platform.addUser(QString::fromLatin1(demoPhone), QStringLiteral("demo-pass"), QStringLiteral("体验用户"));
            platform.addMembership(QString::fromLatin1(demoPhone), QStringLiteral("81"));
            platform.setDemoUser(QString::fromLatin1(userType), QString::fromLatin1(demoPhone));
        }
        codesFollow(clock);
    }

    // The screen pushed from the entry screen (a plain base screen here).
    Screen* open()
    {
        // A plain screen lies underneath so that the back button has something to return to; the
        // closing test checks that it is on top again.
        opener = show(new ZQBaseViewController);
        auto* screen = ResourceRegistry::shared().make<Screen>();
        EXPECT_NE(screen, nullptr);
        // ASSERT cannot be used in a function that returns a value, so the EXPECT records a failed
        // make() and null is passed on to the caller.
        if (!screen)
            return nullptr;
        navigation()->pushViewController(screen, true);
        // The push is animated, so the fields are left alone until the transition is over and the
        // screen is visible.
        pumpUntil([this, screen] { return !navigation()->isTransitioning() && screen->isVisible(); });
        return screen;
    }

    // qobject_cast gives null both for a missing view and for one of another class, so callers
    // that dereference the result rely on the tag being right.
    UITextField* field(int tag) const { return qobject_cast<UITextField*>(driver.findByTag(tag)); }
    UIButton* sendButton() const { return qobject_cast<UIButton*>(driver.findByTag(Screen::kSendCodeButtonTag)); }
    QString sendTitle() const { return sendButton() ? sendButton()->titleForState(UIControl::StateNormal) : QString(); }

    // Types the number, has the code sent and types the code that arrived.
    void typeNumberAndReceivedCode()
    {
        ASSERT_TRUE(driver.type(Screen::kMobileFieldTag, QString::fromLatin1(kVisitor)));
        ASSERT_TRUE(driver.tapTag(Screen::kSendCodeButtonTag));
        ASSERT_TRUE(settle());
        // The platform's code results from the request just sent, so it is read after settle().
        const QString code = platform.lastSmsCode(QString::fromLatin1(kVisitor), Model::Demo);
        ASSERT_FALSE(code.isEmpty());
        ASSERT_TRUE(driver.type(Screen::kCodeFieldTag, code));
    }

    // The demo login sends its arguments as JSON text inside one form field, param. A missing or
    // malformed field yields an empty object, whose values read as empty strings and fail the
    // comparisons.
    static QJsonObject demoParam(const RecordedRequest& request)
    {
        return QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
    }

    ManualTimerClock clock;
    ZQBaseViewController* opener = nullptr;
};

TEST_F(DemoAccount, TheFormShowsBothRowsBothRolesAndTheNote)
{
    Screen* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("模拟体验账号"));
    EXPECT_EQ(screen->checkCodeTimeInterval(), 60);
    for (int tag : {Screen::kContainerTag, Screen::kMobileFieldTag, Screen::kCodeFieldTag, Screen::kSendCodeButtonTag,
                    Screen::kSalesManagerButtonTag, Screen::kSalesmanButtonTag})
        EXPECT_NE(driver.findByTag(tag), nullptr) << tag;
    EXPECT_EQ(field(Screen::kMobileFieldTag)->placeholder(), QStringLiteral("请输入手机号"));
    EXPECT_EQ(field(Screen::kCodeFieldTag)->placeholder(), QStringLiteral("请输入验证码"));
    EXPECT_EQ(sendTitle(), QStringLiteral("发送验证码"));
    for (const char* shown : {"手机号", "验证码", "销售经理体验", "销售员体验"})
        EXPECT_TRUE(driver.findByText(QString::fromUtf8(shown))) << shown;
    const UIView* note = driver.findByText(QStringLiteral("Corvane营销的演示版本是为了更好地让你了解和体验产品\n"
                                                          "对Corvane营销产生更直观的认识\n"
                                                          "感谢你的体验，相信Corvane营销会让你事半功倍"));
    ASSERT_TRUE(note);
    EXPECT_EQ(screen->iScrollView()->contentSize().height(), note->frame().bottom() + 10);
    ScreenDriver::screenshot(QStringLiteral("shell-demo.png"));
}

// Each row types one character more than fits: twelve for 11, five for 4. Then one is deleted from
// the full field and one typed again, so 13600000031 goes to 1360000003 and back to eleven
// characters. A limit that also refused deletions would lock a full field.
TEST_F(DemoAccount, TheNumberTakesElevenTypedCharactersAndTheCodeFour)
{
    open();
    struct Row {
        int tag;
        const char* typed;
        const char* kept;
    };
    const Row rows[] = {{Screen::kMobileFieldTag, "136000000319", "13600000031"},
                        {Screen::kCodeFieldTag, "12345", "1234"}};
    for (const Row& row : rows) {
        UITextField* input = field(row.tag);
        ASSERT_TRUE(driver.type(input, QString::fromLatin1(row.typed)));
        EXPECT_EQ(input->text(), QString::fromLatin1(row.kept)) << row.tag;
        ASSERT_TRUE(driver.pressBackspace(input));
        EXPECT_EQ(input->text(), QString::fromLatin1(row.kept).chopped(1)) << "deleting always works";
        ASSERT_TRUE(driver.type(input, QStringLiteral("7")));
        EXPECT_EQ(input->text().size(), QString::fromLatin1(row.kept).size());
    }
}

TEST_F(DemoAccount, ATapOnTheFormsBackgroundPutsTheKeyboardAway)
{
    Screen* screen = open();
    UITextField* mobile = field(Screen::kMobileFieldTag);
    ASSERT_TRUE(driver.type(mobile, QStringLiteral("136")));
    ASSERT_TRUE(mobile->isFirstResponder());
    // The point lies 20 below the end of the content, past the form's controls, and is converted
    // out of the scroll view's coordinates because tapAt() is given no view.
    const QPointF empty = screen->iScrollView()->convertPointToView(
        QPointF(160, screen->iScrollView()->contentSize().height() + 20), nullptr);
    driver.tapAt(empty);
    ScreenDriver::pump(50);
    EXPECT_FALSE(mobile->isFirstResponder());
    EXPECT_EQ(mobile->text(), QStringLiteral("136"));
}

TEST_F(DemoAccount, SendingTheCodeNeedsElevenDigits)
{
    Screen* screen = open();
    for (const char* typed : {"", "1360000003"}) {
        // Both inputs give the same message, so the previous toast is removed first; otherwise it
        // could satisfy the second check.
        UIPresenter::sharePresenter().dismissAllForTesting();
        field(Screen::kMobileFieldTag)->setText(QString::fromLatin1(typed));
        ASSERT_TRUE(driver.tapTag(Screen::kSendCodeButtonTag));
        EXPECT_EQ(driver.toastText(), QStringLiteral("请输入11位手机号")) << typed;
    }
    // A request sent by mistake gets time to arrive before the log is expected to be empty.
    ScreenDriver::pump(50);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(sendTitle(), QStringLiteral("发送验证码"));
    EXPECT_FALSE(screen->checkCodeTimer());
    EXPECT_EQ(clock.pendingCount(), 0);
}

// From the first tick on, the title after n clock seconds shows 61 − n: 60 at 1, 59 at 2, 1 at 60
// and 0 at 61. The button stays disabled at 0 and comes back at 62. Sixty is seen twice because it
// is already there before the first tick.
TEST_F(DemoAccount, TheCountdownShowsSixtyTwiceCountsToZeroAndComesBack)
{
    Screen* screen = open();
    ASSERT_TRUE(driver.type(Screen::kMobileFieldTag, QString::fromLatin1(kVisitor)));
    ASSERT_TRUE(driver.tapTag(Screen::kSendCodeButtonTag));
    ASSERT_TRUE(settle());
    expectFields(lastRequestTo(Model::kRequestCodePath),
                 {{"phone", QString::fromLatin1(kVisitor)}, {"type", "6"}, {"codeNum", "4"}, {"fromType", "3"}});
    EXPECT_FALSE(platform.lastSmsCode(QString::fromLatin1(kVisitor), Model::Demo).isEmpty());

    EXPECT_EQ(sendTitle(), QStringLiteral("60s后重发"));
    EXPECT_FALSE(sendButton()->isUserInteractionEnabled());
    clock.advance(1);
    EXPECT_EQ(sendTitle(), QStringLiteral("60s后重发"));
    clock.advance(1);
    EXPECT_EQ(sendTitle(), QStringLiteral("59s后重发"));
    clock.advance(58);
    EXPECT_EQ(sendTitle(), QStringLiteral("1s后重发"));
    clock.advance(1);
    EXPECT_EQ(sendTitle(), QStringLiteral("0s后重发"));
    EXPECT_FALSE(sendButton()->isUserInteractionEnabled());
    clock.advance(1);
    EXPECT_EQ(sendTitle(), QStringLiteral("发送验证码"));
    EXPECT_TRUE(sendButton()->isUserInteractionEnabled());
    EXPECT_FALSE(screen->checkCodeTimer());
    EXPECT_EQ(clock.pendingCount(), 0);
    // The counter must be back at 60, or the next countdown would start from where this one ended.
    EXPECT_EQ(screen->checkCodeTimeInterval(), 60);

    ASSERT_TRUE(driver.tapTag(Screen::kSendCodeButtonTag)) << "tappable again";
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsTo(Model::kRequestCodePath).size(), 2);
    EXPECT_EQ(sendTitle(), QStringLiteral("60s后重发"));
}

TEST_F(DemoAccount, AFailedCodeRequestBringsTheButtonBackAtOnce)
{
    Screen* screen = open();
    // The error is scripted before the tap that triggers the request. No countdown may be left
    // after it, as the visitor got no code and must be able to retry.
    platform.failNext(QString::fromLatin1(Model::kRequestCodePath), Model::ScriptedError, QStringLiteral("发送太频繁"));
    ASSERT_TRUE(driver.type(Screen::kMobileFieldTag, QString::fromLatin1(kVisitor)));
    ASSERT_TRUE(driver.tapTag(Screen::kSendCodeButtonTag));
    ASSERT_TRUE(settle());
    EXPECT_EQ(sendTitle(), QStringLiteral("发送验证码"));
    EXPECT_TRUE(sendButton()->isUserInteractionEnabled());
    EXPECT_FALSE(screen->checkCodeTimer());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(DemoAccount, TheCountdownStopsWhenTheScreenCloses)
{
    // QPointer turns null when the screen object is destroyed, which lets the test wait for the
    // deletion itself and not just for the pop.
    QPointer<Screen> screen = open();
    ASSERT_TRUE(driver.type(Screen::kMobileFieldTag, QString::fromLatin1(kVisitor)));
    ASSERT_TRUE(driver.tapTag(Screen::kSendCodeButtonTag));
    ASSERT_TRUE(settle());
    clock.advance(3);
    // One pending timer here proves the countdown is running, so the zero after closing means it
    // was cancelled.
    ASSERT_EQ(clock.pendingCount(), 1);

    UIBarButtonItem* back = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back && back->customView());
    ASSERT_TRUE(driver.tap(back->customView()));
    ASSERT_TRUE(pumpUntil([&screen] {
        // Objects released with deleteLater() go when their DeferredDelete event is handled, and
        // plain event processing can leave those events queued, so they are delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return screen.isNull();
    }));
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(120); // nothing left to fire
    EXPECT_EQ(navigation()->topViewController(), opener);
}

TEST_F(DemoAccount, MissingOrWrongInputsSendNothing)
{
    open();
    struct Row {
        const char* mobile;
        const char* code;
        const char* toast;
    };
    // The rows show the order of the checks: with both fields empty the number is reported first,
    // and the missing code is reported once the number has eleven digits.
    const Row rows[] = {{"", "", "请输入11位手机号"},
                        {"1360000003", "1234", "请输入11位手机号"},
                        {"13600000031", "", "请输入验证码"}};
    for (const Row& row : rows) {
        field(Screen::kMobileFieldTag)->setText(QString::fromLatin1(row.mobile));
        field(Screen::kCodeFieldTag)->setText(QString::fromLatin1(row.code));
        for (int role : {Screen::kSalesManagerButtonTag, Screen::kSalesmanButtonTag}) {
            UIPresenter::sharePresenter().dismissAllForTesting();
            ASSERT_TRUE(driver.tapTag(role));
            EXPECT_EQ(driver.toastText(), QString::fromUtf8(row.toast)) << row.mobile << "/" << row.code;
        }
    }
    ScreenDriver::pump(50);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(DemoAccount, EachRoleEntersTheDemoWithItsUserTypeAndTheDemoClientId)
{
    struct Row {
        const char* button;
        const char* userType;
        const char* demoPhone;
    };
    const Row rows[] = {{"销售经理体验", "1", kManagerDemo}, {"销售员体验", "2", kSalesmanDemo}};
    // One visitor's number asks a code for each role in a row.
    platform.setCodeLimits(Model::frequentCodes());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.userType);
        // The log, the event count and the stored flag are cleared for each role; left over from
        // the first pass, they could satisfy the second pass's checks.
        backend.clearLog();
        loginOrLogout.clear();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("simulateExpeience"));
        open();
        typeNumberAndReceivedCode();
        ASSERT_TRUE(driver.tap(QString::fromUtf8(row.button)));
        // The toast is expected straight after the tap, before the login event is awaited, and
        // must be gone by the end of the pass.
        EXPECT_TRUE(toastShowing(QStringLiteral("验证中…")));
        ASSERT_TRUE(loginOrLogout.wait(1));
        settle();

        expectFields(lastRequestTo(Model::kVerifyCodePath),
                     {{"phone", QString::fromLatin1(kVisitor)},
                      {"code", platform.lastSmsCode(QString::fromLatin1(kVisitor), Model::Demo)},
                      {"type", "6"},
                      {"fromType", "3"}});
        // The request carries the visitor's own number with the role's user type, but the token
        // checked below belongs to that role's demo account: the manager's for 1, the salesman's
        // for 2.
        const QJsonObject param = demoParam(lastRequestTo(Model::kDemoLoginPath));
        EXPECT_EQ(param.value("mobile").toString(), QString::fromLatin1(kVisitor));
        EXPECT_EQ(param.value("userType").toString(), QString::fromLatin1(row.userType));
        EXPECT_EQ(param.value("clientID").toString(), QStringLiteral("raxugv"));
        EXPECT_EQ(param.value("clientSecret").toString(), AppConfig::shared().clientSecret());
        EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("simulateExpeience")), QStringLiteral("1"));
        EXPECT_EQ(manager().loginUserToken(), platform.tokenOf(QString::fromLatin1(row.demoPhone)));
        EXPECT_EQ(loginOrLogout.count(), 1);
        EXPECT_FALSE(toastShowing(QStringLiteral("验证中…")));
    }
}

TEST_F(DemoAccount, AWrongCodeAsksForNoTokenAndKeepsTheInputs)
{
    open();
    ASSERT_TRUE(driver.type(Screen::kMobileFieldTag, QString::fromLatin1(kVisitor)));
    ASSERT_TRUE(driver.tapTag(Screen::kSendCodeButtonTag));
    ASSERT_TRUE(settle());
    // The wrong code is chosen against the one sent: 0000, or 1111 if 0000 is the real one, so it
    // cannot match by chance. Four digits also fit the field's limit.
    const QString wrong = platform.lastSmsCode(QString::fromLatin1(kVisitor), Model::Demo) == QStringLiteral("0000")
                              ? QStringLiteral("1111")
                              : QStringLiteral("0000");
    ASSERT_TRUE(driver.type(Screen::kCodeFieldTag, wrong));
    ASSERT_TRUE(driver.tap(QStringLiteral("销售经理体验")));
    ASSERT_TRUE(settle());
    ScreenDriver::pump(50);

    EXPECT_EQ(requestsTo(Model::kVerifyCodePath).size(), 1);
    // Verification comes first and its refusal ends the attempt, so the demo login path sees no
    // request.
    EXPECT_TRUE(requestsTo(Model::kDemoLoginPath).isEmpty());
    EXPECT_EQ(loginOrLogout.count(), 0);
    EXPECT_FALSE(toastShowing(QStringLiteral("验证中…")));
    EXPECT_EQ(field(Screen::kMobileFieldTag)->text(), QString::fromLatin1(kVisitor));
    EXPECT_EQ(field(Screen::kCodeFieldTag)->text(), wrong);
}

} // namespace
