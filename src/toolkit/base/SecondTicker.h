#pragma once

#include "toolkit/base/TimerClock.h"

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

// The resend countdown of the code-request screens: `seconds` ticks of a
// SecondTicker, each reporting the seconds left (seconds - 1 on the first),
// the last reporting 0 and stopping. A start while one runs restarts it.
class SecondCountdown final {
public:
    SecondCountdown(QObject* owner, int seconds, std::function<void(int left)> show);
    SecondCountdown(const SecondCountdown&) = delete;
    SecondCountdown& operator=(const SecondCountdown&) = delete;

    void start();
    void stop();
    bool isRunning() const;
    // Ticks of the running countdown; 0 when none runs.
    int elapsed() const;

private:
    void tick();

    int seconds_;
    int elapsed_ = 0;
    std::function<void(int)> show_;
    SecondTicker ticker_;
};
