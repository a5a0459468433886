/*
 * Makes lines as views filled with one colour; the named factories differ in the colour they
 * choose and in whether the caller gives a frame.
 */
#include "kits/briefingviews/LineView.h"

#include "toolkit/look/UIColorRGBA.h"
#include "ui/Style.h"

LineView::LineView(const QRectF& frame, const QColor& backgroundColor, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(backgroundColor);
    // A line is decoration, so it takes no touches itself.
    setUserInteractionEnabled(false);
}

LineView::~LineView() = default;

QColor LineView::briefingSummaryColor()
{
    return UIColorRGBA::colorWithHexStringToColor(QString::fromLatin1(kBriefingSummaryHex));
}

LineView* LineView::initWithFrameForBriefingSummary(const QRectF& frame)
{
    // No parent is passed, so the caller has to add the line to a view.
    return new LineView(frame, briefingSummaryColor());
}

LineView* LineView::initWithFrameForDataAggregation(const QRectF& frame)
{
    return new LineView(frame, Style::grayColor());
}

LineView* LineView::briefingSummaryWithFrame(const QRectF& frame) { return initWithFrameForBriefingSummary(frame); }
// The frame is empty, so the line has no area until the caller sizes it.
LineView* LineView::briefingSummaryView() { return initWithFrameForBriefingSummary(QRectF()); }
LineView* LineView::dataAggregationWithFrame(const QRectF& frame) { return initWithFrameForDataAggregation(frame); }
LineView* LineView::dataAggregationView() { return initWithFrameForDataAggregation(QRectF()); }
