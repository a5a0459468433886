// Thumbnails of a library of 300 camera-sized JPEG photos (3264 x 2448, as
// a phone camera takes them): the photo library's thumbnail of every item,
// next to bare scaled decoding of the same files with QImageReader.
#include "device/ALAssetsLibrary.h"
#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kPhotos = 300;
// Side in pixels of the square a bare decode has to cover. photo.thumbnail() takes no size, so
// changing this moves only the QImageReader side of the comparison.
constexpr int kThumbnail = 150;

// One photo written once and copied: every item decodes the same picture.
QString libraryFolder()
{
    // The folder is declared ahead of `filled` because the initializer below writes into it. Both
    // statics are set up on the first call, so later calls only return the path, and the directory
    // is removed when the program exits.
    static QTemporaryDir folder;
    static const bool filled = [] {
        QImage photo(3264, 2448, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 3264, 2448);
        gradient.setColorAt(0, QColor(0x1c, 0xbf, 0x9b));
        gradient.setColorAt(1, QColor(0x23, 0x18, 0x15));
        painter.fillRect(photo.rect(), gradient);
        // The remainders scatter the blocks yet keep them inside the picture: x ends at 3199 + 60
        // = 3259 at most, y at 2399 + 40 = 2439. For i = 100 the block sits at (100, 500).
        for (int i = 0; i < 200; ++i)
            painter.fillRect(QRect((i * 97) % 3200, (i * 53) % 2400, 60, 40), QColor::fromHsv((i * 37) % 360, 160, 220));
        painter.end();
        const QString first = folder.path() + QStringLiteral("/IMG_0001.JPG");
        photo.save(first, "JPG", 90);
        for (int i = 2; i <= kPhotos; ++i)
            QFile::copy(first, folder.path() + QStringLiteral("/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        return true;
    }();
    Q_UNUSED(filled);
    return folder.path();
}

void BM_LibraryThumbnails(benchmark::State& state)
{
    // The override has to be in place before savedPhotos() is asked for the items. Nothing here
    // takes it back, so it stays set after the benchmark returns.
    AppConfig::shared().setOverride(QString::fromLatin1(PhotoLibrary::kFolderSetting), libraryFolder());
    const QList<ALAsset> photos = PhotoLibraryStore::savedPhotos();
    for (auto _ : state) {
        for (const ALAsset& photo : photos)
            benchmark::DoNotOptimize(photo.thumbnail());
    }
    state.SetItemsProcessed(state.iterations() * photos.size());
}

void BM_ScaledDecodingWithQImageReader(benchmark::State& state)
{
    const QStringList files = QDir(libraryFolder()).entryList(QDir::Files);
    for (auto _ : state) {
        for (const QString& file : files) {
            QImageReader reader(libraryFolder() + u'/' + file);
            // size() gets the dimensions before the pixels are decoded. Expanding keeps the
            // shorter side at 150, so 3264 x 2448 becomes 200 x 150, and the reader can scale
            // while it decodes.
            reader.setScaledSize(reader.size().scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatioByExpanding));
            benchmark::DoNotOptimize(reader.read());
        }
    }
    state.SetItemsProcessed(state.iterations() * files.size());
}

} // namespace

BENCHMARK(BM_LibraryThumbnails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaledDecodingWithQImageReader)->Unit(benchmark::kMillisecond);
