/*
 * Repeats a callback by chaining one-shot timers on the current TimerClock, and builds a countdown
 * on top. start() ends any earlier run first; each firing schedules its successor before calling
 * tick_, so a callback that stops the ticker ends that successor too.
 */
#include "toolkit/base/SecondTicker.h"

#include <QObject>

SecondTicker::SecondTicker(QObject* owner, std::function<void()> tick) : owner_(owner), tick_(std::move(tick)) {}

SecondTicker::SecondTicker(QObject* owner, double interval, std::function<void()> tick)
    : owner_(owner), interval_(interval), tick_(std::move(tick))
{
}

SecondTicker::~SecondTicker()
{
    stop();
    *alive_ = false;
}

void SecondTicker::start()
{
    stop();
    running_ = true;
    scheduleNext();
}

void SecondTicker::stop()
{
    // A clock installed for a while may be gone since; the tick it still
    // holds is ended by the generation check instead.
    if (running_ && clock_ && clock_ == &TimerClock::current())
        clock_->cancel(pending_);
    running_ = false;
    clock_ = nullptr;
    pending_ = 0;
    ++generation_;
}

bool SecondTicker::isRunning() const { return running_; }

void SecondTicker::scheduleNext()
{
    clock_ = &TimerClock::current();
    const quint64 generation = generation_;
    const std::weak_ptr<bool> alive = alive_;
    pending_ = clock_->scheduleOnce(interval_, [this, alive, generation] {
        // alive is tested first because the members of a destroyed ticker must not be read. A
        // changed generation marks a tick left from an earlier run.
        if (alive.expired() || generation != generation_ || !running_ || !owner_)
            return;
        scheduleNext();
        tick_();
    });
}

SecondCountdown::SecondCountdown(QObject* owner, int seconds, std::function<void(int left)> show)
    : seconds_(seconds), show_(std::move(show)), ticker_(owner, [this] { tick(); })
{
}

void SecondCountdown::start()
{
    elapsed_ = 0;
    ticker_.start();
}

void SecondCountdown::stop()
{
    elapsed_ = 0;
    ticker_.stop();
}

bool SecondCountdown::isRunning() const { return ticker_.isRunning(); }

int SecondCountdown::elapsed() const { return elapsed_; }

void SecondCountdown::tick()
{
    ++elapsed_;
    const int left = seconds_ - elapsed_;
    // With seconds at 3 the ticks show 2, 1 and 0. The ticker stops before show_ runs, so the
    // callback may start the countdown again.
    if (left <= 0) {
        elapsed_ = 0;
        ticker_.stop();
    }
    if (show_)
        show_(left > 0 ? left : 0);
}
