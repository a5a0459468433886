/*
 * Shows one album as a row with fixed label positions. The constructor builds the views once, and
 * setAssetsGroup() refills them when the table reuses the row.
 */
#include "photos/GXImagePickerGroupCell.h"

#include "photos/GXImagePickerThumbnailView.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

GXImagePickerGroupCell::GXImagePickerGroupCell(CellStyle style, const QString& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setAccessoryType(AccessoryType::DisclosureIndicator);
    thumbnailView_ = new GXImagePickerThumbnailView(QRectF(8, 4, 70, 74));
    contentView()->addSubview(thumbnailView_);
    // The thumbnail ends at 8 + 70 = 78, so both labels start 18 points to its right, at 96.
    nameLabel_ = new UILabel(QRectF(96, 22, 180, 21));
    nameLabel_->setFont(Style::systemFont(17));
    nameLabel_->setTextColor(Style::blackColor());
    nameLabel_->setAutoresizingMask(UIView::FlexibleWidth);
    contentView()->addSubview(nameLabel_);
    countLabel_ = new UILabel(QRectF(96, 46, 180, 15));
    countLabel_->setFont(Style::systemFont(12));
    countLabel_->setTextColor(Style::blackColor());
    countLabel_->setAutoresizingMask(UIView::FlexibleWidth);
    contentView()->addSubview(countLabel_);
}

GXImagePickerGroupCell::~GXImagePickerGroupCell() = default;

void GXImagePickerGroupCell::setAssetsGroup(const ALAssetsGroupRef& group)
{
    group_ = group;
    thumbnailView_->setAssetsGroup(group);
    // Null groups and groups without a name both clear the text; otherwise a reused row would keep
    // the previous album's name.
    nameLabel_->setText(group && group->name() ? *group->name() : QString());
    countLabel_->setText(QString::number(group ? group->numberOfAssets() : 0));
}
