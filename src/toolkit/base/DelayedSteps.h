#pragma once

#include "toolkit/base/TimerClock.h"

#include <QList>
#include <QPair>
#include <functional>
#include <memory>

// One-shot steps a screen queues on the toolkit's clock ("one second later,
// reset the row"). Destroying the holder cancels every step still pending,
// so none reaches a closed screen and none is left behind. Main thread.
class DelayedSteps final {
public:
    DelayedSteps();
    ~DelayedSteps();
    DelayedSteps(const DelayedSteps&) = delete;
    DelayedSteps& operator=(const DelayedSteps&) = delete;

    void after(double seconds, std::function<void()> step);
    int pendingCount() const;

private:
    struct Pending {
        TimerClock* clock;
        TimerClock::Id id;
    };
    std::shared_ptr<QList<Pending>> pending_;
};
