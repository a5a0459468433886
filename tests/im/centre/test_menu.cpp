// The drop-down menu: items and their check marks, the order of selection,
// collapse and dismissal, and the unrolled size.
#include "CentreScreenTest.h"

#include "im/centre/UIMenuTableView.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

#include <QImage>

#include <QPointer>
#include <gtest/gtest.h>

namespace {

struct MenuLog : UIMenuTableViewDelegate {
    // Both callbacks write into one list, so a test can check their order and not only that each
    // of them came.
    void menuTableViewDidSelectMenuItem(UIMenuTableView*, const IndexPath& indexPath) override
    {
        events.append(QStringLiteral("select %1").arg(indexPath.row));
    }
    void menuTableViewDismissMenuItem(UIMenuTableView*) override { events.append(QStringLiteral("dismiss")); }
    QStringList events;
};

class Menu : public CentreScreenTest {
protected:
    void SetUp() override
    {
        CentreScreenTest::SetUp();
        menu = std::make_unique<UIMenuTableView>();
        // Only the middle item carries a selected key. The other two leave it out, so the tests
        // can see what the menu makes of a missing mark.
        menu->menuItems = {{{QStringLiteral("title"), QStringLiteral("全部会话")}},
                           {{QStringLiteral("title"), QStringLiteral("群聊")}, {QStringLiteral("selected"), true}},
                           {{QStringLiteral("title"), QStringLiteral("讨论组")}}};
        menu->setMenuDelegate(&log);
    }
    void TearDown() override
    {
        // The fixture owns the menu although showing it puts it into the window. It is destroyed
        // before the base teardown, while the rest of the screen still exists.
        menu.reset();
        CentreScreenTest::TearDown();
    }
    UIMenuTableViewCell* row(int index)
    {
        // Cells exist only after a layout. The cast then gives null for a row without a cell,
        // which the tests assert against before using it.
        menu->layoutIfNeeded();
        return qobject_cast<UIMenuTableViewCell*>(menu->cellForRowAtIndexPath({0, index}));
    }
    // Whether the screen's picture has a dark pixel where the view lies (its
    // text drawn), as opposed to a view that is there but clipped away.
    static bool drawnDark(UIView* view)
    {
        const QImage picture = UIScreen::mainScreen().snapshot();
        const double scale = picture.devicePixelRatio();
        const QPointF topLeft = ScreenDriver::screenPointOf(view, QPointF(0, 0));
        // The view is placed in points while the snapshot is in device pixels, hence the scale.
        // Intersecting with the picture keeps pixel() inside its bounds when the view reaches over
        // the edge.
        const QRect area = QRectF(topLeft * scale, view->frame().size() * scale).toAlignedRect() & picture.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // qGray runs from 0 for black to 255 for white and weighs the channels. Pure red
                // gives 87 and would count as dark, so this suits dark text on a light ground.
                if (qGray(picture.pixel(x, y)) < 96)
                    return true;
            }
        }
        return false;
    }
    bool collapsed()
    {
        return pumpUntil([&] { return log.events.contains(QStringLiteral("dismiss")); });
    }

    // Declared before the menu and therefore destroyed after it, so the delegate the menu points
    // to outlives the menu.
    MenuLog log;
    std::unique_ptr<UIMenuTableView> menu;
};

TEST_F(Menu, HideBeforeShowDoesNothing)
{
    menu->hideMenu();
    ScreenDriver::pump(300);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(Menu, UnrollsFromTheOffsetToTheWindowsBottom)
{
    menu->showMenu(64);
    ScreenDriver::pump(400);
    ASSERT_NE(menu->menuViewContainner(), nullptr);
    // The menu starts at the offset and fills the rest: 64 and 504 make 568. The container around
    // it covers the whole window, the strip above the menu included.
    EXPECT_EQ(menu->frame(), QRectF(0, 64, 320, 504));
    EXPECT_EQ(menu->menuViewContainner()->frame(), QRectF(0, 0, 320, 568));
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->titleLabel()->text(), QStringLiteral("全部会话"));
    EXPECT_TRUE(ScreenDriver::isShown(row(0)->titleLabel()));
    EXPECT_EQ(row(0)->avatarImageView()->frame(), QRectF(15, 15, 14, 14));
    EXPECT_GT(row(0)->titleLabel()->frame().width(), 0);
    EXPECT_GE(row(0)->titleLabel()->frame().top(), 0);
    EXPECT_NE(driver.findByText(QStringLiteral("全部会话")), nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->uiWindow(), window.get());
    EXPECT_EQ(row(0)->mapTo(window.get(), QPointF(0, 0)), QPointF(0, 64));
    // The rows' views show inside their content view, which spans the row.
    EXPECT_DOUBLE_EQ(row(0)->contentView()->frame().width(), 320);
    EXPECT_GE(row(0)->contentView()->frame().height(), 43);
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(drawnDark(row(index)->titleLabel()));
    }
    ScreenDriver::screenshot(QStringLiteral("imcentre-menu.png"));
}

TEST_F(Menu, MissingSelectedIsWrittenFalseAndTheMarksFollowTheItems)
{
    menu->showMenu(64);
    ScreenDriver::pump(300);
    ASSERT_NE(row(0), nullptr);
    // Showing the menu completes the caller's items: a missing mark is stored as false in the
    // public list, and the rows read their check marks from there.
    EXPECT_EQ(menu->menuItems.at(0).value(QStringLiteral("selected")), QVariant(false));
    EXPECT_FALSE(row(0)->avatarImageView()->isHighlighted());
    EXPECT_TRUE(row(1)->avatarImageView()->isHighlighted());
    EXPECT_TRUE(row(1)->flagView()->isHidden());
}

TEST_F(Menu, SelectingMarksTheNewItemUnmarksTheOldThenCollapsesAndDismisses)
{
    menu->showMenu(64);
    ScreenDriver::pump(300);
    // Makes row 1 the table's selected row, matching its mark, so the tap on row 2 has an old row
    // to unmark. Selecting from code reports nothing, as the list of events below shows.
    menu->selectRowAtIndexPath(IndexPath(0, 1), false, UITableView::ScrollPosition::None);
    ASSERT_NE(row(2), nullptr);
    ASSERT_TRUE(driver.tap(row(2)));
    ASSERT_TRUE(collapsed());
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("select 2"), QStringLiteral("dismiss")}));
    EXPECT_EQ(menu->menuItems.at(2).value(QStringLiteral("selected")), QVariant(true));
    EXPECT_EQ(menu->menuItems.at(1).value(QStringLiteral("selected")), QVariant(false));
    EXPECT_EQ(menu->superview(), nullptr);
}

TEST_F(Menu, ATapAboveTheMenuOnlyDismisses)
{
    menu->showMenu(200);
    ScreenDriver::pump(400);
    // The menu begins at 200, so this point lies above it but still within the container. The tap
    // closes the menu without a selection.
    driver.tapAt(QPointF(160, 100));
    ASSERT_TRUE(collapsed());
    EXPECT_EQ(log.events, QStringList{QStringLiteral("dismiss")});
    EXPECT_EQ(menu->superview(), nullptr);
}

} // namespace
