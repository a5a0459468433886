#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

// A soft drop shadow such as a layer casts under a card. A view cannot paint
// outside its own bounds, so the view beneath (usually the superview) paints
// its subview's shadow before the subview draws over it.
namespace ViewShadow {

struct Look {
    QColor color = Qt::black;
    double opacity = 0;   // 0 casts nothing
    double radius = 3;    // how far the shadow fades out, in points
    QPointF offset;       // where it falls, in points
};

// Paints the shadow of a (rounded) rectangle given in the painter's
// coordinates; `strength` scales the opacity (the card's own alpha).
void paint(QPainter& painter, const QRectF& shape, double cornerRadius, const Look& look, double strength = 1.0);

// How far a shadow reaches beyond its shape on each side.
double reach(const Look& look);

} // namespace ViewShadow
