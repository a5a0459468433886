/*
 * Exercises the base screen together with the navigation controller: its list and defaults, the
 * empty-state view, the bar item builders, the table helpers and the delayed pops. Tests that need
 * real taps or a stack put a navigation controller in the fixture's window; the others use a local
 * screen and fire button actions directly. Delayed pops are checked twice, right after the call,
 * when the stack must be unchanged, and again after the event loop has been pumped.
 */
#include "../platform/ui/UiFixture.h"
#include "foundation/AppConfig.h"
#include "shell/ZQBaseViewController.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQNothingView.h"
#include "toolkit/look/UIColorExtension.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

namespace {

ZQBaseViewController* titledScreen(const QString& title)
{
    auto* screen = new ZQBaseViewController;
    screen->setTitle(title);
    return screen;
}

class FrameBase : public UiTest {
protected:
    // A stack of three base screens ("一", "二", "三") in the window.
    void showStackOfThree()
    {
        // The pushes are not animated, so the stack is complete when the helper returns and the
        // tests can count screens straight away.
        nav_ = new ZQNavigationController(titledScreen(QStringLiteral("一")));
        show(nav_);
        nav_->pushViewController(titledScreen(QStringLiteral("二")), false);
        nav_->pushViewController(titledScreen(QStringLiteral("三")), false);
        // A failed assertion leaves only this helper, not the calling test, and it compiles only
        // because the helper returns void.
        ASSERT_EQ(nav_->viewControllers().size(), 3);
    }
    // Gives null if the top screen is not a base screen. The result changes as the stack does, so
    // a test that goes on using one screen keeps the pointer.
    ZQBaseViewController* top() { return qobject_cast<ZQBaseViewController*>(nav_->topViewController()); }

    // Null until a test sets it, either through showStackOfThree or by building its own
    // controller; top must not be called before that.
    ZQNavigationController* nav_ = nullptr;
};

// Gives null both for a missing item and for one whose custom view is not a button, so the callers
// assert the result before using it.
UIButton* customButton(UIBarButtonItem* item)
{
    return item ? qobject_cast<UIButton*>(item->customView()) : nullptr;
}

// A view the builder put into the button (not the button's own label or picture).
template <typename T>
T* addedView(UIButton* button)
{
    // The button's own label and picture may be of the type searched for, so they are ruled out by
    // identity and the first other match is returned.
    for (UIView* v : button->subviews()) {
        auto* found = qobject_cast<T*>(v);
        if (found && v != button->titleLabel() && v != button->imageView())
            return found;
    }
    return nullptr;
}

TEST_F(FrameBase, DataArrayIsNeverMissing)
{
    ZQBaseViewController screen;
    std::shared_ptr<QVariantList> rows = screen.dataArray();
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->isEmpty());
    rows->append(QStringLiteral("甲"));
    EXPECT_EQ(screen.dataArray(), rows);   // kept, not made anew on each read

    screen.setDataArray(nullptr);
    // Setting null does not leave the screen without a list; the next read gives a fresh, empty
    // one.
    ASSERT_NE(screen.dataArray(), nullptr);
    EXPECT_TRUE(screen.dataArray()->isEmpty());
    // The local pointer still holds the old list, so its address cannot be reused and the
    // comparison really shows a new list.
    EXPECT_NE(screen.dataArray(), rows);

    auto shared = std::make_shared<QVariantList>(QVariantList{1, 2});
    screen.setDataArray(shared);
    EXPECT_EQ(screen.dataArray(), shared);   // the same list, not a copy
}

TEST_F(FrameBase, FieldsStartAtTheirDefaults)
{
    ZQBaseViewController screen;
    EXPECT_EQ(screen.totalPage, 0);
    EXPECT_EQ(screen.currentPage, 0);
    EXPECT_EQ(screen.numberPerPage, 0);
    EXPECT_FALSE(screen.needHeaderRefresh());
    EXPECT_FALSE(screen.needFooterRefresh());
    EXPECT_FALSE(screen.canNotSlideToPop());
    EXPECT_EQ(screen.leftBarButtonItemType(), 0u);
    EXPECT_EQ(screen.aAlpha, 0);
    EXPECT_TRUE(screen.scope.isNull());
    EXPECT_TRUE(screen.timestamp.isNull());
    EXPECT_EQ(screen.iNothingView(), nullptr);   // made when the view loads
}

TEST_F(FrameBase, EmptyStateViewFillsTheWidthBelowTheTopBars)
{
    struct Case {
        const char* version;
        double height;
    };
    // From version 7 on, 64 points are taken off the 568 of the screen, leaving 504; before it
    // only 44, leaving 524. "7" without a minor part has to count as version 7.
    for (const Case& c : {Case{"8.0", 568 - 64}, Case{"7.0", 568 - 64}, Case{"7", 568 - 64}, Case{"6.1", 568 - 44}}) {
        SCOPED_TRACE(c.version);
        // The version is set before the view is loaded, because the height of the empty-state view
        // is worked out at that point.
        AppConfig::shared().setOverride(QStringLiteral("CRM_SYSTEM_VERSION"), QString::fromLatin1(c.version));
        ZQBaseViewController screen;
        // Asking for the view loads it, and that is what creates the empty-state view.
        screen.view();
        ASSERT_NE(screen.iNothingView(), nullptr);
        EXPECT_EQ(screen.iNothingView()->frame(), QRectF(0, 0, 320, c.height));
        EXPECT_EQ(screen.iNothingView()->superview(), nullptr);   // the screen shows it itself
    }
}

