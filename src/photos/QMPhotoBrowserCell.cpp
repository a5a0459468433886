/*
 * Shows one photo in a zooming scroll view. setAsset fetches the screen-sized picture and hands it
 * to setImage, which fits and centres it; while the user pinches, the scroll view asks for the
 * view to scale and scrollViewDidZoom keeps the picture centred.
 */
#include "photos/QMPhotoBrowserCell.h"

#include "ui/Style.h"
#include "ui/UIImageView.h"

QMPhotoBrowserCell::QMPhotoBrowserCell(const QRectF& frame, QWidget* parent) : UICollectionViewCell(frame, parent)
{
    setBackgroundColor(Style::clearColor());
    // Takes back the 20 points the browser adds to each page: a cell 340 wide gives a scroll view
    // 320 wide at x = 10.
    scrollView_ = new UIScrollView(QRectF(10, 0, frame.width() - 20, frame.height()));
    scrollView_->setAutoresizingMask(UIView::FlexibleWidth);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(this);
    contentView()->addSubview(scrollView_);
    imageView_ = new UIImageView(QRectF());
    imageView_->setAutoresizingMask(UIView::FlexibleWidth);
    scrollView_->addSubview(imageView_);
}

QMPhotoBrowserCell::~QMPhotoBrowserCell() = default;

void QMPhotoBrowserCell::setAsset(const ALAsset& asset)
{
    // Skips loading the picture again for the same photo. asset_ survives prepareForReuse, which
    // resets only the zoom, so this also holds for a reused cell.
    if (asset_ && *asset_ == asset)
        return;
    asset_ = asset;
    setImage(UIImage(asset.defaultRepresentation().fullScreenImage()));
}

std::optional<ALAsset> QMPhotoBrowserCell::asset() const
{
    return asset_;
}

void QMPhotoBrowserCell::setImage(const UIImage& image)
{
    // A null image is let through even if the current one is null too.
    if (image == image_ && !image_.isNull())
        return;
    image_ = image;
    // The frame set below is meant for scale 1, so a zoom left from the previous photo has to go
    // first.
    scrollView_->setZoomScale(1);
    const QSizeF page = scrollView_->bounds().size();
    const QSizeF size = image.size();
    double scale = 1;
    // A 640 x 960 picture in a 320 x 568 page gives min(0.5, 0.59) = 0.5, so 320 x 480; a 100 x
    // 100 one stays at 1. An empty size skips the division.
    if (size.width() > 0 && size.height() > 0)
        scale = qMin(1.0, qMin(page.width() / size.width(), page.height() / size.height()));
    const QSizeF shown = size * scale;
    imageView_->setFrame(QRectF(QPointF(0, 0), shown));
    imageView_->setCenter(QPointF(page.width() / 2, page.height() / 2));
    imageView_->setImage(image);
    scrollView_->setMinimumZoomScale(scale);
    scrollView_->setMaximumZoomScale(kMaximumZoomScale);
    scrollView_->setZoomScale(1);
}

UIImage QMPhotoBrowserCell::image() const
{
    return image_;
}

void QMPhotoBrowserCell::prepareForReuse()
{
    UICollectionViewCell::prepareForReuse();
    scrollView_->setZoomScale(1);
}

UIView* QMPhotoBrowserCell::viewForZoomingInScrollView(UIScrollView*)
{
    return imageView_;
}

void QMPhotoBrowserCell::scrollViewDidZoom(UIScrollView* scrollView)
{
    const QSizeF bounds = scrollView->bounds().size();
    const QSizeF content = scrollView->contentSize();
    // Pads only a side shorter than the page: content 480 high in 568 gives dy = 44 and a centre
    // at 240 + 44 = 284, the middle. A longer side gets 0, so it can be scrolled from edge to
    // edge.
    const double dx = content.width() < bounds.width() ? (bounds.width() - content.width()) / 2 : 0;
    const double dy = content.height() < bounds.height() ? (bounds.height() - content.height()) / 2 : 0;
    imageView_->setCenter(QPointF(content.width() / 2 + dx, content.height() / 2 + dy));
}
