// The briefing editor's two bottom bars with the keyboard, closing the
// keyboard by a tap, the toolbar's items by step, and dictation into both
// steps, in the whole client against the fake back end.
#include "BriefingAppTest.h"
#include "ScreenDriverPickers.h"
#include "briefing/BriefingDictation.h"
#include "briefing/BriefingInputView.h"
#include "briefing/BriefingListController.h"
#include "briefing/BriefingPeriod.h"
#include "briefing/CreateBriefingViewController.h"
#include "briefing/OptionLimitView.h"
#include "briefing/UIPopupOverlayView.h"
#include "briefing/UIPopupView.h"
#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "pickers/ZQCompanyContactListController.h"
#include "sdk/DictationDialog.h"
#include "toolkit/base/NSNotificationCenterBriefingExtension.h"
#include "ui/Keyboard.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UITextView.h"
#include "ui/UIToolbar.h"

#include <gtest/gtest.h>

namespace {

// This text is also the picker's row, so the helpers find the colleague on screen by searching for
// this name.
const QString kA = QStringLiteral("安一");
// Nine characters long, which the length test relies on: 9995 characters plus these 9 make 10004.
const QString kHeard = QStringLiteral("今天拜访了三个客户");

// Drives the whole client through the screen driver and holds the steps the tests share. The
// helpers report failure through false or nullptr instead of asserting, so each caller has to
// check the result before it goes on.
class BriefingEditorKeyboard : public BriefingAppTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since the colleague list is handed to its fake back end
        // further down.
        BriefingAppTest::SetUp();
        // The scripted dictations are static state, so a script queued by one test but not used up
        // would answer the next one. They are cleared here and again in TearDown.
        DictationDialog::resetForTesting();
        // 5 March 2016 is a Saturday in the week 2016.02.29 to 2016.03.06, the range the edit case
        // uses. A fixed clock keeps the periods the same on whatever day the tests run.
        BriefingPeriod::setClockForTesting([] { return QDateTime(QDate(2016, 3, 5), QTime(9, 0)); });
        CrmModel::Colleague colleague;
        colleague.id = QStringLiteral("u41");
        colleague.name = kA;
        crm.setColleagues({colleague});
    }
    void TearDown() override
    {
        DictationDialog::resetForTesting();
        BriefingAppTest::TearDown();
    }

    // The feed's create menu, kind 0 to 3; the summary step once its figures arrived.
    CreateBriefingViewController* openNew(int kind = 0)
    {
        // The feed is opened once per test and reused, so a test may open it beforehand, as the
        // observer count does to get a figure without an editor.
        if (!feed)
            feed = openFeed(kManager);
        return openNewBriefing(feed, kind);
    }
    // Chooses colleague A on the option bar and goes on to the plan step.
    CreateBriefingViewController* toPlan(CreateBriefingViewController* editor)
    {
        if (!editor || !driver.tap(editor->optionLimitView()->limitButton()))
            return nullptr;
        auto* picker = workTopIs<ZQCompanyContactListController>();
        // The picker fills after it appears, so the name must be on screen before it can be
        // tapped.
        if (!picker || !pumpUntil([&] { return driver.findByText(kA) != nullptr; }) || !driver.tap(kA))
            return nullptr;
        UIButton* submit = nullptr;
        // Takes the first button among the footer's direct children; the check on submit keeps
        // later buttons from replacing it.
        for (UIView* child : picker->iTableFooterView()->subviews())
            if (auto* button = qobject_cast<UIButton*>(child); button && !submit)
                submit = button;
        if (!driver.tap(submit) || !pumpUntil([&] { return workTop() == editor; }))
            return nullptr;
        // Both steps have the same class, so the wait compares pointers: the step has changed once
        // the top is no longer this editor.
        if (!driver.tap(QStringLiteral("下一步")) || !pumpUntil([&] { return workTop() != editor; }))
            return nullptr;
        return workTopIs<CreateBriefingViewController>();
    }

    // The colleague picker on top, its colleagues listed.
    bool pickerShows()
    {
        return workTopIs<ZQCompanyContactListController>() &&
               pumpUntil([&] { return driver.findByText(kA) != nullptr; });
    }

    // The position counts every entry of the toolbar's item list, including those between the
    // three usable ones, which is why dictation is 4 and not 2.
    static UIView* itemView(CreateBriefingViewController* editor, int position)
    {
        UIToolbar* bar = editor->inputView()->toolBar();
        return bar->viewForItem(bar->items().at(position));
    }
    static UIBarButtonItem* item(CreateBriefingViewController* editor, int position)
    {
        return editor->inputView()->toolBar()->items().at(position);
    }
    // The toolbar's items: 0 period, 2 range, 4 dictation.
    bool tapItem(CreateBriefingViewController* editor, int position) { return driver.tap(itemView(editor, position)); }

    // Measured in the editor's own view, so the expected frames follow its height instead of a
    // fixed screen size.
    static double bottomOf(CreateBriefingViewController* editor) { return editor->view()->bounds().height(); }
    // Toolbar `h` high down to the bottom, the option bar right on top of it.
    static bool barsAt(CreateBriefingViewController* editor, double h)
    {
        const double bottom = bottomOf(editor);
        // With h = 270 the toolbar's top is at bottom - 270 and the option bar's at bottom - 305,
        // so a gap or an overlap between the two fails as well.
        return editor->inputView()->frame() == QRectF(0, bottom - h, 320, h) &&
               editor->optionLimitView()->frame() == QRectF(0, bottom - h - 35, 320, 35);
    }
    static bool atRest(CreateBriefingViewController* editor) { return barsAt(editor, 44); }
    // Announces a keyboard frame without any typing, so a test can try heights the real keyboard
    // doesn't have. The text view's editing state isn't touched by this helper.
    static void postWillChange(const QRectF& end)
    {
        NSNotificationCenterBriefingExtension::postNotificationName(
            QString::fromLatin1(Keyboard::kWillChangeFrameNotification),
            QVariantMap{{QString::fromLatin1(Keyboard::kFrameEndUserInfoKey), end},
                        {QString::fromLatin1(Keyboard::kAnimationDurationUserInfoKey), 0.25}});
    }
    // The editor's own tap recognisers on its view.
    static int dismissTaps(CreateBriefingViewController* editor)
    {
        // Matching on the delegate leaves out tap recognisers that others may have put on the same
        // view.
        int n = 0;
        for (UIGestureRecognizer* r : editor->view()->gestureRecognizers())
            if (qobject_cast<UITapGestureRecognizer*>(r) && r->delegate() == editor)
                ++n;
        return n;
    }
    // A point of the editor's view as a screen point.
    static QPointF at(CreateBriefingViewController* editor, const QPointF& p)
    {
        return ScreenDriver::screenPointOf(editor->view(), p);
    }
    bool startTyping(CreateBriefingViewController* editor, const QString& text = QStringLiteral("一"))
    {
        // Needs both the typing to succeed and the text view to be left in editing, since the
        // tests after it depend on the keyboard being up.
        return driver.type(editor->textView(), text) && editor->textView()->isEditing();
    }
    // Builds one final result made of several pieces, which the editor is expected to join without
    // a separator: "明天" and "回访" become "明天回访". The delay keeps the dialog running long enough to
    // look at it in between.
    static DictationDialog::Step heard(const QStringList& pieces, int delayMs = 0)
    {
        DictationDialog::Step s;
        s.results = {pieces};
        s.isLast = true;
        s.delayMs = delayMs;
        return s;
    }

    // Stays null until openNew or a test opens the feed.
    BriefingListController* feed = nullptr;
};

