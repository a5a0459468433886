#pragma once

#include "device/ALAssetsLibrary.h"
#include "ui/UIImage.h"
#include "ui/UIView.h"

#include <QList>

// The stack of an album's first (up to three) thumbnails in a chat album row.
class GXImagePickerThumbnailView final : public UIView {
    Q_OBJECT
public:
    explicit GXImagePickerThumbnailView(const QRectF& frame = QRectF(0, 0, 70, 74), QWidget* parent = nullptr);
    ~GXImagePickerThumbnailView() override;

    void setAssetsGroup(const ALAssetsGroupRef& group);
    ALAssetsGroupRef assetsGroup() const { return group_; }
    QList<UIImage> thumbnailImages() const { return images_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    ALAssetsGroupRef group_;
    QList<UIImage> images_;
};
