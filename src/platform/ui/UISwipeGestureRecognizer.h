#pragma once

#include "ui/UIGestureRecognizer.h"

// A quick stroke in one of the permitted directions; discrete.
class UISwipeGestureRecognizer final : public UIGestureRecognizer {
    Q_OBJECT
public:
    enum Direction { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };
    using UIGestureRecognizer::UIGestureRecognizer;
    int direction() const;                   // Right by default
    void setDirection(int directions);

    void touchBegan(const UITouch& touch) override;
    void touchMoved(const UITouch& touch) override;
    void touchEnded(const UITouch& touch) override;

    static constexpr double kMinimumDistance = 40;   // points along the direction

private:
    void check(const UITouch& touch);
    int direction_ = Right;
    QPointF start_;
};
