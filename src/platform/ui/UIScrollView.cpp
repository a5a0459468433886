/*
 * Scrolls by moving the origin of its bounds, which is the content offset. Drags, flings, wheel
 * steps, animated scrolls and zooms each work out an offset and hand it to applyOffset, which
 * moves the bounds and then tells the indicators, the subclass hook, the signal and the delegate.
 * A drag runs through beginDragging, handlePan and endDragging, and animateOffset carries on from
 * there. The state flags say who owns the offset at the moment, and keepOffsetInside obeys them.
 * Handlers may delete the view while they run, so applyOffset and the drag steps check a QPointer
 * after calling out.
 */
#include "ui/UIScrollView.h"

#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UIPanGestureRecognizer.h"
#include "ui/ViewSlot.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr double kAnimatedScrollSeconds = 0.3;
constexpr double kBounceBackSeconds = 0.35;
constexpr double kMaximumFlickSpeed = 5000;      // points per second
constexpr double kMinimumFlickSpeed = 60;        // below this a lifted finger just stops
constexpr double kPagingFlickSpeed = 200;        // a faster flick turns the page
constexpr double kMaximumDecelerationSeconds = 2.0;
constexpr double kRubberBandResistance = 0.5;
constexpr double kIndicatorThickness = 2.5;
constexpr double kIndicatorMargin = 2.5;
constexpr double kIndicatorMinimumLength = 7;
constexpr int kIndicatorFadeMs = 500;
constexpr double kWheelStep = 40;                // points per wheel notch

// A scroll indicator: a plain widget (not a subview) laid over the content.
class ScrollIndicator final : public QWidget {
public:
    explicit ScrollIndicator(QWidget* parent) : QWidget(parent)
    {
        // Mouse events pass through to the content beneath, so the bar cannot block a drag that
        // starts on it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const QRectF r = QRectF(rect());
        // Half the shorter side gives the bar fully rounded ends in either orientation.
        const double radius = qMin(r.width(), r.height()) / 2;
        p.drawRoundedRect(r, radius, radius);
    }
};

double clampAxis(double value, double low, double high)
{
    return qMax(low, qMin(value, high));
}

// Past a limit only half of the extra distance counts: with low at 0, a raw offset of -40 becomes
// -20. Without bounces the value stops at the limit.
double bandAxis(double value, double low, double high, bool bounces)
{
    if (value < low)
        return bounces ? low - (low - value) * kRubberBandResistance : low;
    if (value > high)
        return bounces ? high + (value - high) * kRubberBandResistance : high;
    return value;
}

} // namespace

// --- Delegate defaults ---------------------------------------------------------

void UIScrollViewDelegate::scrollViewDidScroll(UIScrollView*) {}
void UIScrollViewDelegate::scrollViewWillBeginDragging(UIScrollView*) {}
void UIScrollViewDelegate::scrollViewWillEndDragging(UIScrollView*, const QPointF&, QPointF*) {}
void UIScrollViewDelegate::scrollViewDidEndDragging(UIScrollView*, bool) {}
void UIScrollViewDelegate::scrollViewWillBeginDecelerating(UIScrollView*) {}
void UIScrollViewDelegate::scrollViewDidEndDecelerating(UIScrollView*) {}
void UIScrollViewDelegate::scrollViewDidEndScrollingAnimation(UIScrollView*) {}
// Without a view from the delegate zoomGeometry fails, so zooming is off by default.
UIView* UIScrollViewDelegate::viewForZoomingInScrollView(UIScrollView*) { return nullptr; }
void UIScrollViewDelegate::scrollViewWillBeginZooming(UIScrollView*, UIView*) {}
void UIScrollViewDelegate::scrollViewDidZoom(UIScrollView*) {}
void UIScrollViewDelegate::scrollViewDidEndZooming(UIScrollView*, UIView*, double) {}
bool UIScrollViewDelegate::scrollViewShouldScrollToTop(UIScrollView*) { return true; }
void UIScrollViewDelegate::scrollViewDidScrollToTop(UIScrollView*) {}

// --- Construction ----------------------------------------------------------------

UIScrollView::UIScrollView(QWidget* parent) : UIView(parent) { init(); }

UIScrollView::UIScrollView(const QRectF& frame, QWidget* parent) : UIView(frame, parent) { init(); }

UIScrollView::~UIScrollView()
{
    // Stopped first, so no animation step can reach a view that is half destroyed.
    stopScrollAnimation();
    // Decorations taken off the view but still in their slots are ours to destroy.
    if (header_ && header_->parent() != this)
        delete header_.data();
    if (footer_ && footer_->parent() != this)
        delete footer_.data();
}

void UIScrollView::init()
{
    // The cast holds because this callback is given to pan_ alone.
    pan_ = new UIPanGestureRecognizer(this, [this](UIGestureRecognizer* r) {
        handlePan(static_cast<UIPanGestureRecognizer*>(r));
    });
    addGestureRecognizer(pan_);
    auto* h = new ScrollIndicator(this);
    auto* v = new ScrollIndicator(this);
    horizontalIndicator_ = h;
    verticalIndicator_ = v;
    indicatorTimer_ = new QTimer(this);
    indicatorTimer_->setSingleShot(true);
    indicatorTimer_->setInterval(kIndicatorFadeMs);
    // A timeout during movement does nothing; the end of the movement starts the timer again.
    connect(indicatorTimer_, &QTimer::timeout, this, [this] {
        if (!dragging_ && !decelerating_ && !animatingScroll_)
            hideIndicators();
    });
    // Comes after both indicators exist, since it writes the colour through their pointers.
    setIndicatorStyle(IndicatorStyle::Default);
}

