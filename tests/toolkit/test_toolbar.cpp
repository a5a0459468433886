/*
 * Checks the toolbar's slot layout and the three ready-made bars built on it. A delegate supplies
 * the count, gap, alignment, items and separators, and reloadData() turns the answers into views;
 * the ready-made bars fill themselves without a delegate from the test. On the two tab bars
 * addTarget() wires the taps, and the handler given to it must call select() itself to move the
 * highlight. Item pictures are compared by resource name, so the image resource has to be
 * registered before the tests run.
 */
#include "../platform/ui/UiScreenTest.h"
#include "toolkit/bars/KRVToolbar.h"
#include "toolkit/bars/KRVToolbarItem.h"
#include "toolkit/bars/KRVToolbarItemBadge.h"
#include "toolkit/bars/KRVToolbarMessage.h"
#include "toolkit/bars/KRVToolbarShow.h"
#include "toolkit/bars/KRVToolbarZoneShowTab.h"
#include "toolkit/views/UISeparatorView.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QResource>
#include <memory>

namespace {

// A delegate with settable answers, making captioned items.
class ScriptedToolbarDelegate final : public KRVToolbarDelegate {
public:
    int count = 3;
    int gap = 10;
    int alignment = AlignmentFill;
    QSizeF itemSize = QSizeF(40, 30);

