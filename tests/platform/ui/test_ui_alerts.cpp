/*
 * Exercises alerts, action sheets and the progress HUD the way a user or a calling screen would: a
 * test builds one over the fixture's root view or window, taps or types through driver(), then
 * checks what came back. Results arrive by two routes, delegate callbacks and completion blocks,
 * and several tests write both into one log so that their order can be compared. The presenter is
 * a shared singleton that outlives a test, so what is on top of it is checked after showing and
 * again after dismissing. Ownership matters throughout: alerts that were shown are left to free
 * themselves, while those never shown are deleted by the test.
 */
#include "UiScreenTest.h"

#include "ui/ProgressHUD.h"
#include "ui/TextMeasureShown.h"
#include "ui/UIActionSheet.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UIPresenter.h"
#include "ui/UITextField.h"

#include <QElapsedTimer>

namespace {

class UiAlertsTest : public UiScreenTest {
protected:
    // Gives the same shared object on every call, so anything a test leaves showing there is still
    // there for the next one.
    UIPresenter& presenter() { return UIPresenter::sharePresenter(); }
};

// Writes every event of alerts and sheets into one log.
class RecordingAlertDelegate final : public UIAlertViewDelegate, public UIActionSheetDelegate {
public:
    // Holds events in the order they arrive; tests compare the whole list when order matters and
    // filter it when only the tap counts.
    QStringList log;
    // The tag is logged with the index, so an alert whose tag was not set is expected to log "tag
    // 0".
    void alertView(UIAlertView* alert, int index) override { log << QStringLiteral("clicked %1 tag %2").arg(index).arg(alert->tag()); }
    void willPresentAlertView(UIAlertView*) override { log << "willPresent"; }
    void didPresentAlertView(UIAlertView*) override { log << "didPresent"; }
    void alertViewWillDismiss(UIAlertView*, int index) override { log << QStringLiteral("willDismiss %1").arg(index); }
    void alertViewDidDismiss(UIAlertView*, int index) override { log << QStringLiteral("didDismiss %1").arg(index); }
    void actionSheet(UIActionSheet*, int index) override { log << QStringLiteral("clicked %1").arg(index); }
    void actionSheetWillDismiss(UIActionSheet*, int index) override { log << QStringLiteral("willDismiss %1").arg(index); }
    void actionSheetDidDismiss(UIActionSheet*, int index) override { log << QStringLiteral("didDismiss %1").arg(index); }
};

// One row of alert buttons and the indexes expected for them. A cancel button takes index 0 and
// moves the others up to start at 1; without it they start at 0. An index of -1 means there is no
// such button.
struct AlertIndexCase {
    const char* name;
    QString cancel;
    QStringList others;
    QStringList buttons;   // in index order
    int cancelIndex;
    int firstOtherIndex;
};

TEST_F(UiAlertsTest, AlertButtonIndexesFollowThePhone)
{
    const AlertIndexCase cases[] = {
        {"cancel and one other", "取消", {"确定"}, {"取消", "确定"}, 0, 1},
        {"cancel and two others", "取消", {"拍照", "相册"}, {"取消", "拍照", "相册"}, 0, 1},
        {"others only", "", {"确定", "重试"}, {"确定", "重试"}, -1, 0},
        {"cancel only", "知道了", {}, {"知道了"}, 0, -1},
        {"no buttons", "", {}, {}, -1, -1},
    };
    for (const AlertIndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The delegate and alert are made anew for each button, because an answer dismisses the
        // alert and the log must hold one tap only.
        for (int tapped = 0; tapped < c.buttons.size(); ++tapped) {
            RecordingAlertDelegate delegate;
            auto* alert = new UIAlertView(QStringLiteral("提示"), QStringLiteral("内容"), &delegate, c.cancel, c.others);
            EXPECT_EQ(alert->numberOfButtons(), c.buttons.size());
            EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);
            EXPECT_EQ(alert->firstOtherButtonIndex(), c.firstOtherIndex);
            alert->show();
            EXPECT_EQ(driver().alertButtons(), c.buttons);
            ASSERT_TRUE(driver().answerAlert(c.buttons[tapped]));
            // Presentation and dismissal entries do not contain "clicked", so the filter leaves
            // exactly one entry if the tap was reported once.
            EXPECT_EQ(delegate.log.filter("clicked"), QStringList({QStringLiteral("clicked %1 tag 0").arg(tapped)}));
            EXPECT_EQ(driver().topAlert(), nullptr);
        }
    }
}