UIScrollViewDelegate* UIScrollView::delegate() const { return delegate_.get(); }
void UIScrollView::setDelegate(UIScrollViewDelegate* delegate) { delegate_.set(delegate); }

// --- Content -----------------------------------------------------------------------

QSizeF UIScrollView::contentSize() const { return contentSize_; }

void UIScrollView::setContentSize(const QSizeF& size)
{
    // An unchanged size returns before the signal, so listeners that set the same size again
    // cannot cause a loop.
    if (size == contentSize_)
        return;
    contentSize_ = size;
    updateIndicators();
    Q_EMIT contentSizeChanged(size);
    // Runs after the signal, so the offset is checked against whatever insets the listeners have
    // left.
    keepOffsetInside();
}

void UIScrollView::keepOffsetInside()
{
    // Content, insets or a frame that changed under the offset would leave
    // the view showing nothing (a search's new results under a list scrolled
    // far down, a list grown when the keyboard went): at rest the offset comes
    // back inside at once; a running fling or scroll is re-aimed inside; a
    // finger keeps its own, and the release bounces back.
    if (tracking_ || dragging_ || releasing_ || zooming_)
        return;
    // The animation keeps running towards a new end: a fling aimed at 500 stops at 300 if that is
    // now the maximum.
    if (scrollAnimation_) {
        const QPointF target = scrollAnimation_->endValue().toPointF();
        const QPointF inside = clampedOffset(target);
        if (inside != target)
            scrollAnimation_->setEndValue(inside);
        return;
    }
    // A flag can be set without an animation, as while the delegate hears that deceleration is
    // about to begin. The offset is left alone then, because animateOffset is about to take it
    // over.
    if (!decelerating_ && !animatingScroll_)
        applyOffset(clampedOffset(contentOffset()));
}

QPointF UIScrollView::contentOffset() const { return bounds().topLeft(); }

void UIScrollView::setContentOffset(const QPointF& offset) { setContentOffset(offset, false); }

// The offset is used as given and not clamped, so a caller can place the content beyond its ends.
// Callers that need it inside go through clampedOffset first.
void UIScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    if (animated && offset != contentOffset() && !UIView::animationsFinishImmediately()) {
        animateOffset(offset, kAnimatedScrollSeconds, false);
        return;
    }
    // Read before the stop, which clears the flag.
    const bool wasAnimating = animatingScroll_;
    stopScrollAnimation();
    const bool moved = offset != contentOffset();
    applyOffset(offset);
    // An animated request carried out at once still reports its end, provided it moved the content
    // or cut short a running scroll. Asking for the present offset while at rest reports nothing.
    if (animated && (moved || wasAnimating)) {
        if (auto* d = delegate_.get())
            d->scrollViewDidEndScrollingAnimation(this);
    }
}

QMarginsF UIScrollView::contentInset() const { return contentInset_; }

void UIScrollView::setContentInset(const QMarginsF& inset)
{
    if (inset == contentInset_)
        return;
    contentInset_ = inset;
    updateIndicators();
    Q_EMIT contentInsetChanged(inset);
    keepOffsetInside();
}

QMarginsF UIScrollView::scrollIndicatorInsets() const { return indicatorInsets_; }

void UIScrollView::setScrollIndicatorInsets(const QMarginsF& insets)
{
    indicatorInsets_ = insets;
    updateIndicators();
}

// Insets widen the range beyond the content: a top inset of 64 lets the offset go down to -64.
QPointF UIScrollView::minimumContentOffset() const
{
    return {-contentInset_.left(), -contentInset_.top()};
}

// Content of height 1000 with a bottom inset of 50 in a view of 480 gives a maximum of 570. Where
// the content is shorter than the view the sum falls below the minimum, and taking the larger of
// the two leaves one resting place, at the top left.
QPointF UIScrollView::maximumContentOffset() const
{
    const QSizeF size = bounds().size();
    const QPointF low = minimumContentOffset();
    return {qMax(low.x(), contentSize_.width() + contentInset_.right() - size.width()),
            qMax(low.y(), contentSize_.height() + contentInset_.bottom() - size.height())};
}

QPointF UIScrollView::clampedOffset(const QPointF& offset) const
{
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    return {clampAxis(offset.x(), low.x(), high.x()), clampAxis(offset.y(), low.y(), high.y())};
}

QPointF UIScrollView::rubberBanded(const QPointF& offset) const
{
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    return {bandAxis(offset.x(), low.x(), high.x(), bounces_),
            bandAxis(offset.y(), low.y(), high.y(), bounces_)};
}

