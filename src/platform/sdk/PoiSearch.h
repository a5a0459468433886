#pragma once

#include "sdk/GeoCodeSearch.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class PoiSearch;

// What a nearby search asks for: a page (counted from 1) of places around a
// point whose name holds the keyword ("" for any). A radius of 0 is the
// SDK's default.
struct NearbySearchOption {
    int pageIndex = 1;
    int pageCapacity = 10;
    MapCoordinate location;
    QString keyword;
    double radius = 0;
};

struct PoiResult {
    int totalPoiNum = 0;
    int pageIndex = 1;
    QList<GeoPoiInfo> poiInfoList;
};

// Receives a place search's answer; error 0 is success. Defaults do nothing.
class PoiSearchDelegate {
public:
    virtual ~PoiSearchDelegate() = default;
    virtual void onGetPoiResult(PoiSearch* search, const PoiResult& result, int error);
};

// The map SDK's place search. A start answers at once whether the search
// was sent; the answer reaches whatever delegate is set when it arrives, on
// a later turn of the main event loop, and never after the search is gone.
// It answers from the geocoder's table of places (nearest first, within the
// radius, 1000 m by default); tests may script the next answers instead.
class PoiSearch final : public QObject {
    Q_OBJECT
public:
    enum Error : int { NoError = 0, ResultNotFound = 4, NetworkError = 5 };
    static constexpr double kDefaultRadius = 1000;

    explicit PoiSearch(QObject* parent = nullptr);
    ~PoiSearch() override;

    PoiSearchDelegate* delegate() const { return delegate_; }
    void setDelegate(PoiSearchDelegate* delegate) { delegate_ = delegate; }

    bool poiSearchNearBy(const NearbySearchOption& option);

    // --- Tests. The next searches take these outcomes in order; every
    // search is recorded with its option.
    struct Outcome {
        bool refuseStart = false;
        int error = NoError;
        std::optional<QList<GeoPoiInfo>> places; // else the table's
    };
    static void scriptNext(const Outcome& outcome);
    static QList<NearbySearchOption> startedForTesting();
    static void resetForTesting();

private:
    PoiSearchDelegate* delegate_ = nullptr;
};
