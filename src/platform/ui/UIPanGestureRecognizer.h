#pragma once

#include "ui/UIGestureRecognizer.h"

// A drag; continuous. Begins once the touch moved 10 points.
class UIPanGestureRecognizer : public UIGestureRecognizer {
    Q_OBJECT
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    QPointF translationInView(const UIView* view) const;
    void setTranslation(const QPointF& translation, const UIView* view);
    // Points per second of the last movement.
    QPointF velocityInView(const UIView* view) const;

    void touchBegan(const UITouch& touch) override;
    void touchMoved(const UITouch& touch) override;
    void touchEnded(const UITouch& touch) override;

    static constexpr double kMinimumDistance = 10;

private:
    QPointF start_;
    QPointF velocity_;
    qint64 lastMoveMs_ = 0;
};
