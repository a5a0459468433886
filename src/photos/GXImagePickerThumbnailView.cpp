/*
 * Takes an album's thumbnails when the group is set and paints them from that stored list, so
 * drawing does not read the group again.
 */
#include "photos/GXImagePickerThumbnailView.h"

#include "photos/AssetsThumbnailStack.h"
#include "ui/Style.h"

GXImagePickerThumbnailView::GXImagePickerThumbnailView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::clearColor());
}

GXImagePickerThumbnailView::~GXImagePickerThumbnailView() = default;

void GXImagePickerThumbnailView::setAssetsGroup(const ALAssetsGroupRef& group)
{
    group_ = group;
    // A null group leaves an empty list, which removes a reused row's old pictures at the next
    // paint.
    images_ = group ? AssetsThumbnailStack::thumbnailsOf(*group, UIImage::placeholder()) : QList<UIImage>();
    setNeedsDisplay();
}

QSizeF GXImagePickerThumbnailView::sizeThatFits(const QSizeF&) const
{
    return QSizeF(70, 74);
}

void GXImagePickerThumbnailView::drawRect(QPainter& painter, const QRectF&)
{
    AssetsThumbnailStack::draw(painter, images_);
}
