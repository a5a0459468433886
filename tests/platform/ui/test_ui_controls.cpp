/*
 * Puts controls on a test screen, touches them through driver() and checks which actions run,
 * which view gets the touch and what the control then shows. The usual path is to add views under
 * rootView(), register lambdas that count or record, tap or drag, and compare the record. Points
 * passed to tapAt and drag line up with the frames given to the views, so moving a frame means
 * moving the points too. Where views overlap, the one added later lies in front, and several tests
 * depend on that order. State, sizing, layout, progress and spinner tests call the objects
 * directly, and the progress bar is judged by the pixels of a snapshot.
 */
#include "UiScreenTest.h"

#include "ui/UIActivityIndicatorView.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIPageControl.h"
#include "ui/UIProgressView.h"
#include "ui/UISwitch.h"

namespace {

class UiControlsTest : public UiScreenTest {};

// The title is also the handle by which driver().tap(text) finds the button, so two buttons with
// one title on a screen would be ambiguous.
UIButton* makeButton(UIView* parent, const QRectF& frame, const QString& title)
{
    auto* button = new UIButton(frame, parent);
    button->setTitle(title);
    button->setTitleColor(Qt::black);
    return button;
}

TEST_F(UiControlsTest, TapSendsEachEventToItsTargets)
{
    UIButton* button = makeButton(rootView(), QRectF(20, 100, 120, 44), QStringLiteral("提交"));
    QObject target;
    QStringList events;
    button->addTarget(&target, [&] { events << "down"; }, UIControl::TouchDown);
    button->addTarget(&target, [&] { events << "up-inside"; }, UIControl::TouchUpInside);
    // A null target ties the action to no object. This form also receives the sender, and "?"
    // would land in the list if it were not the button itself.
    button->addTarget(nullptr, [&](UIControl* sender) { events << (sender == button ? "sender" : "?"); },
                      UIControl::TouchUpInside);
    // Registered to show that a plain tap sends no ValueChanged: a stray "value" entry would break
    // the comparison below.
    button->addTarget(&target, [&] { events << "value"; }, UIControl::ValueChanged);

    ASSERT_TRUE(driver().tap(QStringLiteral("提交")));

    // The list fixes the order as well as the set: press before release, and the two release
    // actions in the order they were added.
    EXPECT_EQ(events, QStringList({"down", "up-inside", "sender"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(UiControlsTest, ActionOfADestroyedTargetIsDropped)
{
    UIButton* button = makeButton(rootView(), QRectF(20, 100, 120, 44), QStringLiteral("提交"));
    int calls = 0;
    // Held by a smart pointer so that the target can be destroyed between registration and tap.
    auto target = std::make_unique<QObject>();
    button->addTarget(target.get(), [&] { ++calls; }, UIControl::TouchUpInside);
    target.reset();

    driver().tap(button);

    EXPECT_EQ(calls, 0);
    // It is not enough that the dead action stays silent; the button must also stop reporting that
    // it has one.
    EXPECT_FALSE(button->hasActions(UIControl::TouchUpInside));
}

TEST_F(UiControlsTest, RemovedTargetGetsNoMoreActions)
{
    UIButton* button = makeButton(rootView(), QRectF(20, 100, 120, 44), QStringLiteral("提交"));
    // Two targets share one event, which tells removal of one target apart from clearing the whole
    // event.
    QObject a, b;
    int callsA = 0, callsB = 0;
    button->addTarget(&a, [&] { ++callsA; }, UIControl::TouchUpInside);
    button->addTarget(&b, [&] { ++callsB; }, UIControl::TouchUpInside);
    button->removeTarget(&a, UIControl::TouchUpInside);

    driver().tap(button);

    EXPECT_EQ(callsA, 0);
    EXPECT_EQ(callsB, 1);
}

TEST_F(UiControlsTest, DisabledButtonPassesTheTapToTheViewBehindIt)
{
    // Both buttons have the same frame and differ in order alone: front is added second and so
    // covers behind.
    UIButton* behind = makeButton(rootView(), QRectF(20, 100, 200, 44), QStringLiteral("后面"));
    UIButton* front = makeButton(rootView(), QRectF(20, 100, 200, 44), QStringLiteral("前面"));
    int behindTaps = 0, frontTaps = 0;
    behind->addTarget(nullptr, [&] { ++behindTaps; }, UIControl::TouchUpInside);
    front->addTarget(nullptr, [&] { ++frontTaps; }, UIControl::TouchUpInside);

    // The centre of the shared frame: 20 + 200 / 2 = 120 and 100 + 44 / 2 = 122.
    driver().tapAt(QPointF(120, 122));
    EXPECT_EQ(frontTaps, 1);
    EXPECT_EQ(behindTaps, 0);

    front->setEnabled(false);
    driver().tapAt(QPointF(120, 122));
    EXPECT_EQ(frontTaps, 1);
    EXPECT_EQ(behindTaps, 1);
    // An exact comparison, so a highlight left over from the earlier tap would fail here too.
    EXPECT_EQ(front->state(), UIControl::State(UIControl::StateDisabled));

    // Enabled again first, so that hiding alone explains why the next tap goes through to the
    // button behind.
    front->setEnabled(true);
    front->setHidden(true);
    driver().tapAt(QPointF(120, 122));
    EXPECT_EQ(frontTaps, 1);
    EXPECT_EQ(behindTaps, 2);
}

TEST_F(UiControlsTest, EnlargedHitAreaTakesTapsAroundTheButton)
{
    auto* button = new UIButton(QRectF(100, 200, 20, 20), rootView());
    // Negative insets grow the area. The frame covers x 100 to 120 and y 200 to 220; with 15
    // points more on each side it takes touches from 85 to 135 and from 185 to 235.
    button->setHitTestEdgeInsets(QMarginsF(-15, -15, -15, -15));
    int taps = 0;
    button->addTarget(nullptr, [&] { ++taps; }, UIControl::TouchUpInside);

    driver().tapAt(QPointF(90, 190));   // 10 points outside the frame
    EXPECT_EQ(taps, 1);
    driver().tapAt(QPointF(80, 180));   // 20 points outside: beyond the enlarged area
    EXPECT_EQ(taps, 1);
}

TEST_F(UiControlsTest, DragOutsideBeforeReleaseIsTouchUpOutside)
{
    UIButton* button = makeButton(rootView(), QRectF(20, 100, 100, 44), QStringLiteral("按住"));
    QStringList events;
    button->addTarget(nullptr, [&] { events << "inside"; }, UIControl::TouchUpInside);
    button->addTarget(nullptr, [&] { events << "outside"; }, UIControl::TouchUpOutside);

    // The press lands in the middle of the button, and the release 256 points below its bottom
    // edge at y 144.
    driver().drag(QPointF(70, 122), QPointF(70, 400));

    EXPECT_EQ(events, QStringList({"outside"}));
}

// One combination of flags with the title expected for it. The name is free text because it goes
// to SCOPED_TRACE and not into a test name.
struct StateCase {
    const char* name;
    bool selected;
    bool enabled;
    const char* title;
};

TEST_F(UiControlsTest, StateValuesFallBackToTheNormalState)
{
    UIButton* button = makeButton(rootView(), QRectF(20, 100, 100, 44), QStringLiteral("普通"));
    // Selected gets values of its own, while disabled and selected-plus-disabled get none. Both of
    // those show the normal title; the combined state does not borrow the selected one, as the
    // last row checks.
    button->setTitle(QStringLiteral("已选"), UIControl::StateSelected);
    button->setTitleColor(Qt::red, UIControl::StateSelected);

    const StateCase cases[] = {
        {"normal", false, true, "普通"},
        {"selected", true, true, "已选"},
        {"disabled without a title of its own", false, false, "普通"},
        {"selected and disabled", true, false, "普通"},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one button, so each pass sets both flags and nothing carries over from
        // the row before.
        button->setSelected(c.selected);
        button->setEnabled(c.enabled);
        EXPECT_EQ(button->currentTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(button->titleLabel()->text(), QString::fromUtf8(c.title));
    }
    // The loop ends with the button disabled. It must be enabled again, or the state would be the
    // combined one, for which no red was set.
    button->setEnabled(true);
    button->setSelected(true);
    EXPECT_EQ(button->titleLabel()->textColor(), QColor(Qt::red));
}

TEST_F(UiControlsTest, ImageSitsLeftOfTheTitleAndSubclassesMayMoveThem)
{
    // A button whose image sits above its title, as a tool-bar button does.
    class StackedButton final : public UIButton {
    public:
        using UIButton::UIButton;
        // The rectangles are in the button's own coordinates, as the frames expected below show.
        QRectF imageRectForContentRect(const QRectF& content) const override
        {
            return QRectF(content.center().x() - 10, content.top(), 20, 20);
        }
        QRectF titleRectForContentRect(const QRectF& content) const override
        {
            return QRectF(content.left(), content.bottom() - 20, content.width(), 20);
        }
    };
    const UIImage icon = UIImage::render(QSizeF(20, 20), 2, [](QPainter& p) { p.fillRect(0, 0, 20, 20, Qt::red); });

    UIButton* plain = makeButton(rootView(), QRectF(10, 100, 200, 44), QStringLiteral("拍照"));
    plain->setImage(icon);
    // Forces the layout now, so that the frames read next are current.
    plain->layoutIfNeeded();
    EXPECT_LE(plain->imageView()->frame().right(), plain->titleLabel()->frame().left());
    // Half of the button's height of 44.
    EXPECT_DOUBLE_EQ(plain->imageView()->frame().center().y(), 22);

    auto* stacked = new StackedButton(QRectF(10, 200, 60, 60), rootView());
    stacked->setTitle(QStringLiteral("相册"));
    stacked->setImage(icon);
    stacked->layoutIfNeeded();
    // The content is the whole 60 by 60 button: the image starts at 30 - 10 = 20 across and at the
    // top, the title at 60 - 20 = 40 down over the full width.
    EXPECT_EQ(stacked->imageView()->frame(), QRectF(20, 0, 20, 20));
    EXPECT_EQ(stacked->titleLabel()->frame(), QRectF(0, 40, 60, 20));
}

TEST_F(UiControlsTest, SizeThatFitsHoldsImageTitleAndInsets)
{
    UIButton* button = makeButton(rootView(), QRectF(0, 0, 10, 10), QStringLiteral("确定"));
    // The 10 by 10 frame must not limit the answer, which equals what the title label asks for by
    // itself.
    const QSizeF titleOnly = button->sizeThatFits(QSizeF());
    EXPECT_EQ(titleOnly, button->titleLabel()->sizeThatFits(QSizeF()));

    // An empty picture will do, since its size is what counts. At 30 points it has to be taller
    // than the title for the height expected below.
    button->setImage(UIImage::render(QSizeF(16, 30), 2, [](QPainter&) {}));
    button->setContentEdgeInsets(QMarginsF(5, 2, 5, 2));
    // Widths add up, title plus 16 plus insets of 5 + 5. Heights do not: the taller part, 30,
    // counts once, plus 2 + 2.
    EXPECT_EQ(button->sizeThatFits(QSizeF()), QSizeF(titleOnly.width() + 16 + 10, 30 + 4));
}

TEST_F(UiControlsTest, SwitchFlipsOnTapButNotFromCode)
{
    // The frame passes no size; the switch brings its own.
    auto* toggle = new UISwitch(QRectF(200, 100, 0, 0), rootView());
    EXPECT_EQ(toggle->frame().size(), QSizeF(51, 31));
    int changes = 0;
    toggle->addTarget(nullptr, [&] { ++changes; }, UIControl::ValueChanged);

    // Setting the value from code is silent. It also leaves the switch on, so the tap below turns
    // it off and sends the one event.
    toggle->setOn(true);
    EXPECT_EQ(changes, 0);
    driver().tap(toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 1);
}

TEST_F(UiControlsTest, PageControlMovesOnePageTowardTheTap)
{
    auto* pages = new UIPageControl(QRectF(60, 400, 200, 37), rootView());
    pages->setNumberOfPages(3);
    QList<int> seen;
    // Records the page seen inside the action, which shows that currentPage is already updated
    // when the event is sent.
    pages->addTarget(nullptr, [&] { seen << pages->currentPage(); }, UIControl::ValueChanged);

    driver().tapAt(QPointF(250, 418));   // right of the current dot
    driver().tapAt(QPointF(250, 418));
    driver().tapAt(QPointF(250, 418));   // already on the last page
    driver().tapAt(QPointF(70, 418));

    // Four taps give three entries: 0 to 1, 1 to 2, nothing on the last page, then back from 2 to
    // 1.
    EXPECT_EQ(seen, QList<int>({1, 2, 1}));
    // A page past the end is held to the last index, 2 for three pages.
    pages->setCurrentPage(7);
    EXPECT_EQ(pages->currentPage(), 2);
}

TEST_F(UiControlsTest, LabelsAndImageViewsTakeNoTouchesByDefault)
{
    UIButton* button = makeButton(rootView(), QRectF(20, 100, 200, 44), QStringLiteral("按钮"));
    int taps = 0;
    button->addTarget(nullptr, [&] { ++taps; }, UIControl::TouchUpInside);
    // Label and image view cover the button exactly and lie in front of it, so the tap reaches the
    // button only if both let it through.
    auto* label = new UILabel(QRectF(20, 100, 200, 44), rootView());
    label->setText(QStringLiteral("说明"));
    auto* image = new UIImageView(QRectF(20, 100, 200, 44), rootView());
    image->setImage(UIImage::placeholder());

    driver().tapAt(QPointF(120, 122));
    EXPECT_EQ(taps, 1);

    // Now the label takes the touch. The image view in front still lets it pass, and the button's
    // count stays at 1.
    label->setUserInteractionEnabled(true);
    driver().tapAt(QPointF(120, 122));
    EXPECT_EQ(taps, 1);
}

struct ProgressCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    float set;
    float shown;
};

class UiProgressTest : public UiControlsTest, public ::testing::WithParamInterface<ProgressCase> {};

// The bar fills its share of the width in the tint; values outside 0...1 are held to it.
TEST_P(UiProgressTest, BarFillsItsShare)
{
    auto* bar = new UIProgressView(QRectF(10, 100, 200, 2), rootView());
    bar->setProgressTintColor(Qt::blue);
    bar->setTrackTintColor(Qt::white);
    bar->setProgress(GetParam().set);
    EXPECT_FLOAT_EQ(bar->progress(), GetParam().shown);
    // At scale 2 the 200 by 2 point bar gives a picture 400 pixels wide, hence the 400 below.
    const QImage picture = bar->snapshot(2);
    int filled = 0;
    for (int x = 0; x < picture.width(); ++x)
        filled += picture.pixelColor(x, 1) == QColor(Qt::blue) ? 1 : 0;
    // A quarter gives 0.25 * 400 = 100 blue pixels. One pixel of slack allows for a blended edge.
    EXPECT_NEAR(filled, GetParam().shown * 400, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UiProgressTest, ::testing::Values(
    ProgressCase{"empty", 0, 0}, ProgressCase{"quarter", 0.25f, 0.25f}, ProgressCase{"full", 1, 1},
    ProgressCase{"over", 1.5f, 1}, ProgressCase{"under", -0.5f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiControlsTest, SpinnerShowsWhileItTurnsUnlessToldToStay)
{
    auto* spinner = new UIActivityIndicatorView(UIActivityIndicatorView::Style::Gray, rootView());
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(ScreenDriver::isShown(spinner));
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    // Takes effect at once on a spinner that is already stopped: it appears but does not start
    // turning.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_FALSE(spinner->isAnimating());
}

} // namespace
