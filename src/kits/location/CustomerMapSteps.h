#pragma once

#include "sdk/MapAnnotation.h"
#include "sdk/MapGeometry.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class LocationService;
class LocationServiceDelegate;
class MapAnnotationView;
class MapView;
class QObject;
class UIButton;
class UIImageView;
class UINavigationController;
class UIView;
class ZQCheckTool;
class ZQCustomerAnnotation;
class ZQCustomerDetailMenu;
class ZQCustomerDetailMenuDelegate;
class ZQCustomerModel;
class ZQCustomerRequestModel;
class ZQMyLocationAnnotation;

// What the maps of customers around the user have in common: the work map
// and the customer list's map show the same buttons, pins and customer card
// and open the same screens from them.
namespace CustomerMapSteps {

// The check-in button (bottom right), the locate button (bottom left, 38
// points square) and the locating frames inside it, added to `into` with
// their bottoms `bottomMargin` above `bottom`.
struct Buttons {
    UIButton* checkIn = nullptr;
    UIButton* locate = nullptr;
    UIImageView* locating = nullptr;
};
Buttons addButtons(UIView* into, double width, double bottom, double bottomMargin, std::function<void()> checkIn,
                   std::function<void()> locate);
// The 20 frames "btn_img_24_a00%02d" turning once in 3 seconds, until stopped.
void startLocating(UIImageView* locating);
void stopLocating(UIImageView* locating);

// The coordinate of a customer whose latitude and longitude both read as numbers.
std::optional<MapCoordinate> coordinateOf(const ZQCustomerModel& customer);
// A pin for the customer, none without a coordinate.
std::shared_ptr<ZQCustomerAnnotation> pinFor(const std::shared_ptr<ZQCustomerRequestModel>& customer);
// The pins of the customer rows that have coordinates, in row order.
QList<std::shared_ptr<ZQCustomerAnnotation>> pinsFor(const QVariantList& rows);
QList<MapAnnotationPtr> annotationsOf(const QList<std::shared_ptr<ZQCustomerAnnotation>>& pins);
// The self-closing notice of a scope without customers.
void showNoCustomersNotice();

// The pin views: the user's own pin (its callout opened once placed when
// `openCallout`, and closed again while the pin has no name yet) and the
// customers' pins; null for any other annotation.
MapAnnotationView* viewForAnnotation(MapView* map, const MapAnnotationPtr& annotation, bool openCallout,
                                     QObject* context);
// A tapped customer pin: the map centres on it and its card shows over
// `in`, reporting to `delegate`; the pin is unselected so that the next tap
// reports again. Null when the view is no customer pin's.
ZQCustomerDetailMenu* showCard(MapView* map, MapAnnotationView* view, ZQCustomerDetailMenuDelegate* delegate,
                               UIView* in);

// The location service taken for `holder`: its delegate, started.
LocationService* takeLocationService(LocationServiceDelegate* holder);
// Given back by its holder only: stopped and without delegate.
void releaseLocationService(LocationService* service, LocationServiceDelegate* holder);

// A new check-in unless `running` still runs (then nothing starts and
// false is returned). Without a known position (`located` false) the
// check-in takes its own fix; otherwise it signs at the pin.
bool startCheckIn(QObject* owner, QPointer<ZQCheckTool>& running, const std::shared_ptr<ZQCustomerModel>& customer,
                  bool located, const std::shared_ptr<ZQMyLocationAnnotation>& pin, std::function<void()> done);

// --- Screens the card and the pins open.
void pushDetail(UINavigationController* navigation, const QString& customerID);
// Card button 0 the customer's contacts, 1 its deals; false for other tags.
bool pushCardScreen(UINavigationController* navigation, const ZQCustomerModel& customer, int tag);
void pushTraceList(UINavigationController* navigation);
// The places around the pin.
void pushNearby(UINavigationController* navigation, const std::shared_ptr<ZQMyLocationAnnotation>& pin);

} // namespace CustomerMapSteps
