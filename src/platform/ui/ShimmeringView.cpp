/*
 * Sweeps a soft light band from left to right behind a single content view. While shimmering is
 * on, a timer calls step(), which moves the band's position from 0 to 1 and asks for a repaint,
 * and drawRect() turns that position into a gradient. The timer exists only while shimmering is
 * on.
 */
#include "ui/ShimmeringView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kFrameMs = 40;
constexpr double kBandWidth = 0.3; // of the view's width

} // namespace

ShimmeringView::ShimmeringView(const QRectF& frame, QWidget* parent) : UIView(frame, parent) {}

ShimmeringView::~ShimmeringView() = default;

void ShimmeringView::setContentView(UIView* content)
{
    if (contentView_ == content)
        return;
    // The old content is destroyed, not just detached, so callers must not keep using it.
    delete contentView_.data();
    contentView_ = content;
    if (content) {
        addSubview(content);
        content->setFrame(bounds());
    }
}

void ShimmeringView::setShimmering(bool shimmering)
{
    shimmering_ = shimmering;
    if (shimmering && !timer_) {
        auto* timer = new QTimer(this);
        timer->setInterval(kFrameMs);
        connect(timer, &QTimer::timeout, this, [this] { step(); });
        timer->start();
        timer_ = timer;
    } else if (!shimmering && timer_) {
        // Deleting the timer also clears the QPointer, so switching on again creates a new one.
        delete timer_.data();
        band_ = 0;
    }
    setNeedsDisplay();
}

void ShimmeringView::step()
{
    // Each tick adds 0.04 / 1.5, about 0.027, so the band passes 1 and restarts on the 38th tick.
    band_ += kFrameMs / 1000.0 / sweepSeconds_;
    if (band_ > 1)
        band_ = 0;
    if (contentView_)
        contentView_->update();
    update();
}

void ShimmeringView::layoutSubviews()
{
    UIView::layoutSubviews();
    if (contentView_)
        contentView_->setFrame(bounds());
}

void ShimmeringView::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect);
    if (!shimmering_)
        return;
    // The band is drawn behind the content, so a text's light shows through it.
    const QRectF area = bounds();
    const double centre = area.left() + band_ * area.width();
    // For a width of 100 and a band at 0.5 the gradient runs from 35 to 65; beyond it the
    // transparent end colours carry on.
    QLinearGradient gradient(centre - area.width() * kBandWidth / 2, 0, centre + area.width() * kBandWidth / 2, 0);
    gradient.setColorAt(0, QColor(255, 255, 255, 0));
    gradient.setColorAt(0.5, QColor(230, 230, 230, 160));
    gradient.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(area, gradient);
}