// Moves as little as needed, and not at all along an axis where the rectangle already fits in
// view. The far edge is handled before the near one, so a rectangle larger than the view shows its
// start. In a view of 480 at offset 0, one from 600 to 700 gives 220; one from 600 to 1200 first
// gives 720 and then 600.
void UIScrollView::scrollRectToVisible(const QRectF& rect, bool animated)
{
    const QRectF visible = bounds();
    QPointF target = visible.topLeft();
    if (rect.right() > visible.right())
        target.setX(rect.right() - visible.width());
    if (rect.left() < target.x())
        target.setX(rect.left());
    if (rect.bottom() > visible.bottom())
        target.setY(rect.bottom() - visible.height());
    if (rect.top() < target.y())
        target.setY(rect.top());
    setContentOffset(clampedOffset(target), animated);
}

void UIScrollView::applyOffset(const QPointF& offset)
{
    // Stops here when nothing moves, so a delegate that sets the same offset from
    // scrollViewDidScroll does not recurse.
    if (offset == contentOffset())
        return;
    setBounds(QRectF(offset, bounds().size()));
    if (dragging_ || decelerating_ || animatingScroll_)
        showIndicators();
    else
        updateIndicators();
    QPointer<UIScrollView> self = this;
    // The subclass goes first and can bring its own state up to date before outside listeners see
    // the new offset.
    contentOffsetDidChange();
    if (!self)
        return;
    Q_EMIT contentOffsetChanged(offset);
    if (!self)
        return;
    if (auto* d = delegate_.get())
        d->scrollViewDidScroll(this);
}

void UIScrollView::contentOffsetDidChange() {}

// --- Behaviour ------------------------------------------------------------------------

bool UIScrollView::isScrollEnabled() const { return scrollEnabled_; }

void UIScrollView::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    // A drag must not simply carry on here: with scrolling disabled handlePan would zero both
    // axes, and the content would jump back to dragStartOffset_.
    if (!enabled && dragging_) {
        pan_->setEnabled(false);
        pan_->setEnabled(true);
    }
}

bool UIScrollView::isPagingEnabled() const { return pagingEnabled_; }
void UIScrollView::setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
bool UIScrollView::bounces() const { return bounces_; }
void UIScrollView::setBounces(bool bounces) { bounces_ = bounces; }
bool UIScrollView::alwaysBounceVertical() const { return alwaysBounceVertical_; }
void UIScrollView::setAlwaysBounceVertical(bool bounces) { alwaysBounceVertical_ = bounces; }
bool UIScrollView::alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
void UIScrollView::setAlwaysBounceHorizontal(bool bounces) { alwaysBounceHorizontal_ = bounces; }
bool UIScrollView::isDirectionalLockEnabled() const { return directionalLock_; }
void UIScrollView::setDirectionalLockEnabled(bool enabled) { directionalLock_ = enabled; }
double UIScrollView::decelerationRate() const { return decelerationRate_; }
// The upper bound stays below 1 because endDragging divides by 1 minus the rate and by its
// logarithm, and both are zero at 1.
void UIScrollView::setDecelerationRate(double rate) { decelerationRate_ = qBound(0.5, rate, 0.9999); }
bool UIScrollView::scrollsToTop() const { return scrollsToTop_; }
void UIScrollView::setScrollsToTop(bool scrollsToTop) { scrollsToTop_ = scrollsToTop; }

// Returns false when scrolling is off, the view has opted out or the delegate refuses. A view
// already at the top returns true and reports its arrival at once.
bool UIScrollView::scrollToTop()
{
    if (!scrollsToTop_ || !scrollEnabled_)
        return false;
    if (auto* d = delegate_.get(); d && !d->scrollViewShouldScrollToTop(this))
        return false;
    // Only y changes, and it goes to the minimum offset, so a top inset stays in view.
    const QPointF target(contentOffset().x(), minimumContentOffset().y());
    QPointer<UIScrollView> self = this;
    setContentOffset(target, true);
    const auto report = [self] {
        if (self) {
            if (auto* d = self->delegate_.get())
                d->scrollViewDidScrollToTop(self);
        }
    };
    // The flag tells whether setContentOffset started an animation or finished on the spot. An
    // animation that is interrupted does not reach its end, so the delegate then hears nothing
    // about the top.
    if (animatingScroll_) {
        // Reported once the animation has arrived.
        auto* animation = scrollAnimation_;
        connect(animation, &QVariantAnimation::finished, this, report);
    } else {
        report();
    }
    return true;
}

// Acts only when exactly one visible descendant accepts the request; with two candidates it is
// unclear which is meant, and neither moves. The root itself is not considered.
bool UIScrollView::scrollToTopInView(UIView* root)
{
    if (!root || !root->isVisible())
        return false;
    UIScrollView* found = nullptr;
    int count = 0;
    for (UIScrollView* sv : root->findChildren<UIScrollView*>()) {
        if (sv->scrollsToTop() && sv->isVisible()) {
            found = sv;
            ++count;
        }
    }
    return count == 1 && found->scrollToTop();
}

// Insets count as content: a width of 320 in a view of 320 does not scroll, but a left inset of 10
// makes it 330 and it does.
bool UIScrollView::scrollsHorizontally() const
{
    if (!scrollEnabled_)
        return false;
    return alwaysBounceHorizontal_
           || contentSize_.width() + contentInset_.left() + contentInset_.right() > bounds().width();
}

bool UIScrollView::scrollsVertically() const
{
    if (!scrollEnabled_)
        return false;
    return alwaysBounceVertical_
           || contentSize_.height() + contentInset_.top() + contentInset_.bottom() > bounds().height();
}

