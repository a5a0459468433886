#pragma once

#include <QtGlobal>
#include <functional>

// Where one-shot timers of the toolkit come from. The system clock runs them
// with Qt timers on the main thread; a test installs a clock of its own and
// advances it, so a two-minute grace period is checked without waiting.
class TimerClock {
public:
    using Id = quint64;

    virtual ~TimerClock();

    // Runs `fire` once on the main thread after `seconds`; the id cancels it.
    virtual Id scheduleOnce(double seconds, std::function<void()> fire) = 0;
    // Stops a pending timer; an unknown or fired id is ignored.
    virtual void cancel(Id id) = 0;
    virtual bool isPending(Id id) const = 0;

    // The clock in use: the system clock unless one was installed.
    static TimerClock& current();
    // Installs a clock (null: the system clock again). The caller keeps it
    // alive while installed. Main thread.
    static void setCurrent(TimerClock* clock);
};