TEST_F(FrameBase, TitleItemsAreSixtyByThirtyAndCutLongTitles)
{
    ZQBaseViewController screen;
    int left = 0;
    int right = 0;
    // The text is wider than the 60-point button. The label must keep the full text all the same,
    // as the cutting is done by its frame and by clipping, not by shortening the string.
    const QString longTitle = QStringLiteral("一个远远超过六十个点宽的标题");
    screen.setleftBarItemWithTitle(longTitle, [&left] { ++left; });
    screen.setRightBarItemWithTitle(QStringLiteral("完成"), [&right] { ++right; });

    struct Expect {
        UIBarButtonItem* item;
        QString title;
        NSTextAlignment alignment;
    };
    for (const Expect& e : {Expect{screen.navigationItem()->leftBarButtonItem(), longTitle, NSTextAlignment::Left},
                            Expect{screen.navigationItem()->rightBarButtonItem(), QStringLiteral("完成"),
                                   NSTextAlignment::Right}}) {
        UIButton* button = customButton(e.item);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->frame(), QRectF(0, 0, 60, 30));
        EXPECT_TRUE(button->clipsToBounds());
        auto* label = addedView<UILabel>(button);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), e.title);
        EXPECT_EQ(label->frame(), QRectF(0, 0, 60, 30));
        EXPECT_EQ(label->textAlignment(), e.alignment);
        EXPECT_EQ(label->font().pointSizeF(), Style::systemFont(15).pointSizeF());
        EXPECT_EQ(label->textColor(), Style::darkGrayColor());
    }
    // This screen is not in a window, so the actions are sent to the buttons directly instead of
    // tapping through the driver.
    customButton(screen.navigationItem()->leftBarButtonItem())->sendActionsForControlEvents(UIControl::TouchUpInside);
    customButton(screen.navigationItem()->rightBarButtonItem())->sendActionsForControlEvents(UIControl::TouchUpInside);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);

    // A second builder call replaces the item: always exactly one.
    screen.setleftBarItemWithTitle(QStringLiteral("返回"), [] {});
    EXPECT_EQ(screen.navigationItem()->leftBarButtonItems().size(), 1);
}

TEST_F(FrameBase, ImageItemsTakeTheSizeOfTheirImageAndAnswerTaps)
{
    auto* screen = titledScreen(QStringLiteral("客户"));
    nav_ = new ZQNavigationController(screen);
    show(nav_);
    int taps = 0;
    // The left item adds 1 and the right one 10, so the total tells which handler ran: 1 after the
    // first tap, 11 after the second.
    screen->setLeftBarItemWithImageName(QStringLiteral("nav_104_n"), [&taps] { taps += 1; });
    screen->setRightBarItemWithImageName(QStringLiteral("nav_img_16_n"), QStringLiteral("nav_img_16_h"),
                                         [&taps] { taps += 10; });
    const QSizeF searchSize = UIImage::imageNamed(QStringLiteral("nav_104_n")).size();
    const QSizeF plusSize = UIImage::imageNamed(QStringLiteral("nav_img_16_n")).size();
    // Guards the comparisons below: if the image failed to load, an empty size would match an
    // equally empty button.
    ASSERT_EQ(searchSize, QSizeF(22, 22));

    UIButton* single = customButton(screen->navigationItem()->leftBarButtonItem());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->frame().size(), searchSize);
    // The builder with one image adds a picture view to the button, while the one with two names
    // sets background images for the normal and highlighted states.
    auto* picture = addedView<UIImageView>(single);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->frame(), QRectF(QPointF(0, 0), searchSize));
    EXPECT_EQ(picture->image().name(), QStringLiteral("nav_104_n"));

    UIButton* pair = customButton(screen->navigationItem()->rightBarButtonItem());
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->frame().size(), plusSize);
    EXPECT_EQ(pair->backgroundImageForState(UIControl::StateNormal).name(), QStringLiteral("nav_img_16_n"));
    EXPECT_EQ(pair->backgroundImageForState(UIControl::StateHighlighted).name(), QStringLiteral("nav_img_16_h"));

    ASSERT_TRUE(driver_.tap(single));
    EXPECT_EQ(taps, 1);
    ASSERT_TRUE(driver_.tap(pair));
    EXPECT_EQ(taps, 11);
}

