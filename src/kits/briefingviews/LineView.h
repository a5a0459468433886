#pragma once

#include "ui/UIView.h"

// A thin line: a plain view whose background colour draws it. The figure
// rows use "adb0a7", the aggregation blocks the platform's grey. Main thread.
class LineView final : public UIView {
    Q_OBJECT
public:
    static constexpr const char* kBriefingSummaryHex = "adb0a7";

    LineView(const QRectF& frame, const QColor& backgroundColor, QWidget* parent = nullptr);
    ~LineView() override;

    static LineView* initWithFrameForBriefingSummary(const QRectF& frame);
    static LineView* initWithFrameForDataAggregation(const QRectF& frame);
    static LineView* briefingSummaryWithFrame(const QRectF& frame);
    static LineView* briefingSummaryView();
    static LineView* dataAggregationWithFrame(const QRectF& frame);
    static LineView* dataAggregationView();

    // The colour of the figure rows' lines and of the figures table's border.
    static QColor briefingSummaryColor();
};
