/*
 * Animates property changes of views in transactions. run() executes a block while a fresh
 * transaction is the recording target, record() stores the changes reported meanwhile, and start()
 * then drives a 0 to 1 progress value that step() turns into on-screen values through
 * interpolate() and apply(). finish() puts the end values on screen, calls the completion and
 * schedules the transaction's deletion. The recording target, the list of started transactions and
 * the switches that turn animation off are shared by the whole program.
 */
#include "ui/UIViewAnimation.h"

#include "ui/UIImageView.h"
#include "ui/UIViewTransitionOverlay.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QTimer>
#include <QVariantAnimation>

namespace {

bool gFinishImmediately = false;
// A depth count rather than a flag, so that nested withoutAnimation() calls keep animation off
// until the outermost one returns.
int gSuspended = 0;

QList<UIViewAnimation*>& running()
{
    static QList<UIViewAnimation*> list;
    return list;
}

// t is not clamped. A spring curve overshoots 1, and lerp(0, 100, 1.1) gives 110, which carries
// the value past its target before it settles.
double lerp(double a, double b, double t) { return a + (b - a) * t; }

// A spring is approximated by an easing curve: damping 0.5 gives an overshoot of 1.5, and damping
// of 1 or more gives a curve that never passes the target.
QEasingCurve curveFor(const UIViewAnimation::Timing& timing)
{
    if (timing.spring) {
        if (timing.damping >= 1)
            return QEasingCurve(QEasingCurve::OutCubic);
        QEasingCurve curve(QEasingCurve::OutBack);
        curve.setOvershoot(qBound(0.0, (1.0 - timing.damping) * 3.0, 3.0));
        return curve;
    }
    // The curve is a two-bit number, not separate flags, so it is masked out and compared whole.
    // Ease-in-out is 0 and lands in the default case.
    switch (int(timing.options) & (3 << 16)) {
    case int(UIView::CurveEaseIn): return QEasingCurve(QEasingCurve::InQuad);
    case int(UIView::CurveEaseOut): return QEasingCurve(QEasingCurve::OutQuad);
    case int(UIView::CurveLinear): return QEasingCurve(QEasingCurve::Linear);
    default: return QEasingCurve(QEasingCurve::InOutQuad);
    }
}

} // namespace

// The transaction whose block is running; changes reported by views land in it.
static UIViewAnimation* gRecording = nullptr;

UIViewAnimation::UIViewAnimation(const Timing& timing, const UIView::Completion& completion)
    : timing_(timing), completion_(completion)
{
}

UIViewAnimation::~UIViewAnimation()
{
    running().removeAll(this);
}

void UIViewAnimation::run(const Timing& timing, const UIView::Block& animations,
                          const UIView::Completion& completion)
{
    // A zero duration with a positive delay still needs a transaction, because its change has to
    // wait.
    if (gFinishImmediately || gSuspended > 0 || (timing.duration <= 0 && timing.delay <= 0)) {
        withoutAnimation(animations);
        if (completion)
            completion(true);
        return;
    }
    auto* transaction = new UIViewAnimation(timing, completion);
    // Blocks can nest: an inner run() records into its own transaction, then hands recording back
    // to the outer one.
    UIViewAnimation* outer = gRecording;
    gRecording = transaction;
    if (animations)
        animations();
    gRecording = outer;
    // Listed only after the block has run, so the drop() loop in record() cannot reach a
    // transaction that is still recording.
    running().append(transaction);
    transaction->start();
}

// Returns true when the change was taken over for animation; false means nothing was stored.
bool UIViewAnimation::record(UIView* view, Property property, const QVariant& from, const QVariant& to)
{
    if (!gRecording || gSuspended > 0 || gFinishImmediately)
        return false;
    // A newer animation of the same value takes over from wherever it is now.
    for (UIViewAnimation* other : running())
        other->drop(view, property);
    // A value set twice in one block keeps its first start and takes the last target: 0 to 50,
    // then 50 to 80, becomes 0 to 80.
    for (Change& change : gRecording->changes_) {
        if (change.view == view && change.property == property) {
            change.to = to;
            return true;
        }
    }
    gRecording->changes_.append({view, property, from, to});
    return true;
}

void UIViewAnimation::withoutAnimation(const UIView::Block& actions)
{
    ++gSuspended;
    if (actions)
        actions();
    --gSuspended;
}

