#include "ui/RoundedCut.h"

#include "ui/UIImage.h"

#include <QImage>
#include <QMutex>
#include <QPainter>

namespace {

// The mask that cuts content to its rounded shape depends only on the size
// and the shape; views of one kind (avatars, thumbnails) share it.
QImage roundedMask(const QSize& pixels, qreal dpr, const QPainterPath& shape)
{
    struct Masks {
        QMutex mutex;
        QList<std::pair<QPainterPath, QImage>> kept;
    };
    static Masks masks;
    QMutexLocker lock(&masks.mutex);
    for (const auto& [path, image] : std::as_const(masks.kept))
        if (image.size() == pixels && image.devicePixelRatio() == dpr && path == shape)
            return image;
    QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(dpr);
    mask.fill(Qt::transparent);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.fillPath(shape, Qt::black);
    }
    if (masks.kept.size() >= 16)
        masks.kept.removeFirst();
    masks.kept.append({shape, mask});
    return mask;
}

// A picture cut to a rounded shape shows the same pixels wherever its
// picture, placement, size and shape are the same (a map full of customer
// pins shows one placeholder thumbnail many times), so the cut content is
// kept by those and drawn again rather than built anew each time.
struct KeptCuts {
    QMutex mutex;
    QList<std::pair<RoundedCut::ImageKey, QImage>> kept;
};

KeptCuts& keptCuts()
{
    static KeptCuts cuts;
    return cuts;
}

bool keptCut(const RoundedCut::ImageKey& key, QImage* image)
{
    KeptCuts& cuts = keptCuts();
    QMutexLocker lock(&cuts.mutex);
    for (const auto& [k, kept] : std::as_const(cuts.kept))
        if (k == key) {
            *image = kept;
            return true;
        }
    return false;
}

void keepCut(const RoundedCut::ImageKey& key, const QImage& image)
{
    KeptCuts& cuts = keptCuts();
    QMutexLocker lock(&cuts.mutex);
    if (cuts.kept.size() >= 64)
        cuts.kept.removeFirst();
    cuts.kept.append({key, image});
}

} // namespace

namespace RoundedCut {

bool ImageKey::operator==(const ImageKey& o) const
{
    return pixels == o.pixels && orientation == o.orientation && scale == o.scale && caps == o.caps
        && mode == o.mode && bounds == o.bounds && dpr == o.dpr && shape == o.shape;
}

std::optional<ImageKey> keyOfImage(const UIImage& image, int placement, const QRectF& bounds, qreal dpr,
                                   const QPainterPath& shape)
{
    if (image.isNull())
        return std::nullopt;
    return ImageKey{image.image().cacheKey(), int(image.orientation()), image.scale(), image.capInsets(),
                    placement, bounds, dpr, shape};
}

void draw(QPainter& painter, const QRectF& bounds, const QPainterPath& shape, const std::optional<ImageKey>& key,
          const std::function<void(QPainter&)>& content)
{
    QImage cut;
    if (key && keptCut(*key, &cut)) {
        painter.drawImage(bounds.topLeft(), cut);
        return;
    }
    const qreal dpr = painter.device()->devicePixelRatioF();
    cut = QImage((bounds.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    cut.setDevicePixelRatio(dpr);
    cut.fill(Qt::transparent);
    {
        QPainter p(&cut);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(-bounds.topLeft());
        content(p);
        // A composition mode acts only on the pixels a fill covers, so the
        // mask is a whole image: outside the shape it is transparent and
        // clears the corners.
        const QImage mask = roundedMask(cut.size(), dpr, shape.translated(-bounds.topLeft()));
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(QPointF(0, 0), mask);
    }
    painter.drawImage(bounds.topLeft(), cut);
    if (key)
        keepCut(*key, cut);
}

} // namespace RoundedCut
