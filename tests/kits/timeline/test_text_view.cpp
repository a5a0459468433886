/*
 * Checks the view that draws a prepared text and turns taps into reports: its line count and
 * height, its emoticons, the span a tap finds, the highlights it shows, and the jump to the
 * detail. `makeView` sets a view up in the order it needs and puts it on the screen, and `tap`
 * hands a point straight to `manageGesture`. The Recorder notes the delegate calls as texts in
 * their order, so comparing the whole list also catches a report too many.
 */
#include "../../platform/ui/UiScreenTest.h"
#include "TimelineTestSupport.h"
#include "kits/timeline/ILRegularExpressionManager.h"
#include "kits/timeline/WFTextView.h"
#include "records/WXClickModel.h"
#include "ui/UIImage.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace TimelineTestSupport;

namespace {

// A missing item is noted as "-", while an item with an empty name leaves two spaces, "click  -1".
// That second form is what a tap on the whole text gives, so an item is passed there too.
class Recorder final : public WFCoretextDelegate {
public:
    explicit Recorder(bool offersJump = false)
        : offersJump_(offersJump)
    {
    }
    void clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 index) override
    {
        reports.append(QStringLiteral("click %1 %2").arg(item ? item->Name() : QStringLiteral("-")).arg(index));
    }
    void longClickWFCoretext(const std::shared_ptr<WXClickModel>&, qint64 index) override
    {
        reports.append(QStringLiteral("long %1").arg(index));
    }
    bool offersJumpToDetailControl() const override { return offersJump_; }
    void jumpToDetailControl() override { reports.append(QStringLiteral("jump")); }

    QStringList reports;

private:
    bool offersJump_;
};

// The order is kept because it matters: where two spans overlap, the earlier entry gets the tap.
ListPtr spansOf(const QList<std::pair<NSRange, QString>>& spans)
{
    auto list = ZQRecord::newList();
    for (const auto& [range, name] : spans)
        list->append(ILRegularExpressionManager::spanEntry(range, person(QString(), name)));
    return list;
}

class TextViewTest : public UiScreenTest {
protected:
    // The default width of 100 points holds ten clusters of 10 points, so index 75 is on the line
    // counted as 7 from 0.
    WFTextView* makeView(const QString& raw, double font, const ListPtr& spans = nullptr, qreal width = 100)
    {
        auto* view = new WFTextView(QRectF(0, 0, width, 0));
        view->setTextFont(font);
        view->setAttributedData(spans ? spans : ZQRecord::newList());
        view->setDelegate(&recorder_);
        view->setIsDraw(true);
        // Lays the text out with the font set at that moment, so the font comes before it. The
        // frame follows, since its height is read from the finished layout.
        view->setOldString(raw, ILRegularExpressionManager::prepare(raw).text);
        view->setFrame(QRectF(0, 0, width, view->getTextHeight()));
        rootView()->addSubview(view);
        return view;
    }
    // A tap in the middle of the line `line`, `x` points from the left.
    static void tap(WFTextView* view, qreal x, int line)
    {
        view->manageGesture(QPointF(x, line * (view->textFont() + 5) + 3), 1);
    }

    FixedAdvances fixed_;
    Recorder recorder_;
};

TEST_F(TextViewTest, LinePitchIsTheFontSizePlusTheGap)
{
    // 25 letters at ten a line are three lines, 3 × (13 + 5) = 54. The next view has a pitch of 12
    // + 5, which gives 51.
    auto* thirteen = makeView(QString(25, QLatin1Char('a')), 13);
    EXPECT_EQ(thirteen->getTextLines(), 3);
    EXPECT_FLOAT_EQ(thirteen->getTextHeight(), 54);
    auto* twelve = makeView(QString(25, QLatin1Char('a')), 12);
    EXPECT_FLOAT_EQ(twelve->getTextHeightWithGap(5), 51);
    // Nine lines fold to eight unless told otherwise, 8 × 20 = 160; unfolded they take 180.
    auto* nine = makeView(QString(89, QLatin1Char('a')), 15);
    EXPECT_EQ(nine->getTextLines(), 9);
    EXPECT_FLOAT_EQ(nine->getTextHeight(), 160);
    nine->setIsFold(false);
    EXPECT_FLOAT_EQ(nine->getTextHeight(), 180);
    EXPECT_FLOAT_EQ(makeView(QString(), 15)->getTextHeight(), 0);
}

TEST_F(TextViewTest, EmoticonTwelveIsDrawnFromItsImageAndNineHundredNinetyNineLeavesItsGapEmpty)
{
    ASSERT_TRUE(UIImage::hasImageNamed(QStringLiteral("12.png")));
    auto* found = makeView(QStringLiteral("[em:12:]"), 15);
    EXPECT_EQ(found->emotionNames(), QStringList{"12"});
    // The token has become one placeholder, and the placeholder is as wide as an emoticon, 19
    // points.
    EXPECT_EQ(found->textLayout().lines().at(0).width, 19);
    auto* missing = makeView(QStringLiteral("[em:999:]"), 15);
    missing->setFrame(QRectF(0, 30, 100, 20));
    EXPECT_FALSE(WFTextView::getEmotionForKey(QStringLiteral("999")));
    const QImage drawn = found->snapshot(1);
    const QImage empty = missing->snapshot(1);
    // The emoticon sits 2 points in, its bottom 3 points below the first baseline (14).
    EXPECT_GT(qAlpha(drawn.pixel(9, 10)), 0);
    // Covers the whole gap, 19 by 20 points. The first painted pixel ends the test, so a failure
    // does not report hundreds of them.
    for (int x = 0; x < 19; ++x) {
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(qAlpha(empty.pixel(x, y)), 0) << x << "," << y;
    }
}

