/*
 * Fills three CrmRoutes entries with functions that show the type chooser or build the web page
 * and the lifecycle list. Callers thus reach these screens through the routes header alone,
 * without including the controllers.
 */
#include "routes/CrmRoutes.h"

#include "crm/ZQLifecycleViewController.h"
#include "crm/ZQTypeChooseViewController.h"
#include "crm/ZQWebViewController.h"
#include "kits/scopelist/ScopeMenu.h"
#include "ui/ResourceRegistry.h"

namespace {

// The drop-down's own codes, which it also asks the counts by.
quint64 typeChooserCode(ScopeMenuKind kind)
{
    switch (kind) {
    case ScopeMenuKind::Customers:
        return 0;
    case ScopeMenuKind::Deals:
        return 1;
    case ScopeMenuKind::Contacts:
        return 2;
    case ScopeMenuKind::Briefings:
        return 3;
    case ScopeMenuKind::Departments:
        return 4;
    }
    // Reached only by a value outside the listed kinds, which then gets the same code as
    // customers.
    return 0;
}

// The constant exists for its initialiser, which registers the routes during static
// initialisation.
const bool kCrmRoutesSet = [] {
    CrmRoutes::ShowTypeChooser::set([](UIViewController* host, ScopeMenuKind kind, const QString& currentType,
                                       CrmRoutes::TypeChosen chosen) -> UIViewController* {
        return ZQTypeChooseViewController::showIn(host, typeChooserCode(kind), ScopeMenu::nounOfKind(kind),
                                                  currentType, std::move(chosen));
    });
    CrmRoutes::MakeWebPage::set([](const QString& title, const QString& address, bool isMe) -> UIViewController* {
        auto* page = ResourceRegistry::shared().make<ZQWebViewController>();
        // The registry may give no page; the caller then receives null and must check for it.
        if (!page)
            return nullptr;
        page->setShowTitle(title);
        page->setShowURL(address);
        page->setIsMe(isMe);
        return page;
    });
    CrmRoutes::MakeLifecycleList::set(
        [](const std::shared_ptr<ZQFrontPageParamSubModel>& scope) -> UIViewController* {
            auto* lifecycle = ResourceRegistry::shared().make<ZQLifecycleViewController>();
            if (!lifecycle)
                return nullptr;
            // The scope is set before the caller gets the screen.
            lifecycle->setSubModel(scope);
            return lifecycle;
        });
    return true;
}();

} // namespace
