/*
 * Computes cap sizes and draws derived images. The drawing helpers paint onto a new canvas or
 * resize, and leave the image passed in unchanged.
 */
#include "toolkit/look/UIImageBriefingExtension.h"

#include "ui/UIImage.h"
#include "ui/UIScreen.h"

namespace {

double screenScale()
{
    return UIScreen::mainScreen().scale();
}

} // namespace

namespace UIImageBriefingExtension {

int customRightCapWidth(const UIImage& image)
{
    // A width of 20 with a left cap of 9 gives 10; the 1 is the column between the caps.
    return int(image.size().width() - image.leftCapWidth() - 1);
}

int customBottomCapHeight(const UIImage& image)
{
    return int(image.size().height() - image.topCapHeight() - 1);
}

bool customIsStretchableImage(const UIImage& image)
{
    // With no left cap, a width of 2 or more already gives a right cap above 0 and so true.
    if (image.leftCapWidth() > 0 || customRightCapWidth(image) > 0)
        return true;
    return !image.capInsets().isNull();
}

UIImage customImageWithOrientationNormalized(const UIImage& image)
{
    if (image.orientation() == UIImage::Orientation::Up)
        return image;
    // The image draws itself upright; drawing it at one pixel per point bakes that in.
    return image.resized(image.size(), 1);
}

UIImage customImageByResizingToSize(const UIImage& image, const QSizeF& size)
{
    return image.resized(size, screenScale());
}

UIImage customImageByFilledWithColor(const UIImage& image, const QColor& color)
{
    const QRectF bounds(QPointF(0, 0), image.size());
    return UIImage::render(image.size(), screenScale(), [&](QPainter& painter) {
        painter.fillRect(bounds, color);
        // DestinationIn keeps the fill in proportion to the alpha of what is drawn next, so
        // half-transparent edges stay half-transparent. The fill must come first.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        image.draw(painter, bounds);
    });
}

UIImage customImageWithColor(const QColor& color, const QSizeF& size)
{
    return UIImage::render(size, screenScale(), [&color, size](QPainter& painter) {
        painter.fillRect(QRectF(QPointF(0, 0), size), color);
    });
}

const UIImage& customClearImage()
{
    // Built on the first call with the screen scale of that moment; later scale changes do not
    // affect it.
    static const UIImage kClear = customImageWithColor(Qt::transparent, QSizeF(1, 1));
    return kClear;
}

UIImage customImageWithBezierPath(const QPainterPath& path, const std::optional<QColor>& color,
                                  const std::optional<QColor>& backgroundColor)
{
    const QRectF bounds = path.boundingRect();
    // Repeats the left and top offset on the opposite sides: bounds at (2, 3) of 10 × 20 give 14 ×
    // 26. The bounds leave out the pen's width, so that margin is the stroke's only room.
    const QSizeF size(2 * bounds.x() + bounds.width(), 2 * bounds.y() + bounds.height());
    return UIImage::render(size, screenScale(), [&](QPainter& painter) {
        if (backgroundColor)
            painter.fillPath(path, *backgroundColor);
        if (color)
            painter.strokePath(path, QPen(*color));
    });
}

} // namespace UIImageBriefingExtension
