/*
 * Stamps touches with a time in milliseconds and converts their stored window points into the
 * coordinates of a view.
 */
#include "ui/UITouch.h"

#include "ui/UIView.h"

#include <QElapsedTimer>
#include <QInputEvent>

qint64 UITouch::timeOf(const QInputEvent* event)
{
    if (event && event->timestamp() != 0)
        return qint64(event->timestamp());
    // Started by the first call that needs it, so these times count from that moment.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

QPointF UITouch::locationInView(const UIView* inView) const
{
    if (!inView)
        return windowLocation;
    return inView->convertPointFromView(windowLocation, nullptr);
}

QPointF UITouch::previousLocationInView(const UIView* inView) const
{
    if (!inView)
        return previousWindowLocation;
    return inView->convertPointFromView(previousWindowLocation, nullptr);
}
