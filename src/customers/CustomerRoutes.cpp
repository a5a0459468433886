// The customer screens as other features open them: the one place that makes
// them for another feature and sets their inputs.
#include "routes/CustomerRoutes.h"

#include "customers/ZQCustomerListViewController.h"
#include "customers/ZQCustomerPortraitViewController.h"
#include "customers/ZQCustomerViewController.h"
#include "customers/ZQSurroundViewController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "ui/ResourceRegistry.h"

namespace {

const bool kCustomerRoutesSet = [] {
    CustomerRoutes::MakeCustomerList::set(
        [](quint64 mode, const QString& ownerId, const QString& cycleType,
           const std::shared_ptr<ZQFrontPageParamSubModel>& sub) -> UIViewController* {
            auto* list = new ZQCustomerListViewController;
            list->iCustomerType = mode;
            list->ID = ownerId;
            list->cycleType = cycleType;
            list->selectSub = sub;
            return list;
        });
    CustomerRoutes::MakeCustomerForm::set([](quint64 mode, const std::shared_ptr<ZQCustomerRequestModel>& customer,
                                             CustomerRoutes::CustomerSaved saved, bool backToOpener) -> UIViewController* {
        auto* form = ResourceRegistry::shared().make<ZQCustomerViewController>();
        if (!form)
            return nullptr;
        form->setCanNotSlideToPop(true);
        form->setShowMode(mode, customer, std::move(saved));
        form->isNotJumpNext = backToOpener;
        return form;
    });
    CustomerRoutes::MakeCustomerPortrait::set([](const QString& customerId, const QVariantMap& customer) -> UIViewController* {
        auto* portrait = ResourceRegistry::shared().make<ZQCustomerPortraitViewController>();
        if (!portrait)
            return nullptr;
        portrait->iObjId = customerId;
        portrait->iCustomerDic = customer;
        return portrait;
    });
    CustomerRoutes::MakeNearbyPlaces::set(
        [](const std::shared_ptr<ZQMyLocationAnnotation>& pin) -> UIViewController* {
            auto* nearby = new ZQSurroundViewController;
            nearby->myLocationAnnotation = pin;
            return nearby;
        });
    return true;
}();

} // namespace
