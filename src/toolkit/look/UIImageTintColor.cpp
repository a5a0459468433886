/*
 * Recolours an image by filling a canvas of its size with the tint and compositing the image over
 * it; the two shorter functions only choose the blend mode.
 */
#include "toolkit/look/UIImageTintColor.h"

#include "ui/UIImage.h"
#include "ui/UIScreen.h"

namespace UIImageTintColor {

UIImage imageWithTintColor(const UIImage& image, const QColor& tintColor,
                           QPainter::CompositionMode blendMode)
{
    const QRectF bounds(QPointF(0, 0), image.size());
    return UIImage::render(image.size(), UIScreen::mainScreen().scale(), [&](QPainter& painter) {
        painter.fillRect(bounds, tintColor);
        painter.setCompositionMode(blendMode);
        image.draw(painter, bounds);
        // Other modes leave tint outside the shape, so a second pass cuts it by the image's alpha.
        // Destination-in has done that already: repeating it would turn an alpha of 0.5 into 0.25.
        if (blendMode != QPainter::CompositionMode_DestinationIn) {
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            image.draw(painter, bounds);
        }
    });
}

UIImage imageWithTintColor(const UIImage& image, const QColor& tintColor)
{
    return imageWithTintColor(image, tintColor, QPainter::CompositionMode_DestinationIn);
}

UIImage imageWithGradientTintColor(const UIImage& image, const QColor& tintColor)
{
    return imageWithTintColor(image, tintColor, QPainter::CompositionMode_Overlay);
}

} // namespace UIImageTintColor
