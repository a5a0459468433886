/*
 * Asks isDragging() anew at each touch call and picks the handler by it; naming UIView explicitly
 * bypasses the scroll view's own handling when no drag runs.
 */
#include "toolkit/bars/WJScrollView.h"

void WJScrollView::touchesBegan(const UITouch& touch)
{
    if (isDragging())
        UIScrollView::touchesBegan(touch);
    else
        UIView::touchesBegan(touch);
}

void WJScrollView::touchesMoved(const UITouch& touch)
{
    if (isDragging())
        UIScrollView::touchesMoved(touch);
    else
        UIView::touchesMoved(touch);
}

void WJScrollView::touchesEnded(const UITouch& touch)
{
    if (isDragging())
        UIScrollView::touchesEnded(touch);
    else
        UIView::touchesEnded(touch);
}
