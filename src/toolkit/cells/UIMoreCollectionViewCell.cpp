/*
 * Fills a cell with a single bordered button that follows the content view's size; both
 * constructors go through build, and no data reaches the button.
 */
#include "toolkit/cells/UIMoreCollectionViewCell.h"

#include "ui/UIButton.h"
#include "ui/UIImage.h"

UIMoreCollectionViewCell::UIMoreCollectionViewCell(QWidget* parent) : UICollectionViewCell(parent) { build(); }

UIMoreCollectionViewCell::UIMoreCollectionViewCell(const QRectF& frame, QWidget* parent)
    : UICollectionViewCell(frame, parent)
{
    build();
}

UIMoreCollectionViewCell::~UIMoreCollectionViewCell() = default;

// Must run once in each constructor, because layoutSubviews uses cellItemButton_ without a null
// test.
void UIMoreCollectionViewCell::build()
{
    setUserInteractionEnabled(false);
    cellItemButton_ = new UIButton(UIButton::ButtonType::Custom);
    cellItemButton_->setImage(UIImage::imageNamed(QString()));
    cellItemButton_->setCornerRadius(15);
    cellItemButton_->setBorderWidth(1);
    cellItemButton_->setBorderColor(QColor(Qt::lightGray));
    contentView()->addSubview(cellItemButton_);
}

void UIMoreCollectionViewCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    cellItemButton_->setFrame(contentView()->bounds());
}

void UIMoreCollectionViewCell::updateData(const QVariant&) {}
