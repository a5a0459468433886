/*
 * Draws blocks of figures as equal columns, each a number over its caption, with lines between
 * them and a coloured strip per column along the bottom. The base class does all the work: the
 * number of strip colours a subclass passes fixes the number of columns, and captionsAndNumbers
 * supplies the texts. Columns, strips, colours and pairs are matched by index, so their order must
 * agree.
 */
#include "briefing/DataAggregationViews.h"

#include "kits/briefingviews/DataAggregationModel.h"
#include "kits/briefingviews/LineView.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

DataAggregationTextView::DataAggregationTextView(const QRectF& frame, QWidget* parent)
    : CustomDataTextView(frame, parent)
{
    numberLabel_ = labelWithTextColor(Style::blackColor(), Style::systemFont(kNumberFontSize));
    textLabel_ = labelWithTextColor(Style::blackColor(), Style::systemFont(kTextFontSize));
    addSubview(numberLabel_);
    addSubview(textLabel_);
}

DataAggregationTextView::~DataAggregationTextView() = default;

DataAggregationTextView* DataAggregationTextView::defaultView() { return new DataAggregationTextView(QRectF()); }

void DataAggregationTextView::layoutSubviews()
{
    CustomDataTextView::layoutSubviews();
    const QRectF b = bounds();
    // The 20 taken off is the spacing: 5 above the number, 10 between the labels, 5 below the
    // caption. At height 80 a unit is 20, so the number spans 5 to 45 and the caption 55 to 75.
    const double unit = (b.height() - 20) / 3;
    numberLabel_->setFrame(QRectF(b.x(), b.y() + 5, b.width(), 2 * unit));
    textLabel_->setFrame(QRectF(b.x(), b.y() + 15 + 2 * unit, b.width(), unit));
}

DataAggregationBlockView::DataAggregationBlockView(const QList<QColor>& stripColors, const QRectF& frame,
                                                   QWidget* parent)
    : UIView(frame, parent), stripColors_(stripColors)
{
    setBackgroundColor(Style::clearColor());
    const int n = int(stripColors.size());
    for (int i = 0; i < n; ++i) {
        DataAggregationTextView* column = DataAggregationTextView::defaultView();
        addSubview(column);
        columns_.append(column);
    }
    for (int i = 0; i < n; ++i) {
        auto* strip = new UIView(QRectF());
        addSubview(strip);
        strips_.append(strip);
    }
    // Lines stand only between columns, so four columns get three and a single column none.
    for (int i = 0; i + 1 < n; ++i) {
        LineView* line = LineView::dataAggregationView();
        addSubview(line);
        lines_.append(line);
    }
}

DataAggregationBlockView::~DataAggregationBlockView() = default;

void DataAggregationBlockView::showFigures(const DataAggregationModel& row)
{
    const auto pairs = captionsAndNumbers(row);
    // Stops at the shorter of the two lists; columns beyond the given pairs keep their earlier
    // text. The strips are coloured here and not in the constructor, so they take on their colours
    // only with the first figures.
    for (int i = 0; i < columns_.size() && i < pairs.size(); ++i) {
        columns_.at(i)->textLabel()->setText(pairs.at(i).first);
        columns_.at(i)->numberLabel()->setText(pairs.at(i).second);
        strips_.at(i)->setBackgroundColor(stripColors_.at(i));
    }
}

void DataAggregationBlockView::layoutSubviews()
{
    UIView::layoutSubviews();
    const QRectF b = bounds();
    const int n = int(columns_.size());
    // Without columns the divisions by n below have no meaning.
    if (n == 0)
        return;
    // n columns and n - 1 lines fill the width; the strips are plain shares.
    const double lineShare = n == 2 ? 1.0 : kLineWidth * (n - 1);
    // Two columns in a width of 321 get (321 - 1) / 2 = 160 each.
    const double columnWidth = (b.width() - lineShare) / n;
    const double columnHeight = b.height() - kStripHeight - kGap;
    const double stripWidth = b.width() / n;
    double x = b.x();
    for (int i = 0; i < n; ++i) {
        columns_.at(i)->setFrame(QRectF(x, b.y(), columnWidth, columnHeight));
        // Strips ignore the lines: at width 320 four of them are 80 wide each and touch, while the
        // columns above are slightly narrower.
        strips_.at(i)->setFrame(QRectF(b.x() + i * stripWidth, b.height() - kStripHeight, stripWidth, kStripHeight));
        x += columnWidth;
        // The last column has no line after it, and lines_ is one shorter than columns_.
        if (i < lines_.size()) {
            lines_.at(i)->setFrame(QRectF(x, b.y(), kLineWidth, columnHeight));
            x += kLineWidth;
        }
    }
}

DataAggregationMoneyView::DataAggregationMoneyView(const QRectF& frame, QWidget* parent)
    : DataAggregationBlockView({Style::redColor(), Style::blueColor()}, frame, parent)
{
}

DataAggregationCustomerView::DataAggregationCustomerView(const QRectF& frame, QWidget* parent)
    : DataAggregationBlockView({Style::brownColor(), Style::greenColor()}, frame, parent)
{
}

// Four colours make this the four-column block; the other three kinds pass two and get two columns
// with one line.
DataAggregationBusinessView::DataAggregationBusinessView(const QRectF& frame, QWidget* parent)
    : DataAggregationBlockView(
          {Style::brownColor(), Style::magentaColor(), Style::groupTableViewBackgroundColor(), Style::grayColor()},
          frame, parent)
{
}

DataAggregationContactsView::DataAggregationContactsView(const QRectF& frame, QWidget* parent)
    : DataAggregationBlockView({Style::yellowColor(), Style::purpleColor()}, frame, parent)
{
}
