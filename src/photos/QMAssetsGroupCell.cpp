/*
 * Shows an album row with a check mark for the current choice. Unlike a row with fixed label
 * frames, it measures its texts and places them around the thumbnail's middle whenever another
 * group is set. The check mark is independent of the group, so whoever fills a reused row must set
 * both.
 */
#include "photos/QMAssetsGroupCell.h"

#include "photos/QMAssetsThumbnailView.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

QMAssetsGroupCell::QMAssetsGroupCell(CellStyle style, const QString& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setAccessoryType(AccessoryType::None);
    thumbnailView_ = new QMAssetsThumbnailView(QRectF(8, 4, 70, 74));
    contentView()->addSubview(thumbnailView_);

    const UIImage check = UIImage::imageNamed(QStringLiteral("picker_photo_filter_checked"));
    checkImageView_ = new UIImageView(check);
    checkImageView_->setBackgroundColor(Style::clearColor());
    // Puts the mark 3 points from the thumbnail's right and bottom edges. A 20 by 20 image would
    // start at 70 - 3 - 20 = 47 and 74 - 3 - 20 = 51.
    checkImageView_->setFrame(QRectF(70 - 3 - check.size().width(), 74 - 3 - check.size().height(),
                                     check.size().width(), check.size().height()));
    thumbnailView_->addSubview(checkImageView_);
    checkImageView_->setHidden(true);

    nameLabel_ = new UILabel;
    nameLabel_->setFont(Style::systemFont(17));
    nameLabel_->setTextColor(Style::blackColor());
    nameLabel_->setBackgroundColor(Style::clearColor());
    contentView()->addSubview(nameLabel_);
    countLabel_ = new UILabel;
    countLabel_->setFont(Style::systemFont(12));
    countLabel_->setTextColor(Style::blackColor());
    countLabel_->setBackgroundColor(Style::clearColor());
    contentView()->addSubview(countLabel_);
}

QMAssetsGroupCell::~QMAssetsGroupCell() = default;

void QMAssetsGroupCell::setAssetsGroup(const ALAssetsGroupRef& group)
{
    // Setting the group already shown skips the thumbnails and the measuring; the count stays as
    // it was too.
    if (group == group_)
        return;
    group_ = group;
    thumbnailView_->setAssetsGroup(group);
    const QRectF thumb = thumbnailView_->frame();
    nameLabel_->setText(group && group->name() ? *group->name() : QString());
    // A reused row must not measure the new name within the old one's width.
    nameLabel_->setFrame(QRectF());
    nameLabel_->sizeToFit();
    const QSizeF nameSize = nameLabel_->frame().size();
    // The thumbnail's middle is at 4 + 37 = 41, so the name ends at 39 whatever its height.
    nameLabel_->setFrame(QRectF(thumb.right() + 18, thumb.center().y() - 2 - nameSize.height(), nameSize.width(),
                                nameSize.height()));
    countLabel_->setText(QString::number(group ? group->numberOfAssets() : 0));
    countLabel_->setFrame(QRectF());
    countLabel_->sizeToFit();
    const QSizeF countSize = countLabel_->frame().size();
    // Depends on the name's final frame: with its bottom at 39, the count starts at 43.
    countLabel_->setFrame(QRectF(nameLabel_->frame().left(), nameLabel_->frame().bottom() + 4, countSize.width(),
                                 countSize.height()));
}

ALAssetsGroupRef QMAssetsGroupCell::assetsGroup() const
{
    return group_;
}

void QMAssetsGroupCell::setIsSelected(bool selected)
{
    isSelected_ = selected;
    checkImageView_->setHidden(!selected);
}

bool QMAssetsGroupCell::isSelected() const
{
    return isSelected_;
}
