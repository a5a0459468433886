// The message centre's web page as other features reach it.
#include "routes/WebPageRoutes.h"

#include "im/centre/UIWebViewController.h"
#include "ui/ResourceRegistry.h"

namespace {

// The registry builds the page from the two names in the header; the result may be null, so both
// makers below test it first.
UIWebViewController* makePage()
{
    return ResourceRegistry::shared().make<UIWebViewController>(QString::fromLatin1(UIWebViewController::kStoryboard),
                                                                QString::fromLatin1(UIWebViewController::kIdentifier));
}

// The value itself carries nothing. Initialising it runs the lambda, which registers both makers
// while this unit's statics are set up, so no caller has to invoke anything here.
const bool kWebPageRoutesSet = [] {
    WebPageRoutes::MakeBrowserPage::set([](const QString& address) -> UIViewController* {
        UIWebViewController* page = makePage();
        if (page)
            page->setUrl(address);
        return page;
    });
    WebPageRoutes::MakeBundledPage::set(
        [](const QString& htmlName, const QString& title, bool hideToolbar) -> UIViewController* {
            UIWebViewController* page = makePage();
            if (!page)
                return nullptr;
            page->htmlName = htmlName;
            page->showTitle = title;
            page->hideToolbar = hideToolbar;
            return page;
        });
    return true;
}();

} // namespace
