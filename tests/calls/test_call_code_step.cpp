// The code step of a number binding: its resend countdown on the test's
// clock, the resend request, and the check in each mode, against the fake's
// IM model.
#include "CallScreenTest.h"

#include "calls/BindPhoneNumberViewController.h"
#include "calls/RegisterViewController.h"
#include "calls/VerifyCodeViewController.h"
#include "im/store/UserModel.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/UIButton.h"
#include "ui/UINavigationItem.h"

namespace {

// Puts the code step on top of its form in a flow of its own, and lets a test choose how the fake
// answers the two RQUser commands. A test sets `refusals` and `descriptions`, opens the step with
// openCodeStep(), then drives it through the helpers, which read the screen from `code`.
class CallCodeStep : public CallScreenTest {
protected:
    void SetUp() override
    {
        CallScreenTest::SetUp();
        // The account path's code commands, answered as the messenger's.
        for (const char* command : {"RQUser/requestVerifyCode", "RQUser/verifyCode"}) {
            // The handler keeps its own copy of the command pointer, which stays valid because it
            // points to a string literal. The two tables are read at each request, so a test can
            // change the answer after SetUp.
            backend.onPost(im.path(command), [this, command](const RecordedRequest&) {
                // A command without an entry gives 0, so the fake accepts unless a test says
                // otherwise.
                const int code = refusals.value(QString::fromLatin1(command));
                if (code == 0)
                    return FakeBackend::imReply(0, QString());
                // A refusal comes in two forms: with the server's text and a tip level, or with
                // the bare code and no text at all.
                return descriptions.contains(command)
                           ? FakeBackend::imReply(code, descriptions.value(command), QJsonValue::Undefined,
                                                  {{"tip_level", 2}})
                           : FakeBackend::imReply(code, QJsonValue::Undefined);
            });
        }
    }

    // The form of `mode` as the flow's first screen, the code step pushed on it
    // as the form pushes it after an accepted code request.
    VerifyCodeViewController* openCodeStep(qint64 mode, bool requested = true)
    {
        // The form stays below the code step. The stack therefore has two screens while the step
        // is open, and the tests read a size of 1 as the step having closed.
        auto* form = new RegisterViewController;
        form->bindType = mode;
        flow = new UIPopNavigationViewController(form);
        rootScreen->presentViewController(flow, false);
        pump(100);
        auto* verify = new VerifyCodeViewController;
        // The fields are filled in before the push, because the screen starts its countdown from
        // hasRequestCode when it is shown.
        verify->hasRequestCode = requested;
        verify->countryCode = QStringLiteral("+86");
        verify->phoneNumber = QStringLiteral("13800138000");
        verify->bindType = mode;
        flow->pushViewController(verify, false);
        pumpUntil([verify] { return verify->isVisible(); });
        pump(50);
        // A QPointer turns null when the screen is deleted, and the tests use that to see it go.
        // resendTitle(), resendUsable() and typeAndCheck() go through it without a check, so call
        // them only while the step is open.
        code = verify;
        return verify;
    }
    QString resendTitle() const { return code->resendButton->currentTitle(); }
    bool resendUsable() const { return code->resendButton->isUserInteractionEnabled(); }
    void typeAndCheck(const QString& text)
    {
        // An older toast is waited out first, so that one seen after the tap belongs to this
        // check.
        toastGone();
        // An ASSERT in a helper leaves only the helper. The test goes on after a failed one, with
        // the failure recorded.
        ASSERT_TRUE(driver.type(code->codeTextField, text));
        ASSERT_TRUE(driver.tap(code->nextStepButton));
    }
    void settle()
    {
        // Requests go through two clients with a counter each, and both must be idle. A request
        // still held by the fake keeps this waiting until the time limit, so release a hold before
        // calling it.
        pumpUntil([] { return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0; });
        pump(50);
    }
    // Gives the requests of the whole test so far, not of one case; loops over several cases must
    // compare with an earlier count.
    QList<RecordedRequest> sent(const char* command) const { return backend.requestsTo(im.path(command)); }
    static QString field(const RecordedRequest& request, const char* name)
    {
        return request.field(QString::fromLatin1(name)).value_or(QStringLiteral("<none>"));
    }
    // The wait is bounded and its result is dropped: a toast that outlasts it causes no failure
    // here.
    void toastGone() { pumpUntil([this] { return driver.toastText().isEmpty(); }, 5000); }