// The larger component decides the axis, and a tie counts as vertical.
bool UIScrollView::canScrollAlong(const QPointF& translation) const
{
    if (qAbs(translation.x()) > qAbs(translation.y()))
        return scrollsHorizontally();
    return scrollsVertically();
}

// --- Indicators -------------------------------------------------------------------------

bool UIScrollView::showsHorizontalScrollIndicator() const { return showsHorizontal_; }

void UIScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    showsHorizontal_ = shows;
    if (!shows)
        horizontalIndicator_->hide();
}

bool UIScrollView::showsVerticalScrollIndicator() const { return showsVertical_; }

void UIScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    showsVertical_ = shows;
    if (!shows)
        verticalIndicator_->hide();
}

UIScrollView::IndicatorStyle UIScrollView::indicatorStyle() const { return indicatorStyle_; }

// Only the default style is translucent; the black and white styles keep their full colour.
void UIScrollView::setIndicatorStyle(IndicatorStyle style)
{
    indicatorStyle_ = style;
    QColor color = style == IndicatorStyle::White ? Style::whiteColor() : Style::blackColor();
    if (style == IndicatorStyle::Default)
        color.setAlphaF(0.35);
    static_cast<ScrollIndicator*>(horizontalIndicator_)->color = color;
    static_cast<ScrollIndicator*>(verticalIndicator_)->color = color;
    horizontalIndicator_->update();
    verticalIndicator_->update();
}

void UIScrollView::flashScrollIndicators()
{
    showIndicators();
    indicatorTimer_->start();
}

bool UIScrollView::isShowingScrollIndicators() const
{
    return !horizontalIndicator_->isHidden() || !verticalIndicator_->isHidden();
}

void UIScrollView::showIndicators()
{
    // The two bars follow different rules. A sideways bar needs content wider than the view, while
    // a vertical one appears for any content that can move, so a short list that always bounces
    // still shows it.
    const bool h = showsHorizontal_ && scrollsHorizontally() && contentSize_.width() > bounds().width();
    const bool v = showsVertical_ && scrollsVertically() && contentSize_.height() > 0;
    horizontalIndicator_->setVisible(h);
    verticalIndicator_->setVisible(v);
    if (h)
        horizontalIndicator_->raise();
    if (v)
        verticalIndicator_->raise();
    // Placed after the bars are made visible, because updateIndicators ignores hidden ones.
    updateIndicators();
    // Each movement starts the wait again, so the bars go kIndicatorFadeMs after the last one.
    indicatorTimer_->start();
}

// A child widget added later lies above the bars until they are raised again.
void UIScrollView::raiseScrollIndicators()
{
    if (!horizontalIndicator_->isHidden())
        horizontalIndicator_->raise();
    if (!verticalIndicator_->isHidden())
        verticalIndicator_->raise();
}

void UIScrollView::hideIndicators()
{
    horizontalIndicator_->hide();
    verticalIndicator_->hide();
}

void UIScrollView::updateIndicators()
{
    if (!isShowingScrollIndicators())
        return;
    const QSizeF size = bounds().size();
    const QPointF offset = contentOffset();
    const auto place = [](double viewLength, double contentLength, double offsetAlong, double insetLow,
                          double insetHigh, double& start, double& length) {
        // In a view of 480 over content of 960 without insets, the track is 475 and the bar 237.5
        // long. At offset 240 progress is 0.5, so the bar starts at 121.25. The lower bounds of 1
        // below keep empty or short content from dividing by zero.
        const double track = qMax(0.0, viewLength - insetLow - insetHigh - 2 * kIndicatorMargin);
        const double total = qMax(1.0, contentLength);
        length = qMax(kIndicatorMinimumLength, track * qMin(1.0, viewLength / total));
        const double range = qMax(1.0, total - viewLength);
        double progress = offsetAlong / range;
        // Past the ends the indicator shrinks, as the content is pulled.
        if (progress < 0) {
            // With the same sizes, pulling 30 points past the top shortens the bar from 237.5 to
            // 207.5 while its start stays put. Past the bottom the far end stays put instead.
            length = qMax(kIndicatorMinimumLength, length + offsetAlong);
            progress = 0;
        } else if (progress > 1) {
            length = qMax(kIndicatorMinimumLength, length - (offsetAlong - range));
            progress = 1;
        }
        start = insetLow + kIndicatorMargin + (track - length) * progress;
    };
    if (!verticalIndicator_->isHidden()) {
        double start = 0;
        double length = 0;
        place(size.height(), contentSize_.height(), offset.y(), indicatorInsets_.top(), indicatorInsets_.bottom(),
              start, length);
        const double x = size.width() - kIndicatorThickness - kIndicatorMargin - indicatorInsets_.right();
        verticalIndicator_->setGeometry(QRectF(x, start, kIndicatorThickness, length).toRect());
    }
    if (!horizontalIndicator_->isHidden()) {
        double start = 0;
        double length = 0;
        place(size.width(), contentSize_.width(), offset.x(), indicatorInsets_.left(), indicatorInsets_.right(),
              start, length);
        const double y = size.height() - kIndicatorThickness - kIndicatorMargin - indicatorInsets_.bottom();
        horizontalIndicator_->setGeometry(QRectF(start, y, length, kIndicatorThickness).toRect());
    }
}

// --- Interaction state ---------------------------------------------------------------------

