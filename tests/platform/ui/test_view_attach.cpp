// A view made with its frame and then added to a scrolled superview stands
// at its frame: the superview's scroll offset does not shift it.
#include "UiScreenTest.h"

#include "ui/UIScrollView.h"

namespace {

class ViewAttachTest : public UiScreenTest {};

TEST_F(ViewAttachTest, AViewAddedToAScrolledSuperviewKeepsItsFrame)
{
    auto* strip = new UIScrollView(QRectF(0, 100, 200, 45));
    rootView()->addSubview(strip);
    strip->setContentSize(QSizeF(400, 45));
    const QPointF offsets[] = {{0, 0}, {40, 0}, {120, 0}};
    for (const QPointF& offset : offsets) {
        SCOPED_TRACE(offset.x());
        strip->setContentOffset(offset);
        const QRectF frame(280 - offset.x() + 5, 5, 35, 35);
        auto* item = new UIView(frame);
        strip->addSubview(item);
        EXPECT_EQ(item->frame(), frame);
        // On screen it stands where the frame, seen through the offset, puts it.
        EXPECT_EQ(QRectF(item->geometry()), frame.translated(-offset));
        // A second view inserted below the first as well.
        auto* below = new UIView(frame);
        strip->insertSubviewBelow(below, item);
        EXPECT_EQ(below->frame(), frame);
        EXPECT_EQ(QRectF(below->geometry()), frame.translated(-offset));
    }
}

} // namespace
