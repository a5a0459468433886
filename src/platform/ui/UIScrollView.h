#pragma once

#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <QMarginsF>
#include <QPointer>
#include <QSizeF>

class QVariantAnimation;
class QTimer;
class UIScrollView;
class UIPanGestureRecognizer;
class UIGestureRecognizer;
class RefreshHeader;
class RefreshFooter;

// What a scroll view tells about its scrolling and zooming. Every operation
// has a do-nothing default. Delegates of views built on a scroll view (tables,
// collection views) derive from this class *virtually*, so that one object may
// adopt several of them and still be one scroll-view delegate.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;

    // The content offset changed (by a drag, a deceleration, an animation or code).
    virtual void scrollViewDidScroll(UIScrollView* scrollView);
    virtual void scrollViewWillBeginDragging(UIScrollView* scrollView);
    // The finger is lifted; `targetContentOffset` may be changed to where the
    // deceleration should stop.
    virtual void scrollViewWillEndDragging(UIScrollView* scrollView, const QPointF& velocity,
                                           QPointF* targetContentOffset);
    virtual void scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate);
    virtual void scrollViewWillBeginDecelerating(UIScrollView* scrollView);
    virtual void scrollViewDidEndDecelerating(UIScrollView* scrollView);
    // An animated setContentOffset / scrollRectToVisible finished.
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView* scrollView);
    // The view that zooms; null (the default) means the scroll view does not zoom.
    virtual UIView* viewForZoomingInScrollView(UIScrollView* scrollView);
    virtual void scrollViewWillBeginZooming(UIScrollView* scrollView, UIView* view);
    virtual void scrollViewDidZoom(UIScrollView* scrollView);
    virtual void scrollViewDidEndZooming(UIScrollView* scrollView, UIView* view, double scale);
    // A tap on the status bar scrolls the front-most scroll view whose
    // scrollsToTop is on to the top, unless this says no.
    virtual bool scrollViewShouldScrollToTop(UIScrollView* scrollView);
    virtual void scrollViewDidScrollToTop(UIScrollView* scrollView);
};

// A view whose content is larger than itself. The content offset is the
// bounds origin: subviews are placed in content coordinates and move when the
// offset changes. Dragging (the mouse with the button down, or the wheel)
// scrolls; the content bounces back when dragged past its edges (when
// bounces is on), decelerates after a flick and snaps to pages when paging is
// on. Zooming scales the view the delegate names between the minimum and the
// maximum zoom scale (from code, or with Ctrl and the wheel).
//
// With UIView::setAnimationsFinishImmediately(true) (tests) animated scrolls,
// decelerations and bounces jump to their end and report at once.
class UIScrollView : public UIView {
    Q_OBJECT
public:
    enum class IndicatorStyle { Default, Black, White };
    // Deceleration rates per millisecond.
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;

    explicit UIScrollView(QWidget* parent = nullptr);
    explicit UIScrollView(const QRectF& frame, QWidget* parent = nullptr);
    ~UIScrollView() override;

    UIScrollViewDelegate* delegate() const;
    void setDelegate(UIScrollViewDelegate* delegate);

    // --- Content.
    QSizeF contentSize() const;
    // At rest, an offset beyond the new content (and its insets) comes back
    // inside it; so it does after a change of the insets or of the frame.
    void setContentSize(const QSizeF& size);
    QPointF contentOffset() const;
    // Sets the offset as given (also outside the content, as a bounce would).
    void setContentOffset(const QPointF& offset);
    // Animated: moves there over 0.3 s and then reports the end of the scrolling animation.
    void setContentOffset(const QPointF& offset, bool animated);
    // Extra room around the content (top, left, bottom, right in the margins'
    // fields): the offset may go from -left/-top up to the content's end plus right/bottom.
    QMarginsF contentInset() const;
    void setContentInset(const QMarginsF& inset);
    QMarginsF scrollIndicatorInsets() const;
    void setScrollIndicatorInsets(const QMarginsF& insets);
    // Scrolls the least distance that makes `rect` (content coordinates) visible.
    void scrollRectToVisible(const QRectF& rect, bool animated);
    // The offset range the content may rest in.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    // --- Behaviour.
    bool isScrollEnabled() const;
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const;
    void setPagingEnabled(bool enabled);
    bool bounces() const;
    void setBounces(bool bounces);
    bool alwaysBounceVertical() const;
    void setAlwaysBounceVertical(bool bounces);
    bool alwaysBounceHorizontal() const;
    void setAlwaysBounceHorizontal(bool bounces);
    bool isDirectionalLockEnabled() const;
    void setDirectionalLockEnabled(bool enabled);
    double decelerationRate() const;
    void setDecelerationRate(double rate);
    bool scrollsToTop() const;
    void setScrollsToTop(bool scrollsToTop);
    // Scrolls to the top as a status-bar tap does: asks the delegate, scrolls
    // (animated) and reports did-scroll-to-top. False when refused or disabled.
    bool scrollToTop();
    // What a tap on the status bar does: the one shown scroll view in `root`
    // (a window) whose scrollsToTop is on scrolls to the top. Nothing happens
    // when none or several are. True when one scrolled.
    static bool scrollToTopInView(UIView* root);

    // --- Scroll indicators (shown while scrolling, then faded out).
    bool showsHorizontalScrollIndicator() const;
    void setShowsHorizontalScrollIndicator(bool shows);
    bool showsVerticalScrollIndicator() const;
    void setShowsVerticalScrollIndicator(bool shows);
    IndicatorStyle indicatorStyle() const;
    void setIndicatorStyle(IndicatorStyle style);
    void flashScrollIndicators();
    // True while an indicator is shown (tests).
    bool isShowingScrollIndicators() const;

