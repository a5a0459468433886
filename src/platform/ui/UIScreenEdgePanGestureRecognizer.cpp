/*
 * Narrows a pan to touches that begin within edgeWidth_ points of the window's left edge; a touch
 * further in fails at once.
 */
#include "ui/UIScreenEdgePanGestureRecognizer.h"

double UIScreenEdgePanGestureRecognizer::edgeWidth() const { return edgeWidth_; }
void UIScreenEdgePanGestureRecognizer::setEdgeWidth(double points) { edgeWidth_ = qMax(0.0, points); }

void UIScreenEdgePanGestureRecognizer::touchBegan(const UITouch& touch)
{
    UIPanGestureRecognizer::touchBegan(touch);
    if (touch.windowLocation.x() > edgeWidth_)
        setState(State::Failed);
}
