/*
 * Draws a circular progress ring with a number in its centre and brings it to a new percent at
 * once, within a one-second animation, or step by step from a timer. The setters that take colours
 * first pass these and fresh radii to the ring layer; the layer's percent is then changed and a
 * redraw requested, and drawRect turns that percent into two bands. The direct path and the
 * stepping path write the same percent, so the direct one stops the timer first. The centre number
 * takes its own path: it is stored and reaches the label at the next layout.
 */
#include "home/NQGoalBar.h"

#include "ui/Style.h"
#include "ui/UILabel.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

int clampPercent(int percent) { return std::clamp(percent, 0, 100); }

// With y growing downwards a growing angle turns clockwise: 0 is three o'clock, kPi / 2 six
// o'clock and -kPi / 2 twelve o'clock.
QPointF onCircle(const QPointF& centre, double radius, double angle)
{
    return {centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle)};
}

// The band between the radii from `start` over `sweep` (radians, y down).
QPainterPath band(const QPointF& centre, double inner, double outer, double start, double sweep)
{
    QPainterPath path;
    // Straight pieces of at most 0.02 radians stand in for the arc. A quarter turn, 1.571, gives
    // 78.5 and so 79 pieces; a tiny sweep still gets two.
    const int steps = std::max(2, int(std::ceil(std::abs(sweep) / 0.02)));
    path.moveTo(onCircle(centre, inner, start));
    for (int i = 1; i <= steps; ++i)
        path.lineTo(onCircle(centre, inner, start + sweep * i / steps));
    // The second arc runs backwards, so that the outline goes round the band without crossing
    // itself.
    for (int i = steps; i >= 0; --i)
        path.lineTo(onCircle(centre, outer, start + sweep * i / steps));
    // This is the point at twelve o'clock on the first arc's circle. It matches the starting point
    // because both calls in drawRect start at -kPi / 2; a band starting elsewhere would get a
    // stray edge here.
    path.lineTo(centre.x(), centre.y() - inner);
    path.closeSubpath();
    return path;
}

} // namespace

NQGoalBarPercentLayer::NQGoalBarPercentLayer(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::clearColor());
    setUserInteractionEnabled(false);
}

NQGoalBarPercentLayer::~NQGoalBarPercentLayer() = default;

void NQGoalBarPercentLayer::drawRect(QPainter& painter, const QRectF&)
{
    const QPointF centre(frame().width() / 2, frame().height() / 2);
    // At percent 0.25 the share is 90 degrees, drawn backwards from twelve to nine o'clock, and
    // the rest is 270 degrees, drawn forwards from twelve through three and six to nine. At 0 or 1
    // one of the two sweeps is zero and its band is skipped.
    const double shared = percent * 360 * kPi / 180;
    const double rest = (1 - percent) * 360 * kPi / 180;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    if (shared > 0) {
        painter.setBrush(rateColor);
        painter.drawPath(band(centre, innerRadius, outerRadius, -kPi / 2, -shared));
    }
    if (rest > 0) {
        painter.setBrush(fullColor);
        painter.drawPath(band(centre, innerRadius, outerRadius, -kPi / 2, rest));
    }
}

NQGoalBar::NQGoalBar(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::clearColor());
    setClipsToBounds(false);
    percentLabel_ = new UILabel(QRectF(0, 0, frame.width(), frame.height()));
    percentLabel_->setFont(Style::boldSystemFont(14));
    percentLabel_->setTextColor(Style::colorFromHex(QStringLiteral("#595959")));
    percentLabel_->setTextAlignment(NSTextAlignment::Center);
    percentLabel_->setBackgroundColor(Style::clearColor());
    // No thumb picture is given, so the thumb has no size and stays hidden.
    thumbLayer_ = new UIView(QRectF(frame.width() / 2, 0, 0, 0));
    thumbLayer_->setHidden(true);
    thumbLayer_->setUserInteractionEnabled(false);
    percentLayer_ = new NQGoalBarPercentLayer(QRectF(0, 0, frame.width(), frame.height()));
    addSubview(percentLayer_);
    addSubview(thumbLayer_);
    addSubview(percentLabel_);
    // The timer is single-shot with no delay and step() starts it again, so other events get their
    // turn between two steps. As a child of the ring it is destroyed with it.
    stepTimer_ = new QTimer(this);
    stepTimer_->setSingleShot(true);
    stepTimer_->setInterval(0);
    connect(stepTimer_, &QTimer::timeout, this, [this] { step(); });
    setNeedsLayout();
}

NQGoalBar::~NQGoalBar() = default;

bool NQGoalBar::isStepping() const { return stepTimer_->isActive(); }

