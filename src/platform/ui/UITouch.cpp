#include "ui/UITouch.h"

#include "ui/UIView.h"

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
