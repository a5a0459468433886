/*
 * Shrinks a picture to the upload limits, draws it anew at that size and encodes it as JPEG. The
 * byte count of a full-quality first encoding decides whether a second, coarser one replaces it.
 * Both encodings start from the same canvas, so their losses do not add up.
 */
#include "toolkit/look/UIImageCompress.h"

#include "ui/UIImage.h"

namespace {

constexpr float kMaxWidth = 640;
constexpr float kMaxHeight = 1600;
constexpr qsizetype kMinCompressionSize = 51200;
constexpr float kCompressionQuality = 0.5f;
// The quality lowering for t = length / kMinCompressionSize = 1 ... 10.
constexpr float kSteps[] = {0.47f, 0.45f, 0.40f, 0.37f, 0.32f, 0.28f, 0.23f, 0.18f, 0.13f, 0.08f};

} // namespace

namespace UIImageCompress {

QSizeF uploadSize(const QSizeF& size)
{
    float w = float(size.width());
    float h = float(size.height());
    if (h > kMaxHeight || w > kMaxWidth) {
        const float aspect = w / h;
        const float limit = kMaxWidth / kMaxHeight;
        // The limit is 640 / 1600 = 0.4: 1000 x 5000 (0.2) is bound by height and gives 320 x
        // 1600, while 1280 x 1600 (0.8) is bound by width and gives 640 x 800.
        if (aspect < limit) {
            w = w * kMaxHeight / h;
            h = kMaxHeight;
        } else if (aspect > limit) {
            h = h * kMaxWidth / w;
            w = kMaxWidth;
        } else {
            w = kMaxWidth;
            h = kMaxHeight;
        }
    }
    return {w, h};
}

std::optional<float> recompressionQuality(qsizetype length)
{
    if (length <= kMinCompressionSize)
        return std::nullopt;
    const qsizetype t = length / kMinCompressionSize;
    const qsizetype steps = qsizetype(std::size(kSteps));
    // t is at least 1 here, so the index holds; 120000 bytes give t = 2 and quality 0.95, and from
    // t = 11 on 0.5 is left.
    const float step = t <= steps ? kSteps[t - 1] : 0.0f;
    return kCompressionQuality + step;
}

QByteArray compressImage(const UIImage& image)
{
    if (image.isNull())
        return {};
    // Every picture is redrawn, so the upload has one pixel per point.
    const UIImage canvas = image.resized(uploadSize(image.size()), 1);
    QByteArray data = canvas.jpegData(1.0);
    if (const std::optional<float> quality = recompressionQuality(data.size()))
        data = canvas.jpegData(*quality);
    return data;
}

} // namespace UIImageCompress
