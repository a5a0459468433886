/*
 * Runs geocode searches in both directions and turns their results into delegate calls. A search
 * can fail at the start or in its answer; either way the progress HUD is hidden before the
 * delegate hears of it. On success the HUD is left to the delegate.
 */
#include "kits/location/ZQGeoTool.h"

#include "device/Reachability.h"
#include "toolkit/waits/HudToast.h"

void ZQGeoToolDelegate::geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>&) {}
void ZQGeoToolDelegate::geoToolDidGetGeoCodeResult(const std::optional<GeoCodeResult>&) {}
void ZQGeoToolDelegate::geoToolDidFail(ZQGeoTool*, Failure) {}

ZQGeoTool::ZQGeoTool(QObject* parent) : QObject(parent), geocodesearch_(new GeoCodeSearch(this))
{
    geocodesearch_->setDelegate(this);
}

ZQGeoTool::~ZQGeoTool()
{
    // The search is a child of this object and is deleted only in the QObject base destructor,
    // after the delegate part of the tool has gone, so it must let go of the tool here.
    geocodesearch_->setDelegate(nullptr);
    delegate_ = nullptr;
}

bool ZQGeoTool::isExistenceNetwork() { return Reachability::isReachable(); }

// The delegate may destroy the tool in this call, so callers touch no member after it.
void ZQGeoTool::fail(ZQGeoToolDelegate::Failure failure)
{
    if (delegate_)
        delegate_->geoToolDidFail(this, failure);
}

void ZQGeoTool::reverseGeocodeWithCoordinate(const MapCoordinate& coordinate)
{
    // Only the reverse search tests the network first, and this failure shows no error text: the
    // delegate alone learns of it.
    if (!isExistenceNetwork()) {
        HudToast::hideHUD();
        fail(ZQGeoToolDelegate::Failure::NoNetwork);
        return;
    }
    if (!geocodesearch_->reverseGeoCode(ReverseGeoCodeOption{coordinate})) {
        HudToast::hideHUD();
        HudToast::showError(QStringLiteral("地址信息检索失败"));
        fail(ZQGeoToolDelegate::Failure::ReverseRefused);
    }
}

void ZQGeoTool::geoCodeWithCity(const QString& city, const QString& address)
{
    if (geocodesearch_->geoCode(GeoCodeOption{city, address}))
        return;
    HudToast::hideHUD();
    HudToast::showError(QStringLiteral("geo检索失败"));
    // A refused forward search makes two calls, an empty answer and then the failure. The guard is
    // needed because the first may destroy the tool.
    QPointer<ZQGeoTool> self(this);
    if (delegate_)
        delegate_->geoToolDidGetGeoCodeResult(std::nullopt);
    if (self)
        fail(ZQGeoToolDelegate::Failure::ForwardRefused);
}

void ZQGeoTool::onGetGeoCodeResult(GeoCodeSearch*, const GeoCodeResult& result, int error)
{
    if (error != GeoCodeSearch::NoError) {
        HudToast::hideHUD();
        HudToast::showError(QStringLiteral("找不到相应位置"));
        fail(ZQGeoToolDelegate::Failure::ForwardError);
        return;
    }
    if (delegate_)
        delegate_->geoToolDidGetGeoCodeResult(result);
}

void ZQGeoTool::onGetReverseGeoCodeResult(GeoCodeSearch*, const ReverseGeoCodeResult& result, int error)
{
    if (error != GeoCodeSearch::NoError) {
        HudToast::hideHUD();
        HudToast::showError(QStringLiteral("位置信息请求失败"));
        fail(ZQGeoToolDelegate::Failure::ReverseError);
        return;
    }
    if (!delegate_)
        return;
    // No named place counts as an answer, not a failure: the delegate gets nothing, even if the
    // address parts are filled in.
    if (result.poiList.isEmpty()) {
        delegate_->geoToolDidGetReverseGeoCodeResult(std::nullopt);
        return;
    }
    const GeoAddressComponent& parts = result.addressDetail;
    ZQMyLocationModel model;
    model.name = result.poiList.first().name;
    // Joined without separators, and without province or district: "A市", "B路" and "5号" give
    // "A市B路5号".
    model.street = parts.city + parts.streetName + parts.streetNumber;
    model.locaion = result.location;
    model.province = parts.province;
    model.city = parts.city;
    model.district = parts.district;
    model.streetName = parts.streetName;
    delegate_->geoToolDidGetReverseGeoCodeResult(model);
}
