#pragma once

#include "toolkit/TimerClock.h"

#include <QPointer>
#include <functional>
#include <memory>

class QObject;

// A tick every second on the toolkit's clock until stopped, for the
// countdowns of the code-request screens. Ticks stop when the owner is
// destroyed or the ticker is, so no tick reaches a closed screen. Main thread.
class SecondTicker final {
public:
    SecondTicker(QObject* owner, std::function<void()> tick);
    // Ticks every `interval` seconds instead.
    SecondTicker(QObject* owner, double interval, std::function<void()> tick);
    ~SecondTicker();
    SecondTicker(const SecondTicker&) = delete;
    SecondTicker& operator=(const SecondTicker&) = delete;

    // (Re)starts: the first tick comes one interval from now.
    void start();
    void stop();
    bool isRunning() const;

private:
    void scheduleNext();

    QPointer<QObject> owner_;
    double interval_ = 1.0;
    std::function<void()> tick_;
    TimerClock* clock_ = nullptr;
    TimerClock::Id pending_ = 0;
    bool running_ = false;
    // Ends the interest of ticks scheduled before the last start or stop.
    quint64 generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
