/*
 * Caches images by key in two layers, a cost-limited memory cache and files named by a hash of the
 * key. Lookups try memory first, then the cache's own folder and the read-only folders, and an
 * image decoded from disk is put into memory for next time. Each layer has its own lock, and no
 * method holds both at once. Writes and removals touch the cache's own folder only.
 */
#include "ui/ImageCache.h"

#include "foundation/AppFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <limits>

namespace {

constexpr qint64 kDefaultMaxMemoryCost = 64LL * 1024 * 1024;
// QCache counts in ints; the cache counts kilobytes to stay far from overflow.
constexpr qint64 kCostUnit = 1024;

int costOf(const UIImage& image)
{
    const QImage& pixels = image.image();
    // At least 1, so that tiny images still count against the limit. A 100 by 100 image at 4 bytes
    // a pixel is 40000 bytes and costs 39.
    return int(qMax<qint64>(1, qint64(pixels.sizeInBytes()) / kCostUnit));
}

// The last path segment of a key, whether the key is an address or plain text.
QString lastSegment(const QString& key)
{
    const QUrl url(key);
    // QUrl::path() already leaves out the query, so the cut at "?" below matters for plain text
    // keys: "a/b.png?x=1" gives "b.png".
    QString path = url.isValid() && !url.scheme().isEmpty() ? url.path() : key;
    const int query = path.indexOf(QLatin1Char('?'));
    if (query >= 0) path.truncate(query);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

ImageCache& ImageCache::sharedImageCache()
{
    static ImageCache cache(QStringLiteral("default"));
    return cache;
}

ImageCache::ImageCache(const QString& nameSpace, const QString& directory)
    : nameSpace_(nameSpace), directory_(directory)
{
    memory_.setMaxCost(int(kDefaultMaxMemoryCost / kCostUnit));
}

UIImage ImageCache::imageFromMemoryCacheForKey(const QString& key) const
{
    QMutexLocker lock(&memoryLock_);
    const UIImage* image = memory_.object(key);
    // The copy is made while the lock is held, because QCache owns the object and may delete it on
    // a later insert.
    return image ? *image : UIImage();
}

UIImage ImageCache::imageFromDiskCacheForKey(const QString& key)
{
    const QByteArray data = diskDataForKey(key);
    if (data.isEmpty()) return {};
    const UIImage image = decode(data, key);
    // Data that does not decode is not remembered, so the next lookup reads the disk again.
    if (!image.isNull()) remember(image, key);
    return image;
}

UIImage ImageCache::imageFromCacheForKey(const QString& key, ImageCacheType* from)
{
    // Set first, so that an empty key or a miss on both layers reports None.
    if (from) *from = ImageCacheType::None;
    if (key.isEmpty()) return {};
    UIImage image = imageFromMemoryCacheForKey(key);
    if (!image.isNull()) {
        if (from) *from = ImageCacheType::Memory;
        return image;
    }
    image = imageFromDiskCacheForKey(key);
    if (!image.isNull() && from) *from = ImageCacheType::Disk;
    return image;
}

bool ImageCache::diskImageExistsWithKey(const QString& key) const
{
    if (key.isEmpty()) return false;
    QMutexLocker lock(&diskLock_);
    // Checks the cache's own folder alone; an image held only in a read-only folder answers false.
    return QFileInfo::exists(defaultCachePathForKey(key));
}

void ImageCache::storeImage(const UIImage& image, const QString& key, bool toDisk)
{
    storeImage(image, QByteArray(), key, toDisk);
}

void ImageCache::storeImage(const UIImage& image, const QByteArray& data, const QString& key, bool toDisk)
{
    if (image.isNull() || key.isEmpty()) return;
    remember(image, key);
    // Bytes given by the caller are written as they are, which keeps their original format;
    // otherwise the image is encoded as PNG.
    if (toDisk) writeFile(data.isEmpty() ? image.pngData() : data, key);
}

void ImageCache::storeData(const QByteArray& data, const QString& key)
{
    // Only null data is turned away here. The memory layer is left alone, so an image already
    // remembered for the key stays there.
    if (data.isNull() || key.isEmpty()) return;
    writeFile(data, key);
}

QByteArray ImageCache::diskDataForKey(const QString& key) const
{
    if (key.isEmpty()) return {};
    const QString name = cachedFileNameForKey(key);
    QMutexLocker lock(&diskLock_);
    // The cache's own folder comes first, so a stored file takes precedence over a read-only one
    // of the same name. The first file that opens ends the search, even if it is empty.
    QStringList folders{diskCachePath()};
    folders += readOnlyPaths_;
    for (const QString& folder : folders) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly)) return file.readAll();
    }
    return {};
}

