#pragma once

#include "device/ALAssetsLibrary.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

class ALAssetsLibrary;

// Saves photos into the library and files them into a named album, making
// the album when the library has none of that name. One shared instance
// whose library lives as long as the process, so a save finishes even when
// the screen that asked for it is gone. Main thread.
class PhotoAlbumManager final : public QObject {
    Q_OBJECT
public:
    // The stored item or the library's error; neither when the lookup of
    // the stored item found nothing. Called at most once per request.
    using Completion = std::function<void(const std::optional<ALAsset>& asset, const std::optional<Error>& error)>;

    static PhotoAlbumManager& sharedManager();

    // `albumName` absent: the first album met (or none) receives the photo.
    void saveImage(const QImage& image, int orientation, const std::optional<QString>& albumName,
                   const Completion& completion);
    void addAssetURL(const QUrl& assetURL, const std::optional<QString>& albumName, const Completion& completion);

    ALAssetsLibrary* assetsLibrary();

private:
    PhotoAlbumManager();
    ALAssetsLibrary* assetsLibrary_ = nullptr;
};
