/*
 * Checks a segmented control inside a real view tree: the geometry of its titles, dividers and
 * selection marks, and when a change of selection is reported. Each test but the last gets its
 * control from make(), which hooks up two listeners, adds the control to the root view and lays it
 * out. Taps or setter calls then change it, and the tests read back frames, colours and the
 * listeners' records. Some changed settings reach the views only after another layout pass, which
 * the test must ask for.
 */
#include "../platform/ui/UiScreenTest.h"
#include "toolkit/bars/WJScrollView.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "ui/TextMeasure.h"
#include "ui/UILabel.h"

namespace {

// Colours are compared as QRgb from rgb(), which leaves out alpha.
const QRgb kTheme = QColor(28, 191, 155).rgb();
const QRgb kDivider = QColor(0xcc, 0xcc, 0xcc).rgb();

class SegmentedControlTest : public UiScreenTest {
protected:
    // The listeners are attached before the control enters the view tree and is laid out, so a
    // report made during those steps would be recorded too. Tests that expect no reports rely on
    // this.
    WJSegmentedControl* make(const QRectF& frame, const QStringList& titles)
    {
        WJSegmentedControl* control = WJSegmentedControl::segmentedControl(frame, titles);
        control->setIndexChangeBlock([this](int index) { reported_ << index; });
        control->addTarget(nullptr, [this] { ++events_; }, UIControl::ValueChanged);
        rootView()->addSubview(control);
        control->layoutIfNeeded();
        return control;
    }

    // Section views need not be labels, hence the cast. The result is null if no label shows the
    // text.
    static UILabel* title(WJSegmentedControl* control, const QString& text)
    {
        for (UIView* view : control->sectionViews()) {
            auto* label = qobject_cast<UILabel*>(view);
            if (label && label->text() == text)
                return label;
        }
        return nullptr;
    }

