// The binding detour of a call refused for an unbound number: the binding
// status screen, its code step, the registration form of the bind-number
// mode and the dialling-prefix picker, against the fake's IM model.
#include "CallScreenTest.h"

#include "calls/BindPhoneNumberViewController.h"
#include "calls/CountryPrefixes.h"
#include "calls/RegisterViewController.h"
#include "calls/ShowMobileFixViewController.h"
#include "calls/VerifyCodeViewController.h"
#include "foundation/AppFolders.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/UserDefaults.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationItem.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QFile>

namespace {

// Hears a binding's end; may be destroyed to play a receiver that has gone.
class BindRecorder : public QObject, public BindPhoneNumberViewControllerDelegate {
public:
    // The answer is stored before the probe runs, so with a probe set from the start probes.at(i)
    // belongs to answers.at(i).
    void onBind(BindPhoneNumberViewController*, bool finished) override
    {
        answers.append(finished);
        if (probe)
            probes.append(probe());
    }
    QList<bool> answers;
    // Asked at each answer.
    std::function<bool()> probe;
    // What the probe saw at the moment of the report, which a check made after the wait could no
    // longer tell.
    QList<bool> probes;
};

// Keeps the picks as country and prefix pairs in the order they came, so a test can check both the
// values and that there was just one.
class PrefixRecorder : public QObject, public ShowMobileDelegate {
public:
    void getCountryAndMobilePrefix(const QString& country, const QString& prefix) override
    {
        picked.append({country, prefix});
    }
    QList<QPair<QString, QString>> picked;
};

class CallBinding : public CallScreenTest {
protected:
    void SetUp() override
    {
        CallScreenTest::SetUp();
        // ensureCopy() keeps a table it can read, so one left behind by another test, such as the
        // table cut down to a single country, would change the results here. Tests that read the
        // table directly must first have it written.
        QFile::remove(CountryPrefixes::databasePath());
    }
    void setProfileMobile(const QString& mobile)
    {
        auto profile = delegate->profileModel();
        // A failed ASSERT in a helper leaves the helper, not the test that called it; the test
        // then runs on without the mobile set.
        ASSERT_TRUE(profile);
        profile->setMobile(mobile);
    }
    // A start refused for an unbound number, with the binding it opens.
    void refusedStart()
    {
        // The refusal has to be in place before the call screen is presented, because presenting a
        // new call is what sends talk/talk. Whether the profile has a mobile at that moment
        // decides which flow opens, so setProfileMobile() comes before this helper.
        im.setTalkRefusal("talk/talk", UIAppTootlePhoneViewController::kNoBoundMobile);
        present(UIAppTootlePhoneViewController::kNewCall, {callerRecord(), phonePerson("王五", "13700000000")});
        pumpUntil([this] { return frontNavigation() && frontNavigation()->viewControllers().size() == 1; });
        // The waits here are not asserted. Callers find out whether the expected screen came up by
        // checking frontScreen() for null.
        pump(400);
    }
    // The container in front (the binding or the registration flow).
    UINavigationController* frontNavigation() const
    {
        // Null when the front controller is no navigation container. The front changes as flows
        // open and close, so waiting lambdas ask again on each turn instead of keeping the
        // pointer.
        return qobject_cast<UINavigationController*>(rootScreen->frontViewController());
    }
    template <typename T>
    T* frontScreen() const
    {
        // Null without a container, and also when the top screen has another type. qobject_cast
        // accepts subclasses too, so a match on a base class does not tell which screen exactly is
        // on top.
        UINavigationController* nav = frontNavigation();
        return nav ? qobject_cast<T*>(nav->topViewController()) : nullptr;
    }
    bool tapLeftItem()
    {
        // A toast would swallow the tap, so it has to go first; the container is looked up only
        // after that wait, when the front may have changed.
        toastGone();
        UINavigationController* nav = frontNavigation();
        if (!nav)
            return false;
        // During a transition, or before the bar has its items, there is nothing steady to tap.
        // The list is read again after the wait, and an empty one gives false, which callers
        // assert on.
        pumpUntil([nav] { return !nav->isTransitioning() && !nav->navigationBar()->leftItemViews().isEmpty(); });
        const QList<UIView*> left = nav->navigationBar()->leftItemViews();
        return !left.isEmpty() && driver.tap(left.first());
    }
    // A binding screen on its own container, presented over the root.
    BindPhoneNumberViewController* presentBinding(qint64 chooseType, qint64 state, const QString& value,
                                                  BindPhoneNumberViewControllerDelegate* receiver = nullptr)
    {
        // Kind, state, value and receiver are set before the screen is presented, since nothing
        // here asks it to refresh afterwards. Without a receiver the screen runs with a null
        // delegate.
        auto* bind = new BindPhoneNumberViewController;
        bind->ChooseBindType = chooseType;
        bind->bindType = state;
        bind->phoneNumber = value;
        bind->setBindDelegate(receiver);
        rootScreen->presentViewController(new UIPopNavigationViewController(bind), false);
        pump(100);
        return bind;
    }
    // A toast takes the touches while it shows.
    void toastGone()
    {
        // The wait is bounded and its result is dropped: if a toast outlasts it, the test goes on
        // and fails at its next tap.
        pumpUntil([this] { return driver.toastText().isEmpty(); }, 5000);
    }
    // im.path() turns the short command into the path under which the fake backend logged the
    // request.
    QList<RecordedRequest> sent(const char* command) const { return backend.requestsTo(im.path(command)); }
    static QString field(const RecordedRequest& request, const char* name)
    {
        return request.field(QString::fromLatin1(name)).value_or(QStringLiteral("<none>"));
    }
    // The prefix picker on the stack with all countries, answering `receiver`.
    ShowMobileFixViewController* pushPicker(ShowMobileDelegate* receiver)
    {
        // The prefix table must exist by now, because allRecords() is empty without it; callers
        // run ensureCopy() first.
        auto* picker = new ShowMobileFixViewController;
        picker->setDelegate(receiver);
        // allRecords() is a flat list of records. The picker regroups it into one list per
        // section, and that grouped form is what pickerRows() reads once the screen is up.
        picker->mobileArray = CountryPrefixes::allRecords();
        navigation()->pushViewController(picker, false);
        pump(100);
        return picker;
    }
    // The picker's rows: "country +prefix" per section, sections apart by "|".
    static QStringList pickerRows(ShowMobileFixViewController* picker)
    {
        // The result is one flat list of country names in display order, without prefixes or
        // section marks.
        QStringList out;
        UITableView* table = picker->tableView();
        for (int s = 0; s < picker->numberOfSectionsInTableView(table); ++s)
            for (int r = 0; r < picker->numberOfRowsInSection(table, s); ++r) {
                // The section and row counts come from the picker's data source while the records
                // come from mobileArray, so the two must agree. During a search mobileArray holds
                // the matches, which is why the same helper serves both cases.
                const QVariantMap record = picker->mobileArray.at(s).toList().at(r).toMap();
                out.append(record.value("country").toString());
            }
        return out;
    }
};

TEST_F(CallBinding, ARefusedStartWithAMobileOnTheProfileOpensTheBindingScreen)
{
    setProfileMobile(QStringLiteral("13800000000"));
    refusedStart();
    auto* bind = frontScreen<BindPhoneNumberViewController>();
    ASSERT_NE(bind, nullptr);
    // Kind 1 is the phone binding and state 5 the number that has not passed verification;
    // TheDisplayStateFollowsTheKindAndTheState lists the texts that go with them.
    EXPECT_EQ(bind->ChooseBindType, 1);
    EXPECT_EQ(bind->bindType, 5);
    EXPECT_EQ(bind->phoneNumber, QStringLiteral("13800000000"));
    // The call screen itself is the receiver, so the outcome of the binding comes back to the call
    // that was refused.
    EXPECT_EQ(bind->bindDelegate(), static_cast<BindPhoneNumberViewControllerDelegate*>(screen.data()));
    EXPECT_EQ(bind->navigationItem()->title(), QStringLiteral("绑定手机号"));
    EXPECT_EQ(bind->countryCode, QStringLiteral("+86"));
    EXPECT_TRUE(driver.findByText(QStringLiteral("未通过验证的手机号:13800000000")));
    EXPECT_TRUE(driver.findByText(QStringLiteral("更换手机号")));
    // The form it derives from is hidden.
    EXPECT_FALSE(ScreenDriver::isShown(bind->nextStepButton));
    EXPECT_FALSE(ScreenDriver::isShown(bind->tableView()));
    // The call screen is covered, not closed; it has to be there again once the binding goes away.
    EXPECT_FALSE(screen->isShowing());
    ScreenDriver::screenshot(QStringLiteral("call_binding_mobile.png"));

    // "取消" closes only the binding; the call is not placed again.
    ASSERT_TRUE(tapLeftItem());
    pumpUntil([this] { return rootScreen->frontViewController() == screen->navigationController(); });
    // Gives a wrongly repeated start the time to reach the backend before the requests are
    // counted.
    pump(300);
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen->isShowing());
    // The one request is the refused start itself.
    EXPECT_EQ(requestsTo("talk/talk"), 1);
}

