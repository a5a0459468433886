// Content that shrinks below the scroll offset: at rest the offset comes back
// inside the new content and its insets, so what is left shows.
#include "UiScreenTest.h"

#include "ui/UIScrollView.h"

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

} // namespace
