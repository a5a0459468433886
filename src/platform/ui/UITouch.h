#pragma once

#include <QPointF>
#include <QPointer>

class QInputEvent;
class UIView;

// One finger on the screen as the views see it: the desktop's mouse pointer
// while a button is down. Positions are in points.
struct UITouch {
    enum class Phase { Began, Moved, Ended, Cancelled };

    Phase phase = Phase::Began;
    QPointF windowLocation;          // in the coordinates of the touched view's window
    QPointF previousWindowLocation;
    int tapCount = 1;                // 2 for the second press of a double tap
    QPointer<UIView> view;           // the view hit by the touch when it began
    qint64 timestamp = 0;            // milliseconds: when the event happened (one clock per touch)

    // The time of `event` in milliseconds: the event's own stamp, or the
    // monotonic clock for an event that carries none.
    static qint64 timeOf(const QInputEvent* event);

    // The location in `inView`'s coordinates (the window's when null).
    QPointF locationInView(const UIView* inView) const;
    QPointF previousLocationInView(const UIView* inView) const;
};
