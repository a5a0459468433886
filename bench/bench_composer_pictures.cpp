// Nine camera-sized photos (3264 x 2448) as the chat bar sends them from the
// album: each compressed for upload and written to the image cache under a
// new key, next to the same shrinking, encoding and writing done with bare
// QImage and QFile.
#include "im/composer/UIMessageDialogToolbar.h"
#include "toolkit/look/UIImageCompress.h"
#include "ui/ImageCache.h"
#include "ui/UIImage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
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

// The same work with the bare library: each photo shrunk to the upload size,
// JPEG-encoded, encoded again at the lower quality where the first is too
// large (the same rule decides), and written to a file under a new name.
QByteArray bareJpeg(const QImage& picture, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", quality);
    return data;
}

void BM_ComposerNinePhotosBareJpeg(benchmark::State& state)
{
    const QList<QImage> photos = pictures();
    QTemporaryDir folder;
    for (auto _ : state) {
        qint64 bytes = 0;
        for (int i = 0; i < photos.size(); ++i) {
            const QImage& photo = photos.at(i);
            const QImage shrunk = photo.scaled(UIImageCompress::uploadSize(photo.size()).toSize(), Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);
            QByteArray data = bareJpeg(shrunk, 100);
            if (const std::optional<float> quality = UIImageCompress::recompressionQuality(data.size()))
                data = bareJpeg(shrunk, qRound(*quality * 100));
            QFile file(folder.filePath(QString::number(i)));
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
                state.SkipWithError("the picture was not written");
            bytes += data.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * photos.size());
}
BENCHMARK(BM_ComposerNinePhotosBareJpeg)->Unit(benchmark::kMillisecond);

} // namespace
