#pragma once

#include "device/ALAssetsLibrary.h"
#include "routes/Route.h"

#include <QList>
#include <QUrl>

#include <functional>

class UIViewController;

// The photo pickers other features open. A picker never closes itself: its
// opener presents the returned screen and dismisses it when it answers.
namespace PhotoRoutes {

// What a picker lets the user tick: the kind of items (0 all, 1 photos,
// 2 videos) and how many.
struct PickerOptions {
    unsigned filterType = 0;
    unsigned minimum = 0;
    unsigned maximum = 0;
};

// The chat's picker: the library's albums as a list, each opening a grid
// where items are ticked under one shared limit (a maximum below the minimum
// is no limit). `picked` gets the picker and the ticked items, each once;
// `cancelled` the picker. The opener presents it in a navigation.
using AlbumPicked = std::function<void(UIViewController* picker, const QList<ALAsset>& assets)>;
using PickerCancelled = std::function<void(UIViewController* picker)>;
struct MakeAlbumListPicker : Route<MakeAlbumListPicker, UIViewController*(const PickerOptions& options,
                                                                          AlbumPicked picked,
                                                                          PickerCancelled cancelled)> {
    static constexpr const char* kName = "PhotoRoutes::makeAlbumListPicker";
};
inline UIViewController* makeAlbumListPicker(const PickerOptions& options, AlbumPicked picked,
                                             PickerCancelled cancelled)
{
    return MakeAlbumListPicker::call(options, std::move(picked), std::move(cancelled));
}

// The record writer's picker: one album's grid at a time with a cancel
// button, a preview and "下一步(n)". `picked` gets the addresses of the chosen
// photos in the order they were chosen; `cancelled` the cancel button. The
// opener presents it in a navigation.
using PhotosPicked = std::function<void(const QList<QUrl>& photos)>;
struct MakePhotoGridPicker : Route<MakePhotoGridPicker, UIViewController*(const PickerOptions& options,
                                                                          PhotosPicked picked,
                                                                          std::function<void()> cancelled)> {
    static constexpr const char* kName = "PhotoRoutes::makePhotoGridPicker";
};
inline UIViewController* makePhotoGridPicker(const PickerOptions& options, PhotosPicked picked,
                                             std::function<void()> cancelled)
{
    return MakePhotoGridPicker::call(options, std::move(picked), std::move(cancelled));
}

} // namespace PhotoRoutes
