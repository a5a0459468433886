/*
 * Lays out a home row across the screen width and, when given a dynamics entry, puts a tappable
 * text in the title's place. The constructor builds the fixed subviews and keeps the arrow hidden.
 * handelData joins the names and contents of the entry into one string and records the range of
 * each name; the text view gets both and reports taps to clickWFCoretext, which shows the item's
 * ID and name.
 */
#include "home/ZQHomeRecorderForthTableViewCell.h"

#include "kits/homefeed/ZQHomeModel.h"
#include "kits/timeline/ILRegularExpressionManager.h"
#include "kits/timeline/WFHudView.h"
#include "records/WXClickModel.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

ZQHomeRecorderForthTableViewCell::ZQHomeRecorderForthTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    const double width = UIScreen::mainScreen().bounds().width();
    const QColor hairline = Style::rgba(229, 229, 229);
    h_leftImg_ = new UIImageView(QRectF(15, 16, 13, 13));
    contentView()->addSubview(h_leftImg_);
    auto* divider = new UIView(QRectF(44.5, 2, 0.5, 41));
    divider->setBackgroundColor(hairline);
    contentView()->addSubview(divider);
    // The title ends where the time begins: on a 320-point screen it spans 55 to 245 and the time
    // 245 to 305.
    h_contentLable_ = new UILabel(QRectF(55, 12, width - 130, 20));
    h_contentLable_->setFont(Style::systemFont(13));
    h_contentLable_->setTextColor(Style::rgba(35, 24, 21));
    contentView()->addSubview(h_contentLable_);
    h_timeLable_ = new UILabel(QRectF(width - 75, 12, 60, 20));
    h_timeLable_->setFont(Style::systemFont(9));
    h_timeLable_->setTextColor(Style::rgba(153, 153, 153));
    h_timeLable_->setTextAlignment(NSTextAlignment::Right);
    contentView()->addSubview(h_timeLable_);
    auto* bottom = new UIView(QRectF(0, 44.5, width, 0.5));
    bottom->setBackgroundColor(hairline);
    contentView()->addSubview(bottom);
    h_rightImgButton_ = new UIButton(QRectF(width - 95, 17, 10, 11));
    h_rightImgButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_1_n")), UIControl::StateNormal);
    h_rightImgButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_1_h")), UIControl::StateSelected);
    h_rightImgButton_->setHidden(true);
    contentView()->addSubview(h_rightImgButton_);
}

ZQHomeRecorderForthTableViewCell::~ZQHomeRecorderForthTableViewCell() = default;

QString ZQHomeRecorderForthTableViewCell::settingIcon(qint64 category)
{
    return category >= 1 && category <= 8 ? QStringLiteral("dt_img_%1").arg(category) : QStringLiteral("dt_img_9");
}

void ZQHomeRecorderForthTableViewCell::handelData(const std::shared_ptr<ZQDynamicResultListModel>& entry)
{
    // A null entry counts as category 0, so the row falls back to "dt_img_9" with an empty time
    // and no text.
    h_leftImg_->setImage(UIImage::imageNamed(settingIcon(entry ? entry->Ico() : 0)));
    h_timeLable_->setText(entry && entry->Time() ? entry->Time()->Time() : QString());
    // h_dataArray hands out the shared pointer, so a new list leaves one fetched earlier as it
    // was.
    h_dataArray_ = ZQRecord::newList();
    QString text;
    int offset = 0;
    for (const auto& item : recordsOf<WXClickModel>(entry ? entry->Detail() : ListPtr())) {
        // The two-argument arg fills both places in one pass, so a "%2" inside a name stays as
        // typed and the lengths below still match the text.
        text += QStringLiteral("%1%2").arg(item->Name(), item->Content());
        // Ranges count QString units in the joined text. "Ann" + " called " followed by "Bob" + "
        // back" gives {0, 3} and {11, 3}.
        h_dataArray_->append(ILRegularExpressionManager::spanEntry(NSRange{offset, int(item->Name().size())}, item));
        offset += int(item->Name().size() + item->Content().size());
    }
    // A reused cell still holds the text view of its last entry; left in place, the old text would
    // show together with the new one.
    if (UIView* previous = contentView()->viewWithTag(kTextTag))
        previous->removeFromSuperview();
    // The width comes from the cell's present frame, not the screen, so the cell should have its
    // row width before the data is set.
    auto* view = new WFTextView(QRectF(55, 12, frame().width() - 130, 20));
    view->setDelegate(this);
    view->setCanClickAll(false);
    view->setTag(kTextTag);
    view->setAttributedData(h_dataArray_);
    view->setTextColor(Style::rgba(5, 165, 127));
    view->setOldString(text, text);
    contentView()->addSubview(view);
}

void ZQHomeRecorderForthTableViewCell::clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex)
{
    // A tap with index -1 counts only on an item that has a name; with another index the message
    // appears even if the name is empty.
    if (!item || (replyIndex == -1 && item->Name().isEmpty()))
        return;
    WFHudView::showMsg(QStringLiteral("id=%1;name=%2").arg(item->ID(), item->Name()));
}

void ZQHomeRecorderForthTableViewCell::longClickWFCoretext(const std::shared_ptr<WXClickModel>&, qint64) {}
