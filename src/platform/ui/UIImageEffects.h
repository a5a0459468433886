#pragma once

#include "ui/UIImage.h"

#include <QColor>

// Image effects: a blurred, tinted and saturated copy of an image.
namespace UIImageEffects {

// `radius` in points (0: no blur); `tintColor` is laid over the blurred
// picture with its own alpha (invalid: none); `saturation` 1.0 keeps the
// colours, 0 makes them grey. A null image gives a null image.
UIImage applyBlurWithRadius(const UIImage& image, double radius, const QColor& tintColor,
                            double saturationDeltaFactor);

} // namespace UIImageEffects