    int numberOfItemsInKRVToolbar(KRVToolbar*) override { return count; }
    int widthOfSeparatorsInKRVToolbar(KRVToolbar*) override { return gap; }
    // The bar keeps only y and height of this frame: x comes from the item and the width from the
    // gap.
    UIView* separatorViewAtIndex(KRVToolbar*, int) override { return new UIView(QRectF(0, 5, 1, 20)); }
    KRVToolbarItem* barItemAtIndex(KRVToolbar*, int index) override
    {
        // Each request builds a new item, so an item obtained outside the bar's own list belongs
        // to whoever asked for it.
        auto* item = new KRVToolbarItem(QRectF(QPointF(0, 0), itemSize));
        item->labelView()->setText(QStringLiteral("项目%1").arg(index));
        return item;
    }
    int alignmentOfKRVToolbar(KRVToolbar*) override { return alignment; }
};

QString imageName(KRVToolbarItem* item)
{
    return item->imageView()->image().name();
}

// A missing underline and a hidden one both count as not shown, so tests that need the difference
// look up the tag themselves.
bool underlineShown(KRVToolbarItem* item)
{
    UIView* underline = item->viewWithTag(KRVToolbarMessage::kUnderlineTag);
    return underline && !underline->isHidden();
}

class ToolbarTest : public UiScreenTest {
protected:
    // The tab pictures, so that each tab shows a picture of its own name.
    static void SetUpTestSuite()
    {
        const QString rcc = QString::fromLocal8Bit(qgetenv("CRM_TEST_DATA")) + "/toolbar_test_images.rcc";
        ASSERT_TRUE(QResource::registerResource(rcc)) << qPrintable(rcc);
        // A name looked up before the registration could still be cached with its old result, so
        // the cache is emptied once the pictures are there.
        UIImage::clearNamedCache();
    }
};

TEST_F(ToolbarTest, WithoutADelegateTheBarIsEmptyAndWithNoSlotsItShowsOnlyItsLine)
{
    auto* bar = new KRVToolbar(QRectF(0, 100, 320, 50));
    rootView()->addSubview(bar);
    EXPECT_TRUE(bar->subviews().isEmpty());
    EXPECT_EQ(bar->lineView(), nullptr);

    ScriptedToolbarDelegate delegate;
    // With a delegate but no slots, the reload still creates the line, so an empty bar is not the
    // same as one that was never loaded.
    delegate.count = 0;
    bar->setDelegate(&delegate);
    bar->reloadData();
    ASSERT_EQ(bar->subviews().size(), 1);
    EXPECT_EQ(bar->subviews().first(), bar->lineView());
    EXPECT_TRUE(bar->items().isEmpty());
}

// Where items and separators sit, by alignment.
TEST_F(ToolbarTest, LaysItsItemsOutInEqualSlots)
{
    struct Case {
        int alignment;
        QRectF second;   // the frame of item 1
    };
    // Bar 320 x 50, three slots, gaps of 10: each slot is (320 - 40) / 3 wide.
    const double w = 280.0 / 3;
    // Fill stretches the item over its slot and ignores its 40 by 30 size. Right alignment moves
    // it to the slot's end, about 113.33 + 93.33 - 40 = 166.67, and centres it vertically: (50 -
    // 30) / 2 = 10. The unknown value 7 must behave like Fill.
    const QList<Case> cases{
        {KRVToolbarDelegate::AlignmentFill, QRectF(w + 20, 0, w, 50)},
        {KRVToolbarDelegate::AlignmentTopLeft, QRectF(w + 20, 0, 40, 30)},
        {KRVToolbarDelegate::AlignmentRight, QRectF(w + 20 + w - 40, 10, 40, 30)},
        {7, QRectF(w + 20, 0, w, 50)},
    };
    auto* bar = new KRVToolbar(QRectF(0, 100, 320, 50));
    rootView()->addSubview(bar);
    ScriptedToolbarDelegate delegate;
    bar->setDelegate(&delegate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        delegate.alignment = c.alignment;
        // One bar serves all cases, so each reload must replace the old items; adding to them
        // would give six on the second pass.
        bar->reloadData();
        ASSERT_EQ(bar->items().size(), 3);
        const QRectF frame = bar->items().at(1)->frame();
        // A third of 280 has no exact binary value, so the frames are compared with a tolerance.
        EXPECT_NEAR(frame.x(), c.second.x(), 1e-9);
        EXPECT_NEAR(frame.y(), c.second.y(), 1e-9);
        EXPECT_NEAR(frame.width(), c.second.width(), 1e-9);
        EXPECT_NEAR(frame.height(), c.second.height(), 1e-9);
        // The separator lies over the first gap-width of its item.
        UIView* separator = bar->viewWithTag(KRVToolbar::kSeparatorTagBase + 1);
        ASSERT_NE(separator, nullptr);
        // The separator follows the item's x, not the slot's, so with right alignment it moves
        // along with the item.
        EXPECT_EQ(separator->frame(), QRectF(frame.x(), 5, 10, 20));
    }
    EXPECT_EQ(bar->lineView()->originFrame(), QRectF(0, 0, 320, 1));
    EXPECT_TRUE(ScreenDriver::isShown(driver().findByText(QStringLiteral("项目2"))));
}

TEST_F(ToolbarTest, AnItemOutsideTheShownOnesIsANewOneFromTheDelegate)
{
    auto* bar = new KRVToolbar(QRectF(0, 100, 320, 50));
    rootView()->addSubview(bar);
    ScriptedToolbarDelegate delegate;
    bar->setDelegate(&delegate);
    bar->reloadData();
    EXPECT_EQ(bar->toolbarItemAtIndex(2), bar->items().at(2));
    for (int index : {3, -1}) {
        // Indexes outside the bar give an item without a superview, so the caller must free it,
        // while index 2 above returns the bar's own item.
        std::unique_ptr<KRVToolbarItem> fresh(bar->toolbarItemAtIndex(index));
        ASSERT_NE(fresh, nullptr);
        EXPECT_FALSE(bar->items().contains(fresh.get()));
        EXPECT_EQ(fresh->superview(), nullptr);
    }
}

TEST_F(ToolbarTest, TheMessageBarShowsTheChosenTabAndReportsATap)
{
    auto* bar = new KRVToolbarMessage(QRectF(0, 64, 320, 44));
    rootView()->addSubview(bar);
    ASSERT_EQ(bar->items().size(), 4);
    const QStringList initial{"icon-message11-hover", "icon-message21", "icon-message31", "icon-message41"};
    for (int i = 0; i < 4; ++i) {
        auto* item = qobject_cast<KRVToolbarItemBadge*>(bar->items().at(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(imageName(item), initial.at(i));
        // The pictures exist, in both forms.
        EXPECT_FALSE(item->imageView()->image().isNull()) << initial.at(i).toStdString();
        // Only tab 0 starts in its hover form, so its other picture is the plain name, while the
        // other tabs need the suffix added.
        const QString other = i == 0 ? QStringLiteral("icon-message11") : initial.at(i) + QStringLiteral("-hover");
        EXPECT_FALSE(UIImage::imageNamed(other).isNull()) << other.toStdString();
        EXPECT_FALSE(item->badgeLabel()->isHidden());
        // A slot here is 320 / 4 = 80 wide, which puts the dot at x = 64.
        EXPECT_EQ(item->badgeLabel()->frame(), QRectF(320.0 / 4 - 16, 10, 6, 6));
        // No underline before the targets are wired.
        EXPECT_EQ(item->viewWithTag(KRVToolbarMessage::kUnderlineTag), nullptr);
    }

    QList<int> chosen;
    // Each item's tag is its index, which is how the handler knows the tab. The empty list passes
    // no captions.
    bar->addTarget(bar, [bar, &chosen](UIGestureRecognizer* r) {
        chosen << r->view()->tag();
        bar->select(r);
    }, {});
    EXPECT_TRUE(underlineShown(bar->items().at(0)));
    EXPECT_FALSE(underlineShown(bar->items().at(2)));

    ASSERT_TRUE(driver().tap(bar->items().at(2)));
    // Exactly one entry also proves that marking the first tab during addTarget() did not run the
    // handler.
    EXPECT_EQ(chosen, QList<int>{2});
    EXPECT_EQ(imageName(bar->items().at(2)), "icon-message31-hover");
    EXPECT_EQ(imageName(bar->items().at(0)), "icon-message11");
    EXPECT_TRUE(underlineShown(bar->items().at(2)));
    EXPECT_FALSE(underlineShown(bar->items().at(0)));
    ScreenDriver::screenshot("toolbar-message.png");
}

TEST_F(ToolbarTest, TheZoneBarUsesCaptionsAndHidesItsLineUntilTheNextReload)
{
    auto* bar = new KRVToolbarZoneShowTab(QRectF(0, 64, 320, 44));
    rootView()->addSubview(bar);
    ASSERT_EQ(bar->items().size(), 2);
    QList<int> chosen;
    bar->addTarget(bar, [bar, &chosen](UIGestureRecognizer* r) {
        chosen << r->view()->tag();
        // Captions replace the pictures on this bar, so the choice shows in the text colour and
        // the underline.
        bar->select(r);
    }, {QStringLiteral("动态"), QStringLiteral("简报")});
    EXPECT_TRUE(bar->lineView()->isHidden());
    EXPECT_EQ(bar->items().at(0)->labelView()->textColor(), KRVToolbarZoneShowTab::chosenColor());
    EXPECT_EQ(bar->items().at(1)->labelView()->textColor(), KRVToolbarZoneShowTab::otherColor());
    EXPECT_TRUE(bar->items().at(1)->imageView()->isHidden());

    ASSERT_TRUE(driver().tap(driver().findByText(QStringLiteral("简报"))));
    EXPECT_EQ(chosen, QList<int>{1});
    EXPECT_EQ(bar->items().at(1)->labelView()->textColor(), KRVToolbarZoneShowTab::chosenColor());
    EXPECT_EQ(bar->items().at(0)->labelView()->textColor(), KRVToolbarZoneShowTab::otherColor());
    EXPECT_TRUE(underlineShown(bar->items().at(1)));
    ScreenDriver::screenshot("toolbar-zone.png");

    // A reload makes the line visible again, so hiding it does not last beyond the next
    // reloadData().
    bar->reloadData();
    EXPECT_FALSE(bar->lineView()->isHidden());
}

TEST_F(ToolbarTest, TheShowBarKeepsItsThreeItemsAcrossReloads)
{
    auto* bar = new KRVToolbarShow(QRectF(0, 518, 320, 50));
    rootView()->addSubview(bar);
    bar->commentItem()->labelView()->setText(QStringLiteral("评论"));
    bar->favoriteItem()->labelView()->setText(QStringLiteral("收藏"));
    bar->shareItem()->labelView()->setText(QStringLiteral("分享"));
    const QList<KRVToolbarItem*> before = bar->items();
    bar->reloadData();
    // Items wrongly queued for deletion by the reload would be gone after this, before the checks
    // below use them.
    flushDeletes();
    EXPECT_EQ(bar->items(), before);
    // The extra parentheses keep the commas in the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(bar->items(), (QList<KRVToolbarItem*>{bar->commentItem(), bar->favoriteItem(), bar->shareItem()}));
    const double w = 280.0 / 3;
    // The third slot starts after three gaps and two slots: 3 * 10 + 2 * 93.33, about 216.67.
    EXPECT_NEAR(bar->shareItem()->frame().x(), 2 * w + 30, 1e-9);
    EXPECT_TRUE(ScreenDriver::isShown(driver().findByText(QStringLiteral("分享"))));
    ScreenDriver::screenshot("toolbar-show.png");
}

} // namespace
