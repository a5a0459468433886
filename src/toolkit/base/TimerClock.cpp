/*
 * Supplies one-shot timers through a replaceable clock. current() answers the installed clock or
 * else a system clock built on first use, whose table maps ids to Qt timers; an entry leaves the
 * table when its timer fires or is cancelled.
 */
#include "toolkit/base/TimerClock.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace {

// Qt timers owned by the application object, so they run on the main thread.
class SystemTimerClock final : public TimerClock {
public:
    Id scheduleOnce(double seconds, std::function<void()> fire) override
    {
        // Ids start at 1, so 0 never names a timer.
        const Id id = ++lastId_;
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, fire = std::move(fire)] {
            // The entry goes before fire() runs, so the callback finds its own id no longer
            // pending. deleteLater() is needed because fire is stored in the connection being run.
            timers_.remove(id);
            timer->deleteLater();
            fire();
        });
        timers_.insert(id, timer);
        timer->start(int(seconds * 1000));
        return id;
    }

    void cancel(Id id) override
    {
        if (QPointer<QTimer> timer = timers_.take(id)) {
            timer->stop();
            timer->deleteLater();
        }
    }

    bool isPending(Id id) const override
    {
        const QPointer<QTimer> timer = timers_.value(id);
        return timer && timer->isActive();
    }

private:
    Id lastId_ = 0;
    QHash<Id, QPointer<QTimer>> timers_;
};

SystemTimerClock& systemClock()
{
    static SystemTimerClock clock;
    return clock;
}

TimerClock*& installed()
{
    static TimerClock* clock = nullptr;
    return clock;
}

} // namespace

TimerClock::~TimerClock() = default;

TimerClock& TimerClock::current()
{
    TimerClock* clock = installed();
    return clock ? *clock : systemClock();
}

void TimerClock::setCurrent(TimerClock* clock)
{
    installed() = clock;
}
