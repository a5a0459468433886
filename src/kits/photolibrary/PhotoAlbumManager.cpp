/*
 * Writes an image into the photo library, then files the stored item into an album. saveImage()
 * passes the address it gets back to addAssetURL(), which walks the albums, picks or makes one and
 * looks the item up there. Both work through the single library that assetsLibrary() makes on
 * first use. The caller's completion is copied into each callback, so it outlives the call that
 * brought it.
 */
#include "kits/photolibrary/PhotoAlbumManager.h"

#include <QCoreApplication>
#include <memory>

PhotoAlbumManager::PhotoAlbumManager() = default;

PhotoAlbumManager& PhotoAlbumManager::sharedManager()
{
    // Allocated once and not deleted, so the raw `this` and library pointers held by pending
    // callbacks stay valid until the process ends.
    static PhotoAlbumManager* manager = new PhotoAlbumManager;
    return *manager;
}

ALAssetsLibrary* PhotoAlbumManager::assetsLibrary()
{
    if (!assetsLibrary_)
        assetsLibrary_ = new ALAssetsLibrary(this);
    return assetsLibrary_;
}

void PhotoAlbumManager::saveImage(const QImage& image, int orientation, const std::optional<QString>& albumName,
                                  const Completion& completion)
{
    assetsLibrary()->writeImageToSavedPhotosAlbum(
        image, orientation, [this, albumName, completion](const QUrl& assetURL, const std::optional<Error>& error) {
            if (error) {
                if (completion)
                    completion(std::nullopt, error);
                return;
            }
            // Reached only after a successful write; from here the completion is addAssetURL()'s
            // to call.
            addAssetURL(assetURL, albumName, completion);
        });
}

void PhotoAlbumManager::addAssetURL(const QUrl& assetURL, const std::optional<QString>& albumName,
                                    const Completion& completion)
{
    ALAssetsLibrary* library = assetsLibrary();
    auto finish = [completion](const std::optional<ALAsset>& asset, const std::optional<Error>& error) {
        if (completion)
            completion(asset, error);
    };
    // Set once an album has been chosen (or made): later reports, the closing
    // one after a stop included, do nothing, so the completion runs once.
    auto found = std::make_shared<bool>(false);
    library->enumerateGroupsWithTypes(
        ALAssetsGroup::TypeAll,
        [library, assetURL, albumName, finish, found](const ALAssetsGroupRef& group, bool* stop) {
            if (*found)
                return;
            // Without an album name the first report matches, even a null group: the item is then
            // looked up and reported but added to no album. With a name, a null or unnamed group
            // does not match.
            const bool matches = !albumName || (group && group->name() && *group->name() == *albumName);
            if (matches) {
                *found = true;
                *stop = true;
                library->assetForURL(
                    assetURL,
                    [group, finish](const std::optional<ALAsset>& asset) {
                        if (asset && group)
                            group->addAsset(*asset);   // an album that refuses still reports the photo
                        finish(asset, std::nullopt);
                    },
                    [finish](const Error& error) { finish(std::nullopt, error); });
                return;
            }
            // A group with another name lets the walk go on. Only a null group gets past this,
            // meaning no album had the name. `albumName` holds a value here, since an absent one
            // has matched above.
            if (group)
                return;
            *found = true;
            library->addAssetsGroupAlbumWithName(
                *albumName,
                [library, assetURL, finish](const ALAssetsGroupRef& created) {
                    // The item is looked up only after the album exists, so a failure to make the
                    // album reports its error without a lookup.
                    library->assetForURL(
                        assetURL,
                        [created, finish](const std::optional<ALAsset>& asset) {
                            if (asset)
                                created->addAsset(*asset);
                            finish(asset, std::nullopt);
                        },
                        [finish](const Error& error) { finish(std::nullopt, error); });
                },
                [finish](const Error& error) { finish(std::nullopt, error); });
        },
        [finish](const Error& error) { finish(std::nullopt, error); });
}