bool UIScrollView::isTracking() const { return tracking_; }
bool UIScrollView::isDragging() const { return dragging_; }
bool UIScrollView::isDecelerating() const { return decelerating_; }
bool UIScrollView::isZooming() const { return zooming_; }
bool UIScrollView::isZoomBouncing() const { return zoomBouncing_; }
UIPanGestureRecognizer* UIScrollView::panGestureRecognizer() const { return pan_; }

// The pan may begin only if the view can scroll along the direction the finger took, so a sideways
// drag on a purely vertical list is refused.
bool UIScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    if (recognizer == pan_)
        return canScrollAlong(pan_->translationInView(this));
    return UIView::gestureRecognizerShouldBegin(recognizer);
}

void UIScrollView::touchesBegan(const UITouch&)
{
    // A finger on moving content catches it where it is.
    tracking_ = true;
    if (decelerating_ || animatingScroll_) {
        // Stopping clears animatingScroll_ but not decelerating_, which is why the next line does
        // that. The delegate gets no end callback for a scroll caught this way.
        stopScrollAnimation();
        decelerating_ = false;
    }
}

void UIScrollView::touchesEnded(const UITouch&) { tracking_ = false; }
// A cancel that arrives during a drag leaves tracking_ on, since the finger is still moving the
// content; endDragging clears it later.
void UIScrollView::touchesCancelled(const UITouch&) { tracking_ = dragging_; }

void UIScrollView::handlePan(UIPanGestureRecognizer* recognizer)
{
    switch (recognizer->state()) {
    case UIGestureRecognizer::State::Began: {
        const QPointF t = recognizer->translationInView(this);
        // 1 locks the drag to horizontal, 2 to vertical and 0 leaves it free. A first movement of
        // (12, 5) locks to horizontal.
        lockedAxis_ = directionalLock_ ? (qAbs(t.x()) > qAbs(t.y()) ? 1 : 2) : 0;
        // Distance covered before recognition is dropped, so the content does not jump by it on
        // the first move. The axis has to be read before this.
        recognizer->setTranslation({}, this);
        beginDragging();
        break;
    }
    case UIGestureRecognizer::State::Changed: {
        if (!dragging_)
            return;
        QPointF t = recognizer->translationInView(this);
        if (lockedAxis_ == 1 || !scrollsVertically())
            t.setY(0);
        if (lockedAxis_ == 2 || !scrollsHorizontally())
            t.setX(0);
        // Each move is measured from the offset at the start of the drag, not from the last one,
        // so the rubber band applies to the raw distance once. Starting at 0, a pull down of 40
        // shows -20, and moving the finger back to 30 shows -15.
        applyOffset(rubberBanded(dragStartOffset_ - t));
        break;
    }
    case UIGestureRecognizer::State::Ended:
        if (dragging_)
            endDragging(recognizer->velocityInView(this));
        break;
    case UIGestureRecognizer::State::Cancelled:
        if (dragging_)
            endDragging({});
        break;
    default:
        break;
    }
}

// Takes the path of a real drag in a single move without the recognizer: the same callbacks,
// rubber band and fling, but no directional lock.
void UIScrollView::simulateDrag(const QPointF& translation, const QPointF& velocity)
{
    if (!scrollEnabled_)
        return;
    stopScrollAnimation();
    decelerating_ = false;
    tracking_ = true;
    beginDragging();
    QPointF t = translation;
    if (!scrollsVertically())
        t.setY(0);
    if (!scrollsHorizontally())
        t.setX(0);
    applyOffset(rubberBanded(dragStartOffset_ - t));
    tracking_ = false;
    endDragging(velocity);
}

// Any running scroll is stopped before the offset is read, so the drag starts from the place where
// the content was caught.
void UIScrollView::beginDragging()
{
    stopScrollAnimation();
    decelerating_ = false;
    tracking_ = true;
    dragging_ = true;
    dragStartOffset_ = contentOffset();
    QPointer<UIScrollView> self = this;
    if (auto* d = delegate_.get())
        d->scrollViewWillBeginDragging(this);
    if (!self)
        return;
    Q_EMIT draggingBegan();
    if (self)
        showIndicators();
}

