#pragma once

#include "records/ZQDRInfoResult.h"
#include "routes/Route.h"

#include <QString>
#include <functional>
#include <memory>

class UINavigationController;
class UIViewController;

// The fieldwork screens as other features open them.
namespace FieldworkRoutes {

// The trace list of `userID` (the signed-in user's own when empty), titled
// `title` when one is given; the opener places it.
struct MakeTraceList : Route<MakeTraceList, UIViewController*(const QString& userID, const QString& title)> {
    static constexpr const char* kName = "FieldworkRoutes::makeTraceList";
};
inline UIViewController* makeTraceList(const QString& userID = {}, const QString& title = {})
{
    return MakeTraceList::call(userID, title);
}

// The map of the single place `place`; the opener places it.
struct MakePlaceMap : Route<MakePlaceMap, UIViewController*(const std::shared_ptr<ZQLBSLocationModel>& place)> {
    static constexpr const char* kName = "FieldworkRoutes::makePlaceMap";
};
inline UIViewController* makePlaceMap(const std::shared_ptr<ZQLBSLocationModel>& place)
{
    return MakePlaceMap::call(place);
}

// Pushes (animated) "所在位置", the chooser of the place a record is written
// at, onto `navigation`: `current` is the place attached now and `customer`
// the record's customer's location (either may be null); `chosen` gets the
// chosen place (going back gives nothing).
struct OpenPlaceChooser
    : Route<OpenPlaceChooser,
            void(UINavigationController* navigation, const std::shared_ptr<ZQLBSLocationModel>& current,
                 const std::shared_ptr<ZQLBSLocationModel>& customer,
                 std::function<void(const std::shared_ptr<ZQLBSLocationModel>& place)> chosen)> {
    static constexpr const char* kName = "FieldworkRoutes::openPlaceChooser";
};
inline void openPlaceChooser(UINavigationController* navigation, const std::shared_ptr<ZQLBSLocationModel>& current,
                             const std::shared_ptr<ZQLBSLocationModel>& customer,
                             std::function<void(const std::shared_ptr<ZQLBSLocationModel>& place)> chosen)
{
    OpenPlaceChooser::call(navigation, current, customer, std::move(chosen));
}

} // namespace FieldworkRoutes
