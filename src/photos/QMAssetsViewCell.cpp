/*
 * Switches one grid cell between two faces, a photo with its check button and a camera button, by
 * hiding one and showing the other. setAsset() picks the face, and setIsSelected() sets the check
 * from outside. Taps run through photoDidChecked() and photo() to the delegate without changing
 * the cell's own state.
 */
#include "photos/QMAssetsViewCell.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

void QMAssetsViewCellDelegate::startPhotoAssetsViewCell(QMAssetsViewCell*) {}
void QMAssetsViewCellDelegate::didSelectItemAssetsViewCell(QMAssetsViewCell*) {}
void QMAssetsViewCellDelegate::didDeselectItemAssetsViewCell(QMAssetsViewCell*) {}

QMAssetsViewCell::QMAssetsViewCell(const QRectF& frame, QWidget* parent) : UICollectionViewCell(frame, parent)
{
    setBackgroundColor(Style::clearColor());
    imageView_ = new UIImageView(contentView()->bounds());
    imageView_->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    imageView_->setBackgroundColor(Style::clearColor());
    imageView_->setContentMode(UIView::ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    // The check button is a subview of the image view, and image views ignore touches by default,
    // which would shut the button off too.
    imageView_->setUserInteractionEnabled(true);
    contentView()->addSubview(imageView_);

    const UIImage normal = UIImage::imageNamed(QStringLiteral("photo_check_default"));
    checkButton_ = new UIButton(UIButton::ButtonType::Custom);
    checkButton_->setFrame(QRectF(imageView_->bounds().width() - normal.size().width(), 0, normal.size().width(),
                                  normal.size().height()));
    // The left margin gives way when the cell changes width, so the button stays at the right edge
    // where the frame above puts it.
    checkButton_->setAutoresizingMask(UIView::FlexibleLeftMargin);
    checkButton_->setBackgroundImage(normal, UIControl::StateNormal);
    checkButton_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("photo_check_selected")),
                                     UIControl::StateSelected);
    checkButton_->setExclusiveTouch(true);
    checkButton_->addTarget(this, [this] { photoDidChecked(); }, UIControl::TouchUpInside);
    imageView_->addSubview(checkButton_);
}

QMAssetsViewCell::~QMAssetsViewCell() = default;

QMAssetsViewCellDelegate* QMAssetsViewCell::delegate() const
{
    return delegate_.get();
}

void QMAssetsViewCell::setDelegate(QMAssetsViewCellDelegate* delegate)
{
    delegate_.set(delegate);
}

void QMAssetsViewCell::setAsset(const std::optional<ALAsset>& asset)
{
    if (!asset) {
        // Forgetting the photo makes asset() empty, and makes the comparison further down fail, so
        // the next photo's thumbnail is read even if it is the one shown before.
        asset_.reset();
        if (!photoButton_) {
            photoButton_ = new UIButton(UIButton::ButtonType::Custom);
            photoButton_->setFrame(contentView()->bounds());
            photoButton_->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
            photoButton_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("compose_photograph_background")));
            photoButton_->setImage(UIImage::imageNamed(QStringLiteral("compose_photograph")), UIControl::StateNormal);
            photoButton_->setImage(UIImage::imageNamed(QStringLiteral("compose_photograph_highlighted")),
                                   UIControl::StateHighlighted);
            photoButton_->setExclusiveTouch(true);
            photoButton_->addTarget(this, [this] { photo(); }, UIControl::TouchUpInside);
            contentView()->addSubview(photoButton_);
        }
        photoButton_->setHidden(false);
        // Hides the check button as well, since it sits inside the image view.
        imageView_->setHidden(true);
        return;
    }
    // The faces are switched before the check for an unchanged photo, so that the early return
    // can't leave the camera button showing.
    imageView_->setHidden(false);
    if (photoButton_)
        photoButton_->setHidden(true);
    // A grid reload often hands a cell the photo it already has; the thumbnail is then not read
    // again.
    if (asset_ && *asset_ == *asset)
        return;
    asset_ = asset;
    const QImage thumbnail = asset->thumbnail();
    imageView_->setImage(thumbnail.isNull() ? UIImage::imageNamed(QStringLiteral("assets_placeholder_picture"))
                                            : UIImage(thumbnail, 2));
}

std::optional<ALAsset> QMAssetsViewCell::asset() const
{
    return asset_;
}

void QMAssetsViewCell::setIsSelected(bool selected)
{
    isSelected_ = selected;
    checkButton_->setSelected(selected);
}

bool QMAssetsViewCell::isSelected() const
{
    return isSelected_;
}

void QMAssetsViewCell::photoDidChecked()
{
    if (!delegate_)
        return;
    // The button still shows the state before the tap, so a checked button means the user wants
    // the photo out. The check changes when the delegate calls setIsSelected(); if it refuses the
    // photo, the button stays as it was.
    if (checkButton_->isSelected())
        delegate_->didDeselectItemAssetsViewCell(this);
    else
        delegate_->didSelectItemAssetsViewCell(this);
}

void QMAssetsViewCell::photo()
{
    if (delegate_)
        delegate_->startPhotoAssetsViewCell(this);
}
