/*
 * Draws a ring of twelve spokes with QPainter and turns it with a repeating timer. Each timeout
 * advances the phase and asks for a repaint, and drawRect derives every spoke's opacity from that
 * phase, so no other state drives the motion. Starting and stopping control the timer and the
 * visibility together, while the style fixes the size and the fallback colour.
 */
#include "ui/UIActivityIndicatorView.h"

#include "ui/Style.h"

#include <QPainter>
#include <QTimer>

namespace {

constexpr int kSpokes = 12;
constexpr int kStepMs = 80;
constexpr qreal kLargeSide = 37;
constexpr qreal kSmallSide = 20;

} // namespace

UIActivityIndicatorView::UIActivityIndicatorView(Style style, QWidget* parent) : UIView(parent)
{
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Wraps from 11 to 0, so a full turn takes 12 steps of 80 ms, or 960 ms.
        phase_ = (phase_ + 1) % kSpokes;
        update();
    });
    setUserInteractionEnabled(false);
    setActivityIndicatorViewStyle(style);
    setHidden(true);
}

UIActivityIndicatorView::~UIActivityIndicatorView() = default;

UIActivityIndicatorView::Style UIActivityIndicatorView::activityIndicatorViewStyle() const { return style_; }

void UIActivityIndicatorView::setActivityIndicatorViewStyle(Style style)
{
    style_ = style;
    // The empty argument is fine because sizeThatFits ignores it and answers from style_, which
    // must therefore be assigned first.
    const QSizeF size = sizeThatFits({});
    setFrame(QRectF(frame().topLeft(), size));
    update();
}

QColor UIActivityIndicatorView::color() const
{
    if (color_.isValid()) return color_;
    return style_ == Style::Gray ? ::Style::grayColor() : ::Style::whiteColor();
}

void UIActivityIndicatorView::setColor(const QColor& color)
{
    color_ = color;
    update();
}

bool UIActivityIndicatorView::hidesWhenStopped() const { return hidesWhenStopped_; }

void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    // A running spinner stays visible; stopAnimating applies the new setting later.
    if (!animating_) setHidden(hides);
}

void UIActivityIndicatorView::startAnimating()
{
    animating_ = true;
    setHidden(false);
    timer_->start(kStepMs);
}

void UIActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    timer_->stop();
    if (hidesWhenStopped_) setHidden(true);
    update();
}

bool UIActivityIndicatorView::isAnimating() const { return animating_; }

QSizeF UIActivityIndicatorView::sizeThatFits(const QSizeF& size) const
{
    Q_UNUSED(size)
    const qreal side = style_ == Style::WhiteLarge ? kLargeSide : kSmallSide;
    return QSizeF(side, side);
}

void UIActivityIndicatorView::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect)
    const QRectF b = bounds();
    const qreal side = qMin(b.width(), b.height());
    const qreal outer = side / 2;
    const qreal inner = outer * 0.45;
    // A side of 20 gives outer 10, inner 4.5 and a width of about 1.82; the floor of 1.5 takes
    // over below a side of 16.5.
    const qreal width = qMax(1.5, side / 11);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(b.center());
    QColor c = color();
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the phase is darkest; the others fade behind it.
        const int age = (phase_ - i + kSpokes) % kSpokes;
        // Age 0 gives opacity 1.0 and age 11 gives 0.3125. A stopped spinner that stays visible
        // has all spokes at 0.35.
        c.setAlphaF(animating_ ? 1.0 - 0.75 * age / kSpokes : 0.35);
        painter.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
        // The round cap adds half the pen width beyond the end point, so the line stops that much
        // short to keep within the outer radius.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + width / 2));
        painter.rotate(360.0 / kSpokes);
    }
    painter.restore();
}