// Takes over when the finger lifts: signal first, then the target is chosen, the delegate may
// change it, and the rest is animated. The velocity is in points per second in the finger's
// direction.
void UIScrollView::endDragging(const QPointF& rawVelocity)
{
    QPointer<UIScrollView> self = this;
    dragging_ = false;
    tracking_ = false;
    // Decorations act on the release first (a refresh header opens its inset);
    // the bounce below brings the offset inside what they leave.
    releasing_ = true;
    // While releasing_ is set, an inset changed by a listener does not move the offset, so the
    // bounce can animate from the place of release instead of jumping.
    Q_EMIT draggingEnded();
    if (!self)
        return;
    releasing_ = false;

    QPointF velocity(qBound(-kMaximumFlickSpeed, rawVelocity.x(), kMaximumFlickSpeed),
                     qBound(-kMaximumFlickSpeed, rawVelocity.y(), kMaximumFlickSpeed));
    if (!scrollsHorizontally())
        velocity.setX(0);
    if (!scrollsVertically())
        velocity.setY(0);

    const QPointF current = contentOffset();
    QPointF target = current;
    if (pagingEnabled_) {
        target = pagedTarget(velocity);
    } else {
        // Content moves against the finger: a flick down (positive velocity) lowers the offset.
        const double perMs = decelerationRate_ / (1.0 - decelerationRate_) / 1000.0;
        // With a rate of 0.998 the factor is 0.499, so 1000 points per second carries the content
        // about 499 points. An axis slower than kMinimumFlickSpeed keeps its offset.
        if (qAbs(velocity.x()) >= kMinimumFlickSpeed)
            target.setX(current.x() - velocity.x() * perMs);
        if (qAbs(velocity.y()) >= kMinimumFlickSpeed)
            target.setY(current.y() - velocity.y() * perMs);
        // This also makes the bounce: content released at -20 with no speed gets a target of 0. A
        // fling that would pass an end is aimed at that end.
        target = clampedOffset(target);
    }
    // The delegate can write its own target, and what it writes is not clamped again.
    if (auto* d = delegate_.get())
        d->scrollViewWillEndDragging(this, velocity, &target);
    if (!self)
        return;
    // Content already at its target needs no animation, and the drag ends here with only the
    // indicator timer started.
    const bool decelerate = target != current;
    if (auto* d = delegate_.get())
        d->scrollViewDidEndDragging(this, decelerate);
    if (!self || !decelerate) {
        if (self)
            indicatorTimer_->start();
        return;
    }
    decelerating_ = true;
    if (auto* d = delegate_.get())
        d->scrollViewWillBeginDecelerating(this);
    if (!self)
        return;
    const double speed = std::hypot(velocity.x(), velocity.y());
    double seconds = kBounceBackSeconds;
    // At a rate of 0.998, 200 points per second takes about 1.5 seconds. A speed of 1000 would
    // take 2.3 and is cut to the maximum of 2. Paging and slow releases use the bounce time.
    if (!pagingEnabled_ && speed >= kMinimumFlickSpeed) {
        // Time until the speed falls below 0.01 point per millisecond.
        seconds = std::log(0.01 / (speed / 1000.0)) / std::log(decelerationRate_) / 1000.0;
        seconds = qBound(kBounceBackSeconds, seconds, kMaximumDecelerationSeconds);
    }
    animateOffset(target, seconds, true);
}

// A quick flick goes to the next page in its direction, and a slower release goes to the nearest.
// With pages of 320, a drag from 320 to 400 released at -300 is at page 1.25 and goes up to page
// 2, offset 640; released at rest it returns to 320.
QPointF UIScrollView::pagedTarget(const QPointF& velocity) const
{
    const QSizeF page = bounds().size();
    const QPointF current = contentOffset();
    const auto axis = [](double offset, double pageLength, double start, double v, double low, double high) {
        // A view without a size has no pages, and dividing by its length would fail.
        if (pageLength <= 0)
            return offset;
        const double startPage = std::round(start / pageLength);
        double p = offset / pageLength;
        if (v > kPagingFlickSpeed)
            p = std::floor(p);
        else if (v < -kPagingFlickSpeed)
            p = std::ceil(p);
        else
            p = std::round(p);
        // However far the finger went, the result is at most one page from the page where the drag
        // began.
        p = qBound(startPage - 1, p, startPage + 1);
        return clampAxis(p * pageLength, low, high);
    };
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    return {axis(current.x(), page.width(), dragStartOffset_.x(), velocity.x(), low.x(), high.x()),
            axis(current.y(), page.height(), dragStartOffset_.y(), velocity.y(), low.y(), high.y())};
}

// Exactly one of decelerating_ and animatingScroll_ is set here, and it selects both the easing
// and the callback the delegate gets at the end.
void UIScrollView::animateOffset(const QPointF& target, double seconds, bool decelerating)
{
    stopScrollAnimation();
    decelerating_ = decelerating;
    animatingScroll_ = !decelerating;
    // The immediate path ends through the same method as the animated one, so the delegate hears
    // the end either way.
    if (UIView::animationsFinishImmediately() || seconds <= 0) {
        applyOffset(target);
        scrollAnimationFinished();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    scrollAnimation_ = animation;
    animation->setStartValue(contentOffset());
    animation->setEndValue(target);
    animation->setDuration(int(seconds * 1000));
    // A fling starts fast and only slows down, carrying on the finger's movement; a scroll set by
    // code eases in as well.
    animation->setEasingCurve(decelerating ? QEasingCurve::OutCubic : QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Tells stopScrollAnimation that this animation is in the middle of emitting, so a handler
        // that stops the scroll does not delete it under its own signal.
        const QScopedValueRollback<bool> stepping(inScrollAnimationStep_, true);
        applyOffset(value.toPointF());
    });
    connect(animation, &QVariantAnimation::finished, this, [this, animation] {
        // An animation that has been replaced must not end the one that took its place.
        if (scrollAnimation_ != animation)
            return;
        // Cleared before the delegate is called: a handler may start another scroll, and
        // stopScrollAnimation would otherwise delete the animation that is still emitting
        // finished.
        scrollAnimation_ = nullptr;
        animation->deleteLater();
        scrollAnimationFinished();
    });
    animation->start();
}

