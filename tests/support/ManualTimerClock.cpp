/*
 * Keeps one-shot timers in a map by id and runs them only inside advance(), on the caller's
 * thread. The constructor makes this the current clock; the destructor sets the current clock to
 * null, not to the one before.
 */
#include "ManualTimerClock.h"

ManualTimerClock::ManualTimerClock()
{
    TimerClock::setCurrent(this);
}

ManualTimerClock::~ManualTimerClock()
{
    TimerClock::setCurrent(nullptr);
}

TimerClock::Id ManualTimerClock::scheduleOnce(double seconds, std::function<void()> fire)
{
    const Id id = ++lastId_;
    pending_.insert(id, Pending{now_ + seconds, std::move(fire)});
    return id;
}

void ManualTimerClock::cancel(Id id)
{
    pending_.remove(id);
}

bool ManualTimerClock::isPending(Id id) const
{
    return pending_.contains(id);
}

double ManualTimerClock::now() const
{
    return now_;
}

int ManualTimerClock::pendingCount() const
{
    return int(pending_.size());
}

void ManualTimerClock::advance(double seconds)
{
    const double end = now_ + seconds;
    for (;;) {
        // The earliest timer due by the end (ids break ties: scheduled first fires first).
        auto next = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->due <= end && (next == pending_.end() || it->due < next->due))
                next = it;
        }
        if (next == pending_.end())
            break;
        // Time stops at each due moment, so a callback that reschedules itself every 3 seconds
        // fires at 3, 6 and 9 during advance(10).
        now_ = next->due;
        const std::function<void()> fire = next->fire;
        pending_.erase(next);
        fire();
    }
    now_ = end;
}
