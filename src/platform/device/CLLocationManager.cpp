#include "device/CLLocationManager.h"

#include "foundation/AppConfig.h"
#include "foundation/Dispatch.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>

namespace {

std::atomic<bool> gScripted{false};
// -1: not scripted (the desktop grants); otherwise a CLAuthorizationStatus.
std::atomic<int> gAnswer{-1};

QMutex& managersLock()
{
    static QMutex lock;
    return lock;
}

QList<CLLocationManager*>& managers()
{
    static QList<CLLocationManager*> all;
    return all;
}

} // namespace

std::optional<CLLocation> CLLocationManager::configuredLocation()
{
    const QStringList parts = AppConfig::shared().value(QStringLiteral("CRM_FIXED_LOCATION")).split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool latOk = false;
    bool lngOk = false;
    const double latitude = parts.at(0).trimmed().toDouble(&latOk);
    const double longitude = parts.at(1).trimmed().toDouble(&lngOk);
    if (!latOk || !lngOk || qAbs(latitude) > 90 || qAbs(longitude) > 180)
        return std::nullopt;
    return CLLocation(latitude, longitude, QDateTime::currentDateTimeUtc());
}

void CLLocationManagerDelegate::didUpdateToLocation(CLLocationManager*, const CLLocation&, const CLLocation&) {}
void CLLocationManagerDelegate::didUpdateLocations(CLLocationManager*, const QList<CLLocation>&) {}

CLLocationManager::CLLocationManager(QObject* parent) : QObject(parent)
{
    QMutexLocker locker(&managersLock());
    managers().append(this);
}

CLLocationManager::~CLLocationManager()
{
    stopUpdatingLocation();
    QMutexLocker locker(&managersLock());
    managers().removeAll(this);
}

CLLocationManagerDelegate* CLLocationManager::delegate() const
{
    return delegate_;
}

void CLLocationManager::setDelegate(CLLocationManagerDelegate* delegate)
{
    delegate_ = delegate;
}

void CLLocationManager::startUpdatingLocation()
{
    if (updating_)
        return;
    updating_ = true;
    if (gScripted)
        return;
    if (const std::optional<CLLocation> fixed = configuredLocation()) {
        const CLLocation location = *fixed;
        Dispatch::async(this, [this, location] { deliverLocation(location); });
        return;
    }
    if (!source_)
        source_ = QGeoPositionInfoSource::createDefaultSource(this);
    if (!source_)
        return;
    connect(source_.data(), &QGeoPositionInfoSource::positionUpdated, this, &CLLocationManager::onPosition,
            Qt::UniqueConnection);
    source_->startUpdates();
}

void CLLocationManager::stopUpdatingLocation()
{
    updating_ = false;
    if (source_)
        source_->stopUpdates();
}

bool CLLocationManager::isUpdatingLocation() const
{
    return updating_;
}

CLLocation CLLocationManager::location() const
{
    return last_;
}

void CLLocationManager::onPosition(const QGeoPositionInfo& info)
{
    if (!info.isValid())
        return;
    const QGeoCoordinate coordinate = info.coordinate();
    deliverLocation(CLLocation(coordinate.latitude(), coordinate.longitude(), info.timestamp()));
}

void CLLocationManager::deliverLocation(const CLLocation& location)
{
    if (!updating_ || !location.isValid())
        return;
    const CLLocation previous = last_;
    last_ = location;
    if (delegate_) {
        delegate_->didUpdateLocations(this, {location});
        delegate_->didUpdateToLocation(this, location, previous);
    }
}

void CLLocationManager::deliverToAll(const CLLocation& location)
{
    QList<CLLocationManager*> targets;
    {
        QMutexLocker locker(&managersLock());
        targets = managers();
    }
    for (CLLocationManager* manager : targets)
        manager->deliverLocation(location);
}

bool CLLocationManager::offersAlwaysAuthorization()
{
    return true;
}

void CLLocationManager::requestWhenInUseAuthorization(AuthorizationCallback answer)
{
    request(CLAuthorizationStatus::AuthorizedWhenInUse, std::move(answer));
}

void CLLocationManager::requestAlwaysAuthorization(AuthorizationCallback answer)
{
    request(CLAuthorizationStatus::AuthorizedAlways, std::move(answer));
}

void CLLocationManager::request(CLAuthorizationStatus granted, AuthorizationCallback answer)
{
    if (!answer)
        return;
    const int scripted = gAnswer;
    const CLAuthorizationStatus status = scripted < 0 ? granted : static_cast<CLAuthorizationStatus>(scripted);
    Dispatch::async(this, [answer, status] { answer(status); });
}

CLAuthorizationStatus CLLocationManager::authorizationStatus()
{
    const int scripted = gAnswer;
    return scripted < 0 ? CLAuthorizationStatus::AuthorizedWhenInUse : static_cast<CLAuthorizationStatus>(scripted);
}

void CLLocationManager::setScripted(bool scripted)
{
    gScripted = scripted;
}

bool CLLocationManager::isScripted()
{
    return gScripted;
}

void CLLocationManager::setAuthorizationAnswer(std::optional<CLAuthorizationStatus> status)
{
    gAnswer = status ? static_cast<int>(*status) : -1;
}
