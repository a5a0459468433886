/*
 * Builds the figure rows of the briefing table. A row creates its lines and tappable columns once,
 * in its constructor; later calls only refill the labels and move the frames. Text flows from the
 * model through showFigures into the labels, and a tap reads the caption back from its label, so
 * the reported caption is the one on display. The concrete kinds pass nothing but their column
 * count to the shared base.
 */
#include "kits/briefingviews/BriefingSummaryViews.h"

#include "kits/briefingviews/DataAggregationModel.h"
#include "kits/briefingviews/LineView.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

BriefingSummaryTextView::BriefingSummaryTextView(const QRectF& frame, QWidget* parent)
    : CustomDataTextView(frame, parent)
{
    textLabel_ = labelWithTextColor(Style::blackColor(), Style::systemFont(kFontSize));
    numberLabel_ = labelWithTextColor(Style::blackColor(), Style::systemFont(kFontSize));
    addSubview(textLabel_);
    addSubview(numberLabel_);
}

BriefingSummaryTextView::~BriefingSummaryTextView() = default;

BriefingSummaryTextView* BriefingSummaryTextView::defaultView() { return new BriefingSummaryTextView(QRectF()); }

void BriefingSummaryTextView::layoutSubviews()
{
    CustomDataTextView::layoutSubviews();
    const QRectF b = bounds();
    // Two equal labels with an inset above, between and below: a height of 45 gives (45 - 15) / 2
    // = 15, so the caption spans 5 to 20 and the number 25 to 40. The width loses the left inset
    // only.
    const double labelHeight = (b.height() - 3 * kInset) / 2;
    textLabel_->setFrame(QRectF(b.x() + kInset, b.y() + kInset, b.width() - kInset, labelHeight));
    numberLabel_->setFrame(
        QRectF(b.x() + kInset, textLabel_->frame().bottom() + kInset, b.width() - kInset, labelHeight));
}

BriefingSummaryRowView::BriefingSummaryRowView(int columns, const QRectF& frame, QWidget* parent)
    : UIView(frame, parent)
{
    setBackgroundColor(Style::clearColor());
    // Both loops run to the same count, so line i belongs to column i and layoutSubviews can index
    // the two lists together.
    for (int i = 0; i < columns; ++i) {
        LineView* line = LineView::briefingSummaryView();
        addSubview(line);
        lines_.append(line);
    }
    for (int i = 0; i < columns; ++i) {
        BriefingSummaryTextView* column = BriefingSummaryTextView::defaultView();
        // The columns share one action; the sender tells select which of them was tapped.
        column->addTarget(this, [this](UIControl* sender) { select(sender); }, UIControl::TouchUpInside);
        addSubview(column);
        columns_.append(column);
    }
}

BriefingSummaryRowView::~BriefingSummaryRowView() = default;

void BriefingSummaryRowView::showFigures(const DataAggregationModel& row)
{
    const auto pairs = captionsAndNumbers(row);
    // Stops at the shorter list: surplus pairs are ignored, and columns without a pair keep their
    // earlier text.
    for (int i = 0; i < columns_.size() && i < pairs.size(); ++i) {
        columns_.at(i)->textLabel()->setText(pairs.at(i).first);
        columns_.at(i)->numberLabel()->setText(pairs.at(i).second);
    }
}

void BriefingSummaryRowView::select(UIControl* sender)
{
    auto* column = qobject_cast<BriefingSummaryTextView*>(sender);
    // The cast gives null for a sender of another class, and the callback may be unset; either way
    // the tap is dropped.
    if (column && selectAggregationType)
        selectAggregationType(column->textLabel()->text());
}

void BriefingSummaryRowView::layoutSubviews()
{
    UIView::layoutSubviews();
    const QRectF b = bounds();
    const int n = int(columns_.size());
    // Without columns the division below would be by zero.
    if (n == 0)
        return;
    // The lines' width is taken off before sharing: 301 points and two columns give (301 - 1) / 2
    // = 150, so the columns start at 0.5 and 151 and the last ends at 301.
    const double columnWidth = (b.width() - kLineWidth * n) / n;
    const double y = b.y() + kInset;
    const double h = b.height() - 2 * kInset;
    double x = b.x();
    for (int i = 0; i < n; ++i) {
        lines_.at(i)->setFrame(QRectF(x, y, kLineWidth, h));
        x += kLineWidth;
        columns_.at(i)->setFrame(QRectF(x, y, columnWidth, h));
        x += columnWidth;
    }
}

// The count must cover the indexes used by the named accessors in the header; past the end they
// would return null.
BriefingSummaryMoneyView::BriefingSummaryMoneyView(const QRectF& frame, QWidget* parent)
    : BriefingSummaryRowView(2, frame, parent)
{
}

BriefingSummaryCustomerView::BriefingSummaryCustomerView(const QRectF& frame, QWidget* parent)
    : BriefingSummaryRowView(2, frame, parent)
{
}

BriefingSummaryBusinessView::BriefingSummaryBusinessView(const QRectF& frame, QWidget* parent)
    : BriefingSummaryRowView(4, frame, parent)
{
}

BriefingSummaryContactsView::BriefingSummaryContactsView(const QRectF& frame, QWidget* parent)
    : BriefingSummaryRowView(2, frame, parent)
{
}

BriefingSummaryMarkView::BriefingSummaryMarkView(const QRectF& frame, QWidget* parent)
    : BriefingSummaryRowView(3, frame, parent)
{
}
