/*
 * Checks how UIToolbar places its items, which view it shows for each, and how it paints its
 * background. The fixture's helpers build items of a given width or size; a test hands them to
 * setItems(), runs layoutSubviews() and reads the frames through viewForItem(). No window or event
 * loop drives the layout, so it has to be called by hand before a frame is read. The background
 * tests compare pixels of a snapshot instead.
 */
#include "CrmTest.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIToolbar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>

namespace {

class Toolbar : public CrmTest {
protected:
    // A width of 0 means that no width is set: the bar then takes it from the content, or from
    // equal slots when there are buttons only.
    static UIBarButtonItem* button(double width)
    {
        auto* item = new UIBarButtonItem(QStringLiteral("按钮"), UIBarButtonItem::ItemStyle::Plain, nullptr, {});
        item->setWidth(width);
        return item;
    }
    static UIBarButtonItem* fixed(double width)
    {
        auto* item = new UIBarButtonItem(UIBarButtonItem::SystemItem::FixedSpace, nullptr, {});
        item->setWidth(width);
        return item;
    }
    static UIBarButtonItem* flexible()
    {
        return new UIBarButtonItem(UIBarButtonItem::SystemItem::FlexibleSpace, nullptr, {});
    }
    // Only the size matters here; the bar chooses the position.
    static UIBarButtonItem* custom(const QSizeF& size) { return new UIBarButtonItem(new UIView(QRectF(QPointF(), size))); }
    // One pixel is enough: a bar coloured from corner to corner proves that the image was spread
    // over all of it.
    static UIImage filled(const QColor& color)
    {
        QImage pixels(1, 1, QImage::Format_ARGB32);
        pixels.fill(color);
        return UIImage(pixels);
    }
};

struct LayoutCase {
    const char* what;
    // A function rather than a ready list, so that a case's items are created only when that case
    // runs, next to the bar that shows them.
    std::function<QList<UIBarButtonItem*>()> items;
    int probe;            // the item whose frame is checked
    QRectF expected;
};

TEST_F(Toolbar, ItemsTakeTheirOwnWidthsOnceTheBarHoldsASpaceOrACustomView)
{
    // Flexible spaces share what the other items leave. In the first case 320 - 20 - 40 - 160 - 40
    // - 20 = 40, so each gets 20: the custom view starts at 20 + 40 + 20 = 80 and the right button
    // at 80 + 160 + 20 = 260. Custom views keep their height and are centred, (44 - 32) / 2 = 6,
    // while buttons fill the 44. When 200 + 150 exceeds 320, the spaces shrink to 0. Four plain
    // buttons get 320 / 4 = 80 each, so the third starts at 160.
    const std::vector<LayoutCase> cases = {
        {"fixed spaces, buttons, a centred custom view",
         [] { return QList<UIBarButtonItem*>{fixed(20), button(40), flexible(), custom({160, 32}), flexible(),
                                             button(40), fixed(20)}; },
         3, QRectF(80, 6, 160, 32)},
        {"the right button after the second flexible space", 
         [] { return QList<UIBarButtonItem*>{fixed(20), button(40), flexible(), custom({160, 32}), flexible(),
                                             button(40), fixed(20)}; },
         5, QRectF(260, 0, 40, 44)},
        {"no fixed spaces: the custom view in the middle",
         [] { return QList<UIBarButtonItem*>{button(40), flexible(), custom({180, 29}), flexible(), button(40)}; },
         2, QRectF(70, 7.5, 180, 29)},
        {"a flexible space before a button pushes it to the right edge",
         [] { return QList<UIBarButtonItem*>{flexible(), button(50)}; }, 1, QRectF(270, 0, 50, 44)},
        {"an overfull bar leaves flexible spaces no room",
         [] { return QList<UIBarButtonItem*>{button(200), flexible(), custom({150, 20}), flexible()}; },
         2, QRectF(200, 12, 150, 20)},
        {"buttons only keep equal slots",
         [] { return QList<UIBarButtonItem*>{button(0), button(0), button(0), button(0)}; },
         2, QRectF(160, 0, 80, 44)},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        UIToolbar bar(QRectF(0, 0, 320, 44));
        const QList<UIBarButtonItem*> items = c.items();
        bar.setItems(items);
        bar.layoutSubviews();
        UIView* shown = bar.viewForItem(items.at(c.probe));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->frame(), c.expected);
    }
}

