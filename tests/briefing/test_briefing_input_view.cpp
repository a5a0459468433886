// The briefing editor's keyboard toolbar in a host view: its items, their
// states and taps, the text-or-voice flag, and how the keyboard's frame
// notices reach its owner.
#include "../platform/ui/UiScreenTest.h"

#include "briefing/BriefingInputView.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "toolkit/base/NSNotificationCenterBriefingExtension.h"
#include "ui/Keyboard.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIImage.h"
#include "ui/UITextField.h"
#include "ui/UIToolbar.h"

#include <algorithm>

namespace {

// What an owner does with the keyboard's height: raise the bar from the
// bottom so its toolbar sits on the keyboard (at least 226 points of it).
struct Owner {
    // Reported heights in order of arrival, so a test sees how often the owner was called as well
    // as with what.
    QList<double> heights;
    // Turns null when the bar is deleted, so a late report cannot reach a dead view.
    QPointer<BriefingInputView> bar;
    // Height of the host view, and so the bar's lower edge in the host's coordinates.
    double bottom = 504;

    // The height is recorded even when there is no bar to move.
    void keyboardChanged(double height)
    {
        heights.append(height);
        if (!bar)
            return;
        // A height of 216 is lifted to 226, and a laid-out toolbar adds 44, so the bar becomes 270
        // high with its top at 504 - 270 = 234. A height of 0 gives the resting 44 points with the
        // top at 460.
        const double h = height > 0 ? std::max(height, 226.0) + bar->heightForToolBar() : 44;
        bar->setFrame(QRectF(0, bottom - h, 320, h));
    }
};

class BriefingInputViewTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        // The host starts 64 points down and ends at 568, the bottom edge of the screen. Keyboard
        // frames are given in screen coordinates, while the bar's frames count from the host's
        // top.
        rootView()->setFrame(QRectF(0, 64, 320, 504));
    }

    // Puts a bar at rest at the bottom of the host and makes it the one the owner moves, so a
    // second call redirects the owner to the newer bar. Without `withChange` the bar gets an empty
    // change block.
    BriefingInputView* makeBar(qint64 type, bool withChange = true)
    {
        BriefingInputView::KeyboardChange change;
        if (withChange)
            change = [this](double h) { owner_.keyboardChanged(h); };
        auto* bar = new BriefingInputView(QRectF(0, 460, 320, 44), type, [this](bool v) { switches_.append(v); },
                                          change);
        rootView()->addSubview(bar);
        owner_.bar = bar;
        return bar;
    }
    // Builds the user info of a keyboard notice. Passing nullopt leaves the duration key out
    // altogether, which is not the same as a duration of 0.
    static QVariantMap keyboardInfo(const QRectF& end, std::optional<double> duration = 0.25)
    {
        QVariantMap info{{QString::fromLatin1(Keyboard::kFrameEndUserInfoKey), end}};
        if (duration)
            info.insert(QString::fromLatin1(Keyboard::kAnimationDurationUserInfoKey), *duration);
        return info;
    }
    // Posts the notice without a real keyboard. Delivery is synchronous, so the tests check the
    // owner right after it without pumping.
    static void postWillChange(const QRectF& end, std::optional<double> duration = 0.25)
    {
        NSNotificationCenterBriefingExtension::postNotificationName(
            QString::fromLatin1(Keyboard::kWillChangeFrameNotification), keyboardInfo(end, duration));
    }
    // Picks the text-or-voice lines out of the captured log in their order and cuts them to the
    // label, which is four characters long; whatever precedes it on the line is ignored.
    static QStringList loggedFlags()
    {
        QStringList flags;
        for (const QString& line : DebugLog::capturedLines()) {
            if (line.endsWith(QStringLiteral("显示语音")) || line.endsWith(QStringLiteral("显示文字")))
                flags.append(line.right(4));
        }
        return flags;
    }

    // The bars' callbacks capture the fixture and write into this and the list below.
    Owner owner_;
    QList<bool> switches_;
};

