#pragma once

#include "routes/Route.h"

#include <QString>

class UIViewController;

// The message centre's pages that other features open: the in-app web page.
namespace WebPageRoutes {

// Makes the in-app web page showing `address`; the opener places it.
struct MakeBrowserPage : Route<MakeBrowserPage, UIViewController*(const QString& address)> {
    static constexpr const char* kName = "WebPageRoutes::makeBrowserPage";
};
inline UIViewController* makeBrowserPage(const QString& address)
{
    return MakeBrowserPage::call(address);
}

// Makes the in-app web page showing the bundled page `htmlName` under
// `title`, without its browsing toolbar when `hideToolbar`.
struct MakeBundledPage
    : Route<MakeBundledPage,
            UIViewController*(const QString& htmlName, const QString& title, bool hideToolbar)> {
    static constexpr const char* kName = "WebPageRoutes::makeBundledPage";
};
inline UIViewController* makeBundledPage(const QString& htmlName, const QString& title,
                                         bool hideToolbar)
{
    return MakeBundledPage::call(htmlName, title, hideToolbar);
}

} // namespace WebPageRoutes
