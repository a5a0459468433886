#pragma once

#include "ui/UIGestureRecognizer.h"

#include <QList>

// A drag; continuous. Begins once the touch moved 10 points.
class UIPanGestureRecognizer : public UIGestureRecognizer {
    Q_OBJECT
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    QPointF translationInView(const UIView* view) const;
    void setTranslation(const QPointF& translation, const UIView* view);
    // Points per second over the last ~100 ms of the touch's own times: a
    // finger that rested that long before lifting has no speed left.
    QPointF velocityInView(const UIView* view) const;

    void touchBegan(const UITouch& touch) override;
    void touchMoved(const UITouch& touch) override;
    void touchEnded(const UITouch& touch) override;

    static constexpr double kMinimumDistance = 10;
    static constexpr qint64 kVelocityWindowMs = 100;

private:
    struct Sample {
        qint64 ms;
        QPointF at;
    };
    void addSample(const UITouch& touch);

    QPointF start_;
    QPointF velocity_;
    QList<Sample> samples_;     // the touch's recent positions, oldest first
};
