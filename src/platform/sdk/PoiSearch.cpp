/*
 * Answers nearby place searches from a queue of scripted outcomes or, when that is empty, from the
 * geocoder's table. A start builds its whole result at once, and a zero timer hands it to the
 * delegate later. The queue and the list of started options are shared by all PoiSearch objects
 * until reset.
 */
#include "sdk/PoiSearch.h"

#include <QTimer>
#include <algorithm>

namespace {

QList<PoiSearch::Outcome>& scripted()
{
    static QList<PoiSearch::Outcome> outcomes;
    return outcomes;
}

QList<NearbySearchOption>& started()
{
    static QList<NearbySearchOption> options;
    return options;
}

} // namespace

void PoiSearchDelegate::onGetPoiResult(PoiSearch*, const PoiResult&, int) {}

PoiSearch::PoiSearch(QObject* parent) : QObject(parent) {}

PoiSearch::~PoiSearch() { delegate_ = nullptr; }

bool PoiSearch::poiSearchNearBy(const NearbySearchOption& option)
{
    // Each start uses up one scripted outcome, even one that refuses.
    const std::optional<Outcome> outcome =
        scripted().isEmpty() ? std::nullopt : std::optional<Outcome>(scripted().takeFirst());
    if (outcome && outcome->refuseStart)
        return false;
    // A refused start has already returned, so it is neither recorded nor answered through the
    // delegate.
    started().append(option);
    PoiResult result;
    result.pageIndex = option.pageIndex;
    const int error = outcome ? outcome->error : int(NoError);
    if (error == NoError) {
        QList<GeoPoiInfo> places = outcome && outcome->places
                                       ? *outcome->places
                                       : GeoCodeSearch::placesNear(option.location, option.radius > 0
                                                                                        ? option.radius
                                                                                        : kDefaultRadius);
        if (!option.keyword.isEmpty())
            places.erase(std::remove_if(places.begin(), places.end(),
                                        [&](const GeoPoiInfo& p) { return !p.name.contains(option.keyword); }),
                         places.end());
        result.totalPoiNum = int(places.size());
        // At least one place per page. Page 3 with a capacity of 10 takes mid(20, 10), the 21st to
        // 30th places; a page past the end is empty.
        const int capacity = std::max(1, option.pageCapacity);
        // This stand-in counts pages from 1 (0 reads as the first page too).
        result.poiInfoList = places.mid(qsizetype(std::max(0, option.pageIndex - 1)) * capacity, capacity);
        // Scripted places are delivered whole, not cut to a page.
        if (outcome && outcome->places)
            result.poiInfoList = *outcome->places;
    }
    // With this as the context object, the pending call is dropped when the search is destroyed.
    // The result is captured by value because the locals are gone by then.
    QTimer::singleShot(0, this, [this, result, error] {
        if (delegate_)
            delegate_->onGetPoiResult(this, result, error);
    });
    return true;
}

void PoiSearch::scriptNext(const Outcome& outcome) { scripted().append(outcome); }

QList<NearbySearchOption> PoiSearch::startedForTesting() { return started(); }

void PoiSearch::resetForTesting()
{
    scripted().clear();
    started().clear();
}
