/*
 * Lays out one row of the salesperson table and refills it from a record. The labels and the
 * picture are created once, in the constructor, as subviews of the content view; handleData then
 * rewrites their contents, so a reused row needs no rebuilding.
 */
#include "crm/ZQSaleAnalysisCell.h"

#include "records/ZQDRInfoResult.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQSaleAnalysisCell::kResourceName),
                                                       [](QObject*) { return new ZQSaleAnalysisCell; });

constexpr int kHonorPictureBase = 49;

UILabel* whiteLabel(UIView* content, const QRectF& frame, NSTextAlignment alignment)
{
    auto* label = new UILabel(frame);
    label->setFont(Style::systemFont(13));
    label->setTextColor(Style::whiteColor());
    label->setTextAlignment(alignment);
    content->addSubview(label);
    return label;
}

} // namespace

ZQSaleAnalysisCell::ZQSaleAnalysisCell(const QString& reuseIdentifier)
    : UITableViewCell(CellStyle::Default, reuseIdentifier)
{
    setBackgroundColor(Style::clearColor());
    contentView()->setBackgroundColor(Style::clearColor());
    setSelectionStyle(SelectionStyle::None);
    UIView* content = contentView();
    // The columns run left to right without overlap: rank 0 to 40, name 40 to 120, amount 120 to
    // 240, picture 244 to 264, honour 268 to 318. A y of 6 centres the 20-high picture in the
    // 32-high row.
    rankLbl_ = whiteLabel(content, QRectF(0, 0, 40, kRowHeight), NSTextAlignment::Center);
    nameLbl_ = whiteLabel(content, QRectF(40, 0, 80, kRowHeight), NSTextAlignment::Left);
    moneyLbl_ = whiteLabel(content, QRectF(120, 0, 120, kRowHeight), NSTextAlignment::Left);
    honorIV_ = new UIImageView(QRectF(244, 6, 20, 20));
    content->addSubview(honorIV_);
    honorLbl_ = whiteLabel(content, QRectF(268, 0, 50, kRowHeight), NSTextAlignment::Left);
}

ZQSaleAnalysisCell::~ZQSaleAnalysisCell() = default;

// Writes every field even for a null model, because a reused cell would otherwise keep the
// previous person's text and picture.
void ZQSaleAnalysisCell::handleData(const std::shared_ptr<ZQSaleAnalysisModel>& model)
{
    rankLbl_->setText(model ? model->Rank() : QString());
    nameLbl_->setText(model ? model->Name() : QString());
    const QString amount = model ? model->TotalAmountPlan() : QString();
    moneyLbl_->setText(QString::fromUtf8("赢单￥%1").arg(amount.isNull() ? QStringLiteral("0") : amount));
    moneyLbl_->setTextAlignment(NSTextAlignment::Left);
    honorLbl_->setText(model ? model->Honor() : QString());
    // toInt() gives 0 for a null or non-numeric Honor, which picks pic_img_49; an Honor of "3"
    // picks pic_img_52.
    const int honor = model ? model->Honor().toInt() : 0;
    honorIV_->setImage(UIImage::imageNamed(QStringLiteral("pic_img_%1").arg(honor + kHonorPictureBase)));
}
