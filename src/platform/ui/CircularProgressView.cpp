/*
 * Paints a progress ring in two passes, the full track and then an arc over it. The setters for
 * values and colours store their input, with numbers brought into range, and schedule a repaint;
 * the geometry is worked out afresh in each drawRect() from the current size.
 */
#include "ui/CircularProgressView.h"

#include <QPainter>

CircularProgressView::CircularProgressView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    trackColor_ = QColor(0, 0, 0, 20);
}

CircularProgressView::~CircularProgressView() = default;

double CircularProgressView::progress() const { return progress_; }

void CircularProgressView::setProgress(double progress)
{
    progress_ = qBound(0.0, progress, 1.0);
    update();
}

double CircularProgressView::lineWidth() const { return lineWidth_; }

void CircularProgressView::setLineWidth(double width)
{
    lineWidth_ = qMax(0.0, width);
    update();
}

QColor CircularProgressView::progressColor() const
{
    // An invalid colour means "not set", so the tint is looked up at each call and setting
    // QColor() brings it back.
    return progressColor_.isValid() ? progressColor_ : tintColor();
}

void CircularProgressView::setProgressColor(const QColor& color)
{
    progressColor_ = color;
    update();
}

QColor CircularProgressView::trackColor() const { return trackColor_; }

void CircularProgressView::setTrackColor(const QColor& color)
{
    trackColor_ = color;
    update();
}

void CircularProgressView::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect)
    const QRectF bounds(0, 0, width(), height());
    const double side = qMin(bounds.width(), bounds.height());
    // Without this the ring's sides would be zero or negative.
    if (side <= lineWidth_ || lineWidth_ <= 0)
        return;
    // The pen straddles its path, so the path moves in by half the width. With side 100 and width
    // 10 the ring is 90 across and its outer edge just meets the bounds.
    const double inset = lineWidth_ / 2;
    const QRectF ring(bounds.center().x() - side / 2 + inset, bounds.center().y() - side / 2 + inset,
                      side - lineWidth_, side - lineWidth_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(trackColor_, lineWidth_, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ring);
    if (progress_ <= 0)
        return;
    // A negative span runs clockwise: progress 0.25 gives -1440, a quarter turn from the top to
    // three o'clock.
    painter.setPen(QPen(progressColor(), lineWidth_, Qt::SolidLine, Qt::FlatCap));
    // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree.
    painter.drawArc(ring, 90 * 16, -int(progress_ * 360 * 16));
}
