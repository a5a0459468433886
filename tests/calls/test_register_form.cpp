// The account form of a number or an e-mail address in each of its modes:
// its texts, the typing rules of its one row, the code and mail requests
// against the fake's IM model, the terms page and "取消"; and the code
// step's back control in every mode.
#include "CallScreenTest.h"
#include "FakeHold.h"
#include "ToastLog.h"

#include "calls/RegisterCell.h"
#include "calls/RegisterViewController.h"
#include "calls/VerifyCodeViewController.h"
#include "foundation/UserDefaults.h"
#include "im/centre/UIWebViewController.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UINavigationItem.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"
#include "ui/UIToolbar.h"

#include <QLineEdit>

namespace {

using Form = RegisterViewController;

const QString kGreen = QStringLiteral("#1cbf9b");
// The address the mail modes are opened with, handed over in `phoneNumber`. It differs from
// kWaitingMail on purpose: a stored address counts as waiting only when it is not the current one.
const QString kCurrentMail = QStringLiteral("cur@example.cn");
const QString kWaitingMail = QStringLiteral("old@example.cn");
const QString kMailWaiting = QStringLiteral("该邮箱还未通过验证,请登录你的邮箱查收邮件并进行验证");
const QString kMailChanged = QStringLiteral("如果你更改了邮件地址,你需要对邮件地址重新进行验证");

// Fixture that keeps one form at a time inside a presented navigation flow. openForm() sets `flow`
// and `form`, and the helpers below read them without a check, so a test opens a form before it
// uses row(), field(), look() or tapCancel(). Tests that walk a table close the flow after each
// case and open a fresh one.
class RegisterForm : public CallScreenTest {
protected:
    void SetUp() override
    {
        CallScreenTest::SetUp();
        // An address left under this key by an earlier test would turn the button white and could
        // prefill the row, so each test starts without one and stores its own where it needs it.
        UserDefaults::standard().removeObjectForKey(QString::fromLatin1(Form::kLocalEmailKey));
    }
    void TearDown() override
    {
        // Must run before the base class tears down, because closing the flow still uses
        // rootScreen and the driver. It does no harm after a test that has already closed its
        // flow: `flow` is null by then and the dismissal is skipped.
        closeFlow();
        CallScreenTest::TearDown();
    }

