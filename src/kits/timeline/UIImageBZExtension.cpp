#include "kits/timeline/UIImageBZExtension.h"

#include "ui/UIImage.h"

#include <QPainter>

UIImage UIImageBZExtension::imageWithOverlayColor(const UIImage& image, const QColor& color)
{
    const QSize size = image.size().toSize();
    if (image.isNull() || size.isEmpty())
        return image;
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image's own pixels serve as the mask; its orientation stays a
    // property of the result, as it was of the source.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image.image());
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), color);
    painter.end();
    return UIImage(canvas, 1, image.orientation());
}
