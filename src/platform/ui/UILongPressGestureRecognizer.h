/*
 * Turns a touch into a gesture through one single-shot timer: the touch handlers start and stop
 * it, and its expiry begins the gesture if the touch is still undecided.
 */
#pragma once

#include "ui/UIGestureRecognizer.h"

class QTimer;

// A press held still for a minimum duration (0.5 s); continuous.
class UILongPressGestureRecognizer final : public UIGestureRecognizer {
    Q_OBJECT
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    double minimumPressDuration() const;       // seconds
    void setMinimumPressDuration(double seconds);
    // Limits drift only until the press begins.
    double allowableMovement() const;
    void setAllowableMovement(double points);

    void touchBegan(const UITouch& touch) override;
    void touchMoved(const UITouch& touch) override;
    void touchEnded(const UITouch& touch) override;
    void reset() override;

private:
    void pressLongEnough();
    double duration_ = 0.5;
    double movement_ = 10;
    QPointF start_;
    // Null until the first touch.
    QTimer* timer_ = nullptr;
};
