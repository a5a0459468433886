/*
 * Counts taps until the required number have ended, then sets Recognized; a touch that strays or a
 * next tap that comes too late sets Failed. Each touch handler runs the base class first and then
 * acts on its own count. A single-shot timer spans the gap between two taps.
 */
#include "ui/UITapGestureRecognizer.h"

#include <QLineF>
#include <QTimer>

int UITapGestureRecognizer::numberOfTapsRequired() const { return required_; }
void UITapGestureRecognizer::setNumberOfTapsRequired(int taps) { required_ = qMax(1, taps); }

void UITapGestureRecognizer::touchBegan(const UITouch& touch)
{
    // An active timer marks this touch as continuing the sequence, so it is read before stop()
    // clears it. Stopping also keeps the wait from expiring during the touch.
    const bool continuing = wait_ && wait_->isActive();
    if (wait_)
        wait_->stop();
    UIGestureRecognizer::touchBegan(touch);
    if (!continuing) {
        taps_ = 0;
        start_ = touch.windowLocation;
    } else if (QLineF(start_, touch.windowLocation).length() > kAllowableMovement * 4) {
        // The next tap landed too far away: a new gesture.
        taps_ = 0;
        start_ = touch.windowLocation;
    }
}

void UITapGestureRecognizer::touchMoved(const UITouch& touch)
{
    UIGestureRecognizer::touchMoved(touch);
    if (state() == State::Possible && QLineF(start_, touch.windowLocation).length() > kAllowableMovement)
        setState(State::Failed);
}

void UITapGestureRecognizer::touchEnded(const UITouch& touch)
{
    UIGestureRecognizer::touchEnded(touch);
    if (state() != State::Possible)
        return;
    ++taps_;
    // With required_ at 2, the first tap leaves taps_ at 1 and starts the wait.
    if (taps_ >= required_) {
        taps_ = 0;
        setState(Recognized);
        return;
    }
    if (!wait_) {
        wait_ = new QTimer(this);
        wait_->setSingleShot(true);
        connect(wait_, &QTimer::timeout, this, [this] {
            taps_ = 0;
            setState(State::Failed);
        });
    }
    wait_->start(kMultiTapIntervalMs);
}

void UITapGestureRecognizer::reset()
{
    UIGestureRecognizer::reset();
    taps_ = 0;
    if (wait_)
        wait_->stop();
}

bool UITapGestureRecognizer::isWaiting() const { return wait_ && wait_->isActive(); }
bool UITapGestureRecognizer::isTapRecognizer() const { return required_ == 1; }
