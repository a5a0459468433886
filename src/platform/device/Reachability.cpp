/*
 * Decides whether the network counts as reachable by asking three sources in order: the forced
 * answer, the setting, then Qt's network information. The first one with an opinion wins.
 */
#include "device/Reachability.h"

#include "foundation/AppConfig.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QThread>
#include <atomic>
#include <mutex>

namespace {

// 0: not forced, 1: forced unreachable, 2: forced reachable.
std::atomic<int> gForced{0};

// Any value other than "1" or "0", including an unset one, counts as no opinion and leaves the
// decision to the system.
std::optional<bool> configured()
{
    const QString value = AppConfig::shared().value(QStringLiteral("CRM_REACHABLE")).trimmed();
    if (value == u'1')
        return true;
    if (value == u'0')
        return false;
    return std::nullopt;
}

bool onMainThread()
{
    // False as well while no application object exists, so the backend is not loaded before then.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The system's network information lives on the main thread: it is loaded
// the first time the test runs there; other threads read it once loaded.
QNetworkInformation* networkInformation()
{
    static std::once_flag loaded;
    if (onMainThread()) {
        std::call_once(loaded, [] {
            // The fallback asks for any backend that supports reachability when the default one
            // cannot be loaded.
            if (!QNetworkInformation::loadDefaultBackend())
                QNetworkInformation::load(QNetworkInformation::Feature::Reachability);
        });
    }
    return QNetworkInformation::instance();
}

} // namespace

bool Reachability::isReachable()
{
    if (const std::optional<bool> forced = forcedReachable())
        return *forced;
    if (const std::optional<bool> setting = configured())
        return *setting;
    const QNetworkInformation* info = networkInformation();
    // The pointer is null until a backend has been loaded on the main thread; a call from another
    // thread before that answers reachable.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void Reachability::setForcedReachable(std::optional<bool> reachable)
{
    // The three possible answers are packed into one atomic integer, so a reader on another thread
    // sees either the old or the new one whole.
    gForced = reachable ? (*reachable ? 2 : 1) : 0;
}

std::optional<bool> Reachability::forcedReachable()
{
    switch (gForced.load()) {
    case 1:
        return false;
    case 2:
        return true;
    default:
        return std::nullopt;
    }
}