void NQGoalBar::setCount(int count)
{
    h_count_ = count;
    setNeedsLayout();
    // Lays out now, so that the label has the new number when the call returns.
    layoutIfNeeded();
}

// The label's text is written here from h_count_, so code that changes the count must also request
// a layout.
void NQGoalBar::layoutSubviews()
{
    UIView::layoutSubviews();
    percentLabel_->setText(QString::number(h_count_));
    QRectF label = percentLabel_->frame();
    label.moveCenter(bounds().center());
    percentLabel_->setFrame(label);
}

// The radii follow the ring's width at the time of the call: width 100 gives outerRadius 41 and
// innerRadius 49, a band 8 wide. No redraw is requested here; that comes with the percent change
// that follows.
void NQGoalBar::setColours(const QColor& fullColor, const QColor& rateColor)
{
    const double width = frame().width();
    percentLayer_->fullColor = fullColor;
    percentLayer_->rateColor = rateColor;
    percentLayer_->outerRadius = (width - 36) / 2 + 9;
    percentLayer_->innerRadius = (width - 20) / 2 + 9;
}

void NQGoalBar::setPercentNow(int percent)
{
    // A step still pending would otherwise overwrite this percent with its own stepValue_.
    stopStepping();
    percentLayer_->percent = clampPercent(percent) / 100.0;
    percentLayer_->setNeedsDisplay();
}

void NQGoalBar::stopStepping() { stepTimer_->stop(); }

void NQGoalBar::setPercent(int percent, const QColor& fullColor, const QColor& rateColor, bool animated)
{
    setColours(fullColor, rateColor);
    if (!animated) {
        finalPercent_ = clampPercent(percent);
        setPercentNow(percent);
        return;
    }
    finalPercent_ = clampPercent(percent);
    // A chain under way keeps its value and only takes the new target.
    if (!stepTimer_->isActive()) {
        // A new chain starts from what the ring shows now, so it also carries on from a percent
        // set directly: 0.5 gives 50.
        stepValue_ = int(percentLayer_->percent * 100);
        stepTimer_->start();
    }
}

void NQGoalBar::step()
{
    // The target is read afresh on each pass, so a new one can turn the chain round midway. From
    // 30 with target 33 the passes give 31, 32 and 33, and the last one leaves the timer stopped.
    stepValue_ += stepValue_ < finalPercent_ ? 1 : -1;
    percentLayer_->percent = stepValue_ / 100.0;
    setNeedsLayout();
    percentLayer_->setNeedsDisplay();
    if (stepValue_ != finalPercent_)
        stepTimer_->start();
}

void NQGoalBar::setPercent(int percent, int number, const QColor& fullColor, const QColor& rateColor, bool)
{
    setColours(fullColor, rateColor);
    h_count_ = number;
    // The block holds a guarded pointer and does nothing if the ring is gone by the time it runs.
    QPointer<NQGoalBar> self(this);
    UIView::animate(1.0, [self, percent] {
        if (self)
            self->setPercentNow(percent);
    });
    moveThumbToPosition(clampPercent(percent) / 100.0 * 2 * kPi - kPi / 2);
    setNeedsLayout();
}

void NQGoalBar::setPercent(int percent, const QColor& fullColor, const QColor& rateColor, double, double, bool)
{
    setColours(fullColor, rateColor);
    QPointer<NQGoalBar> self(this);
    UIView::animate(1.0, [self, percent] {
        if (self)
            self->setPercentNow(percent);
    });
    moveThumbToPosition(clampPercent(percent) / 100.0 * 2 * kPi - kPi / 2);
}

void NQGoalBar::setPercent(int percent, bool)
{
    setPercentNow(percent);
    moveThumbToPosition(clampPercent(percent) / 100.0 * 2 * kPi - kPi / 2);
}

void NQGoalBar::moveThumbToPosition(double angle)
{
    // Only the top edge moves, by up to kThumbTravel above or below mid-height; the left edge
    // stays where the constructor put it.
    QRectF thumb = thumbLayer_->frame();
    const double centreY = frame().height() / 2;
    thumb.moveTop(centreY + std::sin(angle - kPi / 2) * kThumbTravel - thumb.height() / 2);
    thumbLayer_->setFrame(thumb);
}

void NQGoalBar::setAnimationOfRotate(UIView* view, const QTransform& start, const QTransform& end, double duration,
                                     double delay)
{
    if (!view)
        return;
    // The start transform is applied at once, outside the animation, so that the block animates
    // from it to the end transform. The guarded pointer covers a view destroyed during the delay.
    view->setTransform(start);
    QPointer<UIView> rotating(view);
    UIView::animate(duration, delay, UIView::AnimationOptions(), [rotating, end] {
        if (rotating)
            rotating->setTransform(end);
    });
}
