#pragma once

#include "ui/UIPanGestureRecognizer.h"

// A drag that starts at the left edge of the window (the swipe back).
class UIScreenEdgePanGestureRecognizer final : public UIPanGestureRecognizer {
    Q_OBJECT
public:
    using UIPanGestureRecognizer::UIPanGestureRecognizer;
    double edgeWidth() const;
    void setEdgeWidth(double points);

    void touchBegan(const UITouch& touch) override;

private:
    double edgeWidth_ = 20;
};
