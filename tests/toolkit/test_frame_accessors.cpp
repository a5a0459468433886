/*
 * Checks the free functions that read and change parts of a view's frame, starting from the same
 * frame in each test. The readers are compared one by one, while the setters run through a table
 * that compares the whole frame, so a setter that also disturbs another value is caught.
 */
#include "CrmTest.h"
#include "toolkit/views/UIViewExtension.h"
#include "ui/UIView.h"

namespace {

using namespace UIViewExtension;

class FrameAccessorsTest : public CrmTest {};

TEST_F(FrameAccessorsTest, ReadersGiveThePartsOfTheFrame)
{
    // With x 10, y 20, width 100 and height 50, the centre is (10 + 50, 20 + 25) = (60, 45) and
    // the far corner is (110, 70).
    UIView view(QRectF(10, 20, 100, 50));
    EXPECT_EQ(x(&view), 10);
    EXPECT_EQ(left(&view), 10);
    EXPECT_EQ(y(&view), 20);
    EXPECT_EQ(top(&view), 20);
    EXPECT_EQ(width(&view), 100);
    EXPECT_EQ(height(&view), 50);
    EXPECT_EQ(size(&view), QSizeF(100, 50));
    EXPECT_EQ(origin(&view), QPointF(10, 20));
    EXPECT_EQ(centerX(&view), 60);
    EXPECT_EQ(centerY(&view), 45);
    EXPECT_EQ(right(&view), 110);
    EXPECT_EQ(bottom(&view), 70);
    EXPECT_EQ(bottomRight(&view), QPointF(110, 70));
    EXPECT_EQ(bottomLeft(&view), QPointF(10, 70));
    EXPECT_EQ(topRight(&view), QPointF(110, 20));
}

TEST_F(FrameAccessorsTest, EachSetterChangesOneValue)
{
    struct Case {
        const char* name;
        std::function<void(UIView*)> set;
        QRectF frame;
    };
    // Setters of a centre or of the right or bottom edge move the view and keep its size: centre x
    // 100 gives x = 100 - 50 = 50, right 300 gives x = 300 - 100 = 200, and bottom 300 gives y =
    // 300 - 50 = 250.
    const Case cases[] = {
        {"x", [](UIView* v) { setX(v, 5); }, {5, 20, 100, 50}},
        {"left", [](UIView* v) { setLeft(v, 6); }, {6, 20, 100, 50}},
        {"y", [](UIView* v) { setY(v, 7); }, {10, 7, 100, 50}},
        {"top", [](UIView* v) { setTop(v, 8); }, {10, 8, 100, 50}},
        {"width", [](UIView* v) { setWidth(v, 30); }, {10, 20, 30, 50}},
        {"height", [](UIView* v) { setHeight(v, 40); }, {10, 20, 100, 40}},
        {"size", [](UIView* v) { setSize(v, {1, 2}); }, {10, 20, 1, 2}},
        {"origin", [](UIView* v) { setOrigin(v, {3, 4}); }, {3, 4, 100, 50}},
        {"centerX", [](UIView* v) { setCenterX(v, 100); }, {50, 20, 100, 50}},
        {"centerY", [](UIView* v) { setCenterY(v, 100); }, {10, 75, 100, 50}},
        {"right", [](UIView* v) { setRight(v, 300); }, {200, 20, 100, 50}},
        {"bottom", [](UIView* v) { setBottom(v, 300); }, {10, 250, 100, 50}},
        // The briefing screens' accessors are the same operations.
        {"C.x", [](UIView* v) { UIViewExtensionC::setX(v, 9); }, {9, 20, 100, 50}},
    };
    for (const Case& c : cases) {
        // A new view for each case, so no case builds on the frame left by another.
        UIView view(QRectF(10, 20, 100, 50));
        c.set(&view);
        EXPECT_EQ(view.frame(), c.frame) << c.name;
    }
}

} // namespace
