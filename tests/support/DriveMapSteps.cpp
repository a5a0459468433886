// Steps of crm-drive for the maps: tap a pin by its customer's name (or the
// user's own pin by "我"), tap the open callout's button, push a position
// fix or a failure to locate. A drag on the map pans it ("drag"). A
// customer's pop-out card: its picture buttons by tag ("tap card button 0":
// contacts, 1 deals, 2 its third).
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "composition/AppDelegate.h"
#include "device/CLLocationManager.h"
#include "foundation/Error.h"
#include "kits/location/ZQCalloutView.h"
#include "kits/location/ZQCustomerDetailMenu.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQCustomerModel.h"
#include "sdk/LocationService.h"
#include "sdk/MapAnnotationView.h"
#include "toolkit/base/Utils.h"
#include "ui/UIButton.h"

namespace {

// Returning false lets a step end with `return driver.tap(x) || fail(error, ...)`: the message is
// written only when the tap was refused, and a successful tap leaves *error untouched.
bool fail(QString* error, const QString& message)
{
    *error = message;
    return false;
}

// The shown pin of `name`: a customer's name, or "我" for the user's own.
MapAnnotationView* pinNamed(ScreenDriver& driver, const QString& name)
{
    // The first match in the driver's order wins. Pins that exist but do not show are skipped, so
    // the tap cannot land on one that is out of sight.
    for (UIView* view : driver.findAll([](UIView* v) { return qobject_cast<MapAnnotationView*>(v) != nullptr; })) {
        auto* pin = static_cast<MapAnnotationView*>(view);
        if (!ScreenDriver::isShown(pin))
            continue;
        // The annotation's dynamic type tells the two kinds of pin apart. A customer annotation
        // may carry no model; it then matches no name.
        if (auto customer = std::dynamic_pointer_cast<ZQCustomerAnnotation>(pin->annotation()))
            if (customer->model && customer->model->Name() == name)
                return pin;
        if (std::dynamic_pointer_cast<ZQMyLocationAnnotation>(pin->annotation()) && name == QStringLiteral("我"))
            return pin;
    }
    return nullptr;
}

const DriveSteps::Registration kTapPin(QStringLiteral("tap pin"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    MapAnnotationView* pin = nullptr;
    // The search is repeated while events are served, since pins may appear only after the map's
    // data has arrived. The assignment inside the condition leaves the found pin, or null on
    // timeout, for the check below.
    ScreenDriver::pumpUntil([&] { return (pin = pinNamed(driver, w.value(2))) != nullptr; }, DriveSteps::kWaitMs);
    if (!pin)
        return fail(error, QStringLiteral("no pin \"%1\" shows").arg(w.value(2)));
    return driver.tap(pin) || fail(error, QStringLiteral("the pin cannot be tapped"));
});

const DriveSteps::Registration kTapCallout(QStringLiteral("tap callout"), [](ScreenDriver& driver, const QStringList&, QString* error) {
    ZQCalloutView* callout = nullptr;
    ScreenDriver::pumpUntil(
        [&] {
            // The loop does not stop at a match: with several callouts shown, the last one found
            // is taken. The tap goes to the callout's button, not to the callout itself.
            for (UIView* view : driver.findAll([](UIView* v) { return qobject_cast<ZQCalloutView*>(v) != nullptr; }))
                if (ScreenDriver::isShown(view))
                    callout = static_cast<ZQCalloutView*>(view);
            return callout != nullptr;
        },
        DriveSteps::kWaitMs);
    if (!callout)
        return fail(error, QStringLiteral("no callout shows"));
    return driver.tap(callout->button()) || fail(error, QStringLiteral("the callout cannot be tapped"));
});

// "tap card button 0": the shown pop-out card's picture button of that tag.
const DriveSteps::Registration kTapCardButton(
    QStringLiteral("tap card"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        // The step is registered under the two words "tap card", so the third word is checked
        // here. `ok` is reused: it first guards the word count, then takes the result of the
        // parse. "tap card button 0" gives tag 0, while "tap card button x" ends in the usage
        // message.
        bool ok = w.size() == 4 && w.at(2) == QLatin1String("button");
        const int tag = ok ? w.at(3).toInt(&ok) : -1;
        if (!ok)
            return fail(error, QStringLiteral("use: tap card button TAG"));
        UIButton* button = nullptr;
        ScreenDriver::pumpUntil(
            [&] {
                // Buttons are searched across the whole screen and kept only if they lie inside a
                // card, because the same tag may occur elsewhere. `b != card` excludes the card,
                // as a view counts as its own descendant.
                for (UIView* card : driver.findAll([](UIView* v) { return qobject_cast<ZQCustomerDetailMenu*>(v) != nullptr; }))
                    for (UIView* v : driver.findAll([&](UIView* b) {
                             return qobject_cast<UIButton*>(b) && b->tag() == tag && ScreenDriver::isShown(b) &&
                                    b != card && b->isDescendantOfView(card);
                         }))
                        button = static_cast<UIButton*>(v);
                return button != nullptr;
            },
            DriveSteps::kWaitMs);
        if (!button)
            return fail(error, QStringLiteral("no card button %1 shows").arg(tag));
        return driver.tap(button) || fail(error, QStringLiteral("the card button cannot be tapped"));
    });

// "fix 39.98,116.31" or "fix fails".
const DriveSteps::Registration kFix(QStringLiteral("fix"), [](ScreenDriver&, const QStringList& w, QString* error) {
    AppContext* app = Utils::appDelegate();
    LocationService* service = app ? app->locationService() : nullptr;
    // A failure is delivered at once and needs a running service, with no waiting. A script must
    // therefore have the map's locating under way before "fix fails".
    if (w.value(1) == QLatin1String("fails")) {
        if (!service || !service->isRunning())
            return fail(error, QStringLiteral("the location service is not running"));
        service->deliverFailure(Error(QStringLiteral("kCLErrorDomain"), 0));
        return true;
    }
    // "39.98,116.31" splits into two parts, both numbers. "39.98" alone leaves the second part
    // empty, so okLng stays false; "1,2,3" parses but is turned away by the part count.
    const QStringList parts = w.value(1).split(QLatin1Char(','));
    bool okLat = false, okLng = false;
    const double lat = parts.value(0).toDouble(&okLat);
    const double lng = parts.value(1).toDouble(&okLng);
    if (parts.size() != 2 || !okLat || !okLng)
        return fail(error, QStringLiteral("fix wants LAT,LNG or fails"));
    // This gives a screen that is still opening time to start locating. The result is not tested:
    // after kWaitMs the fix is delivered anyway, to all location managers and not through
    // `service`.
    ScreenDriver::pumpUntil([&] { return service && service->isRunning(); }, DriveSteps::kWaitMs);
    CLLocationManager::deliverToAll(CLLocation(lat, lng));
    return true;
});

} // namespace
