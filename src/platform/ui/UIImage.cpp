#include "ui/UIImage.h"

#include "foundation/DebugLog.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>
#include <QTransform>
#include <QtEndian>
#include <QtMath>
#include <atomic>
#include <zlib.h>

namespace {

// Pictures drawn scaled, kept at the size they were last drawn: a list of
// pins or avatars draws one picture many times at one size, and scaling it
// once instead of on every draw gives the same pixels for a fraction of
// the work. Only a whole-pixel placement without rotation qualifies, so the
// scaled copy lands on the same pixels the direct draw would cover.
struct ScaledPictures {
    struct Key {
        qint64 image;
        QSize size;
        int hints;
        bool operator==(const Key&) const = default;
    };
    QMutex mutex;
    QHash<Key, QImage> pictures;
};

size_t qHash(const ScaledPictures::Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.image, key.size.width(), key.size.height(), key.hints);
}

ScaledPictures& scaledPictures()
{
    static ScaledPictures cache;
    return cache;
}

constexpr int kScaledPicturesKept = 64;

bool isWholePixel(qreal value) { return qAbs(value - qRound(value)) < 1e-6; }

// Draws `pixels` into `rect` through a scaled copy; false when the painter's
// placement does not allow it (the caller then draws directly).
bool drawScaledCopy(QPainter& painter, const QRectF& rect, const QImage& pixels)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0
        || painter.opacity() < 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QRectF target = device.mapRect(rect);
    if (!isWholePixel(target.left()) || !isWholePixel(target.top()) || !isWholePixel(target.width())
        || !isWholePixel(target.height()))
        return false;
    const QSize size(qRound(target.width()), qRound(target.height()));
    if (size == pixels.size() || size.isEmpty() || size.width() * size.height() > 512 * 512)
        return false;
    const ScaledPictures::Key key{pixels.cacheKey(), size, int(painter.renderHints())};
    QImage scaled;
    {
        ScaledPictures& cache = scaledPictures();
        QMutexLocker lock(&cache.mutex);
        scaled = cache.pictures.value(key);
    }
    if (scaled.isNull()) {
        scaled = QImage(size, QImage::Format_ARGB32_Premultiplied);
        scaled.fill(Qt::transparent);
        QPainter copy(&scaled);
        copy.setRenderHints(painter.renderHints());
        copy.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), pixels);
        copy.end();
        ScaledPictures& cache = scaledPictures();
        QMutexLocker lock(&cache.mutex);
        if (cache.pictures.size() >= kScaledPicturesKept)
            cache.pictures.clear();
        cache.pictures.insert(key, scaled);
    }
    // A world transform that places the copy's pixels one to one at the
    // target's device position (the device transform also holds offsets the
    // painter adds beyond its world transform).
    const QTransform world = QTransform::fromTranslate(target.left(), target.top()) * device.inverted()
                             * painter.worldTransform();
    painter.save();
    painter.setWorldTransform(world, false);
    painter.drawImage(QPointF(0, 0), scaled);
    painter.restore();
    return true;
}


constexpr qreal kPlaceholderSide = 30;   // points
const QColor kPlaceholderFill(0xE4, 0xE4, 0xE4);
const QColor kPlaceholderMark(0xC4, 0xC4, 0xC4);

struct NamedCache {
    QMutex mutex;
    QHash<QString, UIImage> images;
    QHash<QString, bool> missing;   // names already reported as missing
};

NamedCache& namedCache()
{
    static NamedCache cache;
    return cache;
}

// The resource candidates of a name with their scales, best first.
QList<QPair<QString, qreal>> candidatesFor(const QString& name)
{
    QString base = name;
    QString ext = QStringLiteral("png");
    const int slash = static_cast<int>(base.lastIndexOf(QLatin1Char('/')));
    const int dot = static_cast<int>(base.lastIndexOf(QLatin1Char('.')));
    if (dot > slash && dot > 0) {
        ext = base.mid(dot + 1);
        base = base.left(dot);
    }
    QList<QPair<QString, qreal>> out;
    if (base.endsWith(QLatin1String("@2x")) || base.endsWith(QLatin1String("@3x"))) {
        const qreal scale = base.endsWith(QLatin1String("@2x")) ? 2 : 3;
        out.append({QStringLiteral(":/images/%1.%2").arg(base, ext), scale});
        return out;
    }
    out.append({QStringLiteral(":/images/%1@2x.%2").arg(base, ext), 2});
    out.append({QStringLiteral(":/images/%1.%2").arg(base, ext), 1});
    out.append({QStringLiteral(":/images/%1@3x.%2").arg(base, ext), 3});
    return out;
}

