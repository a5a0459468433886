/*
 * Paints a transition between two still pictures according to a progress from 0 to 1. An overlay
 * shows itself when constructed, at progress 0, and joins a shared list; run() then starts the
 * animation that advances the progress and repaints. Both the natural end and finishAll() go
 * through finish(), which unlists the overlay, hides it and reports completion.
 */
#include "ui/UIViewTransitionOverlay.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

QList<UIViewTransitionOverlay*>& running()
{
    static QList<UIViewTransitionOverlay*> list;
    return list;
}

} // namespace

// The mask keeps bits 20 to 23 of the options, which select the transition, and drops the rest.
// The value is not shifted down, so it compares directly with the enumerators.
UIViewTransitionOverlay::UIViewTransitionOverlay(QWidget* host, const QRect& area, const QImage& before,
                                                 const QImage& after, UIView::AnimationOptions options)
    : QWidget(host), before_(before), after_(after), kind_(int(options) & (0xf << 20))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(area);
    raise();
    show();
    running().append(this);
}

UIViewTransitionOverlay::~UIViewTransitionOverlay() { running().removeAll(this); }

void UIViewTransitionOverlay::run(double duration, std::function<void()> done)
{
    done_ = std::move(done);
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    // Seconds become whole milliseconds, 0.5 giving 500; zero is raised to 1.
    animation_->setDuration(qMax(1, int(duration * 1000)));
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, &UIViewTransitionOverlay::finish);
    animation_->start();
}

void UIViewTransitionOverlay::finish()
{
    // Later calls stop here, so the callback runs at most once.
    if (finished_)
        return;
    finished_ = true;
    running().removeAll(this);
    if (animation_)
        animation_->stop();
    progress_ = 1;
    hide();
    deleteLater();
    // Moved to a local and called last: the callback may destroy the host and this overlay with
    // it, and no member is touched afterwards.
    const std::function<void()> done = std::move(done_);
    if (done)
        done();
}

void UIViewTransitionOverlay::finishAll()
{
    // Works on a copy because finish() changes the list. The check before each call skips overlays
    // that an earlier callback has ended or destroyed.
    const QList<UIViewTransitionOverlay*> list = running();
    for (UIViewTransitionOverlay* overlay : list) {
        if (running().contains(overlay))
            overlay->finish();
    }
}

void UIViewTransitionOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r = rect();
    const double t = progress_;
    switch (kind_) {
    case int(UIView::TransitionFlipFromLeft):
    case int(UIView::TransitionFlipFromRight):
    case int(UIView::TransitionFlipFromTop):
    case int(UIView::TransitionFlipFromBottom): {
        // The old side turns away over the first half, the new one turns in over the second.
        const bool vertical = kind_ == int(UIView::TransitionFlipFromTop) || kind_ == int(UIView::TransitionFlipFromBottom);
        // The scale falls from 1 to 0 and rises again: 0.5 at t = 0.25, 0 at the middle where the
        // pictures swap, 0.5 at t = 0.75.
        const double s = t < 0.5 ? 1 - t * 2 : t * 2 - 1;
        const QImage& side = t < 0.5 ? before_ : after_;
        const QPointF c = r.center();
        p.translate(c);
        // The floor of 0.001 keeps the transform invertible at the middle.
        p.scale(vertical ? 1 : qMax(0.001, s), vertical ? qMax(0.001, s) : 1);
        p.translate(-c);
        p.drawImage(r, side);
        break;
    }
    case int(UIView::TransitionPushFromRight):
    case int(UIView::TransitionPushFromLeft):
    case int(UIView::TransitionPushFromTop):
    case int(UIView::TransitionPushFromBottom): {
        QPointF dir;
        if (kind_ == int(UIView::TransitionPushFromRight)) dir = QPointF(-r.width(), 0);
        else if (kind_ == int(UIView::TransitionPushFromLeft)) dir = QPointF(r.width(), 0);
        else if (kind_ == int(UIView::TransitionPushFromTop)) dir = QPointF(0, r.height());
        else dir = QPointF(0, -r.height());
        // The pictures stay edge to edge. From the right with a width of 300 and t = 0.25, the old
        // one is at x = -75 and the new one at x = 225.
        p.drawImage(r.translated(dir * t), before_);
        p.drawImage(r.translated(dir * (t - 1)), after_);
        break;
    }
    case int(UIView::TransitionCurlUp):
        p.drawImage(r, after_);
        // Target and source are cut by the same fraction, so the old picture is clipped from the
        // bottom, not squashed: at t = 0.25 its top three quarters remain.
        p.drawImage(QRectF(r.left(), r.top(), r.width(), r.height() * (1 - t)), before_,
                    QRectF(0, 0, before_.width(), before_.height() * (1 - t)));
        break;
    case int(UIView::TransitionCurlDown):
        p.drawImage(r, before_);
        p.drawImage(QRectF(r.left(), r.top(), r.width(), r.height() * t), after_,
                    QRectF(0, 0, after_.width(), after_.height() * t));
        break;
    default:
        // Cross dissolve.
        p.setOpacity(1 - t);
        p.drawImage(r, before_);
        p.setOpacity(t);
        p.drawImage(r, after_);
        break;
    }
}