TEST_F(FrameBase, TitleViewBackButtonAndTableHelpers)
{
    ZQBaseViewController screen;
    int taps = 0;
    screen.setTitleViewWithWithName(QStringLiteral("全部客户"), [&taps] { ++taps; });
    auto* title = qobject_cast<UIButton*>(screen.navigationItem()->titleView());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->titleForState(UIControl::StateNormal), QStringLiteral("全部客户"));
    EXPECT_EQ(title->titleLabel()->textColor(), Style::whiteColor());
    EXPECT_EQ(title->tintColor(), Style::blackColor());
    title->sendActionsForControlEvents(UIControl::TouchUpInside);
    EXPECT_EQ(taps, 1);

    auto* own = new UIButton(QRectF(0, 0, 80, 30));
    screen.setTitleViewWithButton(own);
    EXPECT_EQ(screen.navigationItem()->titleView(), own);

    screen.deleteBackButton();
    ASSERT_EQ(screen.navigationItem()->leftBarButtonItems().size(), 1);
    // The back button is replaced rather than merely removed: a 1 by 1 view takes the left place.
    UIView* empty = screen.navigationItem()->leftBarButtonItem()->customView();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->frame(), QRectF(0, 0, 1, 1));

    UITableView table(QRectF(0, 0, 320, 400));
    screen.hideExtraCellLineForTableView(&table);
    ASSERT_NE(table.tableFooterView(), nullptr);
    EXPECT_EQ(table.tableFooterView()->frame().height(), 0);   // no room below the last row, so no lines
    screen.hideExtraCellLineForTableView(nullptr);   // nothing to do, no crash
}

TEST_F(FrameBase, EachLineForACellIsAnotherLine)
{
    ZQBaseViewController screen;
    UITableViewCell cell(UITableViewCell::CellStyle::Default, QStringLiteral("c"));
    cell.setFrame(QRectF(0, 0, 320, 47));
    const auto linesOf = [&cell] {
        QList<UIView*> lines;
        for (UIView* v : cell.subviews()) {
            // Lines are recognised by their height. 0.5 has an exact binary form, so comparing
            // with == is reliable here.
            if (v->frame().height() == 0.5)
                lines.append(v);
        }
        return lines;
    };
    screen.addLineForCell(&cell, 15, 47);
    screen.addLineForCell(&cell, 15, 47);   // a reused cell gets one more each time
    const QList<UIView*> lines = linesOf();
    ASSERT_EQ(lines.size(), 2);
    for (UIView* line : lines) {
        EXPECT_EQ(line->superview(), &cell);   // the cell itself, not its content view
        // The line ends at the given height of 47, so its top is at 47 - 0.5 = 46.5. Its width
        // stays 320 and is not reduced by the inset of 15.
        EXPECT_EQ(line->frame(), QRectF(15, 46.5, 320, 0.5));
        EXPECT_EQ(line->backgroundColor(), UIColorExtension::colorWithHexString(QStringLiteral("#e5e5e5")).value());
    }
    screen.addLineForCell(nullptr, 0, 0);
}

TEST_F(FrameBase, DelayedPopsLeaveHalfASecondLaterOneScreenEach)
{
    showStackOfThree();
    ZQBaseViewController* third = top();
    // Both pops are asked of the same screen before either has run. The second must still take a
    // screen off although the third has left by then, so the stack goes from three to one.
    third->popViewControllerAnimated(false);
    third->popViewControllerAnimated(true);
    // Returns at once; nothing has left yet.
    EXPECT_EQ(nav_->viewControllers().size(), 3);
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return nav_->viewControllers().size() == 1; }));
    // Keeps the loop running a while longer so that anything still pending can act before the
    // stack is checked again.
    ScreenDriver::pump(700);
    EXPECT_EQ(nav_->viewControllers().size(), 1);
    EXPECT_EQ(nav_->topViewController()->title(), QStringLiteral("一"));
}

TEST_F(FrameBase, DelayedPopToRootAndPlainBack)
{
    showStackOfThree();
    top()->popToRootViewControllerAnimated(true);
    EXPECT_EQ(nav_->viewControllers().size(), 3);
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return nav_->viewControllers().size() == 1; }));

    nav_->pushViewController(titledScreen(QStringLiteral("二")), false);
    // Unlike the two delayed pops, back takes effect before it returns, so the count is checked
    // without pumping.
    top()->back();   // at once
    EXPECT_EQ(nav_->viewControllers().size(), 1);

    // A screen outside any stack has nothing to pop.
    ZQBaseViewController alone;
    // With no navigation controller these calls must do nothing, and the bar height falls back to
    // 0 instead of 44.
    alone.popViewControllerAnimated(true);
    alone.popToRootViewControllerAnimated(true);
    alone.back();
    EXPECT_EQ(alone.heightForNavigationBar(), 0);
}

TEST_F(FrameBase, BarHeights)
{
    showStackOfThree();
    // Together with the status bar's 20 this makes the 64 points that the empty-state view leaves
    // free from version 7 on.
    EXPECT_EQ(top()->heightForNavigationBar(), 44);
    EXPECT_EQ(top()->heightForStatusBar(), 20);
}

} // namespace
