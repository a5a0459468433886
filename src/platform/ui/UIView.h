#pragma once

#include "ui/UITouch.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QWidget>
#include <functional>

class QPainter;
class QPainterPath;
class QGraphicsOpacityEffect;
class UIGestureRecognizer;
class UIViewController;
class UIWindow;

// A rectangle of the screen: a QWidget placed by an absolute frame in its
// superview's coordinates (points). Subviews are the child UIViews in stacking
// order (the last is in front). Subclasses draw in drawRect(), never by
// overriding paintEvent(), so that background, rounded clipping and border stay
// in the right order.
//
// Touches: the window routes the mouse to the view returned by hitTest(), so a
// hidden view, a view with user interaction off, or a nearly transparent view
// never receives touches, and a subclass can redirect them by overriding
// hitTest() or pointInside(). The raw touches (touchesBegan ...) arrive in the
// hit view; the default implementations pass them on to the superview.
//
// Values set inside an animation block (UIView::animate) are the model values
// at once (frame() reads the final frame); what is on screen moves to them over
// the animation's duration.
class UIView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode {
        ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center,
        Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight
    };
    enum AutoresizingFlag {
        AutoresizingNone = 0,
        FlexibleLeftMargin = 1 << 0,
        FlexibleWidth = 1 << 1,
        FlexibleRightMargin = 1 << 2,
        FlexibleTopMargin = 1 << 3,
        FlexibleHeight = 1 << 4,
        FlexibleBottomMargin = 1 << 5,
    };
    Q_DECLARE_FLAGS(AutoresizingMask, AutoresizingFlag)

    // Animation options of animate() and the transitions.
    enum AnimationOption {
        AnimationNone = 0,
        AllowUserInteraction = 1 << 1,
        BeginFromCurrentState = 1 << 2,
        CurveEaseInOut = 0,
        CurveEaseIn = 1 << 16,
        CurveEaseOut = 2 << 16,
        CurveLinear = 3 << 16,
        TransitionNone = 0,
        TransitionFlipFromLeft = 1 << 20,
        TransitionFlipFromRight = 2 << 20,
        TransitionCurlUp = 3 << 20,
        TransitionCurlDown = 4 << 20,
        TransitionCrossDissolve = 5 << 20,
        TransitionFlipFromTop = 6 << 20,
        TransitionFlipFromBottom = 7 << 20,
        // Push transitions: the new content slides in from the named side.
        TransitionPushFromRight = 8 << 20,
        TransitionPushFromLeft = 9 << 20,
        TransitionPushFromTop = 10 << 20,
        TransitionPushFromBottom = 11 << 20,
    };
    Q_DECLARE_FLAGS(AnimationOptions, AnimationOption)

    explicit UIView(QWidget* parent = nullptr);
    explicit UIView(const QRectF& frame, QWidget* parent = nullptr);
    ~UIView() override;

    // --- Geometry (points, the superview's coordinates).
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    // The view's own coordinate space: origin (0,0) unless a scrolling view moves it.
    QRectF bounds() const;
    void setBounds(const QRectF& bounds);    // keeps the centre, changes the size
    QPointF center() const;
    void setCenter(const QPointF& center);
    QTransform transform() const;            // about the centre of the view
    void setTransform(const QTransform& transform);
    AutoresizingMask autoresizingMask() const;
    void setAutoresizingMask(AutoresizingMask mask);
    bool autoresizesSubviews() const;
    void setAutoresizesSubviews(bool autoresizes);

    QPointF convertPointToView(const QPointF& point, const UIView* view) const;   // null: window
    QPointF convertPointFromView(const QPointF& point, const UIView* view) const;
    QRectF convertRectToView(const QRectF& rect, const UIView* view) const;
    QRectF convertRectFromView(const QRectF& rect, const UIView* view) const;

    // --- Identity and look.
    int tag() const;
    void setTag(int tag);
    // Depth first, this view included.
    UIView* viewWithTag(int tag);

    // Hidden as set by setHidden()/setVisible(), also before the view is in a window.
    bool isHidden() const;
    void setVisible(bool visible) override;
    double alpha() const;
    void setAlpha(double alpha);
    QColor backgroundColor() const;          // invalid / transparent: nothing drawn
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const;
    void setCornerRadius(double radius);
    double borderWidth() const;
    void setBorderWidth(double width);
    QColor borderColor() const;
    void setBorderColor(const QColor& color);
    // Clips the view's own drawing to its (rounded) bounds. Subviews are always
    // clipped to the rectangle of their superview.
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    ContentMode contentMode() const;
    void setContentMode(ContentMode mode);
    // The tint of this view: its own, else its superview's, else the system tint.
    QColor tintColor() const;
    void setTintColor(const QColor& color);
    bool hasOwnTintColor() const;            // set on this view, not inherited
    // Called on this view and its subviews when the tint they inherit changed.
    virtual void tintColorDidChange();
    bool isUserInteractionEnabled() const;
    void setUserInteractionEnabled(bool enabled);
    bool isMultipleTouchEnabled() const;
    void setMultipleTouchEnabled(bool enabled);
    bool isExclusiveTouch() const;
    void setExclusiveTouch(bool exclusive);

    // --- Hierarchy.
    UIView* superview() const;
    QList<UIView*> subviews() const;         // back to front
    // Adds (or moves) `view` to the front of this view's subviews. Null is ignored.
    void addSubview(UIView* view);
    void insertSubview(UIView* view, int index);
    void insertSubviewBelow(UIView* view, UIView* sibling);
    void insertSubviewAbove(UIView* view, UIView* sibling);
    void bringSubviewToFront(UIView* view);
    void sendSubviewToBack(UIView* view);
    void exchangeSubviews(int index1, int index2);
    // Detaches the view. It is destroyed (later, on the event loop) unless its
    // owner has claimed it with setKeptByOwner(true).
    void removeFromSuperview();
    bool isKeptByOwner() const;
    void setKeptByOwner(bool kept);
    bool isDescendantOfView(const UIView* view) const;
    // The window holding the view, or null while the view is off screen.
    UIWindow* uiWindow() const;
    // The controller whose view this is, if any.
    UIViewController* viewController() const;
    // The nearest controller whose view contains this view (the responder chain's).
    UIViewController* enclosingViewController() const;

    // --- Layout.
    virtual void layoutSubviews();
    void setNeedsLayout();                   // layoutSubviews runs on the next turn of the event loop
    void layoutIfNeeded();                   // runs a pending layout now, through the subviews
    virtual QSizeF sizeThatFits(const QSizeF& size) const;   // default: the current size
    void sizeToFit();                        // frame size := sizeThatFits(current size)
    void setNeedsDisplay();
    // Hooks called after the view moved to a new superview / window.
    virtual void didMoveToSuperview();
    virtual void didAddSubview(UIView* subview);
    virtual void willRemoveSubview(UIView* subview);

    // --- Touches.
    // The deepest visible, interactive subview containing `point` (this view's
    // coordinates), this view when no subview does, null when this view itself
    // is hidden, not interactive, nearly transparent or the point is outside.
    virtual UIView* hitTest(const QPointF& point);
    virtual bool pointInside(const QPointF& point) const;
    virtual void touchesBegan(const UITouch& touch);
    virtual void touchesMoved(const UITouch& touch);
    virtual void touchesEnded(const UITouch& touch);
    virtual void touchesCancelled(const UITouch& touch);
    // True for controls (buttons, switches, fields): a single tap on them is
    // theirs, not that of a tap recogniser on a superview.
    virtual bool isControl() const;
    // Asked before a recogniser attached to this view begins; false stops it.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer);

    void addGestureRecognizer(UIGestureRecognizer* recognizer);   // the view owns it
    void removeGestureRecognizer(UIGestureRecognizer* recognizer); // and destroys it
    QList<UIGestureRecognizer*> gestureRecognizers() const;

    // --- First responder and editing.
    // Ends editing in this view's subtree (the focused text input resigns).
    // Returns true when nothing is left editing.
    bool endEditing(bool force);
    virtual bool canBecomeFirstResponder() const;
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    virtual bool isFirstResponder() const;

    // --- Animations. Blocks run synchronously; property changes made inside
    // them are animated from their previous on-screen value.
    using Block = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    static void animate(double duration, const Block& animations, const Completion& completion = {});
    static void animate(double duration, double delay, AnimationOptions options,
                        const Block& animations, const Completion& completion = {});
    static void animateWithSpring(double duration, double delay, double dampingRatio,
                                  double initialVelocity, AnimationOptions options,
                                  const Block& animations, const Completion& completion = {});
    // Changes made in `animations` on `view` appear with a flip, curl, dissolve
    // or push transition given by `options`.
    static void transition(UIView* view, double duration, AnimationOptions options,
                           const Block& animations, const Completion& completion = {});
    // Replaces `fromView` by `toView` in its superview with a transition.
    static void transitionFromView(UIView* fromView, UIView* toView, double duration,
                                   AnimationOptions options, const Completion& completion = {});
    static void performWithoutAnimation(const Block& actions);
    // Tests: every animation jumps to its end at once and completions run
    // before animate() returns.
    static void setAnimationsFinishImmediately(bool immediately);
    static bool animationsFinishImmediately();
    // Jumps every running animation to its end (completions run).
    static void finishAllAnimations();

    // --- Drawing helpers for subclasses.
    // The part of the view the subclass draws in, after the background.
    virtual void drawRect(QPainter& painter, const QRectF& rect);
    // The bounds as a (rounded) path, for subclasses that clip their content.
    QPainterPath boundsPath() const;
    // What is on screen now (differs from the model values during an animation).
    QRectF presentationFrame() const;
    double presentationAlpha() const;
    QTransform presentationTransform() const;
    // A picture of the view at `scale` device pixels per point.
    QImage snapshot(double scale = 2.0);

    // Used by the animation machinery to move what is on screen.
    void setPresentationFrame(const QRectF& frame);
    void setPresentationAlpha(double alpha);
    void setPresentationTransform(const QTransform& transform);
    void setPresentationBackgroundColor(const QColor& color);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void applyGeometry(const QRectF& frame);
    void boundsSizeChanged(const QSizeF& oldSize);
    void attachTo(UIView* superview, int index);
    void restackSubviews(const QList<UIView*>& order);
    void updateOpacityEffect();
    void adoptGeometry();
    // The root of this view's hierarchy when that root is the view of a
    // child controller and in no hierarchy itself: a screen its container
    // holds off screen. Else null.
    UIView* rootOfOffscreenChildScreen();
    UITouch touchFromEvent(QMouseEvent* event, UITouch::Phase phase) const;
    void setController(UIViewController* controller);
    friend class UIViewController;

    QRectF frame_;
    QRectF presentedFrame_;
    QPointF boundsOrigin_;
    QTransform transform_;
    QTransform presentedTransform_;
    QColor background_;
    QColor presentedBackground_;
    QColor border_;
    QColor tint_;
    double alpha_ = 1.0;
    double presentedAlpha_ = 1.0;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    int tag_ = 0;
    AutoresizingMask autoresizing_ = AutoresizingNone;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool autoresizesSubviews_ = true;
    bool hidden_ = false;
    bool clips_ = false;
    bool interactive_ = true;
    bool multipleTouch_ = false;
    bool exclusiveTouch_ = false;
    bool keptByOwner_ = false;
    bool needsLayout_ = false;
    bool layoutPosted_ = false;
    bool layoutWaits_ = false;
    bool inLayout_ = false;
    bool applyingGeometry_ = false;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QPointer<UIViewController> controller_;
    QList<QPointer<UIGestureRecognizer>> recognizers_;
    QPointF lastTouchPoint_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(UIView::AutoresizingMask)
Q_DECLARE_OPERATORS_FOR_FLAGS(UIView::AnimationOptions)
