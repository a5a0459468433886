#include "ui/UIPanGestureRecognizer.h"

#include <QLineF>

QPointF UIPanGestureRecognizer::translationInView(const UIView*) const
{
    // Views here are never scaled or rotated for touches, so a translation is
    // the same in every view.
    return lastTouch().windowLocation - start_;
}

void UIPanGestureRecognizer::setTranslation(const QPointF& translation, const UIView*)
{
    start_ = lastTouch().windowLocation - translation;
}

QPointF UIPanGestureRecognizer::velocityInView(const UIView*) const { return velocity_; }

void UIPanGestureRecognizer::touchBegan(const UITouch& touch)
{
    UIGestureRecognizer::touchBegan(touch);
    start_ = touch.windowLocation;
    velocity_ = {};
    samples_ = {{touch.timestamp, touch.windowLocation}};
}

void UIPanGestureRecognizer::addSample(const UITouch& touch)
{
    const qint64 now = touch.timestamp;
    samples_.append({now, touch.windowLocation});
    // The speed is the way gone since the last sample at least a window old
    // (the oldest when the touch is younger): older samples are of no use.
    const qint64 windowStart = now - kVelocityWindowMs;
    while (samples_.size() > 2 && samples_.at(1).ms <= windowStart)
        samples_.removeFirst();
    const Sample& from = samples_.first();
    const double seconds = qMax<qint64>(1, now - from.ms) / 1000.0;
    velocity_ = (touch.windowLocation - from.at) / seconds;
}

void UIPanGestureRecognizer::touchMoved(const UITouch& touch)
{
    UIGestureRecognizer::touchMoved(touch);
    addSample(touch);
    if (state() == State::Possible) {
        if (QLineF(start_, touch.windowLocation).length() >= kMinimumDistance)
            setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void UIPanGestureRecognizer::touchEnded(const UITouch& touch)
{
    UIGestureRecognizer::touchEnded(touch);
    addSample(touch);
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}
