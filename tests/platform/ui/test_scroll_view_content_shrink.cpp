// Content that shrinks below the scroll offset, insets that close or a frame
// that grows: at rest the offset comes back inside the content and its
// insets, so what is left shows; a fling is re-aimed inside; a finger keeps
// its own until it lifts.
#include "UiScreenTest.h"

#include "ui/UIScrollView.h"

#include <QVariantAnimation>

namespace {

class ScrollContentShrinkTest : public UiScreenTest {};

TEST_F(ScrollContentShrinkTest, AtRestTheOffsetComesBackInsideTheNewContent)
{
    const struct {
        const char* name;
        QMarginsF inset;     // left, top, right, bottom
        QPointF scrolledTo;
        QSizeF newContent;
        QPointF expected;
    } cases[] = {
        // A list scrolled down whose search leaves three rows: the rows show from the top.
        {"shorter than the view", {}, {0, 1200}, {320, 150}, {0, 0}},
        {"still longer than the view", {}, {0, 1200}, {320, 700}, {0, 300}},
        {"top inset of a bar", {0, 64, 0, 0}, {0, 1200}, {320, 150}, {0, -64}},
        {"bottom inset", {0, 0, 0, 44}, {0, 1200}, {320, 700}, {0, 344}},
        // A horizontal strip scrolled to its end that loses an item.
        {"horizontal", {}, {1680, 0}, {1000, 400}, {680, 0}},
        {"larger content keeps the offset", {}, {0, 1200}, {320, 3000}, {0, 1200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* view = new UIScrollView(QRectF(0, 64, 320, 400));
        rootView()->addSubview(view);
        view->setContentSize(QSizeF(2000, 2000));
        view->setContentInset(c.inset);
        view->setContentOffset(c.scrolledTo);
        ASSERT_EQ(view->contentOffset(), c.scrolledTo);
        view->setContentSize(c.newContent);
        EXPECT_EQ(view->contentOffset(), c.expected);
        view->removeFromSuperview();
    }
}

TEST_F(ScrollContentShrinkTest, AtRestTheOffsetComesBackInsideAfterTheInsetOrTheFrameChanged)
{
    // A list of 1000 points in a view of 400 with insets of 54 above and 44
    // below, at its top (-54) or its end (644).
    const struct {
        const char* name;
        double scrolledTo;
        QMarginsF inset;            // set after the scroll
        double height;              // the view's new height
        double expected;
    } cases[] = {
        // The keyboard goes: the list grows by its height and shows its end.
        {"the frame grows", 644, {0, 54, 0, 44}, 650, 394},
        {"the frame grows past the content", 644, {0, 54, 0, 44}, 1200, -54},
        {"the bottom inset closes", 644, {0, 54, 0, 0}, 400, 600},
        // A refresh header that ends gives back its inset.
        {"the top inset closes", -54, {0, 0, 0, 44}, 400, 0},
        {"an inset that opens keeps the offset", 300, {0, 100, 0, 100}, 400, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* view = new UIScrollView(QRectF(0, 64, 320, 400));
        rootView()->addSubview(view);
        view->setContentSize(QSizeF(320, 1000));
        view->setContentInset(QMarginsF(0, 54, 0, 44));
        view->setContentOffset(QPointF(0, c.scrolledTo));
        ASSERT_EQ(view->contentOffset().y(), c.scrolledTo);
        view->setContentInset(c.inset);
        view->setFrame(QRectF(0, 64, 320, c.height));
        EXPECT_EQ(view->contentOffset().y(), c.expected);
        view->removeFromSuperview();
    }
}

TEST_F(ScrollContentShrinkTest, AFlingIsReAimedInsideAndADragIsLeftUntilItsRelease)
{
    auto* view = new UIScrollView(QRectF(0, 64, 320, 400));
    rootView()->addSubview(view);
    view->setContentSize(QSizeF(320, 3000));

    // A fling towards the end of a list whose content then shrinks: it stops
    // at the new end rather than beyond it.
    UIView::setAnimationsFinishImmediately(false);
    view->simulateDrag(QPointF(0, -100), QPointF(0, -3000));
    ASSERT_TRUE(view->isDecelerating());
    view->setContentSize(QSizeF(320, 900));
    EXPECT_TRUE(view->isDecelerating());
    ASSERT_TRUE(ScreenDriver::pumpUntil([view] { return !view->isDecelerating(); }));
    EXPECT_EQ(view->contentOffset().y(), 500);
    UIView::setAnimationsFinishImmediately(true);

    // A finger holding the list past its end keeps it there; the release
    // brings it back inside.
    view->setContentSize(QSizeF(320, 3000));
    view->setContentOffset(QPointF(0, 1500));
    const QPointF start = view->frame().topLeft() + QPointF(160, 300);
    driver().press(start);
    for (int i = 1; i <= 4; ++i)
        driver().moveTo(start - QPointF(0, 10.0 * i));
    ASSERT_TRUE(view->isDragging());
    const double held = view->contentOffset().y();
    view->setContentSize(QSizeF(320, 900));
    EXPECT_EQ(view->contentOffset().y(), held);
    driver().holdStill(200);
    driver().release(start - QPointF(0, 40));
    EXPECT_EQ(view->contentOffset().y(), 500);
}

} // namespace
