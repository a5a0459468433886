#pragma once

#include "toolkit/base/TimerClock.h"
#include "ui/UIAlertView.h"
#include "ui/UIView.h"

#include <QString>

class UIActivityIndicatorView;
class UILabel;

// The application-wide wait overlay: a clear view over the whole window that
// takes every touch while a request runs, with a small dark box holding a
// white spinner and a status text ("加载中..."). A grace timer (120 s)
// ends a wait that lasts too long and tells the user the network may be at
// fault. One overlay serves the process.
//
// Threads: start() and end() run on the main thread and make the caller
// wait; updateText() is queued there. sharedWaitView() may be called from
// any thread; the overlay itself is made and moved on the main thread.
class WaitViewUtil final : public UIView, public UIAlertViewDelegate {
    Q_OBJECT
public:
    static constexpr double kDefaultTimeInterval = 120;
    static constexpr int kSpinnerTag = 1;

    // The shared overlay: made on first use, and on every call brought to the
    // front of the application's last window.
    static WaitViewUtil* sharedWaitView();
    // A new shared overlay inside `view`, below the navigation bar; the
    // former one is let go of but stays where it was.
    static WaitViewUtil* sharedWaitView(UIView* view);
    static void startLoading();
    static void endLoading();
    // A two-second text toast on the application's last window.
    static void showTip(const QString& tip);
    // The plain alert of every view class (UIViewTools::showAlart).
    static void showAlart(const QString& title, const QString& message);

    // Shows the overlay and restarts the grace timer (the start step).
    void start();
    // Hides the overlay and stops the grace timer (the end step).
    void end();
    // Replaces the status text and restarts the grace timer; never shows a
    // hidden overlay.
    void updateText(const QString& text);
    // Moves the overlay (over 0.1 s) to leave `top` and `bottom` points free.
    void startLoadingWithOffHeightTop(int top, int bottom);

    QString urlStr() const;
    void setUrlStr(const QString& url);
    UILabel* label() const;
    UIActivityIndicatorView* spinner() const;
    bool isTimerRunning() const;
    double timeInterval() const;
    // Stores the grace interval and runs the end step at once (main thread).
    void setTimeOut(double seconds);
    bool isShowing() const;
    // How many start steps have run. A caller that keeps the count its own
    // start left can tell whether the wait showing is still the one it
    // started (the overlay is shared by every screen).
    quint64 startCount() const { return startCount_; }

    // The update alert ("新版本"), shown once until its button is tapped.
    void alertView();
    void alertView(UIAlertView* alertView, int buttonIndex) override;

private:
    explicit WaitViewUtil(const QRectF& frame);
    static WaitViewUtil* create(const QRectF& frame);
    void createActivityIndicatorView();
    void startStep();
    void endStep();
    void textStep(const QString& text);
    void restartTimer();
    void stopTimer();
    void graceTimeout();

    QString urlStr_;
    UILabel* label_ = nullptr;
    UIActivityIndicatorView* spinner_ = nullptr;
    TimerClock* timerClock_ = nullptr;
    TimerClock::Id timer_ = 0;
    double timeInterval_ = kDefaultTimeInterval;
    bool updateAlertShown_ = false;
    quint64 startCount_ = 0;
};
