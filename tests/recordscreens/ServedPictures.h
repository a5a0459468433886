#pragma once

// People's pictures as the fake back end serves them: a plain picture of
// one colour per person, and whether an image view shows it (rather than
// its placeholder).
#include "FakeBackend.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

// Serves a plain 16-pixel picture of `colour` at `path`; its address.
inline QString servePicture(FakeBackend& backend, const QString& path, const QColor& colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    backend.on("GET", path, FakeBackend::textReply(bytes, "image/png"));
    return backend.httpRoot() + path;
}

// Whether `view` shows the plain picture of `colour`.
inline bool showsPicture(UIImageView* view, const QColor& colour)
{
    if (!view || view->image().isNull())
        return false;
    const QImage pixels = view->image().image();
    return !pixels.isNull() &&
           pixels.pixelColor(pixels.width() / 2, pixels.height() / 2).rgb() == colour.rgb();
}