// One row of sheet buttons. Unlike an alert, a sheet puts cancel last: destructive comes first,
// then the others, then cancel. With 删除, 转发 and 取消 that gives destructive 0, first other 1 and
// cancel 2.
struct SheetIndexCase {
    const char* name;
    QString cancel;
    QString destructive;
    QStringList others;
    QStringList buttons;
    int cancelIndex;
    int destructiveIndex;
    int firstOtherIndex;
};

TEST_F(UiAlertsTest, SheetButtonIndexesFollowThePhone)
{
    const SheetIndexCase cases[] = {
        {"others then cancel", "取消", "", {"拍照", "从相册选择"}, {"拍照", "从相册选择", "取消"}, 2, -1, 0},
        {"destructive first", "取消", "删除", {"转发"}, {"删除", "转发", "取消"}, 2, 0, 1},
        {"destructive and cancel", "取消", "退出登录", {}, {"退出登录", "取消"}, 1, 0, -1},
        {"no cancel", "", "", {"保存", "分享"}, {"保存", "分享"}, -1, -1, 0},
    };
    for (const SheetIndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int tapped = 0; tapped < c.buttons.size(); ++tapped) {
            RecordingAlertDelegate delegate;
            auto* sheet = new UIActionSheet(QStringLiteral("选择"), &delegate, c.cancel, c.destructive, c.others);
            EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
            EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
            EXPECT_EQ(sheet->firstOtherButtonIndex(), c.firstOtherIndex);
            sheet->showInView(rootView());
            EXPECT_EQ(driver().alertButtons(), c.buttons);
            ASSERT_TRUE(driver().answerAlert(c.buttons[tapped]));
            // The tapped position in the list must equal the reported index, which ties the
            // visible order to the numbering.
            EXPECT_EQ(delegate.log.filter("clicked"), QStringList({QStringLiteral("clicked %1").arg(tapped)}));
        }
    }
}

TEST_F(UiAlertsTest, AddedButtonsComeAfterTheGivenOnes)
{
    auto* alert = new UIAlertView(QStringLiteral("提示"), {}, nullptr, QStringLiteral("取消"), {QStringLiteral("确定")});
    // Cancel is 0 and 确定 is 1, so the added button gets the next free index, 2, as the return
    // value.
    EXPECT_EQ(alert->addButtonWithTitle(QStringLiteral("稍后")), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), QStringLiteral("稍后"));
    // An index one past the last button yields an empty string.
    EXPECT_EQ(alert->buttonTitleAtIndex(3), QString());
    // This alert was never shown, so no dismissal will free it and the test must.
    delete alert;
}

TEST_F(UiAlertsTest, TappedButtonRunsDelegateThenCompletionThenDismissal)
{
    RecordingAlertDelegate delegate;
    auto* alert = new UIAlertView(QStringLiteral("删除"), QStringLiteral("确定删除这条记录？"), &delegate,
                                  QStringLiteral("取消"), {QStringLiteral("删除")});
    alert->setTag(10010);
    // Writes into the delegate's log so that the place of the completion among the delegate events
    // can be checked.
    alert->setCompletion([&](int index) { delegate.log << QStringLiteral("completion %1").arg(index); });
    // Turns null when the alert is destroyed, which lets the test watch its lifetime without
    // touching a dead object.
    QPointer<UIAlertView> guard(alert);

    alert->show();
    EXPECT_EQ(driver().alertTitle(), QStringLiteral("删除"));
    EXPECT_EQ(driver().alertMessage(), QStringLiteral("确定删除这条记录？"));
    EXPECT_TRUE(driver().findByText(QStringLiteral("确定删除这条记录？")));
    driver().answerAlert(QStringLiteral("删除"));

    // Delegate first, completion second, dismissal last: both handlers run while the alert is
    // still up, so they may read its state. Index 1 is 删除, since cancel holds 0.
    EXPECT_EQ(delegate.log, QStringList({"willPresent", "didPresent", "clicked 1 tag 10010", "completion 1",
                                         "willDismiss 1", "didDismiss 1"}));
    EXPECT_EQ(driver().topAlert(), nullptr);
    // Nothing here deletes the alert. It goes away by itself after the answer, possibly only once
    // the event loop has run, hence the pumping.
    EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return guard.isNull(); }));
}