TEST_F(BriefingInputViewTest, TheToolbarHoldsPeriodRangeAndDictationLaidOutLeftAndRight)
{
    BriefingInputView* bar = makeBar(0);
    // The item views get their frames from the layout, so it has to run before they are measured
    // below.
    bar->layoutIfNeeded();
    UIToolbar* toolBar = bar->toolBar();
    const QList<UIBarButtonItem*> items = toolBar->items();
    // Three buttons with a space after each of the first two.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.at(0), bar->calendarItem());
    EXPECT_EQ(items.at(4), bar->recordButtonItem());

    struct ItemCase {
        int index;
        QString image;   // empty: a space
    };
    for (const ItemCase& c : {ItemCase{0, "btn_220_nn"}, ItemCase{1, {}}, ItemCase{2, "btn_203_nn"},
                              ItemCase{3, {}}, ItemCase{4, "nav_img_6_n"}}) {
        SCOPED_TRACE(c.index);
        UIBarButtonItem* item = items.at(c.index);
        if (c.image.isEmpty()) {
            EXPECT_TRUE(item->isSpace());
            continue;
        }
        EXPECT_EQ(item->style(), UIBarButtonItem::ItemStyle::Plain);
        EXPECT_EQ(item->image().name(), c.image);
        EXPECT_FALSE(item->image().isPlaceholder());
        EXPECT_TRUE(item->isEnabled());
    }
    EXPECT_EQ(items.at(1)->width(), 30);
    EXPECT_EQ(items.at(3)->systemItem(), UIBarButtonItem::SystemItem::FlexibleSpace);

    // Period, 30 points, range at the left; dictation at the right edge.
    const QRectF period = toolBar->viewForItem(items.at(0))->frame();
    const QRectF range = toolBar->viewForItem(items.at(2))->frame();
    const QRectF dictation = toolBar->viewForItem(items.at(4))->frame();
    EXPECT_LT(period.left(), 20);
    // The tolerance of 12 accepts gaps from 18 to 42 points, leaving room for the padding around
    // the item views.
    EXPECT_NEAR(range.left() - period.right(), 30, 12);
    EXPECT_GT(dictation.left(), 250);
    EXPECT_LE(dictation.right(), 320);

    EXPECT_EQ(toolBar->tintColor(), QColor(0x23, 0x18, 0x14));
    EXPECT_EQ(toolBar->barTintColor(), QColor(0xf7, 0xf7, 0xf7));
    EXPECT_FALSE(toolBar->backgroundImage().isNull());
    EXPECT_EQ(toolBar->backgroundImage().image().pixelColor(0, 0), QColor(0xfb, 0xfb, 0xfb));
    EXPECT_EQ(bar->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(toolBar->frame(), QRectF(0, 0, 320, 44));
}

TEST_F(BriefingInputViewTest, ThePlanStepStartsWithPeriodAndRangeOffAndTheOwnerDecidesLater)
{
    struct Case {
        qint64 type;
        bool periodAndRange;
    };
    // Of these three types, 1 starts with period and range off; 7 behaves like 0, so the rule
    // singles out 1 and does not ask for 0.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{7, true}}) {
        SCOPED_TRACE(c.type);
        BriefingInputView* bar = makeBar(c.type);
        EXPECT_EQ(bar->contentType(), c.type);
        EXPECT_EQ(bar->calendarItem()->isEnabled(), c.periodAndRange);
        EXPECT_EQ(bar->toolBar()->items().at(2)->isEnabled(), c.periodAndRange);
        EXPECT_TRUE(bar->recordButtonItem()->isEnabled());
        // The owner's own rule wins.
        bar->calendarItem()->setEnabled(!c.periodAndRange);
        bar->recordButtonItem()->setEnabled(false);
        EXPECT_EQ(bar->calendarItem()->isEnabled(), !c.periodAndRange);
        EXPECT_FALSE(bar->recordButtonItem()->isEnabled());
        // Removes the bar before the next case adds its own at the same place.
        delete bar;
    }
}

