// Nine camera-sized photos (3264 x 2448) as the chat bar sends them from the
// album: each compressed for upload and written to the image cache under a
// new key, next to bare QImage JPEG encoding of the same nine pictures.
#include "im/composer/UIMessageDialogToolbar.h"
#include "toolkit/UIImageCompress.h"
#include "ui/ImageCache.h"
#include "ui/UIImage.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPictures = 9;

// Nine photos of 32 MB each, made for one benchmark run and let go at its
// end: kept for the whole process they held 288 MB (one of them inside the
// heap's main arena) under every benchmark that ran after them.
QList<QImage> pictures()
{
    QList<QImage> list;
    for (int n = 0; n < kPictures; ++n) {
        QImage photo(3264, 2448, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 3264, 2448);
        gradient.setColorAt(0, QColor::fromHsv((n * 40) % 360, 180, 200));
        gradient.setColorAt(1, QColor(0x23, 0x18, 0x15));
        painter.fillRect(photo.rect(), gradient);
        for (int i = 0; i < 200; ++i)
            painter.fillRect(QRect((i * 97 + n) % 3200, (i * 53) % 2400, 60, 40),
                             QColor::fromHsv((i * 37) % 360, 160, 220));
        painter.end();
        list.append(photo);
    }
    return list;
}

void BM_ComposerNinePhotosCompressedAndWritten(benchmark::State& state)
{
    const QList<QImage> photos = pictures();
    ImageCache& cache = ImageCache::sharedImageCache();
    for (auto _ : state) {
        qint64 bytes = 0;
        for (int i = 0; i < photos.size(); ++i) {
            const QByteArray data = UIImageCompress::compressImage(UIImage(photos.at(i)));
            bytes += data.size();
            cache.storeData(data, UIMessageDialogToolbar::albumKey(i));
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * photos.size());
}
BENCHMARK(BM_ComposerNinePhotosCompressedAndWritten)->Unit(benchmark::kMillisecond);

void BM_ComposerNinePhotosBareJpeg(benchmark::State& state)
{
    const QList<QImage> photos = pictures();
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QImage& photo : photos) {
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            photo.save(&buffer, "JPG");
            bytes += data.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * photos.size());
}
BENCHMARK(BM_ComposerNinePhotosBareJpeg)->Unit(benchmark::kMillisecond);

} // namespace