    // --- State of the user's interaction.
    bool isTracking() const;      // the finger is down on the content
    bool isDragging() const;      // the content follows the finger
    bool isDecelerating() const;  // moving on after the finger was lifted (also bouncing back)
    bool isZooming() const;
    bool isZoomBouncing() const;
    // The recogniser that drags the content (its delegate may be set).
    UIPanGestureRecognizer* panGestureRecognizer() const;

    // --- Zooming.
    double zoomScale() const;
    void setZoomScale(double scale);
    void setZoomScale(double scale, bool animated);
    double minimumZoomScale() const;
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const;
    void setMaximumZoomScale(double scale);
    bool bouncesZoom() const;
    void setBouncesZoom(bool bounces);
    // Zooms so that `rect` (in the zoomed view's unscaled coordinates) fills the bounds.
    void zoomToRect(const QRectF& rect, bool animated);
    // The view being zoomed (the delegate's answer), or null.
    UIView* zoomedView() const;

    // --- Pull-down refresh and load-more decorations (see RefreshHeader and
    // RefreshFooter). Setting one replaces (and destroys) the previous one;
    // null detaches and destroys it. A decoration removed from its superview
    // stays in its slot, inactive, until it is replaced or detached.
    RefreshHeader* refreshHeader() const;
    void setRefreshHeader(RefreshHeader* header);
    RefreshFooter* refreshFooter() const;
    void setRefreshFooter(RefreshFooter* footer);

    // --- Driving (tests and ScreenDriver): the effect of a finger drag by
    // `translation` points (the content moves with it) and lifted with `velocity`.
    void simulateDrag(const QPointF& translation, const QPointF& velocity = {});

    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;
    void layoutSubviews() override;

Q_SIGNALS:
    // For decorations that follow the scroll view (refresh header and footers).
    void contentOffsetChanged(const QPointF& offset);
    void contentSizeChanged(const QSizeF& size);
    void contentInsetChanged(const QMarginsF& inset);
    void draggingBegan();
    // Emitted when the finger is lifted, before the scroll view decides
    // where to decelerate or bounce to: a decoration may still change insets.
    void draggingEnded();

protected:
    // A drag of the pan recogniser; subclasses may take some drags for
    // themselves (a table's swipe on a row) and call the base for the rest.
    virtual void handlePan(UIPanGestureRecognizer* recognizer);
    // True when a drag along `translation` would move the content.
    bool canScrollAlong(const QPointF& translation) const;
    // Reported after every change of the content offset (before the delegate).
    virtual void contentOffsetDidChange();
    // Keeps the scroll indicators in front of subviews added since they showed.
    void raiseScrollIndicators();
    void touchesBegan(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void init();
    void applyOffset(const QPointF& offset);
    void keepOffsetInside();
    QPointF clampedOffset(const QPointF& offset) const;
    QPointF rubberBanded(const QPointF& offset) const;
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    void beginDragging();
    void endDragging(const QPointF& velocity);
    QPointF pagedTarget(const QPointF& velocity) const;
    void animateOffset(const QPointF& target, double seconds, bool decelerating);
    void stopScrollAnimation();
    void scrollAnimationFinished();
    struct ZoomGeometry {
        UIView* view = nullptr;
        QPointF origin;
        QSizeF base;      // the zoomed view's size at scale 1
    };
    bool zoomGeometry(ZoomGeometry& geometry) const;
    double clampedZoomScale(double scale) const;
    // Shows the zoomed view at `scale` with its (unscaled) point at `atViewPoint` of the bounds.
    void applyZoom(const ZoomGeometry& geometry, double scale, const QPointF& unscaledPoint,
                   const QPointF& atViewPoint);
    void zoomAbout(double scale, const QPointF& anchorInView);
    void zoomTo(double scale, const QPointF& unscaledCentre, bool animated);
    void showIndicators();
    void updateIndicators();
    void hideIndicators();
    template <typename T>
    void replaceDecoration(QPointer<T>& slot, T* decoration);

    WeakDelegate<UIScrollViewDelegate> delegate_;
    QSizeF contentSize_;
    QMarginsF contentInset_;
    QMarginsF indicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLock_ = false;
    bool scrollsToTop_ = true;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    IndicatorStyle indicatorStyle_ = IndicatorStyle::Default;
    double decelerationRate_ = kDecelerationRateNormal;
    bool tracking_ = false;
    bool dragging_ = false;
    bool releasing_ = false;             // decorations act on a lifted finger
    bool decelerating_ = false;
    bool animatingScroll_ = false;
    bool zooming_ = false;
    bool zoomBouncing_ = false;
    bool bouncesZoom_ = true;
    QPointF dragStartOffset_;
    int lockedAxis_ = 0;                 // 0 free, 1 horizontal, 2 vertical (directional lock)
    double zoomScale_ = 1;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    QPointer<UIView> zoomView_;
    UIPanGestureRecognizer* pan_ = nullptr;
    QVariantAnimation* scrollAnimation_ = nullptr;
    bool inScrollAnimationStep_ = false;   // the running animation is delivering a value
    QWidget* horizontalIndicator_ = nullptr;
    QWidget* verticalIndicator_ = nullptr;
    QTimer* indicatorTimer_ = nullptr;
    QPointer<RefreshHeader> header_;
    QPointer<RefreshFooter> footer_;
};
