#pragma once

#include "sdk/MapGeometry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class GeoCodeSearch;

struct GeoCodeOption {
    QString city;
    QString address;
};

struct ReverseGeoCodeOption {
    MapCoordinate reverseGeoPoint;
};

struct GeoAddressComponent {
    QString province;
    QString city;
    QString district;
    QString streetName;
    QString streetNumber;
};

// A named place near a reverse-geocoded point.
struct GeoPoiInfo {
    QString name;
    QString address;
    MapCoordinate pt;
};

struct GeoCodeResult {
    MapCoordinate location;
    QString address;
};

struct ReverseGeoCodeResult {
    MapCoordinate location;
    QString address;
    GeoAddressComponent addressDetail;
    // Nearest first.
    QList<GeoPoiInfo> poiList;
};

// Receives a search's answer; error 0 is success. Defaults do nothing.
class GeoCodeSearchDelegate {
public:
    virtual ~GeoCodeSearchDelegate() = default;
    virtual void onGetGeoCodeResult(GeoCodeSearch* search, const GeoCodeResult& result, int error);
    virtual void onGetReverseGeoCodeResult(GeoCodeSearch* search, const ReverseGeoCodeResult& result, int error);
};

// The map SDK's geocode search. A start answers at once whether the search
// was sent; the answer reaches whatever delegate is set when it arrives, on
// a later turn of the main event loop, and never after the search is gone.
//
// The answers come from a table of places (a JSON list of {"name",
// "province", "city", "district", "street", "number", "lat", "lng"}; by
// default the client's resource ":/data/places.json"): a reverse search
// lists the places within 2 km, nearest first, and takes the address of
// the nearest within 20 km; a forward search finds the first place in the
// city whose name or street holds the address. Tests may script the next
// answers instead.
class GeoCodeSearch final : public QObject {
    Q_OBJECT
public:
    enum Error : int { NoError = 0, ResultNotFound = 4, NetworkError = 5 };

    explicit GeoCodeSearch(QObject* parent = nullptr);
    ~GeoCodeSearch() override;

    GeoCodeSearchDelegate* delegate() const { return delegate_; }
    void setDelegate(GeoCodeSearchDelegate* delegate) { delegate_ = delegate; }

    bool geoCode(const GeoCodeOption& option);
    bool reverseGeoCode(const ReverseGeoCodeOption& option);

    // --- Tests. The next searches (of either kind) take these outcomes in
    // order, before the table answers again.
    struct Outcome {
        bool refuseStart = false;
        int error = NoError;
        std::optional<GeoCodeResult> geo{};          // a forward answer (else the table's)
        std::optional<ReverseGeoCodeResult> reverse{}; // a reverse answer (else the table's)
    };
    static void scriptNext(const Outcome& outcome);
    // The places of the table within `meters` of `point`, nearest first (the
    // reverse search's list; the nearby place search answers from it too).
    static QList<GeoPoiInfo> placesNear(const MapCoordinate& point, double meters);
    static void setPlacesFile(const QString& path);
    static void resetForTesting();

private:
    std::optional<Outcome> takeOutcome();

    GeoCodeSearchDelegate* delegate_ = nullptr;
};
