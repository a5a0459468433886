/*
 * Measures how far a touch has travelled from where it began and settles the gesture at the first
 * clear stroke, without waiting for the finger to lift. A touch that ends before that fails.
 */
#include "ui/UISwipeGestureRecognizer.h"

#include <QtMath>

int UISwipeGestureRecognizer::direction() const { return direction_; }
void UISwipeGestureRecognizer::setDirection(int directions) { direction_ = directions; }

void UISwipeGestureRecognizer::touchBegan(const UITouch& touch)
{
    UIGestureRecognizer::touchBegan(touch);
    start_ = touch.windowLocation;
}

void UISwipeGestureRecognizer::touchMoved(const UITouch& touch)
{
    UIGestureRecognizer::touchMoved(touch);
    check(touch);
}

void UISwipeGestureRecognizer::touchEnded(const UITouch& touch)
{
    UIGestureRecognizer::touchEnded(touch);
    check(touch);
    if (state() == State::Possible)
        setState(State::Failed);
}

void UISwipeGestureRecognizer::check(const UITouch& touch)
{
    // Once settled, later moves of the same touch change nothing.
    if (state() != State::Possible)
        return;
    // A move of (50, 20) counts as Right since 50 exceeds 40; (50, 30) is too diagonal and leaves
    // the gesture undecided.
    const QPointF d = touch.windowLocation - start_;
    const double ax = qAbs(d.x()), ay = qAbs(d.y());
    int stroke = 0;
    // A stroke counts in a direction when it mostly goes that way.
    if (ax >= kMinimumDistance && ax > ay * 2)
        stroke = d.x() > 0 ? Right : Left;
    else if (ay >= kMinimumDistance && ay > ax * 2)
        stroke = d.y() > 0 ? Down : Up;
    if (!stroke)
        return;
    // A clear stroke in a direction that isn't permitted fails at once, even if the finger later
    // turns.
    setState((direction_ & stroke) ? Recognized : State::Failed);
}