TEST_F(CallBinding, VerifyingSendsTheCodeRequestAndOpensTheCodeStepThenTheCheckClosesTheBinding)
{
    setProfileMobile(QStringLiteral("13800000000"));
    refusedStart();
    auto* bind = frontScreen<BindPhoneNumberViewController>();
    ASSERT_NE(bind, nullptr);
    ASSERT_TRUE(driver.tap(bind->verifyBindButton));
    pumpUntil([this] { return frontScreen<VerifyCodeViewController>() != nullptr; });
    // The code step opens after a single request; a second one would mean that the new screen had
    // asked for a code again.
    ASSERT_EQ(sent("user/requestVerifyCode").size(), 1);
    const RecordedRequest ask = sent("user/requestVerifyCode").first();
    EXPECT_EQ(field(ask, "access_token"), QString::fromLatin1(kToken));
    EXPECT_EQ(field(ask, "phone"), QStringLiteral("13800000000"));
    // The type sent is 2 although the screen's bindType is 5: the request's type is not the
    // display state.
    EXPECT_EQ(field(ask, "type"), QStringLiteral("2"));

    auto* verify = frontScreen<VerifyCodeViewController>();
    ASSERT_NE(verify, nullptr);
    // Tells the code step that a code has already been asked for on its behalf.
    EXPECT_TRUE(verify->hasRequestCode);
    EXPECT_EQ(verify->phoneNumber, QStringLiteral("13800000000"));
    EXPECT_EQ(verify->countryCode, QStringLiteral("+86"));
    EXPECT_EQ(verify->bindType, 5);
    EXPECT_EQ(verify->navigationItem()->title(), QStringLiteral("验证码"));
    // Opening the code step does not yet count as a binding. While this flag is false the binding
    // screen ignores the user info notice, as OnlyTheNoticeAfterTheCheckReportsAndOnlyOnce shows.
    EXPECT_FALSE(bind->bindPhoneForTootle);
    ScreenDriver::screenshot(QStringLiteral("call_binding_code.png"));

    // An empty code is refused before anything is sent.
    ASSERT_TRUE(driver.tap(verify->nextStepButton));
    EXPECT_EQ(driver.toastText(), QStringLiteral("请输入验证码"));
    EXPECT_TRUE(sent("user/verifyCode").isEmpty());

    // The spy has to exist before the tap, or a notice posted during the check would go uncounted.
    NotificationSpy notices(QString::fromLatin1(VerifyCodeViewController::kUserInfoNotification));
    // The toast about the empty code is still up and would take the touches meant for the field.
    toastGone();
    ASSERT_TRUE(driver.type(verify->codeTextField, QStringLiteral("246810")));
    ASSERT_TRUE(driver.tap(verify->nextStepButton));
    // A successful check closes the whole binding flow, status screen included, and brings the
    // call's own container back to the front.
    pumpUntil([this] { return rootScreen->frontViewController() == screen->navigationController(); });
    pump(400);
    ASSERT_EQ(sent("user/verifyCode").size(), 1);
    const RecordedRequest check = sent("user/verifyCode").first();
    EXPECT_EQ(field(check, "phone"), QStringLiteral("13800000000"));
    EXPECT_EQ(field(check, "code"), QStringLiteral("246810"));
    EXPECT_EQ(field(check, "type"), QStringLiteral("2"));
    EXPECT_EQ(field(check, "access_token"), QString::fromLatin1(kToken));
    EXPECT_EQ(notices.count(), 1);
    // The check also updates the signed-in user's model, so the number counts as bound from here
    // on without a new login.
    EXPECT_EQ(BaseModel::textValue(delegate->userModel()->mobile_bind()), QStringLiteral("1"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen->isShowing());
    // Finishing the binding does not place the call again; the count still stands at the refused
    // start.
    EXPECT_EQ(requestsTo("talk/talk"), 1);
}

TEST_F(CallBinding, ARefusedCheckKeepsTheCodeStepOpen)
{
    setProfileMobile(QStringLiteral("13800000000"));
    refusedStart();
    ASSERT_TRUE(driver.tap(frontScreen<BindPhoneNumberViewController>()->verifyBindButton));
    pumpUntil([this] { return frontScreen<VerifyCodeViewController>() != nullptr; });
    auto* verify = frontScreen<VerifyCodeViewController>();
    ASSERT_NE(verify, nullptr);
    // The refusal is set after the code step has opened and covers user/verifyCode alone, so
    // asking for the code still succeeds.
    im.setTalkRefusal("user/verifyCode", 1);
    NotificationSpy notices(QString::fromLatin1(VerifyCodeViewController::kUserInfoNotification));
    toastGone();
    ASSERT_TRUE(driver.type(verify->codeTextField, QStringLiteral("111111")));
    ASSERT_TRUE(driver.tap(verify->nextStepButton));
    pumpUntil([this] { return !sent("user/verifyCode").isEmpty(); });
    // The wait above ends when the request is logged, which may be before its answer is handled;
    // this leaves time for the refusal to take effect.
    pump(200);
    // The same screen object is still on top and keeps the typed code, so the person can correct
    // it and try again.
    EXPECT_EQ(frontScreen<VerifyCodeViewController>(), verify);
    EXPECT_EQ(verify->codeTextField->text(), QStringLiteral("111111"));
    EXPECT_EQ(notices.count(), 0);
}

TEST_F(CallBinding, ARefusedStartWithoutAMobileOpensTheBindNumberFlowWhoseCancelClosesTheCall)
{
    // An empty mobile leads to the registration form with bindType 2 in place of the status
    // screen, as there is no number to show or verify.
    setProfileMobile(QString());
    refusedStart();
    auto* form = frontScreen<RegisterViewController>();
    ASSERT_NE(form, nullptr);
    // frontScreen() would accept a subclass of the form as well, so the status screen is ruled out
    // separately.
    EXPECT_EQ(qobject_cast<BindPhoneNumberViewController*>(form), nullptr);
    EXPECT_EQ(form->bindType, 2);
    EXPECT_EQ(form->navigationItem()->title(), QStringLiteral("绑定手机号"));
    EXPECT_TRUE(driver.findByText(QStringLiteral("绑定手机号,你可以使用Tootle多人通话")));
    EXPECT_TRUE(driver.findByText(QStringLiteral("+86")));
    ScreenDriver::screenshot(QStringLiteral("call_binding_form.png"));

    NotificationSpy dismissals(QString::fromLatin1(RegisterViewController::kDismissNotification));
    ASSERT_TRUE(tapLeftItem());
    // Unlike the status screen's cancel, which returns to the call, this one ends the call screen
    // too, and it posts a single dismiss notice on the way.
    pumpUntil([this] { return closed(); });
    EXPECT_EQ(dismissals.count(), 1);
    EXPECT_TRUE(closed());
}

TEST_F(CallBinding, TheFormsCountryRowPicksAPrefixThatTheRowShows)
{
    setProfileMobile(QString());
    refusedStart();
    auto* form = frontScreen<RegisterViewController>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("+86")));
    pumpUntil([this] { return frontScreen<ShowMobileFixViewController>() != nullptr; });
    auto* picker = frontScreen<ShowMobileFixViewController>();
    ASSERT_NE(picker, nullptr);
    // The picker is already on top while it is still sliding in; typing has to wait until it
    // stands still.
    pump(400);
    EXPECT_EQ(picker->navigationItem()->title(), QStringLiteral("选择国家地区"));
    ScreenDriver::screenshot(QStringLiteral("call_binding_picker.png"));
    ASSERT_TRUE(driver.type(picker->searchBar->searchField(), QStringLiteral("香")));
    pump(100);
    // Typing one character narrows the table to the matching country, so the tap below has a
    // single row to hit.
    EXPECT_EQ(pickerRows(picker), QStringList{QStringLiteral("香港")});
    ASSERT_TRUE(driver.tap(QStringLiteral("香港")));
    pumpUntil([this] { return frontScreen<RegisterViewController>() != nullptr; });
    pump(400);
    // The picker hands over bare digits and the form puts the plus in front: 852 becomes +852,
    // both in the field and in the row.
    EXPECT_EQ(form->countryCode, QStringLiteral("+852"));
    EXPECT_EQ(form->countryString, QStringLiteral("香港"));
    EXPECT_TRUE(driver.findByText(QStringLiteral("+852")));
}