TEST_F(UiAlertsTest, BlockFormReportsTheIndex)
{
    // Starting from -1 tells "never called" apart from a real answer of 0.
    int answered = -1;
    UIAlertView::showWithTitle(QStringLiteral("提示"), QStringLiteral("网络不可用"), QStringLiteral("取消"),
                               {QStringLiteral("重试")}, [&](int index) { answered = index; });
    driver().answerAlert(QStringLiteral("取消"));
    EXPECT_EQ(answered, 0);

    int chosen = -1;
    UIActionSheet::showInView(rootView(), {}, QStringLiteral("取消"), {}, {QStringLiteral("在浏览器中打开")},
                              [&](int index) { chosen = index; });
    driver().answerAlert(QStringLiteral("在浏览器中打开"));
    // The same index 0 means cancel in the alert above but the first other button here, because a
    // sheet numbers cancel last.
    EXPECT_EQ(chosen, 0);
}

TEST_F(UiAlertsTest, DismissFromCodeSkipsClickedAndCompletion)
{
    RecordingAlertDelegate delegate;
    auto* alert = new UIAlertView(QStringLiteral("提示"), QStringLiteral("正在上传"), &delegate);
    alert->setCompletion([&](int) { delegate.log << "completion"; });
    alert->show();
    ASSERT_TRUE(alert->isShowing());

    // The index passed in comes back in both dismissal events, but no tap took place, so neither
    // the click nor the completion is reported. Code that must run on every close belongs in the
    // dismissal callbacks.
    alert->dismissWithClickedButtonIndex(0, true);

    EXPECT_EQ(delegate.log, QStringList({"willPresent", "didPresent", "willDismiss 0", "didDismiss 0"}));
    EXPECT_EQ(driver().topAlert(), nullptr);
}

TEST_F(UiAlertsTest, SubclassesSeeShowAndDismissal)
{
    class CountingAlert final : public UIAlertView {
    public:
        using UIAlertView::UIAlertView;
        // Set after construction and before show(); both overrides write through it without a null
        // check.
        QStringList* calls = nullptr;
        void show() override
        {
            *calls << "show";
            UIAlertView::show();
        }
        void dismissWithClickedButtonIndex(int index, bool animated) override
        {
            *calls << QStringLiteral("dismiss %1").arg(index);
            UIAlertView::dismissWithClickedButtonIndex(index, animated);
        }
    };
    QStringList calls;
    auto* alert = new CountingAlert(QStringLiteral("提示"), {}, nullptr, QStringLiteral("好"));
    alert->calls = &calls;
    // Calling through the base type checks that show() is virtual. The dismissal is not called by
    // the test at all: the tap must reach the override by itself.
    UIAlertView* asBase = alert;
    asBase->show();
    driver().answerAlert(QStringLiteral("好"));

    EXPECT_EQ(calls, QStringList({"show", "dismiss 0"}));
}

TEST_F(UiAlertsTest, NewestAlertAnswersFirstAndTheOlderOneReturns)
{
    (new UIAlertView(QStringLiteral("第一个"), {}, nullptr, QStringLiteral("确定")))->show();
    (new UIAlertView(QStringLiteral("第二个"), {}, nullptr, QStringLiteral("确定")))->show();

    EXPECT_EQ(driver().alertTitle(), QStringLiteral("第二个"));
    EXPECT_EQ(driver().findByText(QStringLiteral("第一个")), nullptr);   // waits behind the front one
    driver().answerAlert(QStringLiteral("确定"));
    EXPECT_EQ(driver().alertTitle(), QStringLiteral("第一个"));
    EXPECT_NE(driver().findByText(QStringLiteral("第一个")), nullptr);
    driver().answerAlert(QStringLiteral("确定"));
    EXPECT_EQ(driver().topAlert(), nullptr);
    // Once the last alert is answered the alert window hides and the main window is key again, so
    // typing and taps return to the screen below.
    EXPECT_TRUE(presenter().alertWindow()->isHidden());
    EXPECT_TRUE(window()->isKeyWindow());
}

