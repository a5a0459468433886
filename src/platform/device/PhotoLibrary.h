#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// One picture of the photo library.
struct PhotoAsset {
    // Stable across runs: derived from the file's name inside the library.
    QString identifier;
    // The file's extension as the library spells it: in capitals ("JPG", "PNG").
    QString extension;
    QString path;

    // "assets-library://asset/asset.<EXT>?id=<identifier>&ext=<EXT>".
    QUrl referenceURL() const;
    // The picture; a null image when the file cannot be read any more.
    QImage image() const;
};

// The device's photo library over a folder of pictures: the setting
// CRM_PHOTO_LIBRARY_FOLDER, or the user's pictures folder when it is not
// set. Its items are the picture files directly inside the folder (by
// name); a missing folder is an empty library. Main thread.
class PhotoLibrary final {
public:
    PhotoLibrary() = delete;

    static QString folder();
    static QList<PhotoAsset> assets();
    // The item a reference address names; none when it names no item of the library.
    static std::optional<PhotoAsset> assetForURL(const QUrl& referenceURL);
    // True for a file name whose extension is a picture type the library lists.
    static bool isPictureFile(const QString& fileName);
    // The picture files directly inside `folder`, as paths sorted by name.
    static QStringList pictureFilesIn(const QString& folder);

    // An item's reference address: "assets-library://asset/asset.<EXT>?id=<ID>&ext=<EXT>".
    static QUrl referenceURLFor(const QString& identifier, const QString& extension);

    static constexpr const char* kFolderSetting = "CRM_PHOTO_LIBRARY_FOLDER";
};