TEST_F(BriefingInputViewTest, TheTextFlagIsLoggedAndOnlyItsOwnOperationsChangeIt)
{
    // Cleared before the bar is made, because construction already logs the starting flag.
    DebugLog::clearCaptured();
    BriefingInputView* bar = makeBar(0);
    EXPECT_TRUE(bar->isInputingText());
    EXPECT_FALSE(bar->isActivated());
    // The label names the other mode: while the flag says text, the line logged is the one about
    // voice.
    EXPECT_EQ(loggedFlags(), QStringList{"显示语音"});

    int period = 0, range = 0, record = 0;
    bar->setCalendarCallBack([&] { ++period; });
    bar->setLimitCallBack([&] { ++range; });
    bar->setRecordCallBack([&] { ++record; });
    bar->layoutIfNeeded();
    // Indexes 1 and 3 are spaces and have nothing to tap.
    for (int index : {0, 2, 4})
        ASSERT_TRUE(driver().tap(bar->toolBar()->viewForItem(bar->toolBar()->items().at(index))));
    EXPECT_EQ((QList<int>{period, range, record}), (QList<int>{1, 1, 1}));
    // Tapping dictation runs its callback and leaves the flag alone; changing it is up to the
    // owner.
    EXPECT_TRUE(bar->isInputingText());
    EXPECT_TRUE(switches_.isEmpty());

    // The setter changes and logs the flag but does not call the switch callback, which is why
    // switches_ holds a single entry further down.
    bar->setIsInputingText(false);
    EXPECT_FALSE(bar->isInputingText());
    // Flips the flag from false back to true and reports the new value to the callback.
    bar->switchTextVoiceBarButtonItem();
    EXPECT_TRUE(bar->isInputingText());
    EXPECT_EQ(switches_, QList<bool>{true});
    // One line each from construction, the setter and the switch.
    EXPECT_EQ(loggedFlags(), (QStringList{"显示语音", "显示文字", "显示语音"}));

    // A disabled item's tap reaches nobody; unset blocks do nothing.
    bar->recordButtonItem()->setEnabled(false);
    driver().tap(bar->toolBar()->viewForItem(bar->recordButtonItem()));
    EXPECT_EQ(record, 1);
    bar->setCalendarCallBack({});
    // Runs the period item's action directly; with its block emptied the counter stays at 1.
    bar->switchCalendarBarButtonItem();
    EXPECT_EQ(period, 1);
}

TEST_F(BriefingInputViewTest, TouchesOnAnyItemAreTellableFromTouchesElsewhere)
{
    BriefingInputView* bar = makeBar(0);
    bar->layoutIfNeeded();
    UIToolbar* toolBar = bar->toolBar();
    for (int index : {0, 2, 4}) {
        SCOPED_TRACE(index);
        UIView* shown = toolBar->viewForItem(toolBar->items().at(index));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(bar->isItemView(shown));
        // What hit testing finds at the item's centre counts too.
        const QPointF centre = shown->convertPointToView(shown->bounds().center(), toolBar);
        // Hit testing may return a view nested inside the item's own, so isItemView has to accept
        // that as well.
        EXPECT_TRUE(bar->isItemView(toolBar->hitTest(centre)));
    }
    // The containers around the items do not count as items, and null is answered with false.
    EXPECT_FALSE(bar->isItemView(toolBar));
    EXPECT_FALSE(bar->isItemView(bar));
    EXPECT_FALSE(bar->isItemView(rootView()));
    EXPECT_FALSE(bar->isItemView(nullptr));
}

TEST_F(BriefingInputViewTest, TheToolbarHeightIsZeroUntilTheFirstLayout)
{
    BriefingInputView* bar = makeBar(0);
    // An owner that adds this height before the first layout gets a bar of 226 points and not 270,
    // so the tests that check the raised frame lay the bar out first.
    EXPECT_EQ(bar->heightForToolBar(), 0);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->heightForToolBar(), 44);
    // This is the raised size: the toolbar keeps its 44 points at the top and the other 226 lie
    // below it.
    bar->setFrame(QRectF(0, 234, 320, 270));
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->heightForToolBar(), 44);
    EXPECT_EQ(bar->toolBar()->frame(), QRectF(0, 0, 320, 44));
}

TEST_F(BriefingInputViewTest, AWillChangeReportsTheEndHeightAndZeroForAKeyboardThatLeaves)
{
    struct Case {
        const char* what;
        QRectF end;
        double reported;
    };
    // What decides is the top edge of the end frame against the screen's bottom at 568. At 567 the
    // full 216 is reported although a single point shows; at 568 or lower the report is 0.
    const QList<Case> cases = {
        {"the 216-point keyboard", Keyboard::shownFrame(), 216},
        {"a 180-point keyboard", QRectF(0, 388, 320, 180), 180},
        {"a hidden keyboard", Keyboard::hiddenFrame(), 0},
        {"right at the bottom", QRectF(0, 568, 320, 216), 0},
        {"further below", QRectF(0, 700, 320, 216), 0},
        {"one point above the bottom", QRectF(0, 567, 320, 216), 216},
    };
    BriefingInputView* bar = makeBar(0);
    // An inactive bar reports nothing, so it has to be activated before the first notice.
    bar->setActivated(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner_.heights.clear();
        postWillChange(c.end);
        // Comparing the whole list also proves that one notice leads to one report.
        EXPECT_EQ(owner_.heights, QList<double>{c.reported});
    }
}