    // The form of `mode` in a presented flow: its first screen, or pushed
    // onto a first screen of its own.
    Form* openForm(qint64 mode, const QString& current = {}, const QString& title = {},
                   bool pushed = false)
    {
        auto* made = new Form;
        // The mode, current value and title are set before the form enters a flow, so that
        // whatever it builds from them on its way to the screen finds them in place.
        made->bindType = mode;
        made->phoneNumber = current;
        made->showTitle = title;
        if (pushed) {
            first = new UIViewController;
            flow = new UIPopNavigationViewController(first);
            rootScreen->presentViewController(flow, false);
            // Lets the flow come up with its own first screen before the form is pushed on top of
            // it.
            pump(50);
            flow->pushViewController(made, false);
        } else {
            flow = new UIPopNavigationViewController(made);
            rootScreen->presentViewController(flow, false);
        }
        pumpUntil([made] { return made->isVisible(); });
        pump(50);
        form = made;
        return made;
    }
    void closeFlow()
    {
        // `flow` is a QPointer, so it turns null when the controller is destroyed. The wait below
        // is for that destruction and not merely for the dismissal, which keeps a dying form from
        // overlapping the next case.
        if (flow) {
            rootScreen->dismissViewController(false);
            pumpUntil([this] { return flow.isNull(); }, 2000);
        }
        settle();
        // A toast still on the screen here could be taken for the answer to the next case.
        driver.dismissToasts();
    }
    RegisterCell* row() const
    {
        return qobject_cast<RegisterCell*>(
            form->tableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    }
    UITextField* field() const { return form->phoneTextField; }
    // The Qt line edit behind the field. Tests reach for it to place the cursor, which the typing
    // rules depend on.
    QLineEdit* editor() const { return qobject_cast<QLineEdit*>(field()->editorWidget()); }
    // The button's look: "green", "grey" or "white" (its title in the green), "?" otherwise.
    QString look() const
    {
        // Colour and enabled state are judged together. A grey background on an enabled button, or
        // a green one on a disabled button, gives "?", so a test comparing with a colour name also
        // proves whether the button can be used.
        UIButton* next = form->nextStepButton;
        const QColor background = next->backgroundColor();
        const QColor title = next->titleColorForState(UIControl::StateNormal);
        if (background == Style::colorFromHex(kGreen) && title == QColor(255, 255, 255) &&
            next->isEnabled())
            return QStringLiteral("green");
        if (background == QColor(220, 220, 220) && !next->isEnabled())
            return QStringLiteral("grey");
        if (background == QColor(255, 255, 255) && title == Style::colorFromHex(kGreen) &&
            next->isEnabled())
            return QStringLiteral("white");
        return QStringLiteral("?");
    }
    QString toastAfter(const std::function<void()>& action)
    {
        // Old toasts go first so that the text returned belongs to `action`. If none appears
        // within the bound the result is an empty string, and the caller's comparison fails
        // instead of hanging.
        driver.dismissToasts();
        action();
        pumpUntil([this] { return !driver.toastText().isEmpty(); }, 3000);
        return driver.toastText();
    }
    QList<RecordedRequest> sent(const char* command) const
    {
        // The list covers the whole test, not the current case, so a test that sends to one path
        // several times has to compare with the count it took beforehand.
        return backend.requestsTo(im.path(command));
    }
    static QString fieldOf(const RecordedRequest& request, const char* name)
    {
        // A marker stands in for a field the request does not carry, which keeps "not sent" apart
        // from "sent empty".
        return request.field(QString::fromLatin1(name)).value_or(QStringLiteral("<none>"));
    }
    bool tapCancel()
    {
        // The left item is looked up only after the transition ends, so that the view tapped is
        // the one belonging to the screen that has settled.
        pumpUntil([this] { return !flow->isTransitioning(); });
        const QList<UIView*> left = flow->navigationBar()->leftItemViews();
        return !left.isEmpty() && driver.tap(left.first());
    }

    // QPointers, because the presentation owns these objects and destroys them on its own
    // schedule. `first` is set only when openForm() is told to push.
    QPointer<UIPopNavigationViewController> flow;
    QPointer<UIViewController> first;
    QPointer<Form> form;
};

TEST_F(RegisterForm, EachModeShowsItsTextsAboveAndBelowTheRow)
{
    const QString terms =
        QStringLiteral("轻触下一步按钮即表示你已阅读并同意《使用条款和隐私政策》");
    const QString changeNumber =
        QStringLiteral("更换手机后，下次登录可使用新手机号登录,当前手机号：%1");
    const QString changeMail = QStringLiteral("更换邮箱后，下次登录可使用新邮箱登录,当前邮箱：%1");
    // An empty `above` or `below` means that the label is hidden. `current` ends up inside the
    // text: mode 5 with 13800000000 shows "…当前手机号：13800000000". Mode 0 is the one case where
    // `becomes` differs, as the form turns it into 1. Mode 3 speaks of an e-mail address yet has
    // the number row, "+86" included.
    const struct {
        qint64 mode;
        QString current;
        qint64 becomes;
        QString above;
        QString below;
        QString label;
        QString placeholder;
    } cases[] = {
        {0, {}, 1, {}, terms, "+86", "请填写手机号码"},
        {1, {}, 1, {}, terms, "+86", "请填写手机号码"},
        {2, {}, 2, "绑定手机号,你可以使用Tootle多人通话", {}, "+86", "请填写手机号码"},
        {3,
         {},
         3,
         "绑定邮箱后,下次可以直接使用邮箱登录",
         "绑定邮箱后,您需要对邮箱地址进行验证",
         "+86",
         "请填写手机号码"},
        {5, "13800000000", 5, changeNumber.arg("13800000000"), {}, "+86", "请填写手机号码"},
        {6, "13800000000", 6, changeNumber.arg("13800000000"), {}, "+86", "请填写手机号码"},
        {7, kCurrentMail, 7, changeMail.arg(kCurrentMail), kMailChanged, "邮箱", "请填写邮箱"},
        {8, kCurrentMail, 8, changeMail.arg(kCurrentMail), kMailChanged, "邮箱", "请填写邮箱"},
        {9, {}, 9, {}, {}, "+86", "请填写手机号码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        openForm(c.mode, c.current);
        EXPECT_EQ(form->bindType, c.becomes);
        // No title is given to openForm() here, so this is the form's default one.
        EXPECT_EQ(form->navigationItem()->title(), QStringLiteral("免费注册"));
        EXPECT_EQ(form->navigationItem()->leftBarButtonItem()->title(), QStringLiteral("取消"));
        EXPECT_EQ(form->topTitleLabel->isHidden(), c.above.isEmpty());
        if (!c.above.isEmpty()) {
            EXPECT_EQ(form->topTitleLabel->text(), c.above);
        }
        EXPECT_EQ(form->dealLabel->isHidden(), c.below.isEmpty());
        if (!c.below.isEmpty()) {
            EXPECT_EQ(form->dealLabel->text(), c.below);
        }
        EXPECT_EQ(row()->regLeftLabel->text(), c.label);
        EXPECT_EQ(field()->placeholder(), c.placeholder);
        EXPECT_TRUE(field()->text().isEmpty());
        // The row sits under the text above, the button under the row.
        EXPECT_GE(form->tableView()->frame().top(),
                  c.above.isEmpty() ? 20.0 : form->topTitleLabel->frame().bottom());
        EXPECT_GT(form->nextStepButton->frame().top(), form->tableView()->frame().bottom());
        if (c.mode == 1 || c.mode == 5 || c.mode == 9)
            ScreenDriver::screenshot(QStringLiteral("register_form_mode%1.png").arg(c.mode));
        // openForm() overwrites `flow` and `form`, so a flow left open would no longer be
        // reachable for closing.
        closeFlow();
    }
}

TEST_F(RegisterForm, AGivenTitleIsShownAndTheMailModesNameTheCurrentAddress)
{
    openForm(2, {}, QStringLiteral("绑定手机号"));
    EXPECT_EQ(form->navigationItem()->title(), QStringLiteral("绑定手机号"));
    ASSERT_TRUE(driver.type(field(), QStringLiteral("13800138000")));
    ScreenDriver::screenshot(QStringLiteral("register_form_mode2.png"));
    closeFlow();
    openForm(7, kCurrentMail, QStringLiteral("更换邮箱"));
    ASSERT_TRUE(driver.type(field(), QStringLiteral("new@example.cn")));
    EXPECT_TRUE(driver.findByText(
        QStringLiteral("更换邮箱后，下次登录可使用新邮箱登录,当前邮箱：") + kCurrentMail));
    ScreenDriver::screenshot(QStringLiteral("register_form_mode7_typed.png"));
}

TEST_F(RegisterForm, AStoredAddressOtherThanTheCurrentOneWaitsForVerification)
{
    UserDefaults::standard().setObject(QString::fromLatin1(Form::kLocalEmailKey), kWaitingMail);
    // Whether an address waits depends on mode and current address together. Mode 7 waits while
    // the two differ, and stops when the current one is the stored one. Mode 3 has no current
    // address and waits too, but neither prefills its number row nor reddens the hint. Mode 1
    // ignores the stored address.
    const struct {
        qint64 mode;
        QString current;
        bool waiting;
        QString prefilled;
        QString below;
        QColor colour;
    } cases[] = {
        {7, kCurrentMail, true, kWaitingMail, kMailWaiting, QColor(Qt::red)},
        {8, kCurrentMail, true, kWaitingMail, kMailWaiting, QColor(Qt::red)},
        {7, kWaitingMail, false, {}, kMailChanged, QColor(145, 145, 145)},
        {3, {}, true, {}, kMailWaiting, QColor(145, 145, 145)},
        {1, {}, false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.current.toStdString());
        openForm(c.mode, c.current);
        EXPECT_EQ(form->hasLocalMail, c.waiting);
        EXPECT_EQ(field()->text(), c.prefilled);
        // Empty here means "not checked", unlike in the table of texts: mode 1 does show a text
        // below its row, the terms.
        if (!c.below.isEmpty()) {
            EXPECT_EQ(form->dealLabel->text(), c.below);
            EXPECT_EQ(form->dealLabel->textColor(), c.colour);
        }
        // A stored address turns the button white (its title green), except when registering.
        EXPECT_EQ(look(), c.mode == 1 ? QStringLiteral("green") : QStringLiteral("white"));
        closeFlow();
    }
}

// The steps form one chain, each starting from the text the previous one left, so they cannot be
// reordered or dropped singly. The button is judged on the old text followed by what is inserted,
// wherever the cursor is, and that is why its colour can disagree with the text finally shown.
TEST_F(RegisterForm, ANumberIsJudgedChangeByChange)
{
    openForm(2);
    ASSERT_TRUE(driver.tap(field()));
    // Worked through: deleting from 13800138000 judges the old eleven digits and stays green,
    // while the next deletion judges 1380013800 and turns grey. Inserting "1" at the front of
    // 1380013800 judges 13800138001, hence green over 11380013800. Inserting "23" at position 2
    // judges 1138001380023, thirteen digits, hence grey. That insertion also shows that only a
    // change at position 11 is refused, not every text longer than eleven.
    const struct {
        const char* step;
        std::function<void()> act;
        QString text;
        QString look;
    } steps[] = {
        {"ten digits", [&] { driver.type(field(), QStringLiteral("1380013800")); }, "1380013800",
         "grey"},
        {"the eleventh", [&] { driver.type(field(), QStringLiteral("0")); }, "13800138000",
         "green"},
        {"a twelfth is refused", [&] { driver.type(field(), QStringLiteral("1")); }, "13800138000",
         "green"},
        {"a deletion from the full number keeps it", [&] { driver.pressBackspace(field()); },
         "1380013800", "green"},
        {"the next deletion greys it", [&] { driver.pressBackspace(field()); }, "138001380",
         "grey"},
        {"a change at position 11 is refused",
         [&] {
             driver.type(field(), QStringLiteral("00"));
             editor()->setCursorPosition(11);
             field()->insertText(QStringLiteral("5"));
         },
         "13800138000", "green"},
        {"a paste earlier is judged as the old text followed by it",
         [&] {
             driver.pressBackspace(field());
             editor()->setCursorPosition(0);
             field()->insertText(QStringLiteral("1"));
         },
         "11380013800", "green"},
        {"a paste that makes no number after the old text greys it",
         [&] {
             editor()->setCursorPosition(2);
             field()->insertText(QStringLiteral("23"));
         },
         "1123380013800", "grey"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        pump(20);
        EXPECT_EQ(field()->text(), s.text);
        EXPECT_EQ(look(), s.look);
    }
    // The clear control empties the field and greys the button.
    driver.type(field(), QString());
    // Replaces the thirteen digits the steps left. The eight typed next bring the three to eleven,
    // 13800138000, so the button is green before the clear control is tried.
    field()->setText(QStringLiteral("138"));
    driver.type(field(), QStringLiteral("00138000"));
    ASSERT_EQ(look(), QStringLiteral("green"));
    RegisterCell* cell = row();
    // Brings the clear control in line with the text now in the field, since it has to be visible
    // for the tap that follows.
    cell->updateClearButton();
    ASSERT_FALSE(cell->clearButton->isHidden());
    ASSERT_TRUE(driver.tap(cell->clearButton));
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_EQ(look(), QStringLiteral("grey"));
    EXPECT_TRUE(cell->clearButton->isHidden());
}

TEST_F(RegisterForm, AnAddressRowEnablesTheButtonOnEveryChangeAndSwitchesTheWaitingHint)
{
    // Stored before the form opens, because the prefilled text and the hint's red colour are
    // settled when it appears.
    UserDefaults::standard().setObject(QString::fromLatin1(Form::kLocalEmailKey), kWaitingMail);
    openForm(8, kCurrentMail);
    ASSERT_EQ(field()->text(), kWaitingMail);
    ASSERT_TRUE(driver.tap(field()));
    editor()->setCursorPosition(static_cast<int>(kWaitingMail.size()));
    const struct {
        const char* step;
        std::function<void()> act;
        QString below;
    } steps[] = {
        {"a letter more", [&] { driver.type(field(), QStringLiteral("x")); }, kMailChanged},
        {"back to the stored one", [&] { driver.pressBackspace(field()); }, kMailWaiting},
        {"deleting", [&] { driver.pressBackspace(field()); }, kMailChanged},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // Disabled by hand before each step. look() answers "white" only for an enabled button, so
        // the check below proves that this very change enabled it again.
        form->nextStepButton->setEnabled(false);
        s.act();
        pump(20);
        EXPECT_EQ(look(), QStringLiteral("white"));
        EXPECT_EQ(form->dealLabel->text(), s.below);
        // The colour stays as it was set on appearing.
        EXPECT_EQ(form->dealLabel->textColor(), QColor(Qt::red));
    }
    // Another field's changes leave the hint alone.
    UITextField other;
    NotificationCenter::defaultCenter().post(
        QString::fromLatin1(UITextField::kTextDidChangeNotification),
        QVariant::fromValue<QObject*>(&other));
    EXPECT_EQ(form->dealLabel->text(), kMailChanged);
}

TEST_F(RegisterForm, WrongInputIsToldAndNothingIsSent)
{
    // Text made of blanks counts as empty and gets the "enter a number" tip rather than the format
    // one. "138 0013 80001" holds twelve digits once its spaces are taken out, so it is no number
    // either way.
    const struct {
        qint64 mode;
        QString text;
        QString tip;
    } cases[] = {
        {2, {}, "请输入手机号"},
        {2, "  ", "请输入手机号"},
        {2, "1380013800", "手机号格式不正确"},
        {5, "138 0013 80001", "手机号格式不正确"},
        {7, "abc", "邮箱格式不正确"},
        {8, "a@b", "邮箱格式不正确"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " '" << c.text.toStdString() << "'");
        openForm(c.mode, QStringLiteral("x"));
        // setText() puts in texts that the typing rules would have refused or greyed. With the
        // button then enabled by hand, the tap reaches the check made on sending, which has to
        // hold by itself.
        field()->setText(c.text);
        form->nextStepButton->setEnabled(true);
        EXPECT_EQ(toastAfter([&] { driver.tap(form->nextStepButton); }), c.tip);
        settle();
        EXPECT_EQ(field()->text(), c.text);
        EXPECT_EQ(flow->topViewController(), form.data());
        closeFlow();
    }
    // Looked at once after all cases, which works because the recorded requests add up over the
    // test.
    EXPECT_TRUE(sent("user/requestVerifyCode").isEmpty());
    EXPECT_TRUE(sent("user/sendVerifyEmail").isEmpty());
    EXPECT_TRUE(sent("user/updateUserEmail").isEmpty());
}

TEST_F(RegisterForm, TheCodeRequestsResultIsShownAndAFailureKeepsTheInput)
{
    openForm(2);
    // A chosen prefix changes the row only.
    form->getCountryAndMobilePrefix(QStringLiteral("香港"), QStringLiteral("852"));
    pump(20);
    EXPECT_EQ(row()->regLeftLabel->text(), QStringLiteral("+852"));
    ASSERT_TRUE(driver.type(field(), QStringLiteral("13800138000")));

    // Refused: the service's text, the input kept, the button usable again.
    backend.onPost(im.path("user/requestVerifyCode"), [](const RecordedRequest&) {
        return FakeBackend::imReply(20001, QStringLiteral("该手机号已被绑定"));
    });
    // Holding the reply opens a window in which the button can be observed while the request is
    // under way. The hold is placed before the tap so that the request cannot slip through.
    FakeHold* request = backend.hold(im.path("user/requestVerifyCode"));
    ASSERT_TRUE(driver.tap(form->nextStepButton));
    EXPECT_FALSE(form->nextStepButton->isEnabled());
    ASSERT_TRUE(request->waitHeld());
    // Inert while the request runs.
    form->nextStepAction(form->nextStepButton);
    request->release();
    pumpUntil([this] { return driver.toastText() == QStringLiteral("该手机号已被绑定"); });
    EXPECT_EQ(driver.toastText(), QStringLiteral("该手机号已被绑定"));
    // Still one request, although nextStepAction() was also called directly. That call goes past
    // the disabled button, so the form itself must turn away a second request while the first is
    // running.
    EXPECT_EQ(sent("user/requestVerifyCode").size(), 1);
    EXPECT_EQ(field()->text(), QStringLiteral("13800138000"));
    EXPECT_TRUE(form->nextStepButton->isEnabled());
    EXPECT_EQ(flow->topViewController(), form.data());

    // Lost on the way: a text of our own, nothing more.
    backend.onPost(im.path("user/requestVerifyCode"), [](const RecordedRequest&) {
        return FakeBackend::imReply(0, QString()).dropped();
    });
    EXPECT_EQ(toastAfter([&] { driver.tap(form->nextStepButton); }), QStringLiteral("操作失败"));
    settle();
    EXPECT_TRUE(form->nextStepButton->isEnabled());
    EXPECT_EQ(flow->topViewController(), form.data());

    // Accepted: its tip, then the code step for the number without the prefix.
    backend.onPost(im.path("user/requestVerifyCode"), [](const RecordedRequest&) {
        return FakeBackend::imReply(0, QStringLiteral("验证码已发送"), QJsonValue::Undefined,
                                    {{"tip_level", 2}});
    });
    EXPECT_EQ(toastAfter([&] { driver.tap(form->nextStepButton); }),
              QStringLiteral("验证码已发送"));
    pumpUntil([this] {
        return qobject_cast<VerifyCodeViewController*>(flow->topViewController()) != nullptr;
    });
    auto* verify = qobject_cast<VerifyCodeViewController*>(flow->topViewController());
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(verify->countryCode, QStringLiteral("+852"));
    EXPECT_EQ(verify->phoneNumber, QStringLiteral("13800138000"));
    // The prefix travels to the code step as "+852" but is in no request, neither in `phone` nor
    // as a field of its own.
    for (const RecordedRequest& ask : sent("user/requestVerifyCode")) {
        EXPECT_EQ(fieldOf(ask, "phone"), QStringLiteral("13800138000"));
        EXPECT_EQ(fieldOf(ask, "countryCode"), QStringLiteral("<none>"));
    }
    // `phoneNumber` holds the number the form was opened with, none here; the typed one is handed
    // to the code step without being written back.
    EXPECT_EQ(form->phoneNumber, QString());
}

TEST_F(RegisterForm, AnAddressIsSentByModeAndOnlyAnAcceptedOneIsKept)
{
    // `kept` stands for three results that go together: the address is stored, one notice is
    // posted and the form is popped. When it is false none of them may happen, and the typed
    // address stays in the row for another try.
    const struct {
        const char* name;
        qint64 mode;
        const char* path;
        int code;
        bool dropped;
        QString tip;
        bool kept;
    } cases[] = {
        {"mode 7 accepted", 7, "user/sendVerifyEmail", 0, false, "邮件已发送到您的邮箱,请及时查看",
         true},
        {"mode 8 accepted", 8, "user/updateUserEmail", 0, false, "邮件已发送到您的邮箱,请及时查看",
         true},
        {"mode 8 answered 8001", 8, "user/updateUserEmail", 8001, false, "请稍后再试", false},
        {"mode 7 refused", 7, "user/sendVerifyEmail", 1, false, "请稍后再试", false},
        {"mode 7 lost", 7, "user/sendVerifyEmail", 0, true, "操作失败", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().removeObjectForKey(QString::fromLatin1(Form::kLocalEmailKey));
        // Copied so that the reply handler, which stays registered with the back end, captures
        // plain values and not the loop's reference.
        const int code = c.code;
        const bool dropped = c.dropped;
        backend.onPost(im.path(c.path), [code, dropped](const RecordedRequest&) {
            const FakeReply reply =
                code == 0 ? FakeBackend::imReply(0, QString())
                          : FakeBackend::imReply(code, QStringLiteral("请稍后再试"),
                                                 QJsonValue::Undefined, {{"tip_level", 2}});
            return dropped ? reply.dropped() : reply;
        });
        // Pushed onto a screen of its own, so that leaving after an accepted address can be seen
        // as a return to `first`.
        openForm(c.mode, kCurrentMail, {}, true);
        NotificationSpy notices(
            QString::fromLatin1(VerifyCodeViewController::kUserInfoNotification));
        // Modes 7 and 8 each have several cases on one path, so the count already there is taken
        // first and exactly one more is expected.
        const int before = static_cast<int>(sent(c.path).size());
        ASSERT_TRUE(driver.type(field(), QStringLiteral("new@example.cn")));
        FakeHold* answer = backend.hold(im.path(c.path));
        // Starts listening before the tap, so that a tip is caught even if it comes and goes while
        // the form is being popped.
        ToastLog toasts;
        ASSERT_TRUE(driver.tap(form->nextStepButton));
        // No wait panel, the button inert meanwhile.
        ASSERT_TRUE(answer->waitHeld());
        EXPECT_FALSE(form->nextStepButton->isEnabled());
        EXPECT_TRUE(driver.toastText().isEmpty());
        answer->release();
        EXPECT_TRUE(toasts.waitFor(c.tip)) << toasts.texts().join(u'|').toStdString();
        settle();
        ASSERT_EQ(sent(c.path).size(), before + 1);
        const RecordedRequest ask = sent(c.path).last();
        EXPECT_EQ(fieldOf(ask, "email"), QStringLiteral("new@example.cn"));
        EXPECT_EQ(fieldOf(ask, "access_token"), QString::fromLatin1(kToken));
        EXPECT_EQ(UserDefaults::standard().stringForKey(QString::fromLatin1(Form::kLocalEmailKey)),
                  c.kept ? QStringLiteral("new@example.cn") : QString());
        EXPECT_EQ(notices.count(), c.kept ? 1 : 0);
        if (c.kept) {
            pumpUntil(
                [this] { return flow->viewControllers().size() == 1 && !flow->isTransitioning(); });
            EXPECT_EQ(flow->viewControllers().size(), 1);
            EXPECT_EQ(flow->topViewController(), first.data());
        } else {
            EXPECT_EQ(flow->topViewController(), form.data());
            EXPECT_TRUE(form->nextStepButton->isEnabled());
            EXPECT_EQ(field()->text(), QStringLiteral("new@example.cn"));
        }
        closeFlow();
    }
}

TEST_F(RegisterForm, TheTermsOpenWithoutToolBar)
{
    // In mode 1 the label tapped below carries the terms text; in mode 7, further down, it carries
    // the hint about a changed address, and the same tap leads to the same page.
    openForm(1);
    ASSERT_TRUE(driver.tap(form->dealLabel));
    pumpUntil([this] {
        return qobject_cast<UIWebViewController*>(flow->topViewController()) != nullptr;
    });
    auto* page = qobject_cast<UIWebViewController*>(flow->topViewController());
    ASSERT_NE(page, nullptr);
    pumpUntil([this] { return !flow->isTransitioning(); });
    EXPECT_EQ(page->navigationItem()->title(), QStringLiteral("隐私政策"));
    EXPECT_EQ(page->htmlName, QStringLiteral("regAgreement"));
    EXPECT_TRUE(page->hideToolbar);
    EXPECT_TRUE(page->webToolBar()->isHidden());
    closeFlow();
    // The hint of a mail mode opens them too.
    openForm(7, kCurrentMail);
    ASSERT_TRUE(driver.tap(form->dealLabel));
    pumpUntil([this] {
        return qobject_cast<UIWebViewController*>(flow->topViewController()) != nullptr;
    });
    EXPECT_NE(qobject_cast<UIWebViewController*>(flow->topViewController()), nullptr);
}

TEST_F(RegisterForm, CancelInsideTheFlowClosesItAllThenTellsTheCallScreen)
{
    // Pushed, so that closing everything differs from merely going back: a plain pop would leave
    // the flow up with its first screen.
    openForm(2, {}, QStringLiteral("绑定手机号"), true);
    QList<bool> closedAtNotice;
    QObject listener;
    NotificationCenter::defaultCenter().addObserver(
        &listener, QString::fromLatin1(Form::kDismissNotification),
        [this, &closedAtNotice](const Notification&) {
            // Records, at the moment of the notice, whether the flow was already gone. The final
            // comparison with a single `true` therefore checks both the order and that the notice
            // came once.
            closedAtNotice.append(rootScreen->presentedViewController() == nullptr);
        });
    ASSERT_TRUE(tapCancel());
    pumpUntil([&] { return flow.isNull() && !closedAtNotice.isEmpty(); });
    EXPECT_TRUE(flow.isNull());
    EXPECT_EQ(closedAtNotice, QList<bool>{true});
}

TEST_F(RegisterForm, RecoveryKeepsWhatEachWayHolds)
{
    openForm(9);
    ASSERT_TRUE(form->segmentControl);
    EXPECT_EQ(form->segmentControl->titleForSegmentAtIndex(0), QStringLiteral("通过手机"));
    EXPECT_EQ(form->segmentControl->titleForSegmentAtIndex(1), QStringLiteral("通过邮箱"));
    EXPECT_EQ(form->segmentControl->selectedSegmentIndex(), 0);
    // The number typed here has to survive the visit to the e-mail way: the row comes up empty
    // there, takes another text, and shows 13800138000 again on return.
    ASSERT_TRUE(driver.type(field(), QStringLiteral("13800138000")));
    driver.tapAt(ScreenDriver::screenPointOf(
        form->segmentControl, form->segmentControl->rectForSegmentAtIndex(1).center()));
    pump(50);
    EXPECT_EQ(form->segmentControl->selectedSegmentIndex(), 1);
    EXPECT_EQ(field()->placeholder(), QStringLiteral("请按正确格式填写邮箱"));
    EXPECT_EQ(row()->regLeftLabel->text(), QStringLiteral("邮箱"));
    EXPECT_TRUE(field()->text().isEmpty());
    ASSERT_TRUE(driver.type(field(), QStringLiteral("a@example.cn")));
    EXPECT_EQ(look(), QStringLiteral("white"));
    // Its e-mail way sends nothing.
    driver.tap(form->nextStepButton);
    settle();
    EXPECT_TRUE(backend.requestsTo(im.path("RQUser/requestVerifyCode")).isEmpty());
    form->segmentControl->setSelectedSegmentIndex(0);
    // Setting the index by code is followed by the event a user's tap would raise, so that the
    // form hears of the switch.
    form->segmentControl->sendActionsForControlEvents(UIControl::ValueChanged);
    pump(20);
    EXPECT_EQ(field()->text(), QStringLiteral("13800138000"));
    EXPECT_EQ(field()->placeholder(), QStringLiteral("请填写手机号码"));
}

// The code step's back control returns to the form in every mode.
TEST_F(RegisterForm, TheCodeStepsBackPopsInEveryMode)
{
    // Modes 7 and 8 are not in the list because an accepted address takes them back to the screen
    // before the form and not on to a code step.
    for (qint64 mode : {1, 2, 3, 5, 6, 9}) {
        SCOPED_TRACE(mode);
        openForm(mode);
        // Built and pushed by hand, so the back control is tested without a code request having to
        // succeed first.
        auto* verify = new VerifyCodeViewController;
        verify->phoneNumber = QStringLiteral("13800138000");
        verify->bindType = mode;
        flow->pushViewController(verify, false);
        pumpUntil([verify] { return verify->isVisible(); });
        pumpUntil([this] { return !flow->isTransitioning(); });
        const QList<UIView*> left = flow->navigationBar()->leftItemViews();
        ASSERT_FALSE(left.isEmpty());
        ASSERT_TRUE(driver.tap(left.first()));
        pumpUntil([this] { return flow->topViewController() == form.data(); });
        EXPECT_EQ(flow->topViewController(), form.data());
        closeFlow();
    }
}

} // namespace

namespace {

// Leaving a short stack the form puts the white bar back; a deeper one is left to the next screen.
TEST_F(RegisterForm, LeavingAShortStackMakesTheBarWhiteAgain)
{
    // Not pushed, the form is the flow's first screen and the next push makes two, which counts as
    // short. Pushed, it is the second and the next push makes three, and the bar keeps its colour.
    const struct {
        bool pushed;
        QColor after;
    } cases[] = {{false, QColor(Qt::white)}, {true, QColor(Qt::red)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pushed);
        openForm(2, {}, {}, c.pushed);
        EXPECT_EQ(flow->navigationBar()->barTintColor(), QColor(Qt::white));
        // The form has already made the bar white on appearing. Painting it red first makes it
        // visible whether leaving the form sets the colour again.
        flow->navigationBar()->setBarTintColor(QColor(Qt::red));
        flow->pushViewController(new UIViewController, false);
        pump(50);
        EXPECT_EQ(flow->navigationBar()->barTintColor(), c.after);
        closeFlow();
    }
}

} // namespace