    // The index block and the ValueChanged target are recorded separately, so a test can tell that
    // both fired and how often.
    QList<int> reported_;
    int events_ = 0;
};

TEST_F(SegmentedControlTest, FactoryGeometryForTwoTitlesIn40Points)
{
    WJSegmentedControl* control = make(QRectF(0, 100, 320, 40), {QStringLiteral("列表"), QStringLiteral("地图")});
    EXPECT_EQ(control->segmentWidth(), 160);
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_EQ(title(control, QStringLiteral("列表"))->textColor().rgb(), kTheme);
    EXPECT_EQ(title(control, QStringLiteral("地图"))->textColor().rgb(), QColor(Qt::black).rgb());

    ASSERT_EQ(control->dividerViews().size(), 1);
    UIView* divider = control->dividerViews().first();
    // The divider is 1 wide and centred on the section border at 160, so it starts at 159.5. It
    // takes half the height of 40, centred, so it starts at 10.
    EXPECT_EQ(divider->frame(), QRectF(159.5, 10, 1, 20));
    EXPECT_EQ(divider->backgroundColor().rgb(), kDivider);

    UIView* strip = control->selectionIndicatorStripLayer();
    EXPECT_EQ(strip->superview(), control->scrollView());
    // The strip lies at the bottom, 40 - 1 = 39, and is as wide as the section. As a subview of
    // the scroll view it moves along with the titles.
    EXPECT_EQ(strip->frame(), QRectF(0, 39, 160, 1));
    EXPECT_EQ(strip->backgroundColor().rgb(), kTheme);
    EXPECT_EQ(control->scrollView()->contentSize(), QSizeF(320, 40));

    // Titles sit in the middle of their section, above the 1-point strip.
    const QRectF first = title(control, QStringLiteral("列表"))->frame();
    EXPECT_NEAR(first.center().x(), 80, 0.5);
    // The strip takes one point of the 40, and the middle of the remaining 39 is 19.5.
    EXPECT_NEAR(first.center().y(), 19.5, 0.5);
}

TEST_F(SegmentedControlTest, ATitleWiderThanItsSectionWidensEverySection)
{
    const QString longTitle = QStringLiteral("一个很长很长的标题");
    WJSegmentedControl* control = make(QRectF(0, 100, 100, 40), {QStringLiteral("短"), longTitle});
    // A section needs its text width, rounded up, plus 10. A text 140.2 wide would need 151, and
    // both sections would take that width, 302 in all.
    const double needed = std::ceil(TextMeasure::sizeOfText(longTitle, control->font()).width()) + 10;
    // An equal share of the frame is 100 / 2 = 50. If the long title fitted into that, the test
    // would not exercise the widening.
    ASSERT_GT(needed, 50);
    EXPECT_EQ(control->segmentWidth(), needed);
    EXPECT_EQ(control->totalSegmentedControlWidth(), 2 * needed);
    EXPECT_TRUE(control->scrollView()->isScrollEnabled());
}

TEST_F(SegmentedControlTest, ATapOnAnotherSectionReportsIt)
{
    WJSegmentedControl* control = make(QRectF(0, 100, 320, 40), {QStringLiteral("列表"), QStringLiteral("地图")});
    ASSERT_TRUE(driver().tap(title(control, QStringLiteral("地图"))));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    // The braces make a list with the single element 1, not a list of length one. The records add
    // up over the test, so an unchanged list further down means that no report was added.
    EXPECT_EQ(reported_, QList<int>{1});
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(title(control, QStringLiteral("地图"))->textColor().rgb(), kTheme);
    EXPECT_EQ(control->selectionIndicatorStripLayer()->frame(), QRectF(160, 39, 160, 1));

    // The selected section again: nothing.
    ASSERT_TRUE(driver().tap(title(control, QStringLiteral("地图"))));
    EXPECT_EQ(reported_, QList<int>{1});
    EXPECT_EQ(events_, 1);
}

TEST_F(SegmentedControlTest, SelectingFromCodeReportsOnlyWhenAsked)
{
    WJSegmentedControl* control = make(QRectF(0, 100, 320, 40), {QStringLiteral("列表"), QStringLiteral("地图")});
    // The selection goes 0, 1, 0, 1, so every call is a real change. The first two stay silent
    // because the third argument, which asks for the report, is not given.
    control->setSelectedSegmentIndex(1);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_EQ(control->selectionIndicatorStripLayer()->frame(), QRectF(160, 39, 160, 1));
    control->setSelectedSegmentIndex(0, true);
    EXPECT_TRUE(reported_.isEmpty());
    EXPECT_EQ(events_, 0);
    control->setSelectedSegmentIndex(1, true, true);
    EXPECT_EQ(reported_, QList<int>{1});
    EXPECT_EQ(events_, 1);
}

TEST_F(SegmentedControlTest, MinusOneRemovesTheIndicatorAndAnAnimatedReturnAlwaysReports)
{
    WJSegmentedControl* control = make(QRectF(0, 100, 320, 40), {QStringLiteral("列表"), QStringLiteral("地图")});
    // -1 means no selection: the strip leaves the view tree, both titles go back to black, and
    // nothing is reported.
    control->setSelectedSegmentIndex(-1);
    EXPECT_EQ(control->selectionIndicatorStripLayer()->superview(), nullptr);
    EXPECT_EQ(title(control, QStringLiteral("列表"))->textColor().rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(title(control, QStringLiteral("地图"))->textColor().rgb(), QColor(Qt::black).rgb());
    EXPECT_TRUE(reported_.isEmpty());

    // The indicator is not in the row: it comes back in place and the change is reported.
    control->setSelectedSegmentIndex(1, true, false);
    EXPECT_EQ(control->selectionIndicatorStripLayer()->superview(), control->scrollView());
    EXPECT_EQ(reported_, QList<int>{1});
}

TEST_F(SegmentedControlTest, IndicatorStylesAndLocations)
{
    WJSegmentedControl* control = make(QRectF(0, 100, 320, 40), {QStringLiteral("列表"), QStringLiteral("地图")});
    control->setSelectionIndicatorHeight(4);
    control->setSelectionIndicatorLocation(WJSegmentedControl::LocationUp);
    control->setSelectionStyle(WJSegmentedControl::StyleBox);
    control->setSelectedSegmentIndex(1);
    // With the location up, the strip starts at 0 instead of 40 - 4 = 36. The box ignores the
    // strip's height and fills the whole section.
    EXPECT_EQ(control->frameForSelectionIndicator(), QRectF(160, 0, 160, 4));
    EXPECT_EQ(control->frameForFillerSelectionIndicator(), QRectF(160, 0, 160, 40));
    EXPECT_EQ(control->selectionIndicatorBoxLayer()->superview(), control->scrollView());

    control->setSelectionStyle(WJSegmentedControl::StyleArrow);
    // The arrow's frame is a square with the indicator height, 4, as its side, centred on the
    // section's middle at 160 + 80 = 240.
    EXPECT_EQ(control->frameForSelectionIndicator(), QRectF(160 + 80 - 2, 0, 4, 4));

    control->setSelectionStyle(WJSegmentedControl::StyleTextWidthStripe);
    const double titleWidth = std::ceil(TextMeasure::sizeOfText(QStringLiteral("地图"), control->font()).width());
    EXPECT_EQ(control->frameForSelectionIndicator(), QRectF(240 - titleWidth / 2, 0, titleWidth, 4));

    // This setter also resets the height of 4 set above to 0. The dividers then take the full
    // height instead of the middle half, but only once a layout has run.
    control->setSelectionIndicatorLocation(WJSegmentedControl::LocationNone);
    EXPECT_EQ(control->selectionIndicatorHeight(), 0);
    control->setNeedsLayout();
    control->layoutIfNeeded();
    EXPECT_EQ(control->dividerViews().first()->frame(), QRectF(159.5, 0, 1, 40));
}

TEST_F(SegmentedControlTest, FittedWidthsMapTapsBySection)
{
    WJSegmentedControl* control = make(QRectF(0, 100, 320, 40),
                                       {QStringLiteral("一"), QStringLiteral("二二二二"), QStringLiteral("三")});
    // make() has already laid the control out with equal widths, so the new style needs a fresh
    // layout before the widths are read.
    control->setSegmentWidthStyle(WJSegmentedControl::WidthDynamic);
    control->setNeedsLayout();
    control->layoutIfNeeded();
    const QList<float> widths = control->segmentWidthsArray();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_GT(widths.at(1), widths.at(0));
    EXPECT_EQ(control->frameForFillerSelectionIndicator(), QRectF(0, 0, widths.at(0), 40));
    ASSERT_TRUE(driver().tap(title(control, QStringLiteral("三"))));
    EXPECT_EQ(reported_, QList<int>{2});
    // The third section starts where the first two end. The widths depend on the font, so the
    // expected frame is built from the measured values.
    EXPECT_EQ(control->frameForSelectionIndicator(), QRectF(widths.at(0) + widths.at(1), 39, widths.at(2), 1));
}

TEST_F(SegmentedControlTest, ImagesAndTitlesMustMatch)
{
    const UIImage image = UIImage::placeholder();
    // Two images against one title: the mismatch must throw rather than build a control with a
    // section half filled.
    EXPECT_THROW(WJSegmentedControl::initWithSectionImages({image, image}, {}, {QStringLiteral("一")}),
                 std::out_of_range);
    WJSegmentedControl* control =
        WJSegmentedControl::initWithSectionImages({image}, {}, {QStringLiteral("一")});
    EXPECT_EQ(control->type(), WJSegmentedControl::TypeTextImages);
    EXPECT_EQ(control->sectionCount(), 1);
    // This control was never added to a view, so the test has to delete it itself.
    delete control;
}

} // namespace
