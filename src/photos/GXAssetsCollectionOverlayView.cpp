/*
 * Paints the tick badge by hand and places it on a translucent veil. The overlay creates the badge
 * once, and autoresizing masks keep both in place when the cell changes size.
 */
#include "photos/GXAssetsCollectionOverlayView.h"

#include "ui/Style.h"

#include <QPainter>
#include <QPainterPath>

GXAssetsCollectionCheckmarkView::GXAssetsCollectionCheckmarkView(const QRectF& frame, QWidget* parent)
    : UIView(frame, parent)
{
    // Clear, so the corners outside the round disc show what lies beneath.
    setBackgroundColor(Style::clearColor());
}

GXAssetsCollectionCheckmarkView::~GXAssetsCollectionCheckmarkView() = default;

QSizeF GXAssetsCollectionCheckmarkView::sizeThatFits(const QSizeF&) const
{
    return QSizeF(24, 24);
}

void GXAssetsCollectionCheckmarkView::drawRect(QPainter& painter, const QRectF&)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(bounds());
    painter.setBrush(Style::rgba(28, 191, 155));
    painter.drawEllipse(bounds().adjusted(1, 1, -1, -1));
    // These points are fixed for a 24-point square, whereas the discs follow bounds(); another
    // size would leave the tick off centre.
    QPainterPath tick;
    tick.moveTo(6, 12);
    tick.lineTo(10, 16);
    tick.lineTo(18, 8);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.2));
    painter.drawPath(tick);
}

GXAssetsCollectionOverlayView::GXAssetsCollectionOverlayView(const QRectF& frame, QWidget* parent)
    : UIView(frame, parent)
{
    setBackgroundColor(Style::rgba(255, 255, 255, 0.4));
    setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    // 28 is the 24-point badge plus its 4-point margin: a 77.5-point frame puts it at 49.5.
    checkmarkView_ = new GXAssetsCollectionCheckmarkView(QRectF(frame.width() - 28, frame.height() - 28, 24, 24));
    // Flexible left and top margins take up any resize, so the distance to the bottom right corner
    // stays the same.
    checkmarkView_->setAutoresizingMask(UIView::FlexibleLeftMargin | UIView::FlexibleTopMargin);
    addSubview(checkmarkView_);
}

GXAssetsCollectionOverlayView::~GXAssetsCollectionOverlayView() = default;
