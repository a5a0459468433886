#pragma once

#include "kits/location/ZQMyLocationModel.h"
#include "sdk/GeoCodeSearch.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class ZQGeoTool;

// Answers of the geocoder; every operation is optional (defaults do nothing).
class ZQGeoToolDelegate {
public:
    // Why a search ended without an answer for the delegate.
    enum class Failure {
        NoNetwork,       // reverse: the network cannot be reached
        ReverseRefused,  // reverse: the search could not start
        ReverseError,    // reverse: the answer was an error
        ForwardRefused,  // forward: the search could not start
        ForwardError,    // forward: the answer was an error
    };

    virtual ~ZQGeoToolDelegate() = default;
    // A record, or nothing when no named place lies near the point.
    virtual void geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>& result);
    // The forward answer, or nothing when the search could not start.
    virtual void geoToolDidGetGeoCodeResult(const std::optional<GeoCodeResult>& result);
    // Every failure, after the tool has shown what it shows for it.
    virtual void geoToolDidFail(ZQGeoTool* tool, Failure failure);
};

// The geocoder of the field-work screens around the map SDK's geocode
// search: an address in a city becomes a coordinate, a coordinate becomes
// an address with the nearest named place. Answers reach whichever delegate
// is set when they arrive; the delegate is not owned (its owner clears it
// before it goes). Main thread.
class ZQGeoTool final : public QObject, private GeoCodeSearchDelegate {
    Q_OBJECT
public:
    explicit ZQGeoTool(QObject* parent = nullptr);
    ~ZQGeoTool() override;

    ZQGeoToolDelegate* delegate() const { return delegate_; }
    void setDelegate(ZQGeoToolDelegate* delegate) { delegate_ = delegate; }
    GeoCodeSearch* geocodesearch() const { return geocodesearch_; }

    void reverseGeocodeWithCoordinate(const MapCoordinate& coordinate);
    void geoCodeWithCity(const QString& city, const QString& address);
    // Whether the network can be reached (the same test as the request path's).
    static bool isExistenceNetwork();

private:
    void onGetGeoCodeResult(GeoCodeSearch* search, const GeoCodeResult& result, int error) override;
    void onGetReverseGeoCodeResult(GeoCodeSearch* search, const ReverseGeoCodeResult& result, int error) override;
    void fail(ZQGeoToolDelegate::Failure failure);

    GeoCodeSearch* geocodesearch_ = nullptr;
    ZQGeoToolDelegate* delegate_ = nullptr;
};
