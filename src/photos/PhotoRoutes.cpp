/*
 * Connects the two photo pickers to the routes through which other code opens them. While the
 * program's static objects are initialised, two factories are registered. A factory builds a
 * picker, sets its options and attaches an adapter that turns the picker's delegate calls into the
 * opener's callbacks.
 */
#include "routes/PhotoRoutes.h"

#include "photos/GXImagePickerController.h"
#include "photos/QMImagePickerController.h"

namespace {

// The chat picker's answers handed to its opener; lives as long as the picker.
class AlbumListAnswers final : public QObject, public GXImagePickerControllerDelegate {
public:
    AlbumListAnswers(GXImagePickerController* picker, PhotoRoutes::AlbumPicked picked,
                     PhotoRoutes::PickerCancelled cancelled)
        : QObject(picker), picked_(std::move(picked)), cancelled_(std::move(cancelled))
    {
    }
    // The overload for a single item is not overridden, so this adapter needs the multiple
    // selection that the factory switches on.
    void imagePickerController(GXImagePickerController* picker, const QList<ALAsset>& assets) override
    {
        // Either callback may be empty, and calling an empty std::function would throw.
        if (picked_)
            picked_(picker, assets);
    }
    void imagePickerControllerDidCancel(GXImagePickerController* picker) override
    {
        if (cancelled_)
            cancelled_(picker);
    }

private:
    PhotoRoutes::AlbumPicked picked_;
    PhotoRoutes::PickerCancelled cancelled_;
};

// The record picker's answers handed to its opener; lives as long as the picker.
class PhotoGridAnswers final : public QObject, public QMImagePickerControllerDelegate {
public:
    PhotoGridAnswers(QMImagePickerController* picker, PhotoRoutes::PhotosPicked picked,
                     std::function<void()> cancelled)
        : QObject(picker), picked_(std::move(picked)), cancelled_(std::move(cancelled))
    {
    }
    // Reduces the chosen entries to their photo addresses, in the order given; the album fields
    // and the flag are dropped.
    void imagePickerController(QMImagePickerController*, const QList<QMAssets>& assets, bool) override
    {
        QList<QUrl> photos;
        for (const QMAssets& asset : assets)
            photos.append(asset.assetPropertyURL);
        if (picked_)
            picked_(photos);
    }
    void imagePickerControllerDidCancel(QMImagePickerController*) override
    {
        if (cancelled_)
            cancelled_();
    }

private:
    PhotoRoutes::PhotosPicked picked_;
    std::function<void()> cancelled_;
};

// The constant exists for its initialiser, which does the registering. A route called from another
// static initialiser might run before it, as the order between source files is not fixed.
const bool kPhotoRoutesSet = [] {
    PhotoRoutes::MakeAlbumListPicker::set([](const PhotoRoutes::PickerOptions& options,
                                             PhotoRoutes::AlbumPicked picked,
                                             PhotoRoutes::PickerCancelled cancelled) -> UIViewController* {
        auto* picker = new GXImagePickerController;
        // Parenting the adapter to the picker is what frees it: the picker's delegate reference
        // does not own it.
        picker->setDelegate(new AlbumListAnswers(picker, std::move(picked), std::move(cancelled)));
        picker->setAllowsMultipleSelection(true);
        picker->setFilterType(options.filterType);
        picker->setMinimumNumberOfSelection(options.minimum);
        picker->setMaximumNumberOfSelection(options.maximum);
        // The picker is returned without a parent, so the opener has to take charge of it.
        return picker;
    });
    PhotoRoutes::MakePhotoGridPicker::set([](const PhotoRoutes::PickerOptions& options,
                                             PhotoRoutes::PhotosPicked picked,
                                             std::function<void()> cancelled) -> UIViewController* {
        auto* picker = new QMImagePickerController();
        picker->setDelegate(new PhotoGridAnswers(picker, std::move(picked), std::move(cancelled)));
        picker->setShowsCancelButton(true);
        picker->setAllowsMultipleSelection(true);
        picker->setFilterType(options.filterType);
        picker->setMinimumNumberOfSelection(options.minimum);
        picker->setMaximumNumberOfSelection(options.maximum);
        return picker;
    });
    return true;
}();

} // namespace
