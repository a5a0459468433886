#pragma once

#include "ui/UIScrollView.h"

// The scrolling row of the segmented control. While it is not being dragged
// it hands touches on to the control, so that a tap reaches the control;
// while dragging it scrolls.
class WJScrollView final : public UIScrollView {
    Q_OBJECT
public:
    using UIScrollView::UIScrollView;

    void touchesBegan(const UITouch& touch) override;
    void touchesMoved(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
};
