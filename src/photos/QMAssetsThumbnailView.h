#pragma once

#include "device/ALAssetsLibrary.h"
#include "ui/UIImage.h"
#include "ui/UIView.h"

#include <QList>

// The stack of an album's first three thumbnails in an album row.
class QMAssetsThumbnailView final : public UIView {
    Q_OBJECT
public:
    explicit QMAssetsThumbnailView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~QMAssetsThumbnailView() override;

    // Reads the thumbnails only when the album differs from the one held;
    // an empty album shows three blank squares.
    void setAssetsGroup(const ALAssetsGroupRef& group);
    ALAssetsGroupRef assetsGroup() const;
    QList<UIImage> thumbnailImages() const;
    UIImage blankImage();

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    ALAssetsGroupRef group_;
    QList<UIImage> images_;
    UIImage blank_;
};
