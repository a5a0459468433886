#pragma once

#include "sdk/MapGeometry.h"
#include "ui/UIView.h"

#include <QPointer>
#include <functional>

class LocationService;
class LocationServiceDelegate;
class MapView;
class MapViewDelegate;
class UIButton;
class UIImageView;

// The map area of the screens that set a customer's position by hand: a
// clipping area with a map 30 points taller than itself (zoom 17), a marker
// fixed at the area's centre that the map moves under, and a locate button
// in the lower left corner with its spinning frames over it. The screens
// keep the map for their whole life and wire it to themselves while shown.
class ZQMarkerMapArea final : public UIView {
    Q_OBJECT
public:
    static constexpr int kMarkerTag = 3101;
    static constexpr int kLocateTag = 3102;

    explicit ZQMarkerMapArea(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQMarkerMapArea() override;

    MapView* mapView() const;
    UIButton* locationBtn() const;
    UIButton* locateButton() const;
    UIImageView* btnImageView() const;

    // The map coordinate under the marker's tip (its horizontal centre, its top edge).
    MapCoordinate markerCoordinate() const;
    // Centres the map on `coordinate` with a span of 0.01 by 0.01 degrees.
    void centerOn(const MapCoordinate& coordinate, bool animated);
    // The marker rises 15 points in 0.5 s and falls back in 0.3 s; `landed`
    // runs when it is back, also when the hop was cut short by another.
    void hopMarker(std::function<void()> landed);

    // The map wired to the screen being shown, and unwired (only from
    // `delegate`) when it goes; the map itself stays.
    void mapWillAppear(MapViewDelegate* delegate);
    void mapWillDisappear(MapViewDelegate* delegate);
    // Stops the shared location service and clears its delegate, but only
    // while `owner` is its delegate: another screen may have taken it.
    static void releaseLocationService(LocationService* service, LocationServiceDelegate* owner);

    // The locate button's work: the spinner starts and `service` is started
    // afresh for `owner`, so its next fix reaches that screen.
    void startLocating(LocationService* service, LocationServiceDelegate* owner);

    // The locating spinner over the locate button.
    void startSpinning();
    void stopSpinning();
    bool isSpinning() const;

private:
    QPointer<MapView> mapView_;
    QPointer<UIButton> locationBtn_;
    QPointer<UIButton> locateButton_;
    QPointer<UIImageView> btnImageView_;
};