void UIScrollView::stopScrollAnimation()
{
    if (!scrollAnimation_)
        return;
    QVariantAnimation* animation = scrollAnimation_;
    // The member is cleared before the stop, so the finished handler no longer recognises this
    // animation even if stopping makes it emit.
    scrollAnimation_ = nullptr;
    animation->stop();
    // Gone at once unless it is the one delivering the value that stopped it:
    // a deferred delete of every stopped scroll would pile up in the event
    // queue while code scrolls many times without returning to the loop.
    if (inScrollAnimationStep_)
        animation->deleteLater();
    else
        delete animation;
    animatingScroll_ = false;
}

void UIScrollView::scrollAnimationFinished()
{
    // The flags are copied and cleared before the delegate is called. The handler then sees a view
    // at rest, and a scroll it starts keeps the flags it sets.
    const bool wasDecelerating = decelerating_;
    const bool wasAnimating = animatingScroll_;
    decelerating_ = false;
    animatingScroll_ = false;
    indicatorTimer_->start();
    if (auto* d = delegate_.get()) {
        if (wasDecelerating)
            d->scrollViewDidEndDecelerating(this);
        else if (wasAnimating)
            d->scrollViewDidEndScrollingAnimation(this);
    }
}

void UIScrollView::wheelEvent(QWheelEvent* event)
{
    if (!scrollEnabled_) {
        event->ignore();
        return;
    }
    // Qt reports 120 units for one notch of an ordinary wheel, so this counts notches, with
    // fractions for finer devices.
    const QPointF steps = QPointF(event->angleDelta()) / 120.0;
    if ((event->modifiers() & Qt::ControlModifier) && delegate_ && delegate_->viewForZoomingInScrollView(this)) {
        // One notch up enlarges by 1.25, two by 1.5625, and one notch down shrinks to 0.8, so
        // opposite turns cancel out.
        const double factor = std::pow(1.25, steps.y());
        if (auto* d = delegate_.get())
            d->scrollViewWillBeginZooming(this, d->viewForZoomingInScrollView(this));
        zoomAbout(zoomScale_ * factor, event->position());
        if (auto* d = delegate_.get())
            d->scrollViewDidEndZooming(this, zoomView_, zoomScale_);
        event->accept();
        return;
    }
    // Devices that report pixels are followed exactly; others move kWheelStep points a notch.
    QPointF delta = event->pixelDelta().isNull() ? steps * kWheelStep : QPointF(event->pixelDelta());
    if (event->modifiers() & Qt::ShiftModifier)
        delta = QPointF(delta.y(), delta.x());
    // A view that scrolls only sideways takes a plain vertical wheel as horizontal movement.
    if (!scrollsVertically() && delta.x() == 0 && scrollsHorizontally())
        delta = QPointF(delta.y(), 0);
    // Wheel movement is clamped and does not rubber-band. One notch down gives a delta of -40 and
    // raises the offset by 40.
    const QPointF target = clampedOffset(contentOffset() - delta);
    if (target == contentOffset()) {
        event->ignore();   // let an enclosing scroll view have it
        return;
    }
    stopScrollAnimation();
    applyOffset(target);
    indicatorTimer_->start();
    event->accept();
}

void UIScrollView::resizeEvent(QResizeEvent* event)
{
    UIView::resizeEvent(event);
    updateIndicators();
    // A larger view lowers the maximum offset: with content of 1000, growing from 400 to 500 moves
    // it from 600 to 500.
    if (event->size() != event->oldSize())
        keepOffsetInside();
}

void UIScrollView::layoutSubviews()
{
    UIView::layoutSubviews();
    updateIndicators();
}

// --- Zooming ------------------------------------------------------------------------------

double UIScrollView::zoomScale() const { return zoomScale_; }
void UIScrollView::setZoomScale(double scale) { setZoomScale(scale, false); }

void UIScrollView::setZoomScale(double scale, bool animated)
{
    ZoomGeometry g;
    if (!zoomGeometry(g))
        return;
    // Zooms about the middle of what is shown.
    const QPointF middle(bounds().width() / 2, bounds().height() / 2);
    // Converts the middle of the view to a point in unscaled content. With the view's origin at 0,
    // offset 100, middle 160 and scale 2, that is 130.
    zoomTo(scale, (contentOffset() + middle - g.origin) / zoomScale_, animated);
}

double UIScrollView::minimumZoomScale() const { return minimumZoomScale_; }
// Setting a limit does not rescale what is shown; it takes effect at the next zoom.
void UIScrollView::setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
double UIScrollView::maximumZoomScale() const { return maximumZoomScale_; }
void UIScrollView::setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
bool UIScrollView::bouncesZoom() const { return bouncesZoom_; }
void UIScrollView::setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }
// The delegate is asked afresh on each call, so it can name a different view later.
UIView* UIScrollView::zoomedView() const
{
    auto* d = delegate_.get();
    return d ? d->viewForZoomingInScrollView(const_cast<UIScrollView*>(this)) : nullptr;
}

// Fails when there is nothing to zoom or the scale cannot be divided by. The unscaled size is
// derived, not stored: a frame 640 wide at scale 2 gives 320, so the frame and zoomScale_ must
// change together, as they do in applyZoom.
bool UIScrollView::zoomGeometry(ZoomGeometry& geometry) const
{
    UIView* view = zoomedView();
    if (!view || zoomScale_ <= 0)
        return false;
    geometry.view = view;
    geometry.origin = view->frame().topLeft();
    // The view's unscaled size follows from its frame at the current scale.
    geometry.base = view->frame().size() / zoomScale_;
    return true;
}

