/*
 * Picks up to three thumbnails from an album and paints them as overlapping squares; the list
 * order runs from front to back.
 */
#include "photos/AssetsThumbnailStack.h"

#include <QPainter>

QList<UIImage> AssetsThumbnailStack::thumbnailsOf(const ALAssetsGroup& group, const UIImage& blank)
{
    const int n = qMin(3, group.numberOfAssets());
    QList<int> indexes;
    for (int i = 0; i < n; ++i)
        indexes.append(i);
    QList<UIImage> images;
    group.enumerateAssetsAtIndexes(indexes, ALAssetsGroup::EnumerationNone,
                                   [&images, &blank](const std::optional<ALAsset>& asset, int, bool*) {
                                       // A call without an asset carries no item, so it adds no
                                       // image.
                                       if (!asset)
                                           return;
                                       const QImage thumbnail = asset->thumbnail();
                                       images.append(thumbnail.isNull() ? blank : UIImage(thumbnail, 2));
                                   });
    return images;
}

void AssetsThumbnailStack::draw(QPainter& painter, const QList<UIImage>& images)
{
    auto square = [&painter](const QRectF& rect, const UIImage& image) {
        painter.fillRect(rect, Qt::white);
        image.draw(painter, rect.adjusted(0.5, 0.5, -0.5, -0.5));
    };
    // Painted back to front so that the first image covers the others. The squares share the
    // centre line x = 35, while their tops step down (0, 2, 4) and their sides grow (62, 66, 70),
    // which leaves a 2-point strip of each rear one visible.
    if (images.size() == 3)
        square(QRectF(4, 0, 62, 62), images.at(2));
    if (images.size() >= 2)
        square(QRectF(2, 2, 66, 66), images.at(1));
    if (!images.isEmpty())
        square(QRectF(0, 4, 70, 70), images.at(0));
}