// --- The bars ------------------------------------------------------------------------

TEST_F(BriefingEditorKeyboard, TheBarsRestAtTheBottomAndStandOnTheKeyboard)
{
    auto* editor = openNew();
    ASSERT_NE(editor, nullptr);
    const double bottom = bottomOf(editor);
    EXPECT_EQ(editor->inputView()->frame(), QRectF(0, bottom - 44, 320, 44));
    EXPECT_EQ(editor->optionLimitView()->frame(), QRectF(0, bottom - 44 - 35, 320, 35));
    EXPECT_EQ(editor->inputView()->heightForToolBar(), 44);
    pump(100);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-editor-bars-rest.png")).isEmpty());

    // Editing begins: the toolbar hears that text is being entered and the
    // real 216-point keyboard raises both bars.
    editor->inputView()->setIsInputingText(false);
    ASSERT_TRUE(startTyping(editor, QStringLiteral("今天")));
    // The flag was set to false by hand just before, so a true here can come only from the typing.
    EXPECT_TRUE(editor->inputView()->isInputingText());
    // 270 is 44 for the items plus 226 beneath them, not 44 + 216: the space under the items has a
    // minimum of 226.
    EXPECT_TRUE(barsAt(editor, 270));
    pump(100);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-editor-bars-keyboard.png")).isEmpty());

    struct Case {
        const char* what;
        QRectF end;
        double toolbar;
    };
    // A shown keyboard gives 44 plus the larger of 226 and its height: 180 gives 270, 300 gives
    // 344, 216 gives 270. A hidden one gives 44 with no minimum applied.
    const QList<Case> cases = {
        {"a 180-point keyboard still leaves 226 under the items", QRectF(0, 388, 320, 180), 270},
        {"a taller keyboard", QRectF(0, 268, 320, 300), 344},
        {"a hidden frame", Keyboard::hiddenFrame(), 44},
        {"the 216-point keyboard again", Keyboard::shownFrame(), 270},
    };
    // The bars aren't reset between cases, so each height must come from the announced frame
    // alone. Adding to the previous height would fail on the way 270, 344, 44, 270.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        postWillChange(c.end);
        // Checked without pumping events, so the frames must be set while the notification is
        // being delivered.
        EXPECT_TRUE(barsAt(editor, c.toolbar)) << qPrintable(QStringLiteral("%1 %2").arg(
            editor->inputView()->frame().height()).arg(editor->optionLimitView()->frame().top()));
    }
}