    // Maps a command to the code it is refused with; 0 or no entry means accepted.
    QHash<QString, int> refusals;
    // Maps a command to the text of its refusal. It has an effect only when `refusals` holds a
    // code for the same command.
    QHash<QString, QString> descriptions;
    QPointer<UIPopNavigationViewController> flow;
    QPointer<VerifyCodeViewController> code;
};

TEST_F(CallCodeStep, TheCountdownTicksFrom59To1ThenOffersTheResend)
{
    auto* verify = openCodeStep(RegisterCommonViewController::kBindMobile);
    EXPECT_EQ(verify->navigationItem()->title(), QStringLiteral("验证码"));
    EXPECT_TRUE(driver.findByText(QStringLiteral("已向你手机13800138000发送了一条验证短信")));
    EXPECT_TRUE(verify->isCountingDown());
    // The clock moves only when the test advances it. The first tick shows 59, because the count
    // is lowered before the title is written.
    timers.advance(1);
    EXPECT_EQ(resendTitle(), QStringLiteral("59秒"));
    EXPECT_FALSE(resendUsable());
    EXPECT_EQ(verify->runLoopTimes(), 1);
    ScreenDriver::screenshot(QStringLiteral("call_code_step_counting.png"));
    // 58 more ticks make 59 in all, and 60 - 59 leaves 1 on the title.
    timers.advance(58);
    EXPECT_EQ(resendTitle(), QStringLiteral("1秒"));
    EXPECT_FALSE(resendUsable());
    EXPECT_TRUE(verify->hasRequestCode);
    // The 60th tick ends the countdown. It doesn't show a zero: the title, the tap, hasRequestCode
    // and the run count all go back to the resting state together.
    timers.advance(1);
    EXPECT_EQ(resendTitle(), QStringLiteral("重新发送"));
    EXPECT_TRUE(resendUsable());
    EXPECT_FALSE(verify->hasRequestCode);
    EXPECT_FALSE(verify->isCountingDown());
    EXPECT_EQ(verify->runLoopTimes(), 0);
    // Nothing more comes after the end.
    timers.advance(5);
    EXPECT_EQ(resendTitle(), QStringLiteral("重新发送"));
    // The button sits right under the resend control, 15 in from each side, 44 high.
    const QRectF next = verify->nextStepButton->frame();
    EXPECT_EQ(next.left(), 15);
    EXPECT_EQ(next.height(), 44);
    // The exact gap is left open; the button only has to start no higher than the bottom edge of
    // the resend control.
    EXPECT_GE(next.top(), verify->resendButton->frame().bottom());
    ScreenDriver::screenshot(QStringLiteral("call_code_step_resend.png"));
}

TEST_F(CallCodeStep, WithoutARequestedCodeNothingCounts)
{
    auto* verify = openCodeStep(RegisterCommonViewController::kBindMobile, false);
    // Three seconds would show "57秒" if a countdown had started.
    timers.advance(3);
    EXPECT_FALSE(verify->isCountingDown());
    EXPECT_EQ(resendTitle(), QStringLiteral("重新发送"));
    EXPECT_TRUE(resendUsable());
}

TEST_F(CallCodeStep, CoveredItCountsOnAndPoppedItStops)
{
    auto* verify = openCodeStep(RegisterCommonViewController::kBindMobile);
    timers.advance(10);
    auto* cover = new UIViewController;
    flow->pushViewController(cover, false);
    pump(50);
    // The 5 seconds under the cover count like the 10 before it: 60 - 15 = 45.
    timers.advance(5);
    EXPECT_EQ(resendTitle(), QStringLiteral("45秒"));
    flow->popViewController(false);
    pumpUntil([verify] { return verify->isVisible(); });
    // Shown again it neither restarts nor stops.
    timers.advance(1);
    // A restart on reappearing would show 59 here and a stopped countdown would still show 45.
    EXPECT_EQ(resendTitle(), QStringLiteral("44秒"));

    // value(0) gives null for an empty list, where first() would be undefined behaviour; the tap
    // is then what reports the missing back item.
    ASSERT_TRUE(driver.tap(flow->navigationBar()->leftItemViews().value(0)));
    // Waits for the screen to be deleted, not merely hidden. A running countdown must not keep it
    // alive.
    pumpUntil([this] { return code.isNull(); });
    EXPECT_TRUE(code.isNull());
    // The clock may run on; no tick reaches the closed screen.
    timers.advance(60);
    pump(50);
    EXPECT_EQ(flow->viewControllers().size(), 1);
}

TEST_F(CallCodeStep, AResendAsksForANewCodeAndRestartsAtOnceWhateverTheAnswer)
{
    // Each case gives the refusal code, the server's text and the toast expected from the answer.
    // An empty toast means that the answer shows nothing. The codes lie on both sides of 65000:
    // 65001 and 65002 are reported to the user, 500 is not, even though it comes with a text.
    const struct {
        const char* name;
        int refusal;
        const char* description;
        QString toast;
    } cases[] = {
        {"accepted", 0, nullptr, QString()},
        {"refused above 65000 with a text", 65001, "发送过于频繁", QStringLiteral("发送过于频繁")},
        {"refused above 65000 without a text", 65002, nullptr, QStringLiteral("执行失败")},
        {"refused otherwise", 500, "内部错误", QString()},
    };
    auto* verify = openCodeStep(RegisterCommonViewController::kMobileNotVerified);
    int asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one screen, so each first runs the current countdown out. The first case
        // needs all 60 ticks; later ones have had one tick already and need fewer.
        timers.advance(60);
        ASSERT_TRUE(resendUsable());
        refusals["RQUser/requestVerifyCode"] = c.refusal;
        if (c.description)
            descriptions["RQUser/requestVerifyCode"] = QString::fromUtf8(c.description);
        else
            descriptions.remove("RQUser/requestVerifyCode");
        // The toast of the previous case could be taken for this one's, so it has to go first.
        toastGone();
        ASSERT_TRUE(driver.tap(verify->resendButton));
        // Shown by the tap itself, before the answer is in.
        EXPECT_EQ(driver.toastText(), QStringLiteral("正在发送短信"));
        // Restarted before the answer; the title waits for the first tick.
        EXPECT_TRUE(verify->isCountingDown());
        EXPECT_EQ(resendTitle(), QStringLiteral("重新发送"));
        EXPECT_TRUE(verify->hasRequestCode);
        settle();
        ++asked;
        ASSERT_EQ(sent("RQUser/requestVerifyCode").size(), asked);
        const RecordedRequest ask = sent("RQUser/requestVerifyCode").last();
        EXPECT_EQ(field(ask, "countryCode"), QStringLiteral("+86"));
        EXPECT_EQ(field(ask, "phone"), QStringLiteral("13800138000"));
        // The resend goes to the RQUser command with type 1 in this mode as well, whereas the
        // form's first request for the same mode goes to user/requestVerifyCode with type 2.
        EXPECT_EQ(field(ask, "type"), QStringLiteral("1"));
        EXPECT_EQ(field(ask, "access_token"), QString::fromLatin1(kToken));
        if (!c.toast.isEmpty()) {
            pumpUntil([this, &c] { return driver.toastText() == c.toast; }, 3000);
            EXPECT_EQ(driver.toastText(), c.toast);
        } else {
            // That no toast comes can't be waited for, so some time is given to a late one before
            // the two failure texts are ruled out.
            pump(100);
            EXPECT_NE(driver.toastText(), QStringLiteral("执行失败"));
            EXPECT_NE(driver.toastText(), QStringLiteral("内部错误"));
        }
        // A refusal doesn't take back the restart: the countdown started by the tap goes on in
        // each of the cases.
        EXPECT_TRUE(verify->isCountingDown());
        timers.advance(1);
        EXPECT_EQ(resendTitle(), QStringLiteral("59秒"));
        EXPECT_FALSE(resendUsable());
        // A tap while counting sends nothing.
        driver.tap(verify->resendButton);
        settle();
        EXPECT_EQ(sent("RQUser/requestVerifyCode").size(), asked);
    }
}

