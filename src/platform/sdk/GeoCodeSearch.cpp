/*
 * Answers forward and reverse geocoding from a local table of places. Each search first takes the
 * oldest scripted outcome, if there is one, and otherwise works from the table. The result is
 * computed during the call but handed to the delegate from a zero timer, so the caller has its
 * return value before the answer comes. The script queue and the table's path are shared by all
 * searches, and the file is read afresh for each lookup, so a new path counts from the next one.
 */
#include "sdk/GeoCodeSearch.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTimer>
#include <algorithm>

namespace {

const QString kDefaultPlaces = QStringLiteral(":/data/places.json");
// Both radii include their limit. A point 5 km from its nearest place gets that place's address
// but an empty list of places.
constexpr double kNearbyMeters = 2000;
constexpr double kAddressMeters = 20000;

struct Place {
    QString name;
    GeoAddressComponent address;
    MapCoordinate at;
};

QString& placesFile()
{
    static QString path = kDefaultPlaces;
    return path;
}

QList<GeoCodeSearch::Outcome>& scripted()
{
    static QList<GeoCodeSearch::Outcome> outcomes;
    return outcomes;
}

// A file that cannot be opened, or whose JSON is not an array, gives an empty table rather than an
// error. A missing text field reads as empty and a missing coordinate as 0.
QList<Place> loadPlaces()
{
    QFile file(placesFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Place> places;
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& value : list) {
        const QJsonObject o = value.toObject();
        // The values fill the structs by position. The address fields are all strings, so a
        // changed member order would still compile and mix them up.
        places.append({o.value(QStringLiteral("name")).toString(),
                       {o.value(QStringLiteral("province")).toString(), o.value(QStringLiteral("city")).toString(),
                        o.value(QStringLiteral("district")).toString(), o.value(QStringLiteral("street")).toString(),
                        o.value(QStringLiteral("number")).toString()},
                       {o.value(QStringLiteral("lat")).toDouble(), o.value(QStringLiteral("lng")).toDouble()}});
    }
    return places;
}

QString streetAddress(const GeoAddressComponent& a)
{
    return a.province + a.city + a.district + a.streetName + a.streetNumber;
}

ReverseGeoCodeResult reverseFromTable(const MapCoordinate& point)
{
    ReverseGeoCodeResult result;
    result.location = point;
    QList<QPair<double, Place>> byDistance;
    for (const Place& place : loadPlaces())
        byDistance.append({MapGeometry::metersBetweenCoordinates(point, place.at), place});
    // Compares distances only, as Place has no order of its own. Being stable, it keeps places at
    // equal distance in table order.
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // With no place in reach the address stays empty, and the search still counts as a success.
    if (!byDistance.isEmpty() && byDistance.first().first <= kAddressMeters) {
        result.addressDetail = byDistance.first().second.address;
        result.address = streetAddress(result.addressDetail);
    }
    result.poiList = GeoCodeSearch::placesNear(point, kNearbyMeters);
    return result;
}

// The first match in table order wins; matches are not ranked. A blank address finds nothing.
std::optional<GeoCodeResult> forwardFromTable(const GeoCodeOption& option)
{
    const QString address = option.address.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    for (const Place& place : loadPlaces()) {
        // The city matches if either text contains the other, so "Hangzhou" finds "Hangzhou City"
        // and the other way round. An empty city in the option searches the whole table.
        if (!option.city.isEmpty() && !place.address.city.contains(option.city) &&
            !option.city.contains(place.address.city))
            continue;
        const QString street = place.address.streetName + place.address.streetNumber;
        // The street test goes one way: the address must hold the street name and number in full.
        // An empty street is left out because every text contains the empty text.
        if (place.name.contains(address) || address.contains(place.name) || (!street.isEmpty() && address.contains(street)))
            return GeoCodeResult{place.at, streetAddress(place.address)};
    }
    return std::nullopt;
}

} // namespace

void GeoCodeSearchDelegate::onGetGeoCodeResult(GeoCodeSearch*, const GeoCodeResult&, int) {}
void GeoCodeSearchDelegate::onGetReverseGeoCodeResult(GeoCodeSearch*, const ReverseGeoCodeResult&, int) {}

GeoCodeSearch::GeoCodeSearch(QObject* parent) : QObject(parent) {}

GeoCodeSearch::~GeoCodeSearch() { delegate_ = nullptr; }

std::optional<GeoCodeSearch::Outcome> GeoCodeSearch::takeOutcome()
{
    if (scripted().isEmpty())
        return std::nullopt;
    return scripted().takeFirst();
}

bool GeoCodeSearch::geoCode(const GeoCodeOption& option)
{
    // An outcome is used up even when it refuses the start, and by whichever kind of search comes
    // next.
    const std::optional<Outcome> outcome = takeOutcome();
    if (outcome && outcome->refuseStart)
        return false;
    GeoCodeResult result;
    int error = NoError;
    // An outcome with neither an error nor a forward answer falls through to the table. An error
    // without an answer goes out with an empty result.
    if (outcome && (outcome->error != NoError || outcome->geo)) {
        error = outcome->error;
        result = outcome->geo.value_or(GeoCodeResult{});
    } else if (const std::optional<GeoCodeResult> found = forwardFromTable(option)) {
        result = *found;
    } else {
        error = ResultNotFound;
    }
    // The search is the timer's context, so destroying it drops the answer. The delegate is read
    // when the timer fires, so one set after the start still gets it.
    QTimer::singleShot(0, this, [this, result, error] {
        if (delegate_)
            delegate_->onGetGeoCodeResult(this, result, error);
    });
    return true;
}

bool GeoCodeSearch::reverseGeoCode(const ReverseGeoCodeOption& option)
{
    const std::optional<Outcome> outcome = takeOutcome();
    if (outcome && outcome->refuseStart)
        return false;
    ReverseGeoCodeResult result;
    const int error = outcome ? outcome->error : int(NoError);
    // A scripted answer is used even beside an error code. With an error alone the table is not
    // asked and the result stays empty.
    if (outcome && outcome->reverse)
        result = *outcome->reverse;
    else if (error == NoError)
        result = reverseFromTable(option.reverseGeoPoint);
    QTimer::singleShot(0, this, [this, result, error] {
        if (delegate_)
            delegate_->onGetReverseGeoCodeResult(this, result, error);
    });
    return true;
}

void GeoCodeSearch::scriptNext(const Outcome& outcome) { scripted().append(outcome); }

QList<GeoPoiInfo> GeoCodeSearch::placesNear(const MapCoordinate& point, double meters)
{
    QList<QPair<double, Place>> byDistance;
    for (const Place& place : loadPlaces()) {
        const double away = MapGeometry::metersBetweenCoordinates(point, place.at);
        if (away <= meters)
            byDistance.append({away, place});
    }
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<GeoPoiInfo> near;
    for (const auto& [away, place] : byDistance)
        near.append({place.name, streetAddress(place.address), place.at});
    return near;
}

// The empty path brings back the default table.
void GeoCodeSearch::setPlacesFile(const QString& path) { placesFile() = path.isEmpty() ? kDefaultPlaces : path; }

void GeoCodeSearch::resetForTesting()
{
    scripted().clear();
    placesFile() = kDefaultPlaces;
}