// Sorting the limits keeps the range valid when they are set the wrong way round: 2 and 1 still
// allow 1 to 2.
double UIScrollView::clampedZoomScale(double scale) const
{
    return clampAxis(scale, qMin(minimumZoomScale_, maximumZoomScale_), qMax(minimumZoomScale_, maximumZoomScale_));
}

// Scales the view and then picks the offset that keeps unscaledPoint under atViewPoint. With the
// origin at 0, point 130 held at 160 needs offset 100 at scale 2 and offset 230 at scale 3. Near
// the ends clamping wins and the point may shift.
void UIScrollView::applyZoom(const ZoomGeometry& geometry, double scale, const QPointF& unscaledPoint,
                             const QPointF& atViewPoint)
{
    zoomView_ = geometry.view;
    zoomScale_ = scale;
    const QSizeF scaled = geometry.base * scale;
    geometry.view->setFrame(QRectF(geometry.origin, scaled));
    // The new size has to be set before clampedOffset is called, since the maximum offset is
    // computed from it.
    setContentSize(scaled);
    applyOffset(clampedOffset(geometry.origin + unscaledPoint * scale - atViewPoint));
    if (auto* d = delegate_.get())
        d->scrollViewDidZoom(this);
}

void UIScrollView::zoomAbout(double scale, const QPointF& anchorInView)
{
    ZoomGeometry g;
    if (!zoomGeometry(g))
        return;
    // Finds the content point under the pointer at the old scale, so the same point can be held
    // there at the new one.
    const QPointF unscaled = (contentOffset() + anchorInView - g.origin) / zoomScale_;
    applyZoom(g, clampedZoomScale(scale), unscaled, anchorInView);
}

void UIScrollView::zoomTo(double scale, const QPointF& unscaledCentre, bool animated)
{
    ZoomGeometry g;
    if (!zoomGeometry(g))
        return;
    scale = clampedZoomScale(scale);
    const QPointF middle(bounds().width() / 2, bounds().height() / 2);
    const QPointF startCentre = (contentOffset() + middle - g.origin) / zoomScale_;
    const double startScale = zoomScale_;
    // An unchanged scale skips the animation too, so a change of centre alone takes effect at
    // once.
    if (!animated || UIView::animationsFinishImmediately() || scale == startScale) {
        applyZoom(g, scale, unscaledCentre, middle);
        // The end is reported only for an animated request, even when it was carried out
        // immediately.
        if (animated) {
            if (auto* d = delegate_.get())
                d->scrollViewDidEndZooming(this, g.view, zoomScale_);
        }
        return;
    }
    // Otherwise a running scroll and the zoom would both be setting the offset.
    stopScrollAnimation();
    // Each step sets a new content size, and this flag keeps keepOffsetInside from moving the
    // offset in between.
    zooming_ = true;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(kAnimatedScrollSeconds * 1000));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The zoomed view may be deleted during the animation; the steps and the end callback then do
    // nothing with it.
    QPointer<UIView> view = g.view;
    connect(animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        if (!view)
            return;
        const double t = value.toDouble();
        // Every step starts from the geometry captured at the beginning, so rounding in the frame
        // does not build up. Halfway from scale 1 to 3 the scale is 2 and the centre is midway
        // between the two centres.
        ZoomGeometry step = g;
        step.view = view;
        applyZoom(step, startScale + (scale - startScale) * t,
                  startCentre + (unscaledCentre - startCentre) * t, middle);
    });
    connect(animation, &QVariantAnimation::finished, this, [this, view] {
        zooming_ = false;
        if (auto* d = delegate_.get(); d && view)
            d->scrollViewDidEndZooming(this, view, zoomScale_);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The smaller ratio lets the whole rectangle fit: 100 by 200 in a view of 320 by 480 gives 2.4,
// not 3.2. The rectangle is in unscaled content coordinates, and zoomTo still applies the scale
// limits.
void UIScrollView::zoomToRect(const QRectF& rect, bool animated)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QSizeF size = bounds().size();
    zoomTo(qMin(size.width() / rect.width(), size.height() / rect.height()), rect.center(), animated);
}

// --- Decorations ----------------------------------------------------------------------------

RefreshHeader* UIScrollView::refreshHeader() const { return header_; }
void UIScrollView::setRefreshHeader(RefreshHeader* header) { replaceDecoration(header_, header); }
RefreshFooter* UIScrollView::refreshFooter() const { return footer_; }
void UIScrollView::setRefreshFooter(RefreshFooter* footer) { replaceDecoration(footer_, footer); }

template <typename T>
void UIScrollView::replaceDecoration(QPointer<T>& slot, T* decoration)
{
    // Setting the same decoration again must change nothing; below, one that is off the view would
    // be scheduled for deletion while still in its slot.
    if (slot == decoration)
        return;
    // The slot keeps its decoration also while it is off the view; letting go destroys it.
    if (T* old = slot.data()) {
        old->setKeptByOwner(false);
        if (!old->superview())
            old->deleteLater();
    }
    ViewSlot::replace(slot, decoration, [this](T* d) {
        d->setKeptByOwner(true);
        // Index 0 puts the decoration beneath the other subviews.
        insertSubview(d, 0);
    });
}
