#pragma once

#include "kits/location/ZQGeoTool.h"
#include "sdk/LocationService.h"
#include "sdk/MapView.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UITextView.h"

#include <QPointer>
#include <memory>
#include <optional>

class UITextField;
class ZQMarkerMapArea;
class ZQMyLocationAnnotation;

// "手动输入地址": a small map with a fixed pin; where the map comes to rest
// the pin's point is reverse-geocoded and its region shown; the user adds a
// detail address. "确定" posts "addressSelected" with the place (street and
// coordinate) and returns to the customer form that opened the location
// setter below this screen.
class ZQAddLocationViewController final : public ZQBaseViewController,
                                          public MapViewDelegate,
                                          public LocationServiceDelegate,
                                          public ZQGeoToolDelegate,
                                          public UITextViewDelegate {
    Q_OBJECT
public:
    static constexpr int kStreetTag = 5101;
    static constexpr int kAddressTag = 5102;

    explicit ZQAddLocationViewController(QObject* parent = nullptr);
    ~ZQAddLocationViewController() override;

    // The place being chosen; also what "addressSelected" carries.
    std::shared_ptr<ZQMyLocationAnnotation> myLocationAnnotation() const { return myLocationAnnotation_; }
    ZQMarkerMapArea* contentView() const;
    MapView* mapView() const;
    UITextField* streetTextField() const;
    UITextView* addressView() const;

    // The region text of a geocoding answer: city and district when the
    // province is named like its city, else province, city and district.
    static QString regionText(const ZQMyLocationModel& result);

    void rightBtnClick();
    void leftBtnClick();
    void startToLocation();
    void getSurrondList();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void regionDidChange(MapView* mapView, bool animated) override;
    void didUpdateUserLocation(LocationService* service, const CLLocation& userLocation) override;
    void didFailToLocateUserWithError(LocationService* service, const Error& error) override;
    void geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>& result) override;
    void geoToolDidFail(ZQGeoTool* tool, Failure failure) override;
    void textViewDidBeginEditing(UITextView* textView) override;
    void textViewDidEndEditing(UITextView* textView) override;

private:
    void uiConfig();
    void reverseGeocode(const MapCoordinate& coordinate);
    void releaseServices();

    QPointer<ZQMarkerMapArea> contentView_;
    LocationService* locationService_ = nullptr;
    QPointer<ZQGeoTool> geoTool_;
    QPointer<UITextField> streetTextField_;
    QPointer<UITextView> addressView_;
    std::shared_ptr<ZQMyLocationAnnotation> myLocationAnnotation_;
    // Geocoding requests sent and answered: only the latest one's answer applies.
    quint64 geocodesSent_ = 0;
    quint64 geocodesAnswered_ = 0;
};
