#pragma once

#include "ui/UIAlertView.h"

#include <QPointer>

class QTimer;

// An alert that closes itself after a short time, as if button 0 were
// tapped: a transient notice, usually without buttons. The time is
// dismissTime() seconds, or when that is 0 the message's length / 6 seconds
// bounded to 2..3 seconds. A second close (a late timer included) is ignored.
class CustomAlertView final : public UIAlertView {
    Q_OBJECT
public:
    explicit CustomAlertView(const QString& title, const QString& message,
                             UIAlertViewDelegate* delegate = nullptr,
                             const QString& cancelButtonTitle = {},
                             const QStringList& otherButtonTitles = {});
    ~CustomAlertView() override;

    // Seconds; 0 (the default) derives the time from the message.
    int dismissTime() const;
    void setDismissTime(int seconds);
    // Schedules the dismissal after `timeText` seconds (read as a number).
    void dismissTime(const QString& timeText);
    // The pending dismissal; null once it fired or was stopped.
    QTimer* timer() const;
    void setTimer(QTimer* timer);

    // Shows the alert and starts the dismissal timer on the main thread.
    void show() override;
    void onTimer();
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated) override;

    // The display time in seconds that show() uses.
    float displayTime() const;

private:
    void stopTimer();

    int dismissTime_ = 0;
    QPointer<QTimer> timer_;
    bool dismiss_ = false;
};
