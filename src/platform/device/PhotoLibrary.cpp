/*
 * Presents a folder of picture files as a photo library. Listing the folder gives paths, each path
 * becomes an asset with an identifier computed from its file name, and a reference URL carries
 * that identifier so the asset can be found again later. Nothing is cached: each listing or lookup
 * reads the folder anew.
 */
#include "device/PhotoLibrary.h"

#include "foundation/AppConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrlQuery>
#include <QUuid>

namespace {

// The name space of the items' identifiers, so that the same file name
// gives the same identifier in every run.
const QUuid kAssetNamespace(QStringLiteral("{6b0f3c52-8d3e-4a57-9a43-5f0e0c1d2b7e}"));

// Kept in lower case, because isPictureFile() lowers a suffix before looking it up here.
const QStringList kPictureExtensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("gif"), QStringLiteral("bmp")};

PhotoAsset assetForFile(const QFileInfo& file)
{
    PhotoAsset asset;
    // A version 5 UUID is a hash of the name space and the name. As only the file name goes in,
    // moving the whole folder keeps the identifiers, while renaming a file changes its own.
    asset.identifier =
        QUuid::createUuidV5(kAssetNamespace, file.fileName()).toString(QUuid::WithoutBraces).toUpper();
    asset.extension = file.suffix().toUpper();
    asset.path = file.absoluteFilePath();
    return asset;
}

} // namespace

QUrl PhotoLibrary::referenceURLFor(const QString& identifier, const QString& extension)
{
    QUrl url(QStringLiteral("assets-library://asset/asset.") + extension);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), identifier);
    query.addQueryItem(QStringLiteral("ext"), extension);
    url.setQuery(query);
    return url;
}

QUrl PhotoAsset::referenceURL() const
{
    return PhotoLibrary::referenceURLFor(identifier, extension);
}

QImage PhotoAsset::image() const
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so that a photo taken with the camera turned is
    // returned upright.
    reader.setAutoTransform(true);
    return reader.read();
}

QString PhotoLibrary::folder()
{
    const QString configured = AppConfig::shared().value(QString::fromLatin1(kFolderSetting));
    return configured.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : configured;
}

QList<PhotoAsset> PhotoLibrary::assets()
{
    QList<PhotoAsset> result;
    for (const QString& path : pictureFilesIn(folder()))
        result.append(assetForFile(QFileInfo(path)));
    return result;
}

std::optional<PhotoAsset> PhotoLibrary::assetForURL(const QUrl& referenceURL)
{
    if (referenceURL.scheme() != QLatin1String("assets-library"))
        return std::nullopt;
    // Only the id decides the match; the URL's extension is not compared. A URL without an id
    // gives an empty text, which equals no asset's identifier.
    const QString identifier = QUrlQuery(referenceURL).queryItemValue(QStringLiteral("id"));
    for (const PhotoAsset& asset : assets()) {
        if (asset.identifier == identifier)
            return asset;
    }
    return std::nullopt;
}

bool PhotoLibrary::isPictureFile(const QString& fileName)
{
    // The suffix is what follows the last dot, so "trip.1.JPG" gives "jpg" and is accepted, while
    // a name without a dot is refused.
    return kPictureExtensions.contains(QFileInfo(fileName).suffix().toLower());
}

QStringList PhotoLibrary::pictureFilesIn(const QString& folder)
{
    QStringList result;
    // QDir takes an empty path as the current directory, whose pictures would otherwise be listed.
    if (folder.isEmpty())
        return result;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        if (isPictureFile(file.fileName()))
            result.append(file.absoluteFilePath());
    }
    return result;
}
