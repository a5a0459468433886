// The edit menu as a person meets it: a long press on a chat text or on a
// table row that offers actions shows a dark bubble with "复制" over (or
// under) what was pressed; tapping the item copies, tapping elsewhere only
// closes it.
#include "../platform/ui/TableTestSource.h"
#include "../platform/ui/UiScreenTest.h"
#include "foundation/NotificationCenter.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "ui/UIMenuController.h"
#include "ui/UIMenuView.h"
#include "ui/UIPasteboard.h"
#include "ui/UITableView.h"
#include "ui/UITableViewMenu.h"
#include "ui/UIWindow.h"

#include <QImage>

namespace {

// The menu controller, the pasteboard and the notification centre are shared by the whole process,
// so this fixture empties the pasteboard before a test and closes the menu after it. notices_
// collects the controller's notifications in the order they arrive.
class EditMenuTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        UIPasteboard::generalPasteboard().setString(QString());
        auto& centre = NotificationCenter::defaultCenter();
        // Both notifications go into the same list under their own names, which lets a test check
        // their order as well as their number.
        for (const char* name : {UIMenuController::kWillShowMenuNotification, UIMenuController::kWillHideMenuNotification}) {
            const QString notice = QString::fromLatin1(name);
            centre.addObserver(&observer_, notice, [this, notice](const Notification&) { notices_ << notice; });
        }
    }
    void TearDown() override
    {
        // The shared controller outlives the test, so the menu is closed before the base class
        // takes its screen down.
        UIMenuController::sharedMenuController().setMenuVisible(false, false);
        UiScreenTest::TearDown();
    }

    // Adds a text view to the screen and paints it at once instead of on a later turn of the event
    // loop, so the text has been drawn before a test presses it.
    VKRichTextView* label(const QRectF& frame, const QString& text)
    {
        auto* view = new VKRichTextView(frame);
        view->setText(text);
        rootView()->addSubview(view);
        view->repaint();
        return view;
    }
    // A menu view may exist without being visible. Both "none found" and "found but hidden" give
    // null, so callers need one check.
    UIMenuView* shownMenu()
    {
        UIMenuView* menu = driver().find<UIMenuView>();
        return menu && ScreenDriver::isShown(menu) ? menu : nullptr;
    }
    // The bubble's frame is compared in window coordinates, while a view's bounds are in its own,
    // hence the conversion.
    QRectF inWindow(UIView* view) { return view->convertRectToView(view->bounds(), window()); }

    QObject observer_;
    QStringList notices_;
};

// Counts the taps that reach the text, to show that a tap which closes the menu is not passed on.
struct Recorder : VKRichTextViewDelegate {
    int calls = 0;
    void touchEndRun(VKRichTextView*, const VKRichTextRunPtr&) override { ++calls; }
};

TEST_F(EditMenuTest, ALongPressedTextShowsCopyAboveItAndTheItemCopies)
{
    VKRichTextView* text = label(QRectF(40, 300, 200, 40), QStringLiteral("明天下午三点开会"));
    ASSERT_TRUE(driver().longPress(text, 1200));
    ASSERT_TRUE(text->isShowMenu());
    UIMenuView* menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    const QRectF bubble = UIMenuController::sharedMenuController().menuFrame();
    EXPECT_EQ(bubble, menu->bubbleFrame());
    // Above the text, pointing down at it, centred over it, inside the window.
    EXPECT_TRUE(menu->pointsDown());
    // The arrow is not part of the bubble's frame, so its height is added before comparing with
    // the top of the text. The half point allows for rounding.
    EXPECT_LE(bubble.bottom() + UIMenuView::kArrowHeight, inWindow(text).top() + 0.5);
    EXPECT_NEAR(bubble.center().x(), inWindow(text).center().x(), 1);
    EXPECT_TRUE(window()->bounds().contains(bubble));
    UIView* item = driver().findControlByText(QStringLiteral("复制"));
    ASSERT_NE(item, nullptr);
    // The bubble is widened by half a point on each side, so rounding in the item's position does
    // not fail the test.
    EXPECT_TRUE(bubble.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inWindow(item)));
    ScreenDriver::screenshot(QStringLiteral("edit_menu_over_text.png"));

    ASSERT_TRUE(driver().tap(QStringLiteral("复制")));
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), QStringLiteral("明天下午三点开会"));
    EXPECT_FALSE(UIMenuController::sharedMenuController().isMenuVisible());
    EXPECT_FALSE(text->isShowMenu());
    EXPECT_EQ(shownMenu(), nullptr);
    // Exactly one "will show" and then one "will hide": copying also closes the menu, and that
    // must not be announced twice.
    EXPECT_EQ(notices_, QStringList({QString::fromLatin1(UIMenuController::kWillShowMenuNotification),
                                     QString::fromLatin1(UIMenuController::kWillHideMenuNotification)}));
}

TEST_F(EditMenuTest, ATextWithNoRoomAboveGetsTheMenuBelowIt)
{
    // The text starts 24 points from the top of its parent, which is too little for the bubble and
    // its arrow.
    VKRichTextView* text = label(QRectF(10, 24, 300, 30), QStringLiteral("顶部的一行字"));
    ASSERT_TRUE(driver().longPress(text, 1200));
    UIMenuView* menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->pointsDown());
    // Below the text the arrow sits on top of the bubble, so its height is now subtracted: the tip
    // may touch the text's lower edge but not cover it.
    EXPECT_GE(menu->bubbleFrame().top() - UIMenuView::kArrowHeight, inWindow(text).bottom() - 0.5);
    ScreenDriver::screenshot(QStringLiteral("edit_menu_below_text.png"));
}

