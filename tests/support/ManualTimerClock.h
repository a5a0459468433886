#pragma once

#include "toolkit/base/TimerClock.h"

#include <QMap>
#include <utility>

// A clock the test moves by hand: advance() fires, in time order, every timer
// that falls due. Installed for its lifetime.
class ManualTimerClock final : public TimerClock {
public:
    ManualTimerClock();
    ~ManualTimerClock() override;

    Id scheduleOnce(double seconds, std::function<void()> fire) override;
    void cancel(Id id) override;
    bool isPending(Id id) const override;

    double now() const;
    void advance(double seconds);
    int pendingCount() const;

private:
    struct Pending {
        double due;
        std::function<void()> fire;
    };
    double now_ = 0;
    Id lastId_ = 0;
    QMap<Id, Pending> pending_;
};
