#include "device/CLLocationManager.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>
#include <atomic>

namespace {

std::atomic<bool> gScripted{false};
// -1: not scripted (the desktop grants); otherwise a CLAuthorizationStatus.
std::atomic<int> gAnswer{-1};
// What stands for the system's source (the setting CRM_POSITION_SOURCE).
enum class SourceKind { Machine, Absent, Silent, Failing };

SourceKind configuredSourceKind()
{
    const QString name = AppConfig::shared().value(QStringLiteral("CRM_POSITION_SOURCE")).trimmed();
    if (name == QLatin1String("none"))
        return SourceKind::Absent;
    if (name == QLatin1String("silent"))
        return SourceKind::Silent;
    if (name == QLatin1String("failing"))
        return SourceKind::Failing;
    return SourceKind::Machine;
}

// A position source that never has a fix; a failing one reports an access
// error once started, as a source the machine refuses does.
class StandInSource final : public QGeoPositionInfoSource {
public:
    StandInSource(bool failing, QObject* parent)
        : QGeoPositionInfoSource(parent), failing_(failing)
    {
    }
    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 1000; }
    Error error() const override { return error_; }
    void startUpdates() override
    {
        if (!failing_)
            return;
        error_ = AccessError;
        QPointer<StandInSource> self(this);
        Dispatch::async(this, [self] {
            if (self)
                Q_EMIT self->errorOccurred(self->error_);
        });
    }
    void stopUpdates() override {}
    void requestUpdate(int) override { startUpdates(); }

private:
    bool failing_;
    Error error_ = NoError;
};

QGeoPositionInfoSource* makeSource(SourceKind kind, QObject* parent)
{
    switch (kind) {
    case SourceKind::Machine:
        return QGeoPositionInfoSource::createDefaultSource(parent);
    case SourceKind::Absent:
        return nullptr;
    case SourceKind::Silent:
        return new StandInSource(false, parent);
    case SourceKind::Failing:
        return new StandInSource(true, parent);
    }
    return nullptr;
}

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
void CLLocationManagerDelegate::didFailWithError(CLLocationManager*, const Error&) {}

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
    ++run_;
    armFixTimeout();
    if (gScripted)
        return;
    if (const std::optional<CLLocation> fixed = configuredLocation()) {
        fixTimer_->stop();
        const CLLocation location = *fixed;
        Dispatch::async(this, [this, location] { deliverLocation(location); });
        return;
    }
    // The setting may have changed since the last start.
    const int kind = static_cast<int>(configuredSourceKind());
    if (source_ && sourceKind_ != kind)
        delete source_.data();
    if (!source_) {
        source_ = makeSource(static_cast<SourceKind>(kind), this);
        sourceKind_ = kind;
    }
    if (!source_) {
        fixTimer_->stop();
        reportFailure(QStringLiteral("没有定位来源"));
        return;
    }
    connect(source_.data(), &QGeoPositionInfoSource::positionUpdated, this, &CLLocationManager::onPosition,
            Qt::UniqueConnection);
    connect(source_.data(), &QGeoPositionInfoSource::errorOccurred, this, &CLLocationManager::onSourceError,
            Qt::UniqueConnection);
    source_->startUpdates();
}

void CLLocationManager::armFixTimeout()
{
    if (!fixTimer_) {
        fixTimer_ = new QTimer(this);
        fixTimer_->setSingleShot(true);
        connect(fixTimer_, &QTimer::timeout, this, [this] {
            if (updating_)
                reportFailure(QStringLiteral("定位超时"));
        });
    }
    bool ok = false;
    const int ms = AppConfig::shared().value(QStringLiteral("CRM_POSITION_TIMEOUT_MS")).toInt(&ok);
    if (ok && ms > 0)
        fixTimer_->start(ms);
    else
        fixTimer_->stop();
}

void CLLocationManager::reportFailure(const QString& reason)
{
    const quint64 run = run_;
    Dispatch::async(this, [this, run, reason] {
        if (!updating_ || run != run_)
            return;
        ZQObjectLog(this, QStringLiteral("无法定位: %1").arg(reason));
        if (delegate_)
            delegate_->didFailWithError(this, Error(QString::fromLatin1(kErrorDomain), kErrorLocationUnknown));
    });
}

void CLLocationManager::stopUpdatingLocation()
{
    updating_ = false;
    if (fixTimer_)
        fixTimer_->stop();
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

void CLLocationManager::onSourceError(QGeoPositionInfoSource::Error error)
{
    if (updating_ && error != QGeoPositionInfoSource::NoError)
        reportFailure(QStringLiteral("定位来源出错 %1").arg(int(error)));
}

void CLLocationManager::deliverLocation(const CLLocation& location)
{
    if (!updating_ || !location.isValid())
        return;
    if (fixTimer_)
        fixTimer_->stop();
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
