// The one place that makes the fieldwork screens for other features.
#include "routes/FieldworkRoutes.h"

#include "fieldwork/ZQCustomerMapViewController.h"
#include "fieldwork/ZQMyLocationViewController.h"
#include "fieldwork/ZQTraceListViewController.h"
#include "ui/UINavigationController.h"

namespace {

// The lambda runs once, when this constant is initialised, and installs the three routes; the
// returned true only gives the constant a value.
const bool kFieldworkRoutesSet = [] {
    FieldworkRoutes::MakeTraceList::set([](const QString& userID, const QString& title) {
        auto* traces = new ZQTraceListViewController;
        // An empty ID or title is not written, so the screen keeps what it was built with.
        if (!userID.isEmpty())
            traces->userID = userID;
        if (!title.isEmpty())
            traces->setTitle(title);
        return static_cast<UIViewController*>(traces);
    });
    FieldworkRoutes::MakePlaceMap::set([](const std::shared_ptr<ZQLBSLocationModel>& place) {
        auto* map = new ZQCustomerMapViewController;
        map->location = place;
        return static_cast<UIViewController*>(map);
    });
    FieldworkRoutes::OpenPlaceChooser::set(
        [](UINavigationController* navigation, const std::shared_ptr<ZQLBSLocationModel>& current,
           const std::shared_ptr<ZQLBSLocationModel>& customer,
           std::function<void(const std::shared_ptr<ZQLBSLocationModel>& place)> chosen) {
            // Checked before the picker is made, so no picker is left without an owner.
            if (!navigation)
                return;
            auto* picker = new ZQMyLocationViewController;
            // The attached place must be in before the push, because the picker's viewDidLoad
            // reads it to build the first row.
            picker->sendwithCurrentLocation(current, customer, std::move(chosen));
            navigation->pushViewController(picker, true);
        });
    return true;
}();

} // namespace
