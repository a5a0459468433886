#pragma once

#include "ui/UILabel.h"
#include "ui/UIView.h"

#include <QColor>
#include <QPointer>
#include <QTransform>

class QTimer;

// The ring drawing of NQGoalBar: the filled share (`rateColor`) grows
// counter-clockwise from twelve o'clock, the rest (`fullColor`) runs
// clockwise from twelve to where the share ends, in the band between the
// two radii. It takes no touches.
class NQGoalBarPercentLayer final : public UIView {
    Q_OBJECT
public:
    explicit NQGoalBarPercentLayer(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~NQGoalBarPercentLayer() override;

    double percent = 0; // 0 to 1
    QColor fullColor;
    QColor rateColor;
    double innerRadius = 0;
    double outerRadius = 0;

    void drawRect(QPainter& painter, const QRectF& rect) override;
};

// A circular progress ring with a number in its centre. Percents are whole
// numbers clamped to 0..100. The animated setter steps the ring one percent
// per pass of the event loop; there is one stepping chain per ring: an
// animated call while one runs gives it a new target, a setter that sets
// the percent at once stops it. The chain stops with the ring.
class NQGoalBar final : public UIView {
    Q_OBJECT
public:
    static constexpr double kThumbTravel = 75;

    explicit NQGoalBar(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~NQGoalBar() override;

    UILabel* percentLabel() const { return percentLabel_; }
    NQGoalBarPercentLayer* percentLayer() const { return percentLayer_; }
    UIView* thumbLayer() const { return thumbLayer_; }
    int count() const { return h_count_; }
    int finalPercent() const { return finalPercent_; }
    // A stepping chain is under way.
    bool isStepping() const;

    void setCount(int count);
    // Colours and radii, then the stepping animation or the percent at once.
    void setPercent(int percent, const QColor& fullColor, const QColor& rateColor, bool animated);
    // Colours and radii, the centre number, the percent in a 1 s animation
    // and the thumb moved; the flag is not read.
    void setPercent(int percent, int number, const QColor& fullColor, const QColor& rateColor, bool animated);
    // As above without the number; the two radii given are not used (the
    // ring's own apply).
    void setPercent(int percent, const QColor& fullColor, const QColor& rateColor, double innerRadius,
                    double outerRadius, bool animated);
    // The percent at once and the thumb moved; the flag is not read.
    void setPercent(int percent, bool animated);
    void moveThumbToPosition(double angle);
    static void setAnimationOfRotate(UIView* view, const QTransform& start, const QTransform& end, double duration,
                                     double delay);

    void layoutSubviews() override;

private:
    void setColours(const QColor& fullColor, const QColor& rateColor);
    void setPercentNow(int percent);
    void step();
    void stopStepping();

    QPointer<UILabel> percentLabel_;
    QPointer<NQGoalBarPercentLayer> percentLayer_;
    QPointer<UIView> thumbLayer_;
    QTimer* stepTimer_ = nullptr;
    int h_count_ = 0;
    int finalPercent_ = 0;
    int stepValue_ = 0;
};
