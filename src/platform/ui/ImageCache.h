#pragma once

#include "ui/UIImage.h"

#include <QByteArray>
#include <QCache>
#include <QMutex>
#include <QString>
#include <QStringList>

// Where a loaded image came from.
enum class ImageCacheType { None, Disk, Memory };

// The images (and other data) the client keeps by key: a memory cache bounded
// by pixel bytes in front of a disk folder. Keys are usually the address an
// image came from; a key's file name on disk is a hash of the key (plus a short
// extension taken from it), never the key itself, so no address or other outside
// text becomes a path.
//
// Thread-safe: the memory cache and the disk folder each have a lock, and every
// disk write goes through the disk lock (the cache's serial input/output queue).
// A lookup answers at once on the caller's thread.
class ImageCache final {
public:
    // The shared cache, keeping its files in "<Caches>/ImageCache/default".
    static ImageCache& sharedImageCache();

    // A cache of its own named `nameSpace`; its folder is
    // "<Caches>/ImageCache/<nameSpace>", or `directory` when given.
    explicit ImageCache(const QString& nameSpace, const QString& directory = {});
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // --- Lookup.
    UIImage imageFromMemoryCacheForKey(const QString& key) const;
    // Reads the key's file (the disk folder, then the read-only folders) and
    // keeps the decoded image in memory; a null image when there is none.
    UIImage imageFromDiskCacheForKey(const QString& key);
    // Memory first, then disk; `from` tells which one answered (None: neither).
    UIImage imageFromCacheForKey(const QString& key, ImageCacheType* from = nullptr);
    bool diskImageExistsWithKey(const QString& key) const;

    // --- Storing. A null image or an empty key stores nothing.
    // The image goes to memory and, with `toDisk`, to disk: the original bytes
    // when given (`data`), else the image as PNG.
    void storeImage(const UIImage& image, const QString& key, bool toDisk = true);
    void storeImage(const UIImage& image, const QByteArray& data, const QString& key, bool toDisk = true);
    // Raw bytes of any kind under the key, written before the call returns
    // (replacing an earlier file); nothing without data or key.
    void storeData(const QByteArray& data, const QString& key);
    // The bytes stored under the key: the disk folder, then the read-only
    // folders; a null array when there are none.
    QByteArray diskDataForKey(const QString& key) const;

    // --- Paths.
    QString diskCachePath() const;
    // The file a key has (or would have) in the disk folder.
    QString defaultCachePathForKey(const QString& key) const;
    // The file name of a key: the MD5 of the key in hex, plus the extension of
    // the key's last path segment when it is 1-8 letters or digits.
    static QString cachedFileNameForKey(const QString& key);
    // A further folder searched (after the disk folder) when reading.
    void addReadOnlyCachePath(const QString& path);

    // --- Removal.
    void removeImageForKey(const QString& key, bool fromDisk = true);
    void clearMemory();
    void clearDisk();

    // The memory cache's bound in bytes of decoded pixels (64 MiB by default).
    qint64 maxMemoryCost() const;
    void setMaxMemoryCost(qint64 bytes);
    int memoryCount() const;

    // The pixels-per-point scale an image stored under `key` has: 2 or 3 when
    // the key's file name ends in "@2x" / "@3x" (before the extension), else 1.
    static qreal scaleForKey(const QString& key);

private:
    UIImage decode(const QByteArray& data, const QString& key) const;
    void remember(const UIImage& image, const QString& key);
    bool writeFile(const QByteArray& data, const QString& key);

    QString nameSpace_;
    QString directory_;              // empty: follows the application's caches folder
    QStringList readOnlyPaths_;
    mutable QMutex memoryLock_;
    mutable QMutex diskLock_;
    QCache<QString, UIImage> memory_;
};
