#include "toolkit/base/DelayedSteps.h"

DelayedSteps::DelayedSteps() : pending_(std::make_shared<QList<Pending>>()) {}

DelayedSteps::~DelayedSteps()
{
    // Only the installed clock is known to be alive; one that a test has
    // since uninstalled (and maybe destroyed) is left alone.
    TimerClock* current = &TimerClock::current();
    for (const Pending& step : std::as_const(*pending_))
        if (step.clock == current)
            step.clock->cancel(step.id);
    pending_->clear();
}

void DelayedSteps::after(double seconds, std::function<void()> step)
{
    TimerClock* clock = &TimerClock::current();
    auto id = std::make_shared<TimerClock::Id>(0);
    std::weak_ptr<QList<Pending>> weak = pending_;
    *id = clock->scheduleOnce(seconds, [weak, id, step = std::move(step)] {
        if (auto pending = weak.lock())
            pending->removeIf([&id](const Pending& p) { return p.id == *id; });
        step();
    });
    pending_->append({clock, *id});
}

int DelayedSteps::pendingCount() const { return int(pending_->size()); }