TEST_F(CallBinding, OnlyTheNoticeAfterTheCheckReportsAndOnlyOnce)
{
    auto receiver = std::make_unique<BindRecorder>();
    BindPhoneNumberViewController* bind = presentBinding(1, 5, QStringLiteral("13800000000"), receiver.get());
    const QString notice = QString::fromLatin1(VerifyCodeViewController::kUserInfoNotification);
    // Without the flag the notice may come from some other change of the user's data, so it is not
    // reported as a binding.
    NotificationCenter::defaultCenter().post(notice);
    EXPECT_TRUE(receiver->answers.isEmpty());
    // Set by hand in place of a successful check, which keeps the code step out of this test.
    bind->bindPhoneForTootle = true;
    NotificationCenter::defaultCenter().post(notice);
    // The second notice finds the binding already reported, so the list stays at one true.
    NotificationCenter::defaultCenter().post(notice);
    EXPECT_EQ(receiver->answers, QList<bool>{true});
    // Coming back on screen closes the flow without a second report.
    bind->viewDidAppear(false);
    pumpUntil([this] { return rootScreen->presentedViewController() == nullptr; });
    EXPECT_EQ(receiver->answers, QList<bool>{true});
}

TEST_F(CallBinding, ABindingDoneWithoutTheNoticeReportsWhenItClosesItsFlow)
{
    auto receiver = std::make_unique<BindRecorder>();
    BindPhoneNumberViewController* bind = presentBinding(1, 5, QStringLiteral("13800000000"), receiver.get());
    // The flag is set but no notice follows, so the report has to come from the closing of the
    // flow when the screen appears again.
    bind->bindPhoneForTootle = true;
    bind->viewDidAppear(false);
    pumpUntil([this] { return rootScreen->presentedViewController() == nullptr; });
    // Leaves room for a second report, which would make the list longer than one.
    pump(100);
    EXPECT_EQ(receiver->answers, QList<bool>{true});
}

