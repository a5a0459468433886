/*
 * Turns fixes from a test, a fixed setting or a position feed into delegate calls, and a lack of
 * them into a failure report. startUpdatingLocation() chooses the origin; fixes then pass through
 * deliverLocation() and failures through reportFailure(), which waits a turn. Both check
 * updating_, so queued work is dropped while the manager is stopped. The scripting flags and the
 * locked list of managers are shared by the whole process.
 */
#include "device/CLLocationManager.h"

#include "device/PositionModule.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "foundation/LazyModule.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>
#include <atomic>

namespace {

std::atomic<bool> gScripted{false};
// -1: not scripted (the desktop grants); otherwise a CLAuthorizationStatus.
std::atomic<int> gAnswer{-1};
// What stands for the system's source (the setting CRM_POSITION_SOURCE).
enum class SourceKind { Machine, Absent, Silent, Failing };

// Reads the setting at the time of the call; a name other than the three known ones means the
// machine's own source.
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

// The code the positioning framework gives a source the machine refuses.
constexpr int kAccessError = 0;

// A position source that never has a fix; a failing one reports an access
// error once started, as a source the machine refuses does.
class StandInFeed final : public QObject, public PositionFeed {
public:
    explicit StandInFeed(bool failing) : failing_(failing) {}
    void start() override
    {
        if (!failing_)
            return;
        // The report is queued so that it comes after start() has returned. The guarded pointer
        // covers a feed that is replaced or destroyed before then.
        QPointer<StandInFeed> self(this);
        Dispatch::async(this, [self] {
            if (self && self->failed)
                self->failed(kAccessError);
        });
    }
    void stop() override {}

private:
    bool failing_;
};

// Gives null both when the setting asks for no source and when the machine has no positioning
// module. The caller reports either as a failure to locate.
std::unique_ptr<PositionFeed> makeSource(SourceKind kind)
{
    switch (kind) {
    case SourceKind::Machine:
        if (PositionModule* module = PositionModules::positioning())
            return module->newDefaultFeed();
        return nullptr;
    case SourceKind::Absent:
        return nullptr;
    case SourceKind::Silent:
        return std::make_unique<StandInFeed>(false);
    case SourceKind::Failing:
        return std::make_unique<StandInFeed>(true);
    }
    return nullptr;
}

// Guards the list below, which the constructor, the destructor and deliverToAll() use. The mutex
// is not recursive, so no code holding it may create or destroy a manager.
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

PositionModule* PositionModules::positioning()
{
    // Resolved once per process. A null result is kept as well, so a module that could not be
    // loaded is not tried again.
    static PositionModule* module = [] {
        auto entry = reinterpret_cast<PositionModuleEntry>(LazyModule::resolve("positioning", CRM_POSITION_MODULE_ENTRY));
        return entry ? entry() : nullptr;
    }();
    return module;
}

std::optional<CLLocation> CLLocationManager::configuredLocation()
{
    // Needs exactly two parts, each of which may have spaces around it. "31.2, 121.5" is accepted;
    // "31.2" has one part and "91,10" has a latitude above 90, so both give nothing.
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
    // A second start while updating changes nothing: it neither restarts the time-out nor counts
    // as a new run.
    if (updating_)
        return;
    updating_ = true;
    ++run_;
    // Armed before the scripted case returns, so a time-out also applies when a test hands in no
    // fix.
    armFixTimeout();
    if (gScripted)
        return;
    if (const std::optional<CLLocation> fixed = configuredLocation()) {
        // The fix is already known, so the time-out is not needed. Delivery waits a turn, which
        // lets the caller finish its own set-up after starting.
        fixTimer_->stop();
        const CLLocation location = *fixed;
        Dispatch::async(this, [this, location] { deliverLocation(location); });
        return;
    }
    // The setting may have changed since the last start.
    const int kind = static_cast<int>(configuredSourceKind());
    // A source is kept from one start to the next and is replaced only when the setting now names
    // another kind.
    if (source_ && sourceKind_ != kind)
        source_.reset();
    if (!source_) {
        source_ = makeSource(static_cast<SourceKind>(kind));
        sourceKind_ = kind;
        if (source_) {
            // These handlers capture the manager itself. The manager owns the source, and its
            // destructor stops the updates before the members go.
            source_->position = [this](double latitude, double longitude, const QDateTime& timestamp) {
                deliverLocation(CLLocation(latitude, longitude, timestamp));
            };
            source_->failed = [this](int error) { onSourceError(error); };
        }
    }
    if (!source_) {
        fixTimer_->stop();
        reportFailure(QStringLiteral("没有定位来源"));
        return;
    }
    source_->start();
}

void CLLocationManager::armFixTimeout()
{
    // The timer is made on first use and then reused. Its parent is the manager, which deletes it.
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
    // A value that is missing, not a number, or 0 or less means no time-out. Stopping the timer
    // then also clears one left from an earlier start.
    if (ok && ms > 0)
        fixTimer_->start(ms);
    else
        fixTimer_->stop();
}

void CLLocationManager::reportFailure(const QString& reason)
{
    // Remembers which start the failure belongs to. If run 1 fails and the owner stops and starts
    // again before the queued call runs, run_ is 2 and the old report is dropped.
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
    // The last fix is kept, so location() still answers after a stop and the next start reports it
    // as the previous one.
    updating_ = false;
    if (fixTimer_)
        fixTimer_->stop();
    if (source_)
        source_->stop();
}

bool CLLocationManager::isUpdatingLocation() const
{
    return updating_;
}

CLLocation CLLocationManager::location() const
{
    return last_;
}

void CLLocationManager::onSourceError(int error)
{
    if (updating_)
        reportFailure(QStringLiteral("定位来源出错 %1").arg(error));
}

void CLLocationManager::deliverLocation(const CLLocation& location)
{
    if (!updating_ || !location.isValid())
        return;
    if (fixTimer_)
        fixTimer_->stop();
    // The old fix is saved and the new one stored before the delegate is told, so location()
    // already gives the new fix inside both calls.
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
        // The list is copied and the lock released before delivery, because a delegate that
        // creates a manager would take the same lock. Such a new manager does not get this fix.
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
    // Read once, so the test and the cast see the same value even if it changes in between. With 2
    // scripted, both kinds of request are answered Denied; with -1, each gets what it asked for.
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
    // -1 lies below the lowest status value, 0, so it cannot be mistaken for a scripted answer.
    gAnswer = status ? static_cast<int>(*status) : -1;
}