TEST_F(Toolbar, AButtonWithoutAWidthIsAsWideAsItsContent)
{
    UIToolbar bar(QRectF(0, 0, 320, 44));
    auto* shortOne = button(0);
    auto* longOne = new UIBarButtonItem(QStringLiteral("一个很长的按钮标题"), UIBarButtonItem::ItemStyle::Plain,
                                        nullptr, {});
    // The flexible space makes the buttons take their content's width; with buttons only, both
    // would get equal slots.
    bar.setItems({shortOne, flexible(), longOne});
    bar.layoutSubviews();
    const QRectF first = bar.viewForItem(shortOne)->frame();
    const QRectF last = bar.viewForItem(longOne)->frame();
    // Even a short title gets a width of at least 30.
    EXPECT_GE(first.width(), 30);
    EXPECT_GT(last.width(), first.width());
    EXPECT_DOUBLE_EQ(last.right(), 320);
    EXPECT_DOUBLE_EQ(first.x(), 0);
}

TEST_F(Toolbar, ACustomViewIsShownAsItselfAndSpacesShowNothing)
{
    UIToolbar bar(QRectF(0, 0, 320, 44));
    auto* middle = custom({100, 30});
    auto* space = flexible();
    int taps = 0;
    auto* tapped = new UIBarButtonItem(QStringLiteral("完成"), UIBarButtonItem::ItemStyle::Plain, nullptr,
                                       [&taps] { ++taps; });
    bar.setItems({space, middle, tapped});
    EXPECT_EQ(bar.viewForItem(middle), middle->customView());
    EXPECT_EQ(middle->customView()->superview(), &bar);
    EXPECT_EQ(bar.buttonForItem(middle), nullptr);
    // A space takes up room in the layout but has no view, so callers must expect nullptr for it.
    EXPECT_EQ(bar.viewForItem(space), nullptr);
    ASSERT_NE(bar.buttonForItem(tapped), nullptr);
    EXPECT_EQ(bar.viewForItem(tapped), bar.buttonForItem(tapped));
    bar.buttonForItem(tapped)->sendActionsForControlEvents(UIControl::TouchUpInside);
    EXPECT_EQ(taps, 1);

    // Setting the items again keeps the custom view that stays on the bar.
    QPointer<UIView> view = middle->customView();
    bar.setItems({middle, tapped});
    // Objects given to deleteLater() go away only when this event is delivered. Forcing it here
    // means that a custom view wrongly scheduled for deletion would turn the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->superview(), &bar);
    EXPECT_EQ(bar.viewForItem(middle), view.data());
}

TEST_F(Toolbar, ABackgroundImageIsDrawnOverTheWholeBarInsteadOfItsTint)
{
    const QColor tint(0xf7, 0xf7, 0xf7);
    const QColor image(0xfb, 0xfb, 0xfb);
    UIToolbar bar(QRectF(0, 0, 320, 44));
    bar.setBarTintColor(tint);
    EXPECT_TRUE(bar.backgroundImage().isNull());
    EXPECT_EQ(bar.snapshot(1).pixelColor(10, 10), tint);

    bar.setBackgroundImage(filled(image));
    const QImage shot = bar.snapshot(1);
    EXPECT_EQ(shot.pixelColor(0, 0), image);
    // The corner opposite (0, 0) in a bar of 320 by 44, so the two checks together span the whole
    // bar.
    EXPECT_EQ(shot.pixelColor(319, 43), image);
    EXPECT_EQ(bar.backgroundImage().image().pixelColor(0, 0), image);

    // A null image takes the background image away, and the tint set earlier shows again.
    bar.setBackgroundImage(UIImage());
    EXPECT_EQ(bar.snapshot(1).pixelColor(160, 22), tint);
}

} // namespace