TEST_F(TextViewTest, TapsFindSpansByCaretAndTheEarlierOverlappingSpanWins)
{
    // "abcdefghij": spans {2, 3} (c..e) and an overlapping later one {4, 4}.
    auto* view = makeView(QStringLiteral("abcdefghij"), 15, spansOf({{{2, 3}, "first"}, {{4, 4}, "second"}}));
    struct Case {
        const char* name;
        qreal x;
        QString report;
    };
    // A tap counts by the nearest gap between characters. At 17 the finger is on "b", but the
    // nearest gap is 2, where the first span starts. At 51 it is 5, just behind that span, and
    // this still counts as inside. At 41 both spans qualify and the earlier one wins.
    const QList<Case> cases = {
        {"last character of the span", 43, "click first -1"},
        {"caret just after the span", 51, "click first -1"},
        {"right half of the character before", 17, "click first -1"},
        {"overlap goes to the earlier span", 41, "click first -1"},
        {"only the later span", 75, "click second -1"},
        {"outside every span: the whole text", 95, "click  -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_.reports.clear();
        tap(view, c.x, 0);
        EXPECT_EQ(recorder_.reports, QStringList{c.report});
    }
}

TEST_F(TextViewTest, TheWholeTextOverlayShowsForAMomentOnlyWhenAllClicksCount)
{
    auto* view = makeView(QStringLiteral("plain"), 15);
    tap(view, 5, 0);
    EXPECT_EQ(recorder_.reports, QStringList{"click  -1"});
    ASSERT_TRUE(view->viewWithTag(WFTextView::kWholeTextOverlayTag));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return !view->viewWithTag(WFTextView::kWholeTextOverlayTag); }));
    // The overlay has to stay long enough to be seen, at least 250 ms after the tap.
    EXPECT_GE(clock.elapsed(), 250);

    recorder_.reports.clear();
    // Without this permission a tap outside the spans gives neither a report nor an overlay.
    view->setCanClickAll(false);
    tap(view, 5, 0);
    EXPECT_TRUE(recorder_.reports.isEmpty());
    EXPECT_FALSE(view->viewWithTag(WFTextView::kWholeTextOverlayTag));
}

TEST_F(TextViewTest, JumpingToTheDetailReplacesEveryOtherReport)
{
    Recorder jumper(true);
    auto* view = makeView(QStringLiteral("www.abc.com"), 15, spansOf({{{0, 11}, "www.abc.com"}}));
    view->setCanJumpDetal(true);
    view->setDelegate(&jumper);
    // The tap lands on a span, yet the jump is the only report: the click on the link is not sent
    // as well.
    tap(view, 15, 0);
    EXPECT_EQ(jumper.reports, QStringList{"jump"});
    // A delegate that does not offer the jump hears nothing.
    view->setDelegate(&recorder_);
    tap(view, 15, 0);
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

TEST_F(TextViewTest, AFoldedSpanCrossingTheEighthLineIsHighlightedUpToTheFold)
{
    // Ten characters a line; the span runs from line 8 (index 7) into line 9.
    auto* view = makeView(QString(95, QLatin1Char('a')), 15, spansOf({{{75, 10}, "crossing"}}));
    view->snapshot(1);   // drawing fills in the fold's character index
    EXPECT_EQ(view->limitCharIndex(), 80);
    tap(view, 55, 7);
    EXPECT_EQ(recorder_.reports, QStringList{"click crossing -1"});
    // The span covers 75 to 84 and the fold comes after 8 × 10 = 80 characters, so the visible
    // part is {75, 5}, which lies on one line.
    const auto rects = view->getSelectedCGRectWithClickRange(NSRange{75, 5});
    ASSERT_EQ(rects.size(), 1);
    int highlights = 0;
    for (UIView* child : view->subviews()) {
        // Highlights are the untagged subviews with a visible background. There must be exactly
        // one, as the part of the span on the ninth line is folded away.
        if (child->tag() == 0 && child->backgroundColor().alpha() > 0) {
            ++highlights;
            EXPECT_EQ(child->frame(), rects.at(0));
        }
    }
    EXPECT_EQ(highlights, 1);
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return view->subviews().isEmpty(); }));
}

TEST_F(TextViewTest, AFontSizeSetAfterTheTextLaysItOutAtTwelveWithTheLaterPitch)
{
    auto* view = new WFTextView(QRectF(0, 0, 100, 0));
    // The text is laid out here, before a font is set, at 12 points. The 20 set afterwards changes
    // the pitch, 20 + 5 = 25, but not the glyphs, whose ascent stays 12 × 0.8.
    view->setOldString(QStringLiteral("abc"), QStringLiteral("abc"));
    view->setTextFont(20);
    rootView()->addSubview(view);
    EXPECT_EQ(view->getTextLines(), 1);
    EXPECT_FLOAT_EQ(view->getTextHeight(), 25);
    EXPECT_EQ(view->textLayout().lines().at(0).ascent, 12 * 0.8);
}

TEST_F(TextViewTest, RangeIntersection)
{
    EXPECT_EQ(WFTextView::rangeIntersection(NSRange{0, 5}, NSRange{3, 5}), (std::pair<qint64, qint64>{3, 2}));
    // Ranges that do not meet are marked by the largest qint64 as location. A caller has to test
    // for it before using the pair.
    EXPECT_EQ(WFTextView::rangeIntersection(NSRange{0, 2}, NSRange{3, 5}).first, std::numeric_limits<qint64>::max());
}

} // namespace
