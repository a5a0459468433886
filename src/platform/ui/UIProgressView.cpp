/*
 * Draws a flat bar in two passes, the whole track first and then the filled part over it. The
 * setters only store a value and request a repaint; drawRect reads the values when it runs.
 */
#include "ui/UIProgressView.h"

#include "ui/Style.h"

#include <QPainter>

namespace {

constexpr qreal kBarHeight = 2;

} // namespace

UIProgressView::UIProgressView(QWidget* parent) : UIView(parent) {}

UIProgressView::UIProgressView(const QRectF& frame, QWidget* parent) : UIView(frame, parent) {}

UIProgressView::~UIProgressView() = default;

float UIProgressView::progress() const { return progress_; }

void UIProgressView::setProgress(float progress, bool animated)
{
    Q_UNUSED(animated)
    progress_ = qBound(0.0f, progress, 1.0f);
    update();
}

QColor UIProgressView::progressTintColor() const
{
    // An invalid colour means none was set, so the fallback is looked up on each call and follows
    // later changes of the tint.
    return progressTint_.isValid() ? progressTint_ : tintColor();
}

void UIProgressView::setProgressTintColor(const QColor& color)
{
    progressTint_ = color;
    update();
}

QColor UIProgressView::trackTintColor() const
{
    return trackTint_.isValid() ? trackTint_ : Style::separatorColor();
}

void UIProgressView::setTrackTintColor(const QColor& color)
{
    trackTint_ = color;
    update();
}

QSizeF UIProgressView::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width() > 0 ? size.width() : frame().width(), kBarHeight);
}

void UIProgressView::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect)
    const QRectF b = bounds();
    painter.fillRect(b, trackTintColor());
    // At a width of 200 and a progress of 0.25 this covers the left 50 points.
    painter.fillRect(QRectF(b.topLeft(), QSizeF(b.width() * progress_, b.height())), progressTintColor());
}
