#pragma once

#include "device/ALAssetsLibrary.h"
#include "ui/UIImage.h"

#include <QList>

class QPainter;

// The stack of up to three album thumbnails both pickers draw at the left of
// an album row: the first photo in front, largest and lowest, the second and
// third peeking out above it, each with a half-point white frame.
class AssetsThumbnailStack final {
public:
    AssetsThumbnailStack() = delete;

    // The thumbnails of the album's first (at most three) items under its
    // filter; an item without a thumbnail gives `blank`.
    static QList<UIImage> thumbnailsOf(const ALAssetsGroup& group, const UIImage& blank);
    static void draw(QPainter& painter, const QList<UIImage>& images);
};
