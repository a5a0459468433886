#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <optional>

class UIImage;

// Small drawing operations of the briefing screens (the image as first
// argument; the class operations take none). Canvases are transparent
// unless filled and have the screen's scale unless said otherwise.
namespace UIImageBriefingExtension {

// Whole part of width - left cap - 1.
int customRightCapWidth(const UIImage& image);
// Whole part of height - top cap - 1.
int customBottomCapHeight(const UIImage& image);
// True when the left cap or the right cap width is above 0, or when cap
// insets are set.
bool customIsStretchableImage(const UIImage& image);
// The same picture with the up orientation, one pixel per point.
UIImage customImageWithOrientationNormalized(const UIImage& image);
// The image stretched over a canvas of `size`.
UIImage customImageByResizingToSize(const UIImage& image, const QSizeF& size);
// A one-colour silhouette: the colour wherever the image is not transparent.
UIImage customImageByFilledWithColor(const UIImage& image, const QColor& color);
// A canvas of `size` filled with the colour.
UIImage customImageWithColor(const QColor& color, const QSizeF& size);
// A 1 × 1 clear image, made once and kept for the life of the process.
const UIImage& customClearImage();
// A canvas of (2·x + width) × (2·y + height) of the path's bounds: the path
// filled with the background colour, then stroked with the colour, each
// only when given.
UIImage customImageWithBezierPath(const QPainterPath& path, const std::optional<QColor>& color,
                                  const std::optional<QColor>& backgroundColor);

} // namespace UIImageBriefingExtension
