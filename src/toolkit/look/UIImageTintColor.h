#pragma once

#include <QColor>
#include <QPainter>

class UIImage;

// Recoloured images (the image as first argument), drawn at screen scale.
namespace UIImageTintColor {

// The canvas filled with the tint, the image drawn over it with `blendMode`,
// then (unless that was destination-in) once more with destination-in, so
// the tint stays only where the image is opaque.
UIImage imageWithTintColor(const UIImage& image, const QColor& tintColor,
                           QPainter::CompositionMode blendMode);
// A flat silhouette in the tint (destination-in).
UIImage imageWithTintColor(const UIImage& image, const QColor& tintColor);
// The tint with the image's light and shade showing through (overlay).
UIImage imageWithGradientTintColor(const UIImage& image, const QColor& tintColor);

} // namespace UIImageTintColor