// Until its first tick the control keeps its title and takes a tap, which
// asks for a new code and starts the countdown again; no "60秒" is shown.
TEST_F(CallCodeStep, TheResendTakesATapUntilTheFirstTick)
{
    auto* verify = openCodeStep(RegisterCommonViewController::kBindMobile);
    // The countdown is already running here, although the title and the tap don't show it yet.
    ASSERT_TRUE(verify->isCountingDown());
    EXPECT_EQ(resendTitle(), QStringLiteral("重新发送"));
    EXPECT_TRUE(resendUsable());
    timers.advance(0.5);
    ASSERT_TRUE(driver.tap(verify->resendButton));
    settle();
    // Exactly one request, the tap's own: opening the step sends none.
    EXPECT_EQ(sent("RQUser/requestVerifyCode").size(), 1);
    EXPECT_EQ(resendTitle(), QStringLiteral("重新发送"));
    // Restarted: the first tick comes a whole second after the tap.
    timers.advance(0.6);
    EXPECT_EQ(resendTitle(), QStringLiteral("重新发送"));
    // 0.6 + 0.4 completes the second counted from the tap.
    timers.advance(0.4);
    EXPECT_EQ(resendTitle(), QStringLiteral("59秒"));
    EXPECT_FALSE(resendUsable());
}

