/*
 * Declares a recognizer that counts taps by position and time on top of the base class's touch
 * handling and state.
 */
#pragma once

#include "ui/UIGestureRecognizer.h"

class QTimer;

// A tap with a number of taps (1 by default) in quick succession; discrete.
class UITapGestureRecognizer : public UIGestureRecognizer {
    Q_OBJECT
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    int numberOfTapsRequired() const;
    void setNumberOfTapsRequired(int taps);

    void touchBegan(const UITouch& touch) override;
    void touchMoved(const UITouch& touch) override;
    void touchEnded(const UITouch& touch) override;
    void reset() override;
    bool isWaiting() const override;
    bool isTapRecognizer() const override;

    // Limits drift within one touch; the next tap may land up to four times as far away, 40
    // points.
    static constexpr double kAllowableMovement = 10;   // points
    static constexpr int kMultiTapIntervalMs = 350;

private:
    int required_ = 1;
    int taps_ = 0;
    QPointF start_;
    // Null until a first wait is needed.
    QTimer* wait_ = nullptr;
};
