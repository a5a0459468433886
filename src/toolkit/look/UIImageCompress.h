#pragma once

#include <QByteArray>
#include <QSizeF>
#include <optional>

class UIImage;

// The picture format of the messenger's uploads: at most 640 pixels wide and
// 1600 high, one pixel per point, JPEG encoded again at a lower quality when
// the first encoding is over 50 KiB. Stateless; any thread.
namespace UIImageCompress {

// The JPEG bytes of the upload picture.
QByteArray compressImage(const UIImage& image);

// The canvas size for a picture of `size` points.
QSizeF uploadSize(const QSizeF& size);
// The quality of the second encoding for a first encoding of `length`
// bytes; none when the first encoding is kept.
std::optional<float> recompressionQuality(qsizetype length);

} // namespace UIImageCompress
