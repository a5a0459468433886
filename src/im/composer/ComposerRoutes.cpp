// The chat's input bar, picture browser and position viewer as the chat reaches them.
#include "routes/ComposerRoutes.h"

#include "im/composer/BigImageShowScrollViewController.h"
#include "im/composer/MyLocationInfoViewController.h"
#include "im/composer/UIMessageDialogToolbar.h"

namespace {

// The lambda runs during static initialisation and stores the three factories, so callers can make
// these objects through ComposerRoutes without their headers. The returned true only gives the
// constant a value.
const bool kComposerRoutesSet = [] {
    ComposerRoutes::MakeMessageToolbar::set([]() -> MessageInputBar* { return new UIMessageDialogToolbar; });
    ComposerRoutes::MakePictureBrowser::set([](const QStringList& addresses) -> UIViewController* {
        // The browser's items: dictionaries with the address under "avatar".
        QVariantList items;
        items.reserve(addresses.size());
        // Order and duplicates are kept, and an empty list gives a browser without items.
        for (const QString& address : addresses)
            items.append(QVariantMap{{QStringLiteral("avatar"), address}});
        // Made without a parent, so the caller has to see to its lifetime.
        auto* browser = new BigImageShowScrollViewController;
        browser->setItems(items);
        return browser;
    });
    ComposerRoutes::MakePositionViewer::set([](const QString& latitude, const QString& longitude,
                                               const QString& address,
                                               double zoomLevel) -> UIViewController* {
        // The coordinates stay text as they came; nothing here checks or converts them.
        auto* map = new MyLocationInfoViewController;
        map->myLat = latitude;
        map->myLon = longitude;
        map->address = address;
        map->zoomLevel = zoomLevel;
        return map;
    });
    return true;
}();

} // namespace