QString ImageCache::diskCachePath() const
{
    if (!directory_.isEmpty()) return directory_;
    return AppFolders::caches() + QStringLiteral("/ImageCache/") + nameSpace_;
}

QString ImageCache::defaultCachePathForKey(const QString& key) const
{
    return QDir(diskCachePath()).filePath(cachedFileNameForKey(key));
}

QString ImageCache::cachedFileNameForKey(const QString& key)
{
    // Hashing gives any key a fixed-length name without path separators. Changing this scheme
    // would leave existing files unreachable.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex());
    // The extension comes from the key, so only 1 to 8 ASCII letters or digits are kept; with
    // anything else the name is the bare hash.
    static const QRegularExpression safeExtension(QStringLiteral("\\A[A-Za-z0-9]{1,8}\\z"));
    const QString segment = lastSegment(key);
    const int dot = segment.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString extension = segment.mid(dot + 1);
        if (safeExtension.match(extension).hasMatch()) return hash + QLatin1Char('.') + extension;
    }
    return hash;
}

void ImageCache::addReadOnlyCachePath(const QString& path)
{
    // The disk lock also guards the list of read-only folders, which diskDataForKey() reads under
    // it.
    QMutexLocker lock(&diskLock_);
    if (!readOnlyPaths_.contains(path)) readOnlyPaths_.append(path);
}

void ImageCache::removeImageForKey(const QString& key, bool fromDisk)
{
    if (key.isEmpty()) return;
    {
        QMutexLocker lock(&memoryLock_);
        memory_.remove(key);
    }
    if (fromDisk) {
        QMutexLocker lock(&diskLock_);
        // A copy in a read-only folder stays, so a later lookup can still find the key.
        QFile::remove(defaultCachePathForKey(key));
    }
}

void ImageCache::clearMemory()
{
    QMutexLocker lock(&memoryLock_);
    memory_.clear();
}

void ImageCache::clearDisk()
{
    QMutexLocker lock(&diskLock_);
    // The folder itself goes too; writeFile() creates it again when needed.
    QDir(diskCachePath()).removeRecursively();
}

qint64 ImageCache::maxMemoryCost() const
{
    QMutexLocker lock(&memoryLock_);
    return qint64(memory_.maxCost()) * kCostUnit;
}

void ImageCache::setMaxMemoryCost(qint64 bytes)
{
    QMutexLocker lock(&memoryLock_);
    // Rounds down to whole kilobytes and keeps at least one: 1500 bytes becomes 1 unit, which
    // maxMemoryCost() reports as 1024. The upper bound keeps the cast to int from overflowing.
    memory_.setMaxCost(int(qBound(qint64(1), bytes / kCostUnit, qint64(std::numeric_limits<int>::max()))));
}

int ImageCache::memoryCount() const
{
    QMutexLocker lock(&memoryLock_);
    return int(memory_.count());
}

qreal ImageCache::scaleForKey(const QString& key)
{
    QString base = lastSegment(key);
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) base.truncate(dot);
    if (base.endsWith(QLatin1String("@3x"))) return 3;
    if (base.endsWith(QLatin1String("@2x"))) return 2;
    return 1;
}

UIImage ImageCache::decode(const QByteArray& data, const QString& key) const
{
    return UIImage::imageWithData(data, scaleForKey(key));
}

void ImageCache::remember(const UIImage& image, const QString& key)
{
    QMutexLocker lock(&memoryLock_);
    // QCache takes ownership of the new object and replaces any entry under the same key. An image
    // costing more than the whole limit is deleted at once and not kept.
    memory_.insert(key, new UIImage(image), costOf(image));
}

bool ImageCache::writeFile(const QByteArray& data, const QString& key)
{
    QMutexLocker lock(&diskLock_);
    const QString folder = diskCachePath();
    if (!QDir().mkpath(folder)) return false;
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves the earlier file intact. A write error also makes commit() return false.
    QSaveFile file(QDir(folder).filePath(cachedFileNameForKey(key)));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(data);
    return file.commit();
}