TEST_F(UiAlertsTest, TextInputAlertHandsOverWhatWasTyped)
{
    QString typed;
    auto* alert = new UIAlertView(QStringLiteral("修改名称"), QStringLiteral("请输入新的名称"), nullptr,
                                  QStringLiteral("取消"), {QStringLiteral("保存")});
    alert->setAlertViewStyle(UIAlertView::Style::PlainTextInput);
    ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    alert->textFieldAtIndex(0)->setPlaceholder(QStringLiteral("名称"));
    // Reads the field through the raw pointer, which works because the completion runs before
    // dismissal. Index 1 is 保存; an answer of 0 would leave the string empty.
    alert->setCompletion([&](int index) { typed = index == 1 ? alert->textFieldAtIndex(0)->text() : QString(); });
    alert->show();
    // Showing the alert gives its field the focus without a tap.
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isFirstResponder());

    // The empty field is found by its placeholder text, which is why the placeholder was set
    // before showing.
    ASSERT_TRUE(driver().type(driver().findByText(QStringLiteral("名称")), QStringLiteral("销售一部")));
    driver().answerAlert(QStringLiteral("保存"));

    EXPECT_EQ(typed, QStringLiteral("销售一部"));
}

TEST_F(UiAlertsTest, LoginStyleHasASecretSecondField)
{
    auto* alert = new UIAlertView(QStringLiteral("登录"), {}, nullptr, QStringLiteral("取消"), {QStringLiteral("登录")});
    alert->setAlertViewStyle(UIAlertView::Style::LoginAndPasswordInput);
    ASSERT_NE(alert->textFieldAtIndex(1), nullptr);
    EXPECT_FALSE(alert->textFieldAtIndex(0)->isSecureTextEntry());
    EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());
    // Changing the style again reshapes the fields: index 0 turns from plain to secret and index 1
    // disappears, so field pointers should be fetched anew after a style change.
    alert->setAlertViewStyle(UIAlertView::Style::SecureTextInput);
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isSecureTextEntry());
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    delete alert;
}

TEST_F(UiAlertsTest, TapAboveASheetChoosesCancel)
{
    RecordingAlertDelegate delegate;
    auto* sheet = new UIActionSheet({}, &delegate, QStringLiteral("取消"), {}, {QStringLiteral("拍照")});
    sheet->showInView(rootView());
    driver().tapAt(QPointF(160, 100));
    // The tap outside is reported like a real tap on cancel, with its index: 拍照 is 0, so cancel is
    // 1. The log has no presentation entries because the recorder overrides none for sheets.
    EXPECT_EQ(delegate.log, QStringList({"clicked 1", "willDismiss 1", "didDismiss 1"}));

    // Without a cancel button such a tap does nothing.
    auto* other = new UIActionSheet({}, &delegate, {}, {}, {QStringLiteral("拍照")});
    other->showInView(rootView());
    driver().tapAt(QPointF(160, 100));
    // The driver's top alert also covers sheets, so a non-null result means this one is still up.
    EXPECT_NE(driver().topAlert(), nullptr);
    // The sheet still points at the local delegate, so it is dismissed before that delegate goes
    // out of scope.
    other->dismissWithClickedButtonIndex(0, false);
}

TEST_F(UiAlertsTest, DelegateThatIsGoneIsNotCalled)
{
    // Also a QObject, unlike the recorder above, so its destruction can be noticed through Qt.
    class ScreenDelegate final : public QObject, public UIAlertViewDelegate {
    public:
        void alertView(UIAlertView*, int) override { ADD_FAILURE() << "a destroyed delegate was called"; }
    };
    auto* delegate = new ScreenDelegate;
    auto* alert = new UIAlertView(QStringLiteral("提示"), {}, delegate, QStringLiteral("确定"));
    alert->show();
    // Deleted while the alert is showing: the alert must then report a null delegate and still
    // accept an answer.
    delete delegate;
    EXPECT_EQ(alert->delegate(), nullptr);
    EXPECT_TRUE(driver().answerAlert(QStringLiteral("确定")));
}

// --- The progress HUD ------------------------------------------------------------

