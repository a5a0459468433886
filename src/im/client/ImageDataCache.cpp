/*
 * Passes raw bytes and their key straight to the ImageCache handed in, keeping no state here.
 */
#include "im/client/ImageDataCache.h"

#include "ui/ImageCache.h"

void ImageDataCache::storeData(ImageCache& cache, const QByteArray& data, const QString& key)
{
    cache.storeData(data, key);
}

QByteArray ImageDataCache::diskDataForKey(const ImageCache& cache, const QString& key)
{
    return cache.diskDataForKey(key);
}
