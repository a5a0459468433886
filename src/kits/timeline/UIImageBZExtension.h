#pragma once

#include <QColor>

class UIImage;

// Recolouring of the voice bubble's images (the image as first argument).
namespace UIImageBZExtension {

// The image's shape filled with `color`: a new image at scale 1, the size of
// the image in points, keeping the image's orientation.
UIImage imageWithOverlayColor(const UIImage& image, const QColor& color);

} // namespace UIImageBZExtension