// A service's message of 4 MiB: the alert and the toast show its first
// 1,000 characters and "…", and come up at once (the whole message once
// took minutes to lay out).
TEST_F(UiAlertsTest, AlertsAndToastsShowTheStartOfAHugeMessage)
{
    // The sentence has 16 characters of 2 bytes each, so 32 bytes; 131,072 copies make 4 MiB.
    const QString huge = QStringLiteral("客户资料校验失败，请检查后重试。").repeated(4 * 1024 * 1024 / 32);
    // Cut by UTF-16 units: 62 whole sentences make 992, and 8 more characters reach 1,000 before
    // the ellipsis is added.
    const QString shown = huge.left(1000) + QChar(0x2026);
    QElapsedTimer timer;
    timer.start();

    auto* alert = new UIAlertView(QStringLiteral("提示"), huge, nullptr, QStringLiteral("确定"), {});
    alert->show();
    EXPECT_NE(driver().findByText(shown), nullptr);
    EXPECT_EQ(driver().findByText(huge), nullptr);
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("确定")));

    ProgressHUD* toast = ProgressHUD::showHUDAddedTo(rootView(), true);
    toast->setMode(ProgressHUD::Mode::Text);
    toast->setLabelText(huge);
    toast->setDetailsLabelText(huge);
    // The getter returns the cut text, so a caller cannot read the full message back from the HUD.
    EXPECT_EQ(toast->labelText(), shown);
    EXPECT_EQ(toast->detailsLabelText(), shown);
    // Drawing the view inside the timed span makes the cost of laying out and painting the toast
    // count too.
    EXPECT_FALSE(rootView()->snapshot(2).isNull());
    EXPECT_TRUE(ProgressHUD::hideHUDForView(rootView(), true));
    // Milliseconds for the alert and the toast together; building the long strings happened before
    // the timer started.
    EXPECT_LT(timer.elapsed(), 2000);
}

// Titles and buttons are cut as messages are: a title of one letter under
// thousands of marks shows the letter and its first marks, a button of a
// service's long text its start; the alert still answers.
TEST_F(UiAlertsTest, AlertTitlesAndButtonsAreCutAsMessagesAre)
{
    // One letter followed by 4,999 combining accents, which text layout treats as a single
    // character on screen. The cut therefore has to fall inside that cluster, at kClusterUnits.
    QString marked(5000, QChar(0x0301));
    marked[0] = QLatin1Char('a');
    // 3,000 units of ordinary text, cut at kLimit instead. It must stay longer than kLimit, since
    // the expected title ends in an ellipsis.
    const QString longButton = QStringLiteral("确定").repeated(1500);
    auto* alert = new UIAlertView(marked, QStringLiteral("提示"), nullptr, longButton, {});
    alert->show();
    EXPECT_NE(driver().findByText(marked.left(TextMeasureShown::kClusterUnits) + QChar(0x2026)), nullptr);
    const QList<UIButton*> buttons = alert->findChildren<UIButton*>();
    // Stops the test here if the count is wrong, because first() on an empty list is invalid.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->currentTitle(), longButton.left(TextMeasureShown::kLimit) + QChar(0x2026));
    ScreenDriver::screenshot(QStringLiteral("ui-alert-cut-title-and-button.png"));
    // Answers by index, so the cut title need not be matched.
    EXPECT_TRUE(presenter().answerTopAlert(0));
}

TEST_F(UiAlertsTest, HudShownHiddenAndRemoved)
{
    EXPECT_EQ(ProgressHUD::HUDForView(rootView()), nullptr);
    // Hiding when the view has no HUD is allowed and returns false.
    EXPECT_FALSE(ProgressHUD::hideHUDForView(rootView(), true));

    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(rootView(), true);
    hud->setLabelText(QStringLiteral("加载中..."));
    QPointer<ProgressHUD> guard(hud);

    EXPECT_EQ(ProgressHUD::HUDForView(rootView()), hud);
    // In its default mode the HUD registers as Kind::HUD; the tests that set text mode look for it
    // under Kind::Toast.
    EXPECT_EQ(presenter().top(UIPresentable::Kind::HUD), hud);
    EXPECT_EQ(driver().toastText(), QStringLiteral("加载中..."));
    EXPECT_NE(driver().findByText(QStringLiteral("加载中...")), nullptr);

    EXPECT_TRUE(ProgressHUD::hideHUDForView(rootView(), true));
    EXPECT_EQ(presenter().top(UIPresentable::Kind::HUD), nullptr);
    EXPECT_EQ(ProgressHUD::HUDForView(rootView()), nullptr);
    // The HUD can no longer be found as soon as it is hidden, but the object itself may live until
    // the event loop runs, so callers should not keep a raw pointer past the hide.
    EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return guard.isNull(); }));
}