// The kind a picture's first bytes name, for the kinds the client receives
// most (downloaded avatars and feed pictures, camera photos); empty for any
// other, which the reader then recognises itself.
QByteArray sniffedFormat(QIODevice* device)
{
    const QByteArray head = device->peek(8);
    if (head.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"))) return QByteArrayLiteral("png");
    if (head.startsWith(QByteArrayLiteral("\xff\xd8\xff"))) return QByteArrayLiteral("jpeg");
    if (head.startsWith(QByteArrayLiteral("GIF87a")) || head.startsWith(QByteArrayLiteral("GIF89a")))
        return QByteArrayLiteral("gif");
    return {};
}

// `given` names the file's kind when it is known, else its first bytes may:
// the reader then goes to that kind's handler at once instead of asking
// every image plugin whether it reads the kind (which loads them all, a
// tenth of a signed-in start when the first feed pictures decode).
QImage decode(QIODevice* device, const QByteArray& given = {})
{
    const QByteArray format = given.isEmpty() ? sniffedFormat(device) : given;
    QImageReader reader(device, format);
    if (!format.isEmpty()) reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);   // camera pictures come out upright
    return reader.read();
}

// The pixel size a PNG file's header states: the signature, then the IHDR
// chunk with its width and height, its checksum intact. Invalid when the
// file does not begin so. Reading the 33 bytes directly spares the image
// reader, which on its first use scans the image plugins, a share of a
// start that lays out dozens of named icons before it draws one.
QSize pngHeaderSize(QIODevice* device)
{
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    const QByteArray head = device->read(33);
    if (head.size() < 33 || !head.startsWith(QByteArray::fromRawData(kSignature, 8)))
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    if (qFromBigEndian<quint32>(bytes + 8) != 13 || head.mid(12, 4) != QByteArrayLiteral("IHDR"))
        return {};
    if (qFromBigEndian<quint32>(bytes + 29) != crc32(crc32(0, nullptr, 0), bytes + 12, 17))
        return {};
    const quint32 width = qFromBigEndian<quint32>(bytes + 16);
    const quint32 height = qFromBigEndian<quint32>(bytes + 20);
    // The format's own limit (2^31 - 1) keeps both within an int.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return {};
    return QSize(int(width), int(height));
}

// A named PNG is read when its pixels are first needed: its size comes from
// the file's header, so a screen can lay out pictures it never shows (pages
// beside the one in view, icons of states not reached) without decoding them.
QMutex& pendingMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

struct UIImage::Data : QSharedData {
    Data() = default;
    Data(const Data& other)
        : QSharedData(other), scale(other.scale), orientation(other.orientation), capInsets(other.capInsets),
          leftCap(other.leftCap), topCap(other.topCap), placeholder(other.placeholder), name(other.name)
    {
        QMutexLocker lock(&pendingMutex());
        image = other.image;
        pendingPath = other.pendingPath;
        pendingSize = other.pendingSize;
        pending.store(other.pending.load());
    }

    // The pixels, read from the pending file first if need be (a file that
    // no longer decodes gives none).
    const QImage& pixels() const
    {
        if (pending.load(std::memory_order_acquire)) {
            QMutexLocker lock(&pendingMutex());
            if (pending.load(std::memory_order_relaxed)) {
                QFile file(pendingPath);
                if (file.open(QIODevice::ReadOnly)) image = decode(&file, QByteArrayLiteral("png"));
                pendingPath.clear();
                pending.store(false, std::memory_order_release);
            }
        }
        return image;
    }

    QSize pixelSize() const { return pending.load(std::memory_order_acquire) ? pendingSize : pixels().size(); }

    mutable QImage image;
    mutable QString pendingPath;
    QSize pendingSize;
    mutable std::atomic<bool> pending{false};
    qreal scale = 1;
    Orientation orientation = Orientation::Up;
    QMarginsF capInsets;
    int leftCap = 0;
    int topCap = 0;
    bool placeholder = false;
    QString name;
};

UIImage::UIImage() : d_(new Data) {}

UIImage::UIImage(const QImage& image, qreal scale, Orientation orientation) : d_(new Data)
{
    d_->image = image;
    d_->scale = scale > 0 ? scale : 1;
    d_->orientation = orientation;
}

UIImage::UIImage(const UIImage&) = default;
UIImage& UIImage::operator=(const UIImage&) = default;
UIImage::~UIImage() = default;

