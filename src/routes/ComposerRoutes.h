#pragma once

#include "routes/Route.h"
#include "toolkit/bars/MessageInputBar.h"

#include <QString>
#include <QStringList>

class UIViewController;

// The chat's input bar, its picture browser and its position viewer.
namespace ComposerRoutes {

// Makes the input bar under a chat; the chat binds it.
struct MakeMessageToolbar : Route<MakeMessageToolbar, MessageInputBar*()> {
    static constexpr const char* kName = "ComposerRoutes::makeMessageToolbar";
};
inline MessageInputBar* makeMessageToolbar()
{
    return MakeMessageToolbar::call();
}

// Makes the full-screen browser of the pictures at `addresses`; the opener
// presents it.
struct MakePictureBrowser
    : Route<MakePictureBrowser, UIViewController*(const QStringList& addresses)> {
    static constexpr const char* kName = "ComposerRoutes::makePictureBrowser";
};
inline UIViewController* makePictureBrowser(const QStringList& addresses)
{
    return MakePictureBrowser::call(addresses);
}

// Makes the map showing a sent position; the opener places it.
struct MakePositionViewer
    : Route<MakePositionViewer, UIViewController*(const QString& latitude, const QString& longitude,
                                                  const QString& address, double zoomLevel)> {
    static constexpr const char* kName = "ComposerRoutes::makePositionViewer";
};
inline UIViewController* makePositionViewer(const QString& latitude, const QString& longitude,
                                            const QString& address, double zoomLevel)
{
    return MakePositionViewer::call(latitude, longitude, address, zoomLevel);
}

} // namespace ComposerRoutes
