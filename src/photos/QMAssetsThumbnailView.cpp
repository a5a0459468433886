/*
 * Keeps an album's thumbnails in images_, so that drawRect() paints from that list without reading
 * the album again; setAssetsGroup() fills it and asks for the repaint.
 */
#include "photos/QMAssetsThumbnailView.h"

#include "photos/AssetsThumbnailStack.h"
#include "ui/Style.h"

QMAssetsThumbnailView::QMAssetsThumbnailView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::clearColor());
}

QMAssetsThumbnailView::~QMAssetsThumbnailView() = default;

void QMAssetsThumbnailView::setAssetsGroup(const ALAssetsGroupRef& group)
{
    if (group == group_)
        return;
    group_ = group;
    images_ = group ? AssetsThumbnailStack::thumbnailsOf(*group, blankImage()) : QList<UIImage>();
    // Reached for a null group as well as for an album that yields no thumbnails.
    if (images_.isEmpty())
        images_ = {blankImage(), blankImage(), blankImage()};
    setNeedsDisplay();
}

ALAssetsGroupRef QMAssetsThumbnailView::assetsGroup() const
{
    return group_;
}

QList<UIImage> QMAssetsThumbnailView::thumbnailImages() const
{
    return images_;
}

UIImage QMAssetsThumbnailView::blankImage()
{
    // The picture is kept after the first load, so the three blanks above cost one load.
    if (blank_.isNull())
        blank_ = UIImage::imageNamed(QStringLiteral("assets_placeholder_picture"));
    return blank_;
}

QSizeF QMAssetsThumbnailView::sizeThatFits(const QSizeF&) const
{
    return QSizeF(70, 74);
}

void QMAssetsThumbnailView::drawRect(QPainter& painter, const QRectF&)
{
    AssetsThumbnailStack::draw(painter, images_);
}