// The check waits under the overlay; the server's own tip of a success
// shows, and the binding's tip after it.
TEST_F(CallCodeStep, TheCheckWaitsUnderTheOverlayAndShowsTheServersTip)
{
    // A tip level of 1 is expected as an alert, while the refusals with level 2 come as toasts.
    // This is why the server's tip and the binding's own tip can be seen side by side at the end.
    backend.onPost(im.path("user/verifyCode"), [](const RecordedRequest&) {
        return FakeBackend::imReply(0, QStringLiteral("该号码已验证"), QJsonValue::Undefined, {{"tip_level", 1}});
    });
    // Held while the overlay is looked at.
    FakeHold* check = backend.hold(im.path("user/verifyCode"));
    auto* verify = openCodeStep(RegisterCommonViewController::kBindMobile);
    typeAndCheck(QStringLiteral("4321"));
    // Once this returns the request has reached the fake and is unanswered, so the overlay and the
    // inert button are seen in a steady state.
    ASSERT_TRUE(check->waitHeld());
    ASSERT_EQ(sent("user/verifyCode").size(), 1);
    EXPECT_TRUE(WaitViewUtil::sharedWaitView()->isShowing());
    EXPECT_FALSE(verify->nextStepButton->isUserInteractionEnabled());
    ScreenDriver::screenshot(QStringLiteral("call_code_step_checking.png"));
    check->release();
    settle();
    // The step closes only after the answer has been handled; the form below is then the one
    // screen left.
    ASSERT_TRUE(pumpUntil([this] { return flow->viewControllers().size() == 1; }));
    EXPECT_TRUE(pumpUntil([] { return !WaitViewUtil::sharedWaitView()->isShowing(); }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("该号码已验证"));
    EXPECT_EQ(driver.toastText(), QStringLiteral("绑定成功"));
}

TEST_F(CallCodeStep, TheCheckGoesByModeAndASuccessClosesTheStepOnce)
{
    // The modes fall into two groups. The binding ones check through user/verifyCode with type 2,
    // mark the number as bound and close the step. Registering and password recovery use
    // RQUser/verifyCode with types 1 and 3 and leave the step open, with no tip and no
    // notification.
    const struct {
        qint64 mode;
        const char* path;
        const char* type;
        QString tip;
        bool closes;
    } cases[] = {
        {RegisterCommonViewController::kBindMobile, "user/verifyCode", "2", QStringLiteral("绑定成功"), true},
        {RegisterCommonViewController::kMobileNotVerified, "user/verifyCode", "2", QStringLiteral("更换手机号成功"),
         true},
        {RegisterCommonViewController::kMobileBound, "user/verifyCode", "2", QStringLiteral("绑定成功"), true},
        {RegisterCommonViewController::kRegister, "RQUser/verifyCode", "1", QString(), false},
        {RegisterCommonViewController::kRecoverPassword, "RQUser/verifyCode", "3", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A success in an earlier case sets this to "1", so it is reset; otherwise a later case
        // could pass, or fail, on the old value.
        delegate->userModel()->setMobile_bind(QStringLiteral("0"));
        auto* verify = openCodeStep(c.mode);
        // Several cases share a path and the fake keeps each request, so the check below is for
        // one more than before.
        const int before = static_cast<int>(sent(c.path).size());
        // A new spy per case starts at zero, so a count of 1 means that this case announced itself
        // exactly once.
        NotificationSpy notices(QString::fromLatin1(VerifyCodeViewController::kUserInfoNotification));
        typeAndCheck(QStringLiteral("4321"));
        // Nothing is announced before the answer.
        EXPECT_EQ(notices.count(), 0);
        EXPECT_FALSE(verify->nextStepButton->isUserInteractionEnabled());
        settle();
        ASSERT_EQ(sent(c.path).size(), before + 1);
        const RecordedRequest check = sent(c.path).last();
        EXPECT_EQ(field(check, "phone"), QStringLiteral("13800138000"));
        EXPECT_EQ(field(check, "code"), QStringLiteral("4321"));
        EXPECT_EQ(field(check, "type"), QString::fromLatin1(c.type));
        EXPECT_EQ(field(check, "access_token"), QString::fromLatin1(kToken));
        // The check identifies the number by phone alone; the country code goes only with the
        // request for a code.
        EXPECT_EQ(field(check, "countryCode"), QStringLiteral("<none>"));
        if (c.closes) {
            pumpUntil([this] { return flow->viewControllers().size() == 1; });
            EXPECT_EQ(driver.toastText(), c.tip);
            EXPECT_EQ(notices.count(), 1);
            EXPECT_EQ(BaseModel::textValue(delegate->userModel()->mobile_bind()), QStringLiteral("1"));
        } else {
            EXPECT_EQ(flow->topViewController(), verify);
            EXPECT_EQ(notices.count(), 0);
            EXPECT_EQ(BaseModel::textValue(delegate->userModel()->mobile_bind()), QStringLiteral("0"));
            // As the step stays open, its button has to come back to life after the answer.
            EXPECT_TRUE(verify->nextStepButton->isUserInteractionEnabled());
        }
        // The flow is taken down and its deletion awaited before the next case opens another one.
        // The toast must go too, since the same tip is expected in more than one case.
        rootScreen->dismissViewController(false);
        pumpUntil([this] { return flow.isNull(); }, 2000);
        toastGone();
    }
}

TEST_F(CallCodeStep, AnEmptyCodeARefusalAndATransportFailureKeepTheStep)
{
    auto* verify = openCodeStep(RegisterCommonViewController::kBindMobile);
    NotificationSpy notices(QString::fromLatin1(VerifyCodeViewController::kUserInfoNotification));
    // With no code typed the step answers by itself: no request goes out and the button stays
    // usable.
    ASSERT_TRUE(driver.tap(verify->nextStepButton));
    EXPECT_EQ(driver.toastText(), QStringLiteral("请输入验证码"));
    EXPECT_TRUE(sent("user/verifyCode").isEmpty());
    EXPECT_EQ(notices.count(), 0);
    EXPECT_TRUE(verify->nextStepButton->isUserInteractionEnabled());

    // A refusal shows the server's text and keeps the code.
    backend.onPost(im.path("user/verifyCode"), [](const RecordedRequest&) {
        return FakeBackend::imReply(1, QStringLiteral("验证码错误"), QJsonValue::Undefined, {{"tip_level", 2}});
    });
    // The code typed here is still in the field for the transport failure below, which therefore
    // only taps the button again.
    typeAndCheck(QStringLiteral("9999"));
    settle();
    pumpUntil([this] { return driver.toastText() == QStringLiteral("验证码错误"); }, 3000);
    EXPECT_EQ(driver.toastText(), QStringLiteral("验证码错误"));
    EXPECT_EQ(flow->topViewController(), verify);
    EXPECT_EQ(verify->codeTextField->text(), QStringLiteral("9999"));
    EXPECT_EQ(notices.count(), 0);
    EXPECT_TRUE(verify->nextStepButton->isUserInteractionEnabled());

    // A transport failure shows nothing and leaves the button usable.
    backend.onPost(im.path("user/verifyCode"),
                   [](const RecordedRequest&) { return FakeBackend::imReply(0, QString()).dropped(); });
    // The refusal's toast has to be gone first, or the check for no toast at all would fail on the
    // old one.
    toastGone();
    ASSERT_TRUE(driver.tap(verify->nextStepButton));
    settle();
    // Gives a late toast time to appear before its absence is checked.
    pump(200);
    EXPECT_TRUE(driver.toastText().isEmpty());
    EXPECT_EQ(flow->topViewController(), verify);
    EXPECT_TRUE(verify->nextStepButton->isUserInteractionEnabled());
    EXPECT_EQ(notices.count(), 0);
}

TEST_F(CallCodeStep, ASuccessAfterTheStepClosedMarksTheNumberAndPopsNothing)
{
    openCodeStep(RegisterCommonViewController::kBindMobile);
    delegate->userModel()->setMobile_bind(QStringLiteral("0"));
    FakeHold* check = backend.hold(im.path("user/verifyCode"));
    NotificationSpy notices(QString::fromLatin1(VerifyCodeViewController::kUserInfoNotification));
    typeAndCheck(QStringLiteral("4321"));
    // The request must have left before the screen is popped; otherwise the test would not show an
    // answer arriving after the close.
    ASSERT_TRUE(check->waitHeld());
    // Back pops in the bind-number mode too, before the answer arrives.
    flow->popViewController(false);
    // The screen is deleted while its request is still running, so what handles the answer can't
    // rely on the screen being there.
    ASSERT_TRUE(pumpUntil([this] { return code.isNull(); }));
    // A second form takes the place of the closed step. If the late success popped whatever is on
    // top, this form would go and the stack would shrink to 1.
    auto* next = new RegisterViewController;
    flow->pushViewController(next, false);
    check->release();
    settle();
    // Binding the number is worth announcing even with the step gone, so the notification and the
    // mark are still expected.
    ASSERT_TRUE(notices.wait());
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(BaseModel::textValue(delegate->userModel()->mobile_bind()), QStringLiteral("1"));
    EXPECT_EQ(flow->viewControllers().size(), 2);
    EXPECT_EQ(flow->topViewController(), next);
}

TEST_F(CallCodeStep, TheFormAsksForTheCodeOfTheCleanedNumberByModeAndOpensTheCodeStep)
{
    // The form follows the same split as the check: four binding modes ask through
    // user/requestVerifyCode with type 2, while registering and password recovery use the RQUser
    // command with types 1 and 3.
    const struct {
        qint64 mode;
        const char* path;
        const char* type;
    } cases[] = {
        {RegisterCommonViewController::kBindMobile, "user/requestVerifyCode", "2"},
        {RegisterCommonViewController::kBindMail, "user/requestVerifyCode", "2"},
        {RegisterCommonViewController::kMobileNotVerified, "user/requestVerifyCode", "2"},
        {RegisterCommonViewController::kMobileBound, "user/requestVerifyCode", "2"},
        {RegisterCommonViewController::kRegister, "RQUser/requestVerifyCode", "1"},
        {RegisterCommonViewController::kRecoverPassword, "RQUser/requestVerifyCode", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto* form = new RegisterViewController;
        form->bindType = c.mode;
        flow = new UIPopNavigationViewController(form);
        rootScreen->presentViewController(flow, false);
        pump(100);
        // The text field is used directly below, so a form whose view has not been built ends the
        // test here.
        ASSERT_TRUE(form->phoneTextField);
        // Typed with blanks; the request and the code step must both get 13800138000.
        form->phoneTextField->setText(QStringLiteral("138 0013 8000"));
        const int before = static_cast<int>(sent(c.path).size());
        // The action is called directly and twice in a row. The second call falls into the running
        // request and must send nothing, so the count rises by one and not by two.
        form->nextStepAction(nullptr);
        // Inert while the request runs.
        form->nextStepAction(nullptr);
        pumpUntil([this] { return qobject_cast<VerifyCodeViewController*>(flow->topViewController()) != nullptr; });
        ASSERT_EQ(sent(c.path).size(), before + 1);
        const RecordedRequest ask = sent(c.path).last();
        EXPECT_EQ(field(ask, "phone"), QStringLiteral("13800138000"));
        EXPECT_EQ(field(ask, "type"), QString::fromLatin1(c.type));
        EXPECT_EQ(field(ask, "access_token"), QString::fromLatin1(kToken));
        auto* verify = qobject_cast<VerifyCodeViewController*>(flow->topViewController());
        ASSERT_NE(verify, nullptr);
        // This flag is what makes the code step count down at once, as a code has just been asked
        // for.
        EXPECT_TRUE(verify->hasRequestCode);
        EXPECT_EQ(verify->phoneNumber, QStringLiteral("13800138000"));
        // The test sets no country code, so this is the form's own default.
        EXPECT_EQ(verify->countryCode, QStringLiteral("+86"));
        EXPECT_EQ(verify->bindType, c.mode);
        rootScreen->dismissViewController(false);
        pumpUntil([this] { return flow.isNull(); }, 2000);
        toastGone();
    }
}

} // namespace
