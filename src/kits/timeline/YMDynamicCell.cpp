/*
 * Shows one dynamic as a table row with an icon, a rail line, a date and a tappable text. The
 * constructor builds the fixed views, setDynamicViewWith fills them and replaces the text view,
 * and layoutSubviews then centres them in the row's final height. The row is its text view's
 * delegate and passes span taps on to selDynamicBlock_.
 */
#include "kits/timeline/YMDynamicCell.h"

#include "kits/timeline/TimelineStyle.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

YMDynamicCell::YMDynamicCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    listIcon_ = new UIImageView(QRectF(15, 10, 13, 13));
    contentView()->addSubview(listIcon_);
    listLine_ = new UILabel(QRectF(43, 3, 0.6, 10));
    listLine_->setBackgroundColor(TimelineStyle::hex("#e5e5e5"));
    contentView()->addSubview(listLine_);
    // On a 320 point wide screen the date covers x 257 to 312, which leaves 8 points at the right.
    listDate_ = new UILabel(QRectF(TimelineStyle::screenWidth() - 63, 12, 55, 20));
    listDate_->setTextAlignment(NSTextAlignment::Right);
    listDate_->setFont(Style::systemFont(12));
    listDate_->setTextColor(Qt::gray);
    contentView()->addSubview(listDate_);
}

QString YMDynamicCell::iconNameForCode(int code)
{
    if (code == 0 || code == 10)
        return QStringLiteral("list_img_130");
    if (code >= 1 && code <= 9)
        return QStringLiteral("dt_img_%1").arg(code);
    return QStringLiteral("list_img_134");
}

void YMDynamicCell::setDynamicViewWith(const std::shared_ptr<YMTextData>& data)
{
    const auto body = data ? data->messageBody() : nullptr;
    // A missing body or a type that is not a number counts as code 0 and so gets list_img_130.
    listIcon_->setImage(UIImage::imageNamed(iconNameForCode(body ? body->dynamicType().toInt() : 0)));
    listDate_->setText(body ? body->posterShortDate() : QString());
    // A reused row still holds its former text view; without this removal the texts would pile up.
    if (UIView* previous = contentView()->viewWithTag(kTextTag))
        previous->removeFromSuperview();
    // The width ends the text at screen width - 63, where the date begins. The height is 0 for now
    // and comes from dynamicHeight_ in layoutSubviews.
    auto* text = new WFTextView(QRectF(54, 0, TimelineStyle::screenWidth() - 117, 0));
    text->setTag(kTextTag);
    text->setIsDraw(true);
    text->setDelegate(this);
    text->setCanClickAll(false);
    QString plain;
    // Joins each piece's name and content without a separator. The ranges in attributedDataDynamic
    // are applied to this string, so both must be built in the same way.
    if (body && body->posterDynamics()) {
        for (const QVariant& value : *body->posterDynamics()) {
            if (const auto piece = recordCast<WXClickModel>(value))
                plain += piece->Name() + piece->Content();
        }
    }
    text->setAttributedData(data ? data->attributedDataDynamic() : ZQRecord::newList());
    // The size goes in after the text, as the rows do: the text is prepared
    // at the default size and the line pitch uses 12.
    text->setOldString(plain, plain);
    text->setTextFont(12);
    contentView()->addSubview(text);
    // Must be stored before the layout below, which takes the text view's height from it.
    dynamicHeight_ = data ? data->dynamicHeight() : 0;
    setNeedsLayout();
    layoutIfNeeded();
}

void YMDynamicCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF content = contentView()->bounds();
    const qreal middle = content.height() / 2;
    listIcon_->setCenter(QPointF(listIcon_->center().x(), middle));
    // The rail keeps 3 points free at top and bottom: a row of 40 gives 34. The lower bound avoids
    // a negative height in rows under 6 points.
    listLine_->setFrame(QRectF(43, 3, 0.6, qMax<qreal>(0, content.height() - 6)));
    if (UIView* text = contentView()->viewWithTag(kTextTag)) {
        text->setFrame(QRectF(54, 0, TimelineStyle::screenWidth() - 117, dynamicHeight_));
        text->setCenter(QPointF(text->center().x(), middle));
    }
    listDate_->setCenter(QPointF(listDate_->center().x(), middle));
}

void YMDynamicCell::clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex)
{
    // An empty name marks a whole-text tap and -1 is the text view's default reply index, so such
    // a tap is dropped while span taps go through.
    if (replyIndex == -1 && item && item->Name().isEmpty())
        return;
    if (selDynamicBlock_)
        selDynamicBlock_(item);
}

void YMDynamicCell::longClickWFCoretext(const std::shared_ptr<WXClickModel>&, qint64)
{
}

void YMDynamicCell::clickMyself(const QString& text)
{
    TimelineStyle::showTitleAlertLater(this, text);
}