TEST_F(BriefingInputViewTest, ActivationsPairWithOneDeactivationAndAnInactiveBarMovesNothing)
{
    BriefingInputView* bar = makeBar(0);
    postWillChange(Keyboard::shownFrame());
    EXPECT_TRUE(owner_.heights.isEmpty());

    bar->setActivated(true);
    // Activating twice is not folded into one: the next notice is reported twice.
    bar->setActivated(true);
    EXPECT_TRUE(bar->isActivated());
    postWillChange(Keyboard::shownFrame());
    EXPECT_EQ(owner_.heights, (QList<double>{216, 216}));

    // One deactivation undoes both activations, so the following notice reports nothing.
    bar->setActivated(false);
    EXPECT_FALSE(bar->isActivated());
    owner_.heights.clear();
    postWillChange(Keyboard::shownFrame());
    EXPECT_TRUE(owner_.heights.isEmpty());

    // Active but without a change block: nothing moves.
    BriefingInputView* silent = makeBar(0, false);
    // Cut off from the owner, the bar could move only by its own doing.
    owner_.bar = nullptr;
    silent->setActivated(true);
    const QRectF before = silent->frame();
    postWillChange(Keyboard::shownFrame());
    EXPECT_EQ(silent->frame(), before);
    EXPECT_TRUE(owner_.heights.isEmpty());

    // A destroyed bar observes nothing any more.
    const int observers = NotificationCenter::defaultCenter().observerCount();
    delete silent;
    // Taken while the bar was still active, the count shows that deleting it removes both of its
    // observers without a deactivation first.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), observers - 2);
}

TEST_F(BriefingInputViewTest, ANoticeWithoutDurationMovesTheOwnerAtOnce)
{
    BriefingInputView* bar = makeBar(0);
    bar->layoutIfNeeded();
    bar->setActivated(true);
    // The setting is static, so its old value is kept and put back at the end. With it switched
    // off, animations take their time and can be told from immediate moves.
    const bool immediate = UIView::animationsFinishImmediately();
    UIView::setAnimationsFinishImmediately(false);

    postWillChange(Keyboard::shownFrame(), std::nullopt);
    EXPECT_EQ(bar->frame(), QRectF(0, 234, 320, 270));
    // The presentation frame is what is on screen at the moment; being equal to the frame straight
    // away, it shows that no animation ran.
    EXPECT_EQ(bar->presentationFrame(), QRectF(0, 234, 320, 270));

    // With the keyboard's duration the owner's change is animated with it.
    postWillChange(Keyboard::hiddenFrame(), 0.25);
    EXPECT_EQ(bar->frame(), QRectF(0, 460, 320, 44));
    // The frame has its final value at once, while the picture on screen still travels there.
    EXPECT_NE(bar->presentationFrame(), QRectF(0, 460, 320, 44));
    EXPECT_TRUE(pumpUntil([&] { return bar->presentationFrame() == QRectF(0, 460, 320, 44); }));
    UIView::setAnimationsFinishImmediately(immediate);
}

TEST_F(BriefingInputViewTest, TheRealKeyboardRaisesTheBarAndItsLeavingPutsItBack)
{
    // The field is a sibling of the bar, so the bar follows a keyboard raised by a view outside
    // it.
    auto* field = new UITextField(QRectF(10, 10, 300, 30));
    rootView()->addSubview(field);
    BriefingInputView* bar = makeBar(0);
    bar->layoutIfNeeded();
    bar->setActivated(true);

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(owner_.heights, QList<double>{216});
    // The keyboard's 216 points are raised to 226 and the toolbar's 44 come on top: 270 high, from
    // 504 - 270 = 234.
    EXPECT_EQ(bar->frame(), QRectF(0, 234, 320, 270));
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->toolBar()->frame(), QRectF(0, 0, 320, 44));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-input-bar-raised.png")).isEmpty());

    field->resignFirstResponder();
    // Leaving adds one report of 0, which the owner turns into the resting 44 points.
    EXPECT_EQ(owner_.heights, (QList<double>{216, 0}));
    EXPECT_EQ(bar->frame(), QRectF(0, 460, 320, 44));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-input-bar-rest.png")).isEmpty());
}

} // namespace