TEST_F(CallBinding, AReceiverThatHasGoneHearsNothing)
{
    auto receiver = std::make_unique<BindRecorder>();
    BindPhoneNumberViewController* bind = presentBinding(1, 5, QStringLiteral("13800000000"), receiver.get());
    // The receiver goes while the screen is still up. The delegate must then read as null, so
    // neither the notice nor the cancel below reaches a destroyed object.
    receiver.reset();
    bind->bindPhoneForTootle = true;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(VerifyCodeViewController::kUserInfoNotification));
    EXPECT_EQ(bind->bindDelegate(), nullptr);
    ASSERT_TRUE(tapLeftItem());
    // Cancelling closes the flow even though there is nobody left to tell.
    pumpUntil([this] { return rootScreen->presentedViewController() == nullptr; });
}

TEST_F(CallBinding, CancelReportsNoOnlyOnceTheScreenHasGone)
{
    auto receiver = std::make_unique<BindRecorder>();
    presentBinding(1, 5, QStringLiteral("13800000000"), receiver.get());
    // The probe runs inside onBind(). Reading true there means that the container was already gone
    // at the report, so a receiver can present something else straight away.
    receiver->probe = [this] { return rootScreen->presentedViewController() == nullptr; };
    ASSERT_TRUE(tapLeftItem());
    pumpUntil([&] { return !receiver->answers.isEmpty(); });
    EXPECT_EQ(receiver->answers, QList<bool>{false});
    EXPECT_EQ(receiver->probes, QList<bool>{true});
    EXPECT_EQ(rootScreen->presentedViewController(), nullptr);
}

