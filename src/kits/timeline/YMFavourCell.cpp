/*
 * Builds a table row that shows an icon beside a horizontally scrolling strip of round avatars.
 * The two public setters only pick which liker list of a YMTextData to use; both hand it to
 * fillStrip(), which drops the old avatars and builds new ones. The controller is passed to an
 * avatar while it is built, so setController() has to run before a fill to reach that fill's
 * avatars.
 */
#include "kits/timeline/YMFavourCell.h"

#include "kits/timeline/TimelineStyle.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "shell/UIImageViewEx.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "ui/UIImage.h"
#include "ui/UIScrollView.h"
#include "ui/UIViewController.h"

namespace {

constexpr qreal kAvatarPitch = 40;
constexpr qreal kAvatarSide = 30;
constexpr qreal kStripHeight = 45;

} // namespace

YMFavourCell::YMFavourCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    listIcon_ = new UIImageView(QRectF(15, 10, 13, 13));
    listIcon_->setImage(UIImage::imageNamed(QStringLiteral("pic_img_7_x")));
    // The centre is needed in the cell's own coordinates, but frame() is in the parent's, so the
    // cell's y is taken off: a cell at y 100 and 44 high gives 122 - 100 = 22.
    listIcon_->setCenter(QPointF(listIcon_->center().x(), frame().center().y() - frame().y()));
    contentView()->addSubview(listIcon_);
    scrollView_ = new UIScrollView(QRectF(33, 0, TimelineStyle::screenWidth() - 41, kStripHeight));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    contentView()->addSubview(scrollView_);
}

void YMFavourCell::setController(UIViewController* controller)
{
    controller_ = controller;
}

void YMFavourCell::setFavourViewWith(const std::shared_ptr<YMTextData>& data)
{
    const auto body = data ? data->messageBody() : nullptr;
    fillStrip(body ? body->posterFavour() : ListPtr());
}

void YMFavourCell::setBriefingFavourViewWith(const std::shared_ptr<YMTextData>& briefing)
{
    fillStrip(briefing ? briefing->favourArray() : ListPtr());
}

void YMFavourCell::fillStrip(const ListPtr& likers)
{
    // Old avatars go first, so a null list, which the setters pass for null data, leaves an empty
    // strip.
    for (UIView* view : scrollView_->subviews())
        view->removeFromSuperview();
    if (!likers)
        return;
    // Counts avatars placed, not entries read, so an entry that is not a WXClickModel leaves no
    // gap in the strip.
    int i = 0;
    for (const QVariant& value : *likers) {
        const auto liker = recordCast<WXClickModel>(value);
        if (!liker)
            continue;
        auto* avatar = new UIImageViewEx(QRectF(kAvatarPitch * i, 8, kAvatarSide, kAvatarSide));
        avatar->setBackgroundColor(Qt::red);
        avatar->setClipsToBounds(true);
        avatar->setCornerRadius(kAvatarSide / 2);
        avatar->setBorderWidth(1);
        avatar->setBorderColor(Qt::white);
        UIImageViewLoading::loadImageWithURL(avatar, QUrl(liker->imagePath()),
                                             UIImage::imageNamed(QStringLiteral("bg_img_44")));
        avatar->setController(controller_);
        avatar->setUser_id(liker->ID());
        scrollView_->addSubview(avatar);
        // The content ends at the right edge of the newest avatar: after three it is 40 * 2 + 30 =
        // 110 points wide.
        scrollView_->setContentSize(QSizeF(kAvatarPitch * i + kAvatarSide, kStripHeight));
        ++i;
    }
}
