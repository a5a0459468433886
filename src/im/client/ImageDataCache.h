#pragma once

#include <QByteArray>
#include <QString>

class ImageCache;

// Raw data of any kind (recorded voice clips, picked photos) kept in an image
// cache's disk folder under a key.
namespace ImageDataCache {
// Writes the data under the key before returning, creating the folder when
// missing and replacing an earlier file; nothing without data or key.
void storeData(ImageCache& cache, const QByteArray& data, const QString& key);
// The data stored under the key (the disk folder, then the cache's read-only
// folders); a null array when none.
QByteArray diskDataForKey(const ImageCache& cache, const QString& key);
} // namespace ImageDataCache
