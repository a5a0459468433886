#include "ui/UIPanGestureRecognizer.h"

#include <QDateTime>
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
    lastMoveMs_ = QDateTime::currentMSecsSinceEpoch();
}

void UIPanGestureRecognizer::touchMoved(const UITouch& touch)
{
    const QPointF previous = lastTouch().windowLocation;
    UIGestureRecognizer::touchMoved(touch);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const double seconds = qMax<qint64>(1, now - lastMoveMs_) / 1000.0;
    velocity_ = (touch.windowLocation - previous) / seconds;
    lastMoveMs_ = now;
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
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}
