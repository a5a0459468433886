/*
 * Builds a soft shadow from translucent rounded rectangles laid over one another.
 */
#include "ui/ViewShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ViewShadow {

double reach(const Look& look)
{
    // The larger offset counts for every side: radius 3 with offset (0, 2) gives 5 all round.
    return std::max(0.0, look.radius) + std::max(std::abs(look.offset.x()), std::abs(look.offset.y()));
}

void paint(QPainter& painter, const QRectF& shape, double cornerRadius, const Look& look, double strength)
{
    const double opacity = std::clamp(look.opacity * strength, 0.0, 1.0);
    if (opacity <= 0 || shape.isEmpty())
        return;
    // Rings from the outer edge inwards, each adding a little darkness, fade
    // the shadow over `radius`; under the shape itself it reaches `opacity`.
    const int steps = std::max(1, int(std::ceil(look.radius * 2)));
    // The steps + 1 rings overlap under the shape and together give `opacity`: radius 3 makes 7
    // rings, and for 0.5 each has about 0.094.
    const double layer = 1.0 - std::pow(1.0 - opacity, 1.0 / (steps + 1));
    QColor colour = look.color;
    colour.setAlphaF(layer * colour.alphaF());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRectF base = shape.translated(look.offset);
    for (int i = steps; i >= 0; --i) {
        const double grow = look.radius * double(i) / steps;
        const QRectF ring = base.adjusted(-grow, -grow, grow, grow);
        // Corners widen with the ring; a square shape gets rounded outer rings and a sharp
        // innermost one.
        const double r = cornerRadius > 0 ? cornerRadius + grow : grow;
        QPainterPath path;
        path.addRoundedRect(ring, r, r);
        painter.drawPath(path);
    }
    painter.restore();
}

} // namespace ViewShadow