TEST_F(CallBinding, TheDisplayStateFollowsTheKindAndTheState)
{
    // The kind picks the title and the wording, the state picks the picture and the status line. V
    // is the value handed in: 1/6 shows it after the colon, while 2/8 and 2/3 show a fixed text
    // instead. The verify button is hidden just for the bound states 6 and 7. Row 3/0 looks like
    // 2/3 except for its title.
    const struct {
        qint64 kind;
        qint64 state;
        const char* title;
        const char* picture;
        const char* status;
        const char* change;
        bool verifyShown;
        const char* verifyTitle;
    } cases[] = {
        {1, 5, "绑定手机号", "userInfo_noBindPhone", "未通过验证的手机号:V", "更换手机号", true, "立即验证"},
        {1, 6, "绑定手机号", "userInfo_bindPhone", "绑定的手机号:V", "更换手机号", false, "立即验证"},
        {1, 2, "绑定手机号", "", "", "更换手机号", true, "立即验证"},
        {2, 7, "绑定邮箱", "userInfo_hasBindMail", "绑定的邮箱:V", "更换邮箱", false, "立即验证"},
        {2, 8, "绑定邮箱", "userInfo_noBindMail", "绑定后可以用邮箱直接登录", "更换邮箱", true, "马上验证"},
        {2, 3, "绑定邮箱", "userInfo_noMail", "绑定后可以用邮箱直接登录", "绑定邮箱", true, "立即验证"},
        {3, 0, "免费注册", "userInfo_noMail", "绑定后可以用邮箱直接登录", "绑定邮箱", true, "立即验证"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.kind).arg(c.state).toStdString());
        BindPhoneNumberViewController* bind = presentBinding(c.kind, c.state, QStringLiteral("V"));
        EXPECT_EQ(bind->navigationItem()->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(bind->bindTypeImageView->image().name(), QString::fromUtf8(c.picture));
        EXPECT_EQ(bind->showBindPhoneButton->titleForState(UIControl::StateNormal), QString::fromUtf8(c.status));
        EXPECT_EQ(bind->addOrChangePhoneButton->titleForState(UIControl::StateNormal), QString::fromUtf8(c.change));
        EXPECT_EQ(!bind->verifyBindButton->isHidden(), c.verifyShown);
        // The title is compared even where the button is hidden, since it is set regardless of
        // that.
        EXPECT_EQ(bind->verifyBindButton->titleForState(UIControl::StateNormal), QString::fromUtf8(c.verifyTitle));
        EXPECT_TRUE(bind->ifHasbindPhoneImageView->isHidden());
        if (c.kind == 1 && c.state == 6)
            ScreenDriver::screenshot(QStringLiteral("call_binding_bound.png"));
        // The next case presents over the same root, so this container has to be dismissed first.
        rootScreen->dismissViewController(false);
        pump(50);
    }
}