TEST_F(BriefingEditorKeyboard, AnItemTappedWithTheKeyboardUpIsReachedAndATapElsewhereClosesIt)
{
    auto* editor = openNew();
    ASSERT_NE(editor, nullptr);
    // The recogniser exists only while the keyboard is up; otherwise it could compete for taps in
    // a resting editor.
    EXPECT_EQ(dismissTaps(editor), 0);
    ASSERT_TRUE(startTyping(editor));
    EXPECT_EQ(dismissTaps(editor), 1);

    // The period item opens the popup: the tap reached it, not the recogniser.
    ASSERT_TRUE(tapItem(editor, 0));
    ASSERT_TRUE(pumpUntil([&] { return editor->popupView() && ScreenDriver::isShown(editor->popupView()); }));
    // Reaching the item must also end the editing, or the popup and the raised bars would be up
    // together.
    EXPECT_FALSE(editor->textView()->isEditing());
    EXPECT_TRUE(atRest(editor));
    EXPECT_EQ(dismissTaps(editor), 0);
    editor->dismissPopupViewSwitchInputState();
    // The popup has to be gone before typing starts again, whether it was destroyed or merely
    // hidden, so either state ends the wait.
    ASSERT_TRUE(pumpUntil([&] { return !editor->popupView() || !ScreenDriver::isShown(editor->popupView()); }));

    // Taps anywhere else close the keyboard, and both bars go back in 0.25 s.
    struct Case {
        const char* what;
        QPointF point; // in the editor's view, with the keyboard up
    };
    const double bottom = bottomOf(editor);
    // The second point lies inside the toolbar's frame. Raised to 270, its items take the top 44
    // points, down to bottom - 226, so bottom - 100 hits the empty part below them.
    const QList<Case> cases = {
        {"below the text, beside the figures", QPointF(4, 160)},
        {"the raised toolbar's white part under its items", QPointF(160, bottom - 100)},
    };
    const bool immediate = UIView::animationsFinishImmediately();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startTyping(editor));
        ASSERT_TRUE(barsAt(editor, 270));
        // Animations run for real from here, so the frame on screen can lag behind the one that
        // was set. The bars were raised beforehand under the saved setting.
        UIView::setAnimationsFinishImmediately(false);
        driver.tapAt(at(editor, c.point));
        EXPECT_TRUE(pumpUntil([&] { return !editor->textView()->isEditing(); }));
        // The frame that was set jumps to its resting value at once; the wait below follows the
        // presentation frame until it catches up.
        EXPECT_TRUE(atRest(editor));
        EXPECT_TRUE(pumpUntil(
            [&] {
                return editor->inputView()->presentationFrame() == editor->inputView()->frame() &&
                       editor->optionLimitView()->presentationFrame() == editor->optionLimitView()->frame();
            },
            1000));
        // Only EXPECT checks stand between the switch and this line, so a failed check can't
        // return early and leave the setting changed for later tests.
        UIView::setAnimationsFinishImmediately(immediate);
        EXPECT_EQ(dismissTaps(editor), 0);
        // The tap must do nothing beyond closing the keyboard, such as opening another screen.
        EXPECT_EQ(workTop(), editor);
    }
}