UIImage UIImage::imageNamed(const QString& name)
{
    NamedCache& cache = namedCache();
    {
        QMutexLocker lock(&cache.mutex);
        const auto it = cache.images.constFind(name);
        if (it != cache.images.constEnd()) return *it;
    }
    UIImage result;
    for (const auto& [path, scale] : candidatesFor(name)) {
        if (name.isEmpty()) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
            const QSize size = pngHeaderSize(&file);
            if (size.isValid()) {
                result = UIImage(QImage(), scale);
                result.d_->pendingPath = path;
                result.d_->pendingSize = size;
                result.d_->pending.store(true);
                break;
            }
            file.seek(0);
        }
        const QImage image = decode(&file);
        if (image.isNull()) continue;
        result = UIImage(image, scale);
        break;
    }
    if (result.isNull()) {
        result = placeholder();
        QMutexLocker lock(&cache.mutex);
        if (!cache.missing.value(name)) {
            cache.missing.insert(name, true);
            lock.unlock();
            ZQLog(QStringLiteral("image \"%1\" is not in the resources; a placeholder is shown").arg(name));
        }
        return result;   // not cached: a resource added later is found
    }
    result.d_->name = name;
    QMutexLocker lock(&cache.mutex);
    cache.images.insert(name, result);
    return result;
}

bool UIImage::hasImageNamed(const QString& name)
{
    if (name.isEmpty()) return false;
    for (const auto& candidate : candidatesFor(name))
        if (QFile::exists(candidate.first)) return true;
    return false;
}

UIImage UIImage::imageWithData(const QByteArray& data, qreal scale)
{
    if (data.isEmpty()) return UIImage();
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const QImage image = decode(&buffer);
    return image.isNull() ? UIImage() : UIImage(image, scale);
}

UIImage UIImage::imageWithContentsOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return UIImage();
    const QImage image = decode(&file);
    if (image.isNull()) return UIImage();
    return UIImage(image, path.contains(QLatin1String("@2x.")) ? 2 : 1);
}

UIImage UIImage::render(const QSizeF& size, qreal scale, const std::function<void(QPainter&)>& draw,
                        bool opaque)
{
    if (scale <= 0) scale = 1;
    const QSize pixels(qMax(1, qCeil(size.width() * scale)), qMax(1, qCeil(size.height() * scale)));
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
    {
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                               | QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        if (draw) draw(painter);
    }
    return UIImage(canvas, scale);
}

UIImage UIImage::placeholder()
{
    static const UIImage image = [] {
        UIImage made = render(QSizeF(kPlaceholderSide, kPlaceholderSide), 2, [](QPainter& p) {
            const QRectF box(0, 0, kPlaceholderSide, kPlaceholderSide);
            p.fillRect(box, kPlaceholderFill);
            p.setPen(QPen(kPlaceholderMark, 1));
            p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
            p.drawLine(box.topLeft(), box.bottomRight());
            p.drawLine(box.topRight(), box.bottomLeft());
        });
        made.d_->placeholder = true;
        return made;
    }();
    return image;
}

bool UIImage::isNull() const { return d_->pixelSize().isEmpty(); }
bool UIImage::isPlaceholder() const { return d_->placeholder; }
qreal UIImage::scale() const { return d_->scale; }
UIImage::Orientation UIImage::orientation() const { return d_->orientation; }
const QImage& UIImage::image() const { return d_->pixels(); }
QString UIImage::name() const { return d_->name; }

QSizeF UIImage::size() const
{
    if (isNull()) return QSizeF(0, 0);
    const QSize pixels = d_->pixelSize();
    QSizeF s(pixels.width() / d_->scale, pixels.height() / d_->scale);
    switch (d_->orientation) {
    case Orientation::Left:
    case Orientation::Right:
    case Orientation::LeftMirrored:
    case Orientation::RightMirrored:
        s.transpose();
        break;
    default:
        break;
    }
    return s;
}

namespace {

// The pixels turned upright.
QImage upright(const QImage& image, UIImage::Orientation orientation)
{
    using O = UIImage::Orientation;
    QTransform t;
    bool mirror = false;
    switch (orientation) {
    case O::Up: return image;
    case O::UpMirrored: mirror = true; break;
    case O::Down: t.rotate(180); break;
    case O::DownMirrored: t.rotate(180); mirror = true; break;
    case O::Left: t.rotate(-90); break;
    case O::LeftMirrored: t.rotate(-90); mirror = true; break;
    case O::Right: t.rotate(90); break;
    case O::RightMirrored: t.rotate(90); mirror = true; break;
    }
    QImage turned = image.transformed(t);
    return mirror ? turned.mirrored(true, false) : turned;
}

QByteArray encode(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return bytes;
}

} // namespace

