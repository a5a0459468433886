/*
 * Closes an alert by itself once its display time is over. show() turns displayTime() into text
 * and hands it to dismissTime(), which starts a single-shot timer; onTimer() then closes the alert
 * as button 0. Every close passes the dismiss_ latch, which show() clears, so one showing closes
 * at most once but the alert can be shown again.
 */
#include "toolkit/sheets/CustomAlertView.h"

#include "foundation/Dispatch.h"

#include <QTimer>
#include <algorithm>

namespace {

constexpr float kCharactersPerSecond = 6.0F;
constexpr float kShortest = 2.0F;
constexpr float kLongest = 3.0F;

} // namespace

CustomAlertView::CustomAlertView(const QString& title, const QString& message,
                                 UIAlertViewDelegate* delegate, const QString& cancelButtonTitle,
                                 const QStringList& otherButtonTitles)
    : UIAlertView(title, message, delegate, cancelButtonTitle, otherButtonTitles)
{
}

CustomAlertView::~CustomAlertView()
{
    stopTimer();
}

int CustomAlertView::dismissTime() const
{
    return dismissTime_;
}

void CustomAlertView::setDismissTime(int seconds)
{
    dismissTime_ = seconds;
}

QTimer* CustomAlertView::timer() const
{
    return timer_;
}

void CustomAlertView::setTimer(QTimer* timer)
{
    timer_ = timer;
}

float CustomAlertView::displayTime() const
{
    if (dismissTime_ != 0)
        return static_cast<float>(dismissTime_);
    // A message of 15 UTF-16 units gives 15 / 6 = 2.5 seconds; 6 units give 1, raised to 2, and 60
    // give 10, cut to 3. A time set by hand is returned above without these bounds.
    const float byLength = static_cast<float>(message().size()) / kCharactersPerSecond;
    return std::clamp(byLength, kShortest, kLongest);
}

void CustomAlertView::show()
{
    dismiss_ = false;
    UIAlertView::show();
    const QString timeText = QString::asprintf("%f", static_cast<double>(displayTime()));
    QPointer<CustomAlertView> self(this);
    // The block holds the alert weakly and does nothing if the alert has been destroyed by then.
    Dispatch::sync([self, timeText] {
        if (self)
            self->dismissTime(timeText);
    });
}

void CustomAlertView::dismissTime(const QString& timeText)
{
    stopTimer();
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // "2.500000" becomes 2500 ms. Text that is not a number reads as 0, so the timer fires as soon
    // as the event loop runs.
    timer->setInterval(qRound(timeText.toFloat() * 1000.0F));
    connect(timer, &QTimer::timeout, this, &CustomAlertView::onTimer);
    timer_ = timer;
    timer->start();
}

void CustomAlertView::onTimer()
{
    if (timer_)
        timer_->deleteLater();
    timer_ = nullptr;
    dismissWithClickedButtonIndex(0, true);
}

void CustomAlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (dismiss_)
        return;
    dismiss_ = true;
    stopTimer();
    UIAlertView::dismissWithClickedButtonIndex(buttonIndex, animated);
}

void CustomAlertView::stopTimer()
{
    if (timer_) {
        timer_->stop();
        timer_->deleteLater();
    }
    timer_ = nullptr;
}