TEST_F(EditMenuTest, ATapElsewhereOnlyClosesTheMenu)
{
    VKRichTextView* text = label(QRectF(40, 300, 200, 40), QStringLiteral("不要复制"));
    Recorder recorder;
    text->setDelegage(&recorder);
    ASSERT_TRUE(driver().longPress(text, 1200));
    ASSERT_NE(shownMenu(), nullptr);
    // On the text itself: the menu closes, the text hears no tap.
    driver().tapAt(ScreenDriver::screenPointOf(text));
    EXPECT_FALSE(UIMenuController::sharedMenuController().isMenuVisible());
    EXPECT_FALSE(text->isShowMenu());
    EXPECT_EQ(shownMenu(), nullptr);
    EXPECT_EQ(recorder.calls, 0);
    // Far from it, after a new press.
    ASSERT_TRUE(driver().longPress(text, 1200));
    ASSERT_NE(shownMenu(), nullptr);
    // The text ends at y = 340, so this point is well outside it.
    driver().tapAt(QPointF(160, 520));
    EXPECT_EQ(shownMenu(), nullptr);
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), QString());
    // Two presses and two closing taps: show, hide, show, hide.
    EXPECT_EQ(notices_.size(), 4);
    // The recorder is a local variable and the text view stays on the screen after this test, so
    // the pointer is taken back before the recorder goes.
    text->setDelegage(nullptr);
}

TEST_F(EditMenuTest, AMenuGoesWithTheViewItPointsAt)
{
    VKRichTextView* text = label(QRectF(40, 300, 200, 40), QStringLiteral("消失的文字"));
    ASSERT_TRUE(driver().longPress(text, 1200));
    ASSERT_NE(shownMenu(), nullptr);
    // The view is deleted while the menu points at it. The checks follow without running the event
    // loop, so the menu has to close during the deletion itself.
    delete text;
    EXPECT_FALSE(UIMenuController::sharedMenuController().isMenuVisible());
    EXPECT_EQ(shownMenu(), nullptr);
}

// A table whose rows offer copy (or nothing) through the row menu.
class MenuRows : public TableTestSource, public UITableViewMenuDelegate {
public:
    bool offersCopy = true;
    QStringList performed;

    // Agrees for each row, so whether a menu appears depends on canPerformActionForRowAtIndexPath
    // alone.
    bool shouldShowMenuForRowAtIndexPath(UITableView*, const IndexPath&) override { return true; }
    bool canPerformActionForRowAtIndexPath(UITableView*, UIMenuController::Action action,
                                           const IndexPath&) override
    {
        // With offersCopy off no action is accepted. The menu then has no item and must not
        // appear, although the row agreed to one.
        return offersCopy && action == UIMenuController::Action::Copy;
    }
    // Notes which row was acted on and copies its text. QList::value() gives an empty default for
    // an index out of range, so a wrong path would fail a comparison, not crash.
    void performActionForRowAtIndexPath(UITableView*, UIMenuController::Action, const IndexPath& at) override
    {
        performed << path(at);
        UIPasteboard::generalPasteboard().setString(sections.value(at.section).value(at.row));
    }
};

TEST_F(EditMenuTest, ARowMenuShowsWhatTheDelegateOffersAndCopiesThatRow)
{
    MenuRows rows;
    rows.sections = {TableTestSource::rows(8, QStringLiteral("客户"))};
    // The table starts at y = 64, which leaves a free strip above it for the closing tap at y =
    // 40.
    auto* table = new UITableView(QRectF(0, 64, 320, 504));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    rootView()->addSubview(table);
    table->reloadData();
    table->layoutIfNeeded();

    struct Case {
        const char* name;
        bool offersCopy;
        bool shown;
    };
    // The case that shows a menu comes first, so the tap at the start of the second round has a
    // menu to close.
    for (const Case& c : {Case{"offers copy", true, true}, Case{"offers nothing", false, false}}) {
        SCOPED_TRACE(c.name);
        rows.offersCopy = c.offersCopy;
        // A tap above the table closes what the case before showed.
        driver().tapAt(QPointF(160, 40));
        ASSERT_EQ(shownMenu(), nullptr);
        // Cleared after the closing tap, as that tap adds a "will hide" that would otherwise be
        // counted for this case.
        notices_.clear();
        UIView* row = table->cellForRowAtIndexPath(IndexPath(0, 2));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(driver().longPress(row, 1200));
        EXPECT_EQ(UIMenuController::sharedMenuController().isMenuVisible(), c.shown);
        EXPECT_EQ(shownMenu() != nullptr, c.shown);
        // One notice, not two: the menu is still open here, so only "will show" has been sent.
        EXPECT_EQ(notices_.size(), c.shown ? 1 : 0);
    }
    ScreenDriver::screenshot(QStringLiteral("edit_menu_nothing_offered.png"));
    // The loop ended with the case that offers nothing, so copying is switched on again for the
    // real copy.
    rows.offersCopy = true;
    ASSERT_TRUE(driver().longPress(table->cellForRowAtIndexPath(IndexPath(0, 2)), 1200));
    UIMenuView* menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    const QRectF row = inWindow(table->cellForRowAtIndexPath(IndexPath(0, 2)));
    EXPECT_LE(menu->bubbleFrame().bottom(), row.top());
    ScreenDriver::screenshot(QStringLiteral("edit_menu_over_row.png"));
    ASSERT_TRUE(driver().tap(QStringLiteral("复制")));
    // The recorded path and the copied text both name row 2, so the action reached the row that
    // was pressed.
    EXPECT_EQ(rows.performed, QStringList{QStringLiteral("0,2")});
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), QStringLiteral("客户2"));
    EXPECT_EQ(shownMenu(), nullptr);
    // The table stays on the screen after this function, while the local rows object does not;
    // both pointers are dropped first.
    table->setDelegate(nullptr);
    table->setDataSource(nullptr);
}

} // namespace