TEST_F(BriefingEditorKeyboard, LeavingWithTheKeyboardUpAndComingBackFindsBothBarsAtRest)
{
    auto* editor = openNew();
    ASSERT_NE(editor, nullptr);

    // The range item with the keyboard up, and back from the picker.
    ASSERT_TRUE(startTyping(editor));
    ASSERT_TRUE(tapItem(editor, 2));
    ASSERT_TRUE(pickerShows());
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return workTop() == editor; }));
    // The keyboard was up when the picker came, so bars left at 270 would show that the editor
    // missed its closing while covered.
    EXPECT_TRUE(atRest(editor));

    // "下一步" and "上一步" with the keyboard up.
    CreateBriefingViewController* plan = toPlan(editor);
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(atRest(plan));
    ASSERT_TRUE(startTyping(plan));
    EXPECT_TRUE(barsAt(plan, 270));
    ASSERT_TRUE(driver.tap(QStringLiteral("上一步")));
    ASSERT_TRUE(pumpUntil([&] { return workTop() == editor; }));
    EXPECT_TRUE(atRest(editor));
    ASSERT_TRUE(startTyping(editor));
    // The colleague chosen in toPlan is still set, so this time the step goes on without the
    // picker.
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    // Going back took the earlier plan editor off the stack, so its pointer must not be used
    // again; the new one is looked up once it is on top.
    plan = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return workTop() != editor; }));
    plan = workTopIs<CreateBriefingViewController>();
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(atRest(plan));
    // The summary editor now lies under the plan step, and its bars must have come down too
    // although it is no longer visible.
    EXPECT_TRUE(atRest(editor));
}

TEST_F(BriefingEditorKeyboard, TheItemsFollowTheStep)
{
    struct Case {
        const char* what;
        bool period;
        bool range;
    };
    auto* summary = openNew();
    ASSERT_NE(summary, nullptr);
    CreateBriefingViewController* plan = toPlan(summary);
    ASSERT_NE(plan, nullptr);

    const QList<std::pair<CreateBriefingViewController*, Case>> cases = {
        {summary, {"the summary step of a new briefing", true, true}},
        {plan, {"the plan step of a new briefing", false, false}},
    };
    for (const auto& [editor, c] : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(item(editor, 0)->isEnabled(), c.period);
        EXPECT_EQ(item(editor, 2)->isEnabled(), c.range);
        EXPECT_TRUE(item(editor, 4)->isEnabled());
        // The named accessors must return the very items at these positions, since other code may
        // reach them either way.
        EXPECT_EQ(editor->inputView()->calendarItem(), item(editor, 0));
        EXPECT_EQ(editor->inputView()->recordButtonItem(), item(editor, 4));
    }
    // An edit's summary step, its view loaded by its opener before the
    // push, keeps the range but not the period.
    auto* edit = new CreateBriefingViewController(1, 0);
    edit->setIsEdit(true);
    edit->setSelectedDateString(QStringLiteral("2016.02.29-2016.03.06"));
    // The edit flag and the date range are set before this call, because the items are enabled or
    // disabled from them while the view is set up.
    edit->setUpBriefingView();
    EXPECT_FALSE(item(edit, 0)->isEnabled());
    EXPECT_TRUE(item(edit, 2)->isEnabled());
    EXPECT_TRUE(item(edit, 4)->isEnabled());
    // This editor was never pushed, so no navigation controller owns it and the test has to delete
    // it.
    delete edit;

    // The plan step's disabled items do nothing; its dictation works.
    DictationDialog::scriptNext({heard({"明天", "回访"})});
    // Passes if the driver refuses the tap on the disabled item or if the tap goes through and no
    // popup appears.
    EXPECT_FALSE(tapItem(plan, 0) && plan->popupView());
    tapItem(plan, 2);
    // Gives a picker opened by mistake time to appear before the top is checked.
    pump(100);
    EXPECT_EQ(workTop(), plan);
    ASSERT_TRUE(tapItem(plan, 4));
    ASSERT_TRUE(pumpUntil([&] { return plan->textView()->text() == QStringLiteral("明天回访"); }));
    EXPECT_TRUE(item(plan, 4)->isEnabled());
}

