#include "EventPump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>

namespace EventPump {
namespace {

// Wakes the waiting event loop regularly, so the condition is checked even
// when nothing else happens.
constexpr int kTickMs = 5;

} // namespace

bool until(const std::function<bool()>& condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    QTimer tick;
    tick.setInterval(kTickMs);
    tick.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void run(int ms)
{
    until([] { return false; }, ms);
}

} // namespace EventPump
