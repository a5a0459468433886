#pragma once

#include "records/CrmObject.h"
#include "routes/Route.h"
#include "sdk/MapAnnotation.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;
class UIViewController;
class ZQCustomerRequestModel;
class ZQFrontPageParamSubModel;

// The customer screens that other features open: the customer list, the
// customer form, a customer's portrait and the places around the user. Each
// route hands back the screen for the opener to place; null only when the
// screen could not be made.
namespace CustomerRoutes {

// The customer list: every customer in reach, mine, those of `ownerId`
// (ListScope::OfUser) or those of the life-cycle kind `cycleType`
// (ListScope::Lifecycle), narrowed to `sub` when set.
struct MakeCustomerList
    : Route<MakeCustomerList, UIViewController*(ListScope scope, const QString& ownerId, const QString& cycleType,
                                                const std::shared_ptr<ZQFrontPageParamSubModel>& sub)> {
    static constexpr const char* kName = "CustomerRoutes::makeCustomerList";
};
inline UIViewController* makeCustomerList(ListScope scope, const QString& ownerId = QString(),
                                          const QString& cycleType = QString(),
                                          const std::shared_ptr<ZQFrontPageParamSubModel>& sub = nullptr)
{
    return MakeCustomerList::call(scope, ownerId, cycleType, sub);
}

// What the customer form opens as: a new customer, an edit, a customer's
// details with an edit button, or read-only details.
enum class CustomerFormMode { Create, Edit, Details, ReadOnly };
// The customer form in `mode` over a copy of `customer`; a save hands the
// saved customer to `saved`. `backToOpener`: after the save back to the
// opener, not on. The form cannot be swiped away.
using OnCustomerSaved = std::function<void(const std::shared_ptr<ZQCustomerRequestModel>& customer)>;
struct MakeCustomerForm
    : Route<MakeCustomerForm, UIViewController*(CustomerFormMode mode,
                                                const std::shared_ptr<ZQCustomerRequestModel>& customer,
                                                OnCustomerSaved saved, bool backToOpener)> {
    static constexpr const char* kName = "CustomerRoutes::makeCustomerForm";
};
inline UIViewController* makeCustomerForm(CustomerFormMode mode,
                                          const std::shared_ptr<ZQCustomerRequestModel>& customer,
                                          OnCustomerSaved saved, bool backToOpener = false)
{
    return MakeCustomerForm::call(mode, customer, std::move(saved), backToOpener);
}

// The portrait of customer `customerId`; `customer` is its id and name.
struct MakeCustomerPortrait
    : Route<MakeCustomerPortrait, UIViewController*(const QString& customerId, const CustomerRef& customer)> {
    static constexpr const char* kName = "CustomerRoutes::makeCustomerPortrait";
};
inline UIViewController* makeCustomerPortrait(const QString& customerId, const CustomerRef& customer)
{
    return MakeCustomerPortrait::call(customerId, customer);
}

// The places around the user's position `pin` (the user's own pin of the
// maps).
struct MakeNearbyPlaces
    : Route<MakeNearbyPlaces, UIViewController*(const MapAnnotationPtr& pin)> {
    static constexpr const char* kName = "CustomerRoutes::makeNearbyPlaces";
};
inline UIViewController* makeNearbyPlaces(const MapAnnotationPtr& pin)
{
    return MakeNearbyPlaces::call(pin);
}

} // namespace CustomerRoutes