TEST_F(BriefingEditorKeyboard, ReturnsFromThePickerLeaveOneRecogniserAndADestroyedEditorNoObserver)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    // Lets the feed finish registering its own observers, so that they are part of the baseline
    // and not blamed on the editor.
    pump(200);
    const int observersWithoutEditor = center.observerCount();

    auto* editor = openNew();
    ASSERT_NE(editor, nullptr);
    const int observersShown = center.observerCount();
    // Three round trips make a leak add up: an observer registered on each return without being
    // removed would already differ in the first round.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(driver.tap(editor->optionLimitView()->limitButton()));
        ASSERT_TRUE(pickerShows());
        ASSERT_TRUE(driver.back());
        ASSERT_TRUE(pumpUntil([&] { return workTop() == editor; }));
        EXPECT_EQ(center.observerCount(), observersShown);
    }
    // One recogniser while the keyboard is up, one close per tap.
    ASSERT_TRUE(startTyping(editor));
    EXPECT_EQ(dismissTaps(editor), 1);
    int ends = 0;
    const NotificationCenter::Token token = center.addObserver(
        QString::fromLatin1(Keyboard::kWillHideNotification), [&ends](const Notification&) { ++ends; });
    driver.tapAt(at(editor, QPointF(4, 160)));
    // Waits past the first close, so a second recogniser closing the keyboard again would bring
    // the count to 2.
    pump(100);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(editor->textView()->isEditing());
    // The observer holds a reference to the local counter, so it must be removed before the test
    // returns.
    center.removeObserver(token);

    // Gone with its observers: a keyboard afterwards reaches nothing of it.
    QPointer<CreateBriefingViewController> gone(editor);
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return !gone; }));
    pump(100);
    EXPECT_EQ(center.observerCount(), observersWithoutEditor);
    // No expectation follows these two posts; an observer still bound to the destroyed editor
    // would show itself by a crash.
    postWillChange(Keyboard::shownFrame());
    NSNotificationCenterBriefingExtension::postNotificationName(
        QString::fromLatin1(Keyboard::kWillShowNotification), QVariantMap{});
}

// --- Dictation -----------------------------------------------------------------------

TEST_F(BriefingEditorKeyboard, TheDictationItemClosesTheKeyboardAndAppendsWhatWasHeard)
{
    auto* editor = openNew();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->dictation()->dialog(), nullptr);
    EXPECT_EQ(editor->dictation()->dialog()->delegate(), editor->dictation());
    // The 300 ms leave time to check the closed keyboard, the disabled item and the visible panel
    // before the result arrives.
    DictationDialog::scriptNext({heard({"上午拜访", "两个客户"}, 300)});
    ASSERT_TRUE(startTyping(editor, QStringLiteral("总结：")));
    ASSERT_TRUE(tapItem(editor, 4));
    EXPECT_FALSE(editor->textView()->isEditing());
    EXPECT_TRUE(atRest(editor));
    EXPECT_FALSE(item(editor, 4)->isEnabled());
    EXPECT_EQ(editor->dictation()->dialog()->parameter(QString::fromLatin1(DictationDialog::kAudioPath)),
              QStringLiteral("zqmo.pcm"));
    ASSERT_TRUE(ScreenDriver::isShown(editor->dictation()->dialog()->panel()));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-editor-dictation-panel.png")).isEmpty());
    // The item is disabled for the length of a dictation, so its coming back serves as the end
    // signal in these tests.
    ASSERT_TRUE(pumpUntil([&] { return item(editor, 4)->isEnabled(); }));
    EXPECT_EQ(editor->textView()->text(), QStringLiteral("总结：上午拜访两个客户"));

    // With the configured text and without it.
    AppConfig::shared().setOverride("CRM_DICTATION_TEXT", kHeard);
    ASSERT_TRUE(tapItem(editor, 4));
    ASSERT_TRUE(pumpUntil([&] { return item(editor, 4)->isEnabled(); }));
    // The second dictation is appended to the first, not put in its place.
    EXPECT_EQ(editor->textView()->text(), QStringLiteral("总结：上午拜访两个客户") + kHeard);
    AppConfig::shared().setOverride("CRM_DICTATION_TEXT", QString());
    ASSERT_TRUE(tapItem(editor, 4));
    EXPECT_TRUE(pumpUntil([&] { return driver.findByText(DictationDialog::unavailableText()) != nullptr; }));
    pump(50);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-editor-dictation-unavailable.png")).isEmpty());
    // A failed dictation must release the item too, and the text below stays as it was.
    ASSERT_TRUE(pumpUntil([&] { return item(editor, 4)->isEnabled(); }));
    EXPECT_EQ(editor->textView()->text(), QStringLiteral("总结：上午拜访两个客户") + kHeard);
}

