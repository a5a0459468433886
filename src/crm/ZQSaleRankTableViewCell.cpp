/*
 * Lays out and fills one row of the sales ranking as four centred text columns. The constructor
 * builds the labels once on a clear background, and handleData refills them each time the table
 * shows the cell for a row. A static registration lets ResourceRegistry build the cell by its
 * resource name.
 */
#include "crm/ZQSaleRankTableViewCell.h"

#include "records/ZQDRInfoResult.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQSaleRankTableViewCell::kResourceName),
                                                       [](QObject*) { return new ZQSaleRankTableViewCell; });

UILabel* column(UIView* content, const QRectF& frame)
{
    auto* label = new UILabel(frame);
    label->setFont(Style::systemFont(13));
    label->setTextAlignment(NSTextAlignment::Center);
    content->addSubview(label);
    return label;
}

} // namespace

ZQSaleRankTableViewCell::ZQSaleRankTableViewCell(const QString& reuseIdentifier)
    : UITableViewCell(CellStyle::Default, reuseIdentifier)
{
    setBackgroundColor(Style::clearColor());
    contentView()->setBackgroundColor(Style::clearColor());
    setSelectionStyle(SelectionStyle::None);
    UIView* content = contentView();
    // The columns lie edge to edge, 50 + 110 + 90 + 70 = 320 points wide; a change to one width
    // has to move the columns after it.
    indexLable_ = column(content, QRectF(0, 0, 50, kRowHeight));
    partmentLable_ = column(content, QRectF(50, 0, 110, kRowHeight));
    paymentLable_ = column(content, QRectF(160, 0, 90, kRowHeight));
    finishPercentLable_ = column(content, QRectF(250, 0, 70, kRowHeight));
}

ZQSaleRankTableViewCell::~ZQSaleRankTableViewCell() = default;

void ZQSaleRankTableViewCell::handleData(const std::shared_ptr<ZQSaleAnalysisModel>& model, int row, int count)
{
    // With count 3, rows 0 to 2 get the yellow and row 3 the white.
    const QColor colour = row < count ? Style::rgba(240, 255, 144) : Style::whiteColor();
    for (UILabel* label : {indexLable_, partmentLable_, paymentLable_})
        label->setTextColor(colour);
    finishPercentLable_->setTextColor(Style::rgba(156, 194, 153));
    // A null model blanks the four labels, so a reused cell does not keep the former row's text.
    indexLable_->setText(model ? model->Rank() : QString());
    partmentLable_->setText(model ? model->Name() : QString());
    paymentLable_->setText(model ? model->PaymentAmount() : QString());
    finishPercentLable_->setText(model ? model->CompleteRate() : QString());
}
