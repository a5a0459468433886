/*
 * Fills a single-colour ARGB32 bitmap, encodes it as PNG through UIImage and wraps the bytes in an
 * image/png reply.
 */
#include "AvatarImages.h"

#include "ui/UIImage.h"

#include <QImage>

namespace AvatarImages {

QByteArray png(const QSize& size, const QColor& color)
{
    QImage pixels(size, QImage::Format_ARGB32);
    pixels.fill(color);
    return UIImage(pixels).pngData();
}

FakeReply reply(const QColor& color, const QSize& size)
{
    return FakeBackend::textReply(png(size, color), "image/png");
}

} // namespace AvatarImages