TEST_F(UiAlertsTest, KeptHudStaysHiddenAndIsFound)
{
    // Built by hand rather than with showHUDAddedTo(), which changes what hiding does: this one
    // stays a subview of its parent and can be shown again.
    auto* kept = new ProgressHUD(rootView());
    kept->setMode(ProgressHUD::Mode::Text);
    kept->setLabelText(QStringLiteral("已保存"));
    int hidden = 0;
    kept->setCompletionBlock([&] { ++hidden; });
    kept->show(false);
    EXPECT_EQ(presenter().top(UIPresentable::Kind::Toast), kept);

    kept->hide(true);
    // Without a delay the completion block has run by the time hide() returns, even when animation
    // is asked for.
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(kept->isHidden());
    EXPECT_EQ(kept->superview(), rootView());
    // The lookup counts hidden HUDs too, so a result here does not prove that one is visible.
    EXPECT_EQ(ProgressHUD::HUDForView(rootView()), kept);
    EXPECT_EQ(presenter().top(UIPresentable::Kind::Toast), nullptr);

    ProgressHUD* newer = ProgressHUD::showHUDAddedTo(rootView(), false);
    EXPECT_EQ(ProgressHUD::allHUDsForView(rootView()), QList<ProgressHUD*>({kept, newer}));
    // With several on one view, the list runs from oldest to newest and the single lookup gives
    // the newest.
    EXPECT_EQ(ProgressHUD::HUDForView(rootView()), newer);

    kept->show(true);
    EXPECT_FALSE(kept->isHidden());
    // Both HUDs are counted, and both leave the view afterwards, including the one that an
    // ordinary hide had kept.
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(rootView(), false), 2);
    EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return ProgressHUD::allHUDsForView(rootView()).isEmpty(); }));
}

TEST_F(UiAlertsTest, HudHidesItselfAfterADelay)
{
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(window(), true);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setDetailsLabelText(QStringLiteral("执行时间过长，可能是网络环境不好，请确定网络畅通后重新尝试。"));
    hud->hide(true, 0.2);
    // With a delay, hide() returns while the HUD is still attached and on top; the pumping below
    // lets the delay pass.
    EXPECT_EQ(ProgressHUD::HUDForView(window()), hud);
    EXPECT_EQ(presenter().top(UIPresentable::Kind::Toast), hud);

    EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return ProgressHUD::HUDForView(window()) == nullptr; }));
    EXPECT_EQ(presenter().top(UIPresentable::Kind::Toast), nullptr);
}

TEST_F(UiAlertsTest, HudPanelFollowsMarginAndOffset)
{
    auto* hud = new ProgressHUD(rootView());
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->setCustomView(new UIImageView(UIImage::placeholder()));
    hud->setMargin(10);
    hud->show(false);
    const QRectF narrow = hud->panelFrame();
    // The margin is added on both sides of the 30 by 30 image: 30 + 2 × 10 = 50, and with a margin
    // of 30 later, 30 + 2 × 30 = 90.
    EXPECT_EQ(narrow.size(), QSizeF(30 + 20, 30 + 20));
    EXPECT_EQ(narrow.center(), rootView()->bounds().center());

    hud->setMargin(30);
    hud->setYOffset(-50);
    // Applies the new margin and offset before the frame is read again.
    hud->layoutIfNeeded();
    const QRectF wide = hud->panelFrame();
    EXPECT_EQ(wide.size(), QSizeF(30 + 60, 30 + 60));
    // A negative offset moves the panel up, here 50 above the centre of the view.
    EXPECT_EQ(wide.center(), rootView()->bounds().center() + QPointF(0, -50));
    hud->hide(false);
}

TEST_F(UiAlertsTest, HudTakesTouchesUnlessToldNotTo)
{
    // Covers y from 200 to 300 across a width of 320, so the taps at (160, 250) land in its
    // middle.
    auto* button = new UIButton(QRectF(0, 200, 320, 100), rootView());
    int taps = 0;
    button->addTarget(nullptr, [&] { ++taps; }, UIControl::TouchUpInside);
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(rootView(), false);

    driver().tapAt(QPointF(160, 250));
    EXPECT_EQ(taps, 0);

    // The HUD is still showing; only its interaction is off, so the same tap now reaches the
    // button beneath and the count goes from 0 to 1.
    hud->setUserInteractionEnabled(false);
    driver().tapAt(QPointF(160, 250));
    EXPECT_EQ(taps, 1);
}

} // namespace
