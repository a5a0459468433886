#pragma once

#include "ui/UIView.h"

// The tick of a chosen item: a white disc, a theme-coloured disc inset by
// one point and a white tick.
class GXAssetsCollectionCheckmarkView final : public UIView {
    Q_OBJECT
public:
    explicit GXAssetsCollectionCheckmarkView(const QRectF& frame = QRectF(0, 0, 24, 24), QWidget* parent = nullptr);
    ~GXAssetsCollectionCheckmarkView() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void drawRect(QPainter& painter, const QRectF& rect) override;
};

// Laid over a ticked cell: a white veil and the tick 4 points in from the
// bottom right corner.
class GXAssetsCollectionOverlayView final : public UIView {
    Q_OBJECT
public:
    explicit GXAssetsCollectionOverlayView(const QRectF& frame, QWidget* parent = nullptr);
    ~GXAssetsCollectionOverlayView() override;
    GXAssetsCollectionCheckmarkView* checkmarkView() const { return checkmarkView_; }

private:
    GXAssetsCollectionCheckmarkView* checkmarkView_ = nullptr;
};
