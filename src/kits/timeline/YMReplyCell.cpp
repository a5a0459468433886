/*
 * Lays out one comment as a table row and fills it from an entry of a YMTextData. The constructor
 * builds the icon, avatar, name and date once, and setReplyViewWith() refills them, while the
 * comment text gets a new WFTextView on each fill. The cell is that view's delegate, so clicks in
 * the text arrive at clickWFCoretext() and go on to the block set by the owner. The controller
 * must be set before a fill, because the avatar receives it there.
 */
#include "kits/timeline/YMReplyCell.h"

#include "kits/timeline/TimelineStyle.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "shell/UIImageViewEx.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIViewController.h"

YMReplyCell::YMReplyCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    replyIcon_ = new UIImageView(QRectF(15, 15, 13, 13));
    replyIcon_->setImage(UIImage::imageNamed(QStringLiteral("pic_img_8_x")));
    contentView()->addSubview(replyIcon_);
    userHeaderImage_ = new UIImageViewEx(QRectF(33, 9, 30, 30));
    userHeaderImage_->setClipsToBounds(true);
    userHeaderImage_->setCornerRadius(15);
    userHeaderImage_->setBorderWidth(1);
    userHeaderImage_->setBorderColor(Qt::white);
    contentView()->addSubview(userHeaderImage_);
    userNameLbl_ = new UILabel(QRectF(71, 7, 60, 20));
    userNameLbl_->setTextAlignment(NSTextAlignment::Left);
    userNameLbl_->setFont(Style::systemFont(14));
    userNameLbl_->setTextColor(TimelineStyle::hex("#000000"));
    contentView()->addSubview(userNameLbl_);
    replyDate_ = new UILabel(QRectF(71, 22, 80, 20));
    replyDate_->setNumberOfLines(1);
    replyDate_->setFont(Style::systemFont(9));
    replyDate_->setTextColor(TimelineStyle::hex("#999999"));
    contentView()->addSubview(replyDate_);
}

void YMReplyCell::setController(UIViewController* controller)
{
    controller_ = controller;
}

void YMReplyCell::setReplyViewWith(const std::shared_ptr<YMTextData>& data, int index, int section)
{
    // A reused cell still shows the previous comment's text view; without this the new text would
    // be drawn over it.
    for (WFTextView* view : std::as_const(ymTextArray_)) {
        if (view->superview())
            view->removeFromSuperview();
    }
    ymTextArray_.clear();
    if (!data || !data->replyDataSource() || index < 0 || index >= data->replyDataSource()->size())
        return;
    const qreal screen = TimelineStyle::screenWidth();
    auto* text = new WFTextView(QRectF(42, 41, screen - 30 - 27, 0));
    text->setTextFont(13);
    text->setCanClickAll(false);
    text->setDelegate(this);
    text->setReplyIndex(index);
    text->setReplySection(section);
    text->setIsFold(false);
    text->setIsDraw(true);
    // The spans run parallel to the replies, one list of spans for each index. If there is no
    // entry for this index, the text view gets an empty list instead.
    const ListPtr spans = data->attributedDataDetailReply();
    text->setAttributedData(spans && index < spans->size()
                                ? std::make_shared<QVariantList>(spans->at(index).toList())
                                : ZQRecord::newList());
    const auto reply = recordCast<WFReplyBody>(data->replyDataSource()->at(index));
    if (!reply)
        return;
    UIImageViewLoading::loadImageWithURL(userHeaderImage_, QUrl(reply->replyUserImage()),
                                         UIImage::imageNamed(QStringLiteral("bg_img_44")));
    userHeaderImage_->setUser_id(reply->replyID());
    userHeaderImage_->setController(controller_);
    userNameLbl_->setText(reply->replyUser());
    replyDate_->setText(reply->replyDate());
    // An answer to somebody is prefixed with that name: "Bob" and "hi" give "回复Bob: hi". Both
    // values go into one arg() call, so a "%1" or "%2" typed in a name or comment is not
    // substituted again.
    const QString shown = reply->repliedUser().isEmpty()
                              ? reply->replyInfo()
                              : QStringLiteral("回复%1: %2").arg(reply->repliedUser(), reply->replyInfo());
    const ListPtr prepared = data->completionReplySource();
    // The prepared string is also looked up by index; where the list is missing or too short, the
    // shown string stands in for it.
    text->setOldString(shown, prepared && index < prepared->size() ? prepared->at(index).toString() : shown);
    // Drawn at the width it was measured at, so no line is cut off.
    text->setFrame(QRectF(36, 41, screen - 57, 0));
    // The height can only be asked for once the text is set and the frame has its final width,
    // hence two setFrame() calls. On a screen 375 wide the text is measured and drawn at 375 - 57
    // = 318.
    text->setFrame(QRectF(36, 41, screen - 57, text->getTextHeight()));
    contentView()->addSubview(text);
    ymTextArray_.append(text);
}

void YMReplyCell::setBriefingReplyViewWith(const std::shared_ptr<YMTextData>& data, int index, int section)
{
    // Briefings carry their comments in the same lists of YMTextData, so they share the one path.
    setReplyViewWith(data, index, section);
}

// Drops a click that has index -1 and an item with an empty name. Other clicks reach the block,
// including those with a null item, so the block has to cope with null.
void YMReplyCell::clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex)
{
    if (replyIndex == -1 && item && item->Name().isEmpty())
        return;
    if (selReplyBlock_)
        selReplyBlock_(item);
}

void YMReplyCell::longClickWFCoretext(const std::shared_ptr<WXClickModel>&, qint64)
{
}