TEST_F(CallBinding, TheMailVerifySendsEachPresentValueAndReadsItsAnswer)
{
    // The mail address chooses the request: state 8 with an address goes to user/updateUserEmail,
    // state 3 without one to user/requestVerifyCode. Codes 0 and 8001 both lead to the tip to look
    // at the mailbox, code 5 to no tip, and a dropped connection to the failure text.
    const struct {
        qint64 state;
        const char* value;
        int code;
        bool dropped;
        const char* path;
        const char* tip;
    } cases[] = {
        {8, "a@b.cn", 0, false, "user/updateUserEmail", "请及时查看邮箱进行验证"},
        {8, "a@b.cn", 8001, false, "user/updateUserEmail", "请及时查看邮箱进行验证"},
        {8, "a@b.cn", 5, false, "user/updateUserEmail", ""},
        {3, "", 0, false, "user/requestVerifyCode", "请及时查看邮箱进行验证"},
        {8, "a@b.cn", 0, true, "user/updateUserEmail", "操作失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Three cases in a row use the same path, so the log is emptied for the count of one to
        // hold in each.
        backend.clearLog();
        // Code 0 means no refusal, which is also how the case is undone below.
        im.setTalkRefusal(c.path, c.code);
        im.setTalkDropped(c.path, c.dropped);
        BindPhoneNumberViewController* bind = presentBinding(2, c.state, QString::fromUtf8(c.value));
        ASSERT_TRUE(driver.tap(bind->verifyBindButton));
        pumpUntil([&] { return !sent(c.path).isEmpty(); });
        // When no tip is expected this wait has to run out, so it gets 300 instead of 5000.
        pumpUntil([&] { return !driver.toastText().isEmpty(); }, *c.tip ? 5000 : 300);
        EXPECT_EQ(driver.toastText(), QString::fromUtf8(c.tip));
        const QList<RecordedRequest> requests = sent(c.path);
        ASSERT_EQ(requests.size(), 1);
        // An empty address is left out of the request altogether, not sent as an empty field.
        EXPECT_EQ(field(requests.first(), "email"), *c.value ? QString::fromUtf8(c.value) : QStringLiteral("<none>"));
        EXPECT_EQ(field(requests.first(), "type"), QStringLiteral("2"));
        EXPECT_EQ(field(requests.first(), "access_token"), QString::fromLatin1(kToken));
        EXPECT_EQ(field(requests.first(), "phone"), QStringLiteral("<none>"));
        im.setTalkRefusal(c.path, 0);
        im.setTalkDropped(c.path, false);
        rootScreen->dismissViewController(false);
        // A toast still showing would be read as the next case's tip and would also take its tap.
        pumpUntil([this] { return driver.toastText().isEmpty(); }, 4000);
    }
}

TEST_F(CallBinding, WithoutATokenTheCodeRequestCarriesTheNumberAndTheTypeOnly)
{
    delegate->userModel()->setAccess_token(QVariant());
    // The saved login gets its ids but no token, matching the cleared model. The assertion after
    // the screen is up makes sure that the token is still blank when the request is built.
    LoginService::saveUserInfo({{"qz_id", "42"}, {"user_id", "7"}});
    BindPhoneNumberViewController* bind = presentBinding(1, 5, QStringLiteral("13800000000"));
    ASSERT_TRUE(BaseModel::textValue(delegate->userModel()->access_token()).isEmpty());
    ASSERT_TRUE(driver.tap(bind->verifyBindButton));
    pumpUntil([this] { return !sent("user/requestVerifyCode").isEmpty(); });
    const RecordedRequest ask = sent("user/requestVerifyCode").first();
    // The field is missing, not empty, and the request goes out all the same.
    EXPECT_EQ(field(ask, "access_token"), QStringLiteral("<none>"));
    EXPECT_EQ(field(ask, "phone"), QStringLiteral("13800000000"));
    EXPECT_EQ(field(ask, "type"), QStringLiteral("2"));
}

TEST_F(CallBinding, ChangeOpensTheFormTitledByTheKind)
{
    const struct {
        qint64 kind;
        const char* title;
    } cases[] = {{1, "更换手机号"}, {2, "更换邮箱"}, {3, "免费注册"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        BindPhoneNumberViewController* bind = presentBinding(c.kind, 6, QStringLiteral("13800000000"));
        ASSERT_TRUE(driver.tap(bind->addOrChangePhoneButton));
        // The form is pushed onto the binding's own container, so the stack grows from one screen
        // to two.
        pumpUntil([this] { return frontNavigation() && frontNavigation()->viewControllers().size() == 2; });
        pump(400);
        auto* form = frontScreen<RegisterViewController>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->navigationItem()->title(), QString::fromUtf8(c.title));
        // The form receives the value and the state of the screen it came from; the title alone
        // depends on the kind.
        EXPECT_EQ(form->phoneNumber, QStringLiteral("13800000000"));
        EXPECT_EQ(form->bindType, 6);
        rootScreen->dismissViewController(false);
        pump(50);
    }
}

TEST_F(CallBinding, TheBindingTrimsOnlyTheEndsOfANumberWhereTheFormDropsEveryBlank)
{
    // Neither screen is presented, as just their text handling is compared.
    BindPhoneNumberViewController bind;
    RegisterViewController form;
    // The outer space and the line break go, the inner space stays: " 138 0013\n" becomes "138
    // 0013". The form also drops the inner one and yields "1380013".
    EXPECT_EQ(bind.removeSpaceAndNewline(QStringLiteral(" 138 0013\n")), QStringLiteral("138 0013"));
    EXPECT_EQ(form.removeSpaceAndNewline(QStringLiteral(" 138 0013\n")), QStringLiteral("1380013"));
}

TEST_F(CallBinding, TheFormBaseKeepsItsPlaceAndLeavesTheFlowOnBack)
{
    // The stack becomes first, verify, third. With a screen in between, a return to the first
    // differs from a single step back.
    auto* first = new RegisterViewController;
    first->bindType = 2;
    auto* flow = new UIPopNavigationViewController(first);
    rootScreen->presentViewController(flow, false);
    pump(100);
    auto* verify = new VerifyCodeViewController;
    verify->phoneNumber = QStringLiteral("13800000000");
    flow->pushViewController(verify, false);
    auto* third = new RegisterViewController;
    flow->pushViewController(third, false);
    pump(100);
    // Taken before the keyboard opens, as the reference for the comparison afterwards.
    const QRectF form = third->tableView()->frame();
    const QRectF button = third->nextStepButton->frame();
    // Under the opaque bar the form starts 20 points down, the button 15 under the row.
    EXPECT_EQ(form.top(), 20);
    EXPECT_EQ(button.top(), form.bottom() + 15);
    // The keyboard moves nothing.
    ASSERT_TRUE(driver.tap(third->phoneTextField));
    pump(300);
    EXPECT_EQ(third->tableView()->frame(), form);
    EXPECT_EQ(third->nextStepButton->frame(), button);
    // A tap outside the rows closes the keyboard.
    EXPECT_TRUE(third->phoneTextField->isFirstResponder());
    // The point is given in the view's coordinates and turned into a screen point; it has to lie
    // below the form's rows for the tap to count as outside.
    driver.tapAt(ScreenDriver::screenPointOf(third->view(), QPointF(200, 400)));
    pump(50);
    EXPECT_FALSE(third->phoneTextField->isFirstResponder());

    // Back with a screen presented over it dismisses that one and stays.
    third->presentViewController(new UIViewController, false);
    pump(50);
    // The qualified name switches off virtual dispatch, so the base class's back() runs even if
    // the form overrides it.
    third->RegisterCommonViewController::back();
    pump(400);
    EXPECT_EQ(flow->viewControllers().size(), 3);
    EXPECT_EQ(third->presentedViewController(), nullptr);
    // Else it returns to the first screen of the stack.
    third->RegisterCommonViewController::back();
    // One call goes from three screens to one, skipping the code step in the middle.
    pumpUntil([&] { return flow->viewControllers().size() == 1; });
    EXPECT_EQ(flow->topViewController(), first);
}

// A file of the table's name that does not hold the table is written again;
// one that holds it is kept as it stands.
TEST_F(CallBinding, AnUnreadablePrefixTableIsWrittenAgain)
{
    const QString path = CountryPrefixes::databasePath();
    const auto withSql = [&](const QString& sql) {
        // The connection closes when the lambda ends, so ensureCopy() does not meet a database
        // that is still open.
        SqliteDatabase db(path);
        ASSERT_TRUE(db.executeScript(sql));
    };
    // Each case builds a file that exists but differs in how far it can be read: no database at
    // all, no table, a table with the wrong columns, one without rows, and one that is good.
    // Existence alone must therefore not be taken as proof of a usable copy.
    const struct {
        const char* name;
        std::function<void()> make;
        int rows; // 0: the whole table written again
    } cases[] = {
        {"not a database", [&] { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write(QByteArray(4096, 'x')); }, 0},
        {"empty file", [&] { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }, 0},
        {"another table", [&] { withSql(QStringLiteral("CREATE TABLE other (a TEXT);")); }, 0},
        {"other columns", [&] { withSql(QStringLiteral("CREATE TABLE country_mobile_prefix (a TEXT); INSERT INTO country_mobile_prefix VALUES ('x');")); }, 0},
        {"no rows", [&] { withSql(QStringLiteral("CREATE TABLE country_mobile_prefix (country TEXT, mobile_prefix TEXT);")); }, 0},
        {"a readable table", [&] { withSql(QStringLiteral("CREATE TABLE country_mobile_prefix (country TEXT, mobile_prefix TEXT);"
                                                          "INSERT INTO country_mobile_prefix VALUES ('中国', '86');")); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file from the previous case would make CREATE TABLE fail or leave old rows behind.
        QFile::remove(path);
        c.make();
        ASSERT_TRUE(QFile::exists(path));
        // True in both outcomes, written again or kept; the number of rows below tells them apart.
        EXPECT_TRUE(CountryPrefixes::ensureCopy());
        const QVariantList records = CountryPrefixes::allRecords();
        if (c.rows)
            EXPECT_EQ(records.size(), c.rows);
        else
            EXPECT_GT(records.size(), 50);
        ASSERT_FALSE(records.isEmpty());
        // China comes first in the full table and is the sole row of the kept one, so this holds
        // for each case.
        EXPECT_EQ(records.first().toMap().value("mobile_prefix").toString(), QStringLiteral("86"));
    }
}

TEST_F(CallBinding, ThePickerGroupsSearchesLiterallyAndHandsBackTheLeadingNumber)
{
    ASSERT_TRUE(CountryPrefixes::ensureCopy());
    auto receiver = std::make_unique<PrefixRecorder>();
    auto* picker = pushPicker(receiver.get());
    const int all = static_cast<int>(CountryPrefixes::allRecords().size());
    // Grouping into sections must not lose or repeat a country.
    EXPECT_EQ(pickerRows(picker).size(), all);
    // Section titles carry two leading spaces, and lookups have to use the same form.
    EXPECT_EQ(picker->arrayOfCharacters.first(), QStringLiteral("  A"));
    EXPECT_EQ(picker->sectionIndexTitlesForTableView(picker->tableView()), picker->arrayOfCharacters);
    // The index passed is 0, yet the answer is the place of X: the title decides, not the index. A
    // title that is not in the list gives 0.
    EXPECT_EQ(picker->sectionForSectionIndexTitle(picker->tableView(), QStringLiteral("  X"), 0),
              picker->arrayOfCharacters.indexOf(QStringLiteral("  X")));
    EXPECT_EQ(picker->sectionForSectionIndexTitle(picker->tableView(), QStringLiteral("  ?"), 0), 0);
    EXPECT_EQ(picker->tableView()->sectionIndexColor(), QColor(0, 125, 220));

    // % and _ are wildcards in an SQL LIKE pattern and would match every country there. Taken
    // literally they match none, so their expected lists are empty.
    const struct {
        const char* text;
        QStringList rows;
    } searches[] = {{"香", {QStringLiteral("香港")}}, {"%", {}}, {"_", {}}, {"安圭", {QStringLiteral("安圭拉")}}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.text);
        picker->textDidChange(picker->searchBar, QString::fromUtf8(s.text));
        EXPECT_EQ(pickerRows(picker), s.rows);
    }
    // The field still holds text when an empty text is reported, so the picker has to clear the
    // field itself, leave search mode and bring the full list back.
    picker->searchBar->setText(QStringLiteral("安"));
    picker->textDidChange(picker->searchBar, QString());
    EXPECT_FALSE(picker->isSearching);
    EXPECT_EQ(picker->searchBar->text(), QString());
    EXPECT_EQ(pickerRows(picker).size(), all);

    // "1-264" is shown whole and handed back as its leading number.
    picker->textDidChange(picker->searchBar, QStringLiteral("安圭拉"));
    // textDidChange() was called directly, not through typing, so the table is made to rebuild its
    // rows before one is looked for and tapped.
    picker->tableView()->reloadData();
    pump(50);
    EXPECT_TRUE(driver.findByText(QStringLiteral("+1-264")));
    ASSERT_TRUE(driver.tap(QStringLiteral("安圭拉")));
    pump(400);
    ASSERT_EQ(receiver->picked.size(), 1);
    // The part after the dash is dropped on the way out: "1-264" arrives as "1".
    EXPECT_EQ(receiver->picked.first(), (QPair<QString, QString>{QStringLiteral("安圭拉"), QStringLiteral("1")}));
    // A pick also removes the picker from the stack.
    EXPECT_EQ(navigation()->topViewController(), rootScreen);
}

TEST_F(CallBinding, TheCountryTablesPrefixesAndPinyin)
{
    // The number ends at the first character that is no digit, and leading zeros go: "1-264" gives
    // "1", "0044" gives "44", and "852" stays as it is.
    EXPECT_EQ(ShowMobileFixViewController::prefixNumber(QStringLiteral("1-264")), QStringLiteral("1"));
    EXPECT_EQ(ShowMobileFixViewController::prefixNumber(QStringLiteral("0044")), QStringLiteral("44"));
    EXPECT_EQ(ShowMobileFixViewController::prefixNumber(QStringLiteral("852")), QStringLiteral("852"));
    // Syllables come in capitals, without tone marks and with a space between them.
    EXPECT_EQ(ShowMobileFixViewController::stringByChinaese(QStringLiteral("香港")), QStringLiteral("XIANG GANG"));
    // Null is asked for here, which is stricter than empty.
    EXPECT_TRUE(ShowMobileFixViewController::stringByChinaese(QString()).isNull());
    // Without a copy nothing is read or found.
    QFile::remove(CountryPrefixes::databasePath());
    EXPECT_TRUE(CountryPrefixes::allRecords().isEmpty());
    EXPECT_TRUE(CountryPrefixes::search(QStringLiteral("香")).isEmpty());
    ASSERT_TRUE(CountryPrefixes::ensureCopy());
    // An existing copy is kept as it is.
    {
        SqliteDatabase db(CountryPrefixes::databasePath());
        // Leaves China as the sole row. If ensureCopy() wrote the table again, the count below
        // would be far more than one. The block closes the connection before that call.
        ASSERT_TRUE(db.execute(QStringLiteral("DELETE FROM country_mobile_prefix WHERE country <> ?"), {QStringLiteral("中国")}));
    }
    ASSERT_TRUE(CountryPrefixes::ensureCopy());
    const QVariantList rows = CountryPrefixes::allRecords();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toMap().value("mobile_prefix").toString(), QStringLiteral("86"));
    EXPECT_EQ(rows.first().toMap().value("pinyin").toString(), QStringLiteral("ZHONG GUO"));
    // The copy must not be readable by the group or by others; the mask picks out just those two
    // bits.
    EXPECT_EQ(QFile::permissions(CountryPrefixes::databasePath()) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

} // namespace

namespace {

// Cancelling a search, or emptying its field, shows the whole list of
// countries again where the person left it, not at the results' offset.
TEST_F(CallBinding, AnEndedSearchShowsTheCountriesWhereTheyStood)
{
    ASSERT_TRUE(CountryPrefixes::ensureCopy());
    // Declared outside the loop so that it outlives both pickers.
    auto receiver = std::make_unique<PrefixRecorder>();
    // Both ways out of a search must restore the place: the cancel button, and deleting the text
    // by hand.
    for (const char* ending : {"cancel", "emptied"}) {
        SCOPED_TRACE(ending);
        auto* picker = pushPicker(receiver.get());
        const int all = static_cast<int>(CountryPrefixes::allRecords().size());
        UITableView* table = picker->tableView();
        const QPointF middle = ScreenDriver::screenPointOf(table);
        // Two upward drags of 300 points each move the list well away from the top; near the top a
        // lost offset could go unnoticed.
        driver.drag(middle + QPointF(0, 150), middle - QPointF(0, 150));
        driver.drag(middle + QPointF(0, 150), middle - QPointF(0, 150));
        // While the list is still coasting the offset changes, and the place noted below would not
        // be where it comes to rest.
        ASSERT_TRUE(pumpUntil([table] { return !table->isDecelerating() && !table->isDragging(); }));
        const QPointF place = table->contentOffset();
        ASSERT_GT(place.y(), 300);
        const QList<IndexPath> shown = table->indexPathsForVisibleRows();

        ASSERT_TRUE(driver.type(picker->searchBar->searchField(), QStringLiteral("香")));
        pump(50);
        // A single result cannot fill the table, so the list's old offset does not fit it and has
        // to be remembered elsewhere.
        ASSERT_EQ(pickerRows(picker), QStringList{QStringLiteral("香港")});
        if (QLatin1String(ending) == QLatin1String("cancel")) {
            ASSERT_TRUE(driver.tap(picker->searchBar->cancelButton()));
        } else {
            ASSERT_TRUE(driver.tap(picker->searchBar->searchField()));
            // One backspace is enough, because the search text is a single character.
            ASSERT_TRUE(driver.pressBackspace(picker->searchBar->searchField()));
        }
        pump(100);
        ASSERT_EQ(pickerRows(picker).size(), all);
        // The offset must be the very same, and the visible rows are compared as well, so the
        // right countries have to stand there.
        EXPECT_EQ(table->contentOffset(), place);
        EXPECT_EQ(table->indexPathsForVisibleRows(), shown);
        ScreenDriver::screenshot(QStringLiteral("calls-prefix-search-%1.png").arg(QString::fromLatin1(ending)));
        // The picker goes, so the next ending starts with a new one that has no scroll position or
        // search of its own.
        navigation()->popViewController(false);
        pump(100);
    }
}

} // namespace
