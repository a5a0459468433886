/*
 * Makes a blurred, saturated and tinted copy of an image, leaving the caller's picture as it was.
 * applyBlurWithRadius converts to premultiplied pixels, runs boxPass over rows and columns in
 * turn, then saturate, and lays the tint on last, so the tint itself is neither blurred nor
 * saturated. Both helpers work in place and keep each colour at or below its alpha, as
 * premultiplied pixels require.
 */
#include "ui/UIImageEffects.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace {

// One box-blur pass along rows (horizontal) or columns, premultiplied ARGB.
void boxPass(QImage& image, int radius, bool horizontal)
{
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    std::vector<QRgb> line(length);
    for (int l = 0; l < lines; ++l) {
        // The line is copied out first: results overwrite the image while later windows still need
        // the unblurred values.
        for (int i = 0; i < length; ++i)
            line[i] = horizontal ? reinterpret_cast<const QRgb*>(image.constScanLine(l))[i]
                                 : reinterpret_cast<const QRgb*>(image.constScanLine(i))[l];
        long sums[4] = {0, 0, 0, 0};
        auto add = [&](QRgb c, int sign) {
            sums[0] += sign * qAlpha(c);
            sums[1] += sign * qRed(c);
            sums[2] += sign * qGreen(c);
            sums[3] += sign * qBlue(c);
        };
        // Past either end the edge pixel repeats, so each window holds `span` samples and the
        // borders do not darken.
        auto at = [&](int i) { return line[std::clamp(i, 0, length - 1)]; };
        for (int i = -radius; i <= radius; ++i)
            add(at(i), 1);
        const int span = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
            const QRgb out = qRgba(int(sums[1] / span), int(sums[2] / span), int(sums[3] / span), int(sums[0] / span));
            if (horizontal)
                reinterpret_cast<QRgb*>(image.scanLine(l))[i] = out;
            else
                reinterpret_cast<QRgb*>(image.scanLine(i))[l] = out;
            // Slides the window by one: with radius 1, after pixel 4 is written sample 3 leaves
            // and sample 6 enters.
            add(at(i - radius), -1);
            add(at(i + radius + 1), 1);
        }
    }
}

void saturate(QImage& image, double factor)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            const double grey = 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
            // A factor above 1 can push a channel out of range: opaque (200, 100, 100) has grey
            // 121.26, so at 1.8 red comes to 262 and is cut to 255.
            auto mix = [&](int v) { return std::clamp(int(grey + (v - grey) * factor), 0, qAlpha(c)); };
            row[x] = qRgba(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)), qAlpha(c));
        }
    }
}

} // namespace

UIImage UIImageEffects::applyBlurWithRadius(const UIImage& image, double radius, const QColor& tintColor,
                                            double saturationDeltaFactor)
{
    if (image.isNull())
        return image;
    QImage pixels = image.image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Points to whole pixels, rounded: 2.4 points at scale 2 give 5.
    const int pixelRadius = int(radius * image.scale() + 0.5);
    if (pixelRadius > 0) {
        // Three box passes come close to a Gaussian blur.
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(pixels, pixelRadius, true);
            boxPass(pixels, pixelRadius, false);
        }
    }
    if (saturationDeltaFactor != 1.0)
        saturate(pixels, saturationDeltaFactor);
    if (tintColor.isValid() && tintColor.alpha() > 0) {
        QPainter painter(&pixels);
        // SourceAtop keeps the picture's own alpha, so transparent parts stay untinted.
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(pixels.rect(), tintColor);
    }
    return UIImage(pixels, image.scale());
}