void UIViewAnimation::setFinishImmediately(bool immediately)
{
    gFinishImmediately = immediately;
    if (immediately)
        finishAll();
}

bool UIViewAnimation::finishImmediately() { return gFinishImmediately; }

void UIViewAnimation::finishAll()
{
    // Iterates over a copy because finish() edits the list and completions may too. Transactions
    // started by those completions are not in the copy.
    const QList<UIViewAnimation*> list = running();
    for (UIViewAnimation* transaction : list) {
        if (running().contains(transaction))
            transaction->finish(true);
    }
    UIViewTransitionOverlay::finishAll();
    UIImageView::finishAllFrameAnimations();
}

QVariant UIViewAnimation::interpolate(Property property, const QVariant& from, const QVariant& to, double t)
{
    switch (property) {
    case Property::Frame: {
        const QRectF a = from.toRectF(), b = to.toRectF();
        return QRectF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
                      lerp(a.height(), b.height(), t));
    }
    case Property::Alpha:
        return lerp(from.toDouble(), to.toDouble(), t);
    case Property::Transform: {
        const QTransform a = from.value<QTransform>(), b = to.value<QTransform>();
        // Elements move separately, with no split into rotation and scale: half way through a
        // quarter turn, m11 and m12 are both 0.5.
        return QVariant::fromValue(QTransform(
            lerp(a.m11(), b.m11(), t), lerp(a.m12(), b.m12(), t), lerp(a.m13(), b.m13(), t),
            lerp(a.m21(), b.m21(), t), lerp(a.m22(), b.m22(), t), lerp(a.m23(), b.m23(), t),
            lerp(a.m31(), b.m31(), t), lerp(a.m32(), b.m32(), t), lerp(a.m33(), b.m33(), t)));
    }
    case Property::Background: {
        QColor a = from.value<QColor>(), b = to.value<QColor>();
        if (!a.isValid())
            a = QColor(0, 0, 0, 0);
        if (!b.isValid())
            b = QColor(0, 0, 0, 0);
        return QColor::fromRgbF(float(lerp(a.redF(), b.redF(), t)), float(lerp(a.greenF(), b.greenF(), t)),
                                float(lerp(a.blueF(), b.blueF(), t)), float(lerp(a.alphaF(), b.alphaF(), t)));
    }
    }
    return to;
}

void UIViewAnimation::apply(UIView* view, Property property, const QVariant& value)
{
    if (!view)
        return;
    switch (property) {
    case Property::Frame: view->setPresentationFrame(value.toRectF()); break;
    case Property::Alpha: view->setPresentationAlpha(value.toDouble()); break;
    case Property::Transform: view->setPresentationTransform(value.value<QTransform>()); break;
    case Property::Background: view->setPresentationBackgroundColor(value.value<QColor>()); break;
    }
}

// Removes only the change. The transaction keeps its timing and still calls its completion, even
// with no changes left.
void UIViewAnimation::drop(UIView* view, Property property)
{
    changes_.erase(std::remove_if(changes_.begin(), changes_.end(),
                                  [&](const Change& c) { return c.view == view && c.property == property; }),
                   changes_.end());
}

void UIViewAnimation::start()
{
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    // At least 1 ms, so that a zero duration after a delay still runs through the animation.
    animation_->setDuration(qMax(1, int(timing_.duration * 1000)));
    animation_->setEasingCurve(curveFor(timing_));
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { step(value.toDouble()); });
    connect(animation_, &QVariantAnimation::finished, this, [this] { finish(true); });
    if (timing_.delay > 0)
        QTimer::singleShot(int(timing_.delay * 1000), this, [this] {
            // finish() may have run during the delay, and the object lives on until its deferred
            // deletion.
            if (!done_)
                animation_->start();
        });
    else
        animation_->start();
}

void UIViewAnimation::step(double t)
{
    for (const Change& change : std::as_const(changes_))
        apply(change.view, change.property, interpolate(change.property, change.from, change.to, t));
}

void UIViewAnimation::finish(bool finished)
{
    if (done_)
        return;
    done_ = true;
    // Unlisted before the completion runs, so a finishAll() called from there skips this
    // transaction.
    running().removeAll(this);
    if (animation_)
        animation_->stop();
    for (const Change& change : std::as_const(changes_))
        apply(change.view, change.property, change.to);
    const UIView::Completion completion = std::move(completion_);
    deleteLater();
    if (completion)
        completion(finished);
}
