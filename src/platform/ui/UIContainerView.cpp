/*
 * Runs the owner's callback on each layout pass; an empty callback does nothing.
 */
#include "ui/UIContainerView.h"

UIContainerView::UIContainerView(const QRectF& frame, QWidget* parent) : UIView(frame, parent) {}

void UIContainerView::setLayout(Layout layout)
{
    layout_ = std::move(layout);
    setNeedsLayout();
}

void UIContainerView::layoutSubviews()
{
    if (layout_)
        layout_();
}
