#include "routes/CrmRoutes.h"

#include "crm/ZQLifecycleViewController.h"
#include "crm/ZQTypeChooseViewController.h"
#include "crm/ZQWebViewController.h"
#include "ui/ResourceRegistry.h"

namespace {

const bool kCrmRoutesSet = [] {
    CrmRoutes::ShowTypeChooser::set([](UIViewController* host, quint64 objType, const QString& currentType,
                                       CrmRoutes::TypeChosen chosen) -> UIViewController* {
        return ZQTypeChooseViewController::showIn(host, objType, currentType, std::move(chosen));
    });
    CrmRoutes::MakeWebPage::set([](const QString& title, const QString& address, bool isMe) -> UIViewController* {
        auto* page = qobject_cast<ZQWebViewController*>(
            ResourceRegistry::shared().instantiateScreen(QString::fromLatin1(ZQWebViewController::kResourceName)));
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
            lifecycle->setSubModel(scope);
            return lifecycle;
        });
    return true;
}();

} // namespace