TEST_F(BriefingEditorKeyboard, LeavingMidDictationCancelsItAndTheItemWorksOnReturn)
{
    auto* editor = openNew();
    ASSERT_NE(editor, nullptr);
    // Kept to prove later that the editor reuses this dialog after the return instead of making
    // another.
    DictationDialog* dialog = editor->dictation()->dialog();
    ASSERT_NE(dialog, nullptr);
    editor->textView()->setText(QStringLiteral("原文"));
    DictationDialog::scriptNext({heard({"迟到的"}, 200)});
    ASSERT_TRUE(tapItem(editor, 4));
    EXPECT_TRUE(dialog->isRunning());
    // Something else takes the screen meanwhile.
    editor->chooseVisibleRange();
    ASSERT_NE(workTopIs<ZQCompanyContactListController>(), nullptr);
    // Checked without pumping events, so the cancelling has to happen within the call that opens
    // the picker. With the delegate cleared as well, a late result has nobody to go to.
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_EQ(dialog->delegate(), nullptr);
    EXPECT_TRUE(item(editor, 4)->isEnabled());
    // Twice the scripted 200 ms, so the cancelled result would have arrived by now if it were
    // still coming.
    pump(400);
    EXPECT_EQ(editor->textView()->text(), QStringLiteral("原文"));

    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return workTop() == editor; }));
    EXPECT_EQ(editor->dictation()->dialog(), dialog);
    // The cancelling cleared the delegate, so the return must attach it again, or the next result
    // would be lost.
    EXPECT_EQ(dialog->delegate(), editor->dictation());
    EXPECT_EQ(dialog->parameter(QString::fromLatin1(DictationDialog::kDomain)), QString());
    EXPECT_EQ(dialog->parameter(QString::fromLatin1(DictationDialog::kNetworkTimeout)), QStringLiteral("20000"));
    DictationDialog::scriptNext({heard({"新的"})});
    ASSERT_TRUE(tapItem(editor, 4));
    ASSERT_TRUE(pumpUntil([&] { return item(editor, 4)->isEnabled(); }));
    // The words of the cancelled dictation must not turn up here in front of the new ones.
    EXPECT_EQ(editor->textView()->text(), QStringLiteral("原文新的"));
}

TEST_F(BriefingEditorKeyboard, ADictationPastTheLimitStaysAndNextRefusesIt)
{
    auto* editor = openNew();
    ASSERT_NE(editor, nullptr);
    const QString written(9995, QChar(u'字'));
    editor->textView()->setText(written);
    DictationDialog::scriptNext({heard({kHeard})});
    ASSERT_TRUE(tapItem(editor, 4));
    ASSERT_TRUE(pumpUntil([&] { return item(editor, 4)->isEnabled(); }));
    // Dictation doesn't cut the text at the limit: 9995 + 9 = 10004 characters are all kept, and
    // the limit of 10000 is applied when going on to the next step.
    EXPECT_EQ(editor->textView()->text(), written + kHeard);
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("字数不能超过10000"); }));
    pump(100);
    EXPECT_EQ(workTop(), editor);
    // The refusal leaves the overlong text whole, so the user can shorten it without losing what
    // was dictated.
    EXPECT_EQ(editor->textView()->text(), written + kHeard);
}

} // namespace