QByteArray UIImage::jpegData(qreal quality) const
{
    if (isNull()) return {};
    const int q = qBound(0, qRound(quality * 100), 100);
    QImage pixels = upright(d_->pixels(), d_->orientation);
    if (pixels.hasAlphaChannel()) {
        // JPEG has no alpha: transparent areas come out black, as on the phone.
        QImage flat(pixels.size(), QImage::Format_RGB32);
        flat.fill(Qt::black);
        QPainter p(&flat);
        p.drawImage(0, 0, pixels);
        p.end();
        pixels = flat;
    }
    return encode(pixels, "jpg", q);
}

QByteArray UIImage::pngData() const
{
    if (isNull()) return {};
    return encode(upright(d_->pixels(), d_->orientation), "png", -1);
}

UIImage UIImage::stretchableImage(int leftCapWidth, int topCapHeight) const
{
    UIImage copy = *this;
    const QSizeF s = size();
    const int left = qMax(0, leftCapWidth);
    const int top = qMax(0, topCapHeight);
    copy.d_->leftCap = left;
    copy.d_->topCap = top;
    copy.d_->capInsets = QMarginsF(left, top, left > 0 ? qMax(0.0, s.width() - left - 1) : 0,
                                   top > 0 ? qMax(0.0, s.height() - top - 1) : 0);
    return copy;
}

UIImage UIImage::resizableImage(const QMarginsF& capInsets) const
{
    UIImage copy = *this;
    copy.d_->capInsets = capInsets;
    copy.d_->leftCap = static_cast<int>(capInsets.left());
    copy.d_->topCap = static_cast<int>(capInsets.top());
    return copy;
}

int UIImage::leftCapWidth() const { return d_->leftCap; }
int UIImage::topCapHeight() const { return d_->topCap; }
QMarginsF UIImage::capInsets() const { return d_->capInsets; }
bool UIImage::isStretchable() const { return !d_->capInsets.isNull(); }

void UIImage::draw(QPainter& painter, const QRectF& rect, qreal opacity) const
{
    if (isNull() || rect.isEmpty()) return;
    const QImage pixels = upright(d_->pixels(), d_->orientation);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(painter.opacity() * opacity);
    const QMarginsF caps = d_->capInsets;
    if (caps.isNull()) {
        if (!drawScaledCopy(painter, rect, pixels))
            painter.drawImage(rect, pixels);
        painter.restore();
        return;
    }
    // Nine pieces: corners unscaled, edges stretched along one axis, centre both.
    const qreal sc = d_->scale;
    const QSizeF pts = size();
    const qreal l = qMin(caps.left(), rect.width() / 2), r = qMin(caps.right(), rect.width() / 2);
    const qreal t = qMin(caps.top(), rect.height() / 2), b = qMin(caps.bottom(), rect.height() / 2);
    const qreal sx[4] = {0, caps.left(), pts.width() - caps.right(), pts.width()};
    const qreal sy[4] = {0, caps.top(), pts.height() - caps.bottom(), pts.height()};
    const qreal tx[4] = {rect.left(), rect.left() + l, rect.right() - r, rect.right()};
    const qreal ty[4] = {rect.top(), rect.top() + t, rect.bottom() - b, rect.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF target(QPointF(tx[col], ty[row]), QPointF(tx[col + 1], ty[row + 1]));
            const QRectF source(QPointF(sx[col] * sc, sy[row] * sc),
                                QPointF(sx[col + 1] * sc, sy[row + 1] * sc));
            if (target.width() <= 0 || target.height() <= 0 || source.width() <= 0
                || source.height() <= 0)
                continue;
            painter.drawImage(target, pixels, source);
        }
    }
    painter.restore();
}

void UIImage::drawAtPoint(QPainter& painter, const QPointF& point) const
{
    draw(painter, QRectF(point, size()));
}

UIImage UIImage::resized(const QSizeF& newSize, qreal newScale) const
{
    return render(newSize, newScale,
                  [&](QPainter& p) { draw(p, QRectF(QPointF(0, 0), newSize)); });
}

UIImage UIImage::composited(const UIImage& overlay, const QRectF& rect,
                            QPainter::CompositionMode mode) const
{
    const QSizeF s = size();
    return render(s, scale(), [&](QPainter& p) {
        draw(p, QRectF(QPointF(0, 0), s));
        p.setCompositionMode(mode);
        overlay.draw(p, rect);
    });
}

bool UIImage::operator==(const UIImage& other) const
{
    return d_ == other.d_
           || (d_->pixels() == other.d_->pixels() && d_->scale == other.d_->scale
               && d_->capInsets == other.d_->capInsets && d_->orientation == other.d_->orientation);
}

void UIImage::clearNamedCache()
{
    NamedCache& cache = namedCache();
    QMutexLocker lock(&cache.mutex);
    cache.images.clear();
    cache.missing.clear();
}
