// The customer screens as other features open them: the one place that makes
// them for another feature and sets their inputs.
#include "routes/CustomerRoutes.h"

#include "customers/ZQCustomerListViewController.h"
#include "customers/ZQCustomerPortraitViewController.h"
#include "customers/ZQCustomerViewController.h"
#include "customers/ZQSurroundViewController.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "ui/ResourceRegistry.h"

namespace {

// The customer list's own code of a scope.
quint64 customerListType(ListScope scope)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a new scope. All, and any value outside the enum, ends at 0.
    switch (scope) {
    case ListScope::All:
        break;
    case ListScope::Mine:
        return 1;
    case ListScope::OfUser:
        return 2;
    case ListScope::Lifecycle:
        return 3;
    }
    return 0;
}

// The customer form's own code of a mode.
quint64 customerFormCode(CustomerRoutes::CustomerFormMode mode)
{
    // The form takes plain numbers, so this mapping must stay in step with what setShowMode
    // expects. A value outside the enum falls through to 0, the same code as Create.
    switch (mode) {
    case CustomerRoutes::CustomerFormMode::Create:
        return 0;
    case CustomerRoutes::CustomerFormMode::Edit:
        return 1;
    case CustomerRoutes::CustomerFormMode::Details:
        return 2;
    case CustomerRoutes::CustomerFormMode::ReadOnly:
        return 3;
    }
    return 0;
}

// The lambda is called on the spot, so the four makers are installed during static initialisation;
// the bool exists only to give that call a place to run.
const bool kCustomerRoutesSet = [] {
    CustomerRoutes::MakeCustomerList::set(
        [](ListScope scope, const QString& ownerId, const QString& cycleType,
           const std::shared_ptr<ZQFrontPageParamSubModel>& sub) -> UIViewController* {
            // Made without a parent, so whoever receives the pointer has to take care of its
            // lifetime.
            auto* list = new ZQCustomerListViewController;
            list->iCustomerType = customerListType(scope);
            list->ID = ownerId;
            list->cycleType = cycleType;
            list->selectSub = sub;
            return list;
        });
    CustomerRoutes::MakeCustomerForm::set([](CustomerRoutes::CustomerFormMode mode,
                                             const std::shared_ptr<ZQCustomerRequestModel>& customer,
                                             CustomerRoutes::OnCustomerSaved saved, bool backToOpener) -> UIViewController* {
        auto* form = ResourceRegistry::shared().make<ZQCustomerViewController>();
        // The registry can yield no form; the null goes on to the caller, which must check before
        // pushing.
        if (!form)
            return nullptr;
        form->setCanNotSlideToPop(true);
        // The callback is moved because this is its last use; don't read saved below this line.
        form->setShowMode(customerFormCode(mode), customer, std::move(saved));
        form->isNotJumpNext = backToOpener;
        return form;
    });
    CustomerRoutes::MakeCustomerPortrait::set([](const QString& customerId, const CustomerRef& customer) -> UIViewController* {
        auto* portrait = ResourceRegistry::shared().make<ZQCustomerPortraitViewController>();
        if (!portrait)
            return nullptr;
        portrait->iObjId = customerId;
        portrait->iCustomerDic = customer.toIdName();
        return portrait;
    });
    CustomerRoutes::MakeNearbyPlaces::set(
        [](const MapAnnotationPtr& pin) -> UIViewController* {
            auto* nearby = new ZQSurroundViewController;
            // A pin of another annotation type, or a null one, becomes null here; otherwise the
            // screen shares ownership of the caller's pin.
            nearby->myLocationAnnotation = std::dynamic_pointer_cast<ZQMyLocationAnnotation>(pin);
            return nearby;
        });
    return true;
}();

} // namespace
