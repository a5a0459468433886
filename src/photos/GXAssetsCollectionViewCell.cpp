/*
 * Shows one library item in a reusable grid cell. The image view and the type mark are built once,
 * and setAsset() refills them for each new item. The tick overlay is different: it is created and
 * destroyed as the selection changes.
 */
#include "photos/GXAssetsCollectionViewCell.h"

#include "photos/GXAssetsCollectionOverlayView.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

GXAssetsCollectionViewCell::GXAssetsCollectionViewCell(const QRectF& frame, QWidget* parent)
    : UICollectionViewCell(frame, parent)
{
    imageView_ = new UIImageView(contentView()->bounds());
    imageView_->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    imageView_->setContentMode(UIView::ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    contentView()->addSubview(imageView_);
    // One mark per cell, shown or hidden by the item's type, so a reused cell
    // never shows a second one.
    const UIImage video = UIImage::imageNamed(QStringLiteral("icon_video"));
    typeView_ = new UIImageView(video);
    // Centred from the frame given at construction; the four flexible margins below keep it
    // centred after a resize.
    typeView_->setFrame(QRectF((frame.width() - video.size().width()) / 2, (frame.height() - video.size().height()) / 2,
                               video.size().width(), video.size().height()));
    typeView_->setAutoresizingMask(UIView::FlexibleLeftMargin | UIView::FlexibleRightMargin
                                   | UIView::FlexibleTopMargin | UIView::FlexibleBottomMargin);
    typeView_->setHidden(true);
    contentView()->addSubview(typeView_);
}

GXAssetsCollectionViewCell::~GXAssetsCollectionViewCell() = default;

void GXAssetsCollectionViewCell::setAsset(const ALAsset& asset)
{
    asset_ = asset;
    // Only the photo type hides the mark, so an item of any other type shows it.
    typeView_->setHidden(asset.valueForProperty(QString::fromLatin1(ALAsset::kPropertyType)).toString()
                         == QLatin1String(ALAsset::kTypePhoto));
    imageView_->setImage(UIImage(asset.thumbnail(), 2));
}

std::optional<ALAsset> GXAssetsCollectionViewCell::asset() const
{
    return asset_;
}

void GXAssetsCollectionViewCell::setSelected(bool selected)
{
    UICollectionViewCell::setSelected(selected);
    // The old overlay goes first, so selecting a cell twice never stacks two veils. Deleting it
    // also clears the QPointer, which makes overlayView() return null for an unticked cell.
    if (overlayView_)
        delete overlayView_.data();
    // The flag is read only here, so changing it leaves an overlay already on show until the next
    // setSelected().
    if (selected && showsOverlay_) {
        overlayView_ = new GXAssetsCollectionOverlayView(bounds());
        addSubview(overlayView_);
    }
}

GXAssetsCollectionOverlayView* GXAssetsCollectionViewCell::overlayView() const
{
    return overlayView_.data();
}
