/*
 * Times a touch with a single-shot timer and moves the recognizer's state accordingly.
 * touchBegan() starts the timer, and its expiry in pressLongEnough() begins the gesture; moving
 * too far or lifting before that makes it fail. Once begun, moves report Changed and lifting
 * reports Ended.
 */
#include "ui/UILongPressGestureRecognizer.h"

#include <QLineF>
#include <QTimer>

double UILongPressGestureRecognizer::minimumPressDuration() const { return duration_; }
void UILongPressGestureRecognizer::setMinimumPressDuration(double seconds) { duration_ = qMax(0.0, seconds); }
double UILongPressGestureRecognizer::allowableMovement() const { return movement_; }
void UILongPressGestureRecognizer::setAllowableMovement(double points) { movement_ = qMax(0.0, points); }

void UILongPressGestureRecognizer::touchBegan(const UITouch& touch)
{
    UIGestureRecognizer::touchBegan(touch);
    start_ = touch.windowLocation;
    if (!timer_) {
        timer_ = new QTimer(this);
        timer_->setSingleShot(true);
        connect(timer_, &QTimer::timeout, this, &UILongPressGestureRecognizer::pressLongEnough);
    }
    // 0.5 s becomes 500 ms. A zero duration still goes through the event loop, so Began comes
    // after touchBegan() has returned.
    timer_->start(int(duration_ * 1000));
}

void UILongPressGestureRecognizer::pressLongEnough()
{
    if (state() == State::Possible)
        setState(State::Began);
}

void UILongPressGestureRecognizer::touchMoved(const UITouch& touch)
{
    UIGestureRecognizer::touchMoved(touch);
    if (state() == State::Possible) {
        // The straight distance from the start counts, not the path: with a limit of 10, an offset
        // of (6, 8) still passes.
        if (QLineF(start_, touch.windowLocation).length() > movement_) {
            timer_->stop();
            setState(State::Failed);
        }
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void UILongPressGestureRecognizer::touchEnded(const UITouch& touch)
{
    UIGestureRecognizer::touchEnded(touch);
    if (timer_)
        timer_->stop();
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void UILongPressGestureRecognizer::reset()
{
    UIGestureRecognizer::reset();
    if (timer_)
        timer_->stop();
}
